// The rules of the button bars that need no display: how a button answers
// the mouse, the direction pad's table, where the hint buttons and the
// function keys go, and what the server's button records mean.
#pragma once
#include <string>

// Button states.
constexpr int TREL_BUTTON_NORMAL = 0;
constexpr int TREL_BUTTON_PRESSED = 1;
constexpr int TREL_BUTTON_DISABLED = 2;

enum class trel_mouse_kind { enter, leave, left_down, left_up, other_down, other };

struct trel_button_mouse_state {
  int state = TREL_BUTTON_NORMAL;
  bool hover = false;
};

// Applies one mouse event to a button's state and hover. Returns true when
// the button fires (a plain button on the left press, a latching one on any
// press). A disabled button ignores the mouse.
bool trel_button_mouse(trel_button_mouse_state &button, bool latching, trel_mouse_kind kind);

// One button of the direction pad: its label, the command it sends, its
// place relative to the pad's corner and its bit in the exits code (0 for
// "Out", which has none).
struct trel_direction_entry {
  const char *label;
  const char *command;
  int x, y, width, height;
  int exit_bit;
};

constexpr int TREL_DIRECTION_BUTTONS = 11;
constexpr int TREL_DIRECTION_PAD_W = 97;
constexpr int TREL_DIRECTION_PAD_H = 130;
const trel_direction_entry &trel_direction_button(int index); // index 0..10

constexpr int TREL_HINT_BUTTONS = 12;
constexpr int TREL_HINT_BUTTON_W = 97;
constexpr int TREL_HINT_BUTTON_H = 26;
constexpr int TREL_HINT_BUTTON_STEP = 33;
constexpr int TREL_HINT_GAP = 16;

struct trel_hint_place {
  bool shown = false;
  int y = 0;
};

// Places the hint column: defined[i] says whether button i + 1 has a
// command. Shown buttons stack every 33 pixels from group_y; the top and
// each run of empty buttons leave a 16-pixel gap.
void trel_hint_layout(const bool defined[TREL_HINT_BUTTONS], int group_y,
                      trel_hint_place places[TREL_HINT_BUTTONS]);

constexpr int TREL_FKEY_BUTTONS = 8;

struct trel_fkey_place {
  int x = 0, y = 0, side = 1;
};

// Where function key i (0..7) goes in a bar at (x, y) of the given height.
trel_fkey_place trel_fkey_layout(int bar_x, int bar_y, int bar_height, int index);
// The bar's width for a height (8 h - 10).
int trel_fkey_bar_width(int height);

// A hint button record: the label is the first line, the command what
// follows the first line feed. has_command is false for a record that clears
// the button.
struct trel_hint_record {
  std::string label;
  std::string command;
  bool has_command = false;
};
trel_hint_record trel_parse_hint_record(const char *data, int length);

// A function key record's text: leading line feeds skipped, then up to the
// next line feed (at most 5999 characters). Empty clears the key.
std::string trel_parse_fkey_record(const char *data, int length);

// What a "dirs" record asks of the pad: enable is 1 ("on"), 0 ("off") or -1
// (a word that is neither); exits is the exits code or -1 when none is given.
struct trel_dirs_record {
  int enable = -1;
  int exits = -1;
};
trel_dirs_record trel_parse_dirs_record(const char *data);
