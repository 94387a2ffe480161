// Fuzz target: server text through the ANSI interpreter into a scrollback
// store, in reads split where the input says, with a narrow pane so lines
// wrap often, then a re-break at another width. The input is fed again and
// again, far past the pane's limits, and after every pass the store and the
// render list must hold no more lines and bytes than their limits, and their
// memory must stay within a fixed bound: a structure that grows with the
// text it has seen rather than the text it keeps is found here.
#include "text/ansi_interpreter.h"
#include "text/textctrl_store.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int max_lines = 200;
constexpr int64_t max_bytes = 16 * 1024;
// This much text goes through the pane per input, in at most max_passes
// passes (so that a short input still runs quickly).
constexpr size_t fed_at_least = 4 * max_bytes;
constexpr size_t max_passes = 64;
// Containers may double their capacity once past what they hold, and every
// byte may carry a run or a line record; beyond that nothing may grow.
constexpr size_t memory_bound = 64 * max_bytes + 256 * 1024;

void check(bool condition) {
  if (!condition)
    abort();
}

void check_bounds(trel_textctrl_store &store, trel_ansi_interpreter &ansi, bool line_cap_holds) {
  check(store.get_text_bytes() <= max_bytes);
  check(store.get_line_count() >= 1);
  if (line_cap_holds)
    check(store.get_line_count() <= max_lines);
  const trel_render_list &list = ansi.render_list();
  check(list.text_bytes() <= max_bytes);
  check(list.line_count() <= max_lines);
  check(store.memory_usage() <= memory_bound);
  check(ansi.memory_usage() <= memory_bound);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3)
    return 0;
  trel_text_limits limits;
  limits.max_lines = max_lines;
  limits.max_bytes = max_bytes;
  trel_textctrl_store store(limits);
  int widths[256] = {0};
  for (int c = 32; c <= 126; c++)
    widths[c] = 1 + c % 9;
  store.set_font_metrics(widths, 14);
  store.set_width(40 + data[0]);
  trel_ansi_interpreter ansi(store, limits);
  size_t chunk = 1 + data[1] % 97;
  const size_t text = size - 2;
  size_t passes = fed_at_least / text + 1;
  if (passes > max_passes)
    passes = max_passes;
  for (size_t pass = 0; pass < passes; pass++) {
    for (size_t at = 2; at < size; at += chunk) {
      size_t n = size - at < chunk ? size - at : chunk;
      ansi.process_ansi_text(reinterpret_cast<const char *>(data + at), static_cast<int>(n));
    }
    check_bounds(store, ansi, true);
  }
  // A narrower pane may keep more display lines for the same text, but no
  // more bytes.
  store.set_width(7);
  check_bounds(store, ansi, false);
  if (data[2] & 1) {
    ansi.rebuild_from_render_list();
    check_bounds(store, ansi, false);
  }
  return 0;
}
