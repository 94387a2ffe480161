// The selection of a text pane, display-free: the selection fields, the
// mapping from a pixel position to a text position, which characters of a
// line are selected, and the text a selection copies. trel_textctrl drives
// it from the mouse; the painter asks it what to highlight.
#pragma once
#include "text/textctrl_store.h"

#include <cstdint>
#include <string>

// A display line index and a character offset into that line's text.
struct trel_text_position {
  int line = 0;
  int offset = 0;
};
inline bool operator==(const trel_text_position &a, const trel_text_position &b) {
  return a.line == b.line && a.offset == b.offset;
}
inline bool operator!=(const trel_text_position &a, const trel_text_position &b) {
  return !(a == b);
}

// The background behind selected characters.
constexpr int TREL_SELECTION_GREY = 64;

class trel_text_selection {
public:
  int autoscroll_speed = 0;
  int url_click_pending = 0;
  int dragging = 0;
  int selection_active = 0;
  trel_text_position start, end, anchor, drag;

  // Every field from selection_active on becomes 0.
  void clear();
  // The earlier of anchor and drag point becomes start, the later end.
  void order();
  // The characters [from, to) of line index that are drawn selected (a line
  // of length characters); 0 when none are.
  int selected_range(int line, int length, int *from, int *to) const;
  // The store dropped count old lines: every line number moves up. A
  // selection that began in a dropped line goes away. Returns 1 when the
  // selection survived (or there was none).
  int lines_dropped(uint64_t count);
};

// The text position under (x, y), in pixels of a text area of the given
// height that shows store. Reports and returns line 0, offset 0 when the
// store has no font.
trel_text_position trel_translate_xy_to_line_and_offset(const trel_textctrl_store &store, int x,
                                                        int y, int height);

// The text of display line index (at most 5999 characters). Returns 0 when
// the line does not exist.
int trel_line_text(const trel_textctrl_store &store, int index, std::string *text);

// The text the selection copies: within one line the characters from start
// to end offset, both included; across lines the rest of the start line,
// the lines between and the end line up to its end offset, with "\n" after
// each complete line but the last. Returns 0 (reported) when a line is
// missing, and text is then left empty.
int trel_selection_text(const trel_textctrl_store &store, const trel_text_selection &selection,
                        std::string *text);
