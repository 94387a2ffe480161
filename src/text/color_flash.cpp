// Colour flash records: parsing the flash list and stepping the fades.
#include "text/color_flash.h"

#include "support/debug_log.h"
#include "support/text_utils.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// A duration field: a digit, or "+" or "-" followed by a digit, then digits.
// Returns 1 with the step count brought into 0..TREL_FLASH_MAX_STEPS.
int read_duration(const char *field, int *steps) {
  if (!field)
    return 0;
  const char *p = field;
  bool negative = false;
  // "+5" reads as 5 steps; any negative value counts as 0 steps.
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    p++;
  }
  if (!isdigit(static_cast<unsigned char>(*p)))
    return 0;
  long long value = 0;
  while (isdigit(static_cast<unsigned char>(*p))) {
    // Digits stop accumulating once the value passes TREL_FLASH_MAX_STEPS, so a long digit run
    // cannot overflow; the min below then brings the value down to the cap.
    if (value <= TREL_FLASH_MAX_STEPS)
      value = value * 10 + (*p - '0');
    p++;
  }
  if (negative)
    value = 0;
  *steps = static_cast<int>(std::min<long long>(value, TREL_FLASH_MAX_STEPS));
  return 1;
}

// The field after field, or null at the end (next_arg reports a null text).
const char *field_after(const char *field) {
  return field ? next_arg(field) : nullptr;
}

int blend(int start, int target, int steps, int progress) {
  if (steps <= 0)
    return target;
  // A linear fade. Example: start 0, target 255, 4 steps and progress 1 give (0 * 3 + 255 * 1) / 4
  // = 63. With zero steps the target is used at once.
  return (start * (steps - progress) + target * progress) / steps;
}

} // namespace

trel_text_colour GetColorFromHexString(const char *text) {
  trel_text_colour colour;
  int digits[6];
  // All six characters must exist before any is checked, and characters after the sixth are
  // ignored. Any failure returns the default-constructed colour.
  for (int i = 0; i < 6; i++) {
    if (!text || !text[i]) {
      if (debug_level >= 2)
        trel_client_debug_printf("trel_textctrl::GetColorFromHexString() - string too short.\n");
      return colour;
    }
  }
  for (int i = 0; i < 6; i++) {
    digits[i] = trel_hex_digit(text[i]);
    if (digits[i] < 0) {
      if (debug_level >= 2)
        trel_client_debug_printf(
            "trel_textctrl::GetColorFromHexString() - string doesn't appear to be hex.\n");
      return colour;
    }
  }
  // Example: "FF8000" gives r 255, g 128, b 0.
  colour.r = digits[0] * 16 + digits[1];
  colour.g = digits[2] * 16 + digits[3];
  colour.b = digits[4] * 16 + digits[5];
  return colour;
}

// The payload is a start colour followed by pairs of colour and duration. If the first pair's
// duration is bad, nothing is stored and 0 is returned.
int trel_color_flash::parse_colorflash(const char *payload) {
  const char *field = payload ? payload : "";
  while (*field == ' ' || *field == '\t')
    field++;
  const char *first_colour = field_after(field);
  const char *first_duration = field_after(first_colour);
  int steps = 0;
  if (!read_duration(first_duration, &steps)) {
    if (debug_level >= 2)
      trel_client_debug_printf("trel_textctrl::parse_colorflash() - bad duration.\n");
    return 0;
  }
  flash f;
  f.start = GetColorFromHexString(field);
  f.segments.push_back(segment{GetColorFromHexString(first_colour), steps, 0});
  // A segment of s steps lasts s + 1 calls to next_flash_color, with progress running 0..s. So
  // "000000 FF0000 3" returns 4.
  int total = steps + 1;
  const char *next = field_after(first_duration);
  while (next && *next) {
    const char *duration = field_after(next);
    if (!read_duration(duration, &steps)) {
      if (debug_level >= 2)
        trel_client_debug_printf("trel_textctrl::parse_colorflash() - bad subsequent duration.\n");
      break;
    }
    // Pairs beyond TREL_FLASH_MAX_SEGMENTS are still read, so parsing moves past them, but they
    // are neither stored nor counted. A bad later duration ends parsing and keeps the earlier
    // segments.
    if (static_cast<int>(f.segments.size()) < TREL_FLASH_MAX_SEGMENTS) {
      f.segments.push_back(segment{GetColorFromHexString(next), steps, 0});
      total += steps + 1;
    }
    next = field_after(duration);
  }
  // The newest flash goes to the front; once there are more than TREL_FLASH_MAX_FLASHES, the
  // oldest at the back is dropped.
  flashes.insert(flashes.begin(), std::move(f));
  if (static_cast<int>(flashes.size()) > TREL_FLASH_MAX_FLASHES)
    flashes.pop_back();
  return total;
}

trel_text_colour trel_color_flash::next_flash_color(const trel_text_colour &base_background) {
  trel_text_colour result;
  bool contributed = false;
  for (size_t i = 0; i < flashes.size();) {
    flash &f = flashes[i];
    segment &s = f.segments[f.current];
    trel_text_colour c{blend(f.start.r, s.target.r, s.steps, s.progress),
                       blend(f.start.g, s.target.g, s.steps, s.progress),
                       blend(f.start.b, s.target.b, s.steps, s.progress)};
    // Each channel takes the maximum over every flash visited and the result's initial value;
    // base_background is used only when no flash was visited.
    result.r = std::max(result.r, c.r);
    result.g = std::max(result.g, c.g);
    result.b = std::max(result.b, c.b);
    contributed = true;
    if (s.steps - s.progress <= 0) {
      // The next segment fades from the colour this one reached.
      f.start = s.target;
      f.current++;
    } else {
      s.progress++;
    }
    if (f.current >= f.segments.size()) {
      // A finished flash ends this step's walk; the older ones move on at
      // the next step.
      flashes.erase(flashes.begin() + static_cast<long>(i));
      break;
    }
    i++;
  }
  return contributed ? result : base_background;
}
