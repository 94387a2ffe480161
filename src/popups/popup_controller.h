// trel_popup_controller: the popups module. It owns the popup manager (the
// bar and every popup frame) and the receiver of the server's display-setting
// commands, takes the "window_create" and "config" records, fills popups
// through the output router and ends every popup with the connection.
#pragma once
#include "popups/display_settings.h"
#include "popups/popup_manager.h"
#include "session/panel_module.h"

#include <memory>
#include <string>
#include <vector>

class trel_session;

class trel_popup_controller : public trel_panel_module, public trel_record_receiver {
public:
  // Popups are children of parent; their lines go to sink; panes use
  // text_font and buttons label_font (not owned). output finds popups by
  // name through the manager from now on.
  trel_popup_controller(wxWindow *parent, trel_command_sink &sink, trel_output_router &output,
                        const trel_glyph_table *text_font, const trel_glyph_table *label_font);
  ~trel_popup_controller() override;
  trel_popup_controller(const trel_popup_controller &) = delete;
  trel_popup_controller &operator=(const trel_popup_controller &) = delete;

  // trel_panel_module. Registers for "window_create" and "config".
  void register_receivers(trel_record_router &router) override;
  void connect_started() override {}
  // Records every popup's geometry, then ends every popup.
  void connection_ended() override;
  // Redraws the buttons from the current theme and shows the bar when the
  // popup_display setting asks for it.
  void apply_settings() override;

  // trel_record_receiver ("window_create").
  void receive_record(trel_tag tag, int number, const char *data, int length) override;

  // Places the bar (the placement's popup_bar rectangle); hidden when shown
  // is false.
  void place_bar(bool shown, int x, int y, int width, int height);
  // Ctrl-digit: the n-th popup, counted from 1 (Ctrl-0 is 10).
  void toggle_popup_window(int n) { manager->toggle_nth(n); }
  // The orderly exit: geometry into the settings, then every popup goes.
  void close_all() { manager->destroy_all(); }
  // Records every popup's geometry (the periodic save).
  void save_positions() { manager->save_positions(); }

  // For the Popups menu: the entry names in entry order (at most 16), a
  // toggle by entry, whether an entry's popup is open, and the reset entry.
  std::vector<std::string> popup_menu_names() const { return manager->menu_entry_names(); }
  void toggle_popup_menu_entry(int index) { manager->toggle_menu_entry(index); }
  bool popup_menu_entry_open(int index) const { return manager->menu_entry_open(index); }
  void reset_popup_positions() { manager->reset_positions(); }
  // Where the menu bar learns of new, checked and removed entries.
  void set_menu_host(trel_popup_menu_host *host) { manager->set_menu_host(host); }

  // Where the "config" record's "flash" reaches the panes.
  void set_pane_flasher(trel_pane_flasher *flasher) { settings.set_flasher(flasher); }
  // Gives the keyboard focus back to the input line after a click.
  void set_focus_handler(std::function<bool(wxWindow *)> handler) {
    manager->set_focus_handler(std::move(handler));
  }
  // The server's "popup_buttons flash".
  void flash_buttons() { manager->flash_buttons(); }
  // New fonts for the panes and button labels (null keeps one).
  void change_font(const trel_glyph_table *text_font, const trel_glyph_table *label_font) {
    manager->change_font(text_font, label_font);
  }

  trel_popup_manager &popups() { return *manager; }

private:
  trel_output_router &output;
  std::unique_ptr<trel_popup_manager> manager;
  trel_display_settings settings;
  trel_record_router *router = nullptr;
};
