// Client command matching and the tag vocabulary.
#include "session/client_commands.h"
#include "session/tag_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "//" commands match case-insensitively by prefix, and a fixed order settles short prefixes:
// "//c" is commands, but "//cl" is clear. "//debugfil" is a prefix of debugfilename and matches
// it, while "//debugfill" is not, so it falls through to debugfill. Some commands need a minimum
// length: "//exi", "//qui", "//dis" and "//icon" match nothing. Words after the command are
// allowed. "//ping", "//p" and a bare "zvping" count only when logged_in is true.
TEST(ClientCommands, MatchingOrderAndMinimums) {
  using C = trel_client_command;
  struct row {
    const char *line;
    bool logged_in;
    C expected;
  } rows[] = {
      {"//commands", false, C::commands},
      {"//CoMmAnDs", false, C::commands},
      {"//c", false, C::commands},
      {"//co", false, C::commands},
      {"//cl", false, C::clear},
      {"//cc", false, C::chanclear},
      {"//chanclear", false, C::chanclear},
      {"//e", false, C::echo},
      {"//echo hello there", false, C::echo},
      {"//deb", false, C::debuglevel},
      {"//debuglevel 7", false, C::debuglevel},
      {"//debugfile", false, C::debugfilename},
      {"//debugfilename /tmp/x", false, C::debugfilename},
      {"//debugfill", false, C::debugfill},
      {"//debugfil", false, C::debugfilename},
      {"//h", false, C::help},
      {"//hi", false, C::history},
      {"//v", false, C::version},
      {"//b", false, C::break_line},
      {"//quit", false, C::quit},
      {"//exit", false, C::quit},
      {"//exi", false, C::none},
      {"//qui", false, C::none},
      {"//disc", false, C::disconnect},
      {"//dis", false, C::none},
      {"//ping", true, C::ping},
      {"//p", true, C::ping},
      {"zvping", true, C::ping},
      {"ZVPING", true, C::ping},
      {"//ping", false, C::none},
      {"zvping", false, C::none},
      {"//icons 01001", false, C::icons},
      {"//icon", false, C::none},
      {"//soundtest x", false, C::soundtest},
      {"//x", false, C::none},
      {"look", false, C::none},
      {"", false, C::none},
  };
  // The failure message names the line and the logged-in flag of the row that failed.
  for (const row &r : rows)
    EXPECT_EQ(match_client_command(r.line, r.logged_in), r.expected)
        << "line '" << r.line << "' logged in " << r.logged_in;
}

// The connect words need at least "c", "st", "re" or "logi", so "s", "r" and "log" give none. The
// quit words need "qui" or "ex" in any case, so "q" and "e" give none. An optional port follows
// connect: a missing port, 0 or non-digits give 0, 99999 and -1 give -1, and 65535 is kept.
TEST(ClientCommands, WordsWhileDisconnected) {
  using W = trel_offline_word;
  struct row {
    const char *line;
    W expected;
    int port;
  } rows[] = {
      {"connect", W::connect, 0},     {"c", W::connect, 0},        {"co 4000", W::connect, 4000},
      {"connect 0", W::connect, 0},   {"connect abc", W::connect, 0}, {"st", W::connect, 0},
      {"s", W::none, -1},             {"re", W::connect, 0},       {"r", W::none, -1},
      {"logi", W::connect, 0},        {"log", W::none, -1},        {"login 3103", W::connect, 3103},
      {"qui", W::quit, -1},           {"q", W::none, -1},          {"QUIT", W::quit, -1},
      {"ex", W::quit, -1},            {"e", W::none, -1},          {"look", W::none, -1},
      {"connect 99999", W::connect, -1},  {"connect -1", W::connect, -1},
      {"connect 65535", W::connect, 65535},
  };
  for (const row &r : rows) {
    // Port is preset to -1, so a row expecting -1 also passes if the matcher leaves it untouched.
    int port = -1;
    EXPECT_EQ(match_offline_word(r.line, &port), r.expected) << r.line;
    // The port is checked only for connect rows.
    if (r.expected == W::connect) {
      EXPECT_EQ(port, r.port) << r.line;
    }
  }
}

// Tag names match exactly and case-sensitively. "b<n>" is a hint button whatever follows the
// digits, and "bf<n>" is a function-key button. A zero or missing number is unknown, and a huge
// number clamps to 1000000.
TEST(TagTable, VocabularyAndButtons) {
  struct row {
    const char *name;
    trel_tag expected;
    int button;
  } rows[] = {
      {"login", trel_tag::login, 0},     {"Login", trel_tag::unknown, 0},
      {"hp", trel_tag::hp, 0},           {"hpx", trel_tag::unknown, 0},
      {"icons", trel_tag::icons, 0},     {"window_create", trel_tag::window_create, 0},
      {"b3", trel_tag::hint_button, 3},  {"b5x", trel_tag::hint_button, 5},
      {"bf2", trel_tag::fkey_button, 2}, {"bf0", trel_tag::unknown, 0},
      {"b0", trel_tag::unknown, 0},      {"b", trel_tag::unknown, 0},
      {"bclear", trel_tag::bclear, 0},   {"", trel_tag::unknown, 0},
      {"b99999999999999", trel_tag::hint_button, 1000000},
  };
  for (const row &r : rows) {
    // Button is preset to 0, which non-button rows expect back.
    int button = 0;
    EXPECT_EQ(classify_tag(r.name, &button), r.expected) << r.name;
    EXPECT_EQ(button, r.button) << r.name;
  }
}

// "ColorFlash" matches regardless of case, and rest points past the space at "red". "zvpong" must
// match exactly, so capitals or a trailing space make it unhandled. exits_code gives -1 for a
// single letter.
TEST(TagTable, Events) {
  const char *rest = nullptr;
  EXPECT_EQ(classify_event("ColorFlash red", &rest), trel_event::colorflash);
  EXPECT_STREQ(rest, "red");
  EXPECT_EQ(classify_event("zvpong"), trel_event::zvpong);
  EXPECT_EQ(classify_event("ZVPONG"), trel_event::unhandled);
  EXPECT_EQ(classify_event("zvpong "), trel_event::unhandled);
  EXPECT_EQ(classify_event("newcreate"), trel_event::newcreate);
  EXPECT_EQ(classify_event("logoff"), trel_event::logoff);
  EXPECT_EQ(exits_code("BC"), 34);
  EXPECT_EQ(exits_code("B"), -1);
}

} // namespace
