// The colour flash: the flash list parser and the fades it drives.
#include "text/color_flash.h"

#include "text_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const trel_text_colour BLACK{0, 0, 0};

// Each component is masked to 0..255, so every colour prints as exactly six hex digits.
std::string rgb(const trel_text_colour &c) {
  char text[16];
  snprintf(text, sizeof text, "%02x%02x%02x", c.r & 255, c.g & 255, c.b & 255);
  return text;
}

// Every colour until the flashes end (at most limit steps), then the first
// colour after.
std::vector<std::string> run(trel_color_flash &flash, const trel_text_colour &base,
                             int limit = 20000) {
  std::vector<std::string> colours;
  while (flash.active() && limit-- > 0)
    colours.push_back(rgb(flash.next_flash_color(base)));
  // One colour is taken after the flashes end, so every expected list finishes with the base
  // colour.
  colours.push_back(rgb(flash.next_flash_color(base)));
  return colours;
}

// Takes the first six hex digits in either case and ignores anything after them. Fewer than six
// digits, a non-hex character, null or empty all give black, with a logged message.
TEST(GetColorFromHexString, reads_six_hex_digits_and_gives_black_otherwise) {
  text_log_capture log;
  struct {
    const char *text;
    const char *expect;
  } cases[] = {{"800000", "800000"}, {"aBcDeF", "abcdef"}, {"123456789", "123456"},
               {"12345", "000000"},  {"12345g", "000000"}, {nullptr, "000000"},
               {"", "000000"}};
  for (const auto &c : cases)
    EXPECT_EQ(rgb(GetColorFromHexString(c.text)), c.expect) << (c.text ? c.text : "null");
  EXPECT_NE(log.text().find("string too short"), std::string::npos);
  EXPECT_NE(log.text().find("doesn't appear to be hex"), std::string::npos);
}

// A segment of duration d takes d + 1 steps, so "ff0000 000000 2" gives ff0000, 7f0000, 000000 and
// then the base. A negative duration counts as a single step showing the end colour. A bad later
// segment is dropped with a log, and a missing or bad first duration means no flash.
TEST(parse_colorflash, a_table_of_flash_lists) {
  text_log_capture log;
  struct {
    const char *payload;
    int steps; // what the parse returns
    std::vector<std::string> colours;
  } cases[] = {
      {"ff0000 000000 2", 3, {"ff0000", "7f0000", "000000", "101010"}},
      {"000000 ff0000 0 000000 1", 3, {"ff0000", "ff0000", "000000", "101010"}},
      {"ffffff FFFFFF 1", 2, {"ffffff", "ffffff", "101010"}},
      {"ff0000 000000 -5", 1, {"000000", "101010"}},
      {"ff0000 000000 +1", 2, {"ff0000", "000000", "101010"}},
      {"ff0000 000000 1 00ff00 x", 2, {"ff0000", "000000", "101010"}},
      {"ff0000 000000", 0, {"101010"}},
      {"ff0000 000000 x", 0, {"101010"}},
      {"ff0000", 0, {"101010"}},
      {"", 0, {"101010"}},
      {"ff0000 000000 -", 0, {"101010"}},
  };
  const trel_text_colour base{16, 16, 16};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.payload);
    trel_color_flash flash;
    EXPECT_EQ(flash.parse_colorflash(c.payload), c.steps);
    EXPECT_EQ(run(flash, base), c.colours);
  }
  EXPECT_NE(log.text().find("bad duration"), std::string::npos);
  EXPECT_NE(log.text().find("bad subsequent duration"), std::string::npos);
}

TEST(parse_colorflash, dark_red_fades_to_black_over_twenty_steps) {
  trel_color_flash flash;
  // Twenty steps plus one is 21, and the middle step, index 10, is half of 80, giving 40.
  EXPECT_EQ(flash.parse_colorflash("800000 000000 20"), 21);
  std::vector<std::string> colours = run(flash, BLACK);
  ASSERT_EQ(colours.size(), 22u);
  EXPECT_EQ(colours.front(), "800000");
  EXPECT_EQ(colours[10], "400000");
  EXPECT_EQ(colours[20], "000000");
  EXPECT_FALSE(flash.active());
}

// Huge durations are clamped to TREL_FLASH_MAX_STEPS per segment, so the flash still ends. The
// most negative duration ends within 10 steps.
TEST(parse_colorflash, huge_and_negative_durations_stay_bounded) {
  for (const char *payload : {"ff0000 000000 2147483647", "ff0000 000000 99999999999999999999",
                              "ff0000 000000 2147483647 00ff00 2147483647"}) {
    SCOPED_TRACE(payload);
    trel_color_flash flash;
    int steps = flash.parse_colorflash(payload);
    EXPECT_GT(steps, 0);
    EXPECT_LE(steps, 2 * (TREL_FLASH_MAX_STEPS + 1));
    std::vector<std::string> colours = run(flash, BLACK);
    EXPECT_FALSE(flash.active()) << "the flash must end";
    EXPECT_EQ(colours.back(), "000000");
  }
  trel_color_flash negative;
  negative.parse_colorflash("ff0000 00ff00 -2147483648");
  run(negative, BLACK, 10);
  EXPECT_FALSE(negative.active());
}

// Overlapping flashes combine by taking the larger value of each component. In the second step red
// has faded to bf over 4 steps and blue to 7f over 2.
TEST(parse_colorflash, overlapping_flashes_show_the_brightest_component) {
  trel_color_flash flash;
  flash.parse_colorflash("ff0000 000000 4");
  flash.parse_colorflash("0000ff 000000 2");
  EXPECT_EQ(rgb(flash.next_flash_color(BLACK)), "ff00ff");
  EXPECT_EQ(rgb(flash.next_flash_color(BLACK)), "bf007f");
  EXPECT_EQ(flash.flash_count(), 2);
}

// Parses beyond TREL_FLASH_MAX_FLASHES add no flash. A list with more segments keeps only
// TREL_FLASH_MAX_SEGMENTS; each has duration 0, which is one step, so the parse returns that
// count.
TEST(parse_colorflash, flash_and_segment_counts_are_bounded) {
  trel_color_flash flash;
  for (int i = 0; i < 3 * TREL_FLASH_MAX_FLASHES; i++)
    flash.parse_colorflash("ff0000 000000 10");
  EXPECT_EQ(flash.flash_count(), TREL_FLASH_MAX_FLASHES);
  std::string payload = "ff0000";
  for (int i = 0; i < 5 * TREL_FLASH_MAX_SEGMENTS; i++)
    payload += " 00ff00 0";
  trel_color_flash long_list;
  EXPECT_EQ(long_list.parse_colorflash(payload.c_str()), TREL_FLASH_MAX_SEGMENTS);
}

} // namespace
