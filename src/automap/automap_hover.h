// The direction regions of the map pane: which of the ten walking
// directions a point of the pane stands for, and the command each sends.
#pragma once

// Region codes: 0 none, then east, southeast, south, southwest, west,
// northwest, north, northeast (1 to 8, clockwise from east), down 9, up 10.
constexpr int TREL_AUTOMAP_REGION_NONE = 0;
constexpr int TREL_AUTOMAP_REGION_COUNT = 11;

// The region of point (x, y) of a map pane of view_size pixels with cells of
// cell_size pixels.
int trel_automap_hover_region(int x, int y, int view_size, int cell_size);
// The command a click in region sends ("east", ..., "up"), or nullptr for
// region 0 and codes outside 1..10.
const char *trel_automap_region_command(int region);
// The exit bit (TREL_EXIT_*) of a region, 0 for none.
int trel_automap_region_exit(int region);
