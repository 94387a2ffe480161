// A character's saved settings take effect at its login, and a view paged
// back during a flood stays on its lines.
#include "app/layout_placement.h"
#include "e2e/game_server_fixture.h"

#include <filesystem>
#include <fstream>

namespace e2e {
namespace {

// The bright palette's normal red; the default palette's red never gets this bright.
constexpr unsigned long BRIGHT_RED = 0xcc0000;
constexpr unsigned long GREEN = 0x00aa00;
constexpr unsigned long LOCKED_BORDER = 0xff0000;

void write_text(const std::string &path, const std::string &text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

// The tallest run of consecutive rows in a list of row numbers.
int tallest_run(const std::vector<int> &rows) {
  int best = 0, run = 0, last = -2;
  for (int y : rows) {
    run = y == last + 1 ? run + 1 : 1;
    best = std::max(best, run);
    last = y;
  }
  return best;
}

TEST_F(game_session_test, SavedPaletteFontAndScrollBarApplyAtLogin) {
  write_text(home.path() + "/.Quenmar/char_configs/Alice.cfg",
             "<single_config>\n  <name>Alice</name>\n"
             "  <font_colors_setting>1</font_colors_setting>\n"
             "  <font_size>16</font_size>\n"
             "  <mw_scrollbar_enable>0</mw_scrollbar_enable>\n"
             "</single_config>\n");
  start_client();
  std::string lines;
  for (int i = 0; i < 80; i++)
    lines += "filler line " + std::to_string(i) + "\n";
  server.send(lines);
  login_and_sync("Alice");
  server.send("\x1b[31mMMMMMMMMMM\x1b[0m\n");
  ASSERT_TRUE(window_shows(BRIGHT_RED)) << "red text in the bright palette";

  // Font size 16: one line of capitals is far taller than at the default 8.
  std::vector<int> rows = x.rows_with(window, BRIGHT_RED);
  EXPECT_GE(tallest_run(rows), 10) << "glyphs of the larger main font";

  // No scroll bar: the pane's white outer border is its own rightmost column.
  int width = 0, height = 0;
  ASSERT_TRUE(x.window_size(window, &width, &height));
  trel_layout_input in;
  in.client_width = width;
  in.client_height = height;
  in.direction_button_enable = in.hint_button_enable = in.fkey_button_display = 1;
  in.popup_display = in.status_bar = in.hpbar_enable = in.exp_display = 1;
  in.enemy_hpbar_enable = 1;
  in.session_state = 2;
  trel_layout_result placed = trel_layout_place(in);
  const trel_rect &pane = placed.main_pane.rect;
  int right = pane.x + pane.width - 1, middle = pane.y + pane.height / 2;
  EXPECT_EQ(x.pixel(window, right, middle), 0xffffffu)
      << "the border sits where a scroll bar would otherwise be";
}

TEST_F(game_session_test, PagedBackViewKeepsItsLinesThroughAFlood) {
  start_client();
  login_and_sync();
  // 60,000 lines before the marked ones and 90,000 after: the scrollback
  // keeps 100,000, so old lines are dropped all through the flood while the
  // marked ones survive it.
  auto filler = [](int from, int count) {
    std::string text;
    for (int i = from; i < from + count; i++)
      text += "flood line " + std::to_string(i) + " of the scrollback\n";
    return text;
  };
  server.send(filler(0, 60000));
  std::string marked;
  for (int i = 0; i < 300; i++)
    marked += "\x1b[32mmarked line " + std::to_string(i) + "\x1b[0m\n";
  server.send(marked);
  ASSERT_TRUE(window_shows(GREEN));
  press("Prior");
  ASSERT_TRUE(window_shows(LOCKED_BORDER));
  long before = x.count_pixels(window, GREEN);
  ASSERT_GT(before, 0);

  server.send(filler(60000, 90000));
  // A uuid record after the flood: the client saves it at once, so the file
  // tells when everything before it was read.
  server.send(";suuid;SYNC0123;euuid;");
  const std::string system_file = home.path() + "/.Quenmar/quenmar.cfg";
  bool synced = wait_until(
      [&] {
        EXPECT_GT(x.count_pixels(window, GREEN), 0) << "the view left its lines during the flood";
        return read_file(system_file).find("SYNC0123") != std::string::npos;
      },
      60000);
  ASSERT_TRUE(synced) << "the flood was not read";
  EXPECT_EQ(x.count_pixels(window, GREEN), before) << "the same lines after the flood";

  // Paging on from there moves from the same place, not from where the
  // dropped lines used to be.
  press("Prior");
  EXPECT_TRUE(wait_until([&] { return x.count_pixels(window, GREEN) > 0; }, 5000));
  EXPECT_GT(x.count_pixels(window, LOCKED_BORDER), 0) << "still locked";
}

} // namespace
} // namespace e2e
