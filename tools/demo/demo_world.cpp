// The demo's rooms, exits, automap records and sky records.
#include "demo_world.h"

#include "demo_outdoor.h"

#include <cctype>
#include <cstdio>

namespace {

// Room marks of the automap.
constexpr int mark_star = 1;
// The marks are bit flags that a room ORs together, as the Town Square does with star and road;
// the five values together fit in 31.
constexpr int mark_road = 2;
constexpr int mark_trail = 4;
constexpr int mark_up = 8;
constexpr int mark_down = 16;

// The automap's terrain colours used here.
constexpr int terrain_city = 10;
// Rooms store one of these numbers in terrain; the same number also goes into the sky record's
// second field.
constexpr int terrain_wood_floor = 2;
constexpr int terrain_stone = 11;
constexpr int terrain_forest = 5;
constexpr int terrain_attic = 28;
constexpr int terrain_meadow = 15;

// A door: the map draws a green line across the passage.
constexpr int link_door = 2;
// Drawn between two grid cells when at least one cell holds a room but no exit joins them.
constexpr int link_wall = 1;
// A diagonal kind of 4 suppresses the diagonal band; 0 draws an open
// diagonal passage.
constexpr int corner_none = 4;
// Zero is also the value the constructor's add_exit gives every exit unless a door is asked for.
constexpr int corner_open = 0;

// Map grid: 11 by 11 rooms around the player, who stands in the middle.
constexpr int map_rooms = 11;
// The player's room sits at column and row 5 of 0 to 10, so five rooms show on each side.
constexpr int map_half = 5;

// Indexed by direction in the order north, east, south, west, up, down, northeast, southeast,
// southwest, northwest; north lowers y, so y grows southward on the map, and only up and down
// change z.
const int step_x[trel_demo_direction_count] = {0, 1, 0, -1, 0, 0, 1, 1, -1, -1};
const int step_y[trel_demo_direction_count] = {-1, 0, 1, 0, 0, 0, -1, 1, 1, -1};
const int step_z[trel_demo_direction_count] = {0, 0, 0, 0, 1, -1, 0, 0, 0, 0};
// Exit bits of the "dirs" record: north 1, northeast 2, east 4, southeast 8,
// south 16, southwest 32, west 64, northwest 128, up 256, down 512.
const int exit_bit[trel_demo_direction_count] = {1, 4, 16, 64, 256, 512, 2, 8, 32, 128};

// Offsetting by 64 turns 0 into '@' and 1 into 'A', so map values stay printable letters and
// symbols.
char map_byte(int value) {
  return static_cast<char>(64 + value);
}

// Sets one side only: a passage that works both ways needs a matching call on the other room, as
// the door between square and tavern gets at both ends.
void add_exit(trel_demo_room &room, int direction, int target, int link = 0) {
  room.exits[direction].target = target;
  room.exits[direction].link = link;
}

} // namespace

trel_demo_world::trel_demo_world() {
  // The room indices 0 to 6 below are fixed; exit targets refer to rooms by these numbers.
  rooms.resize(7);

  trel_demo_room &square = rooms[0];
  square.name = "Town Square";
  square.area = "Quenmar Town";
  square.description = "Cobbles worn smooth by a thousand boots ring the old fountain, whose\n"
                       "stone fish spits a thin stream into a mossy basin. The town gate lies\n"
                       "to the north, the Rusty Tankard's door to the east, and a lane runs\n"
                       "south towards the river.\n";
  square.terrain = terrain_city;
  square.flags = mark_star | mark_road;
  square.sky_flags = "110";
  add_exit(square, trel_demo_north, 2);
  // The door link is given on both sides so link_between finds it whichever room's exit it checks
  // first.
  add_exit(square, trel_demo_east, 1, link_door);
  add_exit(square, trel_demo_south, 5);
  // The garden sits at x -1, y -1, one step northwest of the square's position, so this exit
  // matches the map grid.
  add_exit(square, trel_demo_northwest, 6);

  trel_demo_room &tavern = rooms[1];
  tavern.name = "The Rusty Tankard";
  tavern.area = "Quenmar Town";
  tavern.description = "Low beams, a crackling hearth and the smell of spilled ale. The\n"
                       "innkeeper polishes the same mug she has polished all week. A narrow\n"
                       "stair climbs to the loft; the door west opens onto the square.\n";
  tavern.x = 1;
  tavern.terrain = terrain_wood_floor;
  tavern.flags = mark_up;
  tavern.sky_flags = "000";
  add_exit(tavern, trel_demo_west, 0, link_door);
  add_exit(tavern, trel_demo_up, 4);

  trel_demo_room &gate = rooms[2];
  gate.name = "North Gate";
  gate.area = "Quenmar Town";
  gate.description = "Two squat towers flank an iron-bound gate that has not been closed\n"
                     "in living memory. A bored guard leans on his spear. Beyond the gate a\n"
                     "path disappears into the dark of the woods.\n";
  gate.y = -1;
  gate.terrain = terrain_stone;
  gate.flags = mark_road;
  gate.sky_flags = "110";
  add_exit(gate, trel_demo_south, 0);
  add_exit(gate, trel_demo_north, 3);

  trel_demo_room &forest = rooms[3];
  forest.name = "Forest Path";
  forest.area = "Whispering Wood";
  forest.description = "Old oaks lean over the path and knit their branches into a roof that\n"
                       "lets hardly any light through. Something rustles in the undergrowth.\n"
                       "The town gate is back to the south.\n";
  forest.y = -2;
  forest.terrain = terrain_forest;
  forest.flags = mark_trail;
  forest.sky_flags = "100";
  forest.has_rat = true;
  add_exit(forest, trel_demo_south, 2);
  add_exit(forest, trel_demo_southwest, 6);

  trel_demo_room &loft = rooms[4];
  loft.name = "Tavern Loft";
  loft.area = "Quenmar Town";
  loft.description = "A cramped attic full of straw mattresses and snoring travellers. A\n"
                     "round window looks out over the rooftops at the sky. The stair leads\n"
                     "back down to the tavern.\n";
  loft.x = 1;
  // Same x and y as the tavern but one level up, so it appears only on maps drawn at z 1.
  loft.z = 1;
  loft.terrain = terrain_attic;
  loft.flags = mark_down;
  loft.sky_flags = "010";
  add_exit(loft, trel_demo_down, 1);

  trel_demo_room &river = rooms[5];
  river.name = "Riverbank";
  river.area = "Silverrun River";
  river.description = "Reeds whisper along the muddy bank of the Silverrun, and a heron\n"
                      "watches the water with great patience. Grey clouds hang low over the\n"
                      "far shore. The lane leads north to the square.\n";
  river.y = 1;
  river.terrain = terrain_meadow;
  river.flags = mark_trail;
  river.sky_flags = "111";
  add_exit(river, trel_demo_north, 0);

  trel_demo_room &garden = rooms[6];
  garden.name = "Herb Garden";
  garden.area = "Quenmar Town";
  garden.description = "Neat beds of sage, thyme and mint fill a walled garden behind the\n"
                       "gate towers. A gap in the hedge leads northeast into the woods; the\n"
                       "square lies southeast.\n";
  garden.x = -1;
  garden.y = -1;
  garden.terrain = terrain_meadow;
  garden.flags = mark_trail;
  garden.sky_flags = "110";
  add_exit(garden, trel_demo_southeast, 0);
  add_exit(garden, trel_demo_northeast, 3);

  // Runs only after rooms 0 to 6 are filled in; 3 is the Forest Path's index.
  trel_demo_add_outdoor_area(rooms, 3);
}

// A linear search that returns the first room at exactly these coordinates, or -1 when none is
// there.
int trel_demo_world::room_at(int x, int y, int z) const {
  for (size_t i = 0; i < rooms.size(); i++)
    if (rooms[i].x == x && rooms[i].y == y && rooms[i].z == z)
      return static_cast<int>(i);
  return -1;
}

// Every exit with a target of 0 or more sets its bit, so the mask uses at most 10 bits. The square
// has north 1, east 4, south 16 and northwest 128, giving 149; 149 >> 5 is 4, which gives 'E', and
// 149 & 31 is 21, which gives 'V', so the result is "on EV".
std::string trel_demo_world::dirs_record_data(int index) const {
  int mask = 0;
  for (int d = 0; d < trel_demo_direction_count; d++)
    if (room(index).exits[d].target >= 0)
      mask |= exit_bit[d];
  // Two letters: the high five bits and the low five bits, each added to 'A'.
  std::string data = "on ";
  data += static_cast<char>('A' + ((mask >> 5) & 31));
  data += static_cast<char>('A' + (mask & 31));
  return data;
}

// Only x and y step, so this is meant for the flat directions. With no room on either side the
// result is 0 and nothing is drawn. When both rooms exist and an exit joins them in either
// direction, the result is that exit's link: 0 for open, 2 for a door. In every other case the
// result is a wall.
int trel_demo_world::link_between(int x, int y, int z, int direction) const {
  int first = room_at(x, y, z);
  int second = room_at(x + step_x[direction], y + step_y[direction], z);
  if (first < 0 && second < 0)
    return 0;
  if (first >= 0 && second >= 0) {
    const trel_demo_exit &out = room(first).exits[direction];
    if (out.target == second)
      return out.link;
    const trel_demo_exit &back = room(second).exits[opposite(direction)];
    if (back.target == first)
      return back.link;
  }
  return link_wall;
}

// True only when both cells hold rooms and at least one of them has an exit straight to the other.
bool trel_demo_world::diagonal_between(int x, int y, int z, int direction) const {
  int first = room_at(x, y, z);
  int second = room_at(x + step_x[direction], y + step_y[direction], z);
  if (first < 0 || second < 0)
    return false;
  return room(first).exits[direction].target == second ||
         room(second).exits[opposite(direction)].target == first;
}

std::string trel_demo_world::map_record_data(int index, char move, char transition) const {
  const trel_demo_room &here = room(index);
  // Grid column c and row k (0 to 10) hold the room at these coordinates.
  const int left = here.x - map_half;
  const int top = here.y - map_half;
  const int z = here.z;
  // The move character always comes first, before the newline-ended grid lines.
  std::string data(1, move);

  // Section 1: 12 lines of north-south passages; line k lies above room row k.
  for (int k = 0; k <= map_rooms; k++) {
    for (int c = 0; c < map_rooms; c++)
      data += map_byte(link_between(left + c, top + k - 1, z, trel_demo_south));
    data += '\n';
  }
  // Section 2: 11 lines of east-west passages; item c lies left of room column c.
  for (int k = 0; k < map_rooms; k++) {
    // Likewise, item c tests the east exit of column c-1, covering both side edges with 12 items.
    for (int c = 0; c <= map_rooms; c++)
      data += map_byte(link_between(left + c - 1, top + k, z, trel_demo_east));
    data += '\n';
  }
  // Section 2a: the northwest-southeast diagonal through every corner;
  // section 2b: the northeast-southwest one. Corner c of line k lies at the
  // top left of room column c, row k.
  for (int half = 0; half < 2; half++)
    for (int k = 0; k <= map_rooms; k++) {
      // For the corner at the top left of cell (c, k), the first half checks room (x-1, y-1) going
      // southeast, and the second half checks room (x, y-1) going southwest.
      for (int c = 0; c <= map_rooms; c++) {
        int x = left + c, y = top + k;
        data += map_byte(half == 0
                             ? trel_demo_diagonal_kind(*this, x - 1, y - 1, z, trel_demo_southeast)
                             : trel_demo_diagonal_kind(*this, x, y - 1, z, trel_demo_southwest));
      }
      data += '\n';
    }
  // Section 3: four bytes per room: terrain, marks, id, extra.
  for (int k = 0; k < map_rooms; k++) {
    for (int c = 0; c < map_rooms; c++) {
      int found = room_at(left + c, top + k, z);
      if (found < 0) {
        data += std::string(4, map_byte(0));
        continue;
      }
      data += map_byte(room(found).terrain);
      data += map_byte(room(found).flags);
      // The id wraps every 63 rooms: index 62 gives 63 and index 63 gives 1 again. It is never 0,
      // because 0 marks an empty cell.
      data += map_byte(found % 63 + 1); // non-zero exactly when the room exists
      data += map_byte(0);
    }
    data += '\n';
  }
  // A zero transition adds nothing; any other character ends the record.
  if (transition)
    data += transition;
  return data;
}

trel_demo_walk_word trel_demo_world::parse_walk_word(const std::string &word) {
  struct entry {
    const char *short_word;
    const char *long_word;
    int direction;
    int bump;
  };
  // The first entry that matches either spelling wins. Up, down and out carry a bump of -1. Out
  // uses direction -2, which the name functions below map to "somewhere".
  static const entry table[] = {
      {"n", "north", trel_demo_north, 0},
      {"e", "east", trel_demo_east, 1},
      {"s", "south", trel_demo_south, 2},
      {"w", "west", trel_demo_west, 3},
      {"u", "up", trel_demo_up, -1},
      {"d", "down", trel_demo_down, -1},
      {"ne", "northeast", trel_demo_northeast, 4},
      {"se", "southeast", trel_demo_southeast, 5},
      {"sw", "southwest", trel_demo_southwest, 6},
      {"nw", "northwest", trel_demo_northwest, 7},
      // The client's direction pad sends these words.
      {"neast", "neast", trel_demo_northeast, 4},
      {"seast", "seast", trel_demo_southeast, 5},
      {"swest", "swest", trel_demo_southwest, 6},
      {"nwest", "nwest", trel_demo_northwest, 7},
      {"out", "out", -2, -1},
  };
  std::string lower;
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  for (char c : word)
    lower += static_cast<char>(tolower(static_cast<unsigned char>(c)));
  trel_demo_walk_word result;
  for (const entry &e : table)
    if (lower == e.short_word || lower == e.long_word) {
      result.direction = e.direction;
      result.bump = e.bump;
      break;
    }
  // A word that matches no entry returns the struct's defaults unchanged.
  return result;
}

const char *trel_demo_world::direction_name(int direction) {
  static const char *const names[trel_demo_direction_count] = {
      "north", "east",      "south",     "west",      "up",
      "down",  "northeast", "southeast", "southwest", "northwest"};
  if (direction < 0 || direction >= trel_demo_direction_count)
    return "somewhere";
  return names[direction];
}

// Names the side where a walker appears, so moving north arrives from the south and moving up
// arrives from below.
const char *trel_demo_world::arrival_from(int direction) {
  static const char *const names[trel_demo_direction_count] = {
      "the south", "the west",      "the north",     "the east",      "below",
      "above",     "the southwest", "the northwest", "the northeast", "the southeast"};
  if (direction < 0 || direction >= trel_demo_direction_count)
    return "somewhere";
  return names[direction];
}

int trel_demo_world::opposite(int direction) {
  static const int opposites[trel_demo_direction_count] = {
      trel_demo_south,     trel_demo_west,     trel_demo_north,     trel_demo_east,
      trel_demo_down,      trel_demo_up,       trel_demo_southwest, trel_demo_northwest,
      trel_demo_northeast, trel_demo_southeast};
  // A value out of range, such as out's -2, is returned as it is, not mapped.
  if (direction < 0 || direction >= trel_demo_direction_count)
    return direction;
  return opposites[direction];
}

char trel_demo_world::move_letter(int direction) {
  // Up and down share '@' with out-of-range values, which is the same byte map_byte(0) produces;
  // the flat directions run from 'A' to 'H'.
  static const char letters[trel_demo_direction_count] = {'A', 'B', 'C', 'D', '@',
                                                          '@', 'E', 'F', 'G', 'H'};
  if (direction < 0 || direction >= trel_demo_direction_count)
    return '@';
  return letters[direction];
}

std::string trel_demo_time_text(int minute_of_day) {
  // Adding 1440 before the second modulo folds negative input into range: -1 becomes 1439, which
  // reads 11:59 pm.
  int minute = ((minute_of_day % 1440) + 1440) % 1440;
  int hour = minute / 60;
  // Hours 0 and 12 both show as 12, so minute 0 reads 12:00 am and minute 780 reads 1:00 pm.
  int shown_hour = hour % 12 == 0 ? 12 : hour % 12;
  char text[32];
  snprintf(text, sizeof text, "%d:%02d %s", shown_hour, minute % 60, hour < 12 ? "am" : "pm");
  return text;
}

std::string trel_demo_sky_record_data(const trel_demo_room &room, int minute_of_day) {
  // Normalised the same way as the time text. The square at minute 780 gives "110 10 780 1:00 pm".
  int minute = ((minute_of_day % 1440) + 1440) % 1440;
  char text[96];
  snprintf(text, sizeof text, "%s %d %d %s", room.sky_flags.c_str(), room.terrain, minute,
           trel_demo_time_text(minute).c_str());
  return text;
}
