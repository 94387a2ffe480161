// The "window_create" record taken apart: a popup's name, title, text size,
// opening command and options. Needs no display.
#pragma once
#include <string>

// The server's columns and rows are held to these, so that no record can ask
// for a frame or a bitmap larger than a screen could show.
constexpr int TREL_POPUP_MAX_COLUMNS = 400;
constexpr int TREL_POPUP_MAX_ROWS = 200;
// The command sent each time the popup opens is kept to 399 characters.
constexpr int TREL_POPUP_COMMAND_MAX = 399;
// Each line of the record is read to at most 5999 characters.
constexpr int TREL_POPUP_LINE_MAX = 5999;

// What parsing can report (the record is dropped on any negative result).
enum trel_window_create_result {
  TREL_WINDOW_CREATE_OK = 1,
  TREL_WINDOW_CREATE_NO_NAME = -1,
  TREL_WINDOW_CREATE_NO_TITLE = -2,
  TREL_WINDOW_CREATE_NO_SIZE = -3,
  TREL_WINDOW_CREATE_NO_COMMAND = -4,
};

struct trel_window_create_spec {
  std::string name;
  std::string title;
  // Held to 1..TREL_POPUP_MAX_COLUMNS and 1..TREL_POPUP_MAX_ROWS. A size line
  // with one number gives one row.
  int columns = 1;
  int rows = 1;
  std::string command;
  bool noscroll = false;
  bool nowrap = false;
  bool menuonly = false;
};

// Reads the five lines of a "window_create" payload of length bytes into
// parsed. Lines 1 to 4 must each end with a line feed; the options line may be
// empty or missing. Returns TREL_WINDOW_CREATE_OK or the negative code of the
// first line that is not ended.
int trel_parse_window_create(const char *data, int length, trel_window_create_spec *parsed);

// The debug message for a negative result ("Error in ..., no name.\n"), or
// nullptr for any other value.
const char *trel_window_create_error_text(int result);
