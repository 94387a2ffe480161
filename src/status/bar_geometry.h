// Bar arithmetic and the bar drawing shared by the status display and the
// group display: fill lengths, tick marks and the outlined bar itself. All
// products are taken in 64 bits, so any pair of 32-bit values gives the exact
// result, and the tick marks cost at most one step per pixel of the bar.
#pragma once
#include "widgets/bitmap.h"

// The fill length of a bar width pixels wide showing value of maximum: width
// * value / maximum (a maximum below 1 counts as 1), limited to 0..width.
int trel_bar_fill(int width, long long value, long long maximum);

// One column of tick marks: offset from the bar's left edge (0..width-1),
// whether a tick above the value falls there (a white tick) and whether a
// tick at or below the value does (the two coloured pixels).
struct trel_tick_column {
  int offset = 0;
  bool above = false;
  bool below = false;
};

// Calls visit for every column of a bar width pixels wide that holds a tick
// for a multiple of 100 below maximum, ticks sitting at width * k / maximum.
// Several ticks that land in one column are visited once, so the work is
// bounded by the width whatever the maximum. Returns the columns visited.
template <typename Visit>
int trel_for_each_tick(int width, long long value, long long maximum, Visit visit);

// The same columns, listed by walking every multiple of 100 (for maxima
// whose tick count does not exceed the width) or every column otherwise.
int trel_tick_columns(int width, long long value, long long maximum, trel_tick_column *out,
                      int capacity);

// The status bar of width w and height h at (x, y) with fill length fill:
// white end lines at x - 1 and x + w from y - 1 to y + h, a white middle line,
// the fill in its colour with its top and bottom lines in the edge colour, and
// black corner pixels at the end of a fill that is not full.
void trel_draw_status_bar(trel_bitmap &bitmap, int x, int y, int w, int h, int fill,
                          const trel_colour &fill_colour, const trel_colour &edge_colour);

// The ticks of one bar: a white tick three pixels high through the middle
// line above the value, one pixel above the bar in the edge colour and one
// below it in the fill colour at or below it.
void trel_draw_ticks(trel_bitmap &bitmap, int x, int y, int w, int h, long long value,
                     long long maximum, const trel_colour &fill_colour,
                     const trel_colour &edge_colour);

// ---------------------------------------------------------------------------

template <typename Visit>
int trel_for_each_tick(int width, long long value, long long maximum, Visit visit) {
  if (width < 1 || maximum <= 100)
    return 0;
  const long long last = (maximum - 1) / 100; // ticks are 100 * j, j = 1..last
  int visited = 0;
  if (last <= width) {
    // Few ticks: walk them, merging neighbours in one column.
    trel_tick_column column;
    bool open = false;
    for (long long j = 1; j <= last; j++) {
      int offset = static_cast<int>(100 * j * width / maximum);
      bool above = 100 * j > value;
      if (open && offset == column.offset) {
        column.above = column.above || above;
        column.below = column.below || !above;
        continue;
      }
      if (open) {
        visit(column);
        visited++;
      }
      column.offset = offset;
      column.above = above;
      column.below = !above;
      open = true;
    }
    if (open) {
      visit(column);
      visited++;
    }
    return visited;
  }
  // Many ticks: walk the columns. Column c holds the ticks 100 j with
  // c * maximum <= 100 j * width < (c + 1) * maximum.
  const long long step = 100LL * width;
  for (int c = 0; c < width; c++) {
    long long low = (static_cast<long long>(c) * maximum + step - 1) / step;
    long long high = ((static_cast<long long>(c) + 1) * maximum - 1) / step;
    if (low < 1)
      low = 1;
    if (high > last)
      high = last;
    if (low > high)
      continue;
    trel_tick_column column;
    column.offset = c;
    column.above = 100 * high > value;
    column.below = 100 * low <= value;
    visit(column);
    visited++;
  }
  return visited;
}
