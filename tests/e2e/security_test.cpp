// End to end: the server's key trusted on first use and a changed key refused
// before any byte is sent, then accepted by the player; and a burst of
// "login" and "uuid" records that leaves the client answering at once and
// writing only a handful of files.
#include "e2e/game_server_fixture.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace e2e {
namespace {

constexpr unsigned long BRIGHT_WHITE = 0xffffff; // the warning line of the refusal

// The SHA-256 of the certificate's public key as the openssl tool computes
// it: an independent check of what the client stores.
std::string tool_fingerprint(const std::string &certificate) {
  std::string command = "openssl x509 -in '" + certificate +
                        "' -pubkey -noout | openssl pkey -pubin -outform DER | "
                        "openssl dgst -sha256 -r";
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe)
    return "";
  char line[256] = {0};
  if (!fgets(line, sizeof line, pipe))
    line[0] = 0;
  pclose(pipe);
  return std::string(line).substr(0, 64);
}

// "SHA256:" and the digits in groups of four, as the client shows a key.
std::string shown(const std::string &fingerprint) {
  std::string text = "SHA256:";
  for (size_t i = 0; i < fingerprint.size(); i += 4)
    text += (i ? " " : "") + fingerprint.substr(i, 4);
  return text;
}

// Counts the files written into some directories: every configuration file
// is replaced by a rename, which inotify reports as IN_MOVED_TO; a file
// written in place shows as IN_CLOSE_WRITE.
class file_write_counter {
public:
  explicit file_write_counter(const std::vector<std::string> &directories) {
    fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    for (const std::string &directory : directories)
      inotify_add_watch(fd, directory.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_CREATE);
  }
  ~file_write_counter() { close(fd); }
  bool ok() const { return fd >= 0; }

  // The files written so far ("name" per rename or in-place write).
  const std::vector<std::string> &written() {
    alignas(inotify_event) char buffer[65536];
    ssize_t length;
    while ((length = read(fd, buffer, sizeof buffer)) > 0) {
      for (char *at = buffer; at < buffer + length;) {
        auto *event = reinterpret_cast<inotify_event *>(at);
        std::string name = event->len ? event->name : "";
        if (event->mask & IN_CREATE)
          created.push_back(name);
        else if (event->mask & IN_MOVED_TO)
          files.push_back(name);
        else if ((event->mask & IN_CLOSE_WRITE) && !is_temporary(name))
          files.push_back(name);
        at += sizeof(inotify_event) + event->len;
      }
    }
    return files;
  }

private:
  // A temporary file of a safe write is created first and renamed later.
  bool is_temporary(const std::string &name) const {
    for (const std::string &c : created)
      if (c == name && name.size() > 7 && name[name.size() - 7] == '.')
        return true;
    return false;
  }
  int fd = -1;
  std::vector<std::string> files, created;
};

class security_test : public game_session_test {
protected:
  std::string config_dir() const { return home.path() + "/.Quenmar"; }
  std::string key_file() const { return config_dir() + "/server_keys.lst"; }
  std::string certificate_path() const { return certificates.path() + "/cert.pem"; }
};

TEST_F(security_test, ServerKeyIsTrustedOnFirstUseAndAChangedKeyIsRefusedUntilAccepted) {
  // First run: connects and remembers the key.
  start_client();
  const std::string first_key = tool_fingerprint(certificate_path());
  ASSERT_EQ(first_key.size(), 64u);
  EXPECT_EQ(read_file(key_file()), "localhost " + first_key + "\n");
  struct stat first_stat;
  ASSERT_EQ(stat(key_file().c_str(), &first_stat), 0);

  // Second run: connects silently, the file is not even rewritten.
  client.reset();
  ASSERT_TRUE(server.wait_for_disconnect(10000));
  start_client();
  struct stat second_stat;
  ASSERT_EQ(stat(key_file().c_str(), &second_stat), 0);
  EXPECT_EQ(second_stat.st_ino, first_stat.st_ino);
  EXPECT_EQ(read_file(key_file()), "localhost " + first_key + "\n");

  // The same host now answers with another key.
  temp_dir other;
  std::string certificate, key, error;
  ASSERT_EQ(trel_make_test_certificate(other.path(), &certificate, &key, &error), 1) << error;
  const std::string second_key = tool_fingerprint(certificate);
  ASSERT_NE(second_key, first_key);
  server.close();
  ASSERT_TRUE(server.wait_for_disconnect(10000));
  server.stop();
  ASSERT_TRUE(wait_until([&] { return server.start(GAME_PORT, certificate, key) == 1; }, 60000))
      << server.error();
  const size_t lines_before = server.lines().size();
  const long white_before = x.count_pixels(window, BRIGHT_WHITE);
  debug_log_tail log;

  type("connect\n");
  ASSERT_EQ(server.wait_for_client(20000), 1) << "the handshake completes";
  ASSERT_EQ(server.wait_for_disconnect(20000), 1) << "then the client goes away";
  EXPECT_EQ(server.lines().size(), lines_before) << "no byte after the handshake";
  EXPECT_TRUE(wait_until(
      [&] { return log.added().find("Refused the server") != std::string::npos; }, 10000));
  const std::string logged = log.added();
  EXPECT_NE(logged.find("Refused the server 'localhost': it offered the key " + shown(second_key) +
                        ", the remembered key is " + shown(first_key) + "."),
            std::string::npos)
      << logged;
  EXPECT_TRUE(
      wait_until([&] { return x.count_pixels(window, BRIGHT_WHITE) > white_before; }, 10000))
      << "the warning line in the main pane";
  EXPECT_EQ(read_file(key_file()), "localhost " + first_key + "\n");

  // "//acceptkey" asks; the confirm word replaces the key; "connect" works.
  type("//acceptkey\n");
  type("//acceptkey confirm\n");
  EXPECT_TRUE(
      wait_until([&] { return read_file(key_file()) == "localhost " + second_key + "\n"; }, 10000));
  type("connect\n");
  EXPECT_EQ(server.wait_for_line([](const std::string &l) { return l.rfind("_Zolvent ", 0) == 0; },
                                 20000),
            1)
      << "connected again after accepting the key";
}

TEST_F(security_test, BurstOfLoginAndUuidRecordsLeavesTheClientAnsweringAndWritesAFewFiles) {
  start_client();
  login_and_sync("Bob");
  mkdir((config_dir() + "/char_configs").c_str(), 0700);
  file_write_counter counter({config_dir(), config_dir() + "/char_configs"});
  ASSERT_TRUE(counter.ok());

  std::string burst;
  for (int i = 0; i < 10000; i++)
    burst +=
        ";slogin;Name" + std::to_string(i) + ";elogin;;suuid;uuid" + std::to_string(i) + ";euuid;";
  server.send(burst);
  type("answer me\n");
  const auto typed = std::chrono::steady_clock::now();
  ASSERT_TRUE(server_gets("answer me", 30000));
  const auto answered = std::chrono::steady_clock::now() - typed;
  EXPECT_LT(answered, std::chrono::milliseconds(1000))
      << std::chrono::duration_cast<std::chrono::milliseconds>(answered).count() << " ms";

  EXPECT_TRUE(
      wait_until([&] { return x.find_window(client->pid(), "Quenmar - Player Name9999"); }, 20000))
      << "the last login wins";
  EXPECT_TRUE(wait_until(
      [&] {
        return read_file(config_dir() + "/quenmar.cfg").find("<uuid>uuid9999</uuid>") !=
               std::string::npos;
      },
      20000))
      << "the newest identifier is saved";
  const std::vector<std::string> &files = counter.written();
  std::string names;
  for (const std::string &name : files)
    names += name + " ";
  EXPECT_LE(files.size(), 5u) << names;
  EXPECT_TRUE(client->running());
}

} // namespace
} // namespace e2e
