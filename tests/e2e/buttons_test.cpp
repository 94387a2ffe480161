// The button bars end to end: the direction pad lit by "dirs", a hint
// button from "b3", a function key from "bf1", and the "Connect" and "Quit"
// buttons after the server closes the connection. Buttons are clicked with
// xdotool at the places the main window's layout gives them.
#include "e2e/game_server_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace e2e {
namespace {

// The right column starts 99 pixels from the right edge; the pad is at
// y 2, the hint column below it at y 134 (2 + 130 + 2), its first button 16
// pixels lower and each further one 33 pixels below the last.
constexpr int RIGHT_COLUMN_FROM_RIGHT = 99;
constexpr int PAD_TOP = 2;
constexpr int HINT_TOP = 2 + 130 + 2;
constexpr unsigned long BLUE_LIT_FILL = 0x000050;   // T[3] of the default theme
constexpr unsigned long BLUE_UNLIT_FILL = 0x000030; // T[9]

class buttons_test : public game_session_test {
protected:
  int top = -1;
  void client_size(int *w, int *h) { ASSERT_TRUE(x.window_size(window, w, h)); }
  // A click at client-area coordinates.
  void click_at(int px, int py) {
    if (top < 0)
      top = client_top();
    py += top;
    char command[160];
    snprintf(command, sizeof command,
             "xdotool mousemove --window %lu %d %d click 1 >/dev/null 2>&1", window, px, py);
    if (system(command) != 0)
      fprintf(stderr, "xdotool failed: %s\n", command);
  }
  // Logs in and switches the pad and the function keys on, as the server's
  // display settings do.
  void log_in_with_buttons() {
    login_and_sync();
    server.send(";sconfig;direction_buttons enable;econfig;"
                ";sconfig;fkey_buttons enable;econfig;");
  }
};

TEST_F(buttons_test, PadHintAndFunctionKeysSendTheirCommands) {
  start_client();
  log_in_with_buttons();
  int w = 0, h = 0;
  client_size(&w, &h);
  h -= client_top();
  const int column = w - RIGHT_COLUMN_FROM_RIGHT;

  // North and east: "N" lit, "S" not.
  server.send(";sdirs;on AF;edirs;");
  EXPECT_TRUE(window_shows(BLUE_LIT_FILL));
  EXPECT_TRUE(window_shows(BLUE_UNLIT_FILL)) << "the unlit directions";
  click_at(column + 33 + 15, PAD_TOP + 33 + 15); // "N"
  EXPECT_TRUE(server_gets("north"));
  click_at(column + 33 + 15, PAD_TOP + 99 + 15); // "S" is enabled too, only unlit
  EXPECT_TRUE(server_gets("south"));

  // A hint button appears at the top of the column and sends its command.
  server.send(";sb3;Look\nlook around;eb3;");
  type("sync1\n");
  ASSERT_TRUE(server_gets("sync1"));
  click_at(column + 48, HINT_TOP + 16 + 13);
  EXPECT_TRUE(server_gets("look around"));

  // The first function key: its text shows, a click sends "f01".
  server.send(";sbf1;Look;ebf1;");
  type("sync2\n");
  ASSERT_TRUE(server_gets("sync2"));
  // The bar sits in the bottom strip at the left of the middle column, which
  // starts at the main pane's white left border (grey inside it).
  int middle = 0;
  for (int px = 0; px < w - 1; px++)
    if (x.pixel(window, px, top + 5) == 0xffffff && x.pixel(window, px + 1, top + 5) == 0x808080) {
      middle = px;
      break;
    }
  click_at(middle + 3 + 20, h - 46 + 3 + 20);
  EXPECT_TRUE(server_gets("f01"));
}

TEST_F(buttons_test, AfterACloseConnectAndQuitWork) {
  start_client();
  login_and_sync();
  server.send(";sb1;Look\nlook;eb1;;sb5;Kill\nkill;eb5;");
  type("sync\n");
  ASSERT_TRUE(server_gets("sync"));
  server.close();
  int w = 0, h = 0;
  client_size(&w, &h);
  const int column = w - RIGHT_COLUMN_FROM_RIGHT;
  // Button 1 "Connect" at the top, button 12 "Quit" after a gap; the pad is
  // off for a new character, so the hint column starts at the top.
  const int connect_y = PAD_TOP + 16 + 13;
  ASSERT_TRUE(wait_until(
      [&] {
        click_at(column + 48, connect_y);
        return server.wait_for_line(
                   [](const std::string &l) { return l.rfind("_Zolvent ", 0) == 0; }, 2000) == 1;
      },
      20000))
      << "Connect did not connect again";
  // Connecting cleared the hint buttons; a second close brings them back
  // and "Quit" ends the client.
  server.close();
  const int quit_y = PAD_TOP + 16 + 33 + 16 + 13;
  ASSERT_TRUE(wait_until(
      [&] {
        click_at(column + 48, quit_y);
        return client->wait_exit(1000);
      },
      30000))
      << "Quit did not end the client";
}

} // namespace
} // namespace e2e
