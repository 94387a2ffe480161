// The demo's outdoor area north of the Whispering Wood: a stretch of wild
// country larger than the automap shows at once, with a road, trails,
// diagonal passages, doors of every kind and rooms with each map mark.
#pragma once

#include "demo_world.h"

#include <vector>

// Appends the area's rooms to rooms and joins its south end to the room
// with index entry (which gains an exit north). Returns the index of the
// area's entry room.
int trel_demo_add_outdoor_area(std::vector<trel_demo_room> &rooms, int entry);

// The automap's corner value for the diagonal from the room at (x, y, z)
// in direction (southeast or southwest): 4 when no exit joins the two rooms,
// else the passage's map kind (0 open, 2 door, 3 barred).
int trel_demo_diagonal_kind(const trel_demo_world &world, int x, int y, int z, int direction);
