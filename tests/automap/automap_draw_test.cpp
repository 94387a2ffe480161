// The map bitmap, the composed map pane and the caption, probed pixel by
// pixel at the cases that matter, and the hover regions as a table.
#include "automap/automap_draw.h"
#include "automap/automap_hover.h"
#include "map_record_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Fields are ints, so comparisons and failure messages show numbers rather than characters.
struct rgb {
  int r, g, b;
  bool operator==(const rgb &o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const rgb &o) const { return !(*this == o); }
};

std::ostream &operator<<(std::ostream &out, const rgb &c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

rgb pixel(const trel_bitmap &b, int x, int y) {
  // A pixel is 4 bytes, with red, green and blue at offsets 0 to 2; the fourth byte is not read.
  const uint8_t *p = b.row(y) + 4 * x;
  return {p[0], p[1], p[2]};
}

long count(const trel_bitmap &b, rgb colour) {
  long n = 0;
  for (int y = 0; y < b.height(); y++)
    for (int x = 0; x < b.width(); x++)
      if (pixel(b, x, y) == colour)
        n++;
  return n;
}

const rgb white{255, 255, 255};
const rgb black{0, 0, 0};
const rgb trail{92, 51, 23};

// A cell size of 7 gives a 129-pixel view, so the pane is a fixed 129 by 129.
class AutomapDrawTest : public ::testing::Test {
protected:
  void SetUp() override { model.set_cell_size(7); }
  void load(const map_record_builder &b) {
    std::string text = b.text();
    // The builder's text goes in as if it had arrived from the socket. Scroll is then reset so the
    // pane starts at the map's origin, and the map is redrawn as connected.
    model.display_socket_data(text.data(), static_cast<int>(text.size()));
    model.scroll_x = model.scroll_y = 0;
    trel_automap_redraw_map(model, true, map);
  }
  // The pane is always composed as connected. A default overlay has the mouse outside, which
  // leaves the arrows black.
  trel_bitmap &compose(const trel_automap_overlay &overlay = trel_automap_overlay()) {
    trel_automap_compose(model, map, true, overlay, pane);
    return pane;
  }

  trel_automap_model model;
  trel_bitmap map;
  trel_bitmap pane{129, 129};
};

TEST_F(AutomapDrawTest, SizesFollowTheCellSize) {
  EXPECT_EQ(trel_automap_view_size(7), 129);
  EXPECT_EQ(trel_automap_map_size(7), 161);
  load(map_record_builder());
  // The bitmap is one pixel wider and taller than map_size: 162 against 161.
  EXPECT_EQ(map.width(), 162);
  EXPECT_EQ(map.height(), 162);
}

TEST_F(AutomapDrawTest, MapIsCopiedWithItsOriginAtMinus17AndFollowsTheScroll) {
  load(map_record_builder());
  // With no scroll, pane (0, 0) shows map (17, 17). With scroll (3, -2) it shows (17 + 3, 17 - 2)
  // = (20, 15), so the scroll is added to the source position.
  map.set_pixel(17, 17, 255, 0, 0);
  map.set_pixel(20, 15, 0, 0, 255);
  EXPECT_EQ(pixel(compose(), 0, 0), (rgb{255, 0, 0}));
  model.scroll_x = 3;
  model.scroll_y = -2;
  EXPECT_EQ(pixel(compose(), 0, 0), (rgb{0, 0, 255}));
}

// Corners of kind 4 on both diagonals: no diagonal bands anywhere.
void no_diagonals(map_record_builder &b) {
  // Corners sit at even coordinates from 0 to 22 on both axes.
  for (int i = 0; i <= 22; i += 2)
    for (int j = 0; j <= 22; j += 2)
      b.corner(i, j, 4, 4);
}

TEST_F(AutomapDrawTest, SingleRoomIsAGreenSquareWithBlackSeamsAndAWhiteDiamond) {
  map_record_builder b;
  no_diagonals(b);
  b.room(11, 11, 5, 0, 77);
  load(b);
  // The square spans 75..88; inside it only the terrain's three shades.
  for (int y = 78; y <= 85; y++)
    for (int x = 78; x <= 85; x++) {
      // Only the interior, 78 to 85, is checked, because the seams and corners near the edges
      // blend towards black.
      rgb p = pixel(map, x, y);
      EXPECT_TRUE(p == (rgb{0, 128, 0}) || p == (rgb{0, 108, 0}) || p == (rgb{0, 153, 0}))
          << x << "," << y << " " << p;
    }
  // The seams fade to black towards the missing neighbours.
  EXPECT_EQ(pixel(map, 81, 89).g < pixel(map, 81, 87).g, true);
  // Columns 70 and 92 lie outside the square beside empty cells, so they stay black.
  EXPECT_EQ(pixel(map, 70, 81), black);
  EXPECT_EQ(pixel(map, 92, 81), black);
  // The corner blend towards three missing rooms.
  EXPECT_EQ(pixel(map, 75, 75), (rgb{0, 72, 0}));
  // The marker stays white on terrain 5: its channels are all below 176.
  trel_bitmap &p = compose();
  // The marker is a diamond around the pane centre (64, 64); these are its top, right and bottom
  // points, 3 pixels out.
  EXPECT_EQ(pixel(p, 64, 61), white);
  EXPECT_EQ(pixel(p, 67, 64), white);
  EXPECT_EQ(pixel(p, 64, 67), white);
}

TEST_F(AutomapDrawTest, MarkerTakesTheOppositeOfBrightTerrain) {
  struct row {
    int terrain;
    rgb marker;
  } rows[] = {{10, {0, 0, 0}}, {9, {0, 0, 255}}, {19, {255, 0, 0}}, {0, {255, 255, 255}}};
  for (const row &r : rows) {
    map_record_builder b;
    b.room(11, 11, r.terrain, 0, 5);
    load(b);
    // Terrain 10 gives a black marker, 9 blue, 19 red and 0 white.
    EXPECT_EQ(pixel(compose(), 64, 61), r.marker) << "terrain " << r.terrain;
  }
  // No room at the centre: white.
  load(map_record_builder());
  EXPECT_EQ(pixel(compose(), 64, 61), white);
}

TEST_F(AutomapDrawTest, TerrainOutsideTheTableIsGrey) {
  for (int index : {0, 35, -3, 1000}) {
    trel_automap_terrain t = trel_automap_terrain_colours(index);
    // Indices 0, 35, -3 and 1000 all give grey with dark 54 and light 76.
    EXPECT_EQ((rgb{t.base.r, t.base.g, t.base.b}), (rgb{64, 64, 64})) << index;
    EXPECT_EQ((rgb{t.dark.r, t.dark.g, t.dark.b}), (rgb{54, 54, 54})) << index;
    EXPECT_EQ((rgb{t.light.r, t.light.g, t.light.b}), (rgb{76, 76, 76})) << index;
  }
  trel_automap_terrain own = trel_automap_terrain_colours(25);
  EXPECT_EQ((rgb{own.light.r, own.light.g, own.light.b}), (rgb{255, 160, 0}));
  trel_automap_terrain derived = trel_automap_terrain_colours(2);
  EXPECT_EQ((rgb{derived.dark.r, derived.dark.g, derived.dark.b}), (rgb{108, 76, 28}));
  EXPECT_EQ((rgb{derived.light.r, derived.light.g, derived.light.b}), (rgb{153, 108, 40}));
  map_record_builder b;
  b.room(11, 11, 35, 0, 9);
  load(b);
  // (78, 78) is inside the square of the terrain-35 room, so it must be one of the grey shades.
  rgb centre = pixel(map, 78, 78);
  EXPECT_TRUE(centre == (rgb{64, 64, 64}) || centre == (rgb{54, 54, 54}) ||
              centre == (rgb{76, 76, 76}))
      << centre;
}

TEST_F(AutomapDrawTest, FourWallsAtACornerMeetInAPlus) {
  map_record_builder b;
  // The four links sit north, south, west and east of corner (12, 12). Kind 1 on each draws a wall
  // stub towards the corner.
  b.link(12, 11, 1);
  b.link(12, 13, 1);
  b.link(11, 12, 1);
  b.link(13, 12, 1);
  b.corner(12, 12, 4, 4);
  load(b);
  // Corner (12, 12) is at pixel (88, 88); each stub reaches h + 1 = 4 out.
  for (auto [x, y] :
       {std::pair{88, 88}, {88, 84}, {88, 92}, {84, 88}, {92, 88}, {87, 86}, {89, 90}})
    EXPECT_EQ(pixel(map, x, y), white) << x << "," << y;
  // The diagonal points stay black, so the plus has no diagonal arms.
  EXPECT_EQ(pixel(map, 84, 84), black);
  EXPECT_EQ(pixel(map, 92, 92), black);
}

TEST_F(AutomapDrawTest, WallOfKind4BlocksTheTrailAndDrawsATripleLine) {
  // Kind 0 leaves the link between the two trail rooms open; kind 4 walls it off.
  for (int kind : {0, 4}) {
    map_record_builder b;
    b.room(11, 11, 5, TREL_AUTOMAP_TRAIL, 10);
    b.room(11, 13, 5, TREL_AUTOMAP_TRAIL, 11);
    b.link(11, 12, kind);
    no_diagonals(b);
    load(b);
    if (kind == 4) {
      EXPECT_EQ(count(map, trail), 0);
      // Across the gap at rows 87, 88 and 89 (y s + h = 87, C(12) = 88).
      for (int y : {87, 88, 89})
        EXPECT_EQ(pixel(map, 81, y), white) << y;
      // Stubs from both corners of the boundary.
      EXPECT_EQ(pixel(map, 74, 88), white);
      EXPECT_EQ(pixel(map, 88, 88), white);
    } else {
      EXPECT_GT(count(map, trail), 5);
      EXPECT_NE(pixel(map, 81, 87), white);
    }
  }
}

TEST_F(AutomapDrawTest, DoorMarksAcrossLinks) {
  struct row {
    int kind;
    rgb colour;
  } rows[] = {{2, {0, 128, 0}}, {3, {192, 0, 0}}};
  for (const row &r : rows) {
    map_record_builder b;
    b.room(11, 11, 10, 0, 1);
    b.room(13, 11, 10, 0, 2);
    b.link(12, 11, r.kind);
    load(b);
    // East-west link (12, 11): a vertical line at C(12) = 88 from 78 to 84.
    for (int y = 78; y <= 84; y++)
      EXPECT_EQ(pixel(map, 88, y), r.colour) << r.kind << " y " << y;
  }
}

TEST_F(AutomapDrawTest, StarReplacesTheUpAndDownMarks) {
  // Each draw copies the map, because load redraws into the same member bitmap.
  auto draw = [&](int flags) {
    map_record_builder b;
    b.room(11, 11, 10, flags, 3);
    load(b);
    trel_bitmap copy;
    copy.copy_from(map);
    return copy;
  };
  trel_bitmap star = draw(TREL_AUTOMAP_STAR);
  trel_bitmap all = draw(TREL_AUTOMAP_STAR | TREL_AUTOMAP_UP | TREL_AUTOMAP_DOWN);
  trel_bitmap up = draw(TREL_AUTOMAP_UP);
  trel_bitmap plain = draw(0);
  // STAR together with UP and DOWN draws exactly what STAR alone draws, while UP alone changes the
  // picture.
  EXPECT_EQ(0, memcmp(star.data(), all.data(), star.stride() * star.height()));
  EXPECT_NE(0, memcmp(up.data(), plain.data(), up.stride() * up.height()));
  // The up mark's apex (C(11) = 81, top = 81 - 5 = 76) is black.
  EXPECT_EQ(pixel(up, 81, 76), black);
  EXPECT_EQ(pixel(up, 80, 77), black);
}

TEST_F(AutomapDrawTest, SameMapDrawsTheSamePicture) {
  map_record_builder b;
  b.room(11, 11, 5, TREL_AUTOMAP_TRAIL | TREL_AUTOMAP_ROAD, 10);
  b.room(13, 11, 5, TREL_AUTOMAP_TRAIL, 11);
  b.room(13, 13, 8, TREL_AUTOMAP_ROAD, 12);
  b.room(9, 9, 8, TREL_AUTOMAP_ROAD, 13);
  load(b);
  trel_bitmap first;
  first.copy_from(map);
  // Redrawing an unchanged model gives a byte-identical bitmap.
  trel_automap_redraw_map(model, true, map);
  EXPECT_EQ(0, memcmp(first.data(), map.data(), map.stride() * map.height()));
  EXPECT_GT(count(map, trail), 10);
}

TEST_F(AutomapDrawTest, DiagonalPassageDrawsABandAndTrail) {
  map_record_builder b;
  b.room(11, 11, 5, TREL_AUTOMAP_TRAIL, 10);
  b.room(13, 13, 5, TREL_AUTOMAP_TRAIL, 11);
  no_diagonals(b);
  // Corner kinds (0, 4) open band A, and the trail rooms at (11, 11) and (13, 13) lie on its NW-SE
  // line.
  b.corner(12, 12, 0, 4);
  load(b);
  // Band A through corner (12, 12) joins NW (11, 11) and SE (13, 13), with
  // white edges on its NE side: the line (88, 85)-(91, 88).
  EXPECT_EQ(pixel(map, 89, 86), white);
  // Pass 3 reads B for the NW-SE trail, which is 4 here: no trail.
  EXPECT_EQ(count(map, trail), 0);
  // With the kinds swapped, the NW-SE trail appears.
  b.corner(12, 12, 4, 0);
  load(b);
  EXPECT_GT(count(map, trail), 5);
}

TEST_F(AutomapDrawTest, NothingButBlackWhileDisconnected) {
  map_record_builder b;
  b.room(11, 11, 5, 0, 77);
  load(b);
  // While disconnected, both the map and the pane are entirely black.
  trel_automap_redraw_map(model, false, map);
  EXPECT_EQ(count(map, black), long(map.width()) * map.height());
  trel_automap_compose(model, map, false, trel_automap_overlay(), pane);
  EXPECT_EQ(count(pane, black), 129L * 129);
}

TEST_F(AutomapDrawTest, ZoomTransitionDrawsSquaresInsteadOfTheMap) {
  map_record_builder b;
  b.room(11, 11, 5, 0, 77);
  load(b);
  // Phase 2 draws squares in place of the map, so none of terrain 5's green appears in the pane.
  model.transition_phase = 2;
  trel_bitmap &p = compose();
  // d = 14, a = 50, e = 78.
  EXPECT_EQ(pixel(p, 50, 50), white);
  EXPECT_EQ(pixel(p, 78, 60), white);
  EXPECT_EQ(pixel(p, 52, 60), white);
  // The centre itself lies between the squares' edges and stays black.
  EXPECT_EQ(pixel(p, 64, 64), black);
  EXPECT_EQ(count(p, rgb{0, 128, 0}), 0);
}

TEST_F(AutomapDrawTest, ArrowColoursFollowHoverAndExits) {
  load(map_record_builder());
  struct row {
    int hover, exits;
    rgb fill;
  } rows[] = {
      {8, TREL_EXIT_NORTHEAST, {64, 160, 64}},
      {8, 0, {64, 32, 32}},
      {0, TREL_EXIT_NORTHEAST, {32, 64, 32}},
      {0, 0, {32, 32, 32}},
  };
  // Hover region 8 is the north-east arrow. When it is both hovered and an exit, its fill is
  // bright green; hovered without the exit, it is dark red; an exit that is not hovered is dim
  // green; otherwise it is grey.
  for (const row &r : rows) {
    model.exits_mask = r.exits;
    trel_automap_overlay overlay;
    overlay.mouse_inside = true;
    overlay.hover_direction = r.hover;
    // The NE arrow is centred at (100, 28); its head lies north-east of it.
    EXPECT_EQ(pixel(compose(overlay), 102, 26), r.fill) << r.hover << " " << r.exits;
  }
  trel_automap_overlay outside;
  // With the mouse outside the pane, the arrow pixel stays black.
  EXPECT_EQ(pixel(compose(outside), 102, 26), black);
}

TEST(AutomapHover, RegionsOfPoints) {
  // The centre c is 64. Points up to 8 pixels from it belong to region 0, and a point 9 to the
  // right is already east. The right-hand corners are regions 9 and 10, but the left-hand corners
  // fall into the diagonal regions.
  const int v = 129, s = 7, c = v / 2;
  struct row {
    int x, y, region;
  } rows[] = {
      {v - 1, v - 1, 9}, {v - 1, 0, 10},      {c, c, 0},           {c + 3 * s, c, 1},
      {c, c - 3 * s, 7}, {c + 21, c + 21, 2}, {c, c + 21, 3},      {c - 21, c + 21, 4},
      {c - 21, c, 5},    {c - 21, c - 21, 6}, {c + 21, c - 21, 8}, {c + 21, c - 3, 1},
      {c + 8, c, 0},     {c + 9, c, 1},       {c - 8, c - 8, 0},   {v - 1, c, 1},
      {0, 0, 6},         {0, v - 1, 4},
  };
  for (const row &r : rows)
    EXPECT_EQ(trel_automap_hover_region(r.x, r.y, v, s), r.region) << r.x << "," << r.y;
}

TEST(AutomapHover, CommandsAndExitsOfRegions) {
  const char *expected[] = {nullptr,     "east",  "southeast", "south", "southwest", "west",
                            "northwest", "north", "northeast", "down",  "up"};
  // Region 0, the centre, has no command; regions 1 to 10 map to the directions in order. Values
  // outside 0 to 10 also give null.
  for (int r = 0; r < TREL_AUTOMAP_REGION_COUNT; r++) {
    const char *command = trel_automap_region_command(r);
    if (!expected[r])
      EXPECT_EQ(command, nullptr);
    else
      EXPECT_STREQ(command, expected[r]);
  }
  EXPECT_EQ(trel_automap_region_command(11), nullptr);
  EXPECT_EQ(trel_automap_region_command(-1), nullptr);
  EXPECT_EQ(trel_automap_region_exit(8), TREL_EXIT_NORTHEAST);
  EXPECT_EQ(trel_automap_region_exit(10), TREL_EXIT_UP);
}

// A glyph table of solid 6 by 10 blocks, enough to find where text went.
class block_font : public trel_glyph_table {
public:
  block_font() {
    // Printable ASCII from 32 to 126 gets solid white blocks, and the space stays blank. Each
    // glyph is 6 wide, so "Combat!" is 7 * 6 = 42 wide.
    for (int code = 32; code <= 126; code++) {
      auto glyph = std::make_unique<trel_bitmap>(6, 10);
      if (code != ' ')
        glyph->Clear({255, 255, 255});
      set_glyph(code, std::move(glyph));
    }
    line_height = 10;
  }
};

// Glyphs blend in, so a full-coverage pixel can be one short of its colour.
int first_column_with(const trel_bitmap &b, rgb colour, int y) {
  // Scans one row from the left and returns -1 when no pixel is within 2 of the colour in every
  // channel.
  for (int x = 0; x < b.width(); x++) {
    rgb p = pixel(b, x, y);
    if (std::abs(p.r - colour.r) <= 2 && std::abs(p.g - colour.g) <= 2 &&
        std::abs(p.b - colour.b) <= 2)
      return x;
  }
  return -1;
}

TEST(AutomapCaption, TextAndFrame) {
  block_font font;
  std::string name = "Town";
  trel_bitmap b(131, 152);
  trel_automap_caption caption;
  caption.font = &font;
  caption.area_name = &name;
  caption.frame_colour = {10, 20, 30};
  // "Combat!" is 42 wide: centred at 131 / 2 - 21 = 44; rows (20 - 10) / 2 + 1 = 6..15.
  caption.connected = true;
  caption.in_combat = true;
  trel_automap_draw_caption(b, caption);
  EXPECT_EQ(first_column_with(b, rgb{255, 128, 128}, 10), 44);
  caption.in_combat = false;
  trel_automap_draw_caption(b, caption);
  // Without combat, white text starts at column 4 and no red text is left on the row, so the
  // earlier caption was drawn over.
  EXPECT_EQ(first_column_with(b, white, 10), 4);
  EXPECT_EQ(first_column_with(b, rgb{255, 128, 128}, 10), -1);
  caption.connected = false;
  trel_automap_draw_caption(b, caption);
  // "  Map  ": two blank glyphs, then the letters.
  EXPECT_EQ(first_column_with(b, white, 10), 44 + 12);
  // The frame colour lies along the top edge, row 21 and the right edge, while the corners (0, 0)
  // and (130, 151) stay black.
  EXPECT_EQ(pixel(b, 5, 0), (rgb{10, 20, 30}));
  EXPECT_EQ(pixel(b, 60, 21), (rgb{10, 20, 30}));
  EXPECT_EQ(pixel(b, 130, 100), (rgb{10, 20, 30}));
  EXPECT_EQ(pixel(b, 0, 0), black);
  EXPECT_EQ(pixel(b, 130, 151), black);
}

TEST(AutomapCaption, NarrowPaneStartsTheCaptionAt5) {
  block_font font;
  std::string name;
  trel_bitmap b(40, 60);
  trel_automap_caption caption;
  caption.font = &font;
  caption.area_name = &name;
  caption.connected = true;
  caption.in_combat = true;
  trel_automap_draw_caption(b, caption);
  // In a 40-wide pane, centring would start at 40 / 2 - 21 = -1, so the caption is placed at
  // column 5.
  EXPECT_EQ(first_column_with(b, rgb{255, 128, 128}, 10), 5);
}

TEST(AutomapCaption, FrameColourFlashes) {
  trel_colour theme{1, 2, 3};
  // Phase 0 gives the theme colour, phase 5 white and phase 4 black.
  trel_colour c = trel_automap_frame_colour(theme, 0);
  EXPECT_EQ((rgb{c.r, c.g, c.b}), (rgb{1, 2, 3}));
  c = trel_automap_frame_colour(theme, 5);
  EXPECT_EQ((rgb{c.r, c.g, c.b}), white);
  c = trel_automap_frame_colour(theme, 4);
  EXPECT_EQ((rgb{c.r, c.g, c.b}), black);
}

} // namespace
