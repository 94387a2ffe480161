// Bar arithmetic, tick marks and the status bars pane painted into a bitmap
// without a display, probed pixel by pixel.
#include "status/bar_geometry.h"
#include "status/status_display_model.h"
#include "status/status_test_font.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

namespace {

// Checks the bar fill arithmetic and the tick-mark walk against worked values and a brute-force
// reference. It then paints a trel_status_display_model with the block test font into a
// trel_bitmap and probes single pixels against the bar colours. The StatusDisplayPaint fixture
// keeps one model, font and bitmap, and each test calls lay_out before painting so the bitmap
// matches the layout. Record setters such as set_hp_values return TREL_STATUS_* flags, which the
// tests compare to see when a repaint, show or hide is asked for. The probes expect black in
// unfilled bar space and white for end and middle lines.
const trel_colour black{0, 0, 0};
const trel_colour white{255, 255, 255};

// Each row gives a width, a value, a maximum and the expected filled width. The rows cover values
// at the edge of int range held in long long, negative values that clamp to 0, maxima of zero or
// below, and widths of zero or below. For example, width 301 with 1000000000 of 2000000000 expects
// 150, the floor of 301/2.
TEST(BarFill, ExactForEveryValueARecordCanCarry) {
  struct row {
    int width;
    long long value, maximum;
    int want;
  } rows[] = {
      {100, 50, 100, 50},
      {100, 120, 240, 50},
      {301, 1000000000, 2000000000, 150},
      {32767, 1000000000, 2000000000, 16383},
      {32767, 2000000000, 2000000000, 32767},
      {32767, INT_MAX, INT_MAX, 32767},
      {32767, INT_MAX - 1, INT_MAX, 32766},
      {100, -5, 10, 0},
      {100, INT_MIN, INT_MAX, 0},
      {100, 5, 0, 100},  // a maximum of 0 counts as 1, and the fill stops at the width
      {100, 5, -7, 100}, // so does a negative one
      {100, INT_MAX, 1, 100},
      {0, 5, 10, 0},
      {-4, 5, 10, 0},
  };
  // The stream message names the failing row, because a table loop does not print which entry
  // failed.
  for (const row &r : rows)
    EXPECT_EQ(trel_bar_fill(r.width, r.value, r.maximum), r.want)
        << r.width << " " << r.value << "/" << r.maximum;
}

// Every multiple of 100 below the maximum, one by one: the plain loop the
// bounded walk must reproduce.
std::map<int, std::pair<bool, bool>> reference_ticks(int width, long long value,
                                                     long long maximum) {
  // Columns are keyed by offset, so several multiples that land in one column merge into one
  // entry. The first flag marks a tick above the value and the second a tick at or below it.
  std::map<int, std::pair<bool, bool>> columns;
  // Only multiples strictly below the maximum count, so a maximum of 100 or less yields no
  // columns. The cost of this loop grows with maximum/100.
  for (long long k = 100; k < maximum; k += 100) {
    // The product is taken in long long. With width 123 and maximum 777777, k = 700 gives
    // 86100/777777 = 0, so many early multiples share column 0.
    int offset = static_cast<int>(k * width / maximum);
    auto &c = columns[offset];
    // A multiple equal to the value counts as below, because only k > value marks a tick above.
    if (k > value)
      c.first = true;
    else
      c.second = true;
  }
  return columns;
}

// This compares trel_tick_columns with reference_ticks for every mix of width, maximum and value,
// including values below zero and far beyond the maximum.
TEST(TickMarks, BoundedWalkMatchesTheLoopOverEveryMultiple) {
  const int widths[] = {1, 7, 50, 123};
  const long long maxima[] = {1, 100, 101, 240, 1000, 5099, 12345, 100000, 777777};
  for (int width : widths)
    for (long long maximum : maxima)
      for (long long value : {-1LL, 0LL, 100LL, 150LL, maximum / 2, maximum, maximum * 3}) {
        // Since k < maximum, the offset k * width / maximum stays below width, so width + 1 slots
        // are more than the call can fill.
        std::vector<trel_tick_column> got(static_cast<size_t>(width) + 1);
        // The return value is the number of columns written.
        int n = trel_tick_columns(width, value, maximum, got.data(), width + 1);
        auto want = reference_ticks(width, value, maximum);
        ASSERT_EQ(n, static_cast<int>(want.size()))
            << "width " << width << " value " << value << " maximum " << maximum;
        for (int i = 0; i < n; i++) {
          // Columns are matched by offset rather than by position, so the order the walk emits
          // them in is not tested.
          auto it = want.find(got[i].offset);
          ASSERT_NE(it, want.end()) << "column " << got[i].offset;
          EXPECT_EQ(got[i].above, it->second.first) << "column " << got[i].offset;
          EXPECT_EQ(got[i].below, it->second.second) << "column " << got[i].offset;
        }
      }
}

// The callback runs once per column, and the return value is the column count. With width 300 and
// maximum 2000000000 there are 20 million multiples, yet only 300 calls are expected.
TEST(TickMarks, AHugeMaximumCostsAtMostOneStepPerColumn) {
  int visited = 0;
  int columns =
      trel_for_each_tick(300, 1000000000, 2000000000, [&](const trel_tick_column &) { visited++; });
  EXPECT_EQ(columns, 300) << "20 million ticks fill every column once";
  EXPECT_EQ(visited, 300);
  EXPECT_EQ(trel_for_each_tick(300, 0, 100, [](const trel_tick_column &) {}), 0)
      << "no multiple of 100 lies below 100";
  // A negative maximum also gives no columns, because no positive multiple of 100 lies below it.
  EXPECT_EQ(trel_for_each_tick(300, 0, INT_MIN, [](const trel_tick_column &) {}), 0);
}

// This fixture shares one block_font, model and bitmap across each test. lay_out must run before
// paint.
class StatusDisplayPaint : public ::testing::Test {
protected:
  // A pane of the given size showing the health bars only (three items).
  void lay_out(int width, int height, bool hp = true, bool exp = false, bool enemy = false) {
    // set_settings and set_show receive the same three flags, so the bars turned on in settings
    // are also the ones shown.
    model.set_settings(hp, exp, enemy);
    model.set_show(hp, exp, enemy);
    model.layout(width, height, font);
    // Resizing to the laid-out size keeps every probe taken from geometry() inside the bitmap.
    bitmap.resize(width, height);
  }
  trel_bitmap &paint() {
    model.paint(bitmap, font);
    return bitmap;
  }

  block_font font;
  trel_status_display_model model;
  // The bitmap starts at 1x1 and only gets its real size from lay_out.
  trel_bitmap bitmap{1, 1};
};

TEST_F(StatusDisplayPaint, HalfHealthFillsHalfTheBarToThePixel) {
  // A 700 by 21 pane gives label style 0 and bars 10 pixels high starting at row 5.
  lay_out(700, 21);
  // The six values are health 120 of 240, mana 50 of 100 and movement 80 of 80. Health and mana
  // should therefore fill B/2 and movement all of B.
  ASSERT_EQ(model.set_hp_values("120 240 50 100 80 80"), TREL_STATUS_REPAINT);
  const trel_status_layout &g = model.geometry();
  ASSERT_EQ(g.label_style, 0);
  const int B = g.bar_w, y = g.bar_y, h = g.bar_h;
  ASSERT_EQ(y, 5);
  ASSERT_EQ(h, 10);
  paint();

  struct bar {
    int x, fill;
    trel_colour fill_colour, edge_colour;
  } bars[3] = {{g.bar_x[0], B / 2, trel_health_fill, trel_health_edge},
               {g.bar_x[1], B / 2, trel_mana_fill, trel_mana_edge},
               {g.bar_x[2], B, trel_move_fill, trel_move_edge}};
  // For each bar, the test probes the fill colour inside, the edge colour on the top and bottom
  // rows, and white end lines one column outside each end.
  for (const bar &b : bars) {
    EXPECT_EQ(pixel_at(bitmap, b.x, y + 1), b.fill_colour);
    EXPECT_EQ(pixel_at(bitmap, b.x + b.fill - 1, y + 1), b.fill_colour) << "last filled column";
    EXPECT_EQ(pixel_at(bitmap, b.x, y), b.edge_colour) << "top line";
    EXPECT_EQ(pixel_at(bitmap, b.x, y + h - 1), b.edge_colour) << "bottom line";
    EXPECT_EQ(pixel_at(bitmap, b.x - 1, y + 2), white) << "left end line";
    EXPECT_EQ(pixel_at(bitmap, b.x + B, y + 2), white) << "right end line";
    // Movement is full, so it has no empty part to probe. For the others, the last filled column's
    // top and bottom pixels are expected black.
    if (b.fill < B) {
      EXPECT_EQ(pixel_at(bitmap, b.x + b.fill, y + 1), black) << "first empty column";
      EXPECT_EQ(pixel_at(bitmap, b.x + b.fill, y + h / 2), white) << "middle line";
      EXPECT_EQ(pixel_at(bitmap, b.x + b.fill - 1, y), black) << "corner at the fill's end";
      EXPECT_EQ(pixel_at(bitmap, b.x + b.fill - 1, y + h - 1), black);
    }
  }

  // Ticks of the health bar: 100 lies below the value (two coloured
  // pixels), 200 above it (a white tick through the middle line).
  const int x100 = g.bar_x[0] + 100 * B / 240, x200 = g.bar_x[0] + 200 * B / 240;
  // The tick at 100 lies at or below 120, so it shows the edge colour one row above the bar and
  // the fill colour one row below.
  EXPECT_EQ(pixel_at(bitmap, x100, y - 1), trel_health_edge);
  EXPECT_EQ(pixel_at(bitmap, x100, y + h), trel_health_fill);
  // The tick at 200 lies above 120, so it is three white pixels across the middle row, with
  // nothing drawn above the bar.
  for (int ty = y + h / 2 - 1; ty <= y + h / 2 + 1; ty++)
    EXPECT_EQ(pixel_at(bitmap, x200, ty), white) << "row " << ty;
  EXPECT_EQ(pixel_at(bitmap, x200, y - 1), black);

  // A second record at full fills the whole bar.
  ASSERT_EQ(model.set_hp_values("240 240 50 100 80 80"), TREL_STATUS_REPAINT);
  paint();
  // Column B - 1 is the last column inside the bar.
  EXPECT_EQ(pixel_at(bitmap, g.bar_x[0] + B - 1, y + 1), trel_health_fill);
}

// A three-value record is stored in hp, max_hp and mana but returns TREL_STATUS_NOTHING. Only a
// six-value record asks for a repaint, and resending it unchanged does not.
TEST_F(StatusDisplayPaint, RecordsStoreAndAskForARepaintOnlyWhenComplete) {
  lay_out(700, 21);
  EXPECT_EQ(model.set_hp_values("10 20 30"), TREL_STATUS_NOTHING);
  EXPECT_EQ(model.hp, 10);
  EXPECT_EQ(model.max_hp, 20);
  EXPECT_EQ(model.mana, 30);
  EXPECT_EQ(model.set_hp_values("10 20 30 1 1 1"), TREL_STATUS_REPAINT);
  EXPECT_EQ(model.set_hp_values("10 20 30 1 1 1"), TREL_STATUS_NOTHING) << "nothing changed";
}

TEST_F(StatusDisplayPaint, TwoBillionMaximumDrawsExactlyAndBoundedly) {
  lay_out(700, 21);
  // This record is health 1000000000 of 2000000000, mana 2000000000 of 2000000000 and movement 0
  // of 2000000000.
  model.set_hp_values("1000000000 2000000000 2000000000 2000000000 0 2000000000");
  paint();
  const trel_status_layout &g = model.geometry();
  const int B = g.bar_w, y = g.bar_y;
  EXPECT_EQ(pixel_at(bitmap, g.bar_x[1] + B - 1, y + 1), trel_mana_fill);
  // Every column carries ticks below the value on the left half and above
  // it on the right half.
  EXPECT_EQ(pixel_at(bitmap, g.bar_x[0] + 1, y - 1), trel_health_edge);
  // Column B - 2 lies in the right half, above the value, so a tick puts white just above the
  // middle row.
  EXPECT_EQ(pixel_at(bitmap, g.bar_x[0] + B - 2, y + g.bar_h / 2 - 1), white);
  // Column B/2 - 1 is the last column of a half fill.
  EXPECT_EQ(pixel_at(bitmap, g.bar_x[0] + B / 2 - 1, y + 1), trel_health_fill);
}

// Going from 600 to 560, the style changes from 0 to 1 and the bar width grows from 89 to 96. From
// 250 down, style 3 holds and only the bars shrink, to 15 at width 80. Each row fixes the style,
// the three bar starts and the bar width.
TEST_F(StatusDisplayPaint, LabelStylesFallBackWithTheWidth) {
  // Block glyphs are 6 pixels wide.
  struct row {
    int width;
    int style;
    std::vector<int> bar_x;
    int bar_w;
  } rows[] = {
      {600, 0, {10, 195, 392}, 89}, {560, 1, {10, 190, 370}, 96}, {420, 2, {10, 143, 276}, 73},
      {250, 3, {10, 86, 162}, 66},  {100, 3, {10, 36, 62}, 16},   {80, 3, {10, 35, 60}, 15},
  };
  for (const row &r : rows) {
    lay_out(r.width, 21);
    const trel_status_layout &g = model.geometry();
    EXPECT_EQ(g.label_style, r.style) << "width " << r.width;
    EXPECT_EQ(std::vector<int>(g.bar_x, g.bar_x + 3), r.bar_x) << "width " << r.width;
    EXPECT_EQ(g.bar_w, r.bar_w) << "width " << r.width;
    EXPECT_EQ(g.bar_x[3], g.bar_x[2]) << "experience shares the movement bar's place";
  }
}

TEST_F(StatusDisplayPaint, EnemyAndHealthMakeTwoRowsTheEnemyAloneOne) {
  // A height of 42 with every bar on puts the enemy/experience row at y 5 and health at y 26, one
  // 21-pixel row lower.
  lay_out(700, 42, true, true, true);
  EXPECT_EQ(model.geometry().row1_bar_y, 5);
  EXPECT_EQ(model.geometry().bar_y, 26);
  EXPECT_EQ(model.geometry().bar_h, 10);
  // With only the enemy bar on, there is one row, so both y values are 5.
  lay_out(700, 21, false, false, true);
  EXPECT_EQ(model.geometry().row1_bar_y, 5);
  EXPECT_EQ(model.geometry().bar_y, 5);
}

// An enemy record with a name repaints and shows, and a repeat only shows. A bare number is only
// stored, and an empty record resets to -1 and "(no enemy)" and repaints.
TEST_F(StatusDisplayPaint, EnemyBarFollowsTheRecordAndEmptiesWithoutAnEnemy) {
  lay_out(700, 21, false, false, true);
  EXPECT_EQ(model.set_enemy_hp("37 a giant rat"), TREL_STATUS_REPAINT | TREL_STATUS_SHOW);
  EXPECT_EQ(model.enemy_name, "a giant rat");
  paint();
  const trel_status_layout &g = model.geometry();
  // The percent fill is floored, so column F - 1 is the last enemy-coloured column and F the first
  // black one.
  int F = g.bar_w * 37 / 100;
  EXPECT_EQ(pixel_at(bitmap, g.bar_x[0] + F - 1, g.row1_bar_y + 1), trel_enemy_fill);
  EXPECT_EQ(pixel_at(bitmap, g.bar_x[0] + F, g.row1_bar_y + 1), black);

  EXPECT_EQ(model.set_enemy_hp("37 a giant rat"), TREL_STATUS_SHOW) << "unchanged: no repaint";
  EXPECT_EQ(model.set_enemy_hp("20"), TREL_STATUS_NOTHING) << "a number alone is only stored";
  EXPECT_EQ(model.enemy_hp, 20);

  EXPECT_EQ(model.set_enemy_hp(""), TREL_STATUS_REPAINT);
  EXPECT_EQ(model.enemy_name, "(no enemy)");
  EXPECT_EQ(model.enemy_hp, -1);
  paint();
  EXPECT_EQ(pixel_at(bitmap, g.bar_x[0], g.row1_bar_y + 1), black) << "no fill";
  // An empty record leaves the bar shown while the enemy setting is still on.
  EXPECT_TRUE(model.show_enemy);

  // With the enemy bar switched off, an empty record stops it being drawn
  // and a named enemy hides the pane when no bar at all is on.
  model.set_settings(false, false, false);
  EXPECT_EQ(model.set_enemy_hp(""), TREL_STATUS_NOTHING);
  EXPECT_FALSE(model.show_enemy);
  // Only the TREL_STATUS_HIDE bit is tested, so other bits of the result are left unchecked.
  EXPECT_EQ(model.set_enemy_hp("50 x") & TREL_STATUS_HIDE, TREL_STATUS_HIDE);
}

// Slots are kept largest first, so the smaller total is painted over the larger from the bar's
// left, on a scale of 1000. Here 250 is drawn in trel_exp_fill(1), then up to 900 in
// trel_exp_fill(0), then black.
TEST_F(StatusDisplayPaint, ExperienceStacksLargestFirst) {
  lay_out(700, 21, true, true, false);
  // The three health bars plus experience make four items.
  ASSERT_EQ(model.geometry().items, 4);
  EXPECT_EQ(model.set_exp_values("250 900"), TREL_STATUS_REPAINT);
  EXPECT_EQ(std::vector<int>(model.exp, model.exp + 8),
            (std::vector<int>{900, 250, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(model.set_exp_values("250 900"), TREL_STATUS_REPAINT)
      << "compared slot by slot before sorting: 250 900 differs from the stored 900 250";
  EXPECT_EQ(model.set_exp_values("900 250"), TREL_STATUS_NOTHING);
  paint();
  const trel_status_layout &g = model.geometry();
  const int x = g.bar_x[3], y = g.row1_bar_y, B = g.bar_w;
  EXPECT_EQ(pixel_at(bitmap, x + B * 250 / 1000 - 1, y + 1), trel_exp_fill(1)) << "250 on top";
  EXPECT_EQ(pixel_at(bitmap, x + B * 250 / 1000, y + 1), trel_exp_fill(0));
  EXPECT_EQ(pixel_at(bitmap, x + B * 900 / 1000 - 1, y + 1), trel_exp_fill(0));
  EXPECT_EQ(pixel_at(bitmap, x + B * 900 / 1000, y + 1), black);
  // The top edge at the bar's left takes the edge colour of slot 1, the one drawn on top.
  EXPECT_EQ(pixel_at(bitmap, x, y), trel_exp_edge(1));
}

TEST(ExpColours, RampAndEdges) {
  // Slot 0 has the darkest fill. Slot 4's edge reaches 255 in red and blue, and slot 7's fill is
  // 192.
  EXPECT_EQ(trel_exp_fill(0), (trel_colour{48, 0, 48}));
  EXPECT_EQ(trel_exp_edge(0), (trel_colour{144, 0, 144}));
  EXPECT_EQ(trel_exp_fill(4), (trel_colour{176, 0, 176}));
  EXPECT_EQ(trel_exp_edge(4), (trel_colour{255, 0, 255}));
  EXPECT_EQ(trel_exp_fill(7), (trel_colour{192, 0, 192}));
}

TEST_F(StatusDisplayPaint, ExperienceAloneTakesTwoThirds) {
  // With experience alone at width 600, its bar starts at 10 and is 400 wide, two thirds of the
  // pane.
  lay_out(600, 21, false, true, false);
  EXPECT_EQ(model.geometry().items, 1);
  EXPECT_EQ(model.geometry().bar_x[3], 10);
  EXPECT_EQ(model.geometry().bar_w, 400);
}

TEST_F(StatusDisplayPaint, TooltipsNameTheBarUnderThePointer) {
  lay_out(700, 42, true, true, true);
  const trel_status_layout &g = model.geometry();
  EXPECT_STREQ(model.tooltip_at(g.bar_x[0] + 1, g.bar_y + 1), "Your current health.");
  EXPECT_STREQ(model.tooltip_at(g.bar_x[1] + 1, g.bar_y + 1), "Your current mana.");
  // Probing at bar_x + bar_w, bar_y + bar_h shows the movement bar's hit area includes its far
  // edge.
  EXPECT_STREQ(model.tooltip_at(g.bar_x[2] + g.bar_w, g.bar_y + g.bar_h), "Your current movement.");
  EXPECT_STREQ(model.tooltip_at(g.bar_x[0] + 1, g.row1_bar_y), "Your current enemy's health.");
  EXPECT_STREQ(model.tooltip_at(g.bar_x[3] + 1, g.row1_bar_y + 1),
               "Your accumulated experience towards your next level.");
  // Point (2, 2) lies outside every bar, so no tooltip is expected.
  EXPECT_EQ(model.tooltip_at(2, 2), nullptr);
}

} // namespace
