// Taking a "window_create" payload apart, line by line, with the server's
// text size held to sane bounds.
#include "popups/window_create.h"

#include "support/text_utils.h"

#include <cstdlib>

namespace {

// Reads the line that starts at *position into line (cut to
// TREL_POPUP_LINE_MAX characters). Returns true when the line ended with a
// line feed; *position then points past it.
bool read_line(const char *data, int length, int *position, std::string *line) {
  line->clear();
  int p = *position;
  while (p < length && data[p] != '\n') {
    if (static_cast<int>(line->size()) < TREL_POPUP_LINE_MAX)
      line->push_back(data[p]);
    p++;
  }
  if (p >= length) {
    *position = length;
    return false;
  }
  *position = p + 1;
  // A server that ends its lines with CR LF means the same line.
  if (!line->empty() && line->back() == '\r')
    line->pop_back();
  return true;
}

// The decimal number at the start of text (after blanks), held to 1..limit;
// 0 when there is none.
int bounded_number(const char *text, int limit) {
  if (!text)
    return 0;
  while (*text == ' ' || *text == '\t')
    text++;
  long value = 0;
  if (!parse_number(text, &value))
    return 0;
  if (value < 1)
    return 1;
  return value > limit ? limit : static_cast<int>(value);
}

} // namespace

int trel_parse_window_create(const char *data, int length, trel_window_create_spec *parsed) {
  if (!parsed)
    return TREL_WINDOW_CREATE_NO_NAME;
  *parsed = trel_window_create_spec();
  if (!data || length < 0)
    length = 0;
  int position = 0;
  std::string size_line, options;
  if (!read_line(data, length, &position, &parsed->name))
    return TREL_WINDOW_CREATE_NO_NAME;
  if (!read_line(data, length, &position, &parsed->title))
    return TREL_WINDOW_CREATE_NO_TITLE;
  if (!read_line(data, length, &position, &size_line))
    return TREL_WINDOW_CREATE_NO_SIZE;
  if (!read_line(data, length, &position, &parsed->command))
    return TREL_WINDOW_CREATE_NO_COMMAND;
  if (static_cast<int>(parsed->command.size()) > TREL_POPUP_COMMAND_MAX)
    parsed->command.resize(TREL_POPUP_COMMAND_MAX);
  read_line(data, length, &position, &options);

  int columns = bounded_number(size_line.c_str(), TREL_POPUP_MAX_COLUMNS);
  const char *second = next_arg(size_line.c_str());
  int rows = bounded_number(second, TREL_POPUP_MAX_ROWS);
  parsed->columns = columns > 0 ? columns : 1;
  parsed->rows = rows > 0 ? rows : 1;

  const char *word = options.c_str();
  while (*word == ' ' || *word == '\t')
    word++;
  for (; word && *word; word = next_arg(word)) {
    if (word_equal(word, "noscroll"))
      parsed->noscroll = true;
    else if (word_equal(word, "nowrap"))
      parsed->nowrap = true;
    else if (word_equal(word, "menuonly"))
      parsed->menuonly = true;
  }
  return TREL_WINDOW_CREATE_OK;
}

const char *trel_window_create_error_text(int result) {
  switch (result) {
  case TREL_WINDOW_CREATE_NO_NAME:
    return "Error in trel_popup_manager::create_window(), no name.\n";
  case TREL_WINDOW_CREATE_NO_TITLE:
    return "Error in trel_popup_manager::create_window(), no title.\n";
  case TREL_WINDOW_CREATE_NO_SIZE:
    return "Error in trel_popup_manager::create_window(), no size.\n";
  case TREL_WINDOW_CREATE_NO_COMMAND:
    return "Error in trel_popup_manager::create_window(), no command.\n";
  default:
    return nullptr;
  }
}
