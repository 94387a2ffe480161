// A button's state images and a function key's two lines, drawn without a
// display from a glyph table of solid blocks.
#include "widgets/button_art.h"

#include "button_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// This is the expected light bevel colour: per channel min(255, (3v + 96) / 2). For example 100
// gives 198, and any value from 138 up saturates at 255.
trel_colour bright_of(const trel_colour &c) {
  auto ch = [](int v) { return std::min(255, (3 * v + 96) / 2); };
  return {ch(c.r), ch(c.g), ch(c.b)};
}

// This is the expected dark bevel colour: each channel halved with integer division, so 255 gives
// 127.
trel_colour dark_of(const trel_colour &c) {
  return {c.r / 2, c.g / 2, c.b / 2};
}

} // namespace

// Glyphs blend in with a shift by 8 bits, so a full-coverage label pixel
// may be one below its colour.
TEST(ButtonArtTest, EachStateImageHasItsFillBevelOutlineAndLabelColours) {
  // Each row uses a pointer to member to pick which image to check. It also gives the theme slots
  // expected for that image's fill, label and outline, and the lit and latching flags passed to
  // the builder.
  const trel_button_theme &t = trel_button_theme_for(1);
  block_glyphs font(6, 10);
  struct row {
    const char *name;
    bool lit, latching;
    trel_bitmap trel_button_images::*image;
    int fill, label;
    int outline; // -1 none
    bool sunken;
  } rows[] = {
      {"lit normal", true, false, &trel_button_images::normal, 3, 4, -1, false},
      {"lit hover", true, false, &trel_button_images::normal_hover, 6, 7, 5, false},
      {"unlit normal", false, false, &trel_button_images::normal, 9, 10, -1, false},
      {"unlit hover", false, false, &trel_button_images::normal_hover, 12, 13, 11, false},
      {"pressed", true, false, &trel_button_images::pressed, 15, 16, -1, true},
      {"pressed hover", true, false, &trel_button_images::pressed_hover, 15, 16, 14, true},
      {"latched", true, true, &trel_button_images::pressed, 18, 19, -1, true},
      {"latched hover", true, true, &trel_button_images::pressed_hover, 21, 22, 20, true},
      {"disabled", true, false, &trel_button_images::disabled, 24, 25, -1, false},
  };
  for (const row &r : rows) {
    trel_button_images images;
    // One call builds every state image, and each row checks only the one its member pointer
    // selects.
    trel_build_button_images(images, 40, 20, t, r.lit, r.latching, &font, "AB");
    const trel_bitmap &b = images.*r.image;
    ASSERT_EQ(b.width(), 40);
    ASSERT_EQ(b.height(), 20);
    const trel_colour fill = t.slot[r.fill];
    // Pixel (3, 3) lies inside both bevel lines and above the label, so it shows plain fill.
    EXPECT_TRUE(same_colour(colour_at(b, 3, 3), fill)) << r.name << " fill " << colour_at(b, 3, 3);
    // "AB" is 12 by 10, centred: x 14 to 25, y 5 to 14.
    EXPECT_TRUE(same_colour(colour_at(b, 14, 5), t.slot[r.label], 2)) << r.name << " label";
    EXPECT_TRUE(same_colour(colour_at(b, 25, 14), t.slot[r.label], 2)) << r.name << " label";
    // x = 26 is one column past the label's last column, 25.
    EXPECT_TRUE(same_colour(colour_at(b, 26, 10), fill)) << r.name << " right of the label";
    // The second bevel line lies inside any outline.
    trel_colour top_left = r.sunken ? dark_of(fill) : bright_of(fill);
    trel_colour bottom_right = r.sunken ? bright_of(fill) : dark_of(fill);
    // x = 1 and x = 38 are the second columns from the left and right, and y = 18 is the second
    // row from the bottom. A sunken image swaps light and dark.
    EXPECT_TRUE(same_colour(colour_at(b, 1, 10), top_left)) << r.name << " " << colour_at(b, 1, 10);
    EXPECT_TRUE(same_colour(colour_at(b, 38, 10), bottom_right)) << r.name;
    EXPECT_TRUE(same_colour(colour_at(b, 20, 18), bottom_right)) << r.name;
    if (r.outline >= 0) {
      EXPECT_TRUE(same_colour(colour_at(b, 0, 10), t.slot[r.outline])) << r.name << " outline";
      EXPECT_TRUE(same_colour(colour_at(b, 20, 19), t.slot[r.outline])) << r.name << " outline";
      // With an outline, the corner pixel (0, 0) is black, not the outline colour.
      EXPECT_TRUE(same_colour(colour_at(b, 0, 0), {0, 0, 0})) << r.name << " corner";
    } else {
      EXPECT_TRUE(same_colour(colour_at(b, 0, 10), top_left)) << r.name << " outer bevel";
      EXPECT_TRUE(same_colour(colour_at(b, 20, 19), bottom_right)) << r.name << " outer bevel";
    }
  }
}

TEST(ButtonArtTest, LabelsAreCutToTheButtonButNeverToNothing) {
  block_glyphs font(6, 10);
  const trel_button_theme &t = trel_button_theme_for(2);
  trel_button_images images;
  // 30 pixels hold four glyphs (24 <= 28); the rest is cut, centred 3..26.
  trel_build_button_images(images, 30, 20, t, true, false, &font, "ABCDEFGH");
  // A fifth glyph cut to fit would add pixels, so a count of exactly four 6 by 10 glyphs shows the
  // label is trimmed to whole glyphs.
  EXPECT_EQ(count_colour(images.normal, t.slot[4], 2), 24 * 10);
  // A one-pixel button still draws (the left edge of) the first glyph.
  trel_build_button_images(images, 1, 20, t, true, false, &font, "Wide");
  // The fitted length never drops below one glyph, and that 6-pixel glyph is clipped to the
  // button's single column.
  EXPECT_TRUE(same_colour(colour_at(images.normal, 0, 10), t.slot[4], 2));
  // A label taller than the button starts at the top.
  trel_build_button_images(images, 40, 6, t, true, false, &font, "A");
  // 'A' centred across 40 starts at (40 - 6) / 2 = 17. y = 5 is the last row of the 6-pixel
  // button, inside the 10-row glyph drawn from y = 0.
  EXPECT_TRUE(same_colour(colour_at(images.normal, 17, 5), t.slot[4], 2));
}

// Text fits up to the width minus 2: at 14, two glyphs (12) fit and three (18) do not; at 20 three
// fit exactly, and at 19 they do not. Non-empty text always gets at least one glyph, and 300
// characters at a huge width stop at 254.
TEST(ButtonArtTest, FitTextLength) {
  block_glyphs font(6, 10);
  struct row {
    std::string text;
    int width;
    int want;
  } rows[] = {
      {"", 100, 0},   {"ABC", 1, 1},  {"ABC", 14, 2},
      {"ABC", 20, 3}, {"ABC", 19, 2}, {std::string(300, 'x'), 100000, 254},
  };
  for (const row &r : rows)
    EXPECT_EQ(trel_fit_text_length(font, r.text.c_str(), r.width), r.want)
        << r.text.size() << " characters in " << r.width;
}

TEST(SplitLabelTest, TextBreaksIntoTwoLinesAtBlanks) {
  // Six 6-pixel glyphs fit in 41 pixels (36 <= 39).
  block_glyphs font(6, 10);
  struct row {
    std::string text;
    const char *line1;
    const char *line2;
  } rows[] = {
      {"Look", "Look", ""},
      {"Kill rat", "Kill", "rat"},
      {"Chat hello", "Chat", "hello"},
      {"abcdef ghi", "abcdef", "ghi"},
      {"Go   north", "Go", "north"},
      {"ab cdefgh ijkl", "ab", "cdefgh"},
      {"Supercalifragilistic", "Superc", "alifra"},
      {"a\tb\nc", "a b c", ""},
      {"abcde fghi    ", "abcde", "fghi"},
      {"abcde fg      x", "abcde", "fg "},
      {"Look  ", "Look", ""},
      {"", "", ""},
  };
  for (const row &r : rows) {
    trel_split_lines lines = trel_split_label(r.text.c_str(), 41, font);
    EXPECT_EQ(lines.line1, r.line1) << "'" << r.text << "'";
    EXPECT_EQ(lines.line2, r.line2) << "'" << r.text << "'";
  }
  // 600 characters with room to spare give 254 and 97, the first line stopping at the same 254
  // seen in FitTextLength.
  trel_split_lines wide = trel_split_label(std::string(600, 'x').c_str(), 100000, font);
  EXPECT_EQ(wide.line1.size(), 254u);
  EXPECT_EQ(wide.line2.size(), 97u);
  // Null text gives empty lines.
  EXPECT_TRUE(trel_split_label(nullptr, 41, font).line1.empty());
}

TEST(FkeyArtTest, KeysWithTextAreFilledAndShowBothLines) {
  const trel_button_theme &t = trel_button_theme_for(1);
  block_glyphs small(4, 6);
  block_glyphs label(6, 10);
  trel_split_lines lines = trel_split_label("Kill rat", 41, label);
  trel_fkey_look look;
  look.key_label = "F5";
  look.small_font = &small;
  look.label_font = &label;
  look.lines = &lines;

  trel_button_images images;
  look.show_text = true;
  // With text shown, the key uses the lit fills 3, 6 and 15, and the hover and pressed images
  // carry outlines 5 and 14.
  trel_build_fkey_images(images, 41, 41, t, look);
  EXPECT_TRUE(same_colour(colour_at(images.normal, 38, 38), t.slot[3]));
  EXPECT_TRUE(same_colour(colour_at(images.normal_hover, 38, 38), t.slot[6]));
  EXPECT_TRUE(same_colour(colour_at(images.normal_hover, 0, 20), t.slot[5]));
  EXPECT_TRUE(same_colour(colour_at(images.pressed, 38, 38), t.slot[15]));
  EXPECT_TRUE(same_colour(colour_at(images.pressed, 0, 20), t.slot[14]));
  // "F5" (8 by 6) in white at (2, 2); "Kill" (24 by 10) from y 7, the key
  // label's height + 1; "rat" (18 by 10) one line height - 1 lower, at y 16.
  EXPECT_TRUE(same_colour(colour_at(images.normal, 2, 2), {255, 255, 255}, 2));
  EXPECT_TRUE(same_colour(colour_at(images.normal, 9, 6), {255, 255, 255}, 2));
  EXPECT_TRUE(same_colour(colour_at(images.normal, 25, 7), t.slot[4], 2));
  EXPECT_TRUE(same_colour(colour_at(images.normal, 19, 25), t.slot[4], 2));
  EXPECT_TRUE(same_colour(colour_at(images.normal, 20, 25), t.slot[3]));
  // Both lines start at x = 2: "Kill" covers x 2 to 25 and y 7 to 16, and "rat" covers x 2 to 19
  // and y 16 to 25. They share 18 pixels of row 16, counted once: 240 + 180 - 18.
  EXPECT_EQ(count_colour(images.normal, t.slot[4], 2), 240 + 180 - 18);
  EXPECT_GT(count_colour(images.pressed, t.slot[16], 2), 0);

  look.show_text = false;
  // Without text, the normal image takes the disabled fill 24 and hover takes the unlit slots 9
  // and 11. No label ink remains, but the white key label is still drawn.
  trel_build_fkey_images(images, 41, 41, t, look);
  EXPECT_TRUE(same_colour(colour_at(images.normal, 38, 38), t.slot[24]));
  EXPECT_TRUE(same_colour(colour_at(images.normal_hover, 38, 38), t.slot[9]));
  EXPECT_TRUE(same_colour(colour_at(images.normal_hover, 0, 20), t.slot[11]));
  EXPECT_EQ(count_colour(images.normal, t.slot[4], 2), 0);
  EXPECT_TRUE(same_colour(colour_at(images.normal, 2, 2), {255, 255, 255}, 2));
}
