// The sky at chosen minutes, the status bar's layout and records, and the
// group display's rows in both placement modes, all without a display.
#include "status/group_model.h"
#include "status/sky_model.h"
#include "status/status_bar_model.h"
#include "status/status_test_font.h"
#include "support/random.h"
#include "widgets/button_theme.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const trel_colour black{0, 0, 0};
const trel_colour white{255, 255, 255};

// Counts the pixels exactly equal to colour, scanning every row and column.
long count_colour(const trel_bitmap &bitmap, const trel_colour &colour) {
  long count = 0;
  for (int y = 0; y < bitmap.height(); y++)
    for (int x = 0; x < bitmap.width(); x++)
      if (pixel_at(bitmap, x, y) == colour)
        count++;
  return count;
}

// Builds a sky state from the outdoor flag, visibility, overcast and minute, in that order.
trel_sky_state sky(int flags_outdoors, int visible, int overcast, int minute) {
  trel_sky_state s;
  s.outdoors = flags_outdoors;
  s.sky_visible = visible;
  s.overcast = overcast;
  s.minute = minute;
  return s;
}

// Each row gives a minute, the overcast flag, and the expected sky colour and star factor. The sky
// is black with factor 255 up to minute 360, full (85,170,255) with factor 0 from 435 to 1124, and
// black again at 1200. Minute 2160 is 1440 + 720 and matches the noon row, so minutes wrap each
// day.
TEST(SkyLight, ColoursAtChosenMinutes) {
  struct row {
    int minute;
    int overcast;
    trel_colour sky;
    int factor;
  } rows[] = {
      {0, 0, {0, 0, 0}, 255},       {359, 0, {0, 0, 0}, 255},
      {360, 0, {0, 0, 0}, 255},     {400, 0, {45, 90, 136}, 119},
      {434, 0, {83, 167, 251}, 4},  {435, 0, {85, 170, 255}, 0},
      {720, 0, {85, 170, 255}, 0},  {720, 1, {69, 138, 208}, 0},
      {1124, 0, {85, 170, 255}, 0}, {1150, 0, {56, 113, 170}, 85},
      {1199, 0, {1, 2, 3}, 252},    {1200, 0, {0, 0, 0}, 255},
      {1439, 1, {0, 0, 0}, 208},    {1440 + 720, 0, {85, 170, 255}, 0},
  };
  for (const row &r : rows) {
    trel_sky_light light = trel_sky_light_at(sky(1, 1, r.overcast, r.minute));
    EXPECT_EQ(light.sky, r.sky) << "minute " << r.minute;
    EXPECT_EQ(light.star_factor, r.factor) << "minute " << r.minute;
    // dim follows the overcast flag alone.
    EXPECT_EQ(light.dim, r.overcast != 0);
  }
}

TEST(SkyLight, DawnAndDuskGlow) {
  trel_sky_light dawn = trel_sky_light_at(sky(1, 1, 0, 405));
  ASSERT_TRUE(dawn.dawn_glow);
  // v = 75 * 510 / 150 = 255; the sky at 405 is (51, 102, 153).
  EXPECT_EQ(dawn.glow, (trel_colour{255, 127, 153}));
  trel_sky_light dusk = trel_sky_light_at(sky(1, 1, 0, 1140));
  ASSERT_TRUE(dusk.dusk_glow);
  EXPECT_EQ(dusk.glow.r, 255);
  // Minutes 329 and 1230 lie outside the glow times.
  EXPECT_FALSE(trel_sky_light_at(sky(1, 1, 0, 329)).dawn_glow);
  EXPECT_FALSE(trel_sky_light_at(sky(1, 1, 0, 1230)).dusk_glow);
}

class SkyPaint : public ::testing::Test {
protected:
  // random is declared before model, so it is built first; the model's constructor takes it.
  SkyPaint() : model(random) {}
  // Sets the state before painting. The same 200 by 20 bitmap is reused for every call within a
  // test.
  trel_bitmap &paint(const trel_sky_state &state) {
    model.set_sky_state(state);
    model.paint(bitmap);
    return bitmap;
  }
  trel_random random;
  trel_sky_model model;
  trel_bitmap bitmap{200, 20};
};

TEST_F(SkyPaint, NoonIsBlueWithTheSunMidnightDarkWithTheMoon) {
  paint(sky(1, 1, 0, 720));
  EXPECT_GT(count_colour(bitmap, trel_colour{85, 170, 255}), 200 * 20 / 2) << "blue day sky";
  // The sun stands at 200 * 2052 / 1440 + 200 - 400 = 85.
  EXPECT_EQ(pixel_at(bitmap, 85, 10), white);
  EXPECT_EQ(pixel_at(bitmap, 85 + 5, 10), (trel_colour{255, 255, 0})) << "the sun's rim";
  EXPECT_EQ(pixel_at(bitmap, 0, 5), white);
  EXPECT_EQ(pixel_at(bitmap, 199, 5), white);

  paint(sky(1, 1, 0, 0));
  EXPECT_EQ(count_colour(bitmap, trel_colour{85, 170, 255}), 0);
  EXPECT_GT(count_colour(bitmap, black), 200 * 20 / 2) << "night";
  // The moon at 200 * 612 / 1440 = 85.
  EXPECT_EQ(pixel_at(bitmap, 85, 10), white);
  EXPECT_EQ(pixel_at(bitmap, 85 + 5, 10), (trel_colour{192, 192, 192}));
}

TEST_F(SkyPaint, OvercastDimsTheSunAndHiddenSkyIsBlack) {
  // Overcast paints the sun grey (224,224,224) and the sky the dimmed (69,138,208) from the light
  // table.
  paint(sky(1, 1, 1, 720));
  EXPECT_EQ(pixel_at(bitmap, 85, 10), (trel_colour{224, 224, 224}));
  EXPECT_EQ(pixel_at(bitmap, 150, 3), (trel_colour{69, 138, 208}));

  // With the sky hidden, the two edge columns are grey and the 198 columns between them are black:
  // 198 * 20 pixels.
  paint(sky(1, 0, 0, 720));
  EXPECT_EQ(pixel_at(bitmap, 0, 3), (trel_colour{160, 160, 160}));
  EXPECT_EQ(pixel_at(bitmap, 199, 3), (trel_colour{160, 160, 160}));
  EXPECT_EQ(count_colour(bitmap, black), 198 * 20);
}

TEST_F(SkyPaint, TooltipFollowsTheState) {
  EXPECT_STREQ(model.set_sky_state(sky(1, 1, 0, 1)), "The sky is clear.");
  EXPECT_STREQ(model.set_sky_state(sky(0, 1, 0, 1)), "You can see the clear sky from here.");
  EXPECT_STREQ(model.set_sky_state(sky(1, 1, 1, 1)), "It is cloudy and overcast.");
  EXPECT_STREQ(model.set_sky_state(sky(0, 1, 1, 1)), "You can see the overcast sky from here.");
  EXPECT_STREQ(model.set_sky_state(sky(1, 0, 1, 1)), "You can't see the sky from here.");
  // -30 is taken into the day as 1440 - 30 = 1410.
  model.set_sky_state(sky(1, 1, 0, -30));
  EXPECT_EQ(model.state().minute, 1410) << "a minute outside the day is taken into it";
}

TEST(SkyStars, ThreeInFourBluish) {
  trel_random random;
  trel_sky_model model(random);
  int bluish = 0;
  for (const trel_sky_star &s : model.stars) {
    // Star positions lie in [0, 1). Brightness, the larger of red and blue, lies in 192..255.
    EXPECT_TRUE(s.x >= 0 && s.x < 1 && s.y >= 0 && s.y < 1);
    int L = std::max(s.r, s.b);
    EXPECT_TRUE(L >= 192 && L <= 255) << L;
    if (s.b >= s.r)
      bluish++;
  }
  // A star counts as bluish when its blue is at least its red. The count must fall between 110 and
  // 190.
  EXPECT_GT(bluish, 110);
  EXPECT_LT(bluish, 190);
}

// ---------------------------------------------------------------------------

TEST(StatusBarLayout, PositionsAndTheNarrowRule) {
  block_font font; // "00000 ms" and "00:00 pm" are 48 pixels wide
  // With 600 pixels: lock_x = 600 - 16 = 584, ping_x = 584 - 10 - 48 = 526 and time_x = 526 - 10 -
  // 48 = 468. The sky fills 468 - 10 - 100 = 358 pixels from x 100.
  trel_status_bar_layout wide = trel_status_bar_place(600, 21, 16, font);
  EXPECT_EQ(wide.lock_x, 584);
  EXPECT_EQ(wide.ping_right, 574);
  EXPECT_EQ(wide.ping_x, 526);
  EXPECT_EQ(wide.time_right, 516);
  EXPECT_EQ(wide.time_x, 468);
  EXPECT_EQ(wide.sky_width, 358);
  EXPECT_EQ(wide.sky_x, 100);
  EXPECT_EQ(wide.sky_height, 19);
  EXPECT_EQ(wide.text_y, 5);

  // At 200 pixels the sky stays 21 wide, and the expected values run left to right from it: time_x
  // = 100 + 21 + 10 = 131, ping_x = 131 + 48 + 10 = 189 and lock_x = 189 + 48 + 10 = 247, beyond
  // the bar's right edge.
  trel_status_bar_layout narrow = trel_status_bar_place(200, 21, 16, font);
  EXPECT_EQ(narrow.time_x, 131);
  EXPECT_EQ(narrow.sky_width, 21);
  EXPECT_EQ(narrow.lock_x, 184 + 63) << "the lock moves past the edge";
  EXPECT_EQ(narrow.ping_x, 126 + 63);
}

TEST(StatusBarModel, RecordsPingAndReset) {
  block_font font;
  trel_bitmap lock(16, 16);
  lock.Clear(trel_colour{10, 200, 10});
  trel_status_bar_model bar(&lock, nullptr);
  bar.layout(600, 21, font);
  trel_sky_state state;
  // The record's third field sets the minute, and "12:05 pm" after it becomes the time text.
  ASSERT_EQ(bar.update_sky_display("110 3 725 12:05 pm", state), TREL_SKY_OK);
  EXPECT_EQ(bar.time_text(), "12:05 pm");
  EXPECT_EQ(bar.time_colour(), (trel_colour{192, 192, 192}));
  EXPECT_EQ(state.minute, 725);
  // A non-number in the second field is rejected with TREL_SKY_BAD_TERRAIN, and the earlier text
  // stays.
  EXPECT_EQ(bar.update_sky_display("110 x 725 later", state), TREL_SKY_BAD_TERRAIN);
  EXPECT_EQ(bar.time_text(), "12:05 pm") << "a bad record changes nothing";

  // One character per icon, so "01001" turns on icons 1 and 4.
  bar.set_status_icons("01001");
  EXPECT_EQ(bar.icon(1), 1);
  EXPECT_EQ(bar.icon(4), 1);
  EXPECT_EQ(bar.icon(0), 0);

  trel_bitmap bitmap(600, 21);
  bar.paint(bitmap, font, false);
  const trel_status_bar_layout &g = bar.geometry();
  EXPECT_EQ(count_colour(bitmap, white), 0) << "no ping yet";
  for (int ms : {100, 200, 300, 400})
    bar.add_ping_time(ms);
  // 250 is the mean of 100, 200, 300 and 400.
  EXPECT_EQ(bar.ping_ms(), 250);
  bar.paint(bitmap, font, false);
  EXPECT_NE(pixel_at(bitmap, g.ping_x + 1, g.text_y + 1), black) << "the ping text";
  EXPECT_NE(pixel_at(bitmap, g.time_right - 1, g.text_y + 1), black) << "the clock";

  // tooltip_at looks up by x and the locked flag. The lock's tooltip and hit test depend on that
  // flag.
  EXPECT_STREQ(bar.tooltip_at(20, false), "You are asleep.");
  EXPECT_EQ(bar.tooltip_at(3, false), nullptr) << "icon 1 is off";
  EXPECT_STREQ(bar.tooltip_at(g.time_x + 1, false), "This is the in-game time of day.");
  EXPECT_EQ(bar.tooltip_at(g.lock_x + 1, false), nullptr);
  EXPECT_STREQ(bar.tooltip_at(g.lock_x + 1, true), "Scrolling is locked (click to unlock).");
  EXPECT_TRUE(bar.lock_hit(g.lock_x + 1, true));
  EXPECT_EQ(pixel_at(bitmap, g.lock_x + 1, 1), black) << "no lock icon while following";
  // Painting with the locked flag true draws the lock icon; painting with it false leaves that
  // spot black.
  bar.paint(bitmap, font, true);
  EXPECT_EQ(pixel_at(bitmap, g.lock_x + 1, 1), (trel_colour{9, 199, 9})) << "the lock icon";
  EXPECT_FALSE(bar.lock_hit(g.lock_x + 1, false));

  // reset clears the ping, the time text and the icons.
  bar.reset();
  EXPECT_FALSE(bar.ping_valid());
  EXPECT_EQ(bar.time_text(), "");
  EXPECT_EQ(bar.time_colour(), (trel_colour{191, 191, 191}));
  EXPECT_EQ(bar.icon(1), 0);
}

// ---------------------------------------------------------------------------

class GroupRows : public ::testing::Test {
protected:
  void SetUp() override { group.update_fonts(font); } // text height 10
  block_font font;
  trel_group_model group;
};

TEST_F(GroupRows, HeightsFollowTheFontAndTheHeightRule) {
  // With the 10-pixel font, a full row is 14 pixels and a short row 8.
  EXPECT_EQ(group.full_row_height(), 14);
  EXPECT_EQ(group.short_row_height(), 8);
  EXPECT_EQ(group.compute_height(), 1) << "an empty list";
  // set_group returns how many members it parsed, one line per member. The height below counts two
  // full rows of 14 and a short row of 8 for Tibbs, plus further pixels.
  ASSERT_EQ(group.set_group("50 100 1 2 3 4 Bob\n95 110 140 150 70 90 Mira\n"
                            "30 40 0 0 55 60 -Tibbs"),
            3);
  EXPECT_EQ(group.compute_height(), 2 * 14 + 8 + 3 + 1 + 6);
  // The second line has only five numbers, so parsing stops there and only A is counted.
  ASSERT_EQ(group.set_group("1 2 3 4 5 6 A\n1 2 3 4 5 B\n1 2 3 4 5 6 C"), 1)
      << "a bad second line ends the list";
  EXPECT_EQ(group.set_group(""), 0);
}

TEST_F(GroupRows, SideColumnRowsWithBarsSideBySide) {
  group.set_mode(1, 2, 0);
  group.set_group("50 100 1 2 3 4 Bob\n95 110 140 150 70 90 Mira\n30 40 0 0 55 60 -Tibbs");
  std::vector<trel_group_row> rows = group.rows(160, font);
  ASSERT_EQ(rows.size(), 3u);
  // RW = 158, BW = 155 / 3 - 3 = 48; bars RH / 4 = 3 high.
  EXPECT_EQ(rows[0].top, 1);
  EXPECT_EQ(rows[0].bar_width, 48);
  EXPECT_TRUE(rows[0].side_by_side);
  // 9 / 2 is 4 in integer division, so health_y = 1 + 14 - 4 = 11.
  EXPECT_EQ(rows[0].health_y, 1 + 14 - 9 / 2);
  // The three bars start at x 4, 55 and 106: each is 48 wide with 3 pixels between them.
  EXPECT_EQ(rows[0].mana_x, 55);
  EXPECT_EQ(rows[0].move_x, 106);
  EXPECT_EQ(rows[0].name_x, 3);
  EXPECT_EQ(rows[0].name_y, 1);
  // The second row begins at 16, one pixel after the first row's 1 + 14.
  EXPECT_EQ(rows[1].top, 16);
  EXPECT_EQ(rows[2].separator_y, 32);
  EXPECT_EQ(rows[2].top, 34);
  EXPECT_EQ(rows[2].mana_x, -1) << "a short row has no mana bar";
  EXPECT_EQ(rows[2].health_y, 35);
  EXPECT_EQ(rows[2].move_y, 38);
  EXPECT_EQ(rows[2].name_x, 54);

  trel_bitmap bitmap(160, group.compute_height());
  group.paint(bitmap, font);
  // Bob's health 50 of 100 fills the left 24 of 48 pixels.
  const int y = rows[0].health_y + 1;
  EXPECT_EQ(pixel_at(bitmap, 4, y), (trel_colour{160, 0, 0}));
  EXPECT_EQ(pixel_at(bitmap, 4 + 23, y), (trel_colour{160, 0, 0}));
  EXPECT_NE(pixel_at(bitmap, 4 + 24, y), (trel_colour{160, 0, 0}));
  // The separator and the outline both take the current button theme's slot[1] colour.
  EXPECT_EQ(pixel_at(bitmap, 40, rows[2].separator_y), trel_current_button_theme().slot[1]);
  EXPECT_EQ(pixel_at(bitmap, 5, 0), trel_current_button_theme().slot[1]) << "outline";
  EXPECT_EQ(pixel_at(bitmap, 0, 0), black) << "outline corner";
}

TEST_F(GroupRows, MainPaneRowsFillFromTheRightAndAlignNamesRight) {
  group.set_mode(2, 2, 0);
  group.set_group("50 100 1 2 3 4 Bob\n30 40 0 0 55 60 .Tibbs");
  std::vector<trel_group_row> rows = group.rows(160, font);
  ASSERT_EQ(rows.size(), 2u);
  // The block font gives 6 pixels per character here. "Bob" takes 18 and "Tibbs", without its '.',
  // takes 30, so both names end at x 158.
  EXPECT_EQ(rows[0].name_x, 158 - 18) << "right-aligned on the row top";
  EXPECT_EQ(rows[0].name_y, 1);
  EXPECT_EQ(rows[1].separator_y, -1) << "a '.' row needs no separator";
  EXPECT_EQ(rows[1].name_x, 158 - 30);

  trel_bitmap bitmap(160, group.compute_height());
  group.paint(bitmap, font);
  const int y = rows[0].health_y + 1;
  // Filling from the right, Bob's half-full bar covers x 28 to 51, the right 24 of its 48 pixels.
  EXPECT_EQ(pixel_at(bitmap, 4 + 47, y), (trel_colour{160, 0, 0}));
  EXPECT_EQ(pixel_at(bitmap, 4 + 24, y), (trel_colour{160, 0, 0}));
  EXPECT_NE(pixel_at(bitmap, 4 + 23, y), (trel_colour{160, 0, 0}));

  // A third argument of 1 moves the filled part to the left 24 pixels.
  group.set_mode(2, 2, 1);
  group.paint(bitmap, font);
  EXPECT_EQ(pixel_at(bitmap, 4 + 23, y), (trel_colour{160, 0, 0})) << "inverted: the other part";
  EXPECT_NE(pixel_at(bitmap, 4 + 24, y), (trel_colour{160, 0, 0}));
}

TEST_F(GroupRows, StackedBarsWithSettingOne) {
  group.set_mode(1, 1, 0);
  group.set_group("50 100 1 2 3 4 Bob");
  std::vector<trel_group_row> rows = group.rows(160, font);
  ASSERT_EQ(rows.size(), 1u);
  // (158 * 7 - 21) / 16 - 3 = 1085 / 16 - 3 = 67 - 3 = 64 pixels, so the name starts at 70.
  EXPECT_EQ(rows[0].bar_width, (158 * 7 - 21) / 16 - 3);
  EXPECT_FALSE(rows[0].side_by_side);
  // Stacked bars lie 4 pixels apart: at 3, 7 and 11.
  EXPECT_EQ(rows[0].health_y, 3);
  EXPECT_EQ(rows[0].mana_y, 7);
  EXPECT_EQ(rows[0].move_y, 11);
  EXPECT_EQ(rows[0].name_x, rows[0].bar_width + 6);
}

TEST_F(GroupRows, TooltipNamesTheMemberUnderThePointer) {
  group.set_group("50 100 1 2 3 4 Bob\n30 40 0 0 55 60 -Tibbs");
  // The pointer's y picks the row. 5 lies in Bob's row and 22 in Tibbs's; 500 lies below every row
  // and gives an empty string.
  EXPECT_EQ(group.tooltip_at(160, 5, font), "Status for group member 'Bob'.");
  EXPECT_EQ(group.tooltip_at(160, 22, font), "Status for group member 'Tibbs'.");
  EXPECT_EQ(group.tooltip_at(160, 500, font), "");
}

TEST_F(GroupRows, ALongListStaysWithinTheLargestPane) {
  std::string payload;
  for (int i = 0; i < 1200; i++)
    payload += "1 2 3 4 5 6 Member\n";
  EXPECT_EQ(group.set_group(payload.c_str()), 1200);
  // 1200 * 14 + 1200 + 1 = 18001 pixels.
  EXPECT_EQ(group.compute_height(), 1200 * 14 + 1200 + 1);
  for (int i = 0; i < 1200; i++)
    payload += "1 2 3 4 5 6 Member\n";
  // Appending 1200 more lines doubles the list to 2400, and the height is capped at
  // TREL_GROUP_MAX_HEIGHT.
  group.set_group(payload.c_str());
  EXPECT_EQ(group.compute_height(), TREL_GROUP_MAX_HEIGHT);
  // With 100 passed as the limit to rows, fewer than ten of the 2400 rows are laid out.
  EXPECT_LT(group.rows(160, font, 100).size(), 10u) << "rows below the bitmap are not laid out";
}

} // namespace
