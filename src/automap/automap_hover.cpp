// Direction regions of the map pane and their commands.
#include "automap/automap_hover.h"

#include "automap/automap_model.h"

#include <cmath>

// Right-hand corners come first. At or past 84% of the side across, a point at or below 84% down
// is down (9) and one at or above 16% down is up (10). With s 11 the side is 201, so the limits
// fall at 168 and 32.
int trel_automap_hover_region(int x, int y, int view_size, int cell_size) {
  const int v = view_size;
  if (x >= v * 84 / 100) {
    if (y >= v * 84 / 100)
      return 9;
    if (y <= v * 16 / 100)
      return 10;
  }
  const int dx = x - v / 2;
  const int dy = y - v / 2;
  const int box = cell_size + 1;
  // A square of cell_size + 1 on each side of the centre, the player's room, belongs to no region.
  if (dx >= -box && dx <= box && dy >= -box && dy <= box)
    return TREL_AUTOMAP_REGION_NONE;
  int a = 90;
  if (dx != 0 || dy != 0) {
    // The angle from east in whole degrees, with 6.2832 standing for two pi; the 0.001 keeps dx 0
    // from dividing by zero. Screen y grows downward, so positive angles turn clockwise towards
    // south.
    int t = static_cast<int>(
        std::floor(std::atan(std::fabs(dy / (dx + 0.001))) * 360.0 / 6.2832 + 0.5));
    if (dx >= 0 && dy < 0)
      a = -t;
    else if (dx < 0 && dy >= 0)
      a = 180 - t;
    else if (dx < 0 && dy < 0)
      a = t - 180;
    else
      a = t;
  }
  while (a < 0)
    a += 360;
  while (a > 360)
    a -= 360;
  // Sectors are 45 degrees wide and centred on the eight directions, and 338 degrees and beyond
  // wrap back to east. For example dx 30, dy -30 gives t 45, a 315, sector 7, region 8
  // (northeast).
  int sector = (a + 22) / 45;
  return sector <= 7 ? sector + 1 : 1;
}

const char *trel_automap_region_command(int region) {
  static const char *const commands[TREL_AUTOMAP_REGION_COUNT] = {
      nullptr,     "east",  "southeast", "south", "southwest", "west",
      "northwest", "north", "northeast", "down",  "up"};
  if (region < 1 || region >= TREL_AUTOMAP_REGION_COUNT)
    return nullptr;
  return commands[region];
}

int trel_automap_region_exit(int region) {
  static const int exits[TREL_AUTOMAP_REGION_COUNT] = {0,
                                                       TREL_EXIT_EAST,
                                                       TREL_EXIT_SOUTHEAST,
                                                       TREL_EXIT_SOUTH,
                                                       TREL_EXIT_SOUTHWEST,
                                                       TREL_EXIT_WEST,
                                                       TREL_EXIT_NORTHWEST,
                                                       TREL_EXIT_NORTH,
                                                       TREL_EXIT_NORTHEAST,
                                                       TREL_EXIT_DOWN,
                                                       TREL_EXIT_UP};
  if (region < 1 || region >= TREL_AUTOMAP_REGION_COUNT)
    return 0;
  return exits[region];
}
