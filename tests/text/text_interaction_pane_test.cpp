// The text panes' interaction under X: a drag selects and copies, a click on
// an address opens it, a drag above the pane scrolls, a colour flash tints
// the background and ends on the normal one, and the channel window keeps
// its tabs, looks and placeholder through diversions, pages and a clear.
#include "text/text_pane_fixture.h"
#include "text/ansi_display.h"
#include "text/channel_window.h"
#include "widgets/font.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Pixels within a few steps of the colour (glyph edges blend into others).
long count_colour(const trel_bitmap &bitmap, int r, int g, int b) {
  // Compares bytes 0, 1 and 2 of each 4-byte pixel with r, g and b, allowing a difference of 24 in
  // each.
  long count = 0;
  for (int y = 0; y < bitmap.height(); y++)
    for (int x = 0; x < bitmap.width(); x++) {
      const uint8_t *p = bitmap.row(y) + 4 * x;
      if (std::abs(p[0] - r) <= 24 && std::abs(p[1] - g) <= 24 && std::abs(p[2] - b) <= 24)
        count++;
    }
  return count;
}

// The hooks send copied text and opened addresses into vectors and read the hot-link switch from
// hotlinking; TearDown puts default services back so no later test calls into a destroyed fixture.
class InteractionPaneTest : public text_pane_fixture {
protected:
  void SetUp() override {
    text_pane_fixture::SetUp();
    trel_text_hooks().copy_text = [this](const char *text) { copied.push_back(text); };
    trel_text_hooks().open_url = [this](const char *url) { opened.push_back(url); };
    trel_text_hooks().url_hotlinking = [this] { return hotlinking; };
  }
  void TearDown() override {
    trel_text_hooks() = trel_text_services();
    text_pane_fixture::TearDown();
  }
  trel_textctrl &text() { return pane->text_window(); }
  // The pixel x of the middle of character index of a line.
  int char_x(int index) {
    // Assumes equal-width glyphs and a 1-pixel left margin: with w 8, index 2 gives 1 + 16 + 4 =
    // 21.
    const int w = font->glyph_width('M');
    return 1 + index * w + w / 2;
  }
  // The pixel y of the middle of the bottom line.
  int bottom_y() {
    // The middle of the last line, kept 1 pixel above the bitmap's bottom edge.
    const int h = text().store().get_line_height();
    return text().bitmap().height() - h / 2 - 1;
  }

  std::vector<std::string> copied, opened;
  bool hotlinking = true;
};

TEST_F(InteractionPaneTest, DragSelectsCopiesAndHighlights) {
  server("0123456789 abcdefghij\n");
  // Grey pixels before any selection, the baseline for both checks below.
  const long grey_before = count_colour(text().render(), 64, 64, 64);
  // The line above the bottom one, where the text sits once its final line feed has moved on.
  const int y = bottom_y() - text().store().get_line_height();
  text().handle_left_mouse(trel_textctrl::mouse_press, char_x(2), y);
  EXPECT_EQ(text().has_selection(), 0) << "a press alone selects nothing";
  text().handle_left_mouse(trel_textctrl::mouse_motion, char_x(5), y);
  ASSERT_FALSE(copied.empty());
  // A drag from index 2 to index 5 copies both ends, "2345".
  EXPECT_EQ(copied.back(), "2345") << "copied while dragging";
  text().handle_left_mouse(trel_textctrl::mouse_release, char_x(5), y);
  EXPECT_EQ(text().has_selection(), 1);
  EXPECT_GT(count_colour(text().render(), 64, 64, 64), grey_before + 100)
      << "the selection is drawn on grey";
  // Back to the anchor: the highlight stays until the exact anchor position.
  text().handle_left_mouse(trel_textctrl::mouse_press, char_x(2), y);
  text().handle_left_mouse(trel_textctrl::mouse_release, char_x(2), y);
  EXPECT_EQ(text().has_selection(), 0);
  EXPECT_EQ(copied.back(), "2345") << "the clipboard keeps the last text";
  // The grey count returns exactly to the baseline, so none of the highlight is left.
  EXPECT_EQ(count_colour(text().render(), 64, 64, 64), grey_before);
}

TEST_F(InteractionPaneTest, ClickingAnAddressOpensAndSelectsIt) {
  server("(www.quenmar.example/maps). me@q.example\n");
  text().render();
  const int y = bottom_y() - text().store().get_line_height();
  // Index 8 falls inside the web address, which opens without its parentheses or the full stop
  // after them.
  text().handle_left_mouse(trel_textctrl::mouse_press, char_x(8), y);
  ASSERT_EQ(opened, std::vector<std::string>{"www.quenmar.example/maps"});
  EXPECT_EQ(copied.back(), "www.quenmar.example/maps");
  EXPECT_EQ(text().has_selection(), 1);
  // The press marks a pending address click, and the release below clears it.
  EXPECT_EQ(text().get_selection().url_click_pending, 1);
  // The e-mail address opens nothing; with hot links off an address is text.
  text().handle_left_mouse(trel_textctrl::mouse_release, char_x(8), y);
  EXPECT_EQ(text().get_selection().url_click_pending, 0);
  // Index 32 falls inside the e-mail address, which spans 28 to 39.
  text().handle_left_mouse(trel_textctrl::mouse_press, char_x(32), y);
  EXPECT_EQ(opened.size(), 1u) << "an e-mail address is no link";
  text().handle_left_mouse(trel_textctrl::mouse_release, char_x(32), y);
  hotlinking = false;
  text().handle_left_mouse(trel_textctrl::mouse_press, char_x(8), y);
  EXPECT_EQ(opened.size(), 1u);
  // With hot links off, a press on the address starts an ordinary drag.
  EXPECT_EQ(text().get_selection().dragging, 1);
}

TEST_F(InteractionPaneTest, DraggingAboveThePaneScrollsUp) {
  // A hundred lines, so there is history to scroll back into.
  std::string lots;
  for (int i = 0; i < 100; i++)
    lots += "line " + std::to_string(i) + "\n";
  server(lots);
  const int bottom = text().store().get_bottom_line();
  text().handle_left_mouse(trel_textctrl::mouse_press, char_x(1), bottom_y());
  // Motion far above the pane gives a negative scroll speed and puts the control into the
  // animation list.
  text().handle_left_mouse(trel_textctrl::mouse_motion, char_x(1), -200);
  EXPECT_LT(text().get_selection().autoscroll_speed, 0);
  EXPECT_TRUE(trel_embedded_window::in_animation_list(&text()));
  for (int i = 0; i < 20; i++)
    text().animation_callback(20);
  EXPECT_LT(text().store().get_bottom_line(), bottom) << "the view moved up";
  EXPECT_FALSE(pane->is_following()) << "scrolling back locks the pane";
  // The selection grew to the top line shown.
  const int top = text().store().get_bottom_line() - text().get_visible_line_count() + 1;
  EXPECT_LE(std::abs(text().get_selection().start.line - top), 1);
  // Releasing ends the drag.
  text().handle_left_mouse(trel_textctrl::mouse_release, char_x(1), 5);
}

TEST_F(InteractionPaneTest, ColourFlashTintsTheBackgroundAndEndsOnTheNormalOne) {
  server("text\n");
  // The background starts at the first colour, whose red is 0x80.
  pane->target_colorflash("800000 000000 4");
  EXPECT_EQ(text().store().get_background().r, 0x80);
  EXPECT_GT(count_colour(text().render(), 0x80, 0, 0), 1000);
  int steps = 0;
  // Capped at 100 steps, so a flash that never ends fails instead of hanging.
  while (text().animation_callback(20) && steps < 100)
    steps++;
  EXPECT_LT(steps, 100) << "the flash ends";
  EXPECT_EQ(text().store().get_background(), (trel_text_colour{0, 0, 0}));
  EXPECT_GT(count_colour(text().render(), 0, 0, 0), 1000);
  // A flash whose only step count is negative still ends on black.
  pane->target_colorflash("ff0000 00ff00 -7");
  steps = 0;
  while (text().animation_callback(20) && steps < 100)
    steps++;
  EXPECT_LT(steps, 100);
  EXPECT_EQ(text().store().get_background(), (trel_text_colour{0, 0, 0}));
}

// Builds a 600 by 200 channel window at the origin of the fixture's frame, with its own 8-point
// label font, and shows it.
class ChannelWindowTest : public InteractionPaneTest {
protected:
  void SetUp() override {
    InteractionPaneTest::SetUp();
    label =
        std::make_unique<trel_font>(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    context.label_font = label.get();
    window = std::make_unique<trel_channel_window>(frame, &context);
    window->set_channel_font(font.get());
    window->set_position(0, 0, 600, 200);
    window->set_shown(true);
  }
  void TearDown() override {
    // The window goes first, while the frame and the fonts it was given still exist.
    window.reset();
    InteractionPaneTest::TearDown();
  }
  // The divert channel is set only around this one piece of data, so each text lands in the named
  // channel alone.
  void divert(const char *name, const std::string &text) {
    window->set_divert_channel(name);
    window->display_socket_data(text.data(), static_cast<int>(text.size()));
    window->clear_divert_channel();
  }
  std::unique_ptr<trel_font> label;
  trel_button_context context;
  std::unique_ptr<trel_channel_window> window;
};

TEST_F(ChannelWindowTest, TabsLooksAndThePlaceholder) {
  EXPECT_TRUE(window->placeholder_tab()->IsShown());
  // The first diverted channel creates both the "(all)" and "gossip" tabs and hides the
  // placeholder.
  divert("gossip", "Mira: hi\n");
  EXPECT_FALSE(window->placeholder_tab()->IsShown());
  trel_channel_button *all = window->tab_of("(all)");
  trel_channel_button *gossip = window->tab_of("gossip");
  ASSERT_TRUE(all && gossip);
  EXPECT_TRUE(all->IsShown() && gossip->IsShown());
  EXPECT_EQ(all->get_look(), TREL_TAB_CURRENT);
  EXPECT_EQ(gossip->get_look(), TREL_TAB_NEW_TEXT);
  // A tab with new text draws its label in red.
  EXPECT_GT(count_colour(gossip->render(), 255, 0, 0), 5) << "new text: a red label";
  EXPECT_LT(all->GetPosition().x, gossip->GetPosition().x) << "\"(all)\" sorts first";
  EXPECT_TRUE(window->pane_of("(all)")->IsShown());
  EXPECT_FALSE(window->pane_of("gossip")->IsShown());

  // select_channel returns 1 when the channel exists.
  ASSERT_EQ(window->select_channel("gossip"), 1);
  EXPECT_EQ(gossip->get_look(), TREL_TAB_CURRENT);
  EXPECT_EQ(all->get_look(), TREL_TAB_NORMAL);
  EXPECT_TRUE(window->pane_of("gossip")->IsShown());
  EXPECT_EQ(window->shown_pane(), window->pane_of("gossip"));

  // "(all)" as the divert channel gets each line once.
  const int before = window->pane_of("(all)")->text_window().store().get_line_count();
  divert("(all)", "once\n");
  // Exactly one line is added, not two.
  EXPECT_EQ(window->pane_of("(all)")->text_window().store().get_line_count(), before + 1);

  // Clearing removes the channel tabs and brings back the placeholder, while a pane stays shown.
  window->clear_channels();
  EXPECT_EQ(window->tab_of("gossip"), nullptr);
  EXPECT_TRUE(window->placeholder_tab()->IsShown());
  EXPECT_TRUE(window->shown_pane()->IsShown());
}

// Fifty channels, ch100 to ch149, besides "(all)".
TEST_F(ChannelWindowTest, FiftyChannelsKeepUsableTabsAndPagingMovesThem) {
  for (int i = 0; i < 50; i++)
    divert(("ch" + std::to_string(100 + i)).c_str(), "x\n");
  const trel_channel_geometry &g = window->geometry();
  // Tabs must stay at least as wide as they are tall.
  EXPECT_GE(g.tab_width, g.tab_height);
  int shown = 0;
  for (const trel_channel_entry &e : window->model().channels()) {
    trel_channel_button *tab = window->tab_of(e.name.c_str());
    ASSERT_NE(tab, nullptr);
    EXPECT_GE(tab->GetSize().GetWidth(), 1);
    if (tab->IsShown()) {
      shown++;
      // Every shown tab ends left of the paging control.
      EXPECT_LE(tab->GetPosition().x + tab->GetSize().GetWidth(), g.paging_x);
    }
  }
  EXPECT_EQ(shown, g.visible_tabs);
  // With 51 channels fewer tabs fit than exist, so paging is needed.
  EXPECT_LT(shown, 51);
  // The window's paging control: the empty page shows the placeholder.
  window->toggle_page();
  EXPECT_EQ(window->model().page(), 1);
  EXPECT_TRUE(window->placeholder_tab()->IsShown());
  window->toggle_page();
  EXPECT_FALSE(window->placeholder_tab()->IsShown());
}

TEST_F(ChannelWindowTest, PaneBorderOpensUnderItsTab) {
  divert("gossip", "hi\n");
  trel_channel_display *pane = window->pane_of("(all)");
  trel_bitmap &pixels = pane->render();
  const int w = window->geometry().tab_width;
  // Under the middle of the tab the top border is open; to its right it is drawn.
  const uint8_t *gap = pixels.row(0) + 4 * (1 + w / 2);
  const uint8_t *line = pixels.row(0) + 4 * (w + 20);
  EXPECT_EQ(gap[0] + gap[1] + gap[2], 0);
  EXPECT_EQ(line[0] + line[1] + line[2], 3 * 255);
}

} // namespace
