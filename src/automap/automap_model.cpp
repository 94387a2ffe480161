// The automap grid, the map record parser, the scroll animation with its
// pending queue, the wall bump and the caption state.
#include "automap/automap_model.h"

#include "support/debug_log.h"
#include "support/random.h"
#include "support/sound_cues.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// The bytes of a record that count: up to length, the first NUL or the
// record limit, whichever comes first.
int record_length(const char *text, int length) {
  if (!text || length <= 0)
    return 0;
  int limit = std::min(length, TREL_AUTOMAP_RECORD_MAX);
  const void *nul = memchr(text, 0, static_cast<size_t>(limit));
  return nul ? static_cast<int>(static_cast<const char *>(nul) - text) : limit;
}

// The five sections of a map record: lines, items per line, bytes per item
// and the cell of item c on line k.
enum section_kind { north_south, east_west, corner_a, corner_b, rooms };

struct section {
  section_kind kind;
  const char *name;
  int lines;
  int items;
};

const section sections[] = {
    {north_south, "1", 12, 11}, {east_west, "2", 11, 12}, {corner_a, "2a", 12, 12},
    {corner_b, "2b", 12, 12},   {rooms, "3", 11, 11},
};

// Scroll of a move byte 'A' to 'H', in units of 2 cells.
const int move_dx[8] = {0, -1, 0, 1, -1, -1, 1, 1};
const int move_dy[8] = {1, 0, -1, 0, 1, -1, -1, 1};
// Wall bump of a direction 0 to 7, in units of 2/3 of a cell.
const int bump_dx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
const int bump_dy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};

const trel_automap_cell empty_cell;

void report_bogus(int code, const char *section_name) {
  if (debug_level >= 2)
    trel_client_debug_printf("Error in trel_automap_renderer::display_socket_data() - bogus char "
                             "'%d' found in section %s.\n",
                             code, section_name);
}

// Reads the items of one line of a section from bytes[p] on (p < n), width
// bytes an item, and hands each to store(c, item); stops at a line feed, at
// the end of the record or after the section's items, reporting what does
// not belong there. Returns where it stopped. One loop per kind of section,
// since a map comes with every step the player takes.
template <int width, typename Store>
int read_line_items(const unsigned char *bytes, int p, int n, const section &sec, Store &&store) {
  for (int c = 0;;) {
    // A group needs four bytes; an incomplete one at the end of the record
    // stores nothing.
    if (width > 1 && n - p < width) {
      report_bogus(0, sec.name);
      return n;
    }
    store(c, bytes + p);
    p += width;
    c++;
    if (p >= n) {
      report_bogus(0, sec.name);
      return p;
    }
    if (bytes[p] == '\n')
      return p;
    if (c == sec.items) {
      report_bogus(bytes[p], sec.name);
      return p;
    }
  }
}

int move_toward_zero(int value, int speed) {
  if (value > 0)
    return value > speed ? value - speed : 0;
  if (value < 0)
    return value < -speed ? value + speed : 0;
  return 0;
}

} // namespace

trel_automap_model::trel_automap_model() {
  clear_cells();
}

// An empty cell is all zero bytes, so a map record clears the grid with one
// memset: filling it cell by cell cost a fifth of reading the record.
static_assert(std::is_trivially_copyable_v<trel_automap_cell>);
static_assert(trel_automap_cell().terrain == 0 && trel_automap_cell().room_flags == 0 &&
              trel_automap_cell().room_id == 0 && trel_automap_cell().room_extra == 0 &&
              trel_automap_cell().link == 0);

void trel_automap_model::clear_cells() {
  std::memset(cells, 0, sizeof cells);
}

const trel_automap_cell &trel_automap_model::cell(int x, int y) const {
  if (x < 0 || y < 0 || x >= TREL_AUTOMAP_GRID || y >= TREL_AUTOMAP_GRID)
    return empty_cell;
  return cells[y][x];
}

bool trel_automap_model::room_exists(int x, int y) const {
  return cell(x, y).room_id != 0;
}

void trel_automap_model::notify_changed() {
  animating = true;
  if (client)
    client->map_changed();
}

void trel_automap_model::notify_repaint() {
  if (client)
    client->repaint();
}

int trel_automap_model::set_cell_size(int size) {
  cell_size = std::max(TREL_AUTOMAP_MIN_CELL, std::min(size, TREL_AUTOMAP_MAX_CELL));
  return cell_size;
}

void trel_automap_model::receive_map(const char *payload, int length) {
  if (scroll_x || scroll_y || transition_phase)
    queue_socket_data(payload, length);
  else
    display_socket_data(payload, length);
}

void trel_automap_model::queue_socket_data(const char *payload, int length) {
  if (length > TREL_AUTOMAP_RECORD_MAX && debug_level >= 2)
    trel_client_debug_printf("queue_socket_data() - automap too big, got len %d.\n", length);
  int kept = record_length(payload, length);
  if (static_cast<int>(pending.size()) >= TREL_AUTOMAP_PENDING_MAX) {
    if (debug_level >= 2)
      trel_client_debug_printf("queue_socket_data() - %d maps pending, dropping the oldest.\n",
                               TREL_AUTOMAP_PENDING_MAX);
    pending.pop_front();
  }
  pending.emplace_back(payload ? payload : "", static_cast<size_t>(kept));
}

void trel_automap_model::display_socket_data(const char *text, int length) {
  if (length > TREL_AUTOMAP_RECORD_MAX && debug_level >= 2)
    trel_client_debug_printf("display_socket_data() - automap too big, got len %d.\n", length);
  const int n = record_length(text, length);
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);

  scroll_x = scroll_y = transition_phase = 0;
  clear_cells();

  const int move = n > 0 ? bytes[0] : 0;
  int p = 1;
  bool ended = p >= n;
  for (const section &sec : sections) {
    for (int k = 0; k < sec.lines && !ended; k++) {
      if (bytes[p] != '\n') {
        switch (sec.kind) {
        case rooms:
          p = read_line_items<4>(bytes, p, n, sec, [&](int c, const unsigned char *item) {
            trel_automap_cell &room = cells[2 * k + 1][2 * c + 1];
            room.terrain = item[0] - 64;
            room.room_flags = item[1] - 64;
            room.room_id = item[2] - 64;
            room.room_extra = item[3] - 64;
          });
          break;
        case north_south:
          p = read_line_items<1>(bytes, p, n, sec, [&](int c, const unsigned char *item) {
            cells[2 * k][2 * c + 1].link = item[0] - 64;
          });
          break;
        case east_west:
          p = read_line_items<1>(bytes, p, n, sec, [&](int c, const unsigned char *item) {
            cells[2 * k + 1][2 * c].link = item[0] - 64;
          });
          break;
        case corner_a:
          p = read_line_items<1>(bytes, p, n, sec, [&](int c, const unsigned char *item) {
            cells[2 * k][2 * c].link = item[0] & 63;
          });
          break;
        case corner_b:
          p = read_line_items<1>(bytes, p, n, sec, [&](int c, const unsigned char *item) {
            cells[2 * k][2 * c].link |= (item[0] & 63) << 16;
          });
          break;
        }
      }
      while (p < n && bytes[p] != '\n')
        p++;
      while (p < n && bytes[p] == '\n')
        p++;
      ended = p >= n;
    }
  }

  transition_mode = 0;
  if (p < n) {
    transition_mode = bytes[p] - 64;
    if (transition_mode == 1)
      transition_phase = 1;
    else if (transition_mode == 2)
      transition_phase = 9;
  }

  notify_changed();

  if (move >= 'A' && move <= 'H') {
    scroll_x = move_dx[move - 'A'] * 2 * cell_size;
    scroll_y = move_dy[move - 'A'] * 2 * cell_size;
  }
}

int trel_automap_model::wall_bump(const char *payload) {
  if (!payload || scroll_x || scroll_y || transition_phase)
    return 0;
  const char *p = payload;
  bool negative = false;
  if (*p == '+') {
    p++;
  } else if (*p == '-') {
    if (p[1] < '0' || p[1] > '9')
      return 0;
    negative = true;
    p++;
  } else if (*p < '0' || *p > '9') {
    return 0;
  }
  // Any value above 7 is ignored, so reading stops as soon as it is too big.
  int value = 0;
  while (*p >= '0' && *p <= '9' && value <= 7)
    value = value * 10 + (*p++ - '0');
  if (negative || value > 7)
    return 0;
  const int t = 2 * cell_size / 3;
  scroll_x = bump_dx[value] * t;
  scroll_y = bump_dy[value] * t;
  trel_sounds().wall_bump();
  animating = true;
  return 1;
}

void trel_automap_model::animation_step() {
  if (!animating)
    return;
  int speed = ((cell_size + trel_random_below(4)) >> 2) + catch_up;
  if (speed <= 0)
    speed = 1;
  scroll_x = move_toward_zero(scroll_x, speed);
  scroll_y = move_toward_zero(scroll_y, speed);
  if (transition_phase) {
    if (transition_mode == 1) {
      if (++transition_phase >= 10)
        transition_phase = 0;
    } else if (transition_mode == 2) {
      transition_phase--;
    } else {
      transition_phase = 0;
    }
  }
  notify_repaint();
  if (scroll_x || scroll_y || transition_phase)
    return;
  if (pending.empty()) {
    if (catch_up > 0)
      catch_up--;
    animating = false;
    return;
  }
  std::string next = std::move(pending.front());
  pending.pop_front();
  display_socket_data(next.c_str(), static_cast<int>(next.size()));
  if (pending.size() >= 2) {
    if (catch_up < TREL_AUTOMAP_CATCH_UP_MAX)
      catch_up++;
  } else if (pending.size() == 1 && catch_up > 1) {
    catch_up--;
  }
}

void trel_automap_model::clear_map() {
  in_combat = false;
  area_name.clear();
  scroll_x = scroll_y = transition_phase = 0;
  clear_cells();
  pending.clear();
  notify_changed();
  catch_up = 0;
}

void trel_automap_model::set_area_name(const char *text, int length) {
  if (!text) {
    text = "(null)";
    length = 6;
  }
  size_t n = 0;
  size_t limit =
      length < 0 ? 0 : std::min<size_t>(static_cast<size_t>(length), TREL_AUTOMAP_AREA_NAME_MAX);
  while (n < limit && text[n])
    n++;
  area_name.assign(text, n);
  notify_repaint();
}

void trel_automap_model::set_in_combat(bool flag) {
  in_combat = flag;
  notify_repaint();
}
