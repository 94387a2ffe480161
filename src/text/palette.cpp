// The four constant palettes and the process-wide choice among them.
#include "text/palette.h"

// Each palette lists eight slots in trel_palette_slot order (white, red, yellow, green, cyan,
// blue, purple, default), each as dim, normal and bright RGB values; the array index is the
// font_colors_setting value. In every palette the default slot repeats the white slot.
const trel_palette trel_palettes[TREL_PALETTE_COUNT] = {
    {"default",
     {{0x606060, 0xa0a0a0, 0xffffff},
      {0x550000, 0xaa0000, 0xff5555},
      {0x774000, 0xaa8800, 0xffff55},
      {0x005500, 0x00aa00, 0x55ff55},
      {0x008060, 0x0080aa, 0x40ffff},
      {0x000088, 0x0000cc, 0x5050ff},
      {0x550088, 0xaa00cc, 0xff40ff},
      {0x606060, 0xa0a0a0, 0xffffff}}},
    {"bright",
     {{0x404040, 0xcccccc, 0xffffff},
      {0x800000, 0xcc0000, 0xff8080},
      {0x808000, 0xcccc00, 0xffff80},
      {0x008000, 0x00cc00, 0x80ff80},
      {0x008080, 0x00cccc, 0x80ffff},
      {0x000080, 0x0000cc, 0x8080ff},
      {0x800080, 0xcc00cc, 0xff80ff},
      {0x404040, 0xcccccc, 0xffffff}}},
    {"ZMud-style",
     {{0x404040, 0x808080, 0xffffff},
      {0x400000, 0x800000, 0xff0000},
      {0x404000, 0x808000, 0xffff00},
      {0x008000, 0x00b300, 0x00ff00},
      {0x004040, 0x008080, 0x00ffff},
      {0x000040, 0x000080, 0x0000ff},
      {0x400040, 0x800080, 0xff00ff},
      {0x404040, 0x808080, 0xffffff}}},
    // Its white and default slots really do have the normal entry brighter
    // than the bright one; players chose this palette for that look.
    {"GMud-style",
     {{0x404040, 0xffffff, 0x808080},
      {0x400000, 0x800000, 0xff0000},
      {0x404000, 0x808000, 0xffff00},
      {0x008000, 0x00b300, 0x00ff00},
      {0x004040, 0x008080, 0x00ffff},
      {0x000040, 0x000080, 0x0000ff},
      {0x400040, 0x800080, 0xff00ff},
      {0x404040, 0xffffff, 0x808080}}},
};

// Relaxed order is enough because the value is a lone index into constant tables, with no other
// data that must be ordered with it.
std::atomic<int> trel_current_palette_number{0};

int trel_current_palette_index() {
  return trel_current_palette_number.load(std::memory_order_relaxed);
}

// An out-of-range setting is never stored, so trel_current_palette always indexes 0 to 3. For
// example, setting 2 makes "ZMud-style" current and returns 1, while 4 or -1 makes "default"
// current and returns 0.
int trel_select_palette(int setting) {
  bool known = setting >= 0 && setting < TREL_PALETTE_COUNT;
  trel_current_palette_number.store(known ? setting : 0, std::memory_order_relaxed);
  return known ? 1 : 0;
}
