// The status panes as toolkit windows: the status bars pane
// (trel_status_display), the status bar with its sky bar (trel_status_bar,
// trel_sky_bar) and the group display (trel_group_display). Each holds its
// display-free model, paints it into the offscreen bitmap and turns mouse
// events into tooltips.
#pragma once
#include "status/group_model.h"
#include "status/sky_model.h"
#include "status/status_bar_model.h"
#include "status/status_display_model.h"
#include "widgets/embedded_window.h"

#include <functional>
#include <string>

// A borderless status pane with an optional frame that flashes.
class trel_status_display_base : public trel_embedded_window {
public:
  trel_status_display_base(wxWindow *parent, const wxString &name);

  bool animation_callback(int elapsed_ms) override { return flash_step(elapsed_ms); }
  // Which sides carry the frame: 8 left, 2 right, 1 top, 4 bottom; 0 none.
  void set_frame_flags(int flags);
  int frame_flags() const { return frame; }

protected:
  // The frame, white or black on the steps of a running flash.
  void paint_frame(trel_bitmap &target) const;
  // Sets the tooltip text (an empty text removes it) when it changed.
  void show_tooltip(const std::string &text);

  int mode = 0;
  int frame = 0;

private:
  std::string tooltip_text;
};

class trel_status_display : public trel_status_display_base {
public:
  // font: the label font (not owned; may be replaced later).
  trel_status_display(wxWindow *parent, const trel_glyph_table *font);

  void size_changed(bool bitmap_replaced) override;
  void paint_to_bitmap(trel_bitmap &target) override;

  void set_label_font(const trel_glyph_table *font);
  // What the bars pane draws and what the settings say.
  void set_bars(bool hp_bars, bool exp, bool enemy);
  void set_settings(bool hpbar_enable, bool exp_display, bool enemy_hpbar_enable);

  void set_hp_values(const char *data);
  void set_enemy_hp(const char *data);
  void set_exp_values(const char *data);
  // Values as after a lost connection; the pane is hidden.
  void reset_status();

  const trel_status_display_model &model() const { return state; }

private:
  void apply(int effect);
  void on_mouse(wxMouseEvent &event);

  trel_status_display_model state;
  const trel_glyph_table *label_font;
};

class trel_sky_bar : public trel_embedded_window {
public:
  explicit trel_sky_bar(wxWindow *parent);

  void size_changed(bool) override { request_repaint(); }
  void paint_to_bitmap(trel_bitmap &target) override { sky.paint(target); }
  void set_sky_state(const trel_sky_state &state);
  const trel_sky_model &model() const { return sky; }

private:
  trel_sky_model sky;
};

class trel_status_bar : public trel_status_display_base {
public:
  // The images are not owned (any may be null).
  trel_status_bar(wxWindow *parent, const trel_glyph_table *font, const trel_bitmap *lock_icon,
                  const trel_bitmap *const icons[TREL_STATUS_ICON_COUNT]);

  void size_changed(bool bitmap_replaced) override;
  void paint_to_bitmap(trel_bitmap &target) override;

  void set_label_font(const trel_glyph_table *font);
  void update_sky_display(const char *data);
  void set_status_icons(const char *data);
  void add_ping_time(int milliseconds);
  // Values as after a lost connection; the bar is hidden and the sky bar
  // shown as sky_bar_setting says.
  void reset_status_bar(bool sky_bar_setting);

  // The main pane's scroll lock, shown as the lock icon.
  void set_locked(bool locked);
  bool locked() const { return main_locked; }
  // Called when a click on the lock icon asks to unlock the main pane.
  void set_unlock_handler(std::function<void()> handler) { unlock = std::move(handler); }
  void show_sky(bool on);

  trel_sky_bar *sky_bar() { return sky; }
  const trel_status_bar_model &model() const { return state; }

private:
  void on_mouse(wxMouseEvent &event);

  trel_status_bar_model state;
  const trel_glyph_table *label_font;
  trel_sky_bar *sky;
  bool main_locked = false;
  std::function<void()> unlock;
};

class trel_group_display : public trel_embedded_window {
public:
  trel_group_display(wxWindow *parent, const trel_glyph_table *font);

  void size_changed(bool) override { request_repaint(); }
  void paint_to_bitmap(trel_bitmap &target) override;

  // Replaces the members; returns how many the record holds.
  int set_group(const char *data);
  void clear_group();
  int compute_height() const { return group.compute_height(); }
  // Re-measures the rows with a new label font.
  void update_fonts(const trel_glyph_table *font);
  void set_mode(int placement_mode, int display, int inverted);

  const trel_group_model &model() const { return group; }

private:
  void on_mouse(wxMouseEvent &event);

  trel_group_model group;
  const trel_glyph_table *label_font;
  std::string tooltip_text;
};
