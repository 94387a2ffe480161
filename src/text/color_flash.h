// trel_color_flash: the colour flashes of a text pane's background. The
// server's "event colorflash" record gives a start colour and pairs of a
// colour and a step count; each flash fades through its colours one step
// per tick and ends back at the pane's normal background. Several flashes
// may run at once; the brightest component wins. Needs no display.
#pragma once
#include "text/palette.h"

#include <cstddef>
#include <vector>

// A segment's step count is cut to this (20 ms a step: 100 seconds), so a
// server value near 2^31 can neither overflow the sums nor hold the pane for
// days; a negative count counts as 0 (the target colour for one step).
constexpr int TREL_FLASH_MAX_STEPS = 5000;
// Segments read from one record beyond this are ignored.
constexpr int TREL_FLASH_MAX_SEGMENTS = 64;
// Flashes running at once beyond this: the oldest is dropped.
constexpr int TREL_FLASH_MAX_FLASHES = 16;

// The colour of the first six characters of text (RRGGBB, either case), or
// black with a report when text is missing, short or not hexadecimal.
trel_text_colour GetColorFromHexString(const char *text);

class trel_color_flash {
public:
  // Starts a flash from the payload after "colorflash". Returns the number
  // of steps it needs (at least 1), or 0 when the first duration is bad
  // (reported; nothing changes).
  int parse_colorflash(const char *payload);
  // Advances every flash by one step and returns the colour to draw:
  // base_background when no flash contributed.
  trel_text_colour next_flash_color(const trel_text_colour &base_background);
  bool active() const { return !flashes.empty(); }
  int flash_count() const { return static_cast<int>(flashes.size()); }
  void clear() { flashes.clear(); }

private:
  struct segment {
    trel_text_colour target;
    int steps = 0;
    int progress = 0;
  };
  struct flash {
    trel_text_colour start;
    std::vector<segment> segments; // the current one first
    size_t current = 0;
  };
  // Newest first.
  std::vector<flash> flashes;
};
