// The outdoor area of the demo, built from a small picture of its terrain.
#include "demo_outdoor.h"

#include <string>

namespace {

// One letter per room, north at the top; the area's bottom row lies at
// y = -3, just north of the Whispering Wood, and x = 0 is the road.
const char *const area_map[] = {
    "hhhhrr.FFFFmmm", // y = -14
    "hhhrrr.FFFmmmm", //
    "mmhhr..FFfmmww", //
    "mmmmmvvvffmmww", // y = -11: the hamlet
    "mmmmmvvvfffmww", //
    "ffmmmmmmmfffmm", //
    "fffmmmmmmmffmm", //
    "FFffmmmmmmmfmm", //
    "FFffmmmmmsssmm", //
    "FffmmmmmmssmmF", //
    "ffmmmmmmmmmmFF", //
    "...ffmmmf.....", // y = -3
};
constexpr int rows = sizeof area_map / sizeof area_map[0];
constexpr int columns = 14;
constexpr int left_x = -6; // x of the first column
constexpr int top_y = -3 - (rows - 1);

constexpr int mark_star = 1;
constexpr int mark_road = 2;
constexpr int mark_trail = 4;
constexpr int mark_up = 8;
constexpr int mark_down = 16;

struct terrain_kind {
  char letter;
  int terrain;
  const char *name;
  const char *description;
};

const terrain_kind kinds[] = {
    {'m', 15, "Rolling Meadow",
     "Knee-high grass ripples in the wind, dotted with poppies and the odd\n"
     "grazing sheep. The country is open in every direction.\n"},
    {'f', 5, "Birch Copse",
     "Slender birches stand in loose groups, their bark peeling like old\n"
     "paper. Paths wind between them in all directions.\n"},
    {'F', 6, "Deep Forest",
     "Ancient firs crowd out the sky. The air is cool and smells of resin,\n"
     "and the only sound is the creak of branches far above.\n"},
    {'h', 28, "Heather Hills",
     "Brown and purple heather covers the rounded hills. A cairn of grey\n"
     "stones marks the highest point.\n"},
    {'r', 11, "Rocky Slope",
     "Loose scree slides underfoot. Boulders the size of cottages lie where\n"
     "an old landslide left them.\n"},
    {'w', 18, "Still Lake", "Cold dark water laps at your knees. The far shore is lost in mist.\n"},
    {'s', 9, "Sandy Heath",
     "Pale sand shows through thin grass. Rabbits have riddled the ground\n"
     "with burrows.\n"},
    {'v', 10, "Greenmarch Hamlet",
     "A handful of whitewashed cottages huddle around a village green.\n"
     "Smoke curls from the chimneys.\n"},
};

const terrain_kind *kind_of(char letter) {
  for (const terrain_kind &k : kinds)
    if (k.letter == letter)
      return &k;
  return nullptr;
}

const int step_x[trel_demo_direction_count] = {0, 1, 0, -1, 0, 0, 1, 1, -1, -1};
const int step_y[trel_demo_direction_count] = {-1, 0, 1, 0, 0, 0, -1, 1, 1, -1};

int opposite(int direction) {
  return trel_demo_world::opposite(direction);
}

// Joins two rooms both ways with a passage of the given map kind.
void join(std::vector<trel_demo_room> &rooms, int from, int direction, int to, int link) {
  rooms[static_cast<size_t>(from)].exits[direction] = {to, link};
  rooms[static_cast<size_t>(to)].exits[opposite(direction)] = {from, link};
}

} // namespace

int trel_demo_add_outdoor_area(std::vector<trel_demo_room> &rooms, int entry) {
  // Grid index of each map letter's room, -1 for none.
  int index[rows][columns];
  for (int r = 0; r < rows; r++) {
    for (int c = 0; c < columns; c++) {
      index[r][c] = -1;
      const terrain_kind *k = kind_of(area_map[r][c]);
      if (!k)
        continue;
      trel_demo_room room;
      room.name = k->name;
      room.area = "Greenmarch Wilds";
      room.description = k->description;
      room.x = left_x + c;
      room.y = top_y + r;
      room.terrain = k->terrain;
      room.sky_flags = k->letter == 'F' ? "100" : "110";
      index[r][c] = static_cast<int>(rooms.size());
      rooms.push_back(room);
    }
  }
  auto at = [&](int x, int y) -> int {
    int c = x - left_x, r = y - top_y;
    if (c < 0 || c >= columns || r < 0 || r >= rows)
      return -1;
    return index[r][c];
  };
  auto letter = [&](int x, int y) {
    int c = x - left_x, r = y - top_y;
    if (c < 0 || c >= columns || r < 0 || r >= rows)
      return '.';
    return area_map[r][c];
  };
  auto room = [&](int x, int y) -> trel_demo_room & {
    return rooms[static_cast<size_t>(at(x, y))];
  };

  // Passages: every pair of neighbours is open, except that the lake is
  // walled off from the land but for one ford, and diagonals need both
  // rooms beside the corner so that nobody cuts through empty space.
  for (int y = top_y; y <= -3; y++) {
    for (int x = left_x; x < left_x + columns; x++) {
      if (at(x, y) < 0)
        continue;
      for (int d : {trel_demo_east, trel_demo_south, trel_demo_southeast, trel_demo_southwest}) {
        int nx = x + step_x[d], ny = y + step_y[d];
        if (at(nx, ny) < 0)
          continue;
        bool lake = letter(x, y) == 'w', other_lake = letter(nx, ny) == 'w';
        if (lake != other_lake)
          continue;
        if (step_x[d] && step_y[d] && (at(nx, y) < 0 || at(x, ny) < 0))
          continue;
        join(rooms, at(x, y), d, at(nx, ny), 0);
      }
    }
  }
  // The ford into the lake: a white triple line, which no road crosses.
  join(rooms, at(5, -11), trel_demo_east, at(6, -11), 4);
  room(6, -11).name = "Lakeside Ford";
  // The hamlet's cottages have doors (green); its north gate is barred (red).
  join(rooms, at(-1, -10), trel_demo_north, at(-1, -11), 2);
  join(rooms, at(1, -10), trel_demo_north, at(1, -11), 2);
  join(rooms, at(1, -11), trel_demo_north, at(1, -12), 3);
  // A diagonal passage with a gate on it (red mark) and one with a door (green).
  join(rooms, at(2, -12), trel_demo_southwest, at(1, -11), 3);
  join(rooms, at(-2, -12), trel_demo_southeast, at(-1, -11), 2);

  // The north road from the wood to the hamlet.
  for (int y = -3; y >= -11; y--)
    room(0, y).flags |= mark_road;
  room(-1, -11).flags |= mark_road;
  room(1, -11).flags |= mark_road;
  // A trail across the meadow from west to east, crossing the road.
  for (int x = -5; x <= 5; x++)
    room(x, -8).flags |= mark_trail;
  // A trail that runs diagonally northeast from the crossing into the copse.
  for (int step = 1; step <= 3; step++)
    room(step, -8 - step).flags |= mark_trail;
  // Marks: the shrine on the green, a watchtower on the hills (up), a cave
  // mouth in the rocks (down).
  room(0, -10).flags |= mark_star;
  room(0, -10).name = "Shrine on the Green";
  room(-5, -14).flags |= mark_up;
  room(-5, -14).name = "Old Watchtower";
  room(-2, -13).flags |= mark_down;
  room(-2, -13).name = "Cave Mouth";

  // The way in from the wood.
  int gate = at(0, -3);
  join(rooms, entry, trel_demo_north, gate, 0);
  room(0, -3).name = "Edge of the Wilds";
  return gate;
}

int trel_demo_diagonal_kind(const trel_demo_world &world, int x, int y, int z, int direction) {
  int first = world.room_at(x, y, z);
  int second = world.room_at(x + step_x[direction], y + step_y[direction], z);
  if (first < 0 || second < 0)
    return 4;
  const trel_demo_exit &out = world.room(first).exits[direction];
  const trel_demo_exit &back = world.room(second).exits[opposite(direction)];
  int kind = -1;
  if (out.target == second)
    kind = out.link;
  if (back.target == first && back.link > kind)
    kind = back.link;
  return kind < 0 ? 4 : kind;
}
