// The terrain colour table of the automap.
#include "automap/automap_draw.h"

#include <algorithm>

namespace {

// One row of the terrain table: own_shades chooses between the listed dark and light values and
// shades derived from base.
struct terrain_entry {
  trel_colour base;
  bool own_shades;
  trel_colour dark;
  trel_colour light;
};

// Rows are terrain numbers minus one, so terrain 1 is the first row. Only rows with own_shades set
// fill in dark and light; the others leave them zero because those values are never read.
const terrain_entry terrains[34] = {
    {{96, 96, 96}, false, {}, {}},
    {{128, 90, 34}, false, {}, {}},
    {{0, 255, 0}, false, {}, {}},
    {{0, 192, 0}, false, {}, {}},
    {{0, 128, 0}, false, {}, {}},
    {{0, 64, 0}, false, {}, {}},
    {{64, 96, 128}, false, {}, {}},
    {{96, 160, 96}, false, {}, {}},
    {{240, 240, 32}, false, {}, {}},
    {{192, 192, 192}, false, {}, {}},
    {{128, 128, 128}, false, {}, {}},
    {{240, 240, 64}, false, {}, {}},
    {{128, 80, 128}, false, {}, {}},
    {{240, 240, 96}, false, {}, {}},
    {{64, 144, 64}, false, {}, {}},
    {{240, 240, 128}, false, {}, {}},
    {{32, 192, 64}, false, {}, {}},
    {{0, 0, 128}, false, {}, {}},
    {{0, 240, 240}, true, {0, 192, 240}, {128, 255, 255}},
    {{0, 32, 208}, false, {}, {}},
    {{0, 0, 96}, false, {}, {}},
    {{48, 48, 48}, false, {}, {}},
    {{0, 0, 0}, false, {}, {}},
    {{216, 216, 216}, true, {192, 255, 255}, {216, 255, 255}},
    {{255, 32, 0}, true, {224, 0, 0}, {255, 160, 0}},
    {{128, 96, 96}, false, {}, {}},
    {{64, 64, 64}, false, {}, {}},
    {{144, 112, 64}, false, {}, {}},
    {{32, 160, 96}, false, {}, {}},
    {{240, 240, 160}, false, {}, {}},
    {{255, 255, 255}, false, {}, {}},
    {{0, 16, 160}, false, {}, {}},
    {{128, 128, 128}, false, {}, {}},
    {{0, 96, 0}, false, {}, {}},
};

// Multiplies each channel by percent and divides with integer truncation, capping at 255. For
// example, 240 at 120 gives 288, which caps to 255, and 96 at 85 gives 81.
trel_colour scaled(const trel_colour &c, int percent) {
  return {std::min(255, c.r * percent / 100), std::min(255, c.g * percent / 100),
          std::min(255, c.b * percent / 100)};
}

} // namespace

// Terrain numbers outside 1..34 get a fixed grey instead of reading past the table; its three
// shades are what scaled() would give for 64: 64*85/100 = 54 and 64*120/100 = 76.
trel_automap_terrain trel_automap_terrain_colours(int index) {
  if (index < 1 || index > 34)
    return {{64, 64, 64}, {54, 54, 54}, {76, 76, 76}};
  const terrain_entry &e = terrains[index - 1];
  if (e.own_shades)
    return {e.base, e.dark, e.light};
  // Derived shades for base {0, 192, 0} come to dark {0, 163, 0} and light {0, 230, 0}.
  return {e.base, scaled(e.base, 85), scaled(e.base, 120)};
}
