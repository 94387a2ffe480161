// Popup frame sizes and the on-screen check of an opening popup.
#include "popups/popup_geometry.h"

#include "popups/window_create.h"

#include <algorithm>

void trel_popup_text_client_size(int columns, int rows, int char_width, int line_height, int *width,
                                 int *height) {
  // Held again here: a caller may pass a text size that did not come
  // through the record parser (a remembered one).
  columns = std::min(std::max(1, columns), TREL_POPUP_MAX_COLUMNS);
  rows = std::min(std::max(1, rows), TREL_POPUP_MAX_ROWS);
  char_width = std::min(std::max(0, char_width), 256);
  line_height = std::min(std::max(0, line_height), 256);
  if (width)
    *width = columns * char_width;
  if (height)
    *height = rows * line_height + line_height / 2;
}

int trel_popup_bounded_side(int side) {
  if (side <= 0)
    return 0;
  return std::min(side, TREL_POPUP_MAX_SIDE);
}

int trel_popup_open_position(int *x, int *y, int width, int screen_width, int screen_height) {
  int reset = 0;
  // Half the width, truncated toward zero as the division does.
  int half = -width / 2;
  if (*x <= half || *x >= half + screen_width) {
    *x = TREL_POPUP_HOME;
    reset |= 1;
  }
  if (*y < 0 || *y >= screen_height - 20) {
    *y = TREL_POPUP_HOME;
    reset |= 2;
  }
  return reset;
}
