// The automap end to end: a map record draws its rooms in the map pane, a
// click on the room east of the player walks east, Ctrl-] and Ctrl-[ grow
// and shrink the map, and a character with an undocked map gets the
// floating "Quenmar Map" frame, which goes away when a docked one logs in.
#include "e2e/game_server_fixture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace e2e {
namespace {

// Terrain colours of the rooms sent: 3 for the player's room, 9 east of it.
constexpr unsigned long CENTRE_GREEN = 0x00ff00;
constexpr unsigned long EAST_YELLOW = 0xf0f020;

void write_text(const std::string &path, const std::string &text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

// A map record of the player's room and the room east of it, both on a
// road, with walls around and no diagonal passages.
std::string map_record() {
  std::string t = "@";
  for (int k = 0; k < 12; k++)
    t += std::string(11, '@') + "\n";
  for (int k = 0; k < 11; k++)
    t += std::string(12, '@') + "\n";
  for (int half = 0; half < 2; half++)
    for (int k = 0; k < 12; k++)
      t += std::string(12, 'D') + "\n";
  for (int k = 0; k < 11; k++) {
    for (int c = 0; c < 11; c++) {
      if (k == 5 && c == 5)
        t += "CBA@"; // terrain 3, road, id 1
      else if (k == 5 && c == 6)
        t += "IBB@"; // terrain 9, road, id 2
      else
        t += "@@@@";
    }
    t += "\n";
  }
  return ";smap;" + t + ";emap;";
}

struct box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool found() const { return x1 >= 0; }
  int width() const { return x1 - x0 + 1; }
  int centre_x() const { return (x0 + x1) / 2; }
  int centre_y() const { return (y0 + y1) / 2; }
};

// The bounding box of the window's pixels of exactly this colour (within 2
// steps per channel).
box colour_box(unsigned long window, unsigned long rgb) {
  box b;
  const screen_image shot = grab(window);
  for (int y = 0; y < shot.height; y++)
    for (int x = 0; x < shot.width; x++) {
      const uint32_t p = shot.at(x, y);
      bool near = true;
      for (int shift : {16, 8, 0})
        near = near && std::abs(int((p >> shift) & 255) - int((rgb >> shift) & 255)) <= 2;
      if (near) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
      }
    }
  return b;
}

class automap_test : public game_session_test {
protected:
  void click_at(int px, int py) {
    char command[160];
    snprintf(command, sizeof command,
             "xdotool mousemove --window %lu %d %d click 1 >/dev/null 2>&1", window, px, py);
    if (system(command) != 0)
      fprintf(stderr, "xdotool failed: %s\n", command);
  }
  // The width of the player's room as drawn, once it has settled at want
  // (or any width when want is 0).
  int centre_width(int want) {
    int width = 0;
    wait_until(
        [&] {
          box b = colour_box(window, CENTRE_GREEN);
          width = b.found() ? b.width() : 0;
          return want ? width == want : width > 0;
        },
        10000);
    return width;
  }
  void sync(const std::string &word) {
    type(word + "\n");
    ASSERT_TRUE(server_gets(word));
  }
};

TEST_F(automap_test, MapDrawsRoomsWalksOnClickAndChangesSize) {
  start_client();
  login_and_sync();
  server.send(";sareaname;Quenmar Town;eareaname;" + map_record());
  ASSERT_TRUE(window_shows(CENTRE_GREEN)) << "the player's room in its terrain colour";
  ASSERT_TRUE(window_shows(EAST_YELLOW)) << "the room east of the player";

  // The east room lies 2 cells right of the player's: a click on it walks east.
  box east = colour_box(window, EAST_YELLOW);
  box centre = colour_box(window, CENTRE_GREEN);
  ASSERT_TRUE(east.found() && centre.found());
  EXPECT_GT(east.centre_x(), centre.centre_x());
  click_at(east.centre_x(), east.centre_y());
  EXPECT_TRUE(server_gets("east"));

  // Ctrl-] draws every cell larger, Ctrl-[ returns to the size before.
  int before = centre_width(0);
  ASSERT_GT(before, 0);
  press("ctrl+bracketright");
  int larger = 0;
  ASSERT_TRUE(wait_until(
      [&] {
        box b = colour_box(window, CENTRE_GREEN);
        larger = b.found() ? b.width() : 0;
        return larger > before;
      },
      10000))
      << "Ctrl-] left the room " << larger << " wide (was " << before << ")";
  press("ctrl+bracketleft");
  EXPECT_EQ(centre_width(before), before) << "Ctrl-[ brings the size back";
  sync("after_steps");
}

TEST_F(automap_test, UndockedMapFloatsInItsOwnFrameAndDocksBack) {
  write_text(home.path() + "/.Quenmar/char_configs/Alice.cfg",
             "<single_config>\n  <name>Alice</name>\n"
             "  <automap_docked>0</automap_docked>\n"
             "  <automap_display>1</automap_display>\n"
             "</single_config>\n");
  write_text(home.path() + "/.Quenmar/char_configs/Bob.cfg",
             "<single_config>\n  <name>Bob</name>\n"
             "  <automap_docked>1</automap_docked>\n"
             "  <automap_display>1</automap_display>\n"
             "</single_config>\n");
  start_client();
  login_and_sync("Alice");
  unsigned long frame = 0;
  ASSERT_TRUE(wait_until(
      [&] {
        frame = x.find_window(client->pid(), "Quenmar Map");
        return frame != 0;
      },
      10000))
      << "no top-level \"Quenmar Map\" window";
  server.send(map_record());
  sync("mapped");
  EXPECT_TRUE(wait_until([&] { return colour_box(frame, CENTRE_GREEN).found(); }, 10000))
      << "the map draws inside the floating frame";
  int fw = 0, fh = 0;
  ASSERT_TRUE(x.window_size(frame, &fw, &fh));
  EXPECT_EQ(fw, 18 * 11 + 3 + 2);
  EXPECT_EQ(fh, 18 * 11 + 3 + 23);

  // Bob's map is docked: the frame goes, the map is back in the main window.
  login_and_sync("Bob");
  EXPECT_TRUE(wait_until(
      [&] {
        XWindowAttributes attributes;
        Display *display = XOpenDisplay(nullptr);
        bool hidden = true;
        if (display) {
          hidden = !XGetWindowAttributes(display, frame, &attributes) ||
                   attributes.map_state != IsViewable;
          XCloseDisplay(display);
        }
        return hidden;
      },
      10000))
      << "the floating frame hides when the map docks";
  server.send(map_record());
  EXPECT_TRUE(window_shows(CENTRE_GREEN)) << "the docked map in the main window";
}

} // namespace
} // namespace e2e
