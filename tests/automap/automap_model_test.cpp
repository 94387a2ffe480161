// The map record parser as a table of records to grid states, the scroll
// animation with its pending queue and catch-up, the wall bump, the caption
// state and the limits that keep memory bounded.
#include "automap/automap_model.h"
#include "support/debug_log_capture.h"
#include "map_record_builder.h"
#include "support/sound_cues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class counting_client : public trel_automap_model_client {
public:
  void map_changed() override { changed++; }
  void repaint() override { repaints++; }
  int changed = 0;
  int repaints = 0;
};

class counting_cues : public trel_sound_cues {
public:
  void wall_bump() override { bumps++; }
  int bumps = 0;
};

void show(trel_automap_model &m, const std::string &record) {
  m.display_socket_data(record.data(), static_cast<int>(record.size()));
}

void receive(trel_automap_model &m, const std::string &record) {
  m.receive_map(record.data(), static_cast<int>(record.size()));
}

// Runs animation steps until nothing moves; returns the steps taken.
int settle(trel_automap_model &m) {
  int steps = 0;
  // The 10000 cap stops a model that never comes to rest from hanging the test; the loop also
  // keeps stepping while a zoom transition phase is nonzero, not only while a scroll remains.
  while ((m.scroll_x || m.scroll_y || m.transition_phase) && steps < 10000) {
    m.animation_step();
    steps++;
  }
  return steps;
}

// A grid cell and the value expected in it.
struct cell_value {
  int x, y;
  // A pointer to member picks which cell field a row checks, so one table can mix terrain, flags,
  // id, extra and link values.
  int trel_automap_cell::*field;
  int value;
};

TEST(AutomapParser, RecordsGiveTheirGridStates) {
  map_record_builder full;
  full.move = 'B';
  full.room(11, 11, 5, TREL_AUTOMAP_ROAD, 42);
  full.room(13, 11, 10, TREL_AUTOMAP_STAR, 43);
  full.rooms[0][0][3] = 9;
  full.link(12, 11, 2);
  full.link(11, 0, 3);
  full.link(0, 21, 4);
  // Corners read back in the link field of an even, even cell: corner_a in the low bits and
  // corner_b shifted left 16, so (2,3) gives 2|(3<<16). The builder masks corners to 6 bits, so 63
  // is the largest corner_a value.
  full.corner(12, 12, 2, 3);
  full.corner(22, 0, 63, 1);

  // A section-1 line of 12 bytes: the twelfth is surplus.
  std::string surplus = "@CCCCCCCCCCCZ\n";
  // Blank lines between section lines do not count as lines.
  std::string blanks = "@BB\n\n\nCC\n";
  // A line feed right after the move byte is an empty first line.
  std::string empty_first = "@\nBB\n";
  // Values below 64 are negative.
  std::string negative = "@?0\n";

  // Worked rows: in "surplus byte" each 'C' is 67-64 = 3 and fills north-south cells (1,0) to
  // (21,0). In "blank lines" BB fills y=0 and CC fills y=2, with y=4 left at 0. In "negative
  // values" '?' (63) reads as -1 and '0' (48) as -16.
  struct row {
    const char *name;
    std::string record;
    std::vector<cell_value> cells;
    int transition_mode, transition_phase;
  } rows[] = {
      {"whole record",
       full.text(),
       {{11, 11, &trel_automap_cell::terrain, 5},
        {11, 11, &trel_automap_cell::room_flags, TREL_AUTOMAP_ROAD},
        {11, 11, &trel_automap_cell::room_id, 42},
        {13, 11, &trel_automap_cell::room_id, 43},
        {1, 1, &trel_automap_cell::room_extra, 9},
        {12, 11, &trel_automap_cell::link, 2},
        {11, 0, &trel_automap_cell::link, 3},
        {0, 21, &trel_automap_cell::link, 4},
        {12, 12, &trel_automap_cell::link, 2 | (3 << 16)},
        {22, 0, &trel_automap_cell::link, 63 | (1 << 16)},
        {9, 9, &trel_automap_cell::room_id, 0}},
       0,
       0},
      {"surplus byte",
       surplus,
       {{1, 0, &trel_automap_cell::link, 3}, {21, 0, &trel_automap_cell::link, 3}},
       0,
       0},
      {"blank lines",
       blanks,
       {{1, 0, &trel_automap_cell::link, 2},
        {3, 0, &trel_automap_cell::link, 2},
        {1, 2, &trel_automap_cell::link, 3},
        {3, 2, &trel_automap_cell::link, 3},
        {1, 4, &trel_automap_cell::link, 0}},
       0,
       0},
      {"empty first line",
       empty_first,
       {{1, 0, &trel_automap_cell::link, 0}, {1, 2, &trel_automap_cell::link, 2}},
       0,
       0},
      {"negative values",
       negative,
       {{1, 0, &trel_automap_cell::link, -1}, {3, 0, &trel_automap_cell::link, -16}},
       0,
       0},
  };
  for (const row &r : rows) {
    // A fresh model for each row keeps earlier rows from leaving cells set.
    trel_automap_model m;
    show(m, r.record);
    for (const cell_value &c : r.cells)
      EXPECT_EQ(m.cell(c.x, c.y).*c.field, c.value) << r.name << " at " << c.x << "," << c.y;
    EXPECT_EQ(m.transition_mode, r.transition_mode) << r.name;
    EXPECT_EQ(m.transition_phase, r.transition_phase) << r.name;
  }
}

TEST(AutomapParser, MoveByteOnlyClearsAndScrolls) {
  map_record_builder b;
  b.room(11, 11, 5, 0, 1);
  trel_automap_model m;
  // With cells of 7 pixels, a two-cell scroll is 14 pixels.
  m.cell_size = 7;
  show(m, b.text());
  ASSERT_TRUE(m.room_exists(11, 11));
  // Zeroing the scroll left by the first record isolates what the bare "A" does.
  m.scroll_x = m.scroll_y = 0;
  // A record holding only the move byte has no sections, yet it still empties the grid and starts
  // a scroll.
  show(m, "A");
  EXPECT_FALSE(m.room_exists(11, 11));
  EXPECT_EQ(m.transition_mode, 0);
  EXPECT_EQ(m.transition_phase, 0);
  EXPECT_EQ(m.scroll_x, 0);
  EXPECT_EQ(m.scroll_y, 14);
}

TEST(AutomapParser, MoveLettersScrollFromTheDirectionOfTheMove) {
  struct row {
    char move;
    int x, y;
  } rows[] = {{'A', 0, 2},   {'B', -2, 0}, {'C', 0, -2}, {'D', 2, 0}, {'E', -2, 2},
              {'F', -2, -2}, {'G', 2, -2}, {'H', 2, 2},  {'@', 0, 0}, {'I', 0, 0}};
  // Each letter sets a scroll of two cells per axis in its sign pattern, here times cell_size 9.
  // For example, 'A' gives (0, 18) and 'B' gives (-18, 0), while '@' and 'I' give no scroll.
  for (const row &r : rows) {
    trel_automap_model m;
    m.cell_size = 9;
    show(m, std::string(1, r.move));
    EXPECT_EQ(m.scroll_x, r.x * 9) << r.move;
    EXPECT_EQ(m.scroll_y, r.y * 9) << r.move;
  }
}

TEST(AutomapParser, ClosingLetterChoosesTheTransition) {
  struct row {
    char letter;
    int mode, phase;
  } rows[] = {{'A', 1, 1}, {'B', 2, 9}, {'C', 3, 0}, {0, 0, 0}};
  // 'A' starts mode 1 at phase 1, 'B' starts mode 2 at phase 9 and 'C' starts mode 3 at phase 0.
  // No letter leaves both at 0.
  for (const row &r : rows) {
    map_record_builder b;
    b.transition = r.letter;
    trel_automap_model m;
    show(m, b.text());
    EXPECT_EQ(m.transition_mode, r.mode) << int(r.letter);
    EXPECT_EQ(m.transition_phase, r.phase) << int(r.letter);
  }
}

TEST(AutomapParser, BogusBytesAreReportedWithTheirSection) {
  log_capture log(2);
  trel_automap_model m;
  // 'Z' is byte 90. It is the twelfth byte of an eleven-value north-south line, so it is logged as
  // bogus in section 1.
  show(m, "@CCCCCCCCCCCZ\n");
  EXPECT_NE(log.text().find("bogus char '90' found in section 1."), std::string::npos)
      << log.text();
  map_record_builder b;
  std::string text = b.text();
  // The last room line loses its line feed: the text ends after an item.
  text.pop_back();
  show(m, text);
  EXPECT_NE(log.text().find("bogus char '0' found in section 3."), std::string::npos) << log.text();
}

TEST(AutomapParser, TruncatedRecordsStopAtTheirEnd) {
  map_record_builder b;
  b.room(1, 1, 3, 0, 7);
  b.room(3, 1, 4, 0, 8);
  b.transition = 'A';
  const std::string whole = b.text();
  // Each of the 11 room lines holds 11 rooms of 4 bytes plus a line feed (45 bytes). One more byte
  // is subtracted for the trailing transition letter, which gives the offset where the room
  // section starts.
  const size_t rooms_start = whole.size() - 1 - 11 * (44 + 1);
  // Cut at every length: no read past the end (the sanitizer build watches),
  // no transition unless the letter survived, and a room appears only when
  // its whole group did.
  for (size_t cut = 0; cut <= whole.size(); cut++) {
    std::string part = whole.substr(0, cut);
    trel_automap_model m;
    // The text of a record ends at its length, not at a NUL after it.
    part += "XXXX";
    // The length passed is cut, so the "XXXX" tail beyond it must never be parsed.
    m.display_socket_data(part.data(), static_cast<int>(cut));
    // Only the full text still carries the final 'A', so only that length may start a transition.
    bool letter = cut == whole.size();
    EXPECT_EQ(m.transition_phase, letter ? 1 : 0) << "cut " << cut;
    // Room (1,1) is the first group, bytes rooms_start to rooms_start+3, so it needs cut >=
    // rooms_start+4. Room (3,1) is the next four bytes.
    EXPECT_EQ(m.room_exists(1, 1), cut >= rooms_start + 4) << "cut " << cut;
    EXPECT_EQ(m.room_exists(3, 1), cut >= rooms_start + 8) << "cut " << cut;
  }
}

TEST(AutomapParser, IncompleteGroupStoresNothing) {
  map_record_builder b;
  b.room(1, 1, 3, 0, 7);
  std::string text = b.text();
  // This builder has no transition letter, so the room section starts exactly 11*45 bytes from the
  // end.
  size_t rooms_start = text.size() - 11 * 45;
  // Three of the four bytes of room (1,1): terrain is present, but the group is incomplete.
  std::string cut = text.substr(0, rooms_start + 3);
  trel_automap_model m;
  show(m, cut);
  EXPECT_EQ(m.cell(1, 1).terrain, 0);
  EXPECT_FALSE(m.room_exists(1, 1));
}

TEST(AutomapParser, HostileRecordsKeepTheGridInItsBounds) {
  std::vector<std::string> hostile = {
      std::string(100000, 'A'),          std::string(100000, '\n'),
      "@" + std::string(50000, '\xff'),  std::string("@\0\0\0\0", 5),
      std::string(4078, 'C') + "\nZZZZ",
  };
  // The hostile inputs are long runs of move bytes, only line feeds, 0xff bytes, NULs, and an
  // overlong line followed by stray bytes.
  for (const std::string &text : hostile) {
    trel_automap_model m;
    show(m, text);
    for (int y = 0; y < TREL_AUTOMAP_GRID; y++)
      for (int x = 0; x < TREL_AUTOMAP_GRID; x++) {
        const trel_automap_cell &c = m.cell(x, y);
        // Any byte from 0 to 255, minus 64, gives a value from -64 to 191, so a terrain outside
        // that range would mean a write from outside the parse.
        EXPECT_GE(c.terrain, -64);
        EXPECT_LE(c.terrain, 191);
      }
    // Coordinates outside the grid must read as an all-zero cell.
    EXPECT_EQ(m.cell(-1, 0).room_id, 0);
    EXPECT_EQ(m.cell(23, 23).link, 0);
  }
}

TEST(AutomapParser, QueuedAndShownRecordsAreCutAlike) {
  // The transition letter sits beyond the record limit: neither path sees it.
  map_record_builder b;
  b.room(11, 11, 5, 0, 1);
  std::string text = b.text();
  // 5000 '@' bytes inserted before the final line feed push the record past the size limit. The
  // 'A' appended after them lies beyond that limit.
  text.insert(text.size() - 1, std::string(5000, '@'));
  text += 'A';
  {
    log_capture log(2);
    trel_automap_model shown;
    receive(shown, text);
    trel_automap_model queued;
    // A nonzero scroll makes receive_map queue the record instead of showing it.
    queued.scroll_y = 5;
    receive(queued, text);
    EXPECT_NE(log.text().find("automap too big, got len"), std::string::npos);
    ASSERT_EQ(queued.pending_count(), 1);
    // The model is marked as animating so that animation_step advances it. Settling plus one more
    // step hands over the queued record.
    queued.animating = true;
    settle(queued);
    queued.animation_step();
    EXPECT_EQ(queued.pending_count(), 0);
    // The shown and queued paths must leave identical links in every cell.
    for (int y = 0; y < TREL_AUTOMAP_GRID; y++)
      for (int x = 0; x < TREL_AUTOMAP_GRID; x++)
        EXPECT_EQ(shown.cell(x, y).link, queued.cell(x, y).link);
    EXPECT_EQ(shown.transition_phase, 0);
    EXPECT_EQ(queued.transition_phase, 0);
    EXPECT_TRUE(shown.room_exists(11, 11));
    EXPECT_TRUE(queued.room_exists(11, 11));
  }
}

TEST(AutomapAnimation, MapDuringScrollWaitsAndShowsOnTheTickTheScrollEnds) {
  counting_client client;
  trel_automap_model m;
  m.cell_size = 7;
  m.set_client(&client);
  // On an idle model "A" is shown at once and starts a 14-pixel scroll (two cells of 7).
  receive(m, "A");
  EXPECT_EQ(client.changed, 1);
  EXPECT_TRUE(m.animating);
  // While that scroll runs, "B" waits in the queue and map_changed is not called.
  receive(m, "B");
  EXPECT_EQ(m.pending_count(), 1);
  EXPECT_EQ(client.changed, 1);
  // The first scroll ends on some tick; that same tick shows "B".
  while (m.scroll_y > 0)
    m.animation_step();
  EXPECT_EQ(m.pending_count(), 0);
  EXPECT_EQ(client.changed, 2);
  // On the tick the first scroll ends, "B" is shown and starts its own scroll: -2 cells, or -14
  // pixels.
  EXPECT_EQ(m.scroll_x, -14);
}

TEST(AutomapAnimation, CatchUpRisesWithTheBacklogAndFallsWhenIdle) {
  trel_automap_model m;
  m.cell_size = 7;
  receive(m, "A");
  receive(m, "A");
  receive(m, "A");
  receive(m, "A");
  // The first "A" is shown and the other three wait.
  ASSERT_EQ(m.pending_count(), 3);
  // catch_up right after each pending map is taken (on the tick its
  // predecessor's scroll ends).
  std::vector<int> after_take;
  int steps = 0;
  while (m.pending_count() > 0 && steps++ < 1000) {
    int before = m.pending_count();
    m.animation_step();
    if (m.pending_count() != before)
      after_take.push_back(m.catch_up);
  }
  // With this backlog, each handover leaves catch_up at 1.
  EXPECT_EQ(after_take, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(m.catch_up, 1);
  // The tick the last scroll ends finds nothing pending: idle again.
  settle(m);
  EXPECT_EQ(m.catch_up, 0);
  EXPECT_FALSE(m.animating);
}

TEST(AutomapAnimation, ZoomTransitionsRunTheirPhases) {
  for (char letter : {'A', 'B'}) {
    map_record_builder b;
    b.transition = letter;
    trel_automap_model m;
    show(m, b.text());
    std::vector<int> phases;
    // The cap of 20 steps bounds the loop if a phase never reaches 0.
    while (m.transition_phase && phases.size() < 20) {
      phases.push_back(m.transition_phase);
      m.animation_step();
    }
    // Both transitions pass through nine phases: 'A' counts up from 1 to 9, and 'B' counts down
    // from 9 to 1.
    EXPECT_EQ(phases.size(), 9u) << letter;
    EXPECT_EQ(phases.front(), letter == 'A' ? 1 : 9);
    EXPECT_EQ(phases.back(), letter == 'A' ? 9 : 1);
  }
}

TEST(AutomapAnimation, PendingQueueIsBoundedAndKeepsTheNewest) {
  log_capture log(2);
  trel_automap_model m;
  m.cell_size = 7;
  map_record_builder newest;
  newest.room(11, 11, 5, 0, 1);
  receive(m, "A");
  // After the first map, 500 more arrive. Only the last one, index 499, carries the room at
  // (11,11).
  for (int i = 0; i < 500; i++)
    receive(m, i == 499 ? newest.text() : std::string("A"));
  // The queue holds at most TREL_AUTOMAP_PENDING_MAX records, and overflow drops the oldest, which
  // is logged.
  EXPECT_EQ(m.pending_count(), TREL_AUTOMAP_PENDING_MAX);
  EXPECT_NE(log.text().find("dropping the oldest"), std::string::npos);
  int maps = 0;
  while (m.animating && maps < 10000) {
    m.animation_step();
    maps++;
  }
  // The last map shown was the newest one.
  EXPECT_FALSE(m.animating);
  // The room comes from the newest record, so the drops took older ones.
  EXPECT_TRUE(m.room_exists(11, 11));
  EXPECT_LE(m.catch_up, TREL_AUTOMAP_CATCH_UP_MAX);
}

TEST(AutomapAnimation, CatchUpHasAnUpperBound) {
  trel_automap_model m;
  m.cell_size = 5;
  receive(m, "A");
  // 400 rounds each fill the queue to its limit and then drain it, pushing catch_up as high as it
  // can go.
  for (int round = 0; round < 400; round++) {
    while (m.pending_count() < TREL_AUTOMAP_PENDING_MAX)
      receive(m, "A");
    settle(m);
    m.animation_step();
    ASSERT_LE(m.catch_up, TREL_AUTOMAP_CATCH_UP_MAX);
  }
  // Each drained backlog leaves it at most two below the bound.
  EXPECT_GE(m.catch_up, TREL_AUTOMAP_CATCH_UP_MAX - 2);
}

TEST(AutomapWallBump, PayloadsAndTheirOffsets) {
  struct row {
    const char *payload;
    int bumped, x, y;
  } rows[] = {
      {"7", 1, -4, -4},
      {"0", 1, 0, -4},
      {"1", 1, 4, 0},
      {"2 trailing", 1, 0, 4},
      {"+2", 1, 0, 4},
      {"5", 1, 4, 4},
      {"8", 0, 0, 0},
      {"-1", 0, 0, 0},
      {" 3", 0, 0, 0},
      {"x", 0, 0, 0},
      {"-x", 0, 0, 0},
      {"", 0, 0, 0},
      {"99999999999999999999", 0, 0, 0},
      {"007", 1, -4, -4},
  };
  // Accepted payloads give 4-pixel offsets with cell_size 7: "0" gives (0,-4), "1" gives (4,0),
  // "2" gives (0,4), "5" gives (4,4) and "7" gives (-4,-4). A leading '+', leading zeros and
  // trailing text are accepted. "8", negatives, a leading space, non-digits, an empty string and
  // overflow are refused.
  for (const row &r : rows) {
    counting_cues cues;
    // The stub is installed as the global cue sink for this row only.
    trel_set_sound_cues(&cues);
    trel_automap_model m;
    m.cell_size = 7;
    EXPECT_EQ(m.wall_bump(r.payload), r.bumped) << r.payload;
    EXPECT_EQ(m.scroll_x, r.x) << r.payload;
    EXPECT_EQ(m.scroll_y, r.y) << r.payload;
    EXPECT_EQ(cues.bumps, r.bumped) << r.payload;
    EXPECT_EQ(m.animating, r.bumped == 1) << r.payload;
    // It is removed before the stack object goes out of scope, so no later code reaches a
    // destroyed sink.
    trel_set_sound_cues(nullptr);
  }
}

TEST(AutomapWallBump, NeverDuringAScrollAndTheMapComesBack) {
  trel_automap_model m;
  m.cell_size = 7;
  // A null payload is refused.
  EXPECT_EQ(m.wall_bump(nullptr), 0);
  m.scroll_x = 3;
  // A bump is refused while a scroll is under way, and nothing is queued in its place.
  EXPECT_EQ(m.wall_bump("1"), 0);
  EXPECT_EQ(m.pending_count(), 0);
  m.scroll_x = 0;
  ASSERT_EQ(m.wall_bump("1"), 1);
  // The bump offset scrolls back to 0 once the model settles.
  settle(m);
  EXPECT_EQ(m.scroll_x, 0);
}

TEST(AutomapCaption, AreaNameIsCutAndCombatToggles) {
  counting_client client;
  trel_automap_model m;
  m.set_client(&client);
  std::string name(7000, 'n');
  m.set_area_name(name.data(), static_cast<int>(name.size()));
  // A 7000-byte name is kept as its first 5999 bytes.
  EXPECT_EQ(m.area_name.size(), 5999u);
  // The embedded NUL ends the name even though the length given is 13.
  m.set_area_name("Old Town\0junk", 13);
  EXPECT_EQ(m.area_name, "Old Town");
  m.set_in_combat(true);
  EXPECT_TRUE(m.in_combat);
  // The two names and the combat change each ask the client to repaint.
  EXPECT_GE(client.repaints, 3);
  // clear_map also resets the caption state.
  m.clear_map();
  EXPECT_FALSE(m.in_combat);
  EXPECT_TRUE(m.area_name.empty());
}

TEST(AutomapModel, ClearMapReturnsToTheStart) {
  map_record_builder b;
  b.room(11, 11, 5, 0, 1);
  trel_automap_model m;
  show(m, b.text());
  // The first "A" is shown. The nonzero scroll then makes the second "A" wait in the queue.
  receive(m, "A");
  m.scroll_x = 5;
  receive(m, "A");
  // catch_up is forced to a nonzero value so the test can check that clearing resets it.
  m.catch_up = 3;
  m.clear_map();
  EXPECT_FALSE(m.room_exists(11, 11));
  EXPECT_EQ(m.pending_count(), 0);
  EXPECT_EQ(m.scroll_x, 0);
  EXPECT_EQ(m.scroll_y, 0);
  EXPECT_EQ(m.catch_up, 0);
}

TEST(AutomapModel, CellSizeStaysWithinItsLimits) {
  trel_automap_model m;
  // Sizes outside the range are clamped to its ends, and an in-range size is returned unchanged.
  EXPECT_EQ(m.set_cell_size(400), TREL_AUTOMAP_MAX_CELL);
  EXPECT_EQ(m.set_cell_size(0), TREL_AUTOMAP_MIN_CELL);
  EXPECT_EQ(m.set_cell_size(-1000000), TREL_AUTOMAP_MIN_CELL);
  EXPECT_EQ(m.set_cell_size(15), 15);
}

} // namespace
