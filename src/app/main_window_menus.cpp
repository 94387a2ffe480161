// trel_mw's menu commands and the questions asked before quitting or
// disconnecting. Settings change through the store's setters, which set the
// check marks and re-lay out; the items here only pick the setter.
#include "app/main_window.h"

#include "app/exit_dialogs.h"
#include "app/menu_bar.h"
#include "app/shared_fonts.h"
#include "automap/automap_controller.h"
#include "popups/popup_controller.h"
#include "config/config_store.h"
#include "support/browser_launcher.h"
#include "support/debug_log.h"
#include "text/ansi_display.h"
#include "text/log_writer.h"
#include "text/palette.h"

#include <wx/filedlg.h>
#include <wx/fontdlg.h>

#ifndef QUENMAR_WEB_HOST
#define QUENMAR_WEB_HOST "localhost"
#endif

namespace {

// The largest main font "Bigger Font" gives: far past any readable size, and
// small enough that glyph bitmaps stay small.
constexpr int LARGEST_FONT_SIZE = 72;

const char *const PALETTE_NAMES[] = {"default", "bright", "ZMud-style", "GMud-style"};

} // namespace

// A true result lets the caller report that the page was opened. On false, a sorry message is
// already queued for the next tick.
bool trel_mw::launch_browser(const char *url) {
  // Started without a shell and never waited for: a browser that cannot be
  // started at all is told at once, one whose exec fails by the tick's poll.
  if (browser->launch(url)) {
    browser_pending = true;
    return true;
  }
  loop.defer_message(trel_browser_sorry_text(url).c_str());
  return false;
}

// Shows the text at once, unlike loop.defer_message, which waits for the next tick.
void trel_mw::client_message(const char *text) {
  session->begin_client_message();
  session->print_local(text);
  main_text->refresh_display();
}

// The menu id is matched against the toggle table first, then the choice table, then the link
// table, then the popup range, and finally the switch. A toggled or chosen setting always ends
// with a relayout and a repaint.
void trel_mw::OnMenu(wxCommandEvent &event) {
  const int id = event.GetId();
  trel_config_store &c = trel_config();
  if (const trel_menu_toggle *t = trel_find_menu_toggle(id)) {
    // Docking the map while it is hidden turns the map display on first, so the toggle has a
    // visible effect.
    if (t->setting == trel_setting::automap_docked && !c.get_automap_display())
      c.set_automap_display(1);
    c.toggle(t->setting);
    // The check mark shows the value read back from the store after the toggle, not the value the
    // menu assumed.
    menus->check(t->check, c.get(t->setting));
    // The map size items are enabled only while the map is displayed.
    menus->update_map_size_items(c.get_automap_display() != 0);
    relayout();
    Refresh(false);
    return;
  }
  if (const trel_menu_radio *r = trel_find_menu_radio(id)) {
    c.set(trel_menu_choice_setting(r->group), r->value);
    menus->choose(r->group, c.get(trel_menu_choice_setting(r->group)));
    if (r->group == trel_menu_choice::layout)
      apply_layout_change();
    relayout();
    Refresh(false);
    return;
  }
  if (const trel_menu_link *l = trel_find_menu_link(id)) {
    std::string url = std::string("http://") + QUENMAR_WEB_HOST + (l->port_8080 ? ":8080" : "") +
                      l->path;
    // The link's text is printed only when a browser was started.
    if (launch_browser(url.c_str())) {
      session->begin_client_message();
      session->print_local("\n");
      session->print_local(l->text);
      session->print_local("\n");
      main_text->refresh_display();
    }
    return;
  }
  if (id >= trel_menu_id::popup_first && id <= trel_menu_id::popup_last) {
    // Popup entries are numbered from 0 by their offset from popup_first.
    popups->toggle_popup_menu_entry(id - trel_menu_id::popup_first);
    return;
  }
  switch (id) {
  case trel_menu_id::popup_command:
    popups->reset_popup_positions();
    break;
  case trel_menu_id::connect:
    if (session->is_connected())
      client_message("\nYou are already connected to the server.\n");
    else
      process_command("connect", false);
    main_text->refresh_display();
    break;
  case trel_menu_id::disconnect:
    if (!session->is_connected())
      client_message("\nYou are not connected to the server.\n");
    else if (session->state() == trel_session::creating || logged_in())
      verify_disconnect();
    else
      process_command("//disconnect", false);
    main_text->refresh_display();
    break;
  case trel_menu_id::save_log:
    save_logfile();
    break;
  case trel_menu_id::clear_scrollback:
    main_text->clear_display();
    // The panes are cleared before the message, so the message is the first text in the empty main
    // pane.
    clear_channels();
    client_message("\n\nScrollback cleared.\n\n");
    break;
  case trel_menu_id::save_quit:
    menu_file_save_and_quit();
    break;
  case 34: // "Enable Sounds"
    c.SetSystemAudio(c.GetSystemAudio() ? 0 : 1);
    menus->check(trel_menu_check::enable_sounds, c.GetSystemAudio());
    break;
  case trel_menu_id::default_preferences:
    c.reset_to_defaults();
    break;
  case trel_menu_id::default_themes:
    c.set_current_theme(1);
    c.set_current_background_theme(2);
    c.set_theme_bg_setting(3);
    break;
  case trel_menu_id::font_default:
  case trel_menu_id::font_bright:
  case trel_menu_id::font_zmud:
  case trel_menu_id::font_gmud: {
    // Each id maps to an index from 0 to 3, which both selects the palette setting and indexes
    // PALETTE_NAMES, so the two orders must match.
    const int setting = id == trel_menu_id::font_default  ? 0
                        : id == trel_menu_id::font_bright ? 1
                        : id == trel_menu_id::font_zmud   ? 2
                                                          : 3;
    c.set_font_colors_setting(setting);
    // The dependent panes are updated before the message, so the message already uses the new
    // palette.
    update_dependent_panes();
    menus->mark_font_colors(setting);
    session->begin_client_message();
    session->print_local("\n\nFuture text will now use ");
    session->print_local(PALETTE_NAMES[setting]);
    session->print_local(" ansi colors.\n\n");
    main_text->refresh_display();
    break;
  }
  case trel_menu_id::bigger_font:
    // The size grows one point at a time and stops at LARGEST_FONT_SIZE: a 71-point font becomes
    // 72, and a 72-point font stays.
    if (main_font->GetPointSize() < LARGEST_FONT_SIZE)
      step_font_size(1);
    break;
  case trel_menu_id::smaller_font:
    // The font shrinks only from 4 points or more, so it never goes below 3: at 4, 3 > 2 steps to
    // 3; at 3, 2 > 2 leaves it.
    if (main_font->GetPointSize() - 1 > 2)
      step_font_size(-1);
    break;
  case trel_menu_id::change_font: {
    wxFontData data;
    data.SetInitialFont(*main_font);
    wxFontDialog dialog(this, data);
    if (dialog.ShowModal() == wxID_OK) {
      wxFont chosen = dialog.GetFontData().GetChosenFont();
      main_font->SetFaceName(chosen.GetFaceName());
      // The chosen size is clamped to 3 to 72, the same range as the Bigger and Smaller Font
      // steps: a choice of 2 becomes 3, and 100 becomes 72.
      main_font->SetPointSize(std::min(std::max(chosen.GetPointSize(), 3), LARGEST_FONT_SIZE));
      apply_main_font();
    }
    break;
  }
  case trel_menu_id::change_button_font: {
    wxFontData data;
    data.SetInitialFont(*small_font);
    wxFontDialog dialog(this, data);
    if (dialog.ShowModal() == wxID_OK) {
      wxFont chosen = dialog.GetFontData().GetChosenFont();
      int size = std::min(std::max(chosen.GetPointSize(), 3), LARGEST_FONT_SIZE);
      small_font->SetFaceName(chosen.GetFaceName());
      small_font->SetPointSize(size);
      label_font->SetFaceName(chosen.GetFaceName());
      // The label font stays two points above the small font. A choice of 10 gives 10 and 12; a
      // choice of 100 is clamped to 72 and gives 72 and 74.
      label_font->SetPointSize(size + 2);
      apply_button_fonts();
    }
    break;
  }
  case trel_menu_id::big_map:
  case trel_menu_id::medium_map:
  case trel_menu_id::small_map:
    // Big, medium and small pass 15, 11 and 7. The relayout follows because the map's preferred
    // size feeds the layout input.
    automap->set_map_size(id == trel_menu_id::big_map      ? 15
                          : id == trel_menu_id::medium_map ? 11
                                                           : 7);
    relayout();
    break;
  case trel_menu_id::increase_map:
  case trel_menu_id::decrease_map:
    step_automap_size(id == trel_menu_id::increase_map ? 1 : -1);
    break;
  case trel_menu_id::keyboard_help:
    process_command("//help", false);
    break;
  case trel_menu_id::about:
    process_command("//version", false);
    break;
  case trel_menu_id::basic_commands:
  case trel_menu_id::more_commands:
    in_game_help(id == trel_menu_id::more_commands);
    break;
  default:
    event.Skip();
    break;
  }
}

void trel_mw::in_game_help(bool more) {
  // Only a logged-in character asks the server for help. Otherwise a local message, framed by
  // highlighted rules, says what is missing.
  if (session->is_connected() && logged_in()) {
    send_line(more ? "help me" : "help");
    return;
  }
  static const char *const RULE = "\n=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=";
  session->begin_client_message();
  session->print_local("\n");
  session->print_highlight(RULE);
  session->print_local("\n");
  session->print_local(session->is_connected()
                           ? "\nSorry, but in-game help isn't available until after you have "
                             "logged in."
                           : "\nYou must be connected to the server to view the in-game help.");
  session->print_local("\n(The on-line help is the same, you could try there instead.)");
  session->print_local("\n");
  session->print_highlight(RULE);
  session->print_local("\n");
  main_text->refresh_display();
}

void trel_mw::save_logfile() {
  wxFileDialog dialog(this, "Save Logfile", "", "", "Save as HTML|*.html|Save as Plain Text|*.txt",
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                      "filedlg");
  if (dialog.ShowModal() != wxID_OK)
    return;
  std::string path(dialog.GetPath().utf8_str());
  // The path is cut to TREL_TEXT_SIZE - 1 bytes before it is saved.
  if (path.size() > TREL_TEXT_SIZE - 1)
    path.resize(TREL_TEXT_SIZE - 1);
  std::string message;
  // Filter index 0 is the first entry, "Save as HTML", so true selects HTML output.
  trel_save_log(path.c_str(), dialog.GetFilterIndex() == 0,
                main_text->interpreter().flushed_render_list(), &message);
  session->print_local(message.c_str());
  main_text->refresh_display();
}

// Sends an answer's lines, but only to a server that is still there: the
// connection may have ended while the question was open, and "quit -f" typed
// while disconnected would end the program instead.
void trel_mw::answer_question(trel_exit_question question, int button) {
  trel_exit_answer answer = trel_answer_question(question, button);
  if (!answer.lines.empty() && !session->is_connected()) {
    client_message("\nThe connection ended while the question was open; nothing was sent.\n");
    answer.lines.clear();
  }
  for (const trel_exit_line &line : answer.lines)
    process_command(line.text, line.echo);
  // The shutdown flag is not cleared with the lines, so the exit countdown still starts after the
  // connection has ended.
  if (answer.shutdown)
    system_shutdown_handler();
}

void trel_mw::verify_program_exit() {
  if (debug_level >= 2)
    trel_client_debug_printf("trel_mw::verify_program_exit()\n");
  const char *first = nullptr;
  trel_exit_question question =
      trel_verify_program_exit(session->is_connected(), session->state(), &first);
  if (question == trel_exit_question::newbie_quit && debug_level >= 2)
    trel_client_debug_printf(
        "trel_mw::verify_program_exit() - raising dialog for newbie create mode\n");
  // The first command goes out before the question is asked, and its answer is handled afterward.
  if (first)
    process_command(first, false);
  answer_question(question, trel_ask_exit_question(this, question));
}

void trel_mw::menu_file_save_and_quit() {
  if (debug_level >= 2)
    trel_client_debug_printf("trel_mw::menu_file_save_and_quit()\n");
  trel_exit_question question = trel_save_and_quit(session->is_connected(), session->state());
  answer_question(question, trel_ask_exit_question(this, question));
}

void trel_mw::verify_disconnect() {
  if (debug_level >= 2)
    trel_client_debug_printf("trel_mw::verify_disconnect\n");
  // The decision of whether and what to ask comes from the connection and session state alone, and
  // answer_question handles whatever button the dialog returns.
  trel_exit_question question = trel_verify_disconnect(session->is_connected(), session->state());
  answer_question(question, trel_ask_exit_question(this, question));
}
