// The direction pad, the hint-button column and the function-key row.
#include "widgets/button_bars.h"

#include "session/command_sink.h"
#include "support/debug_log.h"

#include <cstdio>

// ---------------------------------------------------------------------------
// Direction pad

trel_direction_buttons::trel_direction_buttons(wxWindow *parent_window,
                                               const trel_button_context *context)
    : trel_transparent_window(parent_window) {
  // Each button is created on parent, named after its command, and starts disabled with the label
  // and command of its table entry.
  for (int i = 0; i < TREL_DIRECTION_BUTTONS; i++) {
    const trel_direction_entry &e = trel_direction_button(i);
    buttons[i] = new trel_command_button(parent, context);
    buttons[i]->SetName(wxString("direction ") + e.command);
    buttons[i]->configure(e.label, e.command, false);
  }
}

// Placing the buttons only when they are shown keeps their geometry in step with the pad's x and y
// before they appear.
void trel_direction_buttons::show(bool flag) {
  if (flag)
    layout();
  for (trel_command_button *b : buttons)
    b->Show(flag);
}

void trel_direction_buttons::layout() {
  for (int i = 0; i < TREL_DIRECTION_BUTTONS; i++) {
    const trel_direction_entry &e = trel_direction_button(i);
    // Table offsets are relative to the pad's x and y.
    buttons[i]->set_geometry(x + e.x, y + e.y, e.width, e.height);
  }
}

// Builds directly rather than marking images stale, so a theme or font change takes effect even
// when nothing else did.
void trel_direction_buttons::rebuild_images() {
  for (trel_command_button *b : buttons)
    b->build_images();
}

void trel_direction_buttons::set_enabled(bool flag) {
  for (trel_command_button *b : buttons)
    b->set_enabled(flag);
}

void trel_direction_buttons::set_exits(int code) {
  for (int i = 0; i < TREL_DIRECTION_BUTTONS; i++) {
    int bit = trel_direction_button(i).exit_bit;
    // An exit_bit of 0 keeps its button always lit; code 5 lights the buttons whose bit is 1 or 4.
    bool lit = bit == 0 || (code & bit) != 0;
    if (buttons[i]->is_lit() != lit)
      buttons[i]->set_lit(lit);
  }
}

trel_command_button *trel_direction_buttons::button(int index) {
  return index >= 0 && index < TREL_DIRECTION_BUTTONS ? buttons[index] : nullptr;
}

// ---------------------------------------------------------------------------
// Hint buttons

trel_hint_buttons::trel_hint_buttons(wxWindow *parent_window, const trel_button_context *context)
    : trel_transparent_window(parent_window) {
  for (int i = 0; i < TREL_HINT_BUTTONS; i++) {
    buttons[i] = new trel_command_button(parent, context);
    buttons[i]->SetName(wxString::Format("hint button %d", i + 1));
    // All start hidden; layout decides which ones appear.
    buttons[i]->Show(false);
  }
}

void trel_hint_buttons::show(bool flag) {
  // Showing goes through layout, which does nothing while shown is false and shows only defined
  // buttons; hiding hides them all.
  if (flag) {
    layout();
    return;
  }
  for (trel_command_button *b : buttons)
    b->Show(false);
}

void trel_hint_buttons::layout() {
  if (!shown)
    return;
  bool defined[TREL_HINT_BUTTONS];
  for (int i = 0; i < TREL_HINT_BUTTONS; i++)
    defined[i] = buttons[i]->get_state() != TREL_BUTTON_DISABLED;
  trel_hint_place places[TREL_HINT_BUTTONS];
  // trel_hint_layout gives each button, from the column's y, a y and whether it shows.
  trel_hint_layout(defined, y, places);
  for (int i = 0; i < TREL_HINT_BUTTONS; i++) {
    if (places[i].shown) {
      wxRect place(x, places[i].y, TREL_HINT_BUTTON_W, TREL_HINT_BUTTON_H);
      // Geometry and visibility change only when they differ, so repeated layouts after resent
      // records move nothing.
      if (buttons[i]->GetRect() != place)
        buttons[i]->set_geometry(place.x, place.y, place.width, place.height);
      if (!buttons[i]->IsShown())
        buttons[i]->Show(true);
    } else if (buttons[i]->IsShown()) {
      buttons[i]->Show(false);
    }
  }
}

void trel_hint_buttons::rebuild_images() {
  for (trel_command_button *b : buttons)
    b->build_images();
}

bool trel_hint_buttons::setup_button(int number, const char *data, int length) {
  // Numbers are 1-based; out of range returns false, so no layout is requested, and is logged only
  // at debug level 2 or more.
  if (number < 1 || number > TREL_HINT_BUTTONS) {
    if (debug_level >= 2)
      trel_client_debug_printf("Warning in trel_hint_buttons::setup_button(), requested button "
                               "number %d is bogus.  Ignoring.\n",
                               number);
    return false;
  }
  trel_hint_record record = trel_parse_hint_record(data, length);
  trel_command_button *b = buttons[number - 1];
  bool was_defined = b->get_state() != TREL_BUTTON_DISABLED;
  // A record with a command enables and lights the button; one without clears, disables and
  // unlights it.
  if (record.has_command) {
    b->configure(record.label.c_str(), record.command.c_str(), true);
    b->set_lit(true);
  } else {
    b->configure("", nullptr, false);
    b->set_lit(false);
  }
  // The server resends its context button with every room; the column only
  // moves when a button comes or goes.
  return was_defined != record.has_command;
}

void trel_hint_buttons::clear_all() {
  for (trel_command_button *b : buttons)
    b->configure("", nullptr, false);
  layout();
}

void trel_hint_buttons::flash_all() {
  for (trel_command_button *b : buttons)
    b->flash();
}

void trel_hint_buttons::show_reconnect_buttons() {
  for (trel_command_button *b : buttons)
    b->configure("", nullptr, false);
  buttons[0]->configure("Connect", "connect", true);
  buttons[0]->set_lit(true);
  buttons[TREL_HINT_BUTTONS - 1]->configure("Quit", "quit", true);
  buttons[TREL_HINT_BUTTONS - 1]->set_lit(true);
  layout();
}

trel_command_button *trel_hint_buttons::button(int number) {
  return number >= 1 && number <= TREL_HINT_BUTTONS ? buttons[number - 1] : nullptr;
}

// ---------------------------------------------------------------------------
// Function keys

trel_fkey_button::trel_fkey_button(wxWindow *parent, int number_,
                                   const trel_button_context *context_)
    : trel_image_button(parent, wxID_ANY), context(context_), number(number_) {
  SetName(wxString::Format("function key %d", number));
  Bind(wxEVT_BUTTON, &trel_fkey_button::on_click, this);
  // Constructing with no text still gives the key its command, its key label and images before any
  // record arrives.
  set_fkey(nullptr, false, false);
}

void trel_fkey_button::set_fkey(const char *new_text, bool new_show_text, bool enabled) {
  // The text is cut to 399 characters.
  text = new_text ? std::string(new_text, strnlen(new_text, TREL_BUTTON_TEXT_MAX)) : std::string();
  char buffer[16];
  // The command is zero-padded to two digits: key 3 gets "f03" and the label "F3".
  snprintf(buffer, sizeof buffer, "f%02d", number);
  command = buffer;
  snprintf(buffer, sizeof buffer, "F%d", number);
  key_label = buffer;
  show_text = new_show_text;
  enabled_value = enabled;
  // The lines are split before the images are built, because the images draw them.
  split_label();
  build_images();
}

void trel_fkey_button::set_show_text(bool flag) {
  if (show_text == flag)
    return;
  show_text = flag;
  build_images();
}

void trel_fkey_button::size_changed(bool bitmap_replaced) {
  // Line breaks depend on the bitmap's width, so only a new bitmap needs them split again.
  if (!bitmap_replaced)
    return;
  split_label();
  build_images();
}

void trel_fkey_button::split_label() {
  lines = trel_split_lines();
  // Without a label font the lines stay empty and no text is drawn.
  if (context && context->label_font)
    lines = trel_split_label(text.c_str(), offscreen_bitmap->width(), *context->label_font);
}

void trel_fkey_button::build_images() {
  trel_fkey_look look;
  look.key_label = key_label.c_str();
  look.small_font = context ? context->small_font : nullptr;
  look.label_font = context ? context->label_font : nullptr;
  look.lines = &lines;
  look.show_text = show_text;
  trel_button_images built;
  trel_build_fkey_images(built, offscreen_bitmap->width(), offscreen_bitmap->height(),
                         trel_current_button_theme(), look);
  take_images(built);
}

void trel_fkey_button::on_click(wxCommandEvent &) {
  // The command is sent only when a logged-in check exists and reports true; focus is handed on
  // either way.
  if (context && context->sink && context->logged_in && context->logged_in()) {
    std::string line = command;
    context->sink->process_command(line.c_str(), false);
  }
  if (context && context->transfer_focus)
    context->transfer_focus(this);
}

trel_fkey_manager::trel_fkey_manager(wxWindow *parent_window, const trel_button_context *context)
    : trel_transparent_window(parent_window) {
  for (int i = 0; i < TREL_FKEY_BUTTONS; i++)
    buttons[i] = new trel_fkey_button(parent, i + 1, context);
}

void trel_fkey_manager::show(bool flag) {
  for (trel_fkey_button *b : buttons)
    b->Show(flag);
}

void trel_fkey_manager::layout() {
  for (int i = 0; i < TREL_FKEY_BUTTONS; i++) {
    // Each key is a square placed by trel_fkey_layout from the bar's position and height.
    trel_fkey_place p = trel_fkey_layout(x, y, height, i);
    buttons[i]->set_geometry(p.x, p.y, p.side, p.side);
  }
}

void trel_fkey_manager::rebuild_images() {
  for (trel_fkey_button *b : buttons) {
    // The label font may have changed size, so the lines break anew.
    b->size_changed(true);
  }
}

void trel_fkey_manager::setup_button(int number, const char *data, int length) {
  // Numbers 9 to 12 are dropped silently, without the warning other bad numbers get.
  if (number >= 9 && number <= 12)
    return; // keys without a button
  if (number < 1 || number > TREL_FKEY_BUTTONS) {
    if (debug_level >= 2)
      trel_client_debug_printf("Warning in trel_fkey_manager::setup_button(), requested button "
                               "number %d is bogus.  Ignoring.\n",
                               number);
    return;
  }
  std::string text = trel_parse_fkey_record(data, length);
  // An empty text clears and disables the key; otherwise the manager's current show-text setting
  // applies.
  if (text.empty())
    buttons[number - 1]->set_fkey(nullptr, false, false);
  else
    buttons[number - 1]->set_fkey(text.c_str(), texts_shown, true);
}

void trel_fkey_manager::show_texts(bool flag) {
  // Stored so keys set up later by setup_button follow the same setting.
  texts_shown = flag;
  for (trel_fkey_button *b : buttons)
    b->set_show_text(flag);
}

trel_fkey_button *trel_fkey_manager::button(int number) {
  return number >= 1 && number <= TREL_FKEY_BUTTONS ? buttons[number - 1] : nullptr;
}
