// The session against real TLS servers on loopback with a configuration
// directory: the server key trusted on first use, the refusal of a changed key
// before any byte is sent, "//acceptkey", and the bounded work of bursts of
// "login" and "uuid" records.
#include "session/recording_session_host.h"
#include "session/session.h"

#include "net/server_identity.h"
#include "net/ssl_startup.h"
#include "scripted_server.h"
#include "support/config_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Reads the whole file into a string; a file that cannot be opened gives an empty string, so a
// later find fails instead of throwing.
std::string read_text(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A certificate with a key of its own, in a directory of its own.
struct server_identity {
  // The certificate and key are filled in by trel_make_test_certificate and passed as they are to
  // the scripted server's start; directory keeps each identity's files apart from the other's.
  std::string directory, certificate, key;
  explicit server_identity(const std::string &root, const char *name) {
    directory = root + "/" + name;
    // mkdir fails if the directory already exists, so each identity needs a distinct name under
    // root, as "first" and "second" are.
    EXPECT_EQ(mkdir(directory.c_str(), 0700), 0);
    std::string error;
    EXPECT_EQ(trel_make_test_certificate(directory, &certificate, &key, &error), 1) << error;
  }
};

class SessionIdentityTest : public ::testing::Test {
protected:
  // Runs once for the suite. SSL is started before any certificate is made. HOME is pointed into
  // the temporary tree before the configuration directory is set up, so a setup that follows HOME
  // writes under root, which TearDownTestSuite then removes.
  static void SetUpTestSuite() {
    ASSERT_EQ(trel_ssl_startup(), 1);
    // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern is a writable array
    // and not a string literal.
    char pattern[] = "/tmp/quenmar-identity-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    const std::string home = root + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(setenv("HOME", home.c_str(), 1), 0);
    ASSERT_TRUE(trel_client_set_up_config_directory("Quenmar"));
    config_dir = trel_client_get_config_directory();
    // Two identities with separate keys let one test present a changed key under the same host
    // name.
    first = std::make_unique<server_identity>(root, "first");
    second = std::make_unique<server_identity>(root, "second");
  }
  static void TearDownTestSuite() {
    first.reset();
    second.reset();
    std::filesystem::remove_all(root);
  }

  // Every test starts with no remembered server key; remove returns false without throwing when
  // the list is absent.
  void SetUp() override {
    std::filesystem::remove(config_dir + "/server_keys.lst");
    use_default_settings();
  }
  void TearDown() override { server.stop(); }

  // Stopping first lets a test switch from one identity to the other. Port 0 leaves the choice of
  // port to the server, and new_session reads it back through server.port().
  void start_server(const server_identity &identity) {
    server.stop();
    ASSERT_EQ(server.start(0, identity.certificate, identity.key), 1) << server.error();
  }

  // The host name is "localhost" because stored_key looks the key up under that name. start_server
  // must come first so that the port is known.
  void new_session() {
    session = std::make_unique<trel_session>(host, "localhost", server.port());
    session->output().set_main(&main_pane);
  }

  // Each pass ticks the session once and then tests the predicate. It returns true after the first
  // tick where the predicate holds, sleeps 5 ms between passes, and returns false after 20
  // seconds.
  bool tick_until(const std::function<bool()> &predicate) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      session->socket_handler();
      if (predicate())
        return true;
      usleep(5000);
    }
    return false;
  }

  // rfind with position 0 matches only at the start, so this waits for any line beginning
  // "_Zolvent", the hello sent after connecting.
  bool hello_arrives() {
    return tick_until([&] {
      return server.wait_for_line([](const std::string &l) { return l.rfind("_Zolvent", 0) == 0; },
                                  20) == 1;
    });
  }

  // Connects a fresh session (the first tick connects).
  void first_tick() {
    new_session();
    session->socket_handler();
  }

  // Builds a store over config_dir on each call and returns its entry for "localhost".
  std::string stored_key() { return trel_server_key_store(config_dir.c_str()).find("localhost"); }

  // Shared by every test of the suite: made in SetUpTestSuite and freed in TearDownTestSuite.
  static std::string root, config_dir;
  static std::unique_ptr<server_identity> first, second;
  trel_scripted_server server;
  recording_host host;
  text_collector main_pane;
  std::unique_ptr<trel_session> session;
};

std::string SessionIdentityTest::root, SessionIdentityTest::config_dir;
std::unique_ptr<server_identity> SessionIdentityTest::first, SessionIdentityTest::second;

TEST_F(SessionIdentityTest, FirstConnectionRemembersTheKeyAndTheNextIsSilent) {
  start_server(*first);
  first_tick();
  ASSERT_TRUE(hello_arrives());
  const std::string key = stored_key();
  ASSERT_EQ(trel_fingerprint_is_valid(key), 1);
  EXPECT_NE(host.main_text.find("Its key is now remembered for localhost"), std::string::npos)
      << host.main_text;
  EXPECT_NE(host.main_text.find(trel_fingerprint_display(key)), std::string::npos);
  struct stat info;
  // Only the permission bits are compared: the key list must be readable and writable by its owner
  // alone.
  ASSERT_EQ(stat((config_dir + "/server_keys.lst").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The old session goes first so its connection is closed. The text is cleared so the search
  // below sees only the second connection's messages.
  session.reset();
  host.main_text.clear();
  first_tick();
  ASSERT_TRUE(hello_arrives()) << host.main_text;
  EXPECT_EQ(host.main_text.find("remembered"), std::string::npos) << host.main_text;
  EXPECT_EQ(stored_key(), key);
}

TEST_F(SessionIdentityTest, ChangedKeyIsRefusedBeforeAnyByteAndAcceptedOnlyAfterConfirming) {
  start_server(*first);
  first_tick();
  ASSERT_TRUE(hello_arrives());
  const std::string old_key = stored_key();
  session.reset();

  start_server(*second);
  host.main_text.clear();
  first_tick();
  // The TLS handshake itself succeeds; the refusal comes after it, and then the client closes the
  // connection.
  ASSERT_EQ(server.wait_for_client(20000), 1) << "the handshake completes";
  ASSERT_EQ(server.wait_for_disconnect(20000), 1) << "and the client goes away";
  // Twenty more ticks give the session the chance to send anything before the check that the
  // server received no line.
  for (int i = 0; i < 20; i++)
    session->socket_handler();
  EXPECT_TRUE(server.lines().empty()) << "not one byte after the handshake";
  EXPECT_FALSE(session->is_up());
  const std::string &text = host.main_text;
  EXPECT_NE(text.find("the server's key has changed"), std::string::npos) << text;
  EXPECT_NE(text.find("Server:           localhost"), std::string::npos) << text;
  EXPECT_NE(text.find("Key remembered:   " + trel_fingerprint_display(old_key)), std::string::npos)
      << text;
  // "Key offered now:  " is 18 characters, so at + 18 is where "SHA256:" begins. The 7 + 64 + 15 =
  // 86 characters taken are the display form compared below. Without the label the result is empty
  // and the comparisons fail.
  const std::string new_key = [&] {
    size_t at = text.find("Key offered now:  SHA256:");
    return at == std::string::npos ? std::string() : text.substr(at + 18, 7 + 64 + 15);
  }();
  EXPECT_NE(new_key, trel_fingerprint_display(old_key));
  EXPECT_NE(text.find("{hi}//acceptkey"), std::string::npos) << text;
  EXPECT_EQ(stored_key(), old_key);

  // "connect" alone is refused again; "//acceptkey" only asks.
  session->process_command("connect", false);
  EXPECT_FALSE(session->is_connected());
  host.main_text.clear();
  session->process_command("//acceptkey", false);
  EXPECT_NE(host.main_text.find(new_key), std::string::npos) << host.main_text;
  EXPECT_NE(host.main_text.find("{hi}//acceptkey confirm"), std::string::npos);
  EXPECT_EQ(stored_key(), old_key);
  session->process_command("//acceptkey please", false);
  EXPECT_EQ(stored_key(), old_key) << "only the confirm word replaces the key";

  // Only the confirm word changes the stored entry, and even then nothing goes to the server until
  // the explicit connect.
  session->process_command("//acceptkey confirm", false);
  EXPECT_NE(stored_key(), old_key);
  EXPECT_EQ(trel_fingerprint_display(stored_key()), new_key);
  EXPECT_TRUE(server.lines().empty());
  session->process_command("connect", false);
  ASSERT_TRUE(hello_arrives()) << host.main_text;

  host.main_text.clear();
  // The first confirm took the waiting key, so a second confirm finds nothing pending.
  session->process_command("//acceptkey confirm", false);
  EXPECT_NE(host.main_text.find("No server key is waiting"), std::string::npos);
}

TEST_F(SessionIdentityTest, BurstsOfLoginAndUuidRecordsDoTheirWorkOncePerTick) {
  start_server(*first);
  first_tick();
  ASSERT_TRUE(hello_arrives());
  std::string burst;
  // 2000 pairs of a login record for Bob and a uuid record, then one pair for Alice, all sent in
  // one write, so many records arrive within each tick.
  for (int i = 0; i < 2000; i++)
    burst += ";slogin;Bob;elogin;;suuid;id" + std::to_string(i) + ";euuid;";
  burst += ";slogin;Alice;elogin;;suuid;last-id;euuid;";
  const std::string system_file = config_dir + "/quenmar.cfg";
  // Removed so that the check after the save sees only what the marked save wrote.
  std::filesystem::remove(system_file);
  // The trailing "done" text reaches the main pane only once every record before it has been
  // parsed.
  server.send(burst + "done\n");
  int ticks = 0;
  // The predicate runs once per tick, so ticks counts the ticks the burst took.
  ASSERT_TRUE(tick_until([&] {
    ticks++;
    return main_pane.text.find("done") != std::string::npos;
  }));
  int logins = static_cast<int>(
      std::count_if(host.calls.begin(), host.calls.end(),
                    [](const std::string &c) { return c.rfind("login:", 0) == 0; }));
  // With 2001 login records, fewer than 100 host calls shows that the logins within a tick were
  // folded into one.
  EXPECT_LE(logins, ticks) << "at most one application per tick";
  EXPECT_LT(logins, 100);
  EXPECT_EQ(host.calls.back(), "login:Alice") << "the last login wins";
  EXPECT_EQ(host.title, "Quenmar - Player Alice");
  EXPECT_EQ(std::string(trel_config().get_uuid()), "last-id");
  // The marked save comes at a later tick, at most a second after the last.
  ASSERT_TRUE(tick_until([&] { return !trel_config().is_save_marked(); }));
  EXPECT_NE(read_text(system_file).find("last-id"), std::string::npos);

  // The same name again does no work; a new connection applies it afresh.
  const size_t calls = host.calls.size();
  // Alice is already the applied name, so this record leaves the host's call list as it was;
  // "again" marks when it has been read.
  server.send(";slogin;Alice;elogin;again\n");
  ASSERT_TRUE(tick_until([&] { return main_pane.text.find("again") != std::string::npos; }));
  EXPECT_EQ(host.calls.size(), calls);
  EXPECT_EQ(session->state(), trel_session::logged_in);
}

} // namespace
