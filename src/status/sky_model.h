// The sky bar without a window: its state, its 200 stars, the colours of the
// sky at a minute of the game day, the painting and the tooltip.
#pragma once
#include "status/status_records.h"
#include "widgets/bitmap.h"

class trel_random;

constexpr int TREL_SKY_STARS = 200;

// The light of the sky at one minute.
struct trel_sky_light {
  trel_colour sky;     // what the bar is cleared with
  int star_factor = 0; // F before the dimming of stars
  int limit = 255;     // L
  bool dim = false;
  bool dawn_glow = false, dusk_glow = false;
  trel_colour glow;
};

// The light for a state (its minute is taken into the day first).
trel_sky_light trel_sky_light_at(const trel_sky_state &state);

// x of a body at base x (pixels, for the minute 0) after the sky turned to
// minute m, in a bar width wide: base + 2 width m / 1440, less 2 width when
// above 2 width.
int trel_sky_shift(int width, int minute);

struct trel_sky_star {
  double x = 0, y = 0; // fractions from 0 up to 1
  int r = 0, g = 0, b = 0;
};

class trel_sky_model {
public:
  // Draws the star table from random.
  explicit trel_sky_model(trel_random &random);

  // Stores the state (a minute outside the day is taken into it) and
  // returns the tooltip the bar should now carry.
  const char *set_sky_state(const trel_sky_state &new_state);
  const trel_sky_state &state() const { return current; }
  const char *tooltip() const;

  void paint(trel_bitmap &bitmap) const;

  trel_sky_star stars[TREL_SKY_STARS];

private:
  trel_sky_state current;
};
