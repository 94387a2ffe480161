// The scripted-server fixture of the end-to-end tests.
#include "e2e/game_server_fixture.h"

#include <cstdio>
#include <cstdlib>

namespace e2e {

// A missing X display stops the test before any certificate or server is made, because every later
// step finds the client's window through it. The certificate and key are made fresh in a temporary
// directory for each test; the server's start returns 1 on success and is retried every 20 ms for
// up to two minutes.
void game_session_test::SetUp() {
  ASSERT_TRUE(x.ok()) << "no X display";
  std::string certificate, key, error;
  ASSERT_EQ(trel_make_test_certificate(certificates.path(), &certificate, &key, &error), 1)
      << error;
  // Another program (a benchmark run, a demo server) may hold the game port
  // for a while: wait for it rather than fail.
  ASSERT_TRUE(wait_until([&] { return server.start(GAME_PORT, certificate, key) == 1; }, 120000))
      << server.error();
}

// The screenshot shows the whole root window, not only the client, and is named after the failing
// test. The client is reset before the server stops, and client_process kills it with SIGKILL if
// it has not yet ended.
void game_session_test::TearDown() {
  if (HasFailure()) {
    std::string shot = std::string("/tmp/quenmar-e2e-failure-") +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
    x_display::save_screenshot(shot);
    fprintf(stderr, "screenshot of the failure: %s\n", shot.c_str());
  }
  client.reset();
  server.stop();
}

// Any earlier client_process is replaced here. The window must be a viewable top-level window
// owned by the client's pid and titled exactly "Quenmar". After that, the server must see a line
// starting "_Zolvent " within 10 s.
void game_session_test::start_client(const std::vector<std::string> &args) {
  client = std::make_unique<client_process>(home.path(), args);
  ASSERT_TRUE(wait_until([&] { return (window = x.find_window(client->pid(), "Quenmar")) != 0; },
                         10000))
      << "no client window";
  ASSERT_EQ(server.wait_for_line([](const std::string &l) { return l.rfind("_Zolvent ", 0) == 0; },
                                 10000),
            1)
      << "no hello line";
}

// expect_line returns 1 only when the line arrived within timeout_ms.
bool game_session_test::server_gets(const std::string &line, int timeout_ms) {
  return server.expect_line(line, timeout_ms) == 1;
}

// count_pixels returns -1 when the window cannot be read, so only a positive count means the
// colour is shown.
bool game_session_test::window_shows(unsigned long rgb, int timeout_ms) {
  return wait_until([&] { return x.count_pixels(window, rgb) > 0; }, timeout_ms);
}

static void run_xdotool(const std::string &arguments) {
  std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
  if (system(command.c_str()) != 0)
    fprintf(stderr, "xdotool failed: %s\n", command.c_str());
}

// Each run of characters between newlines goes out in one xdotool call with 20 ms between keys.
// Single quotes become '\'' for the shell, so "a'b\nc" types 'a'\''b', presses Return, then types
// 'c'.
void game_session_test::type(const std::string &text) {
  std::string chunk;
  auto flush = [&] {
    if (chunk.empty())
      return;
    std::string quoted;
    for (char c : chunk)
      quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    run_xdotool("type --delay 20 -- '" + quoted + "'");
    chunk.clear();
  };
  for (char c : text) {
    if (c == '\n') {
      flush();
      press("Return");
    } else {
      chunk += c;
    }
  }
  // Text after the last newline, or text with no newline at all, is typed here.
  flush();
}

// The settings record counts as the sign of a finished login only because a "zvlstatus " line
// follows each processed login record.
void game_session_test::login_and_sync(const std::string &name) {
  server.send(";slogin;" + name + ";elogin;");
  ASSERT_EQ(server.wait_for_line([](const std::string &l) { return l.rfind("zvlstatus ", 0) == 0; },
                                 10000),
            1)
      << "no settings record after the login";
}

void game_session_test::press(const std::string &key) { run_xdotool("key " + key); }

// A dialog that never appears leaves a screenshot in /tmp/no-dialog.png, and one that stays open
// leaves /tmp/dialog-open.png. "Closed" means find_window no longer sees a viewable window with
// that title.
bool game_session_test::answer_question(const std::string &title, const std::string &keys) {
  unsigned long dialog = 0;
  if (!wait_until([&] { return (dialog = x.find_window(client->pid(), title)) != 0; }, 10000)) {
    x_display::save_screenshot("/tmp/no-dialog.png");
    return false;
  }
  // The question has the focus once it is mapped; the keys go to its buttons.
  // There is no window manager under Xvfb: give the dialog the focus itself.
  run_xdotool("windowfocus --sync " + std::to_string(dialog));
  run_xdotool("key " + keys);
  bool closed = wait_until([&] { return x.find_window(client->pid(), title) == 0; }, 10000);
  if (!closed)
    x_display::save_screenshot("/tmp/dialog-open.png");
  return closed;
}

} // namespace e2e

namespace e2e {

// With logged_in the "Logoff Warning" dialog must appear and alt+e must close it. A failed ASSERT
// returns early, before the exit is awaited.
void game_session_test::close_client(bool logged_in) {
  x.request_close(window);
  if (logged_in) {
    ASSERT_TRUE(answer_question("Logoff Warning", "alt+e")) << "no logoff question, or no answer";
  }
  ASSERT_TRUE(client->wait_exit(15000)) << "the client did not end after a close request";
  EXPECT_EQ(client->exit_status(), 0);
}

} // namespace e2e

namespace e2e {

// Only the first 80 rows of the window's middle column are searched for a pure white pixel. The
// search is retried for up to 10 s while the window may not yet be drawn.
int game_session_test::client_top() {
  int top = -1;
  wait_until(
      [&] {
        int width = 0, height = 0;
        if (!x.window_size(window, &width, &height))
          return false;
        for (int y = 0; y < 80 && y < height; y++)
          if (x.pixel(window, width / 2, y) == 0xffffff) {
            top = y;
            return true;
          }
        return false;
      },
      10000);
  return top < 0 ? 0 : top;
}

} // namespace e2e
