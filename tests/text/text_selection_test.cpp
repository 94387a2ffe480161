// The selection model: pixel to text position, the highlighted range and
// the copied text.
#include "text/text_selection.h"

#include "text_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A store 9 characters wide (8 pixels each, 12 pixels a line).
struct selection_fixture : ::testing::Test {
  trel_textctrl_store store;
  trel_text_selection sel;
  void SetUp() override {
    // The metrics give 8-pixel characters and 12-pixel lines, which the pixel cases below rely on.
    set_monospace(store, 8, 80);
    std::array<int, 256> widths = monospace_widths(8);
    store.set_font_metrics(widths.data(), 12);
    store.set_width(80);
  }
  std::string copied() {
    std::string text;
    // Copying must succeed; a failure is reported here and the text is still returned.
    EXPECT_EQ(trel_selection_text(store, sel, &text), 1);
    return text;
  }
  void select(int l0, int o0, int l1, int o1) {
    sel.selection_active = 1;
    sel.anchor = {l0, o0};
    sel.drag = {l1, o1};
    // order() sorts anchor and drag into start and end, so a drag from offset 5 back to 2 starts
    // at 2.
    sel.order();
  }
};

TEST_F(selection_fixture, positions_from_pixels) {
  store.append_text("abcdefgh\nsecond\nthird");
  store.set_bottom_line(store.get_current_line(), 3);
  const int height = 36; // three lines
  struct {
    int x, y, line, offset;
  } cases[] = {
      {1, 30, 2, 0},  {8, 30, 2, 0}, {9, 30, 2, 1},    {-5, 30, 2, 0}, {500, 30, 2, 5},
      {17, 20, 1, 2}, {0, 0, 0, 0},  {30, -100, 0, 3}, {3, 500, 2, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    trel_text_position p = trel_translate_xy_to_line_and_offset(store, c.x, c.y, height);
    EXPECT_EQ(p.line, c.line);
    EXPECT_EQ(p.offset, c.offset);
  }
}

TEST_F(selection_fixture, a_drag_from_the_third_to_the_sixth_character_copies_four) {
  store.append_text("0123456789\n");
  select(0, 5, 0, 2);
  EXPECT_EQ(sel.start.offset, 2);
  EXPECT_EQ(copied(), "2345");
  int from = 0, to = 0;
  // The end character is part of the selection, so the range is 2 to 6, end excluded: four
  // characters.
  ASSERT_EQ(sel.selected_range(0, 10, &from, &to), 1);
  EXPECT_EQ(from, 2);
  EXPECT_EQ(to, 6);
}

TEST_F(selection_fixture, wrapped_lines_join_and_complete_lines_break) {
  // The first line wraps after 9 characters; then a complete line.
  store.append_text("aaaaaaaaabbbbb\nccc\ndd");
  ASSERT_EQ(store_lines(store), (std::vector<std::string>{"aaaaaaaaa", "bbbbb", "ccc", "dd"}));
  select(0, 6, 3, 0);
  // The wrapped line joins without a line feed, complete lines end with one, and the character at
  // the end position (3, 0) is included.
  EXPECT_EQ(copied(), "aaabbbbb\nccc\nd");
  int from = 0, to = 0;
  EXPECT_EQ(sel.selected_range(1, 5, &from, &to), 1);
  EXPECT_EQ(to, 5);
  EXPECT_EQ(sel.selected_range(4, 5, &from, &to), 0);
}

TEST_F(selection_fixture, missing_lines_copy_nothing_and_dropped_lines_move_the_selection) {
  text_log_capture log;
  store.append_text("one\ntwo\n");
  select(0, 0, 9, 0);
  std::string text = "kept";
  // A selection reaching past the stored lines copies nothing and empties the text it was given.
  EXPECT_EQ(trel_selection_text(store, sel, &text), 0);
  EXPECT_EQ(text, "");
  EXPECT_NE(log.text().find("copy_selection_to_clipboard(), line"), std::string::npos);
  select(1, 0, 2, 1);
  EXPECT_EQ(sel.lines_dropped(1), 1);
  EXPECT_EQ(sel.start.line, 0);
  EXPECT_EQ(sel.lines_dropped(1), 0);
  EXPECT_EQ(sel.selection_active, 0);
}

} // namespace
