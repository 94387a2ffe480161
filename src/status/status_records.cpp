// Parsing of the status records and the ping average.
#include "status/status_records.h"

#include "support/debug_log.h"
#include "support/text_utils.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

const char *skip_blanks(const char *p) {
  while (p && is_blank(*p))
    p++;
  return p;
}

// Blanks and tabs only: a group line never reaches into the next line.
const char *skip_line_blanks(const char *p) {
  while (*p == ' ' || *p == '\t')
    p++;
  return p;
}

int clamp_to_int(long long value) {
  if (value > INT_MAX)
    return INT_MAX;
  if (value < INT_MIN)
    return INT_MIN;
  return static_cast<int>(value);
}

// Reads up to count numbers from data, one per word; returns how many.
int read_numbers(const char *data, int *values, int count) {
  const char *p = skip_blanks(data);
  int read = 0;
  while (read < count && p && *p) {
    values[read++] = trel_status_number(p);
    p = next_arg(p);
  }
  return read;
}

} // namespace

int trel_status_number(const char *text) {
  if (!text)
    return 0;
  // As strtoll reads it (white space first, the number saturating at the
  // 64-bit range, then clamped to 32 bits), without its cost: status
  // records bring several numbers each, by the thousand in a flood.
  while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
    text++;
  long number = 0;
  return parse_number(text, &number) ? clamp_to_int(number) : 0;
}

int trel_parse_hp(const char *data, int values[TREL_HP_FIELDS]) {
  return read_numbers(data, values, TREL_HP_FIELDS);
}

trel_enemy_record trel_parse_enemyhp(const char *data) {
  trel_enemy_record record;
  const char *p = skip_blanks(data);
  if (!p || !*p)
    return record;
  record.no_enemy = false;
  record.percent = trel_status_number(p);
  // The name is the rest after the number and its one separating blank.
  const char *end = p;
  while (*end && !is_blank(*end))
    end++;
  if (*end && end[1]) {
    const char *name = end + 1;
    size_t length = strnlen(name, TREL_STATUS_TEXT_MAX);
    record.has_name = true;
    record.name.assign(name, length);
  }
  return record;
}

int trel_parse_xpp(const char *data, int values[TREL_EXP_SLOTS]) {
  int read = read_numbers(data, values, TREL_EXP_SLOTS);
  for (int i = read; i < TREL_EXP_SLOTS; i++)
    values[i] = 0;
  return read;
}

void trel_sort_exp(int values[TREL_EXP_SLOTS]) {
  std::sort(values, values + TREL_EXP_SLOTS, std::greater<int>());
}

void trel_parse_icons(const char *data, int flags[TREL_STATUS_ICON_COUNT]) {
  bool ended = !data;
  for (int i = 0; i < TREL_STATUS_ICON_COUNT; i++) {
    if (!ended && !data[i])
      ended = true;
    flags[i] = !ended && data[i] == '1';
  }
}

int trel_minute_of_day(long long minute) {
  long long day = TREL_MINUTES_PER_DAY;
  return static_cast<int>(((minute % day) + day) % day);
}

int trel_parse_skystate(const char *data, trel_sky_state &state, std::string &time_text) {
  if (!data)
    data = "";
  trel_sky_state next = state;
  // Flags: outdoors, sky visible, overcast; the overcast character is the
  // second one when the second is no flag digit.
  const char *flags = data;
  if (flags[0] == '0' || flags[0] == '1')
    next.outdoors = flags[0] == '1';
  next.overcast = 0;
  if (flags[0]) {
    int overcast_at = 1;
    if (flags[1] == '0' || flags[1] == '1') {
      next.sky_visible = flags[1] == '1';
      overcast_at = 2;
    }
    next.overcast = flags[overcast_at] == '1';
  }

  const char *terrain = next_arg(data);
  long number = 0;
  if (!terrain || !parse_number(terrain, &number)) {
    if (debug_level >= 2)
      trel_client_debug_printf(
          "trel_status_bar::update_sky_display() - bad value for terrain field.\n");
    return TREL_SKY_BAD_TERRAIN;
  }
  next.terrain = clamp_to_int(number);

  const char *minute = next_arg(terrain);
  if (!minute || !parse_number(minute, &number)) {
    if (debug_level >= 2)
      trel_client_debug_printf(
          "trel_status_bar::update_sky_display() - bad value for current_minute.\n");
    return TREL_SKY_BAD_MINUTE;
  }
  // The sky turns once a day: a minute outside the day is that minute of
  // its own day rather than a shift of several skies.
  if ((number < 0 || number >= TREL_MINUTES_PER_DAY) && debug_level >= 2)
    trel_client_debug_printf("Warning in trel_status_bar::update_sky_display(), minute %ld "
                             "outside the day.\n",
                             number);
  next.minute = trel_minute_of_day(number);

  const char *text = next_arg(minute);
  std::string new_text;
  if (text) {
    size_t length = 0;
    while (length < static_cast<size_t>(TREL_STATUS_TEXT_MAX) && text[length] &&
           text[length] != '\n')
      length++;
    new_text.assign(text, length);
  }
  state = next;
  time_text = new_text;
  return TREL_SKY_OK;
}

int trel_parse_group_line(const char *line, trel_group_member &member, const char **line_end) {
  if (line_end)
    *line_end = nullptr;
  if (!line || !*line || *line == '\n') {
    if (line_end && line && *line == '\n' && line[1])
      *line_end = line + 1;
    return 0;
  }
  trel_group_member parsed;
  const char *p = line;
  for (int offset = 0; offset < TREL_HP_FIELDS; offset++) {
    p = skip_line_blanks(p);
    long value = 0;
    if (!parse_number(p, &value)) {
      if (debug_level >= 2)
        trel_client_debug_printf(
            "trel_group_display::parse_update_line() - bad value at offset %d.\n", offset);
      return 0;
    }
    parsed.values[offset] = clamp_to_int(value);
    // Past the sign and the digits (and anything glued to them, as the word
    // splitter would skip it).
    p++;
    while (*p && *p != ' ' && *p != '\t' && *p != '\n')
      p++;
  }
  p = skip_line_blanks(p);

  const char *end = p;
  if (*p == '-' || *p == '.') {
    parsed.kind = *p == '-' ? 2 : 1;
    const char *name = p + 1;
    end = name;
    while (*end && *end != '\n' && *end != '\r')
      end++;
    size_t length = static_cast<size_t>(end - name);
    if (length > 0 && (name[length - 1] == '-' || name[length - 1] == '.'))
      length--;
    parsed.name.assign(name, std::min(length, static_cast<size_t>(TREL_STATUS_TEXT_MAX)));
  } else {
    while (*end && *end != '\n')
      end++;
    size_t length = static_cast<size_t>(end - p);
    parsed.name.assign(p, std::min(length, static_cast<size_t>(TREL_STATUS_TEXT_MAX)));
  }
  // The next line begins after this line's newline (a carriage return
  // before it belongs to this line).
  while (*end && *end != '\n')
    end++;
  if (line_end && *end == '\n' && end[1])
    *line_end = end + 1;
  member = parsed;
  return 1;
}

void trel_ping_average::add(int milliseconds) {
  if (milliseconds < 0)
    milliseconds = 0;
  ring[index] = milliseconds;
  if (count < TREL_PING_RING)
    count++;
  index = (index + 1) % TREL_PING_RING;
  long long sum = 0;
  for (int i = 0; i < count; i++)
    sum += ring[i];
  average_ms = static_cast<int>(sum / count);
}

void trel_ping_average::reset() {
  *this = trel_ping_average();
}
