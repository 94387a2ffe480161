// Construction of the main frame, its timers, its close handling and the
// tick's work.
#include "app/main_window.h"
#include "input/clipboard.h"
#include "support/browser_launcher.h"
#include "text/channel_controller.h"
#include "app/builtin_images.h"
#include "status/status_controller.h"

#include "automap/automap_controller.h"

#include "config/config_store.h"
#include "app/command_line.h"
#include "app/menu_bar.h"
#include "widgets/button_controller.h"
#include "audio/audio_controller.h"
#include "popups/popup_controller.h"
#include "app/shared_fonts.h"
#include "config/status_record.h"
#include "input/input_window.h"
#include "input/line_edit.h"
#include "support/config_dir.h"
#include "support/debug_log.h"
#include "text/ansi_display.h"
#include "widgets/button_theme.h"
#include "widgets/font.h"

#include <wx/app.h>

#include <algorithm>
#include <cstdlib>

#ifndef QUENMAR_GAME_HOST
#define QUENMAR_GAME_HOST "localhost"
#endif

trel_mw *main_window = nullptr;

trel_mw::trel_mw(const wxString &title, const wxPoint &position, const wxSize &size)
    : trel_frame(nullptr, wxID_ANY, title, position, size), main_timer(this, ID_MAIN_TIMER),
      ping_timer(this, ID_PING_TIMER), save_timer(this, ID_SAVE_TIMER) {
  main_window = this;
  session = std::make_unique<trel_session>(*this, QUENMAR_GAME_HOST);

  session->set_launcher_version(launcher_version);
  input_pane = new trel_input_window(this, "main input window", *this, main_font);
  main_text = new trel_main_window(this);
  // The main pane's server text is interpreted on a thread of its own,
  // beside the framing and the records of the panels.
  main_text->set_text_worker(&trel_shared_text_worker());
  session->output().set_main(main_text);
  buttons = std::make_unique<trel_button_controller>(this, *session);
  buttons->apply_button_fonts(label_font, small_font);
  buttons->set_focus_handler([this](wxWindow *w) { return transfer_focus_main(w); });
  buttons->set_logged_in_query([this] { return logged_in(); });
  add_module(buttons.get());
  channels = std::make_unique<trel_channel_controller>(this, *session, session->output());
  add_module(channels.get());
  channels->set_transfer_focus([this](wxWindow *w) { return transfer_focus_main(w); });
  browser = std::make_unique<trel_browser_launcher>();
  // Every text pane copies its selection to the primary selection and asks
  // the next tick to open a clicked link.
  trel_text_hooks().copy_text = [](const char *text) { set_clipboard_data(text); };
  trel_text_hooks().open_url = [this](const char *url) { loop.request_link(url); };
  trel_text_hooks().url_hotlinking = [] { return trel_config().get_url_hotlinking() != 0; };
  popups = std::make_unique<trel_popup_controller>(this, *session, session->output(), main_font,
                                                   label_font);
  add_module(popups.get());
  popups->set_pane_flasher(this);
  popups->set_focus_handler([this](wxWindow *w) { return transfer_focus_main(w); });
  status = std::make_unique<trel_status_controller>(this, label_font, lock_icon_image,
                                                    status_icon_images);
  add_module(status.get());
  status->set_unlock_handler([this] { main_text->ensure_following(); });
  status->set_relayout_handler([this] { relayout(); });
  main_text->on_lock_changed = [this] { status->set_main_locked(!main_text->is_following()); };
  automap = std::make_unique<trel_automap_controller>(this, session.get());
  add_module(automap.get());
  automap->set_fonts(main_font, label_font);
  automap->set_transfer_focus([this] { return transfer_focus_main(automap->pane()); });
  automap->set_close_request([this] {
    trel_config().set_automap_display(0);
    check_menu_item(trel_menu_check::automap, 0);
    relayout();
  });
  audio = std::make_unique<trel_audio_controller>(sound_pack_directory());
  add_module(audio.get());
  main_text->transfer_focus = [this] { return transfer_focus_main(main_text); };
  site_font = std::make_unique<trel_font>(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL,
                                          wxFONTWEIGHT_NORMAL, true);

  SetBackgroundColour(wxColour(0, 0, 0));
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  menus = std::make_unique<trel_menu_bar>(this);
  popups->set_menu_host(menus.get());
  trel_config().set_observer(this);
  trel_config().sync_menu_checks();
  menus->check(trel_menu_check::enable_sounds, trel_config().GetSystemAudio());
  // The character chosen at start-up (the last one played) comes with its
  // fonts, palette and panes, exactly as a login brings them.
  trel_config().apply_font();
  apply_main_font();
  update_dependent_panes();
  trel_set_current_button_theme(trel_config().get_current_theme());

  Bind(wxEVT_TIMER, &trel_mw::OnTimer, this, ID_MAIN_TIMER);
  Bind(wxEVT_TIMER, &trel_mw::OnPingTimer, this, ID_PING_TIMER);
  Bind(wxEVT_TIMER, &trel_mw::OnSaveTimer, this, ID_SAVE_TIMER);
  // After every batch of events (keys, menus, mouse, dialogs): anything they
  // asked of the next tick starts the main timer again. Idle events go only
  // to windows that ask for them (see gui_app.cpp).
  SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
  Bind(wxEVT_IDLE, [this](wxIdleEvent &event) {
    event.Skip();
    update_wakeups();
  });
  Bind(wxEVT_CLOSE_WINDOW, &trel_mw::OnClose, this);
  Bind(wxEVT_MENU, &trel_mw::OnMenu, this);
  Bind(wxEVT_SIZE, &trel_mw::OnResize, this);
  Bind(wxEVT_PAINT, &trel_mw::OnPaint, this);
  Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent &) {});
  Bind(wxEVT_LEFT_DOWN, &trel_mw::OnMouse, this);
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent &) { transfer_focus_main(this); });

  relayout();
  Refresh(false);

  // Last acts of construction: mark it finished, then start the timers.
  loop.set_constructed();
  main_timer.Start(trel_main_loop::TICK_MS);
  ping_timer.Start(trel_main_loop::PING_MS);
  save_timer.Start(trel_main_loop::SAVE_MS);
  delayed_initialization();
  loop.request_focus();
}

trel_mw::~trel_mw() {
  main_timer.Stop();
  ping_timer.Stop();
  save_timer.Stop();
  socket_watch.watch(-1);
  // The menu bar goes before the popups do: they must not reach for it.
  if (popups)
    popups->set_menu_host(nullptr);
  trel_config().set_observer(nullptr);
  main_window = nullptr;
}

// The sound pack lives in the configuration directory.
std::string trel_mw::sound_pack_directory() {
  const char *directory = trel_client_get_config_directory();
  return std::string(directory ? directory : ".") + "/soundpack";
}

void trel_mw::delayed_initialization() {
  // Without a usable sound device the client runs silently: the controller
  // says so in the debug log, and the setting stays as the player chose it,
  // so that sound comes back with the device.
  if (trel_config().GetSystemAudio() && !audio->start(true) && debug_level >= 2)
    trel_client_debug_printf(
        "Warning in trel_mw::delayed_initialization() - unable to open audio path.\n");
}

void trel_mw::OnTimer(wxTimerEvent &) {
  if (destroying)
    return;
  loop.tick(*this);
  update_wakeups();
}

// Read between ticks as soon as the server sends, with the tick's read
// budget. The watch then stays off until the toolkit is idle again, so that
// a socket kept full by a flood still leaves room to paint the panes and
// take keys (the watch is dispatched ahead of painting otherwise).
void trel_mw::on_socket_ready() {
  if (destroying || !loop.is_constructed())
    return;
  session->socket_handler();
  after_reading();
  socket_watch.watch(-1);
  wxWakeUpIdle();
}

// While the server keeps the socket full, the timer and the watch take turns
// reading, and both come before the toolkit's painting: the panes would
// stand still until the flood ends. So a flood paints the main window itself
// whenever nothing has painted for a while. (The popups and a floating map
// are frames of their own and wait for the toolkit: painting them here too
// made reading a flood slower.)
void trel_mw::after_reading() {
  trel_embedded_window::new_repaint_round();
  if (!session->read_cut_short())
    return;
  const auto now = std::chrono::steady_clock::now();
  // Measured from the last forced paint too: a flood into panes that do not
  // paint (a minimised window) must not ask the toolkit after every read.
  if (now - std::max(trel_embedded_window::last_paint(), flood_painted_at) <
      std::chrono::milliseconds(FLOOD_PAINT_MS))
    return;
  flood_painted_at = now;
  Update();
}

void trel_mw::update_wakeups() {
  if (destroying || !loop.is_constructed())
    return;
  const bool work = loop.has_work(logged_in()) || session->needs_ticks() ||
                    trel_embedded_window::animations_running() || browser_pending ||
                    (audio->running() && audio->audio_engine().mixer().active_count() > 0);
  if (work && !main_timer.IsRunning())
    main_timer.Start(trel_main_loop::TICK_MS);
  else if (!work && main_timer.IsRunning())
    main_timer.Stop();
  socket_watch.watch(session->watch_descriptor());
}

void trel_mw::OnPingTimer(wxTimerEvent &) {
  session->send_ping();
}

void trel_mw::OnSaveTimer(wxTimerEvent &) {
  save_settings();
}

void trel_mw::save_settings() {
  if (popups)
    popups->save_positions();
  trel_config().save_system_config_file();
}

void trel_mw::give_input_focus() {
  if (input_pane && wxWindow::FindFocus() != &input_pane->line_edit())
    input_pane->line_edit().SetFocus();
}

void trel_mw::socket_handler() {
  session->socket_handler();
  after_reading();
}

void trel_mw::animation_tick(int milliseconds) {
  trel_embedded_window::animation_tick(milliseconds);
  std::vector<std::string> failed_links;
  browser_pending = browser->poll(&failed_links) > 0;
  for (const std::string &url : failed_links)
    loop.defer_message(trel_browser_sorry_text(url.c_str()).c_str());
  audio->reap();
}

bool trel_mw::logged_in() {
  return session->state() == trel_session::logged_in;
}

void trel_mw::send_status_record() {
  const trel_config_store &c = trel_config();
  std::string record = compose_zvlstatus(c.system, c.get_current_char_cfg());
  session->process_command(record.c_str(), false);
}

void trel_mw::show_deferred_message(const char *text) {
  session->begin_client_message();
  session->print_local(text);
  main_text->refresh_display();
}

void trel_mw::open_link(const char *url) {
  if (debug_level >= 2)
    trel_client_debug_printf("open_url() - '%s'.\n", url);
  // Started without a shell and never waited for; a child whose exec fails
  // is reported by the tick's poll.
  if (browser->launch(url))
    browser_pending = true;
  else
    loop.defer_message(trel_browser_sorry_text(url).c_str());
}

bool trel_mw::transfer_focus_main(wxWindow *window) {
  if (!window) {
    if (debug_level >= 2)
      trel_client_debug_printf("Error in transfer_focus_main() - null w?\n");
    return false;
  }
  for (wxWindow *w = window; w; w = w->GetParent()) {
    // Frames that float on their parent (the map frame, popups) keep the focus.
    if (w->GetWindowStyleFlag() & wxFRAME_FLOAT_ON_PARENT)
      return false;
    if (w == this) {
      if (!input_pane)
        return false;
      input_pane->line_edit().SetFocus();
      loop.request_focus();
      return true;
    }
  }
  if (window->GetParent()) {
    window->GetParent()->SetFocus();
    return true;
  }
  return false;
}

void trel_mw::orderly_exit() {
  audio->stop();
  // The popups' places go into the character settings before they close.
  popups->close_all();
  save_settings();
  destroying = true;
  // Destroying the window stops its timer, so the tick that would end a
  // process whose teardown hangs never comes: a watchdog does it instead.
  trel_arm_exit_watchdog(trel_main_loop::EXIT_WATCHDOG_MS);
  Destroy();
}

void trel_mw::forced_exit() {
  std::exit(0);
}

void trel_mw::OnClose(wxCloseEvent &event) {
  if (loop.exit_countdown() != 1 && event.CanVeto()) {
    // The window manager's close asks first when a character is in the game;
    // a close while the exit already runs changes nothing.
    event.Veto();
    if (loop.exit_countdown() == 0)
      verify_program_exit();
    return;
  }
  save_settings();
  destroying = true;
  Destroy();
}
