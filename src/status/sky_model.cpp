// The sky bar's stars, light, painting and tooltip.
#include "status/sky_model.h"

#include "support/random.h"

#include <algorithm>
#include <cmath>

namespace {

const trel_colour white{255, 255, 255};

// A number from 0 to n - 1 from random (n from 1 to 65536).
int below(trel_random &random, int n) {
  if (n < 1)
    return 0;
  // Only the low 16 bits are used, scaled to n. With n 4, each quarter of 0..65535 maps to one of
  // 0..3.
  return static_cast<int>((static_cast<int64_t>(n) * (random.next() & 65535u)) >> 16);
}

trel_colour at_least(const trel_colour &c, const trel_colour &floor) {
  // A channel-by-channel maximum, so stars and glow are never darker than the sky behind them.
  return trel_colour{std::max(c.r, floor.r), std::max(c.g, floor.g), std::max(c.b, floor.b)};
}

// The glow brightness rising to 255 halfway and falling back.
int glow_value(int v) {
  // Maps 0..510 onto a rise and fall, e.g. 100 gives 100 and 400 gives 110.
  return v > 255 ? 510 - v : v;
}

} // namespace

trel_sky_light trel_sky_light_at(const trel_sky_state &state) {
  trel_sky_light light;
  const int m = trel_minute_of_day(state.minute);
  light.dim = state.overcast || !state.outdoors;
  // Overcast skies and views from indoors cap every channel at 208 instead of 255.
  const int L = light.dim ? 208 : 255;
  light.limit = L;
  // Night runs before minute 360 and from 1200: a black sky, with stars at full strength.
  if (m < 360 || m >= 1200) {
    light.sky = trel_colour{0, 0, 0};
    light.star_factor = L;
  } else if (m < 435 || m >= 1125) {
    // 75-minute twilights. Example: m 400 with L 255 gives k = 40 * 255 / 75 = 136, a sky of {45,
    // 90, 136} and a star factor of 119.
    int k = m < 435 ? (m - 360) * L / 75 : (1200 - m) * L / 75;
    light.sky = trel_colour{k / 3, 2 * k / 3, k};
    light.star_factor = L - k;
  } else {
    light.sky = trel_colour{L / 3, 2 * L / 3, L};
    light.star_factor = 0;
  }
  if (m >= 330 && m <= 479) {
    // Dawn glow covers minutes 330 to 479. It peaks at m 405, where 75 * 510 / 150 = 255.
    int v = glow_value((m - 330) * 510 / 150);
    light.dawn_glow = true;
    light.glow = at_least(trel_colour{v, v / 2, v / 3}, light.sky);
  } else if (m >= 1050 && m <= 1229) {
    // Dusk glow covers minutes 1050 to 1229. It peaks at m 1140, where 90 * 510 / 180 = 255.
    int v = glow_value((1230 - m) * 510 / 180);
    light.dusk_glow = true;
    light.glow = at_least(trel_colour{v, v / 2, v / 3}, light.sky);
  }
  return light;
}

int trel_sky_shift(int width, int minute) {
  long long w2 = 2LL * width;
  // Example: width 200 at minute 720 gives 400 * 720 / 1440 = 200, half a turn of the doubled sky.
  return static_cast<int>(w2 * trel_minute_of_day(minute) / TREL_MINUTES_PER_DAY);
}

trel_sky_model::trel_sky_model(trel_random &random) {
  // Three stars in four get a bluish colour, with blue the strongest channel; the rest are
  // reddish, with red the strongest.
  for (trel_sky_star &star : stars) {
    star.x = random.next_fraction();
    star.y = random.next_fraction();
    // The brightest channel lies between 192 and 255.
    int L = 192 + below(random, 64);
    if (below(random, 4) < 3) {
      star.b = L;
      star.g = (3 * L + below(random, L)) / 4;
      star.r = (3 * star.g + below(random, star.g)) / 4;
    } else {
      star.r = L;
      star.g = (L + 3 * below(random, L)) / 4;
      star.b = (star.g + 3 * below(random, star.g)) / 4;
    }
  }
}

const char *trel_sky_model::set_sky_state(const trel_sky_state &new_state) {
  current = new_state;
  // The minute is folded into the day here, so paint can use it directly.
  current.minute = trel_minute_of_day(new_state.minute);
  return tooltip();
}

const char *trel_sky_model::tooltip() const {
  if (!current.sky_visible)
    return "You can't see the sky from here.";
  if (current.overcast)
    return current.outdoors ? "It is cloudy and overcast."
                            : "You can see the overcast sky from here.";
  return current.outdoors ? "The sky is clear." : "You can see the clear sky from here.";
}

void trel_sky_model::paint(trel_bitmap &bitmap) const {
  const int W = bitmap.width(), H = bitmap.height();
  // With no sky in view, the bar is black with grey end lines, and no stars or bodies are drawn.
  if (!current.sky_visible) {
    bitmap.Clear(trel_colour{0, 0, 0});
    bitmap.draw_line(0, 0, 0, H - 1, trel_colour{160, 160, 160});
    bitmap.draw_line(W - 1, 0, W - 1, H - 1, trel_colour{160, 160, 160});
    return;
  }
  const trel_sky_light light = trel_sky_light_at(current);
  const int m = current.minute;
  // The sky is twice the bar's width and only the first W pixels show. Stars and bodies move by
  // the same shift and wrap at 2W.
  const long long W2 = 2LL * W;
  const int S = trel_sky_shift(W, m);
  bitmap.Clear(light.sky);
  if (light.dawn_glow)
    bitmap.DrawXGradientRectangle(0, 0, W / 8, H - 1, light.glow, light.sky);
  if (light.dusk_glow)
    bitmap.DrawXGradientRectangle(W - W / 8, 0, W - 1, H - 1, light.sky, light.glow);

  int F = light.star_factor;
  // Dim skies halve the star strength. Colours scale by F / L, so at a clear night each star shows
  // its stored colour.
  if (light.dim)
    F /= 2;
  const int L = light.limit;
  if (F > 0) {
    for (const trel_sky_star &star : stars) {
      long long x = std::llround(static_cast<double>(W2) * star.x) + S;
      if (x > W2)
        x -= W2;
      // Stars on the unseen half of the sky are skipped.
      if (x >= W)
        continue;
      int y = static_cast<int>(std::llround(2.0 * H * star.y));
      trel_colour c{star.r * F / L, star.g * F / L, star.b * F / L};
      bitmap.set_pixel(static_cast<int>(x), y, at_least(c, light.sky));
    }
  }

  auto body_x = [&](long long base) {
    long long x = base + S;
    if (x > W2)
      x -= W2;
    return static_cast<int>(x);
  };
  // Each body is a disc of radius H / 5 drawn over a ring one pixel wider in a second colour. The
  // colours are greyer when the sky is dim.
  const int r = H / 5;
  const int sun_x = body_x(static_cast<long long>(W) * 2052 / 1440);
  bitmap.DrawFilledCircle(sun_x, H / 2, r + 1,
                          light.dim ? trel_colour{208, 208, 208} : trel_colour{255, 255, 0});
  bitmap.DrawFilledCircle(sun_x, H / 2, r,
                          light.dim ? trel_colour{224, 224, 224} : trel_colour{255, 255, 255});
  const int moon_x = body_x(static_cast<long long>(W) * 612 / 1440);
  bitmap.DrawFilledCircle(moon_x, H / 2, r + 1,
                          light.dim ? trel_colour{128, 128, 128} : trel_colour{192, 192, 192});
  bitmap.DrawFilledCircle(moon_x, H / 2, r,
                          light.dim ? trel_colour{192, 192, 192} : trel_colour{255, 255, 255});

  // The white end lines are drawn last, so they stay on top of bodies that cross the edges.
  bitmap.draw_line(0, 0, 0, H - 1, white);
  bitmap.draw_line(W - 1, 0, W - 1, H - 1, white);
}
