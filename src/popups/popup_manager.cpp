// The popup bar and registry: creation from "window_create", lookup, the
// bar's layout, geometry in the settings and the end of every popup.
#include "popups/popup_manager.h"

#include "config/config_store.h"
#include "popups/popup_button.h"
#include "popups/popup_geometry.h"
#include "popups/popup_window.h"
#include "popups/window_create.h"
#include "session/command_sink.h"
#include "support/debug_log.h"
#include "support/text_utils.h"

#include <wx/app.h>

#include <algorithm>

trel_popup_manager::trel_popup_manager(wxWindow *parent_window, trel_command_sink &command_sink,
                                       const trel_glyph_table *text_font,
                                       const trel_glyph_table *label_font,
                                       trel_output_router *output_router)
    : trel_transparent_window(parent_window), sink(command_sink), font(text_font),
      output(output_router) {
  // The context is shared by pointer with every button this manager makes, so the sink and label
  // font placed here, and a focus handler set later, reach all of them. The label font is kept
  // only in the context.
  context.sink = &sink;
  context.label_font = label_font;
}

// Buttons are deleted at once here rather than through dispose. Each pane is first dropped from
// the output router so the router holds no pointer into a deleted frame.
trel_popup_manager::~trel_popup_manager() {
  // The frames are the manager's to end; the settings were saved by whoever
  // ended the session.
  for (trel_popup_button *button : bar) {
    forget_pane(button);
    delete button;
  }
  for (trel_popup_button *button : menu_only) {
    forget_pane(button);
    delete button;
  }
}

void trel_popup_manager::set_focus_handler(std::function<bool(wxWindow *)> handler) {
  context.transfer_focus = std::move(handler);
}

int trel_popup_manager::create_window(const char *data, int length) {
  trel_window_create_spec parsed;
  int result = trel_parse_window_create(data, length, &parsed);
  if (result != TREL_WINDOW_CREATE_OK) {
    // A malformed payload is only logged, at debug level 2 or higher; the negative code goes back
    // unchanged.
    if (debug_level >= 2)
      trel_client_debug_printf("%s", trel_window_create_error_text(result));
    return result;
  }
  // A popup is made once per connection.
  if (find_window(parsed.name.c_str()))
    return 0;

  // ISO-8859-1 maps each byte of the server's title to one character, so any byte sequence
  // converts.
  wxString title(parsed.title.c_str(), wxConvISO8859_1);
  auto *window = new trel_popup_window(parent, title, font);
  trel_config_store &store = trel_config();
  // The record remembered under this name keeps its place and size. The server's columns and rows
  // are written into it so reset_positions can later return the frame to that text size.
  trel_popup_window_record record = store.get_popup_geometry(parsed.name.c_str());
  record.requested_width = parsed.columns;
  record.requested_height = parsed.rows;
  // A remembered pixel size is used only when both sides stay nonzero after bounding. A stored
  // 9000 by 300 opens at 8192 by 300, while a stored width of 0, as reset_positions leaves it,
  // falls back to columns by rows of text.
  int width = trel_popup_bounded_side(record.width);
  int height = trel_popup_bounded_side(record.height);
  if (width > 0 && height > 0)
    window->SetSize(width, height);
  else
    window->set_text_size(parsed.columns, parsed.rows);
  window->set_command(parsed.command.c_str());
  trel_popup_display *pane = window->pane();
  pane->force_layout();
  // The lambda reads context.transfer_focus when it runs, not now, so a handler set later still
  // applies; with none set it returns false.
  pane->transfer_focus = [this, pane] {
    return context.transfer_focus && context.transfer_focus(pane);
  };
  window->Move(record.x, record.y);
  store.set_popup_geometry(record);
  if (parsed.noscroll)
    pane->set_scrollbar_visible(0);
  if (parsed.nowrap)
    pane->set_word_wrap(0);

  auto *button = new trel_popup_button(parent, &context, *this);
  button->set_window(window);
  button->set_label(parsed.name.c_str());
  // Menu indexes go out in creation order and restart only in destroy_all, so the seventeenth
  // popup and later ones get no entry. An index is used up even with no menu host attached;
  // menu_entry_names can still list it.
  if (menu_entries < max_menu_entries) {
    button->menu_index = menu_entries++;
    if (menu)
      menu->add_popup_menu_item(button->menu_index, parsed.name.c_str());
  } else if (debug_level >= 2) {
    trel_client_debug_printf("trel_mw::add_popup_menu_item : too many popup windows!\n");
  }
  // Menu-only buttons stay hidden and are never laid out; the menu or toggle_nth reaches them.
  if (parsed.menuonly) {
    menu_only.insert(menu_only.begin(), button);
    button->Show(false);
  } else {
    // Inserting at the front shifts every older button one slot right, hence the full layout. The
    // new button starts visible only if the bar is shown.
    bar.insert(bar.begin(), button);
    button->Show(shown != 0);
    layout();
  }
  return 1;
}

trel_popup_window *trel_popup_manager::find_window(const char *name) const {
  if (!name)
    return nullptr;
  // Bar buttons are searched before menu-only ones, and the first exact label match wins. A button
  // without a frame is skipped.
  for (const std::vector<trel_popup_button *> *list : {&bar, &menu_only})
    for (trel_popup_button *button : *list)
      if (button->get_window() && button->get_label() == name)
        return button->get_window();
  return nullptr;
}

trel_ansi_display *trel_popup_manager::find_pane(const char *name) const {
  trel_popup_window *window = find_window(name);
  return window ? window->pane() : nullptr;
}

trel_text_target *trel_popup_manager::popup_target(const char *name) {
  return find_pane(name);
}

void trel_popup_manager::toggle_nth(int n) {
  if (n <= 0)
    return;
  // n counts from 1 across both lists. With 3 bar and 2 menu-only buttons, n = 5 gives index 4,
  // which is 1 past the bar, so menu_only[1] toggles; n = 6 reaches 2 and nothing happens.
  size_t index = static_cast<size_t>(n - 1);
  if (index < bar.size()) {
    bar[index]->toggle_state();
    return;
  }
  index -= bar.size();
  if (index < menu_only.size())
    menu_only[index]->toggle_state();
}

void trel_popup_manager::toggle_menu_entry(int index) {
  for (const std::vector<trel_popup_button *> *list : {&bar, &menu_only})
    for (trel_popup_button *button : *list)
      if (button->menu_index == index && index >= 0) {
        button->toggle_state();
        return;
      }
}

std::vector<std::string> trel_popup_manager::menu_entry_names() const {
  // There is one slot per index handed out. A slot no listed button claims stays an empty string,
  // and indexes outside 0..menu_entries-1 are ignored.
  std::vector<std::string> names(static_cast<size_t>(menu_entries));
  for (const std::vector<trel_popup_button *> *list : {&bar, &menu_only})
    for (trel_popup_button *button : *list)
      if (button->menu_index >= 0 && button->menu_index < menu_entries)
        names[static_cast<size_t>(button->menu_index)] = button->get_label();
  return names;
}

bool trel_popup_manager::menu_entry_open(int index) const {
  for (const std::vector<trel_popup_button *> *list : {&bar, &menu_only})
    for (trel_popup_button *button : *list)
      if (button->menu_index == index && index >= 0)
        return button->get_window() && button->get_window()->IsShown();
  return false;
}

void trel_popup_manager::flash_buttons() {
  for (trel_popup_button *button : bar)
    button->flash();
}

void trel_popup_manager::rebuild_images() {
  for (const std::vector<trel_popup_button *> *list : {&bar, &menu_only})
    for (trel_popup_button *button : *list)
      button->build_images();
}

void trel_popup_manager::change_font(const trel_glyph_table *text_font,
                                     const trel_glyph_table *label_font) {
  // A null font keeps the current one. font is also kept for popups made later, and every button's
  // images are rebuilt even when only the label font changed.
  if (text_font)
    font = text_font;
  if (label_font)
    context.label_font = label_font;
  for (const std::vector<trel_popup_button *> *list : {&bar, &menu_only})
    for (trel_popup_button *button : *list) {
      if (text_font)
        button->change_font(text_font);
      button->build_images();
    }
}

void trel_popup_manager::save_positions() {
  trel_config_store &store = trel_config();
  for (const std::vector<trel_popup_button *> *list : {&bar, &menu_only})
    for (trel_popup_button *button : *list) {
      trel_popup_window *window = button->get_window();
      if (!window)
        continue;
      // The stored record is read first so fields other than place and size, such as the requested
      // text size, survive.
      trel_popup_window_record record = store.get_popup_geometry(button->get_label().c_str());
      window->GetPosition(&record.x, &record.y);
      window->GetSize(&record.width, &record.height);
      store.set_popup_geometry(record);
    }
}

void trel_popup_manager::reset_positions() {
  trel_config_store &store = trel_config();
  for (const std::vector<trel_popup_button *> *list : {&bar, &menu_only})
    for (trel_popup_button *button : *list) {
      trel_popup_window *window = button->get_window();
      if (!window)
        return;
      trel_popup_window_record record = store.get_popup_geometry(button->get_label().c_str());
      // Zeroed width and height make the next create_window for this name fall back to the
      // requested text size, since trel_popup_bounded_side then gives 0.
      window->Move(TREL_POPUP_HOME, TREL_POPUP_HOME);
      window->set_text_size(record.requested_width, record.requested_height);
      record.x = record.y = record.width = record.height = 0;
      store.set_popup_geometry(record);
    }
}

void trel_popup_manager::forget_pane(trel_popup_button *button) {
  if (output && button->get_window())
    output->forget(button->get_window()->pane());
}

void trel_popup_manager::destroy_all() {
  // Saved first, while every frame still exists to report its place.
  save_positions();
  std::vector<trel_popup_button *> gone;
  // Both lists are emptied before any button goes, so a lookup made during disposal finds no
  // popup.
  gone.swap(bar);
  gone.insert(gone.end(), menu_only.begin(), menu_only.end());
  menu_only.clear();
  for (trel_popup_button *button : gone) {
    forget_pane(button);
    dispose(button);
  }
  menu_entries = 0;
  if (menu)
    menu->reset_popup_menu();
}

void trel_popup_manager::dispose(trel_popup_button *button) {
  // With no button action running, or no application to defer to, the button is deleted now.
  // Otherwise it is marked detached and hidden along with its frame, and wxWidgets deletes it when
  // idle, after the running action has returned.
  if (busy <= 0 || !wxTheApp) {
    delete button;
    return;
  }
  button->detached = true;
  button->Show(false);
  if (button->get_window())
    button->get_window()->Hide();
  wxTheApp->ScheduleForDestruction(button);
}

void trel_popup_manager::show(bool flag) {
  // Remembered so that buttons made later start in the same state.
  shown = flag ? 1 : 0;
  for (trel_popup_button *button : bar)
    button->Show(flag);
}

void trel_popup_manager::layout() {
  // Square buttons take the bar's height less 7 pixels, 4 pixels apart after a 4-pixel margin. A
  // bar 30 high gives sides of 23, with button k at x + 4 + 27k.
  int side = std::max(1, height - 7);
  int k = 0;
  for (trel_popup_button *button : bar) {
    button->set_geometry(x + 4 + k * (side + 4), y + 4, side, side);
    k++;
  }
}

void trel_popup_manager::send(const char *prefix, const std::string &name) {
  trel_bounded_text line;
  line.append(prefix);
  line.append(name.c_str(), static_cast<int>(name.size()));
  // The sink gets prefix followed directly by the popup's name, with no blank between them.
  sink.process_command(line.text, false);
}

void trel_popup_manager::check_menu(const std::string &name, bool on) {
  if (menu)
    menu->check_popup_menu_item(name.c_str(), on);
}

void trel_popup_manager::give_focus_back(wxWindow *window) {
  if (context.transfer_focus)
    context.transfer_focus(window);
}
