// The automap controller: records in, panes out.
#include "automap/automap_controller.h"

#include "config/config_store.h"
#include "support/text_utils.h"

#include <algorithm>

trel_automap_controller::trel_automap_controller(wxWindow *parent, trel_command_sink *commands)
    : main_window(parent) {
  ctx.commands = commands;
  // The configured size is raised to at least TREL_AUTOMAP_MIN_CELL before the pane sees it.
  ctx.initial_cell_size = std::max(TREL_AUTOMAP_MIN_CELL, trel_config().get_automap_size());
  ctx.cell_size_changed = [](int size) {
    // The config is written only when the size really changed.
    if (trel_config().get_automap_size() != size)
      trel_config().set_automap_size(size);
  };
  // Closing the frame defers to close_request when one is set, so the caller can also update the
  // settings and the layout; otherwise it only hides.
  floating = new trel_automap_frame(parent, [this] {
    if (close_request)
      close_request();
    else
      floating->Hide();
  });
  display = new trel_automap_display(parent, wxID_ANY, "main automap", ctx);
}

trel_automap_controller::~trel_automap_controller() {
  // Unregistering first stops records from reaching panes that are about to be destroyed.
  if (registered_router)
    registered_router->remove(this);
  // The panes point at ctx, so they go first.
  if (display)
    display->Destroy();
  if (floating)
    floating->Destroy();
}

void trel_automap_controller::register_receivers(trel_record_router &router) {
  for (trel_tag tag : {trel_tag::map, trel_tag::walkfail, trel_tag::dirs, trel_tag::areaname,
                       trel_tag::combat, trel_tag::ncombat})
    router.add(tag, this);
  // Kept so the destructor can unregister.
  registered_router = &router;
}

void trel_automap_controller::connect_started() {
  set_connected(true);
}

void trel_automap_controller::connection_ended() {
  // Set directly rather than through set_connected, so the map is cleared without a redraw_map
  // call.
  ctx.connected = false;
  display->model().clear_map();
  display->request_repaint();
}

void trel_automap_controller::apply_settings() {
  set_map_size(trel_config().get_automap_size());
}

void trel_automap_controller::set_connected(bool connected) {
  // Every record calls this, so the early return keeps the map from being redrawn once per record.
  if (ctx.connected == connected)
    return;
  ctx.connected = connected;
  display->renderer().redraw_map();
  display->request_repaint();
}

void trel_automap_controller::receive_record(trel_tag tag, int, const char *data, int length) {
  if (!data)
    data = "";
  // Records only arrive over a live connection.
  set_connected(true);
  trel_automap_model &model = display->model();
  switch (tag) {
  case trel_tag::map:
    model.receive_map(data, length);
    break;
  case trel_tag::walkfail:
    model.wall_bump(data);
    break;
  case trel_tag::dirs:
    dirs_record(data);
    break;
  case trel_tag::areaname:
    model.set_area_name(data, length);
    display->request_repaint();
    break;
  case trel_tag::combat:
    model.set_in_combat(true);
    display->request_repaint();
    break;
  case trel_tag::ncombat:
    model.set_in_combat(false);
    display->request_repaint();
    break;
  default:
    break;
  }
}

void trel_automap_controller::dirs_record(const char *data) {
  int enable = -1;
  if (word_equal(data, "on"))
    enable = 1;
  else if (word_equal(data, "off"))
    enable = 0;
  const char *second = next_arg(data);
  int mask = -1;
  // A second argument counts as a mask only when it has at least two characters; the mask is cut
  // to ten bits (1023).
  if (second && second[0] && second[1]) {
    mask = exits_code(second) & 1023;
    set_exits(mask);
  }
  // The listener is called even when both values are -1.
  if (exits_listener)
    exits_listener(enable, mask);
}

void trel_automap_controller::set_fonts(const trel_glyph_table *main_font,
                                        const trel_glyph_table *label_font) {
  ctx.main_font = main_font;
  ctx.label_font = label_font;
  display->request_repaint();
  // The display and its renderer each have their own repaint request, and both are asked here.
  display->renderer().request_repaint();
}

void trel_automap_controller::set_transfer_focus(std::function<bool()> transfer) {
  ctx.transfer_focus = std::move(transfer);
}

void trel_automap_controller::set_close_request(std::function<void()> request) {
  close_request = std::move(request);
}

int trel_automap_controller::preferred_width() const {
  return display->GetSize().GetWidth();
}

int trel_automap_controller::preferred_height() const {
  return display->GetSize().GetHeight();
}

int trel_automap_controller::cell_size() const {
  return display->renderer().cell_size();
}

int trel_automap_controller::set_map_size(int size) {
  // Returns what cell_size reports afterwards, not the size requested, and callers lay out with
  // that value.
  if (size != cell_size())
    display->set_map_size(size);
  return cell_size();
}

int trel_automap_controller::step_automap_size(int delta) {
  // A zero delta leaves the size unchanged.
  if (delta > 0)
    display->increase_map_size();
  else if (delta < 0)
    display->decrease_map_size();
  return cell_size();
}

void trel_automap_controller::apply_placement(const trel_pane_place &automap,
                                              const trel_pane_place &automap_frame,
                                              wxWindow *main_pane_host) {
  wxWindow *host = nullptr;
  switch (automap.host) {
  case TREL_HOST_MAIN_WINDOW:
    host = main_window;
    break;
  case TREL_HOST_MAIN_PANE:
    // With no main pane host, the pane falls back to the main window.
    host = main_pane_host ? main_pane_host : main_window;
    break;
  case TREL_HOST_AUTOMAP_FRAME:
    host = floating;
    break;
  default:
    break;
  }
  // An unknown host value leaves host null, so the pane is neither reparented nor shown.
  if (host && display->GetParent() != host)
    display->Reparent(host);
  if (automap.host == TREL_HOST_MAIN_WINDOW || automap.host == TREL_HOST_AUTOMAP_FRAME) {
    display->set_geometry(automap.rect.x, automap.rect.y, preferred_width(), preferred_height());
  } else if (automap.host == TREL_HOST_MAIN_PANE) {
    // Inside the main pane's text area: its top right corner, clear of the
    // edge by the margin the group display below it keeps too.
    const int margin = 10;
    // Example: host width 800, pane width 250: x = 540, y = 10; a host narrower than the pane plus
    // the margin gives x = 0.
    const int x = std::max(0, host->GetClientSize().GetWidth() - preferred_width() - margin);
    display->set_geometry(x, margin, preferred_width(), preferred_height());
  }
  display->Show(host != nullptr);

  if (automap_frame.shown()) {
    // Each side is at least 1 pixel, even for an empty rectangle.
    floating->SetClientSize(std::max(1, automap_frame.rect.width),
                            std::max(1, automap_frame.rect.height));
    if (!floating->IsShown())
      floating->Show();
    floating->Refresh(false);
  } else if (floating->IsShown()) {
    floating->Hide();
  }
  display->request_repaint();
  display->renderer().request_repaint();
}

void trel_automap_controller::set_exits(int mask) {
  display->model().set_exits(mask);
  display->renderer().request_repaint();
}

int trel_automap_controller::exits() const {
  return display->model().exits_mask;
}

void trel_automap_controller::set_exits_listener(std::function<void(int, int)> listener) {
  exits_listener = std::move(listener);
}

void trel_automap_controller::flash() {
  display->flash();
}

void trel_automap_controller::theme_changed() {
  display->request_repaint();
}
