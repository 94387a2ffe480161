// The status panels module: records in, panes shown and reset as the
// session and the settings ask.
#include "status/status_controller.h"

#include "config/config_store.h"

trel_status_controller::trel_status_controller(
    wxWindow *parent, const trel_glyph_table *label_font, const trel_bitmap *lock_icon,
    const trel_bitmap *const icons[TREL_STATUS_ICON_COUNT])
    : label_font(label_font) {
  // All three panes are created up front. The status bars keep the default frame flags until
  // settings or a placement set them.
  bar = new trel_status_bar(parent, label_font, lock_icon, icons);
  bars = new trel_status_display(parent, label_font);
  group = new trel_group_display(parent, label_font);
  bars->set_frame_flags(TREL_STATUS_BARS_LAYOUT);
}

trel_status_controller::~trel_status_controller() {
  // Unregisters so the router never delivers a record to a destroyed controller.
  if (router)
    router->remove(this);
}

void trel_status_controller::register_receivers(trel_record_router &new_router) {
  router = &new_router;
  // Registers for these eight tags; the router is kept so the destructor can remove this
  // controller.
  const trel_tag tags[] = {trel_tag::hp,    trel_tag::enemyhp,  trel_tag::ncombat, trel_tag::xpp,
                           trel_tag::group, trel_tag::skystate, trel_tag::icons,   trel_tag::ping};
  for (trel_tag tag : tags)
    router->add(tag, this);
}

void trel_status_controller::connection_ended() {
  // Clearing live keeps the panes hidden on later placements. Dropping the pending group stops an
  // old record from being applied after reconnecting.
  live = false;
  group_pending = false;
  bar->reset_status_bar(trel_config().get_sky_bar() != 0);
  bars->reset_status();
  bars->request_repaint();
  group->clear_group();
  group->Show(false);
  // The relayout callback may be unset, and then nothing is laid out again.
  if (relayout)
    relayout();
}

void trel_status_controller::character_logged_in() {
  live = true;
  apply_settings();
}

void trel_status_controller::apply_settings() {
  const trel_config_store &c = trel_config();
  // The label font may have been re-rendered at a new size.
  bar->set_label_font(label_font);
  bars->set_label_font(label_font);
  group->update_fonts(label_font);
  current_layout = c.get_current_layout();
  group_setting = c.get_group_status_display();
  // Keeps the current placement mode and only takes the display and inverted-bar settings from the
  // config.
  group->set_mode(group->model().mode(), group_setting, c.get_group_status_inverted_bars());
  bar->show_sky(c.get_sky_bar() != 0);
  set_status_display_bars(c.get_hpbar_enable(), c.get_exp_display(), c.get_enemy_hpbar_enable(),
                          bars->frame_flags());
  // Before a login the settings are stored, but visibility is left alone.
  if (!live)
    return;
  bar->Show(c.get_status_bar() != 0);
  bars->Show(c.get_hpbar_enable() || c.get_exp_display());
  // The group is only hidden here. set_group shows it once members arrive.
  if (!group_setting)
    group->Show(false);
}

void trel_status_controller::receive_record(trel_tag tag, int, const char *data, int) {
  // Null data is treated as an empty record.
  if (!data)
    data = "";
  switch (tag) {
  case trel_tag::hp:
    bars->set_hp_values(data);
    break;
  case trel_tag::enemyhp:
    bars->set_enemy_hp(data);
    break;
  case trel_tag::ncombat:
    // The fight is over: the enemy bar empties as for an empty "enemyhp".
    bars->set_enemy_hp("");
    break;
  case trel_tag::xpp:
    bars->set_exp_values(data);
    break;
  case trel_tag::group:
    // Only the last group record before records_settled is applied, so a burst of updates causes
    // one resize.
    pending_group.assign(data);
    group_pending = true;
    break;
  case trel_tag::skystate:
    bar->update_sky_display(data);
    break;
  case trel_tag::icons:
    bar->set_status_icons(data);
    break;
  case trel_tag::ping:
    add_ping_time(trel_status_number(data));
    break;
  default:
    break;
  }
}

void trel_status_controller::records_settled() {
  if (!group_pending)
    return;
  group_pending = false;
  set_group(pending_group.c_str());
}

void trel_status_controller::set_group(const char *data) {
  // The old height decides whether the main window must be laid out again.
  int old_height = group->compute_height();
  // An empty group is hidden and its pane keeps its last size.
  if (group->set_group(data) == 0) {
    group->Show(false);
  } else {
    int x = 0, y = 0, width = 0, height = 0;
    group->GetPosition(&x, &y);
    group->GetSize(&width, &height);
    int new_height = group->compute_height();
    // In the left-bottom layout the display hangs from its bottom edge and
    // grows upwards; elsewhere it keeps its top edge. The server sends the
    // group with every status update, mostly at the same size.
    if (new_height != height) {
      // Example: at y 300 with height 50 growing to 71, the pane moves to y 279, so its bottom
      // edge stays at 350.
      if (current_layout == TREL_LAYOUT_LEFT_BOTTOM)
        group->set_geometry(x, y + height - new_height, width, new_height);
      else
        group->set_size(width, new_height);
    }
    // The pane is filled and sized even when the setting is off, but stays hidden then.
    group->Show(group_setting != 0);
    group->request_repaint();
  }
  if (relayout && group->compute_height() != old_height)
    relayout();
}

void trel_status_controller::place_pane(trel_embedded_window *pane, const trel_pane_place &place,
                                        bool may_show) {
  // Panes with any other host are left exactly as they are.
  if (place.host == TREL_HOST_MAIN_WINDOW) {
    pane->set_geometry(place.rect.x, place.rect.y, place.rect.width, place.rect.height);
    pane->Show(may_show);
  } else if (place.host == TREL_HOST_HIDDEN) {
    pane->Show(false);
  }
}

void trel_status_controller::place(const trel_layout_result &placed) {
  current_layout = placed.layout;
  // The group setting is reread because placement can come without apply_settings.
  group_setting = trel_config().get_group_status_display();
  set_status_display_bars(placed.show_health_bars, placed.show_exp_bar, placed.show_enemy_bar,
                          placed.status_bars_layout);
  group->set_mode(placed.group_display_mode, group_setting,
                  trel_config().get_group_status_inverted_bars());
  // Before a login and after a lost connection the places stay reserved
  // but the panes stay hidden.
  bar->show_sky(trel_config().get_sky_bar() != 0);
  place_pane(bar, placed.status_bar, live);
  place_pane(bars, placed.status_bars, live);
  // An empty group is never shown.
  place_pane(group, placed.group_display, group_has_members());
}

void trel_status_controller::set_status_display_bars(int hpbar_enable, int exp_display,
                                                     int enemy_hpbar_enable, int layout_value) {
  // The enable flags go both to the stored settings and to the visible bars.
  bars->set_settings(hpbar_enable != 0, exp_display != 0, enemy_hpbar_enable != 0);
  bars->set_bars(hpbar_enable != 0, exp_display != 0, enemy_hpbar_enable != 0);
  bars->set_frame_flags(layout_value);
}

void trel_status_controller::set_main_locked(bool locked) {
  bar->set_locked(locked);
}

void trel_status_controller::set_unlock_handler(std::function<void()> handler) {
  bar->set_unlock_handler(std::move(handler));
}

void trel_status_controller::icons_command(const char *text) {
  // Null text is treated as empty, the same as a record with no data.
  bar->set_status_icons(text ? text : "");
}

void trel_status_controller::add_ping_time(int milliseconds) {
  bar->add_ping_time(milliseconds);
}

void trel_status_controller::set_label_font(const trel_glyph_table *font) {
  label_font = font;
  bar->set_label_font(font);
  bars->set_label_font(font);
  group->update_fonts(font);
  // Relayout lets the panes take sizes derived from the new font.
  if (relayout)
    relayout();
}
