// The selection model of a text pane.
#include "text/text_selection.h"

#include "support/debug_log.h"

#include <algorithm>

void trel_text_selection::clear() {
  // dragging, autoscroll_speed and url_click_pending are left as they are.
  selection_active = 0;
  start = end = anchor = drag = trel_text_position();
}

void trel_text_selection::order() {
  // Equal positions count as anchor first.
  const bool anchor_first =
      anchor.line < drag.line || (anchor.line == drag.line && anchor.offset <= drag.offset);
  start = anchor_first ? anchor : drag;
  end = anchor_first ? drag : anchor;
}

int trel_text_selection::selected_range(int line, int length, int *from, int *to) const {
  if (!selection_active || line < start.line || line > end.line)
    return 0;
  int first = line == start.line ? start.offset : 0;
  // end.offset is included, hence the + 1: start (3, 2) and end (3, 5) on a line of 10 characters
  // give [2, 6).
  int last = line == end.line ? end.offset + 1 : length;
  first = std::max(0, first);
  last = std::min(length, last);
  // A start offset at or past the line's length leaves nothing selected on that line.
  if (first >= last)
    return 0;
  *from = first;
  *to = last;
  return 1;
}

int trel_text_selection::lines_dropped(uint64_t count) {
  if (count == 0)
    return 1;
  // The count is capped so the int64 subtraction cannot overflow.
  const int64_t n = static_cast<int64_t>(std::min<uint64_t>(count, INT32_MAX));
  trel_text_position *all[] = {&start, &end, &anchor, &drag};
  bool lost = false;
  for (trel_text_position *p : all) {
    int64_t moved = p->line - n;
    if (moved < 0) {
      lost = true;
      moved = 0;
    }
    p->line = static_cast<int>(moved);
  }
  // Lost positions with nothing active and no drag are only clamped, and the call still returns 1.
  if (lost && (selection_active || dragging)) {
    clear();
    dragging = 0;
    return 0;
  }
  return 1;
}

trel_text_position trel_translate_xy_to_line_and_offset(const trel_textctrl_store &store, int x,
                                                        int y, int height) {
  trel_text_position position;
  const int line_height = store.get_line_height();
  if (line_height < 1) {
    if (debug_level >= 2)
      trel_client_debug_printf(
          "Error in trel_textctrl::translate_xy_to_line_and_offset(), font height %d.\n",
          line_height);
    return position;
  }
  trel_textctrl_reader reader(store);
  const int bottom_of = height - line_height;
  int diff = y - bottom_of;
  // Floor towards minus infinity.
  int rows = diff >= 0 ? diff / line_height : -((-diff + line_height - 1) / line_height);
  int64_t line = static_cast<int64_t>(reader.bottom_line()) + rows;
  // Kept within [0, current_line()].
  line = std::max<int64_t>(0, std::min<int64_t>(line, reader.current_line()));
  trel_text_line text;
  if (!reader.get_line(static_cast<int>(line), &text)) {
    if (line != 0 && debug_level >= 2)
      trel_client_debug_printf(
          "Error in trel_textctrl::translate_xy_to_line_and_offset(), null line %d\n",
          static_cast<int>(line));
    position.line = std::max(0, reader.current_line());
    return position;
  }
  position.line = static_cast<int>(line);
  const int *widths = reader.char_widths();
  int64_t sum = 0;
  const int target = std::max(0, x);
  position.offset = text.length;
  // The offset is the first character whose running width reaches x: widths of 8 and x = 20 give
  // sums 8, 16, 24 and offset 2. When x is past the text, the offset is the line's length.
  for (int i = 0; i < text.length; i++) {
    sum += widths[static_cast<unsigned char>(text.text[i])];
    if (sum >= target) {
      position.offset = i;
      break;
    }
  }
  return position;
}

int trel_line_text(const trel_textctrl_store &store, int index, std::string *text) {
  trel_textctrl_reader reader(store);
  trel_text_line line;
  if (!reader.get_line(index, &line))
    return 0;
  // Capped at TREL_TEXTCTRL_APPEND_LIMIT characters.
  text->assign(line.text, static_cast<size_t>(std::min(line.length, TREL_TEXTCTRL_APPEND_LIMIT)));
  return 1;
}

int trel_selection_text(const trel_textctrl_store &store, const trel_text_selection &selection,
                        std::string *text) {
  text->clear();
  trel_textctrl_reader reader(store);
  const trel_text_position &s = selection.start;
  const trel_text_position &e = selection.end;
  // Gathered apart and swapped in only on success, so a missing line leaves text empty.
  std::string out;
  for (int index = s.line; index <= e.line; index++) {
    trel_text_line line;
    if (!reader.get_line(index, &line)) {
      if (debug_level >= 2)
        trel_client_debug_printf("Error in copy_selection_to_clipboard(), line %d NULL.\n", index);
      return 0;
    }
    int from = index == s.line ? s.offset : 0;
    int to = index == e.line ? e.offset + 1 : line.length;
    from = std::max(0, std::min(from, line.length));
    // to never falls below from, so the appended length is never negative.
    to = std::max(from, std::min(to, line.length));
    out.append(line.text + from, static_cast<size_t>(to - from));
    // Lines not marked complete run into the next without a newline.
    if (index != e.line && line.complete)
      out += '\n';
  }
  text->swap(out);
  return 1;
}
