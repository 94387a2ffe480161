// The connection lifecycle, the dispatcher and the command path of the
// session, against a real TLS server on loopback.
#include "session/session.h"
#include "session/recording_session_host.h"

#include "net/ssl_startup.h"
#include "scripted_server.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds the string the receiver records: the tag's number, "#", the number, "=" and the data. For
// example, record_of(trel_tag::combat, "") ends in "#0=".
std::string record_of(trel_tag tag, const std::string &data, int number = 0) {
  return std::to_string(static_cast<int>(tag)) + "#" + std::to_string(number) + "=" + data;
}

class SessionTest : public ::testing::Test {
protected:
  // One certificate serves the whole suite; each test starts its own server with it.
  static void SetUpTestSuite() {
    ASSERT_EQ(trel_ssl_startup(), 1);
    char pattern[] = "/tmp/quenmar-session-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    certificate_dir = pattern;
    std::string error;
    ASSERT_EQ(trel_make_test_certificate(certificate_dir, &certificate, &key, &error), 1) << error;
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(certificate_dir); }

  // Each test gets a fresh server on a free port and a session that is not yet connected; the
  // session's first socket_handler tick connects. The loop registers the receiver for every tag
  // value from 0 up to but not including trel_tag::unknown, so each record dispatched under one of
  // those tags reaches receiver.records.
  void SetUp() override {
    ASSERT_EQ(server.start(0, certificate, key), 1) << server.error();
    use_default_settings();
    session = std::make_unique<trel_session>(host, "127.0.0.1", server.port());
    for (int tag = 0; tag < static_cast<int>(trel_tag::unknown); tag++)
      session->records().add(static_cast<trel_tag>(tag), &receiver);
    session->output().set_main(&main_pane);
  }

  // Ticks the session until the predicate holds (or 10 seconds pass).
  bool tick_until(const std::function<bool()> &predicate) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      session->socket_handler();
      if (predicate())
        return true;
      usleep(5000);
    }
    return false;
  }

  // Connects and waits for the hello line at the server.
  void connect() {
    // Two stages: the session must first report itself up, then the server must have seen the
    // hello line.
    ASSERT_TRUE(tick_until([&] { return session->is_up(); }));
    ASSERT_TRUE(tick_until([&] {
      return server.wait_for_line(
                 [](const std::string &l) { return l.rfind("_Zolvent", 0) == 0; }, 20) == 1;
    }));
  }

  // Waits at the server for a line while the session keeps ticking.
  bool server_gets(const std::string &line) {
    // found is kept apart from tick_until's result, which is dropped. expect_line waits for a line
    // equal to the given text.
    bool found = false;
    tick_until([&] {
      found = server.expect_line(line, 20) == 1;
      return found;
    });
    return found;
  }

  static std::string certificate_dir, certificate, key;
  trel_scripted_server server;
  recording_host host;
  recording_receiver receiver;
  text_collector main_pane;
  std::unique_ptr<trel_session> session;
};

std::string SessionTest::certificate_dir, SessionTest::certificate, SessionTest::key;

TEST_F(SessionTest, FirstTickConnectsAndSendsHelloWithEmptyUuid) {
  trel_received_line hello;
  ASSERT_TRUE(tick_until([&] {
    return server.wait_for_line([](const std::string &l) { return l.rfind("_Zolvent", 0) == 0; },
                                20, &hello) == 1;
  }));
  // With an empty uuid the hello has two spaces in a row, because the uuid between them is empty.
  EXPECT_EQ(hello.raw, "_Zolvent  1.095-gtk-rc5\n");
  // Connecting sets the host's history bank to 1. Logging in moves it to 2 and a close to 0, as
  // the tests below check.
  EXPECT_EQ(host.history_bank, 1);
}

TEST_F(SessionTest, HelloLineCarriesTheUuid) {
  // The uuid is set before the first tick, which is the tick that connects and sends the hello.
  trel_config().system.uuid = "0123456789abcdef";
  connect();
  auto lines = server.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].raw, "_Zolvent 0123456789abcdef 1.095-gtk-rc5\n");
}

TEST_F(SessionTest, TextAndRecordsAreSeparated) {
  connect();
  // One write mixes text and records. ";;" becomes one ";", the hp record passes only its data to
  // the receiver, and ";tcombat;" is a bare tag with empty data. The escape sequence passes
  // through untouched.
  server.send("\x1b[31mred;;text\n;shp;1 2 3 4 5 6;ehp;;tcombat;after\n");
  ASSERT_TRUE(tick_until([&] { return main_pane.text.find("after\n") != std::string::npos; }));
  EXPECT_EQ(main_pane.text, "\x1b[31mred;text\nafter\n");
  ASSERT_EQ(receiver.records.size(), 2u);
  EXPECT_EQ(receiver.records[0], record_of(trel_tag::hp, "1 2 3 4 5 6"));
  EXPECT_EQ(receiver.records[1], record_of(trel_tag::combat, ""));
}

TEST_F(SessionTest, OrderlyCloseAndResetGiveTheirMessages) {
  connect();
  // close ends the connection in order; reset further down drops it abruptly. Each gives its own
  // message.
  server.close();
  ASSERT_TRUE(tick_until([&] { return !session->is_up(); }));
  EXPECT_NE(host.main_text.find("Connection closed by server."), std::string::npos);
  EXPECT_NE(host.main_text.find("To log in again, type '{hi}connect' or use the "
                                "{hi}File / Connect menu option.\n"),
            std::string::npos);
  EXPECT_EQ(host.history_bank, 0);
  EXPECT_EQ(session->state(), 0);

  host.main_text.clear();
  session->process_command(("connect " + std::to_string(server.port())).c_str(), true);
  ASSERT_TRUE(tick_until([&] { return session->is_up(); }));
  ASSERT_TRUE(server_gets("_Zolvent  1.095-gtk-rc5")) << "the second connection says hello too";
  server.reset();
  ASSERT_TRUE(tick_until([&] { return !session->is_up(); }));
  EXPECT_NE(host.main_text.find("Connection to server lost."), std::string::npos);
}

TEST_F(SessionTest, LoginEventsAndPing) {
  connect();
  // The login record's start and end tags come in separate writes. The loop waits until the
  // session has taken in the record and reports state 2.
  server.send(";slogin;Bob\nmore;elogin;");
  ASSERT_TRUE(tick_until([&] { return session->state() == 2; }));
  EXPECT_EQ(host.title, "Quenmar - Player Bob");
  EXPECT_EQ(host.calls.back(), "login:Bob");
  EXPECT_EQ(host.history_bank, 2);
  EXPECT_EQ(host.dirty, 1);

  // While logged in, //ping goes to the server as "zvping". The "zvpong" event that comes back
  // becomes a ping record whose data is a number, checked below to be under 10000.
  session->process_command("//ping", true);
  ASSERT_TRUE(server_gets("zvping"));
  server.send(";sevent;zvpong;eevent;");
  ASSERT_TRUE(tick_until([&] { return !receiver.records.empty(); }));
  const std::string &ping = receiver.records.back();
  ASSERT_EQ(ping.rfind(record_of(trel_tag::ping, ""), 0), 0u) << ping;
  EXPECT_LT(std::stol(ping.substr(ping.find('=') + 1)), 10000);

  // After the logoff event the state is 3, and //ping is no longer taken as a client command.
  server.send(";sevent;logoff;eevent;");
  ASSERT_TRUE(tick_until([&] { return session->state() == 3; }));
  session->process_command("//ping", true);
  EXPECT_TRUE(server_gets("//ping")) << "while logged off //ping goes to the server as text";
}

TEST_F(SessionTest, LocalEchoFramesTheLineAndSendsItWithALineFeed) {
  connect();
  host.main_text.clear();
  // The echo puts the command on a new line between {hi} markers. The line on the wire ends in a
  // single line feed.
  session->process_command("look", true);
  EXPECT_EQ(host.main_text, "\n{hi}>look{hi}<");
  trel_received_line line;
  ASSERT_TRUE(tick_until([&] {
    return server.wait_for_line([](const std::string &l) { return l == "look"; }, 20, &line) == 1;
  }));
  EXPECT_EQ(line.raw, "look\n");

  // With the command separator on, the echo gains an extra line feed before it and a {br} with a
  // row of 73 dashes after it.
  trel_config().set_cmd_separator(1);
  host.main_text.clear();
  session->process_command("kill rat", true);
  EXPECT_EQ(host.main_text, "\n\n{hi}>kill rat{hi}<{br}\n" + std::string(73, '-'));
  host.main_text.clear();
  // An empty command still echoes the empty markers.
  session->process_command("", true);
  EXPECT_EQ(host.main_text, "\n{hi}>{hi}<");

  // In the host's password mode nothing is echoed, but the line still reaches the server.
  host.password = true;
  host.main_text.clear();
  session->process_command("secret", true);
  EXPECT_EQ(host.main_text, "") << "a password is never echoed";
  EXPECT_TRUE(server_gets("secret"));
}

TEST_F(SessionTest, PasswordModeFollowsTelnetEcho) {
  connect();
  // IAC DONT ECHO after the prompt turns password mode on; IAC DO ECHO turns it off again.
  server.send("Password: \xff\xfe\x01");
  ASSERT_TRUE(tick_until([&] { return host.password; }));
  server.send("\xff\xfd\x01");
  ASSERT_TRUE(tick_until([&] { return !host.password; }));
}

TEST_F(SessionTest, UnknownClientCommandGoesToServerWhenConnected) {
  connect();
  // Client commands the session does not know, including "//exi", go to the server unchanged.
  // //break sends a lone \x03 byte.
  session->process_command("//x", false);
  EXPECT_TRUE(server_gets("//x"));
  session->process_command("//exi", false);
  EXPECT_TRUE(server_gets("//exi"));
  session->process_command("//break", false);
  EXPECT_TRUE(server_gets("\x03"));
}

TEST_F(SessionTest, WordsWhileDisconnected) {
  connect();
  session->process_command("//disconnect", false);
  EXPECT_NE(host.main_text.find("Disconnecting."), std::string::npos);
  // While disconnected, "q" and "log" neither shut down nor reconnect. "qui" asks the host to shut
  // down once, and "co" with the port connects again.
  session->process_command("q", false);
  session->process_command("log", false);
  EXPECT_EQ(host.shutdowns, 0);
  EXPECT_FALSE(session->is_up());
  session->process_command("qui", false);
  EXPECT_EQ(host.shutdowns, 1);
  session->process_command(("co " + std::to_string(server.port())).c_str(), false);
  EXPECT_TRUE(tick_until([&] { return session->is_up(); }));
}

TEST_F(SessionTest, AFloodIsReadInBoundedTicksAndArrivesWhole) {
  connect();
  // Enough that one tick cannot read it within its budget on this machine,
  // even with the framing's bulk scan (gigabytes a second) and TLS together.
  std::string flood;
  // Lines are appended until the flood passes 64 MiB, so it ends on a line boundary just past that
  // size.
  for (int i = 0; flood.size() < 64 * 1024 * 1024; i++)
    flood += "line " + std::to_string(i) + " of a long flood of text\n";
  server.send(flood);
  // ticks_with_text counts the ticks in which the pane grew. ticks_cut_short counts the ticks that
  // stopped reading before the socket was empty.
  int ticks_with_text = 0, ticks_cut_short = 0;
  size_t seen = 0;
  ASSERT_TRUE(tick_until([&] {
    if (main_pane.text.size() > seen)
      ticks_with_text++;
    if (session->read_cut_short())
      ticks_cut_short++;
    seen = main_pane.text.size();
    return seen >= flood.size();
  }));
  EXPECT_EQ(main_pane.text, flood) << "every byte, in order";
  EXPECT_GT(ticks_with_text, 1) << "the flood was spread over several ticks";
  EXPECT_GT(ticks_cut_short, 0) << "the main window paints during such ticks";
  // One more tick after all the text has arrived finds nothing left to read, so its read is not
  // cut short.
  session->socket_handler();
  EXPECT_FALSE(session->read_cut_short()) << "a read that empties the socket is not cut short";
}

TEST_F(SessionTest, WaitingKeysCutATicksReadingShort) {
  connect();
  // The most one tick reads of a flood, with and without a key waiting.
  auto largest_tick = [&](bool key_waiting) {
    host.input = key_waiting;
    main_pane.text.clear();
    std::string flood;
    for (int i = 0; flood.size() < 24 * 1024 * 1024; i++)
      flood += "line " + std::to_string(i) + " of a flood while the player types\n";
    server.send(flood);
    size_t largest = 0, seen = 0;
    EXPECT_TRUE(tick_until([&] {
      largest = std::max(largest, main_pane.text.size() - seen);
      seen = main_pane.text.size();
      return seen >= flood.size();
    }));
    return largest;
  };
  // The run with a key waiting comes first; input_checks shows the session asked the host about
  // input during it.
  const size_t with_key = largest_tick(true);
  EXPECT_GT(host.input_checks, 0);
  const size_t without = largest_tick(false);
  // About one millisecond of reading against fifteen.
  EXPECT_LT(with_key * 3, without) << with_key << " against " << without;
}

TEST_F(SessionTest, OutgoingBufferKeepsAtMost10000Bytes) {
  // The buffer is filled to exactly 10000 bytes. send_line then leaves the length at 10000, so the
  // line did not grow the buffer past that.
  session->append_outgoing_string(std::string(10000, 'a').c_str());
  EXPECT_EQ(session->outgoing_length(), 10000);
  session->send_line("more");
  EXPECT_EQ(session->outgoing_length(), 10000);
}

TEST_F(SessionTest, DivertToUnknownPopupFallsBackToMainPane) {
  // 6 is the length of "nosuch". A divert naming no defined popup writes the apology to the main
  // text instead.
  session->process_tagged_data("divert", "nosuch", 6);
  EXPECT_NE(host.main_text.find("Sorry, no popup window by that name has been defined.\n"),
            std::string::npos);
}

TEST_F(SessionTest, StalledHandshakeIsBoundedByTheConnectLimit) {
  // stall makes the server accept the connection without completing the handshake. The single tick
  // must give up within the limit; the duration is truncated to whole seconds.
  server.stall();
  auto start = std::chrono::steady_clock::now();
  session->socket_handler();
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  EXPECT_LE(seconds.count(), 8);
  EXPECT_FALSE(session->is_connected());
  EXPECT_NE(host.main_text.find("Unable to connect to server."), std::string::npos);
}

} // namespace
