// Popup frame sizes from a text size, remembered sides and the on-screen
// check of an opening popup.
#include "popups/popup_geometry.h"
#include "popups/window_create.h"

#include <gtest/gtest.h>

namespace {

TEST(popup_geometry, TextSizeAddsHalfALineAndCountsAtLeastOne) {
  struct {
    int columns, rows, cw, lh, width, height;
  } cases[] = {
      {80, 20, 7, 13, 560, 266},
      {0, 0, 7, 13, 7, 19},
      {-3, 1, 8, 10, 8, 15},
      // Bounds hold even for a size that did not come through the parser.
      {100000, 100000, 7, 13, TREL_POPUP_MAX_COLUMNS * 7, TREL_POPUP_MAX_ROWS * 13 + 6},
  };
  for (const auto &c : cases) {
    int width = -1, height = -1;
    trel_popup_text_client_size(c.columns, c.rows, c.cw, c.lh, &width, &height);
    EXPECT_EQ(width, c.width) << c.columns << "x" << c.rows;
    EXPECT_EQ(height, c.height) << c.columns << "x" << c.rows;
  }
}

TEST(popup_geometry, RememberedSidesAreBounded) {
  EXPECT_EQ(trel_popup_bounded_side(0), 0);
  EXPECT_EQ(trel_popup_bounded_side(-20), 0);
  EXPECT_EQ(trel_popup_bounded_side(300), 300);
  EXPECT_EQ(trel_popup_bounded_side(2000000000), TREL_POPUP_MAX_SIDE);
}

TEST(popup_geometry, OffScreenPlacesGoHome) {
  struct {
    int x, y, width;
    int want_x, want_y, reset;
  } cases[] = {
      {100, 100, 300, 100, 100, 0}, {-500, 10, 300, 48, 10, 1}, // mostly off the left edge
      {-149, 10, 300, -149, 10, 0},                             // less than half off
      {-150, 10, 300, 48, 10, 1},                               // exactly half off
      {1129, 10, 300, 1129, 10, 0},                             // -150 + 1280 is the first bad x
      {1130, 10, 300, 48, 10, 1},   {1130, 10, 301, 48, 10, 1}, // half of 301 is truncated to 150
      {10, -1, 300, 10, 48, 2},     {10, 1004, 300, 10, 48, 2}, // within 20 pixels of the bottom
      {10, 1003, 300, 10, 1003, 0}, {5000, 5000, 300, 48, 48, 3},
  };
  for (const auto &c : cases) {
    int x = c.x, y = c.y;
    EXPECT_EQ(trel_popup_open_position(&x, &y, c.width, 1280, 1024), c.reset) << c.x << "," << c.y;
    EXPECT_EQ(x, c.want_x) << c.x << "," << c.y;
    EXPECT_EQ(y, c.want_y) << c.x << "," << c.y;
  }
}

} // namespace
