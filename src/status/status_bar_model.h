// The status bar without a window: the ping average, the game clock text,
// the state icons, the layout of its texts and of the sky bar inside it, the
// painting and the tooltips.
#pragma once
#include "status/status_records.h"
#include "widgets/bitmap.h"

#include <string>

// Positions of the status bar's parts for one size.
struct trel_status_bar_layout {
  int text_y = 0;
  int ping_x = 0, ping_right = 0;
  int time_x = 0, time_right = 0;
  int lock_x = 0, lock_right = 0;
  // The sky bar's rectangle inside the status bar.
  int sky_x = 100, sky_y = 1, sky_width = 21, sky_height = 1;
};

// The layout for a width by height bar with a lock icon lock_width wide.
trel_status_bar_layout trel_status_bar_place(int width, int height, int lock_width,
                                             const trel_glyph_table &font);

class trel_status_bar_model {
public:
  // The icon images (any may be null) are not owned and must outlive the model.
  trel_status_bar_model(const trel_bitmap *lock_icon,
                        const trel_bitmap *const icons[TREL_STATUS_ICON_COUNT]);

  // Values as after a lost connection.
  void reset();

  // "skystate": on success the clock text and colour change and sky holds
  // the sky bar's new state; returns the parser's result.
  int update_sky_display(const char *data, trel_sky_state &sky);
  void set_status_icons(const char *data);
  void add_ping_time(int milliseconds);

  void layout(int width, int height, const trel_glyph_table &font);
  const trel_status_bar_layout &geometry() const { return geom; }

  // Paints everything except the frame; locked shows the lock icon.
  void paint(trel_bitmap &bitmap, const trel_glyph_table &font, bool locked) const;

  // The tooltip at pointer x, or nullptr.
  const char *tooltip_at(int x, bool locked) const;
  // True when a left click at x unlocks the main pane.
  bool lock_hit(int x, bool locked) const;

  const std::string &time_text() const { return clock_text; }
  const trel_colour &time_colour() const { return clock_colour; }
  bool ping_valid() const { return ping.valid(); }
  int ping_ms() const { return ping.average(); }
  int icon(int i) const { return icons_on[i]; }

private:
  const trel_bitmap *lock_image;
  const trel_bitmap *icon_images[TREL_STATUS_ICON_COUNT];
  trel_ping_average ping;
  std::string clock_text;
  trel_colour clock_colour{191, 191, 191};
  int icons_on[TREL_STATUS_ICON_COUNT] = {0, 0, 0, 0, 0};
  trel_status_bar_layout geom;
};
