// The text pane as a player sees it: colours, wrapping, the newest line at the
// bottom, the scroll lock and its border, painted into the panes' bitmaps.
#include "text/text_pane_fixture.h"
#include "text/ansi_display.h"
#include "widgets/font.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/scrolbar.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Compares the first three bytes of a pixel, taken as red, green and blue, with a 0xRRGGBB value
// channel by channel; 0xaa0000 becomes {170, 0, 0}, so a pixel {172, 1, 0} passes at the default
// tolerance of 4.
bool near(const uint8_t *pixel, unsigned long rgb, int tolerance = 4) {
  int want[3] = {int(rgb >> 16) & 0xff, int(rgb >> 8) & 0xff, int(rgb) & 0xff};
  for (int i = 0; i < 3; i++)
    if (std::abs(pixel[i] - want[i]) > tolerance)
      return false;
  return true;
}

// Each pixel takes 4 bytes of its row, so pixel x starts at byte 4 * x; a pixel counts only if it
// is within the default tolerance of 4 on every channel.
long count_colour(const trel_bitmap &bitmap, unsigned long rgb) {
  long count = 0;
  for (int y = 0; y < bitmap.height(); y++)
    for (int x = 0; x < bitmap.width(); x++)
      if (near(bitmap.row(y) + 4 * x, rgb))
        count++;
  return count;
}

// Rows of the bitmap that hold any pixel other than the background.
bool row_has_ink(const trel_bitmap &bitmap, int y) {
  // A tolerance of 40 lets near-black pixels pass as background, so only a pixel with some channel
  // above 40 counts as ink.
  for (int x = 0; x < bitmap.width(); x++)
    if (!near(bitmap.row(y) + 4 * x, 0x000000, 40))
      return true;
  return false;
}

class TextPaneTest : public text_pane_fixture {
protected:
  trel_bitmap &text_pixels() { return pane->text_window().render(); }
  trel_textctrl_store &store() { return pane->text_window().store(); }
};

TEST_F(TextPaneTest, ColourCodesDrawInThePaletteColours) {
  struct row {
    const char *codes;
    unsigned long rgb;
  } rows[] = {
      {"\x1b[31m", 0xaa0000}, {"\x1b[32m", 0x00aa00}, {"\x1b[33m", 0xaa8800},
      {"\x1b[34m", 0x0000cc}, {"\x1b[35m", 0xaa00cc}, {"\x1b[36m", 0x0080aa},
      {"\x1b[37m", 0xa0a0a0}, {"\x1b[1m\x1b[31m", 0xff5555}, {"\x1b[2m\x1b[31m", 0x550000},
      {"\x1b[31m\x1b[1m", 0xff5555}, {"\x1b[0m", 0xa0a0a0},
  };
  // Each row clears the pane first, so only that row's eight M's can give pixels of its colour.
  for (const row &r : rows) {
    pane->clear_display();
    server(std::string(r.codes) + "MMMMMMMM\x1b[0m\n");
    // Printing from the second byte skips the escape character, so the message shows readable
    // codes. Bold before or after red must give the same bright red, and dim red must be the dark
    // one.
    EXPECT_GT(count_colour(text_pixels(), r.rgb), 10) << "codes " << (r.codes + 1);
  }
}

TEST_F(TextPaneTest, LongLineWrapsAtABlankAndRewrapsAfterAWidthChange) {
  std::string words;
  // Ten six-character words and two seven-character ones make 74 characters with their blanks.
  for (int i = 0; i < 12; i++)
    words += "word" + std::to_string(i) + " ";
  server(words + "\n");
  int narrow_lines = store().get_line_count();
  EXPECT_GE(narrow_lines, 3) << "a 400-pixel pane cannot hold 70 characters on one line";
  {
    trel_textctrl_reader reader(store());
    trel_text_line line;
    ASSERT_EQ(reader.get_line(0, &line), 1);
    std::string first(line.text, line.length);
    EXPECT_EQ(first.back() == ' ' || first.back() == '\n' || first.find(' ') != std::string::npos,
              true);
    // The four characters ending one before the last non-blank must read "word"; for "word0 word1
    // word2 " the last non-blank is at 16, so the substring from 12 is "word".
    EXPECT_NE(first.substr(first.find_last_not_of(' ') - 4, 4).find("word"), std::string::npos)
        << "the line ends with a whole word: '" << first << "'";
  }
  // Widening the pane re-wraps the lines already stored, so the count must fall.
  pane->set_geometry(0, 0, 900, 200);
  EXPECT_LT(store().get_line_count(), narrow_lines) << "a wider pane re-wraps into fewer lines";
}

TEST_F(TextPaneTest, NewestLineIsDrawnAtTheBottom) {
  for (int i = 0; i < 50; i++)
    server("line " + std::to_string(i) + "\n");
  EXPECT_EQ(store().get_bottom_line(), store().get_current_line());
  // No line feed, so this stays the open line, the one that must show at the bottom.
  server("last words");
  trel_bitmap &pixels = text_pixels();
  int line_height = store().get_line_height();
  ASSERT_GT(line_height, 0);
  // With a 200-row bitmap and a 12-pixel line, rows 187 to 199 are searched for ink.
  int bottom_top = pixels.height() - line_height - 1;
  bool ink = false;
  for (int y = bottom_top; y < pixels.height(); y++)
    ink = ink || row_has_ink(pixels, y);
  EXPECT_TRUE(ink) << "the line being filled sits at the bottom";
}

TEST_F(TextPaneTest, ScrollLockHoldsTheViewUntilEnsureFollowing) {
  for (int i = 0; i < 60; i++)
    server("old line " + std::to_string(i) + "\n");
  // The lock comes first, so the scroll moves the view away from the newest line instead of being
  // pulled back to it.
  pane->lock_if_following();
  pane->scroll_up(3);
  EXPECT_EQ(pane->is_following(), 0);
  int held = store().get_bottom_line();
  EXPECT_LT(held, store().get_current_line());
  for (int i = 0; i < 20; i++)
    server("new line " + std::to_string(i) + "\n");
  EXPECT_EQ(store().get_bottom_line(), held) << "the view stays while locked";
  // The outer pane's bitmap starts with its border, so its first pixel gives the border colour.
  trel_bitmap &border = pane->render();
  EXPECT_TRUE(near(border.row(0), 0xff0000, 0)) << "a locked pane has a red border";

  // Jumping back to the newest line also ends the lock and turns the border white again.
  pane->ensure_following();
  EXPECT_EQ(pane->is_following(), 1);
  EXPECT_EQ(store().get_bottom_line(), store().get_current_line());
  trel_bitmap &normal = pane->render();
  EXPECT_TRUE(near(normal.row(0), 0xffffff, 0));
}

TEST_F(TextPaneTest, PagingMovesHalfAPage) {
  for (int i = 0; i < 100; i++)
    server("line " + std::to_string(i) + "\n");
  int visible = pane->get_visible_line_count();
  int end = store().get_bottom_line();
  pane->lock_if_following();
  // Half the visible count: with 16 visible lines, a bottom line of 100 becomes 92.
  pane->page_up();
  EXPECT_EQ(store().get_bottom_line(), end - visible / 2);
  // The first page down returns to the end; the second finds nothing below and stays there.
  pane->page_down();
  pane->page_down();
  EXPECT_EQ(store().get_bottom_line(), end);
  EXPECT_EQ(pane->is_following(), 1) << "reaching the end unlocks";
}

TEST_F(TextPaneTest, FlashAlternatesTheBorderAndEnds) {
  pane->flash();
  int changes = 0;
  bool saw_white = false, saw_black = false;
  // The loop stops when the flash leaves the animation list, and after 200 ticks at the most, so a
  // flash that never ends fails the count instead of hanging.
  for (int tick = 0; tick < 200 && trel_embedded_window::in_animation_list(pane); tick++) {
    trel_embedded_window::animation_tick(20);
    const uint8_t *corner = pane->render().row(0);
    saw_white = saw_white || near(corner, 0xffffff, 0);
    saw_black = saw_black || near(corner, 0x000000, 0);
    changes++;
  }
  EXPECT_FALSE(trel_embedded_window::in_animation_list(pane));
  EXPECT_EQ(changes, 160) << "16 steps of 200 ms at 20 ms a tick";
  EXPECT_TRUE(saw_white && saw_black);
}

TEST_F(TextPaneTest, DebugFillWritesItsSummaryLastAndKeepsTheColourState) {
  // Capture must start before the fill, or its printed summary is lost.
  testing::internal::CaptureStdout();
  pane->fill_debug_text();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("entries in render list"), std::string::npos);
  trel_textctrl_reader reader(store());
  trel_text_line line;
  // The current line is the empty open line after the summary, so the summary is the line before
  // it.
  int last = reader.current_line();
  ASSERT_EQ(reader.get_line(last - 1, &line), 1);
  std::string summary(line.text, line.length);
  EXPECT_NE(summary.find(" characters written ("), std::string::npos) << summary;
  EXPECT_EQ(pane->interpreter().render_list().run_count(), 0) << "the fill bypasses the render list";
}

} // namespace

namespace {

wxScrollBar *scroll_bar_of(wxWindow *pane) {
  // Returns the first scroll bar among the pane's children, or null if it has none.
  for (wxWindow *child : pane->GetChildren())
    if (auto *bar = dynamic_cast<wxScrollBar *>(child))
      return bar;
  return nullptr;
}

TEST_F(TextPaneTest, ThumbDragLeavesTheBarAtTheViewShown) {
  std::string lines;
  for (int i = 0; i < 300; i++)
    lines += "line " + std::to_string(i) + "\n";
  server(lines);
  wxScrollBar *bar = scroll_bar_of(pane);
  ASSERT_NE(bar, nullptr);
  const int visible = pane->get_visible_line_count();
  // Drags to the top and past the end: the view is clamped, and the bar
  // must show where the view really is, not where the drag left it.
  for (int thumb : {0, 120, 5000}) {
    // The bar is set to the dragged value first, so the check below shows the handler writing the
    // clamped view back to the bar.
    bar->SetThumbPosition(thumb);
    wxScrollEvent drag(wxEVT_SCROLL_THUMBTRACK, bar->GetId(), thumb, wxVERTICAL);
    drag.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(drag);
    // The thumb stands at the top visible line, the bottom line less the visible count; a drag to
    // 5000 must end at the clamped end, not at 5000.
    EXPECT_EQ(bar->GetThumbPosition(), store().get_bottom_line() - visible) << "thumb " << thumb;
    // Back to the end by a key (as typing does): the bar goes with the view.
    pane->ensure_following();
    EXPECT_EQ(bar->GetThumbPosition(), store().get_bottom_line() - visible)
        << "following again after thumb " << thumb;
  }
  EXPECT_TRUE(pane->is_following());
}

} // namespace

// The text of every display line of a pane's store.
std::vector<std::string> pane_lines(trel_ansi_display &pane) {
  trel_textctrl_store &store = pane.text_window().store();
  trel_textctrl_reader reader(store);
  std::vector<std::string> lines;
  // The bound is inclusive, so the open line is collected too; lines the reader cannot give are
  // skipped.
  for (int i = 0; i <= reader.current_line(); i++) {
    trel_text_line line;
    if (reader.get_line(i, &line))
      lines.emplace_back(line.text, size_t(line.length));
  }
  return lines;
}

TEST_F(TextPaneTest, APaneWithATextWorkerEndsAsOneWithout) {
  // The same server text and the same calls between its pieces, to a pane
  // that interprets at once and to one whose text goes through a worker:
  // every call must find the text before it in place.
  trel_text_worker worker;
  trel_main_window *direct = pane;
  // The second pane gets the same frame, font and size as the fixture's, so the worker is the only
  // difference between the two.
  trel_main_window *through = new trel_main_window(frame);
  through->set_text_font(font.get());
  through->set_geometry(0, 0, 400, 200);
  through->set_text_worker(&worker);
  using step = void (*)(trel_ansi_display &, int);
  // Lambdas without captures convert to plain function pointers; step n runs entry n % 11, so
  // every entry runs many times, with n giving the scroll position (n % 7) and the wrap setting (n
  // % 2).
  const step steps[] = {
      [](trel_ansi_display &p, int) { p.target_refresh(); },
      [](trel_ansi_display &p, int) { p.target_suspend(); },
      [](trel_ansi_display &p, int) { p.target_resume(); },
      [](trel_ansi_display &p, int n) { p.target_set_scroll_position(n % 7); },
      [](trel_ansi_display &p, int) { p.target_scroll_to_end(); },
      [](trel_ansi_display &p, int) { p.add_text("client message\n"); },
      [](trel_ansi_display &p, int) { p.process_ansi_code(0x32); },
      [](trel_ansi_display &p, int) { p.page_up(); },
      [](trel_ansi_display &p, int) { p.ensure_following(); },
      [](trel_ansi_display &p, int n) { p.set_word_wrap(n % 2); },
      [](trel_ansi_display &p, int) { p.target_clear(); },
  };
  for (int n = 0; n < 200; n++) {
    // The colour code cycles through 30 to 37 by n % 8, and each line ends in CR LF.
    std::string text = "\x1b[3" + std::to_string(n % 8) + "mline " + std::to_string(n) +
                       " of the flood, long enough to wrap somewhere in a narrow pane\r\n";
    // The direct pane is stepped first, so the through pane is compared with a direct pane that
    // has already had the same step.
    for (trel_main_window *p : {direct, through}) {
      p->target_text(text.data(), int(text.size()));
      steps[n % (sizeof steps / sizeof steps[0])](*p, n);
      EXPECT_EQ(p->target_scroll_position(), direct->target_scroll_position()) << "step " << n;
    }
    // ASSERT stops at the first difference, so the message names the step that caused it.
    ASSERT_EQ(pane_lines(*through), pane_lines(*direct)) << "step " << n;
  }
  // The worker is a local that ends with the test, while the pane lives on with the frame until
  // TearDown, so the pane lets go of it first.
  through->set_text_worker(nullptr);
}
