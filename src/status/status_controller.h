// trel_status_controller: the status panels module. It owns the status bars
// pane, the status bar with its sky bar and the group display, takes the
// "hp", "enemyhp", "ncombat", "xpp", "group", "skystate", "icons" records and
// the measured ping, and follows the settings that say what to show.
#pragma once
#include "app/layout_placement.h"
#include "session/panel_module.h"
#include "status/status_panes.h"

#include <functional>
#include <string>

class wxWindow;

class trel_status_controller : public trel_panel_module, public trel_record_receiver {
public:
  // Creates the panes as children of parent (all hidden until placed).
  // label_font, lock_icon and icons are not owned and must outlive the
  // controller; any image may be null (it is then not drawn).
  trel_status_controller(wxWindow *parent, const trel_glyph_table *label_font,
                         const trel_bitmap *lock_icon,
                         const trel_bitmap *const icons[TREL_STATUS_ICON_COUNT]);
  ~trel_status_controller() override;
  trel_status_controller(const trel_status_controller &) = delete;
  trel_status_controller &operator=(const trel_status_controller &) = delete;

  // trel_panel_module
  // Takes hp, enemyhp, ncombat, xpp, group, skystate, icons and ping.
  void register_receivers(trel_record_router &router) override;
  void connect_started() override {}
  // Resets every panel: values, enemy, experience, ping, clock, icons and the
  // group; the bars pane and the status bar are hidden.
  void connection_ended() override;
  // Reads the character's settings (status_bar, sky_bar, hpbar_enable,
  // exp_display, enemy_hpbar_enable, group_status_display,
  // group_status_inverted_bars, current_layout) and shows what they ask for.
  void apply_settings() override;

  // trel_record_receiver
  void receive_record(trel_tag tag, int number, const char *data, int length) override;
  // Records only change the status panes; the layout waits for the settling.
  bool runs_beside_text() const override { return true; }
  // Shows the last group record of the batch.
  void records_settled() override;

  // The panes, for the main window's placement.
  trel_status_bar *status_bar() { return bar; }
  trel_status_display *status_bars() { return bars; }
  trel_group_display *group_display() { return group; }
  // What layout_input.group_display_height takes.
  int group_display_height() const { return group->compute_height(); }
  // True when the group display has members to show.
  bool group_has_members() const { return !group->model().list().empty(); }

  // Applies the placement's status_bar, status_bars and group_display
  // rectangles (panes hosted by the main window are placed and shown, hidden
  // ones hidden; a group display in the main pane is left to the main pane)
  // and its show flags, status bars layout value and group display mode.
  void place(const trel_layout_result &placed);

  // What the bars pane draws, and the frame flags it receives (the status bars
  // layout value, 15 for all four sides).
  void set_status_display_bars(int hpbar_enable, int exp_display, int enemy_hpbar_enable,
                               int layout_value);
  // The main pane's scroll lock changed (shows or hides the lock icon).
  void set_main_locked(bool locked);
  // What a click on the lock icon calls: the main window unlocks its pane.
  void set_unlock_handler(std::function<void()> handler);
  // Called when a record changed the size the group display asks for, so
  // that the main window lays out again.
  void set_relayout_handler(std::function<void()> handler) { relayout = std::move(handler); }
  // A character logged in: the status bar and the bars pane show from now
  // on (as far as the settings ask) until the connection ends.
  void character_logged_in();
  // The "//icons" command: the same as an "icons" record with text.
  void icons_command(const char *text);
  // A measured ping in milliseconds.
  void add_ping_time(int milliseconds);
  // A new label font for all panes.
  void set_label_font(const trel_glyph_table *font);
  // The border flash of the status bar (the server's "status_bar flash").
  void flash_status_bar() { bar->flash(); }

  // The game clock as the last "skystate" gave it: its text and its minute.
  const std::string &clock_text() const { return bar->model().time_text(); }
  int clock_minute() const { return bar->sky_bar()->model().state().minute; }

private:
  void set_group(const char *data);
  void place_pane(trel_embedded_window *pane, const trel_pane_place &place, bool may_show);

  trel_status_bar *bar;
  trel_status_display *bars;
  trel_group_display *group;
  trel_record_router *router = nullptr;
  std::function<void()> relayout;
  // Between a login and the end of the connection.
  bool live = false;
  const trel_glyph_table *label_font;
  int current_layout = 0;
  int group_setting = 0;
  // The server sends the group with every status update: only the last one
  // of a batch is shown.
  std::string pending_group;
  bool group_pending = false;
};
