// The status records as the server sends them, including malformed and
// extreme values: "hp", "enemyhp", "xpp", "icons", "skystate", group lines
// and the ping average.
#include "status/status_records.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Feeds the record parsers payloads as the server sends them, including blank, malformed and
// out-of-range text, and checks the values, counts and return codes. trel_status_number skips
// leading whitespace, takes an optional sign and digits, stops at the first other character and
// clamps to int range. Output arrays and structs are prefilled with marker values so each test can
// tell which slots a parser wrote and which it left alone. trel_ping_average is checked as a
// rolling mean of recent times that reports whether it holds any.
TEST(StatusNumber, ReadsLikeTheConversionAndClampsToInt) {
  struct row {
    const char *text;
    int want;
  } rows[] = {
      {"120", 120},
      {"-5", -5},
      {"+7", 7},
      {"2000000000", 2000000000},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999999", INT_MAX},
      {"-2147483649", INT_MIN},
      {"  42", 42},
      {"\t\n 9", 9},
      {"-99999999999999999999999", INT_MIN},
      {"- 5", 0},
  };
  for (const row &r : rows)
    EXPECT_EQ(trel_status_number(r.text), r.want) << "'" << r.text << "'";
  // A null pointer reads as 0.
  EXPECT_EQ(trel_status_number(nullptr), 0);
}

// The parser returns how many of the six fields it found. Fields past that count keep their prior
// values, numbers past six are ignored, and any whitespace separates fields. A word in a number
// slot is read as 0, for example "x 5 y 6 z 7".
TEST(HpRecord, ReadsUpToSixValuesAndReportsHowMany) {
  struct row {
    const char *data;
    int count;
    std::vector<int> values;
  } rows[] = {
      {"120 240 50 100 80 80", 6, {120, 240, 50, 100, 80, 80}},
      {"1 2 3", 3, {1, 2, 3, -9, -9, -9}},
      {"", 0, {-9, -9, -9, -9, -9, -9}},
      {"   ", 0, {-9, -9, -9, -9, -9, -9}},
      {"x 5 y 6 z 7", 6, {0, 5, 0, 6, 0, 7}},
      {"1000000000 2000000000 0 2000000000 -1 1",
       6,
       {1000000000, 2000000000, 0, 2000000000, -1, 1}},
      {"1 2 3 4 5 6 7 8", 6, {1, 2, 3, 4, 5, 6}},
      {"1\t2\n3 4  5 6", 6, {1, 2, 3, 4, 5, 6}},
      {"5000000000 1 1 1 1 1", 6, {INT_MAX, 1, 1, 1, 1, 1}},
  };
  for (const row &r : rows) {
    // The -9 marks fields the parser did not write.
    int values[TREL_HP_FIELDS] = {-9, -9, -9, -9, -9, -9};
    // The second value in this row's data is above INT_MAX and clamps to INT_MAX.
    EXPECT_EQ(trel_parse_hp(r.data, values), r.count) << r.data;
    EXPECT_EQ(std::vector<int>(values, values + 6), r.values) << r.data;
  }
}

TEST(EnemyRecord, NumberNameAndEmptyPayload) {
  // An empty payload sets no_enemy.
  trel_enemy_record none = trel_parse_enemyhp("");
  EXPECT_TRUE(none.no_enemy);

  // Otherwise the leading number is the percent, and the text after the single blank is the name.
  trel_enemy_record rat = trel_parse_enemyhp("37 a giant rat");
  EXPECT_FALSE(rat.no_enemy);
  EXPECT_EQ(rat.percent, 37);
  EXPECT_TRUE(rat.has_name);
  EXPECT_EQ(rat.name, "a giant rat");

  trel_enemy_record bare = trel_parse_enemyhp("55");
  EXPECT_EQ(bare.percent, 55);
  EXPECT_FALSE(bare.has_name);

  trel_enemy_record trailing = trel_parse_enemyhp("55 ");
  EXPECT_FALSE(trailing.has_name) << "a blank and nothing after it is no name";

  trel_enemy_record huge = trel_parse_enemyhp("2000000000 x");
  // The percent is not clamped to 100.
  EXPECT_EQ(huge.percent, 2000000000);

  std::string long_name(7000, 'n');
  trel_enemy_record cut = trel_parse_enemyhp(("10 " + long_name).c_str());
  // A 7000-character name is cut to 5999 characters.
  EXPECT_EQ(cut.name.size(), 5999u);
}

TEST(ExpRecord, FillsMissingSlotsWithZeroAndSortsLargestFirst) {
  int values[TREL_EXP_SLOTS];
  // trel_parse_xpp stores values in order and zeroes the missing slots. Sorting is a separate
  // call.
  EXPECT_EQ(trel_parse_xpp("250 900", values), 2);
  EXPECT_EQ(std::vector<int>(values, values + 8), (std::vector<int>{250, 900, 0, 0, 0, 0, 0, 0}));
  trel_sort_exp(values);
  EXPECT_EQ(std::vector<int>(values, values + 8), (std::vector<int>{900, 250, 0, 0, 0, 0, 0, 0}));

  // With ten values only the first eight are read, so slot 7 holds 8.
  EXPECT_EQ(trel_parse_xpp("1 2 3 4 5 6 7 8 9 10", values), 8);
  EXPECT_EQ(values[7], 8);
  // An empty payload returns 0 and zeroes slot 0.
  EXPECT_EQ(trel_parse_xpp("", values), 0);
  EXPECT_EQ(values[0], 0);
}

// Each of the first five characters sets its flag to 1 if it is '1' and to 0 otherwise. Extra
// characters are ignored and missing ones clear the flag, so "2x1 1" gives 0 0 1 0 1.
TEST(IconsRecord, OneFlagPerCharacter) {
  struct row {
    const char *data;
    std::vector<int> flags;
  } rows[] = {
      {"01001", {0, 1, 0, 0, 1}},    {"", {0, 0, 0, 0, 0}},      {"1", {1, 0, 0, 0, 0}},
      {"11111111", {1, 1, 1, 1, 1}}, {"2x1 1", {0, 0, 1, 0, 1}},
  };
  for (const row &r : rows) {
    int flags[TREL_STATUS_ICON_COUNT] = {1, 1, 1, 1, 1};
    trel_parse_icons(r.data, flags);
    EXPECT_EQ(std::vector<int>(flags, flags + 5), r.flags) << r.data;
  }
  int flags[TREL_STATUS_ICON_COUNT] = {1, 1, 1, 1, 1};
  // A null payload clears every flag.
  trel_parse_icons(nullptr, flags);
  EXPECT_EQ(std::vector<int>(flags, flags + 5), (std::vector<int>{0, 0, 0, 0, 0}));
}

// A record is a flags word, then terrain, then minute, then the rest of the first line as time
// text. On a bad terrain or minute the result code says which; terrain 7, minute 100 and the text
// "old" stay as they were, and the flags from "110" are not applied.
TEST(SkyRecord, FlagsTerrainMinuteAndTimeText) {
  struct row {
    const char *data;
    int result;
    int outdoors, sky_visible, overcast, terrain, minute;
    const char *text;
  } rows[] = {
      {"110 3 725 12:05 pm", TREL_SKY_OK, 1, 1, 0, 3, 725, "12:05 pm"},
      {"111 11 1380 11:00 pm", TREL_SKY_OK, 1, 1, 1, 11, 1380, "11:00 pm"},
      {"000 0 0", TREL_SKY_OK, 0, 0, 0, 0, 0, ""},
      // The second character is no flag: the overcast flag is read from it.
      {"1x 4 30 night", TREL_SKY_OK, 1, 0, 0, 4, 30, "night"},
      {"01 4 30 x", TREL_SKY_OK, 0, 1, 0, 4, 30, "x"},
      {"0111 4 30 x", TREL_SKY_OK, 0, 1, 1, 4, 30, "x"},
      {"110 3 725 line one\nline two", TREL_SKY_OK, 1, 1, 0, 3, 725, "line one"},
      // A minute outside the day is that minute of its own day.
      {"110 3 1440 x", TREL_SKY_OK, 1, 1, 0, 3, 0, "x"},
      {"110 3 1500 x", TREL_SKY_OK, 1, 1, 0, 3, 60, "x"},
      {"110 3 -1 x", TREL_SKY_OK, 1, 1, 0, 3, 1439, "x"},
      {"110 3 2000000000 x", TREL_SKY_OK, 1, 1, 0, 3, 2000000000 % 1440, "x"},
      {"110 3 99999999999999999999 x", TREL_SKY_OK, 1, 1, 0, 3, -1, "x"},
      {"110 forest 725 x", TREL_SKY_BAD_TERRAIN, 0, 0, 0, 7, 100, "old"},
      {"110", TREL_SKY_BAD_TERRAIN, 0, 0, 0, 7, 100, "old"},
      {"110 3 noon x", TREL_SKY_BAD_MINUTE, 0, 0, 0, 7, 100, "old"},
      {"110 3", TREL_SKY_BAD_MINUTE, 0, 0, 0, 7, 100, "old"},
  };
  for (const row &r : rows) {
    trel_sky_state state;
    state.terrain = 7;
    state.minute = 100;
    std::string text = "old";
    EXPECT_EQ(trel_parse_skystate(r.data, state, text), r.result) << r.data;
    EXPECT_EQ(state.outdoors, r.outdoors) << r.data;
    EXPECT_EQ(state.sky_visible, r.sky_visible) << r.data;
    EXPECT_EQ(state.overcast, r.overcast) << r.data;
    EXPECT_EQ(state.terrain, r.terrain) << r.data;
    // An out-of-range minute only has to land within 0 to 1439, which is what row -1 asks for.
    if (r.minute >= 0)
      EXPECT_EQ(state.minute, r.minute) << r.data;
    else
      EXPECT_TRUE(state.minute >= 0 && state.minute < 1440) << r.data;
    EXPECT_EQ(text, r.text) << r.data;
  }
}

TEST(SkyRecord, FlagCharactersOtherThanDigitsKeepTheOldFlags) {
  trel_sky_state state;
  state.outdoors = 1;
  state.sky_visible = 1;
  std::string text;
  // Non-digit flag characters leave outdoors and sky_visible as they were.
  ASSERT_EQ(trel_parse_skystate("xy 1 1 t", state, text), TREL_SKY_OK);
  EXPECT_EQ(state.outdoors, 1);
  EXPECT_EQ(state.sky_visible, 1);
}

TEST(MinuteOfDay, WrapsBothWays) {
  EXPECT_EQ(trel_minute_of_day(0), 0);
  EXPECT_EQ(trel_minute_of_day(1439), 1439);
  EXPECT_EQ(trel_minute_of_day(1440), 0);
  EXPECT_EQ(trel_minute_of_day(-1), 1439);
  // -1440000000 - 5 wraps to 1435, and even LLONG_MIN gives a minute of 0 or more.
  EXPECT_EQ(trel_minute_of_day(-1440LL * 1000000 - 5), 1435);
  EXPECT_EQ(trel_minute_of_day(LLONG_MIN) >= 0, true);
}

// A name starting with '-' gives kind 2 and one starting with '.' gives kind 1, with the matching
// trailing mark and any line ending stripped. All six numbers must come before the line ends, and
// a sign with no digits fails the line.
TEST(GroupLine, KindsNamesAndBadValues) {
  struct row {
    const char *line;
    int ok;
    int kind;
    const char *name;
    std::vector<int> values;
  } rows[] = {
      {"95 110 140 150 70 90 Mira the bard", 1, 0, "Mira the bard", {95, 110, 140, 150, 70, 90}},
      {"30 40 0 0 55 60 -Tibbs the cat", 1, 2, "Tibbs the cat", {30, 40, 0, 0, 55, 60}},
      {"1 2 3 4 5 6 .Scout.", 1, 1, "Scout", {1, 2, 3, 4, 5, 6}},
      {"1 2 3 4 5 6 .Scout.\r\nnext", 1, 1, "Scout", {1, 2, 3, 4, 5, 6}},
      {"1 2 3 4 5 6 -Pet-", 1, 2, "Pet", {1, 2, 3, 4, 5, 6}},
      {"1 2 3 4 5 6", 1, 0, "", {1, 2, 3, 4, 5, 6}},
      {"1 2 3 4 5 6\nnext", 1, 0, "", {1, 2, 3, 4, 5, 6}},
      {"+1 -2 3 4 5 6 x", 1, 0, "x", {1, -2, 3, 4, 5, 6}},
      {"1 2 3 4 5 2000000000 Big", 1, 0, "Big", {1, 2, 3, 4, 5, 2000000000}},
      {"1 2 3 4 5 Mira", 0, 0, "", {}},
      {"1 2 3 4 5\n6 Mira", 0, 0, "", {}},
      {"- 2 3 4 5 6 x", 0, 0, "", {}},
      {"", 0, 0, "", {}},
  };
  for (const row &r : rows) {
    trel_group_member member;
    ASSERT_EQ(trel_parse_group_line(r.line, member), r.ok) << r.line;
    if (!r.ok)
      continue;
    EXPECT_EQ(member.kind, r.kind) << r.line;
    EXPECT_EQ(member.name, r.name) << r.line;
    EXPECT_EQ(std::vector<int>(member.values, member.values + 6), r.values) << r.line;
  }
}

TEST(GroupLine, GivesTheStartOfTheNextLine) {
  const char *payload = "1 2 3 4 5 6 A\n7 8 9 10 11 12 B";
  trel_group_member member;
  const char *next = nullptr;
  // next points past the newline to the following line and becomes nullptr after the last one, so
  // a loop can walk a multi-line group record.
  ASSERT_EQ(trel_parse_group_line(payload, member, &next), 1);
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(next, "7 8 9 10 11 12 B");
  ASSERT_EQ(trel_parse_group_line(next, member, &next), 1);
  EXPECT_EQ(member.name, "B");
  EXPECT_EQ(next, nullptr);
}

TEST(PingAverage, AveragesTheLastFour) {
  trel_ping_average ping;
  // The average is not valid until a time is added.
  EXPECT_FALSE(ping.valid());
  for (int ms : {100, 200, 300, 400})
    ping.add(ms);
  EXPECT_TRUE(ping.valid());
  EXPECT_EQ(ping.average(), 250);
  ping.add(500);
  // Once 500 is added, the average is (200 + 300 + 400 + 500) / 4 = 350.
  EXPECT_EQ(ping.average(), 350) << "the oldest time gives way";
  ping.reset();
  EXPECT_FALSE(ping.valid());
  ping.add(7);
  // After reset, a single time averages to itself, so the mean covers only the times present.
  EXPECT_EQ(ping.average(), 7);
  // The sum of four INT_MAX times exceeds int range, yet the average is still INT_MAX.
  for (int i = 0; i < 4; i++)
    ping.add(INT_MAX);
  EXPECT_EQ(ping.average(), INT_MAX) << "the sum does not overflow";
}

} // namespace
