// The five drawing passes of the map bitmap: terrain, walls and diagonal
// bands, roads and trails, room marks, link marks.
#include "automap/automap_draw.h"

#include "support/random.h"

#include <cmath>
#include <cstdint>

namespace {

const trel_colour white = {255, 255, 255};
const trel_colour black = {0, 0, 0};
// Marks of link kind 2 are green and those of kind 3 red, in every pass that draws them.
const trel_colour mark_green = {0, 128, 0};
const trel_colour mark_red = {192, 0, 0};
const trel_colour trail_colour = {92, 51, 23};
const trel_colour trail_edge = {131, 90, 34};

constexpr int last = TREL_AUTOMAP_GRID - 1;

// The drawing state of one redraw: the grid, the geometry of its cell size,
// the target and the generator that textures and trails draw from.
class map_painter {
public:
  // h and q are half and quarter cells, truncated: s 11 gives h 5 and q 2.
  map_painter(const trel_automap_model &grid, trel_bitmap &target)
      : m(grid), b(target), s(grid.cell_size), h(s / 2), q(h / 2) {}

  // Each pass paints over the ones before it, from the terrain at the bottom to the link marks on
  // top.
  void draw() {
    terrain();
    walls_and_bands();
    roads_and_trails();
    room_marks();
    link_marks();
  }

private:
  // C is the pixel centre of grid index k, and P is one pixel left of or above it. With s 11,
  // C(11) is 127, the middle of the 254-pixel map bitmap.
  int C(int k) const { return k * s + h + 1; }
  int P(int k) const { return C(k) - 1; }
  bool exists(int x, int y) const { return m.room_exists(x, y); }
  int link(int x, int y) const { return m.cell(x, y).link; }
  int id(int x, int y) const { return m.cell(x, y).room_id; }
  int flags(int x, int y) const { return m.cell(x, y).room_flags; }
  // Base colour of a room, black when it is missing.
  trel_colour base(int x, int y) const {
    return exists(x, y) ? trel_automap_terrain_colours(m.cell(x, y).terrain).base : black;
  }
  // Reseeding before each room or connection, from its ids only, is what keeps the picture fixed
  // for a given grid.
  void seed(int value) {
    random.reset();
    random.stir(static_cast<uint32_t>(value));
  }
  // A draw in 0..2^31-1.
  int draw_random() { return static_cast<int>(random.next() >> 1); }
  void line(int x0, int y0, int x1, int y1, const trel_colour &c) {
    b.draw_line(x0, y0, x1, y1, c);
  }

  void terrain();
  void corner_blend(int i, int j);
  void walls_and_bands();
  void wall_stubs(int i, int j);
  void roads_and_trails();
  void straight_connection(bool horizontal, int x, int y);
  void diagonal_connection(bool ne_sw, int i, int j);
  int wobble_step(int w);
  void room_marks();
  void link_marks();

  const trel_automap_model &m;
  trel_bitmap &b;
  const int s, h, q;
  trel_random random;
};

void map_painter::terrain() {
  // Each room is a solid square of its base colour about 2s wide, centred on C(x) so that it
  // covers half of each neighbouring link cell. With s 11, room x 1 spans pixels 7 to 28.
  for (int y = 1; y < TREL_AUTOMAP_GRID; y += 2)
    for (int x = 1; x < TREL_AUTOMAP_GRID; x += 2)
      if (exists(x, y))
        b.DrawFilledRectangle(x * s - h + 1, y * s - h + 1, x * s - h + 2 * s, y * s - h + 2 * s,
                              base(x, y));
  // Three-pixel strips on the link rows between vertically adjacent rooms blend from the upper
  // base to the lower one. A missing room counts as black, so a room on its own fades out; the
  // same follows across the link columns.
  for (int y = 1; y <= 19; y += 2)
    for (int x = 1; x < TREL_AUTOMAP_GRID; x += 2)
      if (exists(x, y) || exists(x, y + 2))
        b.DrawYGradientRectangle(C(x) - s + 2, C(y + 1) - 1, C(x) + s - 2, C(y + 1) + 1, base(x, y),
                                 base(x, y + 2));
  for (int y = 1; y < TREL_AUTOMAP_GRID; y += 2)
    for (int x = 1; x <= 19; x += 2)
      if (exists(x, y) || exists(x + 2, y))
        b.DrawXGradientRectangle(C(x + 1) - 1, C(y) - s + 2, C(x + 1) + 1, C(y) + s - 2, base(x, y),
                                 base(x + 2, y));
  // The corner cells, which no strip reaches, get their own blend.
  for (int j = 2; j <= 20; j += 2)
    for (int i = 2; i <= 20; i += 2)
      corner_blend(i, j);
  for (int y = 1; y < TREL_AUTOMAP_GRID; y += 2) {
    for (int x = 1; x < TREL_AUTOMAP_GRID; x += 2) {
      if (!exists(x, y))
        continue;
      const trel_automap_terrain t = trel_automap_terrain_colours(m.cell(x, y).terrain);
      // Speckles use side² / 32 pixels a pass, light first and then dark over them, at positions
      // scaled from 15 random bits into 0..side-1. With s 11 the side is 19, giving 11 pixels a
      // pass, and room x 1 gets columns 8 to 26.
      const int side = 2 * s - 3;
      const int n = side * side / 32;
      seed(id(x, y));
      for (int pass = 0; pass < 2; pass++) {
        for (int k = 0; k < n; k++) {
          int r1 = draw_random();
          int r2 = draw_random();
          b.set_pixel(x * s - h + 2 + (((r1 & 32767) * side) >> 15),
                      y * s - h + 2 + (((r2 & 32767) * side) >> 15), pass ? t.dark : t.light);
        }
      }
    }
  }
}

void map_painter::corner_blend(int i, int j) {
  if (!exists(i - 1, j - 1) && !exists(i + 1, j - 1) && !exists(i - 1, j + 1) &&
      !exists(i + 1, j + 1))
    return;
  const trel_colour nw = base(i - 1, j - 1), ne = base(i + 1, j - 1);
  const trel_colour sw = base(i - 1, j + 1), se = base(i + 1, j + 1);
  // The 3 by 3 corner pixels interpolate the four bases in quarter steps, first down the rows from
  // the north pair to the south pair, then across from left to right. Integer division truncates.
  // With nw 0 and sw 100 in a channel, the left edge takes 25, 50 and 75 down the rows.
  auto quarter = [](int d) { return d / 4; };
  auto channel = [&](int r, int c, int trel_colour::*ch) {
    int dl = quarter(sw.*ch - nw.*ch), dr = quarter(se.*ch - ne.*ch);
    int left = nw.*ch + (r + 1) * dl, right = ne.*ch + (r + 1) * dr;
    return left + (c + 1) * quarter(right - left);
  };
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++)
      b.set_pixel(P(i) + c, P(j) + r,
                  {channel(r, c, &trel_colour::r), channel(r, c, &trel_colour::g),
                   channel(r, c, &trel_colour::b)});
}

void map_painter::walls_and_bands() {
  for (int j = 0; j < TREL_AUTOMAP_GRID; j += 2) {
    for (int i = 0; i < TREL_AUTOMAP_GRID; i += 2) {
      // Kind A sits in bits 0 to 5 of the corner's link and kind B in bits 16 to 21; kind 4 draws
      // no band for that diagonal.
      const int a = link(i, j) & 63;
      const int bk = (link(i, j) >> 16) & 63;
      const int cx = C(i), cy = C(j);
      const bool nw = exists(i - 1, j - 1), ne = exists(i + 1, j - 1);
      const bool sw = exists(i - 1, j + 1), se = exists(i + 1, j + 1);
      const bool up = link(i, j - 1) != 0, down = link(i, j + 1) != 0;
      const bool left = link(i - 1, j) != 0, right = link(i + 1, j) != 0;
      bool band = false;
      if (!(a == 4 && bk == 4)) {
        // Band A blends from the NW room's base to the SE room's and needs at least one of them.
        // Each of its two sides gets a white edge when the room on that side is missing or both
        // straight links next to it are set. The area between that edge and the centre is then
        // filled with h gradient lines.
        if (a != 4 && (nw || se)) {
          band = true;
          const trel_colour from = base(i - 1, j - 1), to = base(i + 1, j + 1);
          const bool ne_edge = !ne || (up && right);
          const bool sw_edge = !sw || (down && left);
          if (ne_edge) {
            line(cx, cy - h, cx + h, cy, white);
            line(cx + 1, cy - h, cx + h, cy - 1, white);
            line(cx + 2, cy - h, cx + h, cy - 2, white);
            line(cx + 2, cy - h - 1, cx + h + 1, cy - 2, white);
            for (int k = 0; k < h; k++)
              b.draw_gradient_line(cx - 1, cy - h + k, cx + h - k, cy + 1, from, to);
          }
          if (sw_edge) {
            line(cx - h, cy, cx, cy + h, white);
            line(cx - h, cy + 1, cx - 1, cy + h, white);
            line(cx - h, cy + 2, cx - 2, cy + h, white);
            line(cx - h - 1, cy + 2, cx - 2, cy + h + 1, white);
            for (int k = 0; k < h; k++)
              b.draw_gradient_line(cx - h + k, cy - 1, cx + 1, cy + h - k, from, to);
          }
          // Kinds 2 and 3 add a green or red stroke across the middle of the band, but only when
          // both sides were edged.
          if (ne_edge && sw_edge && (a == 2 || a == 3)) {
            const trel_colour &mark = a == 2 ? mark_green : mark_red;
            line(cx + q - 1, cy - q + 1, cx - q + 1, cy + q - 1, mark);
            line(cx + q, cy - q + 1, cx - q + 1, cy + q, mark);
          }
        }
        // Band B mirrors this between SW and NE, with its edges on the NW and SE sides.
        if (bk != 4 && (ne || sw)) {
          band = true;
          const trel_colour from = base(i - 1, j + 1), to = base(i + 1, j - 1);
          const bool nw_edge = !nw || (up && left);
          const bool se_edge = !se || (down && right);
          if (nw_edge) {
            line(cx - h, cy, cx, cy - h, white);
            line(cx - h, cy - 1, cx - 1, cy - h, white);
            line(cx - h, cy - 2, cx - 2, cy - h, white);
            line(cx - h - 1, cy - 2, cx - 2, cy - h - 1, white);
            // For xp = cx - h the line ends at (cx + 1, cy - h), and each next xp ends one row
            // lower.
            for (int xp = cx - h; xp <= cx - 1; xp++)
              b.draw_gradient_line(xp, cy + 1, cx + 1, cy - cx + xp, from, to);
          }
          if (se_edge) {
            line(cx, cy + h, cx + h, cy, white);
            line(cx + 1, cy + h, cx + h, cy + 1, white);
            line(cx + 2, cy + h, cx + h, cy + 2, white);
            line(cx + 2, cy + h + 1, cx + h + 1, cy + 2, white);
            for (int xp = cx + h; xp >= cx + 1; xp--)
              b.draw_gradient_line(cx - 1, cy - cx + xp, xp, cy - 1, from, to);
          }
          if (nw_edge && se_edge && (bk == 2 || bk == 3)) {
            const trel_colour &mark = bk == 2 ? mark_green : mark_red;
            line(cx - q + 1, cy - q + 1, cx + q - 1, cy + q - 1, mark);
            line(cx - q + 1, cy - q, cx + q, cy + q - 1, mark);
          }
        }
      }
      // Without any band, the corner only joins up the straight links that meet it.
      if (!band)
        wall_stubs(i, j);
    }
  }
}

void map_painter::wall_stubs(int i, int j) {
  const int cx = C(i), cy = C(j);
  // Each set straight link around the corner gets a three-pixel-wide white stub, half a cell long,
  // from the corner's centre towards it.
  if (link(i, j - 1) && j > 0) {
    line(P(i), cy - h, P(i), cy, white);
    line(cx, cy - h - 1, cx, cy + 1, white);
    line(cx + 1, cy - h, cx + 1, cy, white);
  }
  if (link(i, j + 1) && j < last) {
    line(P(i), cy, P(i), cy + h, white);
    line(cx, P(j), cx, cy + h + 1, white);
    line(cx + 1, cy, cx + 1, cy + h, white);
  }
  if (link(i - 1, j) && i > 0) {
    line(cx - h, P(j), cx, P(j), white);
    line(cx - h - 1, cy, cx + 1, cy, white);
    line(cx - h, cy + 1, cx, cy + 1, white);
  }
  if (link(i + 1, j) && i < last) {
    line(cx, P(j), cx + h, P(j), white);
    line(P(i), cy, cx + h + 1, cy, white);
    line(cx, cy + 1, cx + h, cy + 1, white);
  }
}

int map_painter::wobble_step(int w) {
  // Four random bits move the state: 0 to 3 step down (when above 0), 12 to 15 step up (when at
  // most 5), and anything else keeps it. Some steps skip a state: 2 steps down to 0, 5 down to 3,
  // 1 up to 3 and 4 up to 6. From the start state 3, a draw of 13 gives 4 and a draw of 2 gives 2.
  const int r = draw_random() & 15;
  if (r <= 3 && w > 0) {
    if (w == 5)
      return 3;
    return w - 1 == 1 ? 0 : w - 1;
  }
  if (w <= 5 && r >= 12) {
    if (w == 1)
      return 3;
    return w + 1 == 5 ? 6 : w + 1;
  }
  return w;
}

// States 0 and 1 shift the path one pixel to the positive side, 2 to 4 keep it centred, and 5 and
// 6 shift it one pixel to the negative side.
int wobble_offset(int w) {
  if (w <= 1)
    return 1;
  return w <= 4 ? 0 : -1;
}

// Whether two rooms get a road (2), a trail (1) or nothing (0) across a link.
int connection_kind(const trel_automap_model &m, int x0, int y0, int x1, int y1, int link_kind) {
  // There is no path unless both rooms exist, the link kind is not 4 and both rooms have a road or
  // trail flag. A road needs the road flag on both rooms, so a road room next to a trail room gets
  // a trail.
  if (!m.room_exists(x0, y0) || !m.room_exists(x1, y1) || link_kind == 4)
    return 0;
  const int f0 = m.cell(x0, y0).room_flags, f1 = m.cell(x1, y1).room_flags;
  const int ways = TREL_AUTOMAP_ROAD | TREL_AUTOMAP_TRAIL;
  if (!(f0 & ways) || !(f1 & ways))
    return 0;
  return (f0 & TREL_AUTOMAP_ROAD) && (f1 & TREL_AUTOMAP_ROAD) ? 2 : 1;
}

// A horizontal (x even, y odd) or vertical (x odd, y even) connection at
// link cell (x, y); the wobble runs across the direction of travel.
void map_painter::straight_connection(bool horizontal, int x, int y) {
  const int x0 = horizontal ? x - 1 : x, y0 = horizontal ? y : y - 1;
  const int x1 = horizontal ? x + 1 : x, y1 = horizontal ? y : y + 1;
  const int kind = connection_kind(m, x0, y0, x1, y1, link(x, y));
  if (!kind)
    return;
  // Horizontal pairs seed on the xor of the two ids; vertical pairs double the upper id first.
  seed(horizontal ? id(x0, y0) ^ id(x1, y1) : (2 * id(x0, y0)) ^ id(x1, y1));
  // Along the travel (a) and across it (c); plot maps them to pixels.
  const int a_from = horizontal ? C(x - 1) : C(y - 1);
  const int a_to = horizontal ? C(x + 1) : C(y + 1);
  const int c0 = horizontal ? C(y) : C(x);
  auto plot = [&](int along, int across, const trel_colour &c) {
    if (horizontal)
      b.set_pixel(along, across, c);
    else
      b.set_pixel(across, along, c);
  };
  int w = 3;
  if (kind == 1) {
    for (int u = a_from; u <= a_to - 1; u++) {
      int across = c0;
      // A trail wobbles only away from its first two and last two pixels, so it meets the rooms on
      // their centre line. A pixel is left out where bits 4 to 7 of a draw are all zero.
      if (a_from + 1 < u && u < a_to - 2)
        across += wobble_offset(w);
      if (draw_random() & 240)
        plot(u, across, trail_colour);
      w = wobble_step(w);
    }
    return;
  }
  // A road is three pixels wide with edges in trail_edge and wobbles along its whole length.
  // Horizontal roads get one extra pixel before their start, and every road ends with a straight
  // cap at a_to and one pixel past it.
  if (horizontal)
    plot(a_from - 1, c0, trail_colour);
  for (int u = a_from; u <= a_to - 1; u++) {
    const int across = c0 + wobble_offset(w);
    plot(u, across - 1, trail_edge);
    plot(u, across + 1, trail_edge);
    plot(u, across, trail_colour);
    w = wobble_step(w);
  }
  plot(a_to, c0 - 1, trail_edge);
  plot(a_to, c0 + 1, trail_edge);
  plot(a_to, c0, trail_colour);
  plot(a_to + 1, c0, trail_colour);
}

// The connection through corner (i, j) between NE and SW (ne_sw) or between
// NW and SE.
void map_painter::diagonal_connection(bool ne_sw, int i, int j) {
  const int cell_link = link(i, j);
  // Kind A decides the road or trail between NE and SW, and kind B decides the one between NW and
  // SE.
  const int kind = ne_sw ? connection_kind(m, i + 1, j - 1, i - 1, j + 1, cell_link & 63)
                         : connection_kind(m, i - 1, j - 1, i + 1, j + 1, (cell_link >> 16) & 63);
  if (!kind)
    return;
  seed((2 * id(i + 1, j - 1)) ^ id(i - 1, j + 1));
  const int ci = C(i), cj = C(j);
  if (ne_sw) {
    // A road adds two trail_edge lines beside the path.
    if (kind == 2) {
      line(ci - s - 1, cj + s, ci + s, cj - s - 1, trail_edge);
      line(ci - s, cj + s + 1, ci + s + 1, cj - s, trail_edge);
    }
    // The path is a staircase 2s steps long and two pixels thick: each step sets one fixed pixel
    // plus one of two others, chosen by one random bit.
    for (int t = 0; t < 2 * s; t++) {
      const int u = ci - s + t, v = cj + s - 1 - t;
      if ((draw_random() & 1) == 0)
        b.set_pixel(u + 1, v + 1, trail_colour);
      else
        b.set_pixel(u, v, trail_colour);
      b.set_pixel(u, v + 1, trail_colour);
    }
    // The last pixel lands on the NE room's centre.
    b.set_pixel(ci + s, cj - s, trail_colour);
    return;
  }
  if (kind == 2) {
    line(ci + s + 1, cj + s, ci - s, cj - s - 1, trail_edge);
    line(ci + s, cj + s + 1, ci - s - 1, cj - s, trail_edge);
  }
  for (int t = 0; t < 2 * s; t++) {
    const int u = ci + s - 1 - t, v = cj + s - 1 - t;
    if ((draw_random() & 1) == 0)
      b.set_pixel(u, v + 1, trail_colour);
    else
      b.set_pixel(u + 1, v, trail_colour);
    b.set_pixel(u + 1, v + 1, trail_colour);
  }
  // The last pixel lands on the NW room's centre.
  b.set_pixel(ci - s, cj - s, trail_colour);
}

void map_painter::roads_and_trails() {
  // Horizontal connections come first, then vertical, then both diagonals, each drawn over the
  // ones before where they cross.
  for (int y = 1; y < TREL_AUTOMAP_GRID; y += 2)
    for (int x = 2; x <= 20; x += 2)
      straight_connection(true, x, y);
  for (int y = 2; y <= 20; y += 2)
    for (int x = 1; x < TREL_AUTOMAP_GRID; x += 2)
      straight_connection(false, x, y);
  for (int j = 2; j <= 20; j += 2)
    for (int i = 2; i <= 22; i += 2)
      diagonal_connection(true, i, j);
  for (int j = 2; j <= 20; j += 2)
    for (int i = 2; i <= 22; i += 2)
      diagonal_connection(false, i, j);
}

void map_painter::room_marks() {
  for (int y = 1; y < TREL_AUTOMAP_GRID; y += 2) {
    for (int x = 1; x < TREL_AUTOMAP_GRID; x += 2) {
      if (!exists(x, y))
        continue;
      const int cx = C(x), cy = C(y), r = s - 2, f = flags(x, y);
      // A star replaces the up and down marks. Eight lines of radius s - 2, each turning 135
      // degrees, trace an eight-pointed star that starts at the top point and returns to it after
      // three full turns.
      if (f & TREL_AUTOMAP_STAR) {
        int px = cx, py = cy - r;
        double angle = 0.0;
        for (int k = 0; k < 8; k++) {
          angle += 2.3561944901925003;
          const int nx = cx - static_cast<int>(std::trunc(r * std::sin(angle)));
          const int ny = cy - static_cast<int>(std::trunc(r * std::cos(angle)));
          line(px, py, nx, ny, black);
          px = nx;
          py = ny;
        }
        continue;
      }
      // Up and down chevrons sit near the top and bottom of the room, two pixels thick, with arms
      // of s / 3 (3 for s 11).
      const int t = s / 3;
      if (f & TREL_AUTOMAP_UP) {
        const int top = cy - r;
        line(cx, top, cx - t, top + t, black);
        line(cx, top, cx + t, top + t, black);
        line(cx, top + 1, cx - t, top + 1 + t, black);
        line(cx, top + 1, cx + t, top + 1 + t, black);
      }
      if (f & TREL_AUTOMAP_DOWN) {
        const int bottom = cy + r;
        line(cx, bottom, cx - t, bottom - t, black);
        line(cx, bottom, cx + t, bottom - t, black);
        line(cx, bottom - 1, cx - t, bottom - t - 1, black);
        line(cx, bottom - 1, cx + t, bottom - t - 1, black);
      }
    }
  }
}

void map_painter::link_marks() {
  for (int y = 0; y < TREL_AUTOMAP_GRID; y++) {
    for (int x = 0; x < TREL_AUTOMAP_GRID; x++) {
      const bool north_south = (x & 1) && !(y & 1);
      const bool east_west = !(x & 1) && (y & 1);
      // Only straight link cells, with one odd and one even coordinate, carry marks; the corners
      // were handled with the bands.
      if (!north_south && !east_west)
        continue;
      const int kind = link(x, y);
      // Kinds 2 and 3 draw a green or red line across the gap and kind 4 a triple white wall;
      // every other kind draws nothing.
      if (kind < 2 || kind > 4)
        continue;
      // A north-south link cell gets its lines horizontal, across the path, and an east-west one
      // gets them vertical.
      if (north_south) {
        if (kind == 4) {
          line(x * s + 1, y * s + h, x * s + s, y * s + h, white);
          line(x * s, C(y), x * s + s + 1, C(y), white);
          line(x * s + 1, y * s + h + 2, x * s + s, y * s + h + 2, white);
        } else {
          line(x * s + 1, C(y), x * s + s, C(y), kind == 2 ? mark_green : mark_red);
        }
      } else if (kind == 4) {
        line(x * s + h, y * s + 1, x * s + h, y * s + s, white);
        line(C(x), y * s, C(x), y * s + s + 1, white);
        line(x * s + h + 2, y * s + 1, x * s + h + 2, y * s + s, white);
      } else {
        line(C(x), y * s + 1, C(x), y * s + s, kind == 2 ? mark_green : mark_red);
      }
    }
  }
}

} // namespace

void trel_automap_redraw_map(const trel_automap_model &model, bool connected,
                             trel_bitmap &map_bitmap) {
  const int side = trel_automap_map_size(model.cell_size) + 1;
  // The bitmap is resized only when its side no longer matches the model's cell size.
  if (map_bitmap.width() != side || map_bitmap.height() != side)
    map_bitmap.resize(side, side);
  map_bitmap.Clear(black);
  if (!connected)
    return;
  // Each redraw uses a fresh painter with its own generator.
  map_painter painter(model, map_bitmap);
  painter.draw();
}
