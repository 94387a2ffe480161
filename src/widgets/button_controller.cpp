// The buttons feature: records in, session moments, themes and fonts.
#include "widgets/button_controller.h"

#include <string>

trel_button_controller::trel_button_controller(wxWindow *parent, trel_command_sink &sink) {
  context.sink = &sink;
  context.logged_in = [this] { return logged_in_query ? logged_in_query() : logged_in; };
  pad = std::make_unique<trel_direction_buttons>(parent, &context);
  hints = std::make_unique<trel_hint_buttons>(parent, &context);
  fkeys = std::make_unique<trel_fkey_manager>(parent, &context);
}

trel_button_controller::~trel_button_controller() {
  if (router)
    router->remove(this);
}

void trel_button_controller::register_receivers(trel_record_router &new_router) {
  router = &new_router;
  router->add(trel_tag::dirs, this);
  router->add(trel_tag::hint_button, this);
  router->add(trel_tag::fkey_button, this);
  router->add(trel_tag::bclear, this);
}

void trel_button_controller::connect_started() {
  hints->clear_all();
}

void trel_button_controller::connection_ended() {
  // Nothing a batch cut short by the end of the connection left pending
  // may light the pad again.
  pending_enable = pending_exits = -1;
  hint_layout_due = false;
  logged_in = false;
  fkeys->show_texts(false);
  pad->set_enabled(false);
  hints->show_reconnect_buttons();
}

void trel_button_controller::apply_settings() {
  // Called after a login, a theme switch and a button font change: the
  // images follow the current theme and fonts, the texts the session.
  fkeys->show_texts(context.logged_in());
  rebuild_images();
  pad->layout();
  hints->layout();
  fkeys->layout();
}

void trel_button_controller::receive_record(trel_tag tag, int number, const char *data,
                                            int length) {
  switch (tag) {
  case trel_tag::dirs: {
    // The session has already warned about a first word that is neither
    // "on" nor "off"; the exits still count.
    // The server sends one with every room: the pad shows the last.
    trel_dirs_record record = trel_parse_dirs_record(data);
    if (record.enable >= 0)
      pending_enable = record.enable;
    if (record.exits >= 0)
      pending_exits = record.exits;
    break;
  }
  case trel_tag::hint_button:
    if (hints->setup_button(number, data, length))
      hint_layout_due = true;
    break;
  case trel_tag::fkey_button:
    // The login record comes before the keys' records, and the session
    // counts as logged in once it has been handled.
    fkeys->show_texts(context.logged_in());
    fkeys->setup_button(number, data, length);
    break;
  case trel_tag::bclear:
    hints->clear_all();
    break;
  default:
    break;
  }
}

void trel_button_controller::character_logged_in() {
  logged_in = true;
  fkeys->show_texts(true);
}

void trel_button_controller::records_settled() {
  if (pending_enable >= 0 || pending_exits >= 0)
    set_directions(pending_enable, pending_exits);
  pending_enable = pending_exits = -1;
  if (hint_layout_due) {
    hint_layout_due = false;
    hints->layout();
  }
}

void trel_button_controller::set_directions(int enable, int exits) {
  if (enable == 1)
    pad->set_enabled(true);
  else if (enable == 0)
    pad->set_enabled(false);
  if (exits >= 0)
    pad->set_exits(exits);
}

void trel_button_controller::show_reconnect_buttons() {
  hints->show_reconnect_buttons();
}

void trel_button_controller::flash_hint_buttons() {
  hints->flash_all();
}

void trel_button_controller::apply_theme(int current_theme) {
  trel_set_current_button_theme(current_theme);
  rebuild_images();
}

void trel_button_controller::rebuild_images() {
  pad->rebuild_images();
  hints->rebuild_images();
  fkeys->rebuild_images();
}

void trel_button_controller::apply_button_fonts(const trel_glyph_table *label_font,
                                                const trel_glyph_table *small_font) {
  context.label_font = label_font;
  context.small_font = small_font;
  rebuild_images();
}

void trel_button_controller::set_focus_handler(std::function<bool(wxWindow *)> handler) {
  context.transfer_focus = std::move(handler);
}

void trel_button_controller::set_logged_in_query(std::function<bool()> query) {
  logged_in_query = std::move(query);
}
