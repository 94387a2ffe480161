// The buttons' rules without a display: themes, the mouse, the direction
// pad's table, the placement of the hint column and the function keys, and
// the server's button records.
#include "widgets/button_rules.h"
#include "widgets/button_theme.h"

#include "button_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Listed indexes map to their own themes. -7 and 999 fall back to the blue theme, seen in slot 20
// (0, 0, 192) and slot 0 (48, 48, 192).
TEST(ButtonThemeTest, IndexesSelectTheirThemesAndEveryOtherIndexIsBlue) {
  struct row {
    int index;
    int slot;
    trel_colour want;
  } rows[] = {
      {2, 0, {192, 0, 0}},     {2, 4, {255, 255, 255}}, {40, 3, {80, 48, 32}},
      {0, 11, {255, 255, 0}},  {50, 21, {16, 32, 0}},   {60, 14, {32, 64, 32}},
      {70, 17, {0, 192, 255}}, {1, 4, {255, 255, 0}},   {-7, 20, {0, 0, 192}},
      {999, 0, {48, 48, 192}}, {80, 23, {48, 24, 48}},  {90, 15, {32, 32, 32}},
      {90, 25, {96, 96, 96}},
  };
  for (const row &r : rows)
    EXPECT_TRUE(same_colour(trel_button_theme_for(r.index).slot[r.slot], r.want))
        << "theme " << r.index << " slot " << r.slot << " is "
        << trel_button_theme_for(r.index).slot[r.slot];
}

// Changing the setting changes what trel_current_button_theme returns at once, without passing any
// object.
TEST(ButtonThemeTest, TheCurrentThemeFollowsTheSetting) {
  trel_set_current_button_theme(60);
  EXPECT_TRUE(same_colour(trel_current_button_theme().slot[3], {0, 80, 0}));
  trel_set_current_button_theme(1);
  EXPECT_TRUE(same_colour(trel_current_button_theme().slot[4], {255, 255, 0}));
}

// State 0 is up, 1 pressed and 2 disabled. Each step checks whether the call reports a fire, and
// the state and hover it leaves behind.
TEST(ButtonMouseTest, PlainAndLatchingButtonsAnswerTheMouse) {
  using k = trel_mouse_kind;
  struct step {
    k kind;
    bool fires;
    int state;
    bool hover;
  };
  struct row {
    const char *name;
    bool latching;
    int start_state;
    std::vector<step> steps;
  } rows[] = {
      {"plain press and release",
       false,
       0,
       {{k::enter, false, 0, true},
        {k::left_down, true, 1, true},
        {k::left_up, false, 0, true},
        {k::leave, false, 0, false}}},
      {"plain press, pointer leaves",
       false,
       0,
       {{k::left_down, true, 1, false}, {k::leave, false, 0, false}}},
      {"plain button ignores the right button", false, 0, {{k::other_down, false, 0, false}}},
      {"latching toggles on every press",
       true,
       0,
       {{k::left_down, true, 1, false},
        {k::left_up, false, 1, false},
        {k::leave, false, 1, false},
        {k::other_down, true, 0, false}}},
      {"disabled ignores everything",
       false,
       2,
       {{k::enter, false, 2, false},
        {k::left_down, false, 2, false},
        {k::left_up, false, 2, false}}},
  };
  // A plain button fires only on a left press, returns to 0 on release or leave, and ignores other
  // buttons. A latching button fires and toggles on any press and holds its state through release
  // and leave. Hover changes only on enter and leave, and state 2 answers nothing.
  for (const row &r : rows) {
    // Each row starts from a fresh state with hover false; only state is taken from the row.
    trel_button_mouse_state button;
    button.state = r.start_state;
    int n = 0;
    for (const step &s : r.steps) {
      EXPECT_EQ(trel_button_mouse(button, r.latching, s.kind), s.fires) << r.name << " step " << n;
      EXPECT_EQ(button.state, s.state) << r.name << " step " << n;
      EXPECT_EQ(button.hover, s.hover) << r.name << " step " << n;
      n++;
    }
  }
}

// The exit bits never overlap and together form the ten low bits, 1023. "Out" at index 4 has no
// bit, and "north" at index 1 has bit 1.
TEST(DirectionPadTest, TableHoldsElevenButtonsInsideThePad) {
  int exit_bits = 0;
  for (int i = 0; i < TREL_DIRECTION_BUTTONS; i++) {
    const trel_direction_entry &e = trel_direction_button(i);
    EXPECT_LE(e.x + e.width, TREL_DIRECTION_PAD_W) << e.label;
    EXPECT_LE(e.y + e.height, TREL_DIRECTION_PAD_H) << e.label;
    EXPECT_EQ(exit_bits & e.exit_bit, 0) << e.label << " shares a bit";
    exit_bits |= e.exit_bit;
  }
  EXPECT_EQ(exit_bits, 1023);
  EXPECT_STREQ(trel_direction_button(1).command, "north");
  EXPECT_EQ(trel_direction_button(1).exit_bit, 1);
  EXPECT_STREQ(trel_direction_button(10).label, "Down");
  EXPECT_EQ(trel_direction_button(10).x, 0);
  EXPECT_STREQ(trel_direction_button(4).label, "Out");
  EXPECT_EQ(trel_direction_button(4).exit_bit, 0);
}

// Shown buttons start 16 below the top and step by 33, and each run of empty buttons between shown
// ones adds 16 more. With 1, 2 and 5 defined: 100 + 16 = 116, then 149, then 149 + 33 + 16 = 198.
// Empty buttons before the first shown one add nothing, so "every other" starts at 116.
TEST(HintLayoutTest, ShownButtonsStackWithAGapForTheTopAndEachEmptyRun) {
  struct row {
    const char *name;
    std::vector<int> defined; // button numbers
    std::vector<int> ys;      // y of each defined button, in order
  } rows[] = {
      {"1, 2 and 5", {1, 2, 5}, {116, 149, 198}},
      {"all empty", {}, {}},
      {"all full",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {116, 149, 182, 215, 248, 281, 314, 347, 380, 413, 446, 479}},
      {"1 to 4 and 7 to 9", {1, 2, 3, 4, 7, 8, 9}, {116, 149, 182, 215, 264, 297, 330}},
      {"connect and quit", {1, 12}, {116, 165}},
      {"only the last", {12}, {116}},
      {"every other", {2, 4, 6}, {116, 165, 214}},
  };
  for (const row &r : rows) {
    bool defined[TREL_HINT_BUTTONS] = {};
    // Button numbers are 1-based; the array is 0-based.
    for (int n : r.defined)
      defined[n - 1] = true;
    trel_hint_place places[TREL_HINT_BUTTONS];
    trel_hint_layout(defined, 100, places);
    std::vector<int> ys;
    for (int i = 0; i < TREL_HINT_BUTTONS; i++) {
      EXPECT_EQ(places[i].shown, defined[i]) << r.name << " button " << i + 1;
      if (places[i].shown)
        ys.push_back(places[i].y);
    }
    EXPECT_EQ(ys, r.ys) << r.name;
  }
}

// For a bar at (10, 500) with height 46, each key is 41 square, the first starts 3 in at (13,
// 503), and keys step by 44, the side plus 3. The 358-wide bar holds all eight keys, the last
// ending at 362, and a bar too small for a key still gives side 1.
TEST(FkeyLayoutTest, EightSquareKeysFitTheBarWidth) {
  trel_fkey_place first = trel_fkey_layout(10, 500, 46, 0);
  trel_fkey_place last = trel_fkey_layout(10, 500, 46, 7);
  EXPECT_EQ(first.side, 41);
  EXPECT_EQ(first.x, 13);
  EXPECT_EQ(first.y, 503);
  EXPECT_EQ(last.x, 13 + 7 * 44);
  EXPECT_EQ(trel_fkey_bar_width(46), 358);
  EXPECT_LE(last.x + last.side, 10 + trel_fkey_bar_width(46));
  EXPECT_EQ(trel_fkey_layout(0, 0, 3, 2).side, 1);
}

// The first newline splits label from command, so later newlines stay in the command. A missing or
// empty command clears has_command, while an empty label before a command still sets it. Long
// parts are cut to 5999 and 399 characters, and reading stops at the NUL even when the length
// claims more.
TEST(ButtonRecordTest, HintRecordsSplitLabelFromCommand) {
  struct row {
    std::string data;
    const char *label;
    const char *command;
    bool has_command;
  } rows[] = {
      {"Look\nlook around", "Look", "look around", true},
      {"Look", "Look", "", false},
      {"Look\n", "Look", "", false},
      {"", "", "", false},
      {"\nlook", "", "look", true},
      {"Two\nlines\nof command", "Two", "lines\nof command", true},
  };
  for (const row &r : rows) {
    trel_hint_record h = trel_parse_hint_record(r.data.c_str(), static_cast<int>(r.data.size()));
    EXPECT_EQ(h.label, r.label) << r.data;
    EXPECT_EQ(h.command, r.command) << r.data;
    EXPECT_EQ(h.has_command, r.has_command) << r.data;
  }
  std::string long_record = std::string(7000, 'L') + "\n" + std::string(1000, 'c');
  trel_hint_record h = trel_parse_hint_record(long_record.c_str(), int(long_record.size()));
  EXPECT_EQ(h.label.size(), 5999u);
  EXPECT_EQ(h.command.size(), 399u);
  // A length that claims more than the text holds stops at its end.
  trel_hint_record short_one = trel_parse_hint_record("A\nb", 100);
  EXPECT_EQ(short_one.command, "b");
}

// Leading empty lines are skipped and only the first non-empty line is kept; with no such line the
// result is empty.
TEST(ButtonRecordTest, FunctionKeyRecordsTakeTheFirstNonEmptyLine) {
  struct row {
    std::string data;
    const char *text;
  } rows[] = {
      {"Look", "Look"}, {"\n\nThird\nfourth", "Third"}, {"", ""},
      {"\n\n", ""},     {"Kill rat\nmore", "Kill rat"},
  };
  for (const row &r : rows)
    EXPECT_EQ(trel_parse_fkey_record(r.data.c_str(), int(r.data.size())), r.text) << r.data;
}

// The first word sets enable: "on" or "off" in any case give 1 or 0, and another word or none
// gives -1. A single letter or non-letters give exits -1. The three codes shown match two letters
// read as base-32 digits counted from A, so "BC" is 1 * 32 + 2 = 34.
TEST(ButtonRecordTest, DirsRecordsGiveSwitchAndExitsCode) {
  struct row {
    const char *data;
    int enable;
    int exits;
  } rows[] = {
      {"on BC", 1, 34}, {"sideways BC", -1, 34}, {"off", 0, -1},   {"ON EB", 1, 129},
      {"on B", 1, -1},  {"on !!", 1, -1},        {"Off AF", 0, 5}, {"", -1, -1},
  };
  for (const row &r : rows) {
    trel_dirs_record d = trel_parse_dirs_record(r.data);
    EXPECT_EQ(d.enable, r.enable) << r.data;
    EXPECT_EQ(d.exits, r.exits) << r.data;
  }
}
