// Mouse rules, the direction pad's table, the bars' placement and the
// parsing of the server's button records.
#include "widgets/button_rules.h"

#include "session/tag_table.h"
#include "support/text_utils.h"
#include "widgets/button_art.h"

#include <cstring>

namespace {

// In creation order; "Down" is the left button of the top row.
const trel_direction_entry DIRECTIONS[TREL_DIRECTION_BUTTONS] = {
    {"NW", "nwest", 0, 33, 31, 31, 128}, {"N", "north", 33, 33, 31, 31, 1},
    {"NE", "neast", 66, 33, 31, 31, 2},  {"W", "west", 0, 66, 31, 31, 64},
    {"Out", "out", 33, 66, 31, 31, 0},   {"E", "east", 66, 66, 31, 31, 4},
    {"SW", "swest", 0, 99, 31, 31, 32},  {"S", "south", 33, 99, 31, 31, 16},
    {"SE", "seast", 66, 99, 31, 31, 8},  {"Up", "up", 49, 0, 48, 31, 256},
    {"Down", "down", 0, 0, 48, 31, 512},
};

// The longest text a record field holds (the size of a composed text).
constexpr int RECORD_TEXT_MAX = TREL_TEXT_SIZE - 1;

} // namespace

// Hover is updated first, so a latching button still tracks enter and leave. A plain button fires
// only on the left press; the left release or leaving sets it back to normal, and other buttons'
// presses do nothing. A latching button fires on every press of any mouse button and ignores
// releases.
bool trel_button_mouse(trel_button_mouse_state &button, bool latching, trel_mouse_kind kind) {
  // A disabled button returns before the hover update, so its hover flag stays as it was.
  if (button.state == TREL_BUTTON_DISABLED)
    return false;
  if (kind == trel_mouse_kind::leave)
    button.hover = false;
  else if (kind == trel_mouse_kind::enter)
    button.hover = true;
  // Only the latching branch uses this; it counts right, middle and extra buttons as presses too.
  bool press = kind == trel_mouse_kind::left_down || kind == trel_mouse_kind::other_down;
  if (!latching) {
    if (kind == trel_mouse_kind::left_down) {
      button.state = TREL_BUTTON_PRESSED;
      return true;
    }
    if (kind == trel_mouse_kind::left_up || kind == trel_mouse_kind::leave)
      button.state = TREL_BUTTON_NORMAL;
    return false;
  }
  if (!press)
    return false;
  // Each press flips the state, so two presses bring a latching button back to normal, and both
  // presses fire.
  button.state = button.state == TREL_BUTTON_NORMAL ? TREL_BUTTON_PRESSED : TREL_BUTTON_NORMAL;
  return true;
}

// An index outside 0..10 falls back to entry 0, the NW button.
const trel_direction_entry &trel_direction_button(int index) {
  if (index < 0 || index >= TREL_DIRECTION_BUTTONS)
    index = 0;
  return DIRECTIONS[index];
}

void trel_hint_layout(const bool defined[TREL_HINT_BUTTONS], int group_y,
                      trel_hint_place places[TREL_HINT_BUTTONS]) {
  int y = group_y;
  bool previous_hidden = true;
  for (int i = 0; i < TREL_HINT_BUTTONS; i++) {
    // Each slot is reset first, so a hidden button comes out with shown false and y 0.
    places[i] = trel_hint_place();
    if (!defined[i]) {
      previous_hidden = true;
      continue;
    }
    // Example with group_y 0 and only buttons 1, 2 and 5 defined: button 1 at 16, button 2 at 49,
    // then 3 and 4 leave a run, so button 5 sits at 82 + 16 = 98.
    int top = previous_hidden ? y + TREL_HINT_GAP : y;
    places[i].shown = true;
    places[i].y = top;
    y = top + TREL_HINT_BUTTON_STEP;
    previous_hidden = false;
  }
}

// The key's side is the bar height less 5, but at least 1, and keys sit 3 pixels apart. For a
// height of 30 the side is 25 and key index 2 starts at bar_x + 3 + 2 * 28 = bar_x + 59.
trel_fkey_place trel_fkey_layout(int bar_x, int bar_y, int bar_height, int index) {
  trel_fkey_place place;
  int side = bar_height - 5;
  if (side < 1)
    side = 1;
  place.side = side;
  place.x = bar_x + 3 + index * (side + 3);
  place.y = bar_y + 3;
  return place;
}

// The last key ends at 3 + 7 (h - 2) + (h - 5) = 8h - 16, so this width leaves 6 pixels right of
// key 8 at any height.
int trel_fkey_bar_width(int height) {
  return 8 * height - 10;
}

// Example: "Look\nlook" gives label "Look" and command "look". Both "Look" and "Look\n" give the
// label alone with has_command false.
trel_hint_record trel_parse_hint_record(const char *data, int length) {
  trel_hint_record record;
  if (!data || length <= 0)
    return record;
  // The record ends at its first NUL byte or after length bytes, whichever comes first.
  const char *end = data + strnlen(data, static_cast<size_t>(length));
  const char *feed = static_cast<const char *>(memchr(data, '\n', static_cast<size_t>(end - data)));
  const char *label_end = feed ? feed : end;
  size_t label_length = static_cast<size_t>(label_end - data);
  if (label_length > RECORD_TEXT_MAX)
    label_length = RECORD_TEXT_MAX;
  record.label.assign(data, label_length);
  // A line feed as the last character leaves an empty command, which counts as none.
  if (!feed || feed + 1 >= end)
    return record;
  size_t command_length = static_cast<size_t>(end - (feed + 1));
  if (command_length > TREL_BUTTON_TEXT_MAX)
    command_length = TREL_BUTTON_TEXT_MAX;
  record.command.assign(feed + 1, command_length);
  record.has_command = true;
  return record;
}

// Example: "\n\nsay hi\nmore" gives "say hi"; a record of line feeds only gives an empty text.
std::string trel_parse_fkey_record(const char *data, int length) {
  if (!data || length <= 0)
    return std::string();
  const char *end = data + strnlen(data, static_cast<size_t>(length));
  const char *p = data;
  while (p < end && *p == '\n')
    p++;
  const char *feed = static_cast<const char *>(memchr(p, '\n', static_cast<size_t>(end - p)));
  const char *text_end = feed ? feed : end;
  size_t text_length = static_cast<size_t>(text_end - p);
  if (text_length > RECORD_TEXT_MAX)
    text_length = RECORD_TEXT_MAX;
  return std::string(p, text_length);
}

// The first word is compared with "on" and "off"; any other word leaves enable at -1. The word
// that next_arg yields is turned into the exits code.
trel_dirs_record trel_parse_dirs_record(const char *data) {
  trel_dirs_record record;
  if (!data)
    return record;
  if (word_equal(data, "on"))
    record.enable = 1;
  else if (word_equal(data, "off"))
    record.enable = 0;
  const char *word = next_arg(data);
  // A code below 0 comes from bytes that are no letters at all; it would
  // light every direction, so it counts as no code.
  int code = word ? exits_code(word) : -1;
  if (code >= 0)
    record.exits = code;
  return record;
}
