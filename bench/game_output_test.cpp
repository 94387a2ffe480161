// Tests of the game output generator: the benchmarks' figures mean something
// only when its stream is framed exactly as the server frames it, and is the
// same on every run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game_output.h"
#include "session/stream_parser.h"
#include "session/tag_table.h"
#include "support/debug_log.h"

namespace {

// One record or bare tag as the sink received it.
struct dispatched {
  std::string name;
  std::string data;
  // Line feeds of the text delivered before the record.
  int64_t lines_before = 0;
};

struct recording_sink : trel_stream_sink {
  void deliver_text(const char *text, int length) override {
    text_.append(text, size_t(length));
    // lines counts the LF bytes delivered so far and is stamped onto each following tag as
    // lines_before.
    lines += std::count(text, text + length, '\n');
  }
  void dispatch_tag(const char *name, const char *data, int length) override {
    // Name and data are copied at once; bare tags arrive with empty data.
    tags.push_back({name, std::string(data, size_t(length)), lines});
  }
  // Bells and password mode switches are counted only so the tests can demand none from the
  // generated stream.
  void ring_bell() override { bells++; }
  void enter_password_mode() override { password_changes++; }
  void leave_password_mode() override { password_changes++; }
  std::string text_;
  int64_t lines = 0;
  std::vector<dispatched> tags;
  int bells = 0;
  int password_changes = 0;
};

// The framing's warnings go to a debug log of the test's own.
class framed_output : public ::testing::TestWithParam<uint64_t> {
protected:
  // Each test gets its own directory and log, with debug_level set to 2 and restored in TearDown;
  // the stream of at least 1 MiB is generated and parsed here, so every test of the suite checks
  // one parse of its seed.
  void SetUp() override {
    char pattern[] = "/tmp/quenmar-game-output-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
    log_path = directory + "/debug.txt";
    saved_level = debug_level;
    debug_level = 2;
    trel_client_set_debug_logfile_name(log_path.c_str());

    trel_game_output generator(GetParam());
    generator.append(stream, 1 << 20);
    stats = generator.stats();
    trel_stream_parser parser;
    // Reads of an odd size, so records and escapes are split across them.
    for (size_t at = 0; at < stream.size(); at += 4093)
      parser.process(reinterpret_cast<const unsigned char *>(stream.data()) + at,
                     int(std::min<size_t>(4093, stream.size() - at)), sink);
    end_state = parser.current_state();
    // The log opens with its first message; a silent run leaves no file.
    if (trel_client_debug_logfile_is_open())
      trel_client_debug_logfile_close();
  }
  // The log name is cleared before its file goes; unlink and rmdir results are ignored, so a run
  // that wrote no log still cleans up.
  void TearDown() override {
    debug_level = saved_level;
    trel_client_set_debug_logfile_name(nullptr);
    unlink(log_path.c_str());
    rmdir(directory.c_str());
  }
  // An absent log file reads as an empty string, which the first test takes as no warning.
  std::string log_text() const {
    std::ifstream in(log_path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string directory, log_path;
  int saved_level = 1;
  std::string stream;
  trel_game_output_stats stats;
  recording_sink sink;
  trel_stream_parser::parser_state end_state = trel_stream_parser::text;
};

TEST_P(framed_output, FramesWithoutAWarningAndEndsOutsideAnyRecord) {
  const std::string log = log_text();
  EXPECT_TRUE(log.empty()) << "the framing complained:\n" << log.substr(0, 600);
  EXPECT_EQ(end_state, trel_stream_parser::text);
  // The stream was empty before the single append call, so its size must match the counted bytes
  // exactly.
  EXPECT_EQ(int64_t(stream.size()), stats.bytes);
  EXPECT_GE(stream.size(), size_t(1) << 20);
  EXPECT_EQ(sink.bells, 0);
  EXPECT_EQ(sink.password_changes, 0);
}

TEST_P(framed_output, EveryRecordReachesTheDispatcherWithAPayloadItsReceiverReads) {
  // Equal counts mean the parser neither lost nor invented a record or tag.
  ASSERT_EQ(int64_t(sink.tags.size()), stats.records + stats.bare_tags);
  std::map<std::string, int> seen;
  for (const dispatched &tag : sink.tags) {
    seen[tag.name]++;
    if (tag.name == "hp") {
      std::istringstream numbers(tag.data);
      int value, count = 0;
      while (numbers >> value)
        count++;
      EXPECT_EQ(count, 6) << tag.data;
      // Reaching the end after the loop shows the payload held nothing but the six numbers.
      EXPECT_TRUE(numbers.eof()) << tag.data;
    } else if (tag.name == "xpp") {
      std::istringstream numbers(tag.data);
      int value, count = 0;
      while (numbers >> value) {
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 1000);
        count++;
      }
      EXPECT_GE(count, 1);
      EXPECT_LE(count, 8);
    } else if (tag.name == "enemyhp") {
      char *rest = nullptr;
      long percent = strtol(tag.data.c_str(), &rest, 10);
      EXPECT_GT(percent, 0) << tag.data;
      EXPECT_LE(percent, 100) << tag.data;
      // strtol stops at the first non-digit, which must be the space before the enemy's name.
      EXPECT_EQ(*rest, ' ') << "a name follows the percentage: " << tag.data;
    } else if (tag.name == "dirs") {
      ASSERT_EQ(tag.data.size(), 5u) << tag.data;
      EXPECT_EQ(tag.data.substr(0, 3), "on ");
    } else if (tag.name == "combat" || tag.name == "ncombat") {
      EXPECT_EQ(tag.data, "");
    } else {
      // With panels off only areaname is left, so any other name fails here.
      EXPECT_EQ(tag.name, "areaname") << "a tag the client does not expect";
      EXPECT_FALSE(tag.data.empty());
    }
  }
  // Every kind must turn up at least once in the stream.
  for (const char *name : {"hp", "xpp", "enemyhp", "dirs", "combat", "ncombat", "areaname"})
    EXPECT_GT(seen[name], 0) << name;
}

// Splits delivered text into escape sequences and visible characters.
struct text_walk {
  std::vector<std::string> sequences;
  // Visible characters (not CR, not LF) between two colour changes; a change
  // is one sequence or several in a row.
  std::vector<int> colour_gaps;
  int trailing_gap = 0;
  std::vector<int> line_lengths;
  int64_t semicolons = 0;
  bool malformed = false;
};

text_walk walk(const std::string &text) {
  text_walk w;
  // Characters before the first colour change form no gap.
  int gap = -1; // no change seen yet
  int line = 0;
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    if (c == '\x1b') {
      size_t end = text.find('m', i);
      // A sequence must open with ESC [ and reach an m; otherwise the walk stops with the text
      // marked malformed.
      if (end == std::string::npos || text.compare(i, 2, "\x1b[") != 0) {
        w.malformed = true;
        break;
      }
      const std::string parameter = text.substr(i + 2, end - i - 2);
      // Digits only: an empty parameter or one holding a semicolon marks the sequence malformed.
      if (parameter.empty() || parameter.find_first_not_of("0123456789") != std::string::npos)
        w.malformed = true;
      w.sequences.push_back(parameter);
      // A sequence right after another leaves the gap at 0, which is not recorded, so a lead and
      // foreground pair counts as one change.
      if (gap > 0)
        w.colour_gaps.push_back(gap);
      gap = 0;
      // Lands on the m; the loop's increment steps past it.
      i = end;
    } else if (c == '\n') {
      w.line_lengths.push_back(line);
      line = 0;
    } else if (c != '\r') {
      w.semicolons += c == ';';
      line++;
      if (gap >= 0)
        gap++;
    }
  }
  // The characters after the last change, or -1 when the text held no change.
  w.trailing_gap = gap;
  return w;
}

TEST_P(framed_output, ColourChangesEveryTenToThirtyCharactersOneParameterASequence) {
  const text_walk w = walk(sink.text_);
  ASSERT_FALSE(w.malformed);
  EXPECT_EQ(int64_t(w.sequences.size()), stats.colour_sequences);
  for (const std::string &parameter : w.sequences) {
    const int value = atoi(parameter.c_str());
    // Only codes the interpreter knows; any other costs an error in the log.
    const bool known =
        value == 0 || value == 1 || value == 2 || value == 22 || (value >= 31 && value <= 37);
    EXPECT_TRUE(known) << "ESC[" << parameter << "m";
  }
  ASSERT_FALSE(w.colour_gaps.empty());
  for (int gap : w.colour_gaps) {
    ASSERT_GE(gap, TREL_GAME_OUTPUT_MIN_COLOUR_GAP);
    ASSERT_LE(gap, TREL_GAME_OUTPUT_MAX_COLOUR_GAP);
  }
  // The text after the last change may stop short, so only the upper bound applies.
  EXPECT_LE(w.trailing_gap, TREL_GAME_OUTPUT_MAX_COLOUR_GAP);
}

TEST_P(framed_output, SemicolonsOfTheTextArriveSingleAndLongLinesAreCounted) {
  const text_walk w = walk(sink.text_);
  EXPECT_GT(stats.literal_semicolons, 0);
  // Each doubled semicolon must arrive single, one per literal the generator counted.
  EXPECT_EQ(w.semicolons, stats.literal_semicolons);
  EXPECT_EQ(int64_t(w.line_lengths.size()), stats.text_lines);
  int64_t long_lines = 0;
  for (int length : w.line_lengths)
    long_lines += length > TREL_GAME_OUTPUT_LONG_LINE;
  EXPECT_GT(long_lines, 0);
  EXPECT_EQ(long_lines, stats.long_lines);
}

TEST_P(framed_output, StatusRecordsComeEveryFewLines) {
  int64_t previous = 0, most = 0, records = 0;
  for (const dispatched &tag : sink.tags) {
    if (tag.name == "combat" || tag.name == "ncombat")
      continue; // bare tags carry no status
    // The most text lines delivered between two consecutive records, the first measured from the
    // start of the stream.
    most = std::max(most, tag.lines_before - previous);
    previous = tag.lines_before;
    records++;
  }
  // This matches stats.records only if combat and ncombat are the only bare tags in a stream
  // without panels.
  EXPECT_EQ(records, stats.records);
  EXPECT_LE(most, TREL_GAME_OUTPUT_MAX_RECORD_GAP);
}

// Each seed builds and parses its own stream for every test of the suite.
INSTANTIATE_TEST_SUITE_P(seeds, framed_output, ::testing::Values(1u, 7u, 123456789u));

TEST(game_output, PanelModeFeedsEverySidePanelWithRecordsTheClientKnows) {
  trel_game_output generator(3);
  std::string stream;
  // The login records come before set_panels, as in the ingest run, so they lead the stream.
  generator.panel_opening(stream, "Bench");
  generator.set_panels(true);
  generator.append(stream, 1 << 20);
  trel_stream_parser parser;
  recording_sink sink;
  for (size_t at = 0; at < stream.size(); at += 4093)
    parser.process(reinterpret_cast<const unsigned char *>(stream.data()) + at,
                   int(std::min<size_t>(4093, stream.size() - at)), sink);
  EXPECT_EQ(parser.current_state(), trel_stream_parser::text);
  ASSERT_EQ(int64_t(sink.tags.size()), generator.stats().records + generator.stats().bare_tags);
  std::map<std::string, int> seen;
  // Each popup append and channel divert is closed before the next opens.
  std::string open_redirect;
  for (const dispatched &tag : sink.tags) {
    seen[tag.name]++;
    // Every name must be one the client's tag table classifies.
    EXPECT_NE(classify_tag(tag.name.c_str()), trel_tag::unknown) << tag.name;
    if (tag.name == "append" || tag.name == "chdiv") {
      EXPECT_EQ(open_redirect, "") << "nested " << tag.name;
      EXPECT_FALSE(tag.data.empty());
      open_redirect = tag.name;
    } else if (tag.name == "unappend" || tag.name == "chudiv") {
      EXPECT_EQ(open_redirect, tag.name == "unappend" ? "append" : "chdiv");
      open_redirect.clear();
    } else if (tag.name == "map") {
      // The move letter, 12 + 11 + 24 passage lines and 11 lines of rooms.
      EXPECT_EQ(std::count(tag.data.begin(), tag.data.end(), '\n'), 58) << tag.data;
      // The move letter, 12 lines of 12 bytes, 35 lines of 13 and 11 room lines of 44 bytes plus a
      // newline.
      EXPECT_EQ(tag.data.size(), size_t(1 + 12 * 12 + 11 * 13 + 24 * 13 + 11 * 45));
    } else if (tag.name == "config") {
      EXPECT_EQ(tag.data.substr(tag.data.size() - 7), " enable") << tag.data;
    }
  }
  EXPECT_EQ(open_redirect, "");
  for (const char *name :
       {"login", "config", "bclear", "b1", "bf1", "b7", "window_create", "append", "unappend",
        "chdiv", "chudiv", "map", "group", "hp", "xpp", "enemyhp", "dirs"})
    EXPECT_GT(seen[name], 0) << name;
  EXPECT_EQ(seen["login"], 1);
  // One config record per pane of panel_opening's list.
  EXPECT_EQ(seen["config"], 7) << "every pane a config record can switch on";
}

TEST(game_output, TheSameSeedGivesTheSameBytesAnotherSeedOthers) {
  const std::string first = trel_game_output_text(300000, 5);
  // Equal bytes for one seed show the stream depends on nothing but the seed.
  EXPECT_EQ(trel_game_output_text(300000, 5), first);
  EXPECT_NE(trel_game_output_text(300000, 6), first);
}

TEST(game_output, AppendsWholeScenesUntilTheRequestIsMet) {
  trel_game_output generator(3);
  std::string out = "kept";
  const size_t added = generator.append(out, 1000);
  EXPECT_GE(added, 1000u);
  EXPECT_EQ(out.size(), 4 + added);
  // Appending keeps what out already held.
  EXPECT_EQ(out.compare(0, 4, "kept"), 0);

  const int64_t lines_before = generator.stats().text_lines;
  generator.append_lines(out, 500);
  EXPECT_GE(generator.stats().text_lines, lines_before + 500);
  // counts.bytes holds what both calls added, without the four bytes that were there before.
  EXPECT_EQ(generator.stats().bytes, int64_t(out.size()) - 4);
}

} // namespace
