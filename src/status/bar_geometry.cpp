// Bar fill lengths, tick marks and the outlined status bar.
#include "status/bar_geometry.h"

namespace {

// White draws the end lines, the middle line and the ticks above the value; black marks the
// corners where a partial fill stops.
const trel_colour white{255, 255, 255};
const trel_colour black{0, 0, 0};

} // namespace

// Example: width 100, value 37, maximum 50 gives 100 * 37 / 50 = 74. A negative value gives 0, and
// a value above the maximum is clamped to the full width.
int trel_bar_fill(int width, long long value, long long maximum) {
  if (width <= 0)
    return 0;
  // A zero or negative maximum counts as 1, so the division below never divides by zero.
  if (maximum < 1)
    maximum = 1;
  // width fits 31 bits and value 32, so the product cannot overflow 64.
  long long fill = static_cast<long long>(width) * value / maximum;
  if (fill < 0)
    return 0;
  if (fill > width)
    return width;
  return static_cast<int>(fill);
}

// Copies the visited columns into out until capacity is reached. The return is the count stored,
// not the count visited, so a short buffer drops the later columns without any sign.
int trel_tick_columns(int width, long long value, long long maximum, trel_tick_column *out,
                      int capacity) {
  int stored = 0;
  trel_for_each_tick(width, value, maximum, [&](const trel_tick_column &column) {
    if (stored < capacity)
      out[stored++] = column;
  });
  return stored;
}

void trel_draw_status_bar(trel_bitmap &bitmap, int x, int y, int w, int h, int fill,
                          const trel_colour &fill_colour, const trel_colour &edge_colour) {
  // A bar with no width or height draws nothing, not even its end lines.
  if (w < 1 || h < 1)
    return;
  bitmap.draw_line(x - 1, y - 1, x - 1, y + h, white);
  bitmap.draw_line(x + w, y - 1, x + w, y + h, white);
  // The middle line runs from x - 1 to x + w - 1, so it joins the left end line but stops one
  // pixel short of the right one.
  bitmap.draw_line(x - 1, y + h / 2, x + w - 1, y + h / 2, white);
  if (fill <= 0)
    return;
  // A fill longer than the bar is cut to w, so the rectangle and edge lines never pass the right
  // end line.
  if (fill > w)
    fill = w;
  bitmap.DrawFilledRectangle(x, y, x + fill - 1, y + h - 1, fill_colour);
  bitmap.draw_line(x, y, x + fill - 1, y, edge_colour);
  bitmap.draw_line(x, y + h - 1, x + fill - 1, y + h - 1, edge_colour);
  // The black corner pixels appear only on a partial fill. A full bar keeps its edge colour all
  // the way to the end.
  if (fill < w) {
    bitmap.set_pixel(x + fill - 1, y, black);
    bitmap.set_pixel(x + fill - 1, y + h - 1, black);
  }
}

void trel_draw_ticks(trel_bitmap &bitmap, int x, int y, int w, int h, long long value,
                     long long maximum, const trel_colour &fill_colour,
                     const trel_colour &edge_colour) {
  // Ticks above the value are three white pixels through the middle line. Ticks at or below it are
  // two single pixels just outside the bar, at y - 1 and y + h.
  trel_for_each_tick(w, value, maximum, [&](const trel_tick_column &column) {
    int tx = x + column.offset;
    if (column.above)
      bitmap.draw_line(tx, y + h / 2 - 1, tx, y + h / 2 + 1, white);
    if (column.below) {
      bitmap.set_pixel(tx, y - 1, edge_colour);
      bitmap.set_pixel(tx, y + h, fill_colour);
    }
  });
}
