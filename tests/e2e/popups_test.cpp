// Popup windows and the server's display commands end to end: a popup made
// by "window_create" gets a bar button, diverted text shows in its own frame
// and not in the main pane, its button closes it and tells the server, the
// "config" record hides and shows the popup bar and the health bars, and a
// popup's place and size survive an exit and the next login. Texts are
// found on the screen by rendering them here with the client's fonts.
#include "e2e/game_server_fixture.h"
#include "widgets/font.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace e2e {
namespace {

constexpr unsigned long HEALTH_EDGE = 0xff2020;
// The popup bar is the bottom strip of the client area, 46 pixels high.
constexpr int BAR_HEIGHT = 46;


int brightest(uint32_t rgb) {
  return std::max({int(rgb >> 16) & 0xff, int(rgb >> 8) & 0xff, int(rgb) & 0xff});
}

// The client's main font (modern, 8 points) and label font (teletype, 8
// points), rendered in this process on the same X server.
const trel_font &main_font() {
  static std::unique_ptr<trel_font> font =
      std::make_unique<trel_font>(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  return *font;
}
const trel_font &label_font() {
  static std::unique_ptr<trel_font> font = std::make_unique<trel_font>(
      8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  return *font;
}

// True when text, drawn with font over a dark background in any light
// colour, appears in the image: every solid pixel of the glyphs is lit on
// the screen and every empty one dark. Blended glyph edges are not compared,
// so the text's colour does not matter.
bool shows_text(const screen_image &shot, const trel_font &font, const char *text) {
  int width = 0, height = 0;
  font.text_extent(text, &width, &height);
  if (width < 1 || height < 1 || shot.width < width || shot.height < height)
    return false;
  trel_bitmap picture(width, height);
  picture.draw_text_transparent(font, text, 0, 0, trel_colour{255, 255, 255});
  // 1 solid, 0 empty, -1 an edge (not compared).
  std::vector<int> want(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      int value = picture.row(y)[4 * x];
      want[static_cast<size_t>(y) * width + x] = value > 200 ? 1 : value < 8 ? 0 : -1;
    }
  for (int sy = 0; sy + height <= shot.height; sy++)
    for (int sx = 0; sx + width <= shot.width; sx++) {
      bool match = true;
      for (int y = 0; y < height && match; y++)
        for (int x = 0; x < width; x++) {
          int w = want[static_cast<size_t>(y) * width + x];
          if (w < 0)
            continue;
          int lit = brightest(shot.at(sx + x, sy + y));
          if ((w == 1 && lit < 100) || (w == 0 && lit > 40)) {
            match = false;
            break;
          }
        }
      if (match)
        return true;
    }
  return false;
}

// The bounding box of the pixels that differ between two grabs of the same
// window within rows [top, bottom); false when none differ.
bool changed_box(const screen_image &a, const screen_image &b, int top, int bottom, int *x0,
                 int *y0, int *x1, int *y1) {
  if (a.width != b.width || a.height != b.height)
    return false;
  *x0 = a.width;
  *y0 = bottom;
  *x1 = -1;
  *y1 = -1;
  for (int y = std::max(0, top); y < std::min(bottom, a.height); y++)
    for (int x = 0; x < a.width; x++)
      if (a.at(x, y) != b.at(x, y)) {
        *x0 = std::min(*x0, x);
        *y0 = std::min(*y0, y);
        *x1 = std::max(*x1, x);
        *y1 = std::max(*y1, y);
      }
  return *x1 >= 0;
}

// The lowest row of the window at which the main pane's white frame line
// runs across at least half the width: the bottom of the main pane.
int main_pane_bottom(const screen_image &shot) {
  for (int y = shot.height - 1; y >= 0; y--) {
    int white = 0;
    for (int x = 0; x < shot.width; x++)
      if (shot.at(x, y) == 0xffffff)
        white++;
    if (white > shot.width / 2)
      return y;
  }
  return -1;
}

class popups_test : public game_session_test {
protected:
  void click_at(unsigned long target, int px, int py) {
    char command[160];
    snprintf(command, sizeof command,
             "xdotool mousemove --window %lu %d %d click 1 >/dev/null 2>&1", target, px, py);
    if (system(command) != 0)
      fprintf(stderr, "xdotool failed: %s\n", command);
  }
  unsigned long popup(const char *title) { return x.find_window(client->pid(), title); }
  bool popup_shows(const char *title, const char *text) {
    return wait_until(
        [&] {
          unsigned long w = popup(title);
          return w && shows_text(grab(w), main_font(), text);
        },
        10000);
  }
  // Makes a popup from its record and returns the centre of its new bar
  // button, found as what changed in the bottom strip.
  bool create_popup(const std::string &record, int *cx, int *cy) {
    // The pointer stays where an earlier test left it: away from the bar,
    // so that no button is drawn hovered.
    if (system("xdotool mousemove 0 0 >/dev/null 2>&1") != 0)
      fprintf(stderr, "xdotool failed to move the pointer\n");
    screen_image before = grab(window);
    server.send(";swindow_create;" + record + ";ewindow_create;");
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool found = wait_until(
        [&] {
          screen_image after = grab(window);
          return changed_box(before, after, after.height - BAR_HEIGHT, after.height, &x0, &y0, &x1,
                             &y1) &&
                 x1 - x0 > 20 && y1 - y0 > 20;
        },
        10000);
    *cx = (x0 + x1) / 2;
    *cy = (y0 + y1) / 2;
    return found;
  }
  void quit_and_wait() {
    type("//quit\n");
    ASSERT_TRUE(client->wait_exit(20000)) << "the client did not end after //quit";
    EXPECT_EQ(client->exit_status(), 0);
  }
};

TEST_F(popups_test, DivertFillsThePopupAndItsButtonClosesIt) {
  start_client();
  login_and_sync();
  int bx = 0, by = 0;
  ASSERT_TRUE(create_popup("who\nWho is online\n30 6\nwho\n", &bx, &by)) << "no popup button";
  EXPECT_EQ(popup("Who is online"), 0u) << "a new popup is hidden";

  // The button opens the popup: the server hears of it, then its command.
  click_at(window, bx, by);
  ASSERT_TRUE(server_gets("zvlwindow open who"));
  ASSERT_TRUE(server_gets("who"));
  ASSERT_TRUE(wait_until([&] { return popup("Who is online") != 0; }, 10000))
      << "the popup frame did not open";

  // Text between divert and undivert lands in the popup only; text after
  // it in the main pane.
  server.send("Before the list\n;sdivert;who;edivert;Zed the tester\nQuill the scribe\n"
              ";tundivert;After the list\n");
  EXPECT_TRUE(popup_shows("Who is online", "Zed the tester"));
  EXPECT_TRUE(popup_shows("Who is online", "Quill the scribe"));
  ASSERT_TRUE(
      wait_until([&] { return shows_text(grab(window), main_font(), "After the list"); }, 10000));
  screen_image main_shot = grab(window);
  EXPECT_TRUE(shows_text(main_shot, main_font(), "Before the list"));
  EXPECT_FALSE(shows_text(main_shot, main_font(), "Zed the tester"));
  EXPECT_FALSE(shows_text(main_shot, main_font(), "Quill the scribe"));
  EXPECT_FALSE(shows_text(grab(popup("Who is online")), main_font(), "After the list"));

  // A second divert replaces the list.
  server.send(";sdivert;who;edivert;Only Yara now\n;tundivert;");
  EXPECT_TRUE(popup_shows("Who is online", "Only Yara now"));
  EXPECT_FALSE(shows_text(grab(popup("Who is online")), main_font(), "Zed the tester"));
  x_display::save_screenshot("/tmp/quenmar-e2e-popup-open.png");

  // The button again closes the popup and tells the server.
  click_at(window, bx, by);
  ASSERT_TRUE(server_gets("zvlwindow close who"));
  EXPECT_TRUE(wait_until([&] { return popup("Who is online") == 0; }, 10000))
      << "the popup is still shown";

  // Ctrl-1 in the input line opens it again.
  press("ctrl+1");
  ASSERT_TRUE(server_gets("zvlwindow open who"));
  EXPECT_TRUE(wait_until([&] { return popup("Who is online") != 0; }, 10000));
  EXPECT_TRUE(client->running());
}

TEST_F(popups_test, ConfigRecordsHideAndShowTheBarsAndRelayout) {
  start_client();
  login_and_sync();
  server.send(";shp;120 240 50 100 80 80;ehp;;sskystate;110 3 725 12:05 pm;eskystate;");
  ASSERT_TRUE(wait_until([&] { return x.count_pixels(window, HEALTH_EDGE) > 0; }, 10000))
      << "no health bar";
  ASSERT_TRUE(
      wait_until([&] { return shows_text(grab(window), label_font(), "12:05 pm"); }, 10000));
  int bx = 0, by = 0;
  ASSERT_TRUE(create_popup("who\nWho is online\n30 6\nwho\n", &bx, &by));
  screen_image with_bar = grab(window);
  int bottom_with_bar = main_pane_bottom(with_bar);
  ASSERT_GT(bottom_with_bar, 0);

  // Without the popup bar the strip goes and the panes above move down.
  server.send(";sconfig;popup_buttons disable;econfig;");
  int bottom = -1;
  ASSERT_TRUE(wait_until(
      [&] { return (bottom = main_pane_bottom(grab(window))) == bottom_with_bar + BAR_HEIGHT; },
      10000))
      << "main pane bottom " << bottom << ", was " << bottom_with_bar;
  // Where the button was is no button any more: a click there opens nothing.
  EXPECT_NE(grab(window).at(bx, by), with_bar.at(bx, by));

  // Back again: the button is where it was.
  server.send(";sconfig;popup_buttons enable;econfig;");
  EXPECT_TRUE(wait_until([&] { return main_pane_bottom(grab(window)) == bottom_with_bar; }, 10000));
  EXPECT_TRUE(wait_until([&] { return grab(window).at(bx, by) == with_bar.at(bx, by); }, 10000));
  click_at(window, bx, by);
  EXPECT_TRUE(server_gets("zvlwindow open who"));

  // "status_bar disable" hides the health bars; the status bar with the
  // clock stays.
  server.send(";sconfig;STATUS_BAR disable;econfig;");
  EXPECT_TRUE(wait_until([&] { return x.count_pixels(window, HEALTH_EDGE) == 0; }, 10000))
      << "the health bars are still shown";
  EXPECT_TRUE(shows_text(grab(window), label_font(), "12:05 pm")) << "the clock went too";
  server.send(";sconfig;status_bar enable;econfig;");
  EXPECT_TRUE(wait_until([&] { return x.count_pixels(window, HEALTH_EDGE) > 0; }, 10000));
  x_display::save_screenshot("/tmp/quenmar-e2e-popup-config.png");
}

TEST_F(popups_test, PlaceAndSizeSurviveAnExitAndTheNextLogin) {
  start_client();
  login_and_sync("Bob");
  const std::string record = "score\nCharacter sheet\n40 8\nscore\n";
  int bx = 0, by = 0;
  ASSERT_TRUE(create_popup(record, &bx, &by));
  click_at(window, bx, by);
  ASSERT_TRUE(server_gets("zvlwindow open score"));
  unsigned long frame = 0;
  ASSERT_TRUE(wait_until([&] { return (frame = popup("Character sheet")) != 0; }, 10000));
  // Move and size it as a player would (the window manager's requests).
  char command[200];
  snprintf(command, sizeof command,
           "xdotool windowsize --sync %lu 333 222 windowmove --sync %lu 211 177 >/dev/null 2>&1",
           frame, frame);
  ASSERT_EQ(system(command), 0);
  int width = 0, height = 0;
  ASSERT_TRUE(wait_until(
      [&] { return x.window_size(frame, &width, &height) && width == 333 && height == 222; },
      10000));
  quit_and_wait();
  std::string saved = read_file(home.path() + "/.Quenmar/char_configs/Bob.cfg");
  EXPECT_NE(saved.find("score"), std::string::npos) << saved;

  // The next run: the same popup opens at the remembered place and size.
  server.close();
  start_client();
  login_and_sync("Bob");
  ASSERT_TRUE(create_popup(record, &bx, &by));
  click_at(window, bx, by);
  ASSERT_TRUE(server_gets("zvlwindow open score"));
  ASSERT_TRUE(wait_until([&] { return (frame = popup("Character sheet")) != 0; }, 10000));
  EXPECT_TRUE(wait_until(
      [&] { return x.window_size(frame, &width, &height) && width == 333 && height == 222; },
      10000))
      << width << "x" << height;
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  int rx = -1, ry = -1;
  Window child;
  XTranslateCoordinates(display, frame, DefaultRootWindow(display), 0, 0, &rx, &ry, &child);
  XCloseDisplay(display);
  EXPECT_EQ(rx, 211);
  EXPECT_EQ(ry, 177);
  x_display::save_screenshot("/tmp/quenmar-e2e-popup-geometry.png");
}

} // namespace
} // namespace e2e
