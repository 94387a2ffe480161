// The status panes' toolkit side: painting the models, sizes, mouse events.
#include "status/status_panes.h"

#include "support/random.h"

#include <wx/tooltip.h>

namespace {

// The panes draw text with the label font; before one is given they use an
// empty table, which measures and draws nothing.
const trel_glyph_table &font_or_empty(const trel_glyph_table *font) {
  // One static table shared by every pane, living as long as the program.
  static const trel_glyph_table empty;
  return font ? *font : empty;
}

} // namespace

// ---------------------------------------------------------------------------

trel_status_display_base::trel_status_display_base(wxWindow *parent, const wxString &name)
    : trel_embedded_window(parent, wxID_ANY, name, wxDefaultPosition, wxSize(10, 10),
                           wxBORDER_NONE) {}

// Equal flags skip the repaint.
void trel_status_display_base::set_frame_flags(int flags) {
  if (flags == frame)
    return;
  frame = flags;
  request_repaint();
}

// A frame of 0 draws nothing. While anim_count is positive the frame gets bit 1 added and
// alternates white on odd counts and black on even ones, which gives the flash.
void trel_status_display_base::paint_frame(trel_bitmap &target) const {
  if (!frame)
    return;
  if (anim_count > 0)
    target.draw_pane_frame(frame | 1,
                           anim_count % 2 ? trel_colour{255, 255, 255} : trel_colour{0, 0, 0});
  else
    target.draw_pane_frame(frame);
}

// The cache keeps repeated motion events with the same text from resetting the tooltip, and empty
// text removes it.
void trel_status_display_base::show_tooltip(const std::string &text) {
  if (text == tooltip_text)
    return;
  tooltip_text = text;
  if (text.empty())
    UnsetToolTip();
  else
    SetToolTip(wxString::FromUTF8(text.c_str()));
}

// ---------------------------------------------------------------------------

trel_status_display::trel_status_display(wxWindow *parent, const trel_glyph_table *font)
    : trel_status_display_base(parent, "status display"), label_font(font) {
  Bind(wxEVT_MOTION, &trel_status_display::on_mouse, this);
  Bind(wxEVT_LEFT_DOWN, &trel_status_display::on_mouse, this);
  Bind(wxEVT_ENTER_WINDOW, &trel_status_display::on_mouse, this);
  // The pane starts hidden with reset values until a record or the controller shows it.
  reset_status();
}

// Lays out again from the client size. Font, bar and enemy changes call this too, because the
// label widths and rows depend on them.
void trel_status_display::size_changed(bool) {
  int width = 0, height = 0;
  GetClientSize(&width, &height);
  state.layout(width, height, font_or_empty(label_font));
  request_repaint();
}

void trel_status_display::paint_to_bitmap(trel_bitmap &target) {
  state.paint(target, font_or_empty(label_font));
  paint_frame(target);
}

void trel_status_display::set_label_font(const trel_glyph_table *font) {
  label_font = font;
  size_changed(false);
}

void trel_status_display::set_bars(bool hp_bars, bool exp, bool enemy) {
  state.set_show(hp_bars, exp, enemy);
  size_changed(false);
}

void trel_status_display::set_settings(bool hpbar_enable, bool exp_display,
                                       bool enemy_hpbar_enable) {
  state.set_settings(hpbar_enable, exp_display, enemy_hpbar_enable);
}

// SHOW is handled before HIDE, so a mask with both leaves the pane hidden. Hiding alone does not
// repaint.
void trel_status_display::apply(int effect) {
  if (effect & TREL_STATUS_SHOW)
    Show(true);
  if (effect & TREL_STATUS_HIDE)
    Show(false);
  if (effect & (TREL_STATUS_REPAINT | TREL_STATUS_SHOW))
    request_repaint();
}

void trel_status_display::set_hp_values(const char *data) {
  apply(state.set_hp_values(data));
}

void trel_status_display::set_enemy_hp(const char *data) {
  // The enemy record may clear show_enemy, which changes the number of rows, so the geometry must
  // be rebuilt when it flips.
  bool was_shown = state.show_enemy;
  apply(state.set_enemy_hp(data));
  if (was_shown != state.show_enemy)
    size_changed(false);
}

void trel_status_display::set_exp_values(const char *data) {
  apply(state.set_exp_values(data));
}

void trel_status_display::reset_status() {
  state.reset();
  Show(false);
  request_repaint();
}

void trel_status_display::on_mouse(wxMouseEvent &event) {
  const char *tip = state.tooltip_at(event.GetX(), event.GetY());
  show_tooltip(tip ? tip : "");
  // Skip lets the event reach the other handlers after the tooltip is updated.
  event.Skip();
}

// ---------------------------------------------------------------------------

trel_sky_bar::trel_sky_bar(wxWindow *parent)
    : trel_embedded_window(parent, wxID_ANY, "sky bar", wxDefaultPosition, wxSize(21, 19),
                           wxBORDER_NONE),
      sky(trel_process_random()) {
  // The default tooltip holds until the first sky state, and then the text the sky model returns
  // replaces it.
  SetToolTip("The current view of the sky is displayed here.");
}

void trel_sky_bar::set_sky_state(const trel_sky_state &state) {
  SetToolTip(sky.set_sky_state(state));
  request_repaint();
}

// ---------------------------------------------------------------------------

trel_status_bar::trel_status_bar(wxWindow *parent, const trel_glyph_table *font,
                                 const trel_bitmap *lock_icon,
                                 const trel_bitmap *const icons[TREL_STATUS_ICON_COUNT])
    : trel_status_display_base(parent, "status bar"), state(lock_icon, icons), label_font(font) {
  frame = 15;
  // The sky bar is a child of the status bar, and size_changed moves it to the geometry the layout
  // computes.
  sky = new trel_sky_bar(this);
  Bind(wxEVT_MOTION, &trel_status_bar::on_mouse, this);
  Bind(wxEVT_LEFT_DOWN, &trel_status_bar::on_mouse, this);
  Bind(wxEVT_ENTER_WINDOW, &trel_status_bar::on_mouse, this);
  // Starts hidden with the sky bar shown, until a login or the settings say otherwise.
  reset_status_bar(true);
}

void trel_status_bar::size_changed(bool) {
  int width = 0, height = 0;
  GetClientSize(&width, &height);
  state.layout(width, height, font_or_empty(label_font));
  const trel_status_bar_layout &g = state.geometry();
  sky->set_geometry(g.sky_x, g.sky_y, g.sky_width, g.sky_height);
  request_repaint();
}

void trel_status_bar::paint_to_bitmap(trel_bitmap &target) {
  state.paint(target, font_or_empty(label_font), main_locked);
  paint_frame(target);
}

void trel_status_bar::set_label_font(const trel_glyph_table *font) {
  label_font = font;
  size_changed(false);
}

void trel_status_bar::update_sky_display(const char *data) {
  trel_sky_state sky_state = sky->model().state();
  // The current sky state is updated by the record on a copy, and a record that is not TREL_SKY_OK
  // leaves the sky and the bar untouched.
  if (state.update_sky_display(data, sky_state) != TREL_SKY_OK)
    return;
  sky->set_sky_state(sky_state);
  request_repaint();
}

void trel_status_bar::set_status_icons(const char *data) {
  state.set_status_icons(data);
  request_repaint();
}

void trel_status_bar::add_ping_time(int milliseconds) {
  state.add_ping_time(milliseconds);
  request_repaint();
}

// Only the status bar is hidden. The sky bar follows the setting so that it is right when the bar
// is shown again.
void trel_status_bar::reset_status_bar(bool sky_bar_setting) {
  state.reset();
  Show(false);
  sky->Show(sky_bar_setting);
  request_repaint();
}

void trel_status_bar::set_locked(bool locked) {
  if (locked == main_locked)
    return;
  main_locked = locked;
  request_repaint();
}

void trel_status_bar::show_sky(bool on) {
  sky->Show(on);
}

void trel_status_bar::on_mouse(wxMouseEvent &event) {
  // A left click on the lock icon while the pane is locked and a handler is set calls only the
  // handler and is not skipped. Every other event updates the tooltip.
  if (event.LeftDown() && state.lock_hit(event.GetX(), main_locked) && unlock) {
    unlock();
    return;
  }
  const char *tip = state.tooltip_at(event.GetX(), main_locked);
  show_tooltip(tip ? tip : "");
  event.Skip();
}

// ---------------------------------------------------------------------------

trel_group_display::trel_group_display(wxWindow *parent, const trel_glyph_table *font)
    : trel_embedded_window(parent, wxID_ANY, "group display", wxDefaultPosition, wxSize(10, 10),
                           wxBORDER_NONE),
      label_font(font) {
  Bind(wxEVT_MOTION, &trel_group_display::on_mouse, this);
  Bind(wxEVT_ENTER_WINDOW, &trel_group_display::on_mouse, this);
  // Fonts are measured before the first paint, and the display stays hidden until it is placed.
  group.update_fonts(font_or_empty(label_font));
  Show(false);
}

void trel_group_display::paint_to_bitmap(trel_bitmap &target) {
  group.paint(target, font_or_empty(label_font));
}

// Returns the member count from the model, so the caller can tell when the needed height changed.
int trel_group_display::set_group(const char *data) {
  int count = group.set_group(data);
  request_repaint();
  return count;
}

void trel_group_display::clear_group() {
  group.clear();
  request_repaint();
}

void trel_group_display::update_fonts(const trel_glyph_table *font) {
  label_font = font;
  group.update_fonts(font_or_empty(label_font));
  int width = 0, height = 0;
  GetSize(&width, &height);
  // Keeps the current width and takes the height the new font needs.
  set_size(width, compute_height());
  request_repaint();
}

void trel_group_display::set_mode(int placement_mode, int display, int inverted) {
  group.set_mode(placement_mode, display, inverted);
  request_repaint();
}

void trel_group_display::on_mouse(wxMouseEvent &event) {
  int width = 0, height = 0;
  GetClientSize(&width, &height);
  // The tip depends only on the pane width and the pointer's y. It is cached like the other panes'
  // tooltips so that equal text does not reset it.
  std::string tip = group.tooltip_at(width, event.GetY(), font_or_empty(label_font));
  if (tip != tooltip_text) {
    tooltip_text = tip;
    if (tip.empty())
      UnsetToolTip();
    else
      SetToolTip(wxString::FromUTF8(tip.c_str()));
  }
  event.Skip();
}
