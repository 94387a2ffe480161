// The render list on its own: runs and the pending run, its limits, and the
// moves of its buffer over a long session.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "text/render_list.h"

namespace {

// Joins the text of the flushed runs in order; pending text is left out, as the line-limit test
// shows while "ve" is still pending.
std::string all_text(const trel_render_list &list) {
  std::string text;
  list.for_each_run([&](const trel_render_run &run) { text.append(run.text, size_t(run.length)); });
  return text;
}

TEST(render_list_test, pending_text_becomes_a_run_with_the_state_given_at_flush) {
  trel_render_list list;
  EXPECT_TRUE(list.pending_empty());
  // flush returns the number of runs it added, so 0 when nothing is pending.
  EXPECT_EQ(0, list.flush(0x123456, 4, 0x31)); // nothing pending, no run
  list.append_pending("ab", 2);
  list.append_pending("c", 1);
  // A null pointer and a negative length are both ignored, which keeps the pending length at 3 for
  // "abc".
  list.append_pending(nullptr, 3);
  list.append_pending("zz", -1);
  EXPECT_EQ(3, list.pending_length());
  EXPECT_EQ(0, list.run_count());
  // The colour 0x123456 is stored split as red 0x12, green 0x34 and blue 0x56.
  EXPECT_EQ(1, list.flush(0x123456, 4, 0x31));
  EXPECT_TRUE(list.pending_empty());
  list.append_pending("d", 1);
  list.flush(0xa0a0a0, 0, 0);

  trel_render_run run;
  ASSERT_EQ(2, list.run_count());
  ASSERT_TRUE(list.get_run(0, &run));
  EXPECT_EQ("abc", std::string(run.text, size_t(run.length)));
  EXPECT_EQ(0x12, run.red);
  EXPECT_EQ(0x34, run.green);
  EXPECT_EQ(0x56, run.blue);
  EXPECT_EQ(4, run.attribute);
  EXPECT_EQ(0x31, run.color_code);
  ASSERT_TRUE(list.get_run(1, &run));
  EXPECT_EQ("d", std::string(run.text, size_t(run.length)));
  EXPECT_FALSE(list.get_run(2, &run));
  // An out-of-range index or a null output makes get_run return false.
  EXPECT_FALSE(list.get_run(-1, &run));
  EXPECT_FALSE(list.get_run(0, nullptr));

  // clear empties the runs, the pending text and the byte count together.
  list.clear();
  EXPECT_EQ(0, list.run_count());
  EXPECT_TRUE(list.pending_empty());
  EXPECT_EQ(0, list.text_bytes());
}

// With max_lines 3, "one\ntwo\nthree\nfour\nfi" holds 4 line feeds, so the oldest line goes and
// "two\nthree\nfour\nfi" stays; the unfinished "fi" does not count as a line.
TEST(render_list_test, the_line_limit_drops_whole_old_lines) {
  trel_text_limits limits;
  limits.max_lines = 3;
  trel_render_list list(limits);
  list.append_pending("one\ntwo\n", 8);
  list.flush(1, 0, 0);
  list.append_pending("three\nfour\nfi", 13);
  list.flush(2, 0, 0);
  list.append_pending("ve", 2);
  EXPECT_EQ(3, list.line_count());
  EXPECT_EQ("two\nthree\nfour\nfi", all_text(list));
  ASSERT_EQ(2, list.run_count());
  trel_render_run run;
  list.get_run(0, &run);
  EXPECT_EQ("two\n", std::string(run.text, size_t(run.length)));
  // The surviving part of the first run keeps its colour: blue is the low byte of the 1 given at
  // that flush.
  EXPECT_EQ(1, run.blue);
  // The pending run counts too.
  list.append_pending("\n", 1);
  EXPECT_EQ("three\nfour\nfi", all_text(list));
  list.flush(3, 0, 0);
  EXPECT_EQ("three\nfour\nfive\n", all_text(list));
}

// With max_bytes 10, 16 bytes keep the last 10, "6789abcdef"; adding "XYZ" cuts 3 more from the
// front of the first run.
TEST(render_list_test, the_byte_limit_cuts_a_flood_without_line_feeds) {
  trel_text_limits limits;
  limits.max_bytes = 10;
  trel_render_list list(limits);
  list.append_pending("0123456789abcdef", 16);
  list.flush(1, 0, 0);
  EXPECT_EQ("6789abcdef", all_text(list));
  list.append_pending("XYZ", 3);
  list.flush(2, 0, 0);
  EXPECT_EQ("9abcdefXYZ", all_text(list));
  // A run entirely cut away is gone.
  list.append_pending("0123456789", 10);
  list.flush(3, 0, 0);
  EXPECT_EQ(1, list.run_count());
  EXPECT_EQ(10, list.text_bytes());
}

// Each line is about 11 bytes, so the 1000-line limit binds long before 1 MiB does; exactly the
// newest 1000 runs must survive, with peak memory under 256 KiB.
TEST(render_list_test, a_long_session_stays_bounded_and_keeps_its_newest_runs) {
  trel_text_limits limits;
  limits.max_lines = 1000;
  limits.max_bytes = 1 << 20;
  trel_render_list list(limits);
  size_t peak = 0;
  for (int i = 0; i < 100000; i++) {
    std::string line = "line " + std::to_string(i) + "\n";
    list.append_pending(line.data(), int(line.size()));
    list.flush(uint32_t(i), i % 5, 0x31 + i % 7);
    peak = std::max(peak, list.memory_usage());
  }
  EXPECT_EQ(1000, list.line_count());
  EXPECT_EQ(1000, list.run_count());
  EXPECT_LT(peak, size_t(256 * 1024));
  trel_render_run run;
  ASSERT_TRUE(list.get_run(999, &run));
  EXPECT_EQ("line 99999\n", std::string(run.text, size_t(run.length)));
  // blue holds the low byte of the colour i given at flush: 99999 & 255.
  EXPECT_EQ(99999 & 255, run.blue);
  EXPECT_EQ(99999 % 5, run.attribute);
  ASSERT_TRUE(list.get_run(0, &run));
  // The oldest kept run is 99999 - 999 = 99000.
  EXPECT_EQ("line 99000\n", std::string(run.text, size_t(run.length)));
}

// The text a list with these limits keeps of all the text it was given: what
// follows the oldest line feeds that the line limit drops, cut to the byte limit.
std::string kept_text(const std::string &all, const trel_text_limits &limits) {
  // Example: "a\nb\nc" with max_lines 1 has 2 feeds and drops 1, leaving "b\nc"; a max_bytes of 2
  // then leaves "\nc".
  size_t feeds = size_t(std::count(all.begin(), all.end(), '\n'));
  size_t keep_from = 0;
  if (feeds > size_t(limits.max_lines)) {
    // keep_from advances after each byte it tests, so the loop stops just past the last dropped
    // feed.
    for (size_t dropped = 0; dropped < feeds - size_t(limits.max_lines); keep_from++)
      dropped += all[keep_from] == '\n';
  }
  if (all.size() - keep_from > size_t(limits.max_bytes))
    keep_from = all.size() - size_t(limits.max_bytes);
  return all.substr(keep_from);
}

TEST(render_list_test, keeps_the_newest_text_the_limits_allow_however_it_arrives) {
  // Random pieces under tight limits, the limits applied after each piece or
  // once after several; some rounds are long enough for the buffer to move
  // its text down several times.
  std::mt19937 random(3);
  // A fixed seed makes every failing round reproducible.
  for (int round = 0; round < 240; round++) {
    // Rounds 0, 40, ..., 200 are the six long rounds of 40000 pieces.
    const bool long_round = round % 40 == 0;
    trel_text_limits limits;
    // Limits of 1 to 6 lines and 1 to 60 bytes.
    limits.max_lines = 1 + int(random() % 6);
    limits.max_bytes = 1 + int(random() % 60);
    trel_render_list list(limits);
    std::string all;
    const int pieces = long_round ? 40000 : int(random() % 400);
    for (int piece = 1; piece <= pieces; piece++) {
      std::string text;
      for (int k = int(random() % 12); k > 0; k--)
        text += "ab\n "[random() % 4];
      all += text;
      // About two thirds of the pieces go through add_pending and the rest through append_pending;
      // the kept text must not depend on which was used.
      if (random() % 3)
        list.add_pending(text.data(), int(text.size()));
      else
        list.append_pending(text.data(), int(text.size()));
      // About half the pieces flush, and the last one always does, so pending text often gathers
      // over several pieces.
      if (random() % 2 || piece == pieces) {
        list.flush(0, 0, 0x31);
        // Limits are applied and checked only every 97th piece or at the end, so many flushes pass
        // between checks.
        if (piece % 97 == 0 || piece == pieces) {
          list.apply_limits();
          const std::string kept = kept_text(all, limits);
          ASSERT_EQ(kept, all_text(list)) << "round " << round << " piece " << piece;
          ASSERT_EQ(int(std::count(kept.begin(), kept.end(), '\n')), list.line_count());
        }
      }
    }
  }
}

} // namespace
