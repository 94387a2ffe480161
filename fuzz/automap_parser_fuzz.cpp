// The automap's map record parser and its animation fed arbitrary bytes.
// Beyond "no crash": every record leaves the grid within what its bytes can
// give, the transition consistent with its mode, the queue within its bound,
// and the animation always comes to rest.
#include "automap/automap_model.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition) {
  if (!condition)
    abort();
}

void check_grid(const trel_automap_model &m) {
  for (int y = 0; y < TREL_AUTOMAP_GRID; y++) {
    for (int x = 0; x < TREL_AUTOMAP_GRID; x++) {
      const trel_automap_cell &c = m.cell(x, y);
      const bool room = (x & 1) && (y & 1);
      const bool corner = !(x & 1) && !(y & 1);
      if (room) {
        check(c.link == 0);
        for (int v : {c.terrain, c.room_flags, c.room_id, c.room_extra})
          check(v >= -64 && v <= 191);
      } else {
        check(c.terrain == 0 && c.room_flags == 0 && c.room_id == 0 && c.room_extra == 0);
        if (corner)
          check((c.link & ~(63 | (63 << 16))) == 0);
        else
          check(c.link >= -64 && c.link <= 191);
      }
    }
  }
  check(m.cell(-1, 5).link == 0 && m.cell(23, 0).room_id == 0);
}

void check_animation(const trel_automap_model &m) {
  check(m.transition_phase >= 0 && m.transition_phase <= 9);
  if (m.transition_phase)
    check(m.transition_mode == 1 || m.transition_mode == 2);
  const int reach = 2 * m.cell_size;
  check(m.scroll_x >= -reach && m.scroll_x <= reach);
  check(m.scroll_y >= -reach && m.scroll_y <= reach);
  check(m.pending_count() >= 0 && m.pending_count() <= TREL_AUTOMAP_PENDING_MAX);
  check(m.catch_up >= 0 && m.catch_up <= TREL_AUTOMAP_CATCH_UP_MAX);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The first byte picks the cell size; the rest is split at 0xff bytes into
  // records, each shown or queued as the animation state decides.
  if (size == 0)
    return 0;
  trel_automap_model m;
  m.set_cell_size(data[0]);
  check(m.cell_size >= TREL_AUTOMAP_MIN_CELL && m.cell_size <= TREL_AUTOMAP_MAX_CELL);
  const char *text = reinterpret_cast<const char *>(data + 1);
  const size_t length = size - 1;

  // The whole input as one record: parsed at once.
  m.display_socket_data(text, static_cast<int>(length));
  check_grid(m);
  check_animation(m);

  size_t start = 0;
  while (start <= length) {
    size_t end = start;
    while (end < length && data[1 + end] != 0xff)
      end++;
    std::string record(text + start, end - start);
    if (!record.empty() && record[0] == '!')
      m.wall_bump(record.c_str() + 1);
    else
      m.receive_map(record.data(), static_cast<int>(record.size()));
    check_grid(m);
    check_animation(m);
    m.animation_step();
    check_animation(m);
    start = end + 1;
  }

  // Every queued map is shown in turn and the animation comes to rest.
  int ticks = 0;
  while (m.animating && ticks < 100000) {
    m.animation_step();
    check_animation(m);
    ticks++;
  }
  check(!m.animating);
  check(m.pending_count() == 0);
  check(m.scroll_x == 0 && m.scroll_y == 0 && m.transition_phase == 0);
  check_grid(m);
  return 0;
}
