// The status bar's records, layout, painting and tooltips.
#include "status/status_bar_model.h"

#include <cstdio>

namespace {

// Indexed like icons_on, so the order must match the icon order.
const char *const icon_tips[TREL_STATUS_ICON_COUNT] = {
    "You are not wielding anything.", "You are asleep.", "Spell 'burning hands'",
    "Spell 'shocking grasp'", "Spell 'sickening touch'"};

} // namespace

// Parts are placed from the right edge: the lock icon, a 10-pixel gap, the ping, another gap, then
// the clock. The sky starts at x 100 and ends 10 pixels before the clock.
trel_status_bar_layout trel_status_bar_place(int width, int height, int lock_width,
                                             const trel_glyph_table &font) {
  trel_status_bar_layout g;
  const int W = width, H = height;
  g.lock_right = W;
  g.lock_x = W - lock_width;
  int PW = 0, TH = 0, TW = 0;
  // Sized by the widest sample texts, so the parts do not move as the digits change.
  font.text_extent("00000 ms", &PW, &TH);
  font.text_extent("00:00 pm", &TW, nullptr);
  g.text_y = (H - TH) / 2;
  g.ping_right = g.lock_x - 10;
  g.ping_x = g.ping_right - PW;
  g.time_right = g.ping_x - 10;
  g.time_x = g.time_right - TW;
  // Example: W 600, lock 16, PW 50 and TW 60 give lock_x 584, ping 524..574, clock 454..514, and a
  // sky 344 wide ending at 444.
  if (g.time_x > 130) {
    g.sky_width = g.time_x - 110;
  } else {
    // A narrow bar keeps the sky and the clock; ping and lock move right,
    // past the edge when they must.
    int shift = 131 - g.time_x;
    g.lock_right += shift;
    g.lock_x += shift;
    g.ping_right += shift;
    g.ping_x += shift;
    g.time_right += shift;
    g.time_x += shift;
    g.sky_width = 21;
  }
  g.sky_x = 100;
  g.sky_y = 1;
  // The sky is inset by one pixel at the top and bottom, and is never less than 1 high.
  g.sky_height = H - 2 < 1 ? 1 : H - 2;
  return g;
}

trel_status_bar_model::trel_status_bar_model(const trel_bitmap *lock_icon,
                                             const trel_bitmap *const icons[TREL_STATUS_ICON_COUNT])
    : lock_image(lock_icon) {
  for (int i = 0; i < TREL_STATUS_ICON_COUNT; i++)
    icon_images[i] = icons ? icons[i] : nullptr;
}

void trel_status_bar_model::reset() {
  ping.reset();
  clock_text.clear();
  clock_colour = trel_colour{191, 191, 191};
  for (int &on : icons_on)
    on = 0;
}

int trel_status_bar_model::update_sky_display(const char *data, trel_sky_state &sky) {
  // On any result but success, the clock text and colour stay unchanged.
  int result = trel_parse_skystate(data, sky, clock_text);
  if (result == TREL_SKY_OK)
    clock_colour = trel_colour{192, 192, 192};
  return result;
}

void trel_status_bar_model::set_status_icons(const char *data) {
  trel_parse_icons(data, icons_on);
}

void trel_status_bar_model::add_ping_time(int milliseconds) {
  ping.add(milliseconds);
}

void trel_status_bar_model::layout(int width, int height, const trel_glyph_table &font) {
  geom = trel_status_bar_place(width, height, lock_image ? lock_image->width() : 0, font);
}

void trel_status_bar_model::paint(trel_bitmap &bitmap, const trel_glyph_table &font,
                                  bool locked) const {
  bitmap.Clear(trel_colour{0, 0, 0});
  const trel_status_bar_layout &g = geom;
  if (ping.valid()) {
    char text[32];
    // The average is right-aligned in five digits, matching the sample used in layout.
    snprintf(text, sizeof text, "%5d ms", ping.average());
    bitmap.draw_text_transparent(font, text, g.ping_x, g.text_y, trel_colour{255, 255, 255});
  }
  int width = 0;
  font.text_extent(clock_text.c_str(), &width, nullptr);
  // The clock is right-aligned against time_right, so shorter times stay flush with it.
  bitmap.draw_text_transparent(font, clock_text.c_str(), g.time_right - width, g.text_y,
                               clock_colour);
  if (locked && lock_image)
    bitmap.DrawBitmapNukeAlpha(*lock_image, g.lock_x, 0);
  for (int i = 0; i < TREL_STATUS_ICON_COUNT; i++)
    if (icons_on[i] && icon_images[i])
      bitmap.DrawBitmapNukeAlpha(*icon_images[i], 2 + 18 * i, 2);
}

const char *trel_status_bar_model::tooltip_at(int x, bool locked) const {
  const trel_status_bar_layout &g = geom;
  for (int i = 0; i < TREL_STATUS_ICON_COUNT; i++)
    if (x >= 2 + 18 * i && x <= 19 + 18 * i)
      return icons_on[i] ? icon_tips[i] : nullptr;
  if (x >= g.ping_x && x <= g.ping_right)
    return "This is the round trip server ping time.\nValues above 500 ms indicate network lag.";
  if (x >= g.time_x && x <= g.time_right)
    return "This is the in-game time of day.";
  // The lock region has a tooltip only while the pane is locked, the same rule as lock_hit.
  if (locked && x >= g.lock_x && x <= g.lock_right)
    return "Scrolling is locked (click to unlock).";
  return nullptr;
}

bool trel_status_bar_model::lock_hit(int x, bool locked) const {
  return locked && x >= geom.lock_x && x <= geom.lock_right;
}
