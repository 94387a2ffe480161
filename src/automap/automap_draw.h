// Drawing the automap into the client's bitmaps, with no display: the
// terrain colours, the five passes that draw the grid into the map bitmap,
// the composition of the map pane (scroll, zoom squares, player marker,
// direction arrows) and the caption and frame of the automap pane.
#pragma once
#include "automap/automap_model.h"
#include "widgets/bitmap.h"

#include <string>

struct trel_automap_terrain {
  trel_colour base;
  trel_colour dark;
  trel_colour light;
};

// Colours of terrain index (1 to 34; any other index gives the grey set).
trel_automap_terrain trel_automap_terrain_colours(int index);

// Side of the square map pane for a cell size: 18 s + 3.
inline int trel_automap_view_size(int cell_size) {
  return 18 * cell_size + 3;
}
// Side of the drawn grid: 23 s (the map bitmap is one pixel larger).
inline int trel_automap_map_size(int cell_size) {
  return 23 * cell_size;
}

// Redraws the grid of model into map_bitmap, which is first given the side
// map_size + 1 for the model's cell size and cleared to black. While not
// connected the bitmap stays black. The textures and trail wobbles are drawn
// from the renderer's own generator, reseeded per room and per connection,
// so the same grid always gives the same picture.
void trel_automap_redraw_map(const trel_automap_model &model, bool connected,
                             trel_bitmap &map_bitmap);

// What the map pane shows on top of the map.
struct trel_automap_overlay {
  bool mouse_inside = false;
  int hover_direction = 0;
  // Glyphs of the direction letters (the main font); no letters when null.
  const trel_glyph_table *font = nullptr;
};

// Composes the map pane into target (view_size square): the map bitmap at
// the scroll offset, or the zoom squares, the player marker and, while the
// mouse is inside, the ten direction arrows.
void trel_automap_compose(const trel_automap_model &model, const trel_bitmap &map_bitmap,
                          bool connected, const trel_automap_overlay &overlay, trel_bitmap &target);

// The caption strip and frame of the automap pane.
struct trel_automap_caption {
  bool connected = false;
  bool in_combat = false;
  const std::string *area_name = nullptr;
  // The caption glyphs (the label font); no text when null.
  const trel_glyph_table *font = nullptr;
  trel_colour frame_colour;
};

// Paints the caption (rows 1 to 20) and the frame lines of the whole
// target, which is the automap pane's bitmap.
void trel_automap_draw_caption(trel_bitmap &target, const trel_automap_caption &caption);

// The frame colour of the pane: slot 0 of the button theme, or while a flash
// runs white for odd counts and black for even ones.
trel_colour trel_automap_frame_colour(const trel_colour &theme_slot0, int flash_count);
