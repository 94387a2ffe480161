// trel_mw's side of the server session: the client's messages in the main
// pane, the input line's services, and the session's moments forwarded to
// the feature controllers.
#include "app/main_window.h"
#include "widgets/button_controller.h"
#include "text/channel_controller.h"
#include "status/status_controller.h"

#include "config/config_store.h"
#include "input/input_window.h"
#include "input/line_edit.h"
#include "text/ansi_display.h"

#include <wx/utils.h>

void trel_mw::message_start() {
  main_text->ensure_following();
  main_text->reset_ansi_state();
}

void trel_mw::message_text(const char *text, trel_message_style style) {
  switch (style) {
  case trel_message_style::plain:
    main_text->reset_ansi_state();
    break;
  case trel_message_style::highlight:
    main_text->process_ansi_code(1);
    main_text->process_ansi_code(0x33);
    break;
  case trel_message_style::bright:
    main_text->process_ansi_code(1);
    main_text->process_ansi_code(0x37);
    break;
  }
  main_text->add_text(text);
}

void trel_mw::message_flush() { main_text->refresh_display(); }
void trel_mw::message_clear() { main_text->clear_display(); }

void trel_mw::ring_bell() { wxBell(); }

void trel_mw::enter_password_mode() { input_pane->line_edit().enter_password_mode(); }
void trel_mw::leave_password_mode() { input_pane->line_edit().leave_password_mode(); }
bool trel_mw::is_echo_allowed() { return input_pane->line_edit().is_echo_allowed(); }
void trel_mw::set_history_bank(int bank) { input_pane->line_edit().set_history_bank(bank); }
void trel_mw::show_history() { input_pane->line_edit().show_history(); }

// Server text is single-byte; a name that is not UTF-8 must still show.
void trel_mw::set_title(const char *title) { SetTitle(wxString(title, wxConvISO8859_1)); }

void trel_mw::connect_started() {
  for (trel_panel_module *module : modules)
    module->connect_started();
}

void trel_mw::connection_ended() {
  for (trel_panel_module *module : modules)
    module->connection_ended();
  relayout();
  Refresh(false);
}

void trel_mw::character_logged_in(const char *name) {
  // The store applies the character's settings through the observer hooks
  // (palette, fonts, scroll bar, layout); the controllers then show what the
  // settings ask for.
  if (name)
    trel_config().use_character_config(name);
  for (trel_panel_module *module : modules)
    module->apply_settings();
  status->character_logged_in();
  buttons->character_logged_in();
  relayout();
  Refresh(false);
}

void trel_mw::add_module(trel_panel_module *module) {
  modules.push_back(module);
  module->register_receivers(session->records());
}

void trel_mw::fill_debug_text() { main_text->fill_debug_text(); }
void trel_mw::clear_channels() { channels->clear_channels(); }

bool trel_mw::main_has_selection() { return main_text->has_selection() != 0; }
void trel_mw::main_clear_selection() { main_text->clear_selection(); }
bool trel_mw::channel_is_locked() { return channels->shown_is_locked(); }
void trel_mw::channel_unlock() { channels->shown_unlock(); }
void trel_mw::channel_clear_selection() { channels->shown_clear_selection(); }

// The input line's view of the main pane and the command path.
bool trel_mw::main_is_locked() { return !main_text->is_following(); }
void trel_mw::main_lock_if_following() { main_text->lock_if_following(); }
void trel_mw::main_ensure_following() { main_text->ensure_following(); }
void trel_mw::main_page_up() { main_text->page_up(); }
void trel_mw::main_page_down() { main_text->page_down(); }
void trel_mw::main_scroll_up(int lines) { main_text->scroll_up(lines); }
void trel_mw::main_scroll_down(int lines) { main_text->scroll_down(lines); }
void trel_mw::main_reset_ansi_state() { main_text->reset_ansi_state(); }
void trel_mw::main_print_local(const char *text) { main_text->add_text(text); }
// A typed line must not wait for the toolkit's next idle moment to be sent:
// the main timer starts at once when the line left output to write.
void trel_mw::process_command(const char *line, bool echo) {
  session->process_command(line, echo);
  update_wakeups();
}
void trel_mw::send_line(const char *text) {
  session->send_line(text);
  update_wakeups();
}

int trel_mw::setting(trel_setting id) { return trel_config().get(id); }

void trel_mw::toggle_setting(trel_setting id) {
  trel_config().toggle(id);
  // Some setters leave the re-layout to their caller; the placement reads the
  // settings, so one more is always right.
  relayout();
  Refresh(false);
}

void trel_mw::step_setting(trel_setting id, int delta) {
  trel_config_store &c = trel_config();
  c.set(id, trel_stepped_setting(id, c.get(id), delta));
  relayout();
  Refresh(false);
}
