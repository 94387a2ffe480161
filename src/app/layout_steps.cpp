// The size steps of the input line and the channel window, and the resize guard.
#include "app/layout_steps.h"

#include "app/layout_placement.h"
#include "support/debug_log.h"

#include <algorithm>

// Example: 35 is at most 24 + 12 - 1 = 35, so it becomes 24; 40 becomes 28.
int trel_shrink_input_height(int input_height) {
  // Compared before subtracting, so that no stored value can underflow.
  if (input_height <= TREL_INPUT_HEIGHT_MIN + TREL_INPUT_HEIGHT_STEP - 1)
    return TREL_INPUT_HEIGHT_MIN;
  return input_height - TREL_INPUT_HEIGHT_STEP;
}

int trel_grow_input_height(int input_height) {
  // Near the ceiling the height snaps to TREL_LAYOUT_MAX_SIDE rather than adding the step.
  if (input_height >= TREL_LAYOUT_MAX_SIDE - TREL_INPUT_HEIGHT_STEP)
    return TREL_LAYOUT_MAX_SIDE;
  return input_height + TREL_INPUT_HEIGHT_STEP;
}

int trel_grow_channel_window_height(int channel_window_height) {
  // Example: 77 and 75 both give 80; 70 gives 75.
  if (channel_window_height >= TREL_CHANNEL_HEIGHT_MAX - TREL_CHANNEL_HEIGHT_STEP)
    return TREL_CHANNEL_HEIGHT_MAX;
  return channel_window_height + TREL_CHANNEL_HEIGHT_STEP;
}

// Example: 20 gives 15; 15 is not more than 14, so it gives 10, as does any value below.
int trel_shrink_channel_window_height(int channel_window_height) {
  // "5 less is more than 9", compared without subtracting.
  if (channel_window_height > 9 + TREL_CHANNEL_HEIGHT_STEP)
    return channel_window_height - TREL_CHANNEL_HEIGHT_STEP;
  return TREL_CHANNEL_HEIGHT_MIN;
}

// The constructed check comes first, so events that arrive before construction is done never touch
// the remembered size.
trel_resize_action trel_resize_guard::on_resize(bool constructed, int width, int height) {
  if (!constructed) {
    if (debug_level >= 2)
      trel_client_debug_printf("trel_mw::OnResize() - windows bug triggered, constructor not yet "
                               "finished.  Ignoring.\n");
    return TREL_RESIZE_NOT_CONSTRUCTED;
  }
  if (width == last_width_ && height == last_height_) {
    if (debug_level >= 2)
      trel_client_debug_printf("trel_mw::OnResize() - ignoring double resize.\n");
    return TREL_RESIZE_DOUBLE;
  }
  // A zero side is not remembered, so repeated zero-size events keep asking for a relayout instead
  // of being caught as doubles.
  if (width != 0 && height != 0) {
    last_width_ = width;
    last_height_ = height;
  }
  return TREL_RESIZE_RELAYOUT;
}

void trel_resize_guard::client_size(int reported_width, int reported_height, int *width,
                                    int *height) const {
  int w = reported_width, h = reported_height;
  // Falls back only once a real positive size has been stored; before that a reported zero or
  // negative side is laid out as 0.
  if ((w <= 0 || h <= 0) && last_width_ > 0 && last_height_ > 0) {
    w = last_width_;
    h = last_height_;
  }
  if (width)
    *width = std::max(w, 0);
  if (height)
    *height = std::max(h, 0);
}

int trel_stepped_setting(trel_setting id, int value, int delta) {
  switch (id) {
  case trel_setting::input_height:
    // Only the sign of delta counts for these two settings: a negative delta takes one shrink
    // step, while zero or any positive delta takes one grow step.
    return delta < 0 ? trel_shrink_input_height(value) : trel_grow_input_height(value);
  case trel_setting::channel_window_height:
    return delta < 0 ? trel_shrink_channel_window_height(value)
                     : trel_grow_channel_window_height(value);
  default:
    return value + delta;
  }
}
