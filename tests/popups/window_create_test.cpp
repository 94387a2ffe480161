// The "window_create" payload: lines, bounds on the text size, options and
// the messages of malformed records.
#include "popups/window_create.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One table row: the payload, the expected return code and, only for rows that parse, the expected
// fields. A null command means the parsed command must be exactly TREL_POPUP_COMMAND_MAX 'c'
// characters.
struct parse_case {
  const char *label;
  std::string payload;
  int result;
  const char *name;
  const char *title;
  int columns, rows;
  const char *command;
  bool noscroll, nowrap, menuonly;
};

// Lines are read in a fixed order: name, title, size, command, then an optional options line. Each
// of the first four counts only if a line feed ends it, and the error names the first line that is
// missing. For example, "who\nWho\n80 20" gives NO_SIZE because the size line is unended. The
// options line may run to the end of the payload.
TEST(window_create, ParsesLinesSizeAndOptions) {
  // Longer than the command cap, so the "long command cut" row expects it shortened.
  const std::string huge_cmd(1000, 'c');
  const parse_case cases[] = {
      {"four lines", "who\nWho is online\n80 20\nwho\n", TREL_WINDOW_CREATE_OK, "who",
       "Who is online", 80, 20, "who", false, false, false},
      {"options", "log\nCombat\n60 10\n\nnoscroll nowrap\n", TREL_WINDOW_CREATE_OK, "log", "Combat",
       60, 10, "", true, true, false},
      {"options in capitals, no final line feed", "m\nMenu\n5 5\nx\nMENUONLY",
       TREL_WINDOW_CREATE_OK, "m", "Menu", 5, 5, "x", false, false, true},
      {"leading blank before options", "m\nMenu\n5 5\nx\n  nowrap bogus\n", TREL_WINDOW_CREATE_OK,
       "m", "Menu", 5, 5, "x", false, true, false},
      {"one number gives one row", "a\nA\n40\ncmd\n", TREL_WINDOW_CREATE_OK, "a", "A", 40, 1, "cmd",
       false, false, false},
      {"huge size is clamped", "a\nA\n99999999999 4000000\ncmd\n", TREL_WINDOW_CREATE_OK, "a", "A",
       TREL_POPUP_MAX_COLUMNS, TREL_POPUP_MAX_ROWS, "cmd", false, false, false},
      {"zero and negative count as one", "a\nA\n0 -5\ncmd\n", TREL_WINDOW_CREATE_OK, "a", "A", 1, 1,
       "cmd", false, false, false},
      {"no numbers at all", "a\nA\nwide tall\ncmd\n", TREL_WINDOW_CREATE_OK, "a", "A", 1, 1, "cmd",
       false, false, false},
      {"CR LF line ends", "who\r\nWho\r\n10 2\r\nwho\r\n", TREL_WINDOW_CREATE_OK, "who", "Who", 10,
       2, "who", false, false, false},
      {"long command cut to 399", "a\nA\n1 1\n" + huge_cmd + "\n", TREL_WINDOW_CREATE_OK, "a", "A",
       1, 1, nullptr, false, false, false},
      {"empty", "", TREL_WINDOW_CREATE_NO_NAME, nullptr, nullptr, 0, 0, nullptr, false, false, false},
      {"name only, unended", "who", TREL_WINDOW_CREATE_NO_NAME, nullptr, nullptr, 0, 0, nullptr, false, false, false},
      {"no title", "who\nWho", TREL_WINDOW_CREATE_NO_TITLE, nullptr, nullptr, 0, 0, nullptr, false, false, false},
      {"size is the last line", "who\nWho\n80 20", TREL_WINDOW_CREATE_NO_SIZE, nullptr, nullptr, 0, 0, nullptr, false, false, false},
      {"command unended", "who\nWho\n80 20\nwho", TREL_WINDOW_CREATE_NO_COMMAND, nullptr, nullptr, 0, 0, nullptr, false, false, false},
  };
  // SCOPED_TRACE adds the row label to any failure inside this iteration.
  for (const parse_case &c : cases) {
    SCOPED_TRACE(c.label);
    trel_window_create_spec parsed;
    int result =
        trel_parse_window_create(c.payload.data(), static_cast<int>(c.payload.size()), &parsed);
    // ASSERT_EQ returns from the whole test, so a wrong code stops the remaining rows from
    // running.
    ASSERT_EQ(result, c.result);
    // Error rows carry no field expectations, so nothing in parsed is compared for them.
    if (result != TREL_WINDOW_CREATE_OK)
      continue;
    EXPECT_EQ(parsed.name, c.name);
    EXPECT_EQ(parsed.title, c.title);
    EXPECT_EQ(parsed.columns, c.columns);
    EXPECT_EQ(parsed.rows, c.rows);
    // For rows with a command, the size rows show clamping: "99999999999 4000000" becomes the
    // popup maxima, "0 -5" and non-numbers become 1 by 1, and a single number sets columns with
    // one row. Options are case-insensitive words after optional blanks, and unknown words such as
    // "bogus" are ignored.
    if (c.command)
      EXPECT_EQ(parsed.command, c.command);
    else
      EXPECT_EQ(parsed.command, std::string(TREL_POPUP_COMMAND_MAX, 'c'));
    EXPECT_EQ(parsed.noscroll, c.noscroll);
    EXPECT_EQ(parsed.nowrap, c.nowrap);
    EXPECT_EQ(parsed.menuonly, c.menuonly);
  }
}

// Each error code maps to a fixed, newline-ended message naming the missing line, and OK maps to
// nullptr.
TEST(window_create, ErrorTextsNameTheMissingLine) {
  EXPECT_STREQ(trel_window_create_error_text(TREL_WINDOW_CREATE_NO_NAME),
               "Error in trel_popup_manager::create_window(), no name.\n");
  EXPECT_STREQ(trel_window_create_error_text(TREL_WINDOW_CREATE_NO_TITLE),
               "Error in trel_popup_manager::create_window(), no title.\n");
  EXPECT_STREQ(trel_window_create_error_text(TREL_WINDOW_CREATE_NO_SIZE),
               "Error in trel_popup_manager::create_window(), no size.\n");
  EXPECT_STREQ(trel_window_create_error_text(TREL_WINDOW_CREATE_NO_COMMAND),
               "Error in trel_popup_manager::create_window(), no command.\n");
  EXPECT_EQ(trel_window_create_error_text(TREL_WINDOW_CREATE_OK), nullptr);
}

// A 20000-character name is cut, and the rest of that line is skipped, so the title, size and
// options still line up.
TEST(window_create, LongLinesAreCutAndTheRecordStillReads) {
  std::string payload = std::string(20000, 'n') + "\nT\n3 4\ncmd\nnowrap\n";
  trel_window_create_spec parsed;
  ASSERT_EQ(trel_parse_window_create(payload.data(), static_cast<int>(payload.size()), &parsed),
            TREL_WINDOW_CREATE_OK);
  // The name is kept at exactly TREL_POPUP_LINE_MAX characters.
  EXPECT_EQ(parsed.name.size(), static_cast<size_t>(TREL_POPUP_LINE_MAX));
  EXPECT_EQ(parsed.title, "T");
  EXPECT_EQ(parsed.rows, 4);
  EXPECT_TRUE(parsed.nowrap);
}

} // namespace
