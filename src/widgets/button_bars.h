// The three button bars around the main text pane: the direction pad, the
// column of server-defined hint buttons and the row of function keys.
#pragma once
#include "widgets/button.h"

#include <string>

// Eleven buttons that walk, lit for the exits of the current room.
class trel_direction_buttons : public trel_transparent_window {
public:
  trel_direction_buttons(wxWindow *parent_window, const trel_button_context *context);

  void show(bool flag) override;
  void layout() override;
  void rebuild_images() override;

  void set_enabled(bool flag);
  // Lights each direction whose bit is set in code; "Out" stays lit.
  void set_exits(int code);
  // Button index 0..10 in the pad's table order (nullptr outside).
  trel_command_button *button(int index);
  static int preferred_width() { return TREL_DIRECTION_PAD_W; }
  static int preferred_height() { return TREL_DIRECTION_PAD_H; }

private:
  trel_command_button *buttons[TREL_DIRECTION_BUTTONS];
};

// Up to twelve buttons whose labels and commands the server defines.
class trel_hint_buttons : public trel_transparent_window {
public:
  trel_hint_buttons(wxWindow *parent_window, const trel_button_context *context);

  void show(bool flag) override;
  void layout() override;
  void rebuild_images() override;

  // A "b<number>" record's payload: a label line and a command, or a label
  // alone to clear the button. Returns true when a button came or went, so
  // the column needs a layout() (left to the caller: a batch of records
  // needs only one).
  bool setup_button(int number, const char *data, int length);
  void clear_all();
  void flash_all();
  // Only "Connect" (button 1) and "Quit" (button 12), both working.
  void show_reconnect_buttons();
  // Button number 1..12 (nullptr outside).
  trel_command_button *button(int number);

private:
  trel_command_button *buttons[TREL_HINT_BUTTONS];
};

// A function key: "F1" to "F8" and the server's text for the key in two lines.
class trel_fkey_button : public trel_image_button {
public:
  trel_fkey_button(wxWindow *parent, int number, const trel_button_context *context);

  // Text (null clears it), whether the text shows, and the enabled value
  // that comes with it (kept, not read).
  void set_fkey(const char *text, bool show_text, bool enabled);
  void set_show_text(bool flag);
  const std::string &get_text() const { return text; }
  const std::string &get_command() const { return command; }
  const trel_split_lines &get_lines() const { return lines; }
  bool text_shown() const { return show_text; }

  void size_changed(bool bitmap_replaced) override;
  void build_images();

private:
  void split_label();
  void on_click(wxCommandEvent &event);

  const trel_button_context *context;
  std::string text;
  std::string command;
  std::string key_label;
  bool show_text = false;
  bool enabled_value = false;
  int number;
  trel_split_lines lines;
};

// Eight function keys in a row along the bottom of the window.
class trel_fkey_manager : public trel_transparent_window {
public:
  trel_fkey_manager(wxWindow *parent_window, const trel_button_context *context);

  void show(bool flag) override;
  void layout() override;
  void rebuild_images() override;

  // A "bf<number>" record's payload: the key's text, or nothing to clear it.
  void setup_button(int number, const char *data, int length);
  // Texts show while logged in and hide when the connection ends.
  void show_texts(bool flag);
  // Key number 1..8 (nullptr outside).
  trel_fkey_button *button(int number);
  static int preferred_width(int height) { return trel_fkey_bar_width(height); }

private:
  trel_fkey_button *buttons[TREL_FKEY_BUTTONS];
  bool texts_shown = false;
};
