// The scrollback window: painting, the mouse selection, clicked web
// addresses, the colour flash and the drag autoscroll.
#include "text/textctrl.h"

#include "support/debug_log.h"
#include "text/ansi_display.h"
#include "text/text_painter.h"
#include "text/url_finder.h"
#include "widgets/bitmap.h"

#include <algorithm>

namespace {

// The autoscroll and the flash count steps of this many milliseconds.
constexpr int STEP_PERIOD_MS = 15;
// A drag outside the pane keeps this many steps ahead of it.
constexpr int AUTOSCROLL_STEPS = 15;

} // namespace

// One instance serves every text pane in the process; it is built on the first call, so hooks
// filled once by the main window reach all panes.
trel_text_services &trel_text_hooks() {
  static trel_text_services services;
  return services;
}

// set_client lets the store call clear_selection and request_repaint here before a re-break or
// clear renumbers its lines. The button, motion and double-click events all go through on_mouse.
trel_textctrl::trel_textctrl(trel_ansi_display *owner_pane, const wxString &name)
    : trel_embedded_window(owner_pane, wxID_ANY, name), owner(owner_pane) {
  text_store.set_client(this);
  Bind(wxEVT_MOUSEWHEEL, &trel_textctrl::on_wheel, this);
  Bind(wxEVT_MOTION, &trel_textctrl::on_mouse, this);
  Bind(wxEVT_MIDDLE_DOWN, &trel_textctrl::on_mouse, this);
  Bind(wxEVT_RIGHT_DOWN, &trel_textctrl::on_mouse, this);
  Bind(wxEVT_LEFT_DOWN, &trel_textctrl::on_mouse, this);
  Bind(wxEVT_LEFT_UP, &trel_textctrl::on_mouse, this);
  Bind(wxEVT_LEFT_DCLICK, &trel_textctrl::on_mouse, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent &) { mouse_capture_lost(); });
  Bind(wxEVT_SET_FOCUS, &trel_textctrl::on_focus, this);
}

// A null font leaves every width and the height at 0, which get_visible_line_count then treats as
// an error. With compact, a height of 12 becomes 11, and a height of 1 stays 1. The store zeroes
// every width outside 32 to 126 and re-breaks only when something changed.
void trel_textctrl::set_font(const trel_glyph_table *font, int compact) {
  glyphs = font;
  int widths[TREL_TEXTCTRL_CHAR_COUNT] = {0};
  int height = 0;
  if (font) {
    // A byte measures as the glyph of its low 7 bits, exactly as it is drawn.
    for (int c = 0; c < TREL_TEXTCTRL_CHAR_COUNT; c++)
      widths[c] = font->glyph_width(c);
    height = font->line_height;
    if (compact && height > 1)
      height--;
  }
  text_store.set_font_metrics(widths, height);
}

// With a 300-pixel bitmap and 14-pixel lines this gives 300 / 14 = 21; a bitmap shorter than one
// line still counts as one line.
int trel_textctrl::get_visible_line_count() {
  int line_height = text_store.get_line_height();
  if (line_height < 1) {
    if (debug_level >= 1)
      trel_client_debug_printf(
          "Error in trel_textctrl::get_visible_line_count(), font height %d.\n", line_height);
    return 20;
  }
  int count = offscreen_bitmap->height() / line_height;
  return count < 1 ? 1 : count;
}

// set_width returns 1 only when the width differs and everything was re-broken, so the repaint
// happens only then.
void trel_textctrl::size_changed(bool) {
  if (text_store.set_width(offscreen_bitmap->width() - 2))
    request_repaint();
}

// The dropped lines are synced first so the selection's line numbers match the store before it is
// painted. Without a font the target is cleared to black.
void trel_textctrl::paint_to_bitmap(trel_bitmap &target) {
  sync_dropped_lines();
  const trel_text_selection *shown = selection.selection_active ? &selection : nullptr;
  if (!glyphs || !trel_paint_text_lines(target, text_store, *glyphs, shown)) {
    if (!glyphs)
      target.Clear(trel_colour{0, 0, 0});
    if (debug_level >= 1)
      trel_client_debug_printf("Error in trel_textctrl::repaint_internal(), font height %d.\n",
                               text_store.get_line_height());
  }
}

void trel_textctrl::on_wheel(wxMouseEvent &event) {
  owner->wheel(event.GetWheelRotation());
}

// Plain motion with no button held is skipped. A middle or right press makes the owner follow and
// passes the event on. A double click counts as a press.
void trel_textctrl::on_mouse(wxMouseEvent &event) {
  // Every mouse event ends an autoscroll; a drag outside starts it again.
  selection.autoscroll_speed = 0;
  const bool left_release = event.LeftUp();
  if (!event.LeftIsDown() && !event.MiddleIsDown() && !event.RightIsDown() && !left_release) {
    event.Skip();
    return;
  }
  if (event.MiddleIsDown() || event.RightIsDown()) {
    owner->ensure_following();
    event.Skip();
    return;
  }
  int kind = mouse_other;
  if (event.LeftDown() || event.LeftDClick())
    kind = mouse_press;
  else if (left_release)
    kind = mouse_release;
  else if (event.Dragging() || event.Moving())
    kind = mouse_motion;
  handle_left_mouse(kind, event.GetX(), event.GetY());
}

// After a press and a drag that leaves the pane, the speed grows with the distance. With a height
// of 300, 14-pixel lines and y = -30, the speed is 2 * -30 * 14 / 300 = -2. Integer division sends
// small distances such as y = -5 to 0. The drag point is pinned to the top (0, 0) or far below (2
// * height), so the selection reaches the edge line.
void trel_textctrl::handle_left_mouse(int kind, int x, int y) {
  // After a link click nothing happens until the button comes up.
  if (selection.url_click_pending) {
    if (kind == mouse_release)
      selection.url_click_pending = 0;
    return;
  }
  sync_dropped_lines();
  const int height = offscreen_bitmap->height();
  const int line_height = text_store.get_line_height();
  // Left of the text: the end of the line above.
  const trel_text_position position =
      x < 0 ? translate_xy_to_line_and_offset(offscreen_bitmap->width(), y - line_height)
            : translate_xy_to_line_and_offset(x, y);
  // A click on a web address returns before the drag starts. url_clicked_on has already selected
  // the address and set url_click_pending.
  if (kind == mouse_press) {
    if (url_clicked_on(position.line, position.offset))
      return;
    selection.dragging = 1;
    selection.selection_active = 0;
    selection.anchor = selection.drag = position;
    request_repaint();
    // A pane that is not on screen (a hidden tab) cannot hold the mouse.
    if (!HasCapture() && IsShownOnScreen())
      CaptureMouse();
  } else if (kind == mouse_motion) {
    selection.drag = position;
    if (height > 0 && line_height > 0 && (y < 0 || y > height)) {
      if (y < 0) {
        selection.autoscroll_speed = (2 * y * line_height) / height;
        selection.drag = translate_xy_to_line_and_offset(0, 0);
      } else {
        selection.autoscroll_speed = (2 * (y - height) * line_height) / height;
        selection.drag = translate_xy_to_line_and_offset(0, 2 * height);
      }
      start_steps(AUTOSCROLL_STEPS);
    } else if (selection.drag != selection.anchor) {
      owner->lock_if_following();
    }
  } else if (kind == mouse_release && selection.dragging) {
    selection.dragging = 0;
    selection.drag = position;
    if (HasCapture())
      ReleaseMouse();
  }
  // A press without movement leaves the selection inactive. A drag back onto the anchor still
  // updates once, so the clipboard and the paint follow the shrunken selection.
  if (selection.drag != selection.anchor) {
    selection.selection_active = 1;
    update_selection();
  } else if (selection.selection_active) {
    update_selection();
  }
}

// The last selection is copied once more before it is dropped. The order matters because
// update_selection copies only while the selection is still there.
void trel_textctrl::mouse_capture_lost() {
  if (debug_level >= 2)
    trel_client_debug_printf("trel_textctrl::mouse_event_handler()\n");
  if (selection.selection_active) {
    update_selection();
    selection.selection_active = 0;
    selection.dragging = 0;
    request_repaint();
  }
}

trel_text_position trel_textctrl::translate_xy_to_line_and_offset(int x, int y) {
  return trel_translate_xy_to_line_and_offset(text_store, x, y, offscreen_bitmap->height());
}

// Runs after every change of anchor or drag, so the clipboard follows the selection as it is made
// rather than only on release.
void trel_textctrl::update_selection() {
  selection.order();
  copy_selection_to_clipboard();
  request_repaint();
}

// The result of trel_selection_text is not checked, so a failed read also yields an empty string.
std::string trel_textctrl::selected_text() {
  std::string text;
  if (selection.selection_active)
    trel_selection_text(text_store, selection, &text);
  return text;
}

// Nothing is copied when the text cannot be read, or when no copy hook was filled.
void trel_textctrl::copy_selection_to_clipboard() {
  std::string text;
  if (!trel_selection_text(text_store, selection, &text))
    return;
  if (trel_text_hooks().copy_text)
    trel_text_hooks().copy_text(text.c_str());
}

// An empty url_hotlinking hook counts as enabled; only a filled hook that returns false stops the
// click. find_url_at gives inclusive bounds, so first 4 and last 10 yield 7 bytes. Setting start,
// end, anchor and drag together keeps later updates on the address, and url_click_pending swallows
// events until the release.
int trel_textctrl::url_clicked_on(int line, int offset) {
  const trel_text_services &hooks = trel_text_hooks();
  if (hooks.url_hotlinking && !hooks.url_hotlinking())
    return 0;
  std::string text;
  if (!trel_line_text(text_store, line, &text)) {
    if (line != 0 && debug_level >= 2)
      trel_client_debug_printf("Error in url_clicked_on(), null line %d.\n", line);
    return 0;
  }
  int first = 0, last = 0;
  if (!find_url_at(text.data(), static_cast<int>(text.size()), offset, &first, &last))
    return 0;
  const std::string url =
      text.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
  if (hooks.open_url)
    hooks.open_url(url.c_str());
  selection.selection_active = 1;
  selection.start.line = selection.end.line = line;
  selection.anchor.line = selection.drag.line = line;
  selection.start.offset = selection.anchor.offset = first;
  selection.end.offset = selection.drag.offset = last;
  copy_selection_to_clipboard();
  request_repaint();
  selection.url_click_pending = 1;
  return 1;
}

void trel_textctrl::clear_selection() {
  selection.clear();
  request_repaint();
}

// The store's count is cumulative. Having seen 100 and now finding 103, the selection is shifted
// by 3 lines. It repaints whenever lines_dropped returns false.
void trel_textctrl::sync_dropped_lines() {
  const uint64_t dropped = text_store.get_dropped_line_count();
  if (dropped == dropped_seen)
    return;
  const uint64_t count = dropped - dropped_seen;
  dropped_seen = dropped;
  if (!selection.lines_dropped(count))
    request_repaint();
}

// A running animation is restarted only to raise its count, never to lower it. One that is not in
// the list starts over with a fresh period.
void trel_textctrl::start_steps(int count) {
  if (anim_count < count || !trel_embedded_window::in_animation_list(this)) {
    anim_count = std::max(anim_count, count);
    anim_shown = 0;
    anim_elapsed = 0;
    anim_period = STEP_PERIOD_MS;
  }
  start_animation();
  if (anim_count != anim_shown) {
    anim_shown = anim_count;
    request_repaint();
  }
}

// A step count of zero or less rejects the payload. Otherwise the first flash colour is applied at
// once, derived from the base background.
void trel_textctrl::parse_colorflash(const char *payload) {
  const int steps = flash.parse_colorflash(payload);
  if (steps <= 0)
    return;
  text_store.set_background(flash.next_flash_color(text_store.get_base_background()));
  start_steps(steps);
  request_repaint();
}

// The drag point is pinned to the top, or 4 * height below, so each scroll also extends the
// selection to the new edge line.
void trel_textctrl::autoscroll_step() {
  owner->lock_if_following();
  const int height = offscreen_bitmap->height();
  if (selection.autoscroll_speed < 0) {
    owner->scroll_up(-selection.autoscroll_speed);
    selection.drag = translate_xy_to_line_and_offset(0, 0);
  } else {
    owner->scroll_down(selection.autoscroll_speed);
    selection.drag = translate_xy_to_line_and_offset(0, 4 * height);
  }
  update_selection();
}

// Time accumulates until one 15 ms period has passed, and then the count drops by one. With ticks
// of 10 and 10 ms, the 5 ms remainder carries over. A single tick as long as the period or longer
// zeroes the remainder, so it removes only one step. The autoscroll runs on every tick while the
// count is 13, 9, 5 or 1. At 1 the count resets to 4, so it keeps going while the speed is not
// zero.
bool trel_textctrl::animation_callback(int elapsed_ms) {
  anim_elapsed += elapsed_ms;
  if (anim_elapsed >= anim_period) {
    anim_elapsed = elapsed_ms < anim_period ? anim_elapsed - anim_period : 0;
    anim_count--;
  }
  if (selection.autoscroll_speed != 0 && anim_count % 4 == 1) {
    if (anim_count <= 3) {
      anim_count = 4;
      anim_shown = 0;
      anim_elapsed = 0;
      anim_period = STEP_PERIOD_MS;
    }
    autoscroll_step();
  }
  const trel_text_colour base = text_store.get_base_background();
  if (flash.active()) {
    text_store.set_background(flash.next_flash_color(base));
    request_repaint();
  } else if (text_store.get_background() != base) {
    // The last flash ended: back to the normal background.
    text_store.set_background(base);
    request_repaint();
  }
  if (anim_count != anim_shown) {
    anim_shown = anim_count;
    request_repaint();
  }
  // The window stays in the animation list while steps remain, a flash runs, an autoscroll is set
  // or the background has not yet returned to its base.
  return anim_count > 0 || flash.active() || selection.autoscroll_speed != 0 ||
         text_store.get_background() != base;
}

// The default focus handling proceeds only when the owner does not pass the focus on.
void trel_textctrl::on_focus(wxFocusEvent &event) {
  if (!owner->pass_focus_on())
    event.Skip();
}
