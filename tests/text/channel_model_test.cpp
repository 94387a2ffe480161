// The channel window's model: channel order, diversion targets, pages, and
// the tab geometry.
#include "text/channel_model.h"

#include "text_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Names in the model's own order, which the creation test compares against the expected sorted
// list.
std::vector<std::string> names(const trel_channel_model &m) {
  std::vector<std::string> out;
  for (const trel_channel_entry &e : m.channels())
    out.push_back(e.name);
  return out;
}

// Gives "-" for an unknown id, so a failed lookup shows up as a mismatched name instead of a null
// dereference.
std::string name_of(const trel_channel_model &m, int id) {
  const trel_channel_entry *e = m.find(id);
  return e ? e->name : std::string("-");
}

// The first divert creates "(all)", flagged as combined, and then the channel; "(all)" becomes
// current. Channels are kept in byte order: "1st" comes before "Auction", which comes before
// "gossip", since digits sort before uppercase and uppercase before lowercase. Diverting to an
// existing name creates nothing, so only four entries are created.
TEST(channel_model, first_divert_creates_all_and_the_channel_in_byte_order) {
  trel_channel_model m;
  std::vector<std::string> created;
  m.on_created = [&](const trel_channel_entry &e, bool combined) {
    created.push_back(e.name + (combined ? "*" : ""));
  };
  m.set_divert_channel("gossip");
  EXPECT_EQ(created, (std::vector<std::string>{"(all)*", "gossip"}));
  EXPECT_EQ(name_of(m, m.current()), "(all)");
  EXPECT_EQ(name_of(m, m.divert()), "gossip");
  m.set_divert_channel("Auction");
  m.set_divert_channel("1st");
  m.set_divert_channel("gossip");
  EXPECT_EQ(names(m), (std::vector<std::string>{"(all)", "1st", "Auction", "gossip"}));
  EXPECT_EQ(created.size(), 4u);
}

// Diverted text goes to the divert channel first and then to "(all)". Only the channel that is not
// current gets new_text. Diverting into "(all)" gives a single target and makes no new channel.
TEST(channel_model, diverted_text_goes_to_the_channel_and_all_once_each) {
  trel_channel_model m;
  m.set_divert_channel("gossip");
  std::vector<int> targets = m.text_targets();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(name_of(m, targets[0]), "gossip");
  EXPECT_EQ(name_of(m, targets[1]), "(all)");
  EXPECT_TRUE(m.find_name("gossip")->new_text);
  EXPECT_FALSE(m.find_name("(all)")->new_text) << "the current tab never shows new text";
  // A divert into "(all)" itself: the text shows once there.
  m.set_divert_channel("(all)");
  targets = m.text_targets();
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(name_of(m, targets[0]), "(all)");
  EXPECT_EQ(m.channels().size(), 2u);
}

// Clearing the divert when none is set returns 0 and logs. clear() reports each of the two entries
// to on_removed and resets current to 0. A divert made before the clear then yields no targets and
// logs the null divert.
TEST(channel_model, undivert_and_clear_report_and_drop_text) {
  text_log_capture log(1);
  trel_channel_model m;
  std::vector<int> removed;
  m.on_removed = [&](int id) { removed.push_back(id); };
  EXPECT_EQ(m.clear_divert_channel(), 0);
  EXPECT_TRUE(m.text_targets().empty());
  m.set_divert_channel("ooc");
  EXPECT_EQ(m.clear_divert_channel(), 1);
  EXPECT_TRUE(m.text_targets().empty());
  m.set_divert_channel("ooc");
  m.clear();
  EXPECT_EQ(removed.size(), 2u);
  EXPECT_EQ(m.current(), 0);
  EXPECT_TRUE(m.text_targets().empty()) << "a divert still on drops text after a clear";
  EXPECT_NE(log.text().find("clear_divert_channel(), null divert channel?"), std::string::npos);
  EXPECT_NE(log.text().find("display_socket_data(), null divert channel?"), std::string::npos);
}

// Names are cut to 39 bytes, so two names that differ only after that point map to the same
// channel id.
TEST(channel_model, long_names_are_cut_and_share_a_channel) {
  trel_channel_model m;
  std::string a(50, 'a');
  std::string b = std::string(39, 'a') + "zzz";
  int first = m.set_divert_channel(a.c_str());
  EXPECT_EQ(m.set_divert_channel(b.c_str()), first);
  EXPECT_EQ(name_of(m, first).size(), 39u);
}

TEST(channel_model, selecting_and_paging) {
  trel_channel_model m;
  m.set_divert_channel("gossip");
  // Called to mark gossip as having new text, so that selecting it can be seen to clear the mark.
  m.text_targets();
  const int gossip = m.find_name("gossip")->id;
  EXPECT_EQ(m.select_channel(gossip), 1);
  EXPECT_EQ(m.current(), gossip);
  EXPECT_FALSE(m.find(gossip)->new_text);
  EXPECT_EQ(m.select_channel(999), 0);
  // Move gossip to page 1: page 0 falls back to its first channel.
  m.move_to_other_page(gossip);
  EXPECT_EQ(name_of(m, m.current()), "(all)");
  EXPECT_EQ(m.shown_channels().size(), 1u);
  m.toggle_page();
  EXPECT_EQ(m.page(), 1);
  EXPECT_EQ(m.current(), gossip);
  // A channel made while page 1 shows belongs to page 1.
  m.set_divert_channel("newbie");
  EXPECT_EQ(m.find_name("newbie")->page, 1);
  m.toggle_page();
  EXPECT_EQ(name_of(m, m.current()), "(all)");
}

// The tab height is text_height + 4, which is 19 here. The room for tabs is width - tab_height -
// 1. Each tab is room / count - 2 wide when that lies between the tab height and text_width +
// text_height.
TEST(channel_layout, tab_geometry_for_one_to_fifty_channels) {
  const int text_width = 126, text_height = 15; // "123456789012345678"
  for (int width : {200, 640, 1024}) {
    for (int count = 1; count <= 50; count++) {
      SCOPED_TRACE("width " + std::to_string(width) + ", " + std::to_string(count) + " tabs");
      trel_channel_geometry g =
          trel_channel_layout(0, 0, width, 300, text_width, text_height, count);
      const int room = width - g.tab_height - 1;
      EXPECT_EQ(g.tab_height, text_height + 4);
      EXPECT_GE(g.tab_width, g.tab_height) << "a tab keeps a usable width";
      EXPECT_LE(g.tab_width, text_width + text_height);
      EXPECT_GE(g.visible_tabs, 1);
      EXPECT_LE(g.visible_tabs, count);
      // Every placed tab lies inside the room for tabs, left of the paging control.
      const int right = g.tab_x(0, g.visible_tabs - 1) + g.tab_width - 1;
      EXPECT_LE(right, room);
      EXPECT_LT(right, g.paging_x);
      if (room / count - 2 >= g.tab_height && room / count - 2 < text_width + text_height) {
        EXPECT_EQ(g.tab_width, room / count - 2);
        EXPECT_EQ(g.visible_tabs, count);
      }
      EXPECT_EQ(g.pane_y, g.tab_height + 1);
      EXPECT_EQ(g.pane_height, 300 - g.tab_height - 1);
    }
  }
  // Twelve channels in a narrow window share the room evenly.
  trel_channel_geometry twelve = trel_channel_layout(0, 0, 600, 200, 126, 15, 12);
  // (600 - 19 - 1) / 12 - 2 = 580 / 12 - 2 = 48 - 2 = 46.
  EXPECT_EQ(twelve.tab_width, (600 - 19 - 1) / 12 - 2);
  // A tiny window still gives positive sizes.
  trel_channel_geometry tiny = trel_channel_layout(5, 5, 3, 3, 126, 15, 50);
  EXPECT_GE(tiny.pane_height, 1);
  EXPECT_GE(tiny.tab_width, 1);
  // When a window is too small for any tab, no tab is visible, but every size stays positive.
  EXPECT_EQ(tiny.visible_tabs, 0);
}

} // namespace
