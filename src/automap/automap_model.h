// trel_automap_model: the automap grid of 23 by 23 cells that a "map" record
// fills, the parser of that record, the scroll and zoom animation state, the
// queue of maps that wait for a running animation, the wall bump, the exits
// of the current room and the caption state. Needs no display: the renderer
// pane listens through trel_automap_model_client.
#pragma once
#include <deque>
#include <string>

// Cells per side of the grid; the player's room is the centre cell (11, 11).
constexpr int TREL_AUTOMAP_GRID = 23;
constexpr int TREL_AUTOMAP_CENTRE = 11;
// The most bytes of one map record that are kept or parsed; a whole record of
// the server is about 1100 bytes.
constexpr int TREL_AUTOMAP_RECORD_MAX = 4079;
// The most maps that wait for an animation; beyond it the oldest waiting map
// is dropped (the newest map is the one that counts).
constexpr int TREL_AUTOMAP_PENDING_MAX = 32;
// catch_up never grows beyond this many extra pixels per tick.
constexpr int TREL_AUTOMAP_CATCH_UP_MAX = 64;
// Cell sizes in pixels: at least 5; at most 41 (a 741-pixel pane and a
// 944-pixel map bitmap, under 4 MB).
constexpr int TREL_AUTOMAP_MIN_CELL = 5;
constexpr int TREL_AUTOMAP_MAX_CELL = 41;
// The caption keeps at most this many characters of an area name.
constexpr int TREL_AUTOMAP_AREA_NAME_MAX = 5999;

// Room flag bits.
constexpr int TREL_AUTOMAP_STAR = 1;
constexpr int TREL_AUTOMAP_ROAD = 2;
constexpr int TREL_AUTOMAP_TRAIL = 4;
constexpr int TREL_AUTOMAP_UP = 8;
constexpr int TREL_AUTOMAP_DOWN = 16;

// Exit bits of the "dirs" record (and of the direction labels).
constexpr int TREL_EXIT_NORTH = 1;
constexpr int TREL_EXIT_NORTHEAST = 2;
constexpr int TREL_EXIT_EAST = 4;
constexpr int TREL_EXIT_SOUTHEAST = 8;
constexpr int TREL_EXIT_SOUTH = 16;
constexpr int TREL_EXIT_SOUTHWEST = 32;
constexpr int TREL_EXIT_WEST = 64;
constexpr int TREL_EXIT_NORTHWEST = 128;
constexpr int TREL_EXIT_UP = 256;
constexpr int TREL_EXIT_DOWN = 512;

// One grid cell. Room cells (odd x, odd y) use the first four values, every
// other cell only link; a corner cell's link holds diagonal kind A in bits 0
// to 5 and kind B in bits 16 to 21.
struct trel_automap_cell {
  int terrain = 0;
  int room_flags = 0;
  int room_id = 0;
  int room_extra = 0;
  int link = 0;
};

// What the model asks of whoever shows it.
class trel_automap_model_client {
public:
  virtual ~trel_automap_model_client() = default;
  // The grid was replaced or cleared: draw it again.
  virtual void map_changed() = 0;
  // The animation moved or the caption changed: paint again.
  virtual void repaint() = 0;
};

class trel_automap_model {
public:
  trel_automap_model();

  // The listener (not owned); nullptr for none.
  void set_client(trel_automap_model_client *new_client) { client = new_client; }

  // A "map" record of length bytes: parsed at once, or queued while a scroll
  // or zoom runs. Records longer than TREL_AUTOMAP_RECORD_MAX are cut.
  void receive_map(const char *payload, int length);
  // Parses a map record into the grid and starts its scroll and transition.
  void display_socket_data(const char *text, int length);
  // Copies a map record to the tail of the pending queue.
  void queue_socket_data(const char *payload, int length);
  // A "walkfail" record: a short shake towards the wall. Returns 1 when a
  // bump started, 0 when the payload was ignored.
  int wall_bump(const char *payload);
  // One tick of the animation: scroll, zoom and taking the next pending map.
  void animation_step();
  // Back to the start state (the connection ended).
  void clear_map();

  // The exits of the current room (TREL_EXIT_* bits).
  void set_exits(int mask) { exits_mask = mask; }
  // Pixels per grid cell, kept within TREL_AUTOMAP_MIN_CELL..TREL_AUTOMAP_MAX_CELL.
  // Returns the size in force.
  int set_cell_size(int size);

  void set_area_name(const char *text, int length);
  void set_in_combat(bool flag);

  // Cell (x, y); coordinates outside the grid give an empty cell.
  const trel_automap_cell &cell(int x, int y) const;
  // Whether the room cell (x, y) holds a room (room_id non-zero); false
  // outside the grid.
  bool room_exists(int x, int y) const;
  int pending_count() const { return static_cast<int>(pending.size()); }

  // Animation state, read by the renderer and by tests.
  int scroll_x = 0;
  int scroll_y = 0;
  int transition_mode = 0;
  int transition_phase = 0;
  int catch_up = 0;
  bool animating = false;
  int exits_mask = 0;
  int cell_size = 11;

  std::string area_name;
  bool in_combat = false;

private:
  void clear_cells();
  void notify_changed();
  void notify_repaint();

  trel_automap_cell cells[TREL_AUTOMAP_GRID][TREL_AUTOMAP_GRID]; // [y][x]
  std::deque<std::string> pending;
  trel_automap_model_client *client = nullptr;
};
