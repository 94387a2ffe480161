// Helpers of the button tests: a glyph table of fixed-width solid glyphs
// and colour comparisons.
#pragma once
#include "widgets/bitmap.h"

#include <cstdlib>
#include <memory>
#include <ostream>

inline bool same_colour(const trel_colour &a, const trel_colour &b, int tolerance = 0) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

inline trel_colour colour_at(const trel_bitmap &b, int x, int y) {
  const uint8_t *p = b.row(y) + x * 4;
  return trel_colour{p[0], p[1], p[2]};
}

inline long count_colour(const trel_bitmap &b, const trel_colour &c, int tolerance = 0) {
  long n = 0;
  for (int y = 0; y < b.height(); y++)
    for (int x = 0; x < b.width(); x++)
      if (same_colour(colour_at(b, x, y), c, tolerance))
        n++;
  return n;
}

// Every printable glyph a solid white block of width by height, so text
// draws as solid blocks of its colour and widths are easy to count.
class block_glyphs : public trel_glyph_table {
public:
  block_glyphs(int width, int height) {
    for (int code = first_printable; code <= last_printable; code++) {
      auto glyph = std::make_unique<trel_bitmap>(width, height);
      glyph->Clear({255, 255, 255});
      set_glyph(code, std::move(glyph));
    }
    line_height = height;
  }
};

inline std::ostream &operator<<(std::ostream &out, const trel_colour &c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
