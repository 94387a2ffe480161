// Fuzz target: the payloads of the status records ("hp", "enemyhp", "xpp",
// "icons", "skystate", a whole "group" record line by line) with the
// invariants the panes rely on: counts, cut names and a minute in the day.
#include "status/status_records.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  const std::string payload(reinterpret_cast<const char *>(data + 1), size - 1);
  const char *text = payload.c_str();
  switch (data[0] % 6) {
  case 0: {
    int values[TREL_HP_FIELDS];
    int read = trel_parse_hp(text, values);
    if (read < 0 || read > TREL_HP_FIELDS)
      abort();
    break;
  }
  case 1: {
    trel_enemy_record record = trel_parse_enemyhp(text);
    if (record.name.size() > static_cast<size_t>(TREL_STATUS_TEXT_MAX))
      abort();
    break;
  }
  case 2: {
    int values[TREL_EXP_SLOTS];
    trel_parse_xpp(text, values);
    trel_sort_exp(values);
    for (int i = 1; i < TREL_EXP_SLOTS; i++)
      if (values[i] > values[i - 1])
        abort();
    break;
  }
  case 3: {
    int flags[TREL_STATUS_ICON_COUNT];
    trel_parse_icons(text, flags);
    for (int flag : flags)
      if (flag != 0 && flag != 1)
        abort();
    break;
  }
  case 4: {
    trel_sky_state state;
    std::string time_text;
    trel_parse_skystate(text, state, time_text);
    if (state.minute < 0 || state.minute >= TREL_MINUTES_PER_DAY)
      abort();
    if (time_text.size() > static_cast<size_t>(TREL_STATUS_TEXT_MAX))
      abort();
    break;
  }
  default: {
    const char *line = text;
    int members = 0;
    while (line) {
      trel_group_member member;
      const char *next = nullptr;
      if (!trel_parse_group_line(line, member, &next))
        break;
      if (member.kind < 0 || member.kind > 2 ||
          member.name.size() > static_cast<size_t>(TREL_STATUS_TEXT_MAX))
        abort();
      if (next && next <= line)
        abort(); // every line moves forward
      line = next;
      if (++members > static_cast<int>(size))
        abort();
    }
    break;
  }
  }
  return 0;
}
