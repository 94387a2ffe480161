// trel_mw's layout: placing the panes from the settings and the client size,
// the resize handling, and the background painted behind the panes.
#include "config/config_store.h"
#include "app/background_themes.h"
#include "app/builtin_images.h"
#include "app/main_window.h"
#include "widgets/button_controller.h"
#include "text/channel_controller.h"
#include "status/status_controller.h"
#include "app/shared_fonts.h"
#include "automap/automap_controller.h"
#include "popups/popup_controller.h"
#include "input/input_window.h"
#include "support/debug_log.h"
#include "text/ansi_display.h"
#include "widgets/wx_bitmap.h"

#include <wx/dcclient.h>

#ifndef QUENMAR_WEB_HOST
#define QUENMAR_WEB_HOST "localhost"
#endif

namespace {

// A pane with no object yet is skipped. A pane placed in the main window gets its rectangle and is
// shown, and a hidden one is only hidden. Any other host leaves the pane's geometry and visibility
// as they were.
void apply_place(trel_embedded_window *pane, const trel_pane_place &place) {
  if (!pane)
    return;
  if (place.host == TREL_HOST_MAIN_WINDOW) {
    pane->set_geometry(place.rect.x, place.rect.y, place.rect.width, place.rect.height);
    pane->Show(true);
  } else if (place.host == TREL_HOST_HIDDEN) {
    pane->Show(false);
  }
}

// A button bar: placed while shown, hidden otherwise.
template <typename bar> void place_bar(bar &b, const trel_pane_place &place) {
  // The rectangle is applied only while the bar is shown, so a hidden bar keeps its last rectangle
  // until it is placed again.
  if (place.shown())
    b.set_position(place.rect.x, place.rect.y, place.rect.width, place.rect.height);
  b.set_shown(place.shown());
}

} // namespace

// Takes a snapshot of the settings and the client size for trel_layout_place, which computes every
// pane's place from this input alone.
trel_layout_input trel_mw::layout_input(int width, int height) const {
  const trel_config_store &c = trel_config();
  trel_layout_input in;
  in.client_width = width;
  in.client_height = height;
  in.current_layout = c.get_current_layout();
  // The automap has no pane yet, so it takes no room; every other pane's
  // place is kept free by its setting, so the layout does not move when the
  // pane arrives.
  in.automap_display = c.get_automap_display();
  // Without an automap controller, the map's preferred size keeps the input's default values.
  if (automap) {
    in.automap_width = automap->preferred_width();
    in.automap_height = automap->preferred_height();
  }
  in.automap_docked = c.get_automap_docked();
  in.group_status_display = c.get_group_status_display();
  // Before the status controller exists, a group display height of 1 stands in for it.
  in.group_display_height = status ? status->group_display_height() : 1;
  in.direction_button_enable = c.get_direction_button_enable();
  in.hint_button_enable = c.get_hint_button_enable();
  in.fkey_button_display = c.get_fkey_button_display();
  in.popup_display = c.get_popup_display();
  in.status_bar = c.get_status_bar();
  in.hpbar_enable = c.get_hpbar_enable();
  in.exp_display = c.get_exp_display();
  in.enemy_hpbar_enable = c.get_enemy_hpbar_enable();
  in.input_height = c.get_input_height();
  in.channel_window_enable = c.get_channel_window_enable();
  in.channel_window_height = c.get_channel_window_height();
  // Without a session, the layout sees state 0.
  in.session_state = session ? session->state() : 0;
  return in;
}

// Does nothing until the main pane exists, since every call below places panes around it.
void trel_mw::relayout() {
  if (!main_text)
    return;
  int reported_width = 0, reported_height = 0;
  GetClientSize(&reported_width, &reported_height);
  int width = 0, height = 0;
  // The resize guard decides which size the layout uses. The background below reads the reported
  // client size itself.
  resize_guard.client_size(reported_width, reported_height, &width, &height);
  rebuild_background(false);
  // The composed client area is marked stale even when the background did not change, because its
  // painting depends on the current layout as well.
  client_area_stale = true;
  trel_layout_result placed = trel_layout_place(layout_input(width, height));
  apply_place(input_pane, placed.input);
  apply_place(main_text, placed.main_pane);
  place_bar(buttons->direction_pad(), placed.direction_pad);
  place_bar(buttons->hint_bar(), placed.hint_bar);
  place_bar(buttons->fkey_bar(), placed.fkey_bar);
  if (channels) {
    const trel_rect &r = placed.channel_window.rect;
    channels->place(r.x, r.y, r.width, r.height, placed.channel_window.shown());
  }
  if (popups) {
    const trel_rect &bar = placed.popup_bar.rect;
    // The popup bar appears in the main window only when the layout hosts it there.
    popups->place_bar(placed.popup_bar.host == TREL_HOST_MAIN_WINDOW, bar.x, bar.y, bar.width,
                      bar.height);
  }
  if (status) {
    status->place(placed);
    // For example, with a main pane at x 0 and width 800, the group display is 160 wide at x 630
    // (0 + 800 - 160 - 10) and 10 below the pane's top.
    if (placed.group_display.host == TREL_HOST_MAIN_PANE && placed.main_pane.shown()) {
      // Embedded in the main pane: a fifth of its width, 10 pixels in from
      // its top right corner.
      const trel_rect &m = placed.main_pane.rect;
      trel_group_display *group = status->group_display();
      group->set_geometry(m.x + m.width - m.width / 5 - 10, m.y + 10, m.width / 5,
                          status->group_display_height());
      // It is shown only while the group has members. Raise keeps it above the main pane it
      // overlaps.
      group->Show(status->group_has_members());
      group->Raise();
    }
  }
  if (automap)
    automap->apply_placement(placed.automap, placed.automap_frame,
                             &main_text->text_window());
  // Each relayout puts the main pane back into following new text, the state whose loss the status
  // bar shows as a lock.
  main_text->ensure_following();
}

void trel_mw::rebuild_background(bool force) {
  int width = 0, height = 0;
  GetClientSize(&width, &height);
  const trel_config_store &c = trel_config();
  trel_background_request request;
  request.client_width = width;
  request.client_height = height;
  request.theme_bg_setting = c.get_theme_bg_setting();
  request.current_background_theme = c.get_current_background_theme();
  request.colours = trel_background_theme(request.current_background_theme);
  // A true result means the background changed, so the composed client area must be painted
  // afresh.
  if (background.rebuild_background(force ? 1 : 0, request))
    client_area_stale = true;
}

void trel_mw::OnResize(wxSizeEvent &event) {
  int width = 0, height = 0;
  GetClientSize(&width, &height);
  // The guard weighs whether construction has finished and the new size before a relayout is
  // allowed. Skip lets the toolkit's own size handling run as well.
  if (resize_guard.on_resize(loop.is_constructed(), width, height) == TREL_RESIZE_RELAYOUT) {
    relayout();
    Refresh(false);
  }
  event.Skip();
}

void trel_mw::OnPaint(wxPaintEvent &) {
  // The paint DC is made before any early return, as the toolkit expects of every paint handler.
  wxPaintDC dc(this);
  int width = 0, height = 0;
  GetClientSize(&width, &height);
  // A zero-sized client area, such as a minimised window, draws nothing.
  if (width < 1 || height < 1)
    return;
  // The composed background changes only with the layout, the size or the
  // theme; a repaint for any other reason (the input line's blinking caret
  // exposes the frame twice a second) reuses it.
  if (!client_area || client_area->width() != width || client_area->height() != height) {
    client_area = std::make_unique<trel_bitmap>(width, height);
    client_area_stale = true;
  }
  if (client_area_stale) {
    // If composing or copying fails, nothing is drawn and the area stays stale, so the next paint
    // tries again.
    if (!background.paint_client_area(*client_area, trel_config().get_current_layout(),
                                      logo_image, site_font.get(), QUENMAR_WEB_HOST) ||
        !trel_bitmap_copy_to_wx(*client_area, client_bitmap))
      return;
    client_area_stale = false;
  }
  dc.DrawBitmap(client_bitmap, 0, 0, false);
}

void trel_mw::OnMouse(wxMouseEvent &event) {
  const trel_rect &area = background.logo_click_area();
  // The bounds are half-open: an area at x 10 and 100 wide takes clicks from 10 to 109. The link
  // opens at the next tick, not inside the mouse handler.
  if (event.LeftDown() && event.GetX() >= area.x && event.GetX() < area.x + area.width &&
      event.GetY() >= area.y && event.GetY() < area.y + area.height)
    loop.request_link("http://" QUENMAR_WEB_HOST "/");
  event.Skip();
}
