// The session log as HTML and plain text, on real temporary files.
#include "text/log_writer.h"
#include "text/palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Reads in binary mode so the bytes come back exactly as written, with no line-ending translation.
std::string read_all(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test gets a fresh directory from mkdtemp, removed with rm -rf in TearDown, and an empty
// render list that the tests fill through run.
class log_writer : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/quenmar-log-XXXXXX";
    // mkdtemp overwrites the trailing XXXXXX in place, so after it succeeds pattern holds the
    // created directory's name; a null return fails the setup.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  // Appends the text as pending and flushes it at once, so each call with non-empty text adds
  // exactly one run; the colour value is 0, and the colour code goes last in flush's argument
  // order.
  void run(const std::string &text, int code, int attribute) {
    list.append_pending(text.data(), static_cast<int>(text.size()));
    list.flush(0, attribute, code);
  }
  std::string dir;
  trel_render_list list;
};

// Attribute 4 adds a "b" prefix and 8 adds "d"; code 0 reads as white, the unknown code 0x30 gives
// "bogus", and 12, with both bits set, gets no prefix.
TEST_F(log_writer, ClassNamesForEveryCodeAndIntensity) {
  struct row {
    int code, attribute;
    const char *expected;
  } rows[] = {
      {0, 0, "white"},       {TREL_COLOR_WHITE, 4, "bwhite"}, {TREL_COLOR_RED, 4, "bred"},
      {TREL_COLOR_RED, 8, "dred"}, {TREL_COLOR_GREEN, 0, "green"}, {TREL_COLOR_YELLOW, 8, "dyellow"},
      {TREL_COLOR_BLUE, 4, "bblue"}, {TREL_COLOR_PURPLE, 0, "purple"}, {TREL_COLOR_CYAN, 4, "bcyan"},
      {0x30, 0, "bogus"},     {TREL_COLOR_RED, 12, "red"},
  };
  // The streamed code/attribute pair names the failing row.
  for (const row &r : rows)
    EXPECT_STREQ(trel_render_html_class(r.code, r.attribute), r.expected)
        << r.code << "/" << r.attribute;
}

TEST_F(log_writer, HtmlKeepsColoursAndEscapesTheSpecials) {
  run("plain\n", TREL_COLOR_WHITE, 0);
  run("a < b & c > d", TREL_COLOR_RED, 4);
  run("caf\xc3\xa9\x01", TREL_COLOR_GREEN, 8);
  trel_select_palette(1); // the style block lists the default palette regardless
  std::string message;
  const std::string path = dir + "/log.html";
  ASSERT_EQ(trel_save_log(path.c_str(), true, list, &message), 1);
  // Restores palette 0 so later tests start from the default.
  trel_select_palette(0);
  EXPECT_EQ(message, "\n\nHTML log saved to file '" + path + "'.\n\n");
  std::string page = read_all(path);
  EXPECT_EQ(page.rfind("<!DOCTYPE HTML PUBLIC", 0), 0u);
  EXPECT_NE(page.find(".dwhite  {color:606060}\n.white   {color:a0a0a0}\n"), std::string::npos);
  EXPECT_NE(page.find(".bred    {color:ff5555}\n"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"white\">plain\n</span>"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"bred\">a &lt; b &amp; c &gt; d</span>"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"dgreen\">caf..</span>"), std::string::npos)
      << "one dot for the two-byte character, one for the control byte";
  // The 28 characters are exactly "\n</tt></pre></body>\n</html>\n" (1+5+6+7+1+7+1), so the page
  // must end with them.
  EXPECT_EQ(page.substr(page.size() - 28), "\n</tt></pre></body>\n</html>\n");
}

TEST_F(log_writer, PlainTextIsTheRunsAsTheyArrivedWhateverTheName) {
  run("first ", TREL_COLOR_RED, 0);
  std::string long_run(20000, 'x'); // far past the old 5,999-character cut
  // A run of 20,001 bytes has to reach the plain text file whole.
  run(long_run + "\n", TREL_COLOR_BLUE, 4);
  const std::string path = dir + "/log.html"; // the type decides, not the name
  std::string message;
  ASSERT_EQ(trel_save_log(path.c_str(), false, list, &message), 1);
  EXPECT_EQ(message, "\n\nPlain text log saved to file '" + path + "'.\n\n");
  // Plain text is the runs' bytes joined in order, with no colour markup.
  EXPECT_EQ(read_all(path), "first " + long_run + "\n");
}

TEST_F(log_writer, FailuresAreReportedNeverAsSuccess) {
  run("text", TREL_COLOR_RED, 0);
  std::string message;
  const std::string missing = dir + "/no/such/dir/log.txt";
  // A missing directory fails at open, and the whole message is checked.
  EXPECT_EQ(trel_save_log(missing.c_str(), false, list, &message), 0);
  EXPECT_EQ(message, "\n\nError - unable to open file '" + missing + "'.\nLogfile was not saved!\n\n");
  // /dev/full opens, but every write fails as on a full disk.
  EXPECT_EQ(trel_save_log("/dev/full", true, list, &message), 0);
  EXPECT_NE(message.find("unable to write file '/dev/full'"), std::string::npos) << message;
  // An empty path also returns 0; its message is not checked.
  EXPECT_EQ(trel_save_log("", true, list, &message), 0);
}

} // namespace
