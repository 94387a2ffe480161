// The automap panes under X through their controller: sizes and size steps,
// records drawing into the map pane, click-to-walk, the caption, the frame
// flash, docking into the floating frame and the "dirs" exits.
#include "automap/automap_controller.h"
#include "map_record_builder.h"
#include "session/command_sink.h"
#include "widgets/font.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records every command line and its echo flag, so tests can check what a click sent.
class recording_sink : public trel_command_sink {
public:
  void process_command(const char *line, bool echo) override {
    lines.push_back(line);
    echoes.push_back(echo);
  }
  std::vector<std::string> lines;
  std::vector<bool> echoes;
};

// Pixels are 4 bytes each. The first three bytes are compared with r, g and b within the
// tolerance.
bool near(const trel_bitmap &b, int x, int y, int r, int g, int bl, int tolerance = 2) {
  const uint8_t *p = b.row(y) + 4 * x;
  return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
         std::abs(p[2] - bl) <= tolerance;
}

// Counts pixels that match the colour exactly, with tolerance 0.
long count_near(const trel_bitmap &b, int r, int g, int bl) {
  long n = 0;
  for (int y = 0; y < b.height(); y++)
    for (int x = 0; x < b.width(); x++)
      if (near(b, x, y, r, g, bl, 0))
        n++;
  return n;
}

class AutomapPaneTest : public ::testing::Test {
protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "test");
    font = std::make_unique<trel_font>(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL,
                                       wxFONTWEIGHT_NORMAL);
    map = std::make_unique<trel_automap_controller>(frame, &sink);
    map->set_fonts(font.get(), font.get());
    // A size of 7 makes the map square 18*7+3 = 129 pixels.
    map->set_map_size(7);
  }
  // The controller is released before the frame it was built on is destroyed.
  void TearDown() override {
    map.reset();
    frame->Destroy();
  }
  void record(trel_tag tag, const std::string &data) {
    map->receive_record(tag, 0, data.c_str(), static_cast<int>(data.size()));
  }
  trel_automap_renderer &renderer() { return map->pane()->renderer(); }

  wxFrame *frame = nullptr;
  std::unique_ptr<trel_font> font;
  recording_sink sink;
  std::unique_ptr<trel_automap_controller> map;
};

TEST_F(AutomapPaneTest, PaneFitsAroundTheMap) {
  // The width is the 129-pixel map plus 2. The height is 129 plus 23, with the map placed at
  // (1,22) below the caption.
  EXPECT_EQ(map->preferred_width(), 131);
  EXPECT_EQ(map->preferred_height(), 152);
  wxRect inner = renderer().GetRect();
  EXPECT_EQ(inner, wxRect(1, 22, 129, 129));
  EXPECT_EQ(map->pane()->GetName(), "main automap");
  EXPECT_EQ(renderer().GetName(), "main automap renderer");
}

TEST_F(AutomapPaneTest, SizeStepsAndPresets) {
  struct row {
    int preset; // 0: none
    int step;   // applied after the preset
    int expect;
  } rows[] = {
      {15, 0, 15}, {7, 0, 7},   {5, -1, 5},  {6, -1, 5},   {10, 0, 11},
      {11, 1, 13}, {11, -1, 9}, {41, 1, 41}, {400, 0, 41}, {0, 0, 5},
  };
  // Sizes are odd values from 5 to 41, and a step moves by two: 10 rounds to 11, 6 stepped down
  // gives 5, 400 gives 41 and 0 gives 5. For example, size 11 gives v = 201, width 203 and height
  // 224.
  for (const row &r : rows) {
    map->set_map_size(r.preset);
    int size = map->step_automap_size(r.step);
    EXPECT_EQ(size, r.expect) << r.preset << " " << r.step;
    int v = 18 * r.expect + 3;
    EXPECT_EQ(map->preferred_width(), v + 2) << r.preset;
    EXPECT_EQ(map->preferred_height(), v + 23) << r.preset;
  }
  // A step up followed by a step down returns to the same width.
  map->set_map_size(7);
  int before = map->preferred_width();
  map->step_automap_size(1);
  EXPECT_GT(map->preferred_width(), before);
  map->step_automap_size(-1);
  EXPECT_EQ(map->preferred_width(), before);
}

TEST_F(AutomapPaneTest, MapRecordDrawsTerrainIntoTheMapPane) {
  map_record_builder b;
  b.room(11, 11, 5, 0, 1);
  b.room(13, 11, 9, 0, 2);
  b.link(12, 11, 0);
  record(trel_tag::map, b.text());
  trel_bitmap &pixels = renderer().render();
  // Terrain 5 shows as (0,128,0) and terrain 9 as (240,240,32).
  EXPECT_GT(count_near(pixels, 0, 128, 0), 20);
  EXPECT_GT(count_near(pixels, 240, 240, 32), 20);
  // Ending the connection leaves every one of the 129*129 map pixels black.
  map->connection_ended();
  pixels = renderer().render();
  EXPECT_EQ(count_near(pixels, 0, 0, 0), 129L * 129);
}

TEST_F(AutomapPaneTest, ClicksWalkOnlyWhileConnectedAndOutsideTheCentre) {
  // v is the map side, c its centre and s the cell size, so c+3*s is three cells right of the
  // centre.
  const int v = 129, c = v / 2, s = 7;
  // Before set_connected, clicks send nothing.
  renderer().mouse_event(trel_automap_mouse::left_down, c + 3 * s, c);
  EXPECT_TRUE(sink.lines.empty()) << "not connected yet";
  map->set_connected(true);
  struct row {
    int x, y;
    const char *command;
  } rows[] = {{c + 3 * s, c, "east"}, {c, c - 3 * s, "north"}, {v - 1, v - 1, "down"},
              {v - 1, 0, "up"},       {c, c, nullptr},         {c - 21, c + 21, "southwest"}};
  // Right of the centre sends "east" and above it sends "north". The bottom-right corner sends
  // "down" and the top-right corner "up". The centre sends nothing, and 21 pixels left and down
  // sends "southwest". Each command is sent with echo on.
  for (const row &r : rows) {
    sink.lines.clear();
    renderer().mouse_event(trel_automap_mouse::left_down, r.x, r.y);
    if (r.command) {
      ASSERT_EQ(sink.lines.size(), 1u) << r.command;
      EXPECT_EQ(sink.lines[0], r.command);
      EXPECT_TRUE(sink.echoes[0]);
    } else {
      EXPECT_TRUE(sink.lines.empty());
    }
  }
}

TEST_F(AutomapPaneTest, HoverShowsArrowsAndFollowsRegions) {
  map->set_connected(true);
  record(trel_tag::dirs, "ON EB");
  EXPECT_EQ(map->exits(), 129);
  // Entering 21 pixels right of the centre hovers direction 1, and 21 pixels up and left hovers
  // direction 6.
  renderer().mouse_event(trel_automap_mouse::enter, 64 + 21, 64);
  EXPECT_TRUE(renderer().mouse_inside());
  EXPECT_EQ(renderer().hover_direction(), 1);
  renderer().mouse_event(trel_automap_mouse::other, 64 - 21, 64 - 21);
  EXPECT_EQ(renderer().hover_direction(), 6);
  // NW is hovered and open: its arrow is filled (64, 160, 64).
  trel_bitmap &pixels = renderer().render();
  EXPECT_GT(count_near(pixels, 64, 160, 64), 10);
  // Leaving clears the hover state, so the filled arrow is no longer drawn.
  renderer().mouse_event(trel_automap_mouse::leave, 200, 200);
  EXPECT_FALSE(renderer().mouse_inside());
  EXPECT_EQ(count_near(renderer().render(), 64, 160, 64), 0);
}

TEST_F(AutomapPaneTest, DirsRecordsReachTheListener) {
  std::vector<std::pair<int, int>> heard;
  // The listener gets (enable, exits) for each dirs record. "off" reports enable 0 with exits -1,
  // and an unknown first word reports enable -1 but still passes on its exits.
  map->set_exits_listener([&](int enable, int exits) { heard.push_back({enable, exits}); });
  record(trel_tag::dirs, "ON EB");
  record(trel_tag::dirs, "off");
  record(trel_tag::dirs, "bogus AE");
  EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{1, 129}, {0, -1}, {-1, 4}}));
  EXPECT_EQ(map->exits(), 4);
}

TEST_F(AutomapPaneTest, CaptionShowsCombatAndAreaName) {
  trel_bitmap &pixels = map->pane()->render();
  // Not connected: "  Map  " in white, and no pink.
  EXPECT_EQ(count_near(pixels, 255, 128, 128), 0);
  record(trel_tag::areaname, "Whispering Wood");
  record(trel_tag::combat, "");
  pixels = map->pane()->render();
  long pink = 0;
  // Counts pinkish pixels in caption rows 1 to 20 that are not near black. The tolerance of 40
  // allows for blended text edges.
  for (int y = 1; y <= 20; y++)
    for (int x = 0; x < pixels.width(); x++)
      if (near(pixels, x, y, 255, 128, 128, 40) && !near(pixels, x, y, 0, 0, 0, 40))
        pink++;
  EXPECT_GT(pink, 10);
  // After ncombat, the first white caption pixel must fall in columns 4 to 6.
  record(trel_tag::ncombat, "");
  pixels = map->pane()->render();
  int first_white = -1;
  for (int x = 0; x < pixels.width() && first_white < 0; x++)
    for (int y = 1; y <= 20; y++)
      if (near(pixels, x, y, 255, 255, 255, 60)) {
        first_white = x;
        break;
      }
  EXPECT_GE(first_white, 4);
  EXPECT_LE(first_white, 6);
}

TEST_F(AutomapPaneTest, FlashBlinksTheFrameAndTheMapKeepsAnimating) {
  map->flash();
  // Pixel (5,0) lies on the frame's top row.
  EXPECT_TRUE(near(map->pane()->render(), 5, 0, 0, 0, 0, 0)); // 16: even, black
  int changes = 0, last = map->pane()->flash_count();
  // Over 200 ticks the flash count changes 16 times: odd counts draw the frame white and even
  // counts draw it black.
  for (int tick = 0; tick < 200; tick++) {
    trel_embedded_window::animation_tick(20);
    if (map->pane()->flash_count() != last) {
      last = map->pane()->flash_count();
      changes++;
      bool odd = last & 1;
      if (last > 0) {
        EXPECT_TRUE(
            near(map->pane()->render(), 5, 0, odd ? 255 : 0, odd ? 255 : 0, odd ? 255 : 0, 0))
            << last;
      }
    }
  }
  EXPECT_EQ(changes, 16);
  // The pane stays on the animation list after the flash ends, so the map keeps animating.
  EXPECT_TRUE(trel_embedded_window::in_animation_list(map->pane()));
}

TEST_F(AutomapPaneTest, PaneMovesIntoTheFloatingFrameAndBack) {
  trel_pane_place docked{TREL_HOST_MAIN_WINDOW, {2, 2, 131, 152}};
  trel_pane_place hidden;
  // Docking in the main window at (2,2) reparents the pane to the test frame and hides the
  // floating frame.
  map->apply_placement(docked, hidden, nullptr);
  EXPECT_EQ(map->pane()->GetParent(), frame);
  EXPECT_FALSE(map->frame()->IsShown());
  EXPECT_EQ(map->pane()->GetPosition(), wxPoint(2, 2));

  trel_pane_place in_frame{TREL_HOST_AUTOMAP_FRAME, {0, 0, 131, 152}};
  trel_pane_place own{TREL_HOST_OWN_FRAME, {0, 0, 131, 152}};
  // Placing the pane in the automap frame reparents it there and shows that frame as a titled
  // top-level window.
  map->apply_placement(in_frame, own, nullptr);
  EXPECT_EQ(map->pane()->GetParent(), map->frame());
  EXPECT_TRUE(map->frame()->IsShown());
  EXPECT_TRUE(map->frame()->IsTopLevel());
  EXPECT_EQ(map->frame()->GetTitle(), "Quenmar Map");

  bool closed = false;
  // Closing the frame calls the close request, and the frame itself is not destroyed.
  map->set_close_request([&] { closed = true; });
  map->frame()->Close();
  EXPECT_TRUE(closed);
  EXPECT_NE(map->frame(), nullptr);

  // Docking again moves the pane back and hides the frame.
  map->apply_placement(docked, hidden, nullptr);
  EXPECT_EQ(map->pane()->GetParent(), frame);
  EXPECT_FALSE(map->frame()->IsShown());
}

} // namespace
