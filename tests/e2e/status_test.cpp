// The status panels end to end: bars, enemy, sky, ping and the group display
// read from the real client's window after the scripted server's records.
// Texts are found on the screen by rendering them here with the client's
// label font and looking for that exact picture.
#include "e2e/game_server_fixture.h"
#include "widgets/font.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace e2e {
namespace {

constexpr unsigned long HEALTH_EDGE = 0xff2020;
constexpr unsigned long ENEMY_FILL = 0x804020;
constexpr unsigned long DAY_SKY = 0x55aaff;
// The clock's light grey once the server has set the time.
const trel_colour CLOCK{192, 192, 192};


// The label font as the client makes it (teletype, 8 points), rendered in
// this process on the same X server.
const trel_font &label_font() {
  static std::unique_ptr<trel_font> font = std::make_unique<trel_font>(
      8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  return *font;
}

// True when text, drawn in white over black the way the status panes draw
// their labels, appears anywhere in the image.
bool shows_text(const screen_image &shot, const char *text,
                const trel_colour &colour = trel_colour{255, 255, 255}) {
  int width = 0, height = 0;
  label_font().text_extent(text, &width, &height);
  if (width < 1 || height < 1 || shot.width < width || shot.height < height)
    return false;
  trel_bitmap picture(width, height);
  picture.draw_text_transparent(label_font(), text, 0, 0, colour);
  std::vector<uint32_t> want(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      const uint8_t *p = picture.row(y) + 4 * x;
      want[static_cast<size_t>(y) * width + x] = (p[0] << 16) | (p[1] << 8) | p[2];
    }
  for (int sy = 0; sy + height <= shot.height; sy++)
    for (int sx = 0; sx + width <= shot.width; sx++) {
      bool match = true;
      for (int y = 0; y < height && match; y++)
        for (int x = 0; x < width; x++)
          if (shot.at(sx + x, sy + y) != want[static_cast<size_t>(y) * width + x]) {
            match = false;
            break;
          }
      if (match)
        return true;
    }
  return false;
}

// The width of the health bar's fill, read on its top edge line: the row
// with the most pixels of the edge colour (the window's background has dark
// reds that pass for the fill colour, never for this one). A fill that does
// not reach the end of the bar has a black corner pixel at its end.
int health_edge_width(x_display &x, unsigned long window) {
  std::vector<int> rows = x.rows_with(window, HEALTH_EDGE);
  int widest = -1;
  for (int row : rows)
    if (row >= 0)
      widest = std::max(widest, static_cast<int>(x.count_in(window, HEALTH_EDGE, 0, row, -1, 1)));
  return widest;
}

class status_test : public game_session_test {
protected:
  bool window_text(const char *text, const trel_colour &colour = trel_colour{255, 255, 255}) {
    return wait_until([&] { return shows_text(grab(window), text, colour); }, 10000);
  }
};

TEST_F(status_test, BarsSkyAndPingFollowTheRecords) {
  start_client();
  login_and_sync();

  // Health at half its maximum, then full: the fill doubles to the pixel.
  server.send(";shp;120 240 50 100 80 80;ehp;");
  int half = -1;
  ASSERT_TRUE(wait_until([&] { return (half = health_edge_width(x, window)) > 0; }, 10000))
      << "no health bar";
  server.send(";shp;240 240 50 100 80 80;ehp;");
  int full = -1;
  ASSERT_TRUE(wait_until([&] { return (full = health_edge_width(x, window)) > half + 1; }, 10000));
  // Half of a bar B wide is B / 2 pixels, the last of them black on the edge.
  EXPECT_EQ(half + 1, full / 2) << "half " << half << ", full " << full;
  EXPECT_TRUE(window_text(" hp: 240/240"));

  // The enemy bar fills with the record and empties with "ncombat".
  server.send(";senemyhp;37 a giant rat;eenemyhp;");
  EXPECT_TRUE(window_shows(ENEMY_FILL));
  EXPECT_TRUE(window_text(" a giant rat"));
  server.send(";tncombat;");
  EXPECT_TRUE(wait_until([&] { return x.count_pixels(window, ENEMY_FILL) == 0; }, 10000))
      << "the enemy bar is still filled";
  EXPECT_TRUE(window_text(" (no enemy)"));

  // Noon shows the blue day sky, one in the morning none of it.
  server.send(";sskystate;110 3 725 12:05 pm;eskystate;");
  EXPECT_TRUE(wait_until([&] { return x.count_pixels(window, DAY_SKY) > 100; }, 10000));
  EXPECT_TRUE(window_text("12:05 pm", CLOCK));
  server.send(";sskystate;110 3 60 1:00 am;eskystate;");
  EXPECT_TRUE(wait_until([&] { return x.count_pixels(window, DAY_SKY) == 0; }, 10000))
      << "still the day sky at night";
  EXPECT_TRUE(window_text("1:00 am", CLOCK));

  // "//ping" sends the ping; the answer shows a time in milliseconds.
  EXPECT_FALSE(shows_text(grab(window), " ms"));
  type("//ping\n");
  ASSERT_TRUE(server_gets("zvping"));
  server.send(";sevent;zvpong;eevent;");
  EXPECT_TRUE(window_text(" ms"));
  bool digits = false;
  screen_image shot = grab(window);
  for (const char *time :
       {"0 ms", "1 ms", "2 ms", "3 ms", "4 ms", "5 ms", "6 ms", "7 ms", "8 ms", "9 ms"})
    digits = digits || shows_text(shot, time);
  EXPECT_TRUE(digits) << "a number before the unit";

  // A maximum of two thousand million neither freezes nor crashes the
  // client: a line typed right after is still sent.
  server.send(";shp;2000000000 2000000000 1 2000000000 2000000000 2000000000;ehp;"
              ";sxpp;2000000000 -2000000000;expp;");
  type("look\n");
  EXPECT_TRUE(server_gets("look"));
  EXPECT_TRUE(client->running());
  x_display::save_screenshot("/tmp/quenmar-e2e-status.png");
}

TEST_F(status_test, GroupOfTwoShowsBothNames) {
  start_client();
  login_and_sync();
  server.send(";sgroup;50 100 10 20 30 40 Bob\n95 110 140 150 70 90 Mira;egroup;");
  EXPECT_TRUE(window_text("Bob"));
  EXPECT_TRUE(window_text("Mira"));
  x_display::save_screenshot("/tmp/quenmar-e2e-group.png");
  server.send(";sgroup;;egroup;");
  EXPECT_TRUE(wait_until([&] { return !shows_text(grab(window), "Mira"); }, 10000))
      << "an empty group hides the display";
}

} // namespace
} // namespace e2e
