// The payloads of the status records: "hp", "enemyhp", "xpp", "icons",
// "skystate", one line of "group", and the measured ping times. Parsing
// only: no display, no panes. Every number is held in 32 bits; a number
// beyond that range is taken as the nearest value that fits.
#pragma once
#include <string>

constexpr int TREL_HP_FIELDS = 6;
constexpr int TREL_EXP_SLOTS = 8;
constexpr int TREL_STATUS_ICON_COUNT = 5;
constexpr int TREL_PING_RING = 4;
constexpr int TREL_MINUTES_PER_DAY = 1440;
// Names, enemy names and the time text are cut at this many characters.
constexpr int TREL_STATUS_TEXT_MAX = 5999;

// The C library's decimal conversion, brought into the int range: malformed
// text reads as 0 (the conversion stops at the first non-digit), and values
// beyond the range become INT_MIN or INT_MAX.
int trel_status_number(const char *text);

// Reads the "hp" payload (health, maximum, mana, maximum, movement, maximum)
// into values in that order. Returns how many were read (0 to 6); slots after
// those are left untouched.
int trel_parse_hp(const char *data, int values[TREL_HP_FIELDS]);

// The "enemyhp" payload.
struct trel_enemy_record {
  // True for an empty payload: no enemy at all.
  bool no_enemy = true;
  // The health in percent (when not no_enemy).
  int percent = -1;
  // A name followed the number; name is then that rest of the payload, cut.
  bool has_name = false;
  std::string name;
};
trel_enemy_record trel_parse_enemyhp(const char *data);

// Reads up to eight "xpp" values into values; the remaining slots become 0.
// Returns how many were read. The values are not sorted.
int trel_parse_xpp(const char *data, int values[TREL_EXP_SLOTS]);
// Sorts the experience slots from largest to smallest.
void trel_sort_exp(int values[TREL_EXP_SLOTS]);

// Icon i is set when data has a "1" at position i; every other icon is
// cleared. A null payload clears all.
void trel_parse_icons(const char *data, int flags[TREL_STATUS_ICON_COUNT]);

// What the sky bar shows.
struct trel_sky_state {
  int outdoors = 0;
  int sky_visible = 0;
  int overcast = 0;
  int terrain = 0; // stored, not drawn
  int minute = 0;  // 0 to 1439
};

// Results of trel_parse_skystate.
constexpr int TREL_SKY_OK = 1;
constexpr int TREL_SKY_BAD_TERRAIN = -1;
constexpr int TREL_SKY_BAD_MINUTE = -2;

// A minute of any day brought into the game day 0 to 1439 (1440 is the
// midnight that starts the next day, -1 the minute before midnight).
int trel_minute_of_day(long long minute);

// Reads the "skystate" payload (flags, terrain, minute, time text) over the
// state in force: flag characters other than "0" and "1" leave their flag as
// it was. On TREL_SKY_OK state and time_text hold the new values; on an error
// (reported at debug level 2) both are unchanged.
int trel_parse_skystate(const char *data, trel_sky_state &state, std::string &time_text);

// One member of the group display.
struct trel_group_member {
  // health, maximum, mana, maximum, movement, maximum
  int values[TREL_HP_FIELDS] = {0, 0, 0, 0, 0, 0};
  // 0 a full row, 1 a line that began with ".", 2 one that began with "-".
  int kind = 0;
  std::string name;
};

// Parses one line of a "group" payload starting at line. Returns 1 and fills
// member, or 0 for an empty or bad line (bad values are reported at debug
// level 2). *line_end, when given, receives the start of the next line, or
// nullptr when the payload ends with this line.
int trel_parse_group_line(const char *line, trel_group_member &member,
                          const char **line_end = nullptr);

// The last up to four measured ping times and their integer average.
class trel_ping_average {
public:
  void add(int milliseconds);
  void reset();
  bool valid() const { return count > 0; }
  int average() const { return average_ms; }

private:
  long long ring[TREL_PING_RING] = {0, 0, 0, 0};
  int count = 0;
  int index = 0;
  int average_ms = 0;
};
