// Composing the map pane from the map bitmap, and the automap pane's caption
// and frame.
#include "automap/automap_draw.h"

#include "automap/automap_hover.h"

#include <cmath>

namespace {

const trel_colour white = {255, 255, 255};
const trel_colour black = {0, 0, 0};

// Concentric white squares of a zoom transition.
void zoom_squares(trel_bitmap &t, int c, int d) {
  // e = c + d, so the squares are centred on c. Example c = 125, d = 30: the outer square spans
  // 95..155, the next 96..154, the innermost 97..153; the bottom and right lines of each run one
  // pixel further.
  const int a = c - d, e = a + 2 * d;
  t.draw_line(a, a, e, a, white);
  t.draw_line(a, a, a, e, white);
  t.draw_line(a, e, e + 1, e, white);
  t.draw_line(e, a, e, e + 1, white);
  t.draw_line(a + 1, a + 1, e - 1, a + 1, white);
  t.draw_line(a + 1, a + 1, a + 1, e - 1, white);
  t.draw_line(a + 1, e - 1, e, e - 1, white);
  t.draw_line(e - 1, a + 1, e - 1, e, white);
  t.draw_line(a + 2, a + 2, e - 2, a + 2, white);
  t.draw_line(a + 2, a + 2, a + 2, e - 2, white);
  t.draw_line(a + 2, e - 2, e - 1, e - 2, white);
  t.draw_line(e - 2, a + 2, e - 2, e - 1, white);
}

void player_marker(trel_bitmap &t, const trel_automap_model &m, int c) {
  trel_colour colour = white;
  if (m.room_exists(TREL_AUTOMAP_CENTRE, TREL_AUTOMAP_CENTRE)) {
    const trel_colour base =
        trel_automap_terrain_colours(m.cell(TREL_AUTOMAP_CENTRE, TREL_AUTOMAP_CENTRE).terrain).base;
    // Each channel gets the opposite extreme of the centre room's terrain colour so the marker
    // stands out. Example: base (200, 100, 50) gives (0, 255, 255). Without a room there the
    // marker stays white.
    colour = {base.r < 176 ? 255 : 0, base.g < 176 ? 255 : 0, base.b < 176 ? 255 : 0};
  }
  // A diamond of half-width cell_size / 2 around c, drawn twice, the second time one pixel inside,
  // to make it two pixels thick.
  const int h = m.cell_size / 2, a = c - h, b = c + h;
  t.draw_line(c, a, b, c, colour);
  t.draw_line(b, c, c, b, colour);
  t.draw_line(c, b, a, c, colour);
  t.draw_line(a, c, c, a, colour);
  t.draw_line(c, a + 1, b - 1, c, colour);
  t.draw_line(b - 1, c, c, b - 1, colour);
  t.draw_line(c, b - 1, a + 1, c, colour);
  t.draw_line(a + 1, c, c, a + 1, colour);
}

int nearest(double t) {
  // Halves round upward: 2.5 gives 3 and -2.5 gives -2, whereas std::round would give -3.
  return static_cast<int>(std::floor(t + 0.5));
}

void arrow(trel_bitmap &t, int cx, int cy, int size, int rotation, const trel_colour &outline,
           const trel_colour &fill) {
  const int k = size / 4;
  const double rad = rotation * 3.1415926536 / 180.0;
  // u runs along the rotation angle and v at right angles to it, each k long. Rotation 0 gives u =
  // (k, 0) and v = (0, k), so the tip -4v lies above the centre; 90 gives v = (-k, 0) and a tip to
  // the right.
  const int ux = nearest(k * std::cos(rad)), uy = nearest(k * std::sin(rad));
  const int vx = nearest(-k * std::sin(rad)), vy = nearest(k * std::cos(rad));
  // Offsets from (cx, cy): a tip 4k out, head corners at ±4u, and a shaft 4k wide and 3k long.
  // Example size 20: k = 5, so the tip sits 20 pixels from the centre.
  const trel_point points[7] = {
      {-4 * vx, -4 * vy},
      {4 * ux, 4 * uy},
      {2 * ux, 2 * uy},
      {2 * ux + 3 * vx, 2 * uy + 3 * vy},
      {-2 * ux + 3 * vx, -2 * uy + 3 * vy},
      {-2 * ux, -2 * uy},
      {-4 * ux, -4 * uy},
  };
  // Each edge is drawn at the eight one-pixel offsets in black before the polygon, which leaves a
  // black rim one pixel wide around the arrow.
  for (int e = 0; e < 7; e++) {
    const trel_point &p0 = points[e], &p1 = points[(e + 1) % 7];
    for (int oy = -1; oy <= 1; oy++)
      for (int ox = -1; ox <= 1; ox++)
        if (ox || oy)
          t.draw_line(cx + p0.x + ox, cy + p0.y + oy, cx + p1.x + ox, cy + p1.y + oy, black);
  }
  t.DrawPolygon(7, points, cx, cy, outline, fill);
}

void direction_labels(trel_bitmap &t, const trel_automap_model &m,
                      const trel_automap_overlay &overlay, int v) {
  const int c = v / 2;
  // Diagonals sit at 71% of d1 on each axis, about d1 / √2, so all eight arrows lie at a similar
  // distance from the centre. Example v = 250: c = 125, d1 = 102, d2 = 72, small = 20, large = 25.
  const int d1 = v * 41 / 100, d2 = d1 * 71 / 100;
  const int small = v * 20 / 250, large = v / 10;
  struct row {
    const char *text;
    int x, y, rotation, size, region;
  } rows[] = {
      {"N", c, c - d1, 0, small, 7},
      {"S", c, c + d1, 180, small, 3},
      {"E", c + d1, c, 90, small, 1},
      {"W", c - d1, c, 270, small, 5},
      {"D", v * 92 / 100, v * 92 / 100, 180, small, 9},
      {"U", v * 92 / 100, v * 8 / 100, 0, small, 10},
      {"NW", c - d2, c - d2, -45, large, 6},
      {"NE", c + d2, c - d2, 45, large, 8},
      {"SW", c - d2, c + d2, -135, large, 4},
      {"SE", c + d2, c + d2, 135, large, 2},
  };
  for (const row &r : rows) {
    const bool hovered = overlay.hover_direction == r.region;
    // The region number is compared with hover_direction and also mapped to an exit bit, so the
    // same numbering serves both the hover test and the exits test.
    const bool open = (m.exits_mask & trel_automap_region_exit(r.region)) != 0;
    trel_colour outline{96, 96, 96}, fill{32, 32, 32}, letters{96, 96, 96};
    if (hovered && open) {
      outline = white;
      fill = {64, 160, 64};
      letters = white;
    } else if (hovered) {
      outline = {128, 128, 128};
      fill = {64, 32, 32};
      letters = white;
    } else if (open) {
      outline = white;
      fill = {32, 64, 32};
      letters = white;
    }
    arrow(t, r.x, r.y, r.size, r.rotation, outline, fill);
    if (overlay.font) {
      int w = 0, h = 0;
      // Every label of the same length is centred by the width of "W" or "NW", not by its own
      // glyphs, so all labels share the same offset.
      overlay.font->text_extent(r.text[1] ? "NW" : "W", &w, &h);
      t.draw_text_transparent(*overlay.font, r.text, r.x - w / 2, r.y - h / 2, letters);
    }
  }
}

} // namespace

void trel_automap_compose(const trel_automap_model &model, const trel_bitmap &map_bitmap,
                          bool connected, const trel_automap_overlay &overlay,
                          trel_bitmap &target) {
  // Clearing first means a disconnected view is plain black.
  target.Clear(black);
  if (!connected)
    return;
  const int s = model.cell_size;
  const int v = trel_automap_view_size(s);
  const int c = v / 2;
  if (model.transition_phase) {
    // During a zoom transition only the squares are drawn, d = phase × cell size, and the map is
    // skipped.
    zoom_squares(target, c, model.transition_phase * s);
    return;
  }
  const int half_map = trel_automap_map_size(s) / 2;
  // The map bitmap's centre, moved by the scroll, lands one pixel up-left of the view centre.
  // Example: view 250, map 300, no scroll: c = 125, so it is drawn at (-26, -26).
  target.DrawBitmap(map_bitmap, c - half_map - model.scroll_x - 1,
                    c - half_map - model.scroll_y - 1);
  // Drawn after the map so the marker lies above it; the labels, drawn last and only while the
  // mouse is inside, cover both.
  player_marker(target, model, c);
  if (overlay.mouse_inside)
    direction_labels(target, model, overlay, v);
}

trel_colour trel_automap_frame_colour(const trel_colour &theme_slot0, int flash_count) {
  // Odd counts give white and even counts black, so the frame blinks as the count steps down; zero
  // or negative gives the theme colour.
  if (flash_count > 0)
    return (flash_count & 1) ? white : black;
  return theme_slot0;
}

void trel_automap_draw_caption(trel_bitmap &target, const trel_automap_caption &caption) {
  const int w = target.width(), h = target.height();
  target.DrawFilledRectangle(1, 1, w - 2, 20, black);
  if (caption.font) {
    int tw = 0, th = 0;
    // "  Map  " and "Combat!" are both placed by the width of "Combat!", so they start at the same
    // x, never less than 5; an area name starts at 4 instead.
    caption.font->text_extent("Combat!", &tw, &th);
    int cx = w / 2 - tw / 2;
    if (cx < 5)
      cx = 5;
    // Centres the text vertically in the 20-pixel strip that starts at row 1.
    const int cy = (20 - th) / 2 + 1;
    if (!caption.connected)
      target.draw_text_transparent(*caption.font, "  Map  ", cx, cy, white);
    else if (caption.in_combat)
      target.draw_text_transparent(*caption.font, "Combat!", cx, cy, {255, 128, 128});
    else if (caption.area_name)
      target.draw_text_transparent(*caption.font, caption.area_name->c_str(), 4, cy, white);
  }
  const trel_colour &f = caption.frame_colour;
  target.draw_line(0, 0, w - 1, 0, f);
  target.draw_line(0, 0, 0, h - 1, f);
  target.draw_line(0, h - 1, w - 1, h - 1, f);
  target.draw_line(w - 1, 0, w - 1, h - 1, f);
  // The separator under the caption strip, one row below the black fill.
  target.draw_line(0, 21, w - 1, 21, f);
  // The four corner pixels are reset to black after the border lines.
  target.set_pixel(0, 0, black);
  target.set_pixel(w - 1, 0, black);
  target.set_pixel(0, h - 1, black);
  target.set_pixel(w - 1, h - 1, black);
}
