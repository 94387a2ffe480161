// trel_button_controller: the buttons feature. It owns the direction pad,
// the hint-button column and the function-key row (child panes of the main
// window), receives the server's button records and follows the session:
// only "Connect" and "Quit" while disconnected, function-key texts while
// logged in.
#pragma once
#include "session/panel_module.h"
#include "widgets/button_bars.h"

#include <functional>
#include <memory>

class trel_command_sink;

class trel_button_controller : public trel_panel_module, public trel_record_receiver {
public:
  // Creates the three bars' buttons as children of parent; their commands go
  // to sink. The bars are placed and shown by the owner.
  trel_button_controller(wxWindow *parent, trel_command_sink &sink);
  ~trel_button_controller() override;
  trel_button_controller(const trel_button_controller &) = delete;
  trel_button_controller &operator=(const trel_button_controller &) = delete;

  // trel_panel_module. Registers for "dirs", "b<n>", "bf<n>" and "bclear".
  void register_receivers(trel_record_router &router) override;
  // Every hint button clears.
  void connect_started() override;
  // The pad is disabled, the hint column shows only "Connect" and "Quit",
  // the function keys hide their texts.
  void connection_ended() override;
  // Redraws every button from the current theme and fonts, shows the
  // function keys' texts when logged in and lays the bars out again.
  void apply_settings() override;

  // trel_record_receiver
  void receive_record(trel_tag tag, int number, const char *data, int length) override;
  // Records only change the buttons; the hint column is laid out as they settle.
  bool runs_beside_text() const override { return true; }
  // Applies the last direction record of the batch and lays the hint column
  // out once.
  void records_settled() override;

  // The login is confirmed: the function keys show their texts.
  void character_logged_in();
  // A "dirs" record already taken apart: enable 1 on, 0 off, -1 unchanged;
  // exits the exits code, or below 0 for none.
  void set_directions(int enable, int exits);
  // Only "Connect" (button 1) and "Quit" (button 12) in the hint column.
  void show_reconnect_buttons();
  // The server's "hint_buttons flash".
  void flash_hint_buttons();

  // Selects the button theme for a current_theme value and redraws every
  // button with it.
  void apply_theme(int current_theme);
  // Redraws every button from the current theme (after a theme switch).
  void rebuild_images();
  // The label font (labels, function-key texts) and the small font ("F1"..):
  // not owned, they must outlive the controller. Redraws every button.
  void apply_button_fonts(const trel_glyph_table *label_font, const trel_glyph_table *small_font);
  // Where a click gives the keyboard focus back to the input line.
  void set_focus_handler(std::function<bool(wxWindow *)> handler);
  // Whether the player is logged in (function keys act only then). Without
  // it the controller goes by character_logged_in and connection_ended.
  void set_logged_in_query(std::function<bool()> query);

  // The three bars, for placement (set_position, set_shown).
  trel_direction_buttons &direction_pad() { return *pad; }
  trel_hint_buttons &hint_bar() { return *hints; }
  trel_fkey_manager &fkey_bar() { return *fkeys; }

private:
  trel_button_context context;
  std::unique_ptr<trel_direction_buttons> pad;
  std::unique_ptr<trel_hint_buttons> hints;
  // What the records of the current batch left to do (-1: nothing).
  int pending_enable = -1;
  int pending_exits = -1;
  bool hint_layout_due = false;
  std::unique_ptr<trel_fkey_manager> fkeys;
  trel_record_router *router = nullptr;
  std::function<bool()> logged_in_query;
  bool logged_in = false;
};
