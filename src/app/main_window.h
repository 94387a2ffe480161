// trel_mw: the main frame. It owns every pane, the feature controllers and
// the server connection, drives the session from its three timers through
// trel_main_loop, places the panes, and forwards window events and session
// moments to the controllers. Feature logic lives in the controllers.
#pragma once
#include "app/background_cache.h"
#include "app/exit_decision.h"
#include "app/layout_placement.h"
#include "app/layout_steps.h"
#include "app/main_loop.h"
#include "app/socket_watch.h"
#include "app/toolkit_input.h"
#include "config/config_observer.h"
#include "input/input_host.h"
#include "popups/display_settings.h"
#include "session/panel_module.h"
#include "session/session.h"
#include "widgets/embedded_window.h"

#include <wx/bitmap.h>
#include <wx/timer.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class trel_main_window;
class trel_input_window;
class trel_font;
class trel_channel_controller;
class trel_browser_launcher;
class trel_menu_bar;
class trel_button_controller;
class trel_status_controller;
class trel_automap_controller;
class trel_audio_controller;
class trel_popup_controller;

class trel_mw : public trel_frame,
                public trel_tick_target,
                public trel_session_host,
                public trel_input_host,
                public trel_config_observer,
                public trel_pane_flasher {
public:
  // A flood that keeps the socket full paints the panes once none has
  // painted for this long.
  static constexpr int FLOOD_PAINT_MS = 60;

  trel_mw(const wxString &title, const wxPoint &position, const wxSize &size);
  ~trel_mw() override;

  // Starts the 10-tick countdown to the orderly exit.
  void system_shutdown_handler() { loop.system_shutdown_handler(); }
  trel_main_loop &main_loop() { return loop; }
  trel_session &connection() { return *session; }
  trel_main_window *main_pane() { return main_text; }
  // Places every pane in the client area (trel_config_observer too).
  void relayout() override;
  void rebuild_background(bool force);
  // Gives the keyboard focus back to the input line after a click in window;
  // false when the focus stays where it is (a floating frame, no window).
  bool transfer_focus_main(wxWindow *window);

  // trel_tick_target
  void give_input_focus() override;
  void socket_handler() override;
  void animation_tick(int milliseconds) override;
  bool logged_in() override;
  void send_status_record() override;
  void show_deferred_message(const char *text) override;
  void open_link(const char *url) override;
  void orderly_exit() override;
  void forced_exit() override;

  // trel_message_sink (the client's messages in the main pane)
  void message_start() override;
  void message_text(const char *text, trel_message_style style) override;
  void message_flush() override;
  void message_clear() override;

  // trel_session_host
  void enter_password_mode() override;
  void leave_password_mode() override;
  bool is_echo_allowed() override;
  void set_history_bank(int bank) override;
  void show_history() override;
  void ring_bell() override;
  void set_title(const char *title) override;
  void connect_started() override;
  void connection_ended() override;
  void character_logged_in(const char *name) override;
  void system_shutdown() override { system_shutdown_handler(); }
  void fill_debug_text() override;
  void clear_channels() override;
  void mark_status_dirty() override { loop.mark_status_dirty(); }
  bool input_waiting() override { return trel_toolkit_input_pending(); }

  // trel_input_host
  bool main_is_locked() override;
  void main_lock_if_following() override;
  void main_ensure_following() override;
  void main_page_up() override;
  void main_page_down() override;
  void main_scroll_up(int lines) override;
  void main_scroll_down(int lines) override;
  bool main_has_selection() override;
  void main_clear_selection() override;
  void main_reset_ansi_state() override;
  void main_print_local(const char *text) override;
  bool channel_is_locked() override;
  void channel_unlock() override;
  void channel_clear_selection() override;
  void process_command(const char *line, bool echo) override;
  void send_line(const char *text) override;
  bool is_logged_in() override { return logged_in(); }
  int setting(trel_setting id) override;
  void toggle_setting(trel_setting id) override;
  void step_setting(trel_setting id, int delta) override;
  void step_font_size(int delta) override;
  void step_automap_size(int delta) override;
  void toggle_popup_window(int number) override;

  // trel_pane_flasher (the server's "flash" display commands)
  void flash(trel_flash_target target) override;
  // The popups module (the Popups menu reads and toggles its entries).
  trel_popup_controller *popup_windows() { return popups.get(); }

  // trel_config_observer
  void check_menu_item(trel_menu_check item, int on) override;
  void check_menu_choice(trel_menu_choice group, int value) override;
  void apply_main_font() override;
  void apply_button_fonts() override;
  void apply_font_descriptions(const char *font, int font_size, const char *button_font,
                               int button_font_size) override;
  void show_status_bar(int on) override;
  void show_sky_bar(int on) override;
  void show_status_display(int on) override;
  void set_status_display_bars(int exp_display, int hpbar_enable,
                               int enemy_hpbar_enable) override;
  void show_main_scrollbar(int on) override;
  void hide_group_display() override;
  void enable_channel_window(int on) override;
  void set_automap_size(int size) override;
  void update_dependent_panes() override;
  void apply_layout_change() override;
  void apply_theme_change(int force_background) override;
  void stop_audio() override;
  int start_audio() override;

private:
  enum { ID_MAIN_TIMER = 1, ID_PING_TIMER, ID_SAVE_TIMER };

  void OnTimer(wxTimerEvent &event);
  // The connection's socket has data: read it now, between ticks.
  void on_socket_ready();
  // After each round of reading: the panes ask for repaints afresh, and a
  // flood paints them now and then (see FLOOD_PAINT_MS).
  void after_reading();
  // Runs the main timer while a tick has work (an animation, the exit
  // countdown, a deferred request, output to send, a connect under way,
  // data TLS holds) and stops it otherwise; the socket watch wakes the
  // client for what the server sends.
  void update_wakeups();
  void OnPingTimer(wxTimerEvent &event);
  void OnSaveTimer(wxTimerEvent &event);
  void OnClose(wxCloseEvent &event);
  void OnResize(wxSizeEvent &event);
  void OnPaint(wxPaintEvent &event);
  void OnMouse(wxMouseEvent &event);
  void OnMenu(wxCommandEvent &event);
  // A client message of one text in the main pane, shown at once.
  void client_message(const char *text);
  // "Basic Commands" and "More Commands".
  void in_game_help(bool more);
  void save_logfile();
  // The questions before quitting or disconnecting, and their answers.
  void verify_program_exit();
  void menu_file_save_and_quit();
  void verify_disconnect();
  void answer_question(trel_exit_question question, int button);
  // Opens a web page; false when no browser could be started.
  bool launch_browser(const char *url);
  // Records popup geometry and saves the system configuration.
  void save_settings();
  void delayed_initialization();
  // The configuration directory + "/soundpack".
  static std::string sound_pack_directory();
  // Adds a feature controller: it registers its receivers and hears of the
  // session's moments from then on.
  void add_module(trel_panel_module *module);
  trel_layout_input layout_input(int width, int height) const;

  trel_main_loop loop;
  std::unique_ptr<trel_session> session;
  trel_input_window *input_pane = nullptr;
  trel_main_window *main_text = nullptr;
  // The feature controllers, in the order they were added (not owned here:
  // each is held by its own member below as it arrives).
  std::vector<trel_panel_module *> modules;
  std::unique_ptr<trel_channel_controller> channels;
  std::unique_ptr<trel_browser_launcher> browser;
  std::unique_ptr<trel_popup_controller> popups;
  std::unique_ptr<trel_menu_bar> menus;
  std::unique_ptr<trel_button_controller> buttons;
  std::unique_ptr<trel_status_controller> status;
  std::unique_ptr<trel_automap_controller> automap;
  std::unique_ptr<trel_audio_controller> audio;
  wxTimer main_timer;
  // When a flood last painted the main window itself.
  std::chrono::steady_clock::time_point flood_painted_at;
  trel_socket_watch socket_watch{[this] { on_socket_ready(); }};
  // A browser child may still report a failed start (the tick polls it).
  bool browser_pending = false;
  wxTimer ping_timer;
  wxTimer save_timer;
  bool destroying = false;

  trel_resize_guard resize_guard;
  trel_background background;
  // The client area composed from the background, logo and web site line.
  std::unique_ptr<trel_bitmap> client_area;
  wxBitmap client_bitmap;
  bool client_area_stale = true;
  std::unique_ptr<trel_font> site_font;
};

// The one main window, for code that has no window at hand (nullptr before
// construction and after destruction).
extern trel_mw *main_window;
