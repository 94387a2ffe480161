// trel_bitmap operations that read another bitmap: copies, the alpha-
// multiplied copy, glyphs and text runs; and the display-free glyph table.
#include <climits>

#include "widgets/bitmap_test_util.h"

namespace {

// Untouched canvas pixels must read back as this background. White and black give the
// full-coverage results 254 and 0 traced below.
const trel_colour background{10, 20, 30};
const trel_colour white{255, 255, 255};
const trel_colour black{0, 0, 0};

// Every check draws onto a fresh 8 by 6 canvas of background with alpha 44 in every pixel. Any
// byte a draw leaves alone reads back as one of those known values, and any stray write shows up.
trel_bitmap canvas() {
  trel_bitmap b(8, 6);
  b.Clear(background);
  set_alpha_everywhere(b, 44);
  return b;
}

// A 4 by 3 source whose every byte tells where it came from.
trel_bitmap numbered_source() {
  // Each byte is a different function of x and y, so a byte taken from the wrong pixel or channel
  // is caught. Pixel (3, 2) holds 31, 220, 111 and alpha 3*50 + 2*20 + 3 = 193, the largest of
  // each, so no byte wraps past 255.
  trel_bitmap s(4, 3);
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 4; x++) {
      uint8_t *p = s.row(y) + x * 4;
      p[0] = static_cast<uint8_t>(x * 10 + 1);
      p[1] = static_cast<uint8_t>(y * 10 + 200);
      p[2] = static_cast<uint8_t>(x + y * 4 + 100);
      p[3] = static_cast<uint8_t>(x * 50 + y * 20 + 3);
    }
  return s;
}

// The placements put the source fully inside at (2, 1), cut on each side and corner, just outside
// each edge such as (8, 0) and (0, 6), and at the int extremes. For the extremes the expectations
// leave every pixel untouched.
const std::pair<int, int> placements[] = {
    {2, 1},  {-3, -2}, {6, 4},  {-1, 4},      {5, -1},           {8, 0},
    {-4, 0}, {0, 6},   {0, -3}, {INT_MAX, 0}, {INT_MIN, INT_MIN}};

TEST(BitmapDrawBitmap, CopiesAllFourBytesOfTheClippedSource) {
  const trel_bitmap source = numbered_source();
  // Pixels outside the placed source must keep all four canvas bytes, alpha 44 included, so a copy
  // that writes past its clip, alpha or colour, fails.
  const int untouched[4] = {background.r, background.g, background.b, 44};
  for (auto [ox, oy] : placements) {
    SCOPED_TRACE(testing::Message() << "at (" << ox << ", " << oy << ")");
    trel_bitmap b = canvas();
    b.DrawBitmap(source, ox, oy);
    for (int y = 0; y < 6; y++)
      for (int x = 0; x < 8; x++) {
        // The offsets are taken in long long because x - ox overflows int when ox is INT_MIN. At
        // (INT_MAX, 0), sx is a large negative number, so every pixel expects untouched bytes.
        const long long sx = static_cast<long long>(x) - ox, sy = static_cast<long long>(y) - oy;
        const bool from_source = sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
        for (int i = 0; i < 4; i++) {
          const int expected =
              from_source ? source.row(static_cast<int>(sy))[sx * 4 + i] : untouched[i];
          ASSERT_EQ(b.row(y)[x * 4 + i], expected)
              << "byte " << i << " at (" << x << ", " << y << ")";
        }
      }
  }
}

// Copying a bitmap onto itself one pixel down and right makes source and target overlap. Each
// expected pixel comes from (x-1, y-1) of the saved original, so rereading a pixel that was
// already overwritten gives a wrong value.
TEST(BitmapDrawBitmap, OntoItselfReadsTheOriginalPixels) {
  trel_bitmap b(5, 4);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 5; x++)
      b.set_pixel(x, y, x * 20, y * 20, 0);
  trel_bitmap original;
  original.copy_from(b);
  b.DrawBitmap(b, 1, 1);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 5; x++)
      EXPECT_EQ(pixel_at(b, x, y),
                (x >= 1 && y >= 1) ? pixel_at(original, x - 1, y - 1) : pixel_at(original, x, y));
}

// Each colour channel becomes (c * a) >> 8, where a is the source's alpha byte, while the canvas
// alpha stays 44. For source pixel (1, 1), red 21 and alpha 73 give 1533 >> 8 = 5.
TEST(BitmapNukeAlpha, MultipliesColoursByTheSourceAlphaAndKeepsOwnAlpha) {
  const trel_bitmap source = numbered_source();
  for (auto [ox, oy] : placements) {
    SCOPED_TRACE(testing::Message() << "at (" << ox << ", " << oy << ")");
    trel_bitmap b = canvas();
    b.DrawBitmapNukeAlpha(source, ox, oy);
    for (int y = 0; y < 6; y++)
      for (int x = 0; x < 8; x++) {
        const long long sx = static_cast<long long>(x) - ox, sy = static_cast<long long>(y) - oy;
        trel_colour expected = background;
        if (sx >= 0 && sx < 4 && sy >= 0 && sy < 3) {
          const uint8_t *s = source.row(static_cast<int>(sy)) + sx * 4;
          expected = {(s[0] * s[3]) >> 8, (s[1] * s[3]) >> 8, (s[2] * s[3]) >> 8};
        }
        ASSERT_EQ(pixel_at(b, x, y), expected) << "at (" << x << ", " << y << ")";
        ASSERT_EQ(alpha_at(b, x, y), 44);
      }
  }
  // Fully opaque white loses one step: 255 * 255 >> 8.
  trel_bitmap opaque(1, 1);
  opaque.Clear(white);
  trel_bitmap b = canvas();
  b.DrawBitmapNukeAlpha(opaque, 0, 0);
  EXPECT_EQ(pixel_at(b, 0, 0), (trel_colour{254, 254, 254}));
}

// The offsets include (0, 0), where each pixel is multiplied in place by its own alpha, plus
// shifts both ways. Every expectation is computed from the saved original, so reading back an
// already multiplied pixel gives a different number.
TEST(BitmapNukeAlpha, OntoItselfUsesTheOriginalPixels) {
  for (auto [ox, oy] : {std::make_pair(0, 0), std::make_pair(1, 0), std::make_pair(-1, 1)}) {
    SCOPED_TRACE(testing::Message() << "at (" << ox << ", " << oy << ")");
    trel_bitmap b = numbered_source();
    trel_bitmap original;
    original.copy_from(b);
    b.DrawBitmapNukeAlpha(b, ox, oy);
    for (int y = 0; y < 3; y++)
      for (int x = 0; x < 4; x++) {
        const int sx = x - ox, sy = y - oy;
        trel_colour expected = pixel_at(original, x, y);
        if (sx >= 0 && sx < 4 && sy >= 0 && sy < 3) {
          const uint8_t *s = original.row(sy) + sx * 4;
          expected = {(s[0] * s[3]) >> 8, (s[1] * s[3]) >> 8, (s[2] * s[3]) >> 8};
        }
        ASSERT_EQ(pixel_at(b, x, y), expected) << "at (" << x << ", " << y << ")";
      }
  }
}

// A glyph row whose green bytes are the coverages 0, 255 and 128; red and
// blue hold noise that must not matter.
trel_bitmap coverage_glyph() {
  trel_bitmap g(3, 1);
  const int coverage[3] = {0, 255, 128};
  for (int x = 0; x < 3; x++)
    g.set_pixel(x, 0, 77, coverage[x], 177);
  return g;
}

TEST(BitmapGlyph, GreenChannelBlendsForegroundOverBackground) {
  struct glyph_case {
    const char *name;
    bool transparent;
    trel_colour foreground, back;
    trel_colour expected[3];
  };
  // The expected numbers match (fg * c + back * (255 - c)) >> 8 for coverage c, with coverage 0
  // leaving the back colour exact. In the opaque case, red at c = 128 is (25600 + 12700) >> 8 =
  // 149, and at c = 255 it is 51000 >> 8 = 199. The transparent case uses the canvas pixel as
  // back, so red at 128 is (25600 + 10*127) >> 8 = 104.
  const glyph_case cases[] = {
      {"opaque",
       false,
       {200, 10, 255},
       {100, 20, 0},
       {{100, 20, 0}, {199, 9, 254}, {149, 14, 127}}},
      {"white on black", false, white, black, {black, {254, 254, 254}, {127, 127, 127}}},
      {"transparent over the pixels",
       true,
       {200, 10, 255},
       {},
       {background, {199, 9, 254}, {104, 14, 142}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    trel_bitmap b = canvas();
    if (c.transparent)
      b.DrawTextGlyphTransparent(coverage_glyph(), 2, 1, c.foreground);
    else
      b.DrawTextGlyph(coverage_glyph(), 2, 1, c.foreground, c.back);
    for (int x = 0; x < 3; x++)
      EXPECT_EQ(pixel_at(b, 2 + x, 1), c.expected[x]) << "coverage column " << x;
    // The pixels just left and right of the three-column glyph stay untouched.
    EXPECT_EQ(pixel_at(b, 1, 1), background);
    EXPECT_EQ(pixel_at(b, 5, 1), background);
    // The glyph blends colour only: the canvas alpha 44 survives under full coverage.
    EXPECT_EQ(alpha_at(b, 3, 1), 44);
  }
}

TEST(BitmapGlyph, ClipsLikeDrawBitmap) {
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent ? "transparent" : "opaque");
    trel_bitmap b = canvas();
    // Cut one column on the left: the full-coverage column lands on x = 0.
    if (transparent) {
      b.DrawTextGlyphTransparent(coverage_glyph(), -1, 5, white);
      // At (6, -1) the one-row glyph lies wholly above the bitmap, so none of it reaches row 0.
      b.DrawTextGlyphTransparent(coverage_glyph(), 6, -1, white);
    } else {
      b.DrawTextGlyph(coverage_glyph(), -1, 5, white, black);
      b.DrawTextGlyph(coverage_glyph(), 6, -1, white, black);
    }
    // White at full coverage is 255*255 >> 8 = 254 in both modes, since the back term is
    // multiplied by 0.
    EXPECT_EQ(pixel_at(b, 0, 5), (trel_colour{254, 254, 254}));
    // The 128 column lands on x = 1, so x = 2 lies past the clipped glyph.
    EXPECT_EQ(pixel_at(b, 2, 5), background);
    EXPECT_EQ(pixel_at(b, 7, 0), background);
    EXPECT_EQ(pixel_at(b, 6, 0), background);
  }
}

// A hand-made font: 'A' 2 by 2 fully covered, 'B' 3 by 3 covered only in its
// first column, the blank 1 by 2.
class text_fixture : public testing::Test {
protected:
  void SetUp() override {
    auto a = std::make_unique<trel_bitmap>(2, 2);
    a->Clear(white);
    auto b = std::make_unique<trel_bitmap>(3, 3);
    b->DrawFilledRectangle(0, 0, 0, 2, white);
    font.set_glyph('A', std::move(a));
    font.set_glyph('B', std::move(b));
    font.set_glyph(' ', std::make_unique<trel_bitmap>(1, 2));
  }
  trel_glyph_table font;
};

// Black ink on white paper: covered pixels come out exactly black.
TEST_F(text_fixture, DrawTextPlacesGlyphsByTheirWidths) {
  struct text_case {
    const char *name;
    const char *text;
    int x, y, returned;
    std::vector<std::string> ink, paper;
  };
  const std::vector<std::string> none(6, "........");
  // draw_text returns the pen position after the run: the start x plus every glyph's width. For
  // "AB A" from x = 1 that is 1 + 2 + 3 + 1 + 2 = 9, even though the last 'A' is cut to one column
  // at x = 7. The byte 0xC1 draws and measures like 'A', the code with its high bit cleared, while
  // tab and newline add no width and draw nothing.
  const text_case cases[] = {
      {"run clipped on the right",
       "AB A",
       1,
       1,
       9,
       {"........", ".###...#", ".###...#", "...#....", "........", "........"},
       {"........", "....###.", "....###.", "....##..", "........", "........"}},
      {"high bit and empty slots",
       "\t\xC1\n",
       0,
       0,
       2,
       {"##......", "##......", "........", "........", "........", "........"},
       none},
      {"starting left of the bitmap",
       "A",
       -1,
       4,
       1,
       {"........", "........", "........", "........", "#.......", "#......."},
       none},
      {"starting on the right edge: measured, not visible", "AB", 8, 0, 13, none, none},
      {"starting on the bottom edge: measured, not visible", "AB", 0, 6, 5, none, none},
      {"starting beyond the right edge: refused", "AB", 9, 0, 9, none, none},
      {"starting beyond the bottom edge: refused", "AB", 0, 7, 0, none, none},
      {"null text", nullptr, 3, 3, 3, none, none},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    trel_bitmap b = canvas();
    // A start exactly on the right or bottom edge still measures the run (8 + 5 = 13). One pixel
    // beyond either edge returns x unchanged (9 or 0) and draws nothing, and null text also
    // returns x.
    EXPECT_EQ(b.draw_text(font, c.text, c.x, c.y, black, white), c.returned);
    EXPECT_EQ(mask_of(b, black), c.ink);
    EXPECT_EQ(mask_of(b, white), c.paper);

    // The transparent run gives the same return and ink but writes no paper. Pixel (1, 1) is ink
    // in the first case, so alpha 44 there shows that ink keeps the canvas alpha.
    trel_bitmap t = canvas();
    EXPECT_EQ(t.draw_text_transparent(font, c.text, c.x, c.y, black), c.returned);
    EXPECT_EQ(mask_of(t, black), c.ink);
    EXPECT_EQ(mask_of(t, white), none);
    EXPECT_EQ(alpha_at(t, 1, 1), 44);
  }
}

// Only filled printable slots report a size. Slot 31 holds a 5 by 5 bitmap yet reports 0 by 0, as
// do empty 'Z', 127, 0xC1 and -1. Unlike the text routines, 0xC1 is not read as 'A' here, and both
// outputs are overwritten even when the answer is 0.
TEST_F(text_fixture, GlyphSizeOnlyForPrintableFilledSlots) {
  font.set_glyph(31, std::make_unique<trel_bitmap>(5, 5));
  struct size_case {
    int code, width, height;
  };
  const size_case cases[] = {{'A', 2, 2}, {'B', 3, 3}, {' ', 1, 2},  {'Z', 0, 0},
                             {31, 0, 0},  {127, 0, 0}, {0xC1, 0, 0}, {-1, 0, 0}};
  for (const auto &c : cases) {
    int width = -7, height = -7;
    font.glyph_size(c.code, &width, &height);
    EXPECT_EQ(width, c.width) << "code " << c.code;
    EXPECT_EQ(height, c.height) << "code " << c.code;
  }
}

// Width sums the glyphs, while height is the last filled glyph's height. So "BA" gives 2, and
// "A\tB\n" gives 3 because the empty slots of tab and newline do not reset it. With no filled
// glyph both are 0, and null text leaves the outputs at -7.
TEST_F(text_fixture, TextExtentAddsWidthsAndTakesTheLastHeight) {
  struct extent_case {
    const char *text;
    int width, height;
  };
  const extent_case cases[] = {
      {"AB", 5, 3}, {"BA", 5, 2}, {"\xC1", 2, 2}, {"A\tB\n", 5, 3}, {"\t\n", 0, 0}, {"", 0, 0},
  };
  for (const auto &c : cases) {
    int width = -7, height = -7;
    font.text_extent(c.text, &width, &height);
    EXPECT_EQ(width, c.width) << "text '" << c.text << "'";
    EXPECT_EQ(height, c.height) << "text '" << c.text << "'";
  }
  int width = -7, height = -7;
  font.text_extent(nullptr, &width, &height);
  EXPECT_EQ(width, -7);
  EXPECT_EQ(height, -7);
}

// The count bounds the run, but an embedded NUL ends it first ("A\0B" gives 2). A zero or negative
// count, or null text, gives 0, and 0xC1 counts as 'A' (2 + 2 + 1 = 5).
TEST_F(text_fixture, TextWidthMeasuresARunOfBytes) {
  EXPECT_EQ(font.text_width("ABA", 2), 5);
  EXPECT_EQ(font.text_width("ABA", 3), 7);
  EXPECT_EQ(font.text_width("A\0B", 3), 2);
  EXPECT_EQ(font.text_width("A\xC1 ", 3), 5);
  EXPECT_EQ(font.text_width("AB", 0), 0);
  EXPECT_EQ(font.text_width("AB", -4), 0);
  EXPECT_EQ(font.text_width(nullptr, 4), 0);
}

// set_glyph returns 0 and stores nothing for 128 and -1, and returns 1 when it takes a slot. A
// null glyph empties 'A', dropping the count to 2 and its width to 0. clear_glyphs empties every
// slot and also resets line_height, so the 9 set here reads back 0.
TEST_F(text_fixture, SlotsFillEmptyAndRefuseBadCodes) {
  EXPECT_EQ(font.glyph_count(), 3);
  EXPECT_EQ(font.set_glyph(128, std::make_unique<trel_bitmap>(1, 1)), 0);
  EXPECT_EQ(font.set_glyph(-1, std::make_unique<trel_bitmap>(1, 1)), 0);
  EXPECT_EQ(font.glyph_count(), 3);
  EXPECT_EQ(font.set_glyph('A', nullptr), 1);
  EXPECT_EQ(font.glyph('A'), nullptr);
  EXPECT_EQ(font.glyph_width('A'), 0);
  EXPECT_EQ(font.glyph_count(), 2);
  font.line_height = 9;
  font.clear_glyphs();
  EXPECT_EQ(font.glyph_count(), 0);
  EXPECT_EQ(font.line_height, 0);
  EXPECT_EQ(font.text_width("B", 1), 0);
}

// The copy for the screen: native words 0xAARRGGBB at the same place in
// rows of another stride, only inside the area, and the AND of the alpha
// bytes it copied.
TEST(BitmapToArgb32, CopiesTheAreaAsNativeWords) {
  const trel_bitmap source = numbered_source();
  struct area_case {
    int x, y, width, height;
    int left, top, right, bottom; // what the copy covers
  };
  // Areas are clipped to the 4 by 3 source: (-2, -1, 4, 3) keeps x 0 to 1 and y 0 to 1, and (3, 2,
  // 9, 9) keeps only pixel (3, 2). Zero or negative sizes, a start past the right edge, and
  // extremes whose start plus size is -1 or beyond int all copy nothing.
  const area_case cases[] = {
      {0, 0, 4, 3, 0, 0, 4, 3},   {1, 1, 2, 1, 1, 1, 3, 2},   {-2, -1, 4, 3, 0, 0, 2, 2},
      {3, 2, 9, 9, 3, 2, 4, 3},   {0, 0, 0, 3, 0, 0, 0, 0},   {5, 0, 2, 2, 0, 0, 0, 0},
      {0, 0, -1, -1, 0, 0, 0, 0}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0, 0},
      {2, INT_MAX, INT_MAX, INT_MAX, 0, 0, 0, 0}};
  const int stride = 7 * 4; // wider than the source's rows
  for (const area_case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "area " << c.x << "," << c.y << " " << c.width << "x"
                                      << c.height);
    // Every word starts as 0x12345678, so any write outside the clipped area is caught, including
    // the three spare words at the end of each 7-word output row.
    std::vector<uint32_t> out(7 * 3, 0x12345678u);
    // The expected return ANDs the copied alpha bytes starting from 255, so an empty area gives
    // 255. For area (1, 1, 2, 1) the alphas 73 and 123 AND to 73.
    unsigned alpha = 255;
    for (int y = c.top; y < c.bottom; y++)
      for (int x = c.left; x < c.right; x++)
        alpha &= source.row(y)[x * 4 + 3];
    EXPECT_EQ(trel_bitmap_to_argb32(source, c.x, c.y, c.width, c.height,
                                    reinterpret_cast<uint8_t *>(out.data()), stride),
              alpha);
    for (int y = 0; y < 3; y++)
      for (int x = 0; x < 7; x++) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        uint32_t expected = 0x12345678u;
        if (inside) {
          const uint8_t *p = source.row(y) + x * 4;
          // Pixel bytes 0, 1, 2 and 3 go to bits 16, 8, 0 and 24 of a native word, and the check
          // compares whole words.
          expected = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
        EXPECT_EQ(out[y * 7 + x], expected) << "at " << x << "," << y;
      }
  }
}

TEST(BitmapToArgb32, OpaqueBitmapGives255) {
  trel_bitmap b(33, 2); // a width that leaves a tail after whole vectors
  b.Clear(white);
  std::vector<uint32_t> out(33 * 2);
  EXPECT_EQ(trel_bitmap_to_argb32(b, 0, 0, 33, 2, reinterpret_cast<uint8_t *>(out.data()), 33 * 4),
            255u);
  // out[65] is the 33rd pixel of row 1, the last one written.
  EXPECT_EQ(out[65], 0xffffffffu);
  b.row(1)[32 * 4 + 3] = 254;
  EXPECT_EQ(trel_bitmap_to_argb32(b, 0, 0, 33, 2, reinterpret_cast<uint8_t *>(out.data()), 33 * 4),
            254u) << "the last pixel of the last row counts too";
}

} // namespace
