// A label font for display-free status tests: every printable character is a
// solid white block of a fixed size, so text widths are easy to predict.
#pragma once
#include "widgets/bitmap.h"

#include <memory>

class block_font : public trel_glyph_table {
public:
  block_font(int width = 6, int height = 10) {
    for (int code = first_printable; code <= last_printable; code++) {
      auto glyph = std::make_unique<trel_bitmap>(width, height);
      glyph->Clear(trel_colour{255, 255, 255});
      set_glyph(code, std::move(glyph));
    }
    line_height = height;
  }
};

// The colour of one pixel.
inline trel_colour pixel_at(const trel_bitmap &bitmap, int x, int y) {
  const uint8_t *p = bitmap.row(y) + 4 * x;
  return trel_colour{p[0], p[1], p[2]};
}

inline bool operator==(const trel_colour &a, const trel_colour &b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}
inline bool operator!=(const trel_colour &a, const trel_colour &b) {
  return !(a == b);
}

#include <ostream>
inline std::ostream &operator<<(std::ostream &out, const trel_colour &c) {
  return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}
