// trel_screen_image: puts a pane's offscreen bitmap on the screen through
// the toolkit's own drawing library (cairo under GTK 3), with one pixel
// conversion into an image it keeps between paints. A toolkit bitmap costs
// a conversion into the bitmap and another into a new cairo image on every
// paint, which was most of what painting a large pane cost.
#pragma once
#include "widgets/bitmap.h"

#include <wx/dc.h>

class trel_screen_image {
public:
  trel_screen_image() = default;
  ~trel_screen_image();
  trel_screen_image(const trel_screen_image &) = delete;
  trel_screen_image &operator=(const trel_screen_image &) = delete;

  // Draws the bitmap at (0, 0) of a paint's device context, whose clipping
  // region the area holds: only the area's pixels are copied. Returns false,
  // having drawn nothing, when the toolkit does not draw through cairo or a
  // pixel is not opaque: the caller then draws it another way.
  bool draw(const trel_bitmap &bitmap, const wxRect &area, wxDC &dc);

private:
  void *surface = nullptr;
};
