// The menu bar, the questions before quitting and the session log, driven
// from the keyboard as a player without a mouse would.
#include "e2e/game_server_fixture.h"

#include <cstdlib>
#include <filesystem>

namespace e2e {
namespace {

constexpr unsigned long MENU_WHITE = 0xffffff;
constexpr unsigned long BRIGHT_RED = 0xcc0000; // the bright palette's normal red

class menus_test : public game_session_test {
protected:
  // White pixels on the screen in the block below the menu bar's first
  // entries, where an open menu lies over the dark background.
  long white_below_menu_bar() { return x.count_in(x.root_window(), MENU_WHITE, 0, 30, 500, 250); }
  // Opens a menu by its mnemonic and presses keys in it; the caller checks
  // what the item did.
  void menu(const std::string &mnemonic, const std::string &keys) {
    press("alt+" + mnemonic);
    ASSERT_TRUE(wait_until([&] { return white_below_menu_bar() > 2000; }, 10000))
        << "the menu did not open";
    press(keys);
  }
};

TEST_F(menus_test, MenusChangeSettingsAndAreKeptAfterExit) {
  start_client();
  login_and_sync("Dora");
  long closed = white_below_menu_bar();
  // (F10 is a game alias while logged in; Alt and the mnemonic open a menu.)
  press("alt+f");
  ASSERT_TRUE(wait_until([&] { return white_below_menu_bar() > closed + 2000; }, 10000))
      << "Alt-F opens the File menu over the window";
  x_display::save_screenshot("/tmp/quenmar-menu-open.png");
  press("Escape");
  ASSERT_TRUE(wait_until([&] { return white_below_menu_bar() < closed + 2000; }, 10000));

  // Themes (its first entry is selected on opening), Font Colors (the fifth
  // entry), Bright Font Colors (the fourth of its submenu).
  menu("t", "Down Down Down Down Right Down Down Down Return");
  server.send("\x1b[31mMMMMMMMM\x1b[0m\n");
  EXPECT_TRUE(window_shows(BRIGHT_RED)) << "later text in the bright palette";

  // Preferences, "&Status Bar" off; the character file keeps it.
  menu("p", "s");
  close_client(true);
  std::string file = read_file(home.path() + "/.Quenmar/char_configs/Dora.cfg");
  EXPECT_NE(file.find("<status_bar>0</status_bar>"), std::string::npos) << file;
  EXPECT_NE(file.find("<font_colors_setting>1</font_colors_setting>"), std::string::npos) << file;
}

TEST_F(menus_test, CloseWhileLoggedInAsksAndLogsOff) {
  start_client();
  login_and_sync();
  x.request_close(window);
  ASSERT_TRUE(answer_question("Logoff Warning", "Return")) << "Logoff is the default answer";
  for (const char *line : {"quit -check", "", "recall", "quit -f", "recall", "quit -f"})
    EXPECT_TRUE(server_gets(line)) << "'" << line << "'";
  EXPECT_TRUE(client->running()) << "logging off keeps the client";
  server.close();
  ASSERT_EQ(server.wait_for_disconnect(10000), 1);
  // The title goes back to "Quenmar" once the client has seen the close.
  ASSERT_TRUE(wait_until([&] { return x.find_window(client->pid(), "Quenmar") != 0; }, 10000));
  close_client(false);
}

TEST_F(menus_test, LogSavedAsHtmlKeepsColoursAndEscapes) {
  start_client();
  login_and_sync();
  server.send("\x1b[1m\x1b[31ma <b> & c\x1b[0m\nplain line\n");
  type("sync\n");
  ASSERT_TRUE(server_gets("sync"));
  const std::string path = home.path() + "/session.html";
  menu("f", "s");
  unsigned long dialog = 0;
  ASSERT_TRUE(wait_until(
      [&] { return (dialog = x.find_window(client->pid(), "Save Logfile")) != 0; }, 10000));
  // The name field has the focus and takes a whole path; HTML is the first type.
  ASSERT_TRUE(wait_until([&] { return std::system(("xdotool windowfocus --sync " +
                                                   std::to_string(dialog) + " >/dev/null 2>&1")
                                                      .c_str()) == 0; },
                         10000));
  press("ctrl+a");
  type(path);
  // The name field may show completions first; Return until the dialog goes.
  bool saved = false;
  for (int attempt = 0; attempt < 10 && !saved; attempt++) {
    press("Return");
    saved = wait_until([&] { return x.find_window(client->pid(), "Save Logfile") == 0; }, 1000);
  }
  ASSERT_TRUE(saved) << "the save dialog did not close";
  ASSERT_TRUE(wait_until([&] { return read_file(path).find("</html>") != std::string::npos; },
                         10000))
      << "no log written";
  std::string page = read_file(path);
  EXPECT_NE(page.find("<span class=\"bred\">a &lt;b&gt; &amp; c</span>"), std::string::npos)
      << page;
  EXPECT_NE(page.find("plain line"), std::string::npos);
  EXPECT_NE(page.find(".bred    {color:ff5555}"), std::string::npos);
}

} // namespace
} // namespace e2e
