// The output router: which pane gets server text through nested and
// interleaved diversions, and which panes repaint once per batch.
#include "session/output_router.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <map>
#include <string>
#include <vector>

namespace {

// A pane that writes down its text and every call made to it.
struct fake_pane : trel_text_target {
  explicit fake_pane(std::string n) : name(std::move(n)) {}
  std::string name, text;
  std::vector<std::string> calls;
  // Starts at 7, not 0, so restoring the scroll place shows up as "position 7" after resume zeroes
  // it.
  int position = 7;
  // Text is appended, so each test sees everything a pane received in order.
  void target_text(const char *t, int length) override { text.append(t, length); }
  void target_refresh() override { calls.push_back("refresh"); }
  void target_suspend() override { calls.push_back("suspend"); }
  void target_resume() override {
    calls.push_back("resume");
    position = 0; // resuming re-renders and loses the place
  }
  void target_clear() override {
    calls.push_back("clear");
    text.clear();
  }
  void target_scroll_to_end() override { calls.push_back("end"); }
  int target_scroll_position() override { return position; }
  void target_set_scroll_position(int p) override {
    calls.push_back("position " + std::to_string(p));
    position = p;
  }
};

// A name missing from the map yields nullptr, which is how the tests make a popup unknown.
struct fake_popups : trel_popup_directory {
  std::map<std::string, trel_text_target *> panes;
  trel_text_target *popup_target(const char *name) override {
    auto found = panes.find(name);
    return found == panes.end() ? nullptr : found->second;
  }
};

// Records the diverted channel, the channel text and the number of batch ends. The duplicate field
// sets whether channel text is also copied to the main pane.
struct fake_channels : trel_channel_sink {
  std::string divert, text;
  bool duplicate = false;
  int batches_ended = 0;
  void set_divert_channel(const char *selection) override { divert = selection; }
  void clear_divert_channel() override { divert.clear(); }
  void channel_text(const char *t, int length) override { text.append(t, length); }
  void channel_batch_begin() override {}
  void channel_batch_end() override { batches_ended++; }
  bool duplicate_to_main() override { return duplicate; }
};

class output_router_test : public ::testing::Test {
protected:
  void SetUp() override {
    router.set_main(&main_pane);
    popups.panes["who"] = &who;
    popups.panes["combat"] = &combat;
    router.set_popups(&popups);
    router.set_channels(&channels);
  }
  // Passes the strlen length, since the router takes text with an explicit length.
  void text(const char *t) { router.text(t, static_cast<int>(strlen(t))); }

  fake_pane main_pane{"main"}, who{"who"}, combat{"combat"};
  fake_popups popups;
  fake_channels channels;
  trel_output_router router;
};

// A divert (true) suspends the popup, clears it, refreshes, resumes and puts back the saved scroll
// position. Text before and after the diversion still reaches the main pane, which repaints once
// at the end of the batch.
TEST_F(output_router_test, DivertReplacesAndUndivertRestoresThePlace) {
  who.text = "old";
  router.begin_batch();
  text("a");
  // Returns 1 when the popup directory knows the name.
  EXPECT_EQ(router.redirect("who", true), 1);
  text("b");
  router.end_redirect(true);
  text("c");
  router.end_batch();
  EXPECT_EQ(main_pane.text, "ac");
  EXPECT_EQ(who.text, "b") << "divert clears the popup first";
  EXPECT_EQ(who.calls,
            (std::vector<std::string>{"suspend", "clear", "refresh", "resume", "position 7"}));
  EXPECT_EQ(main_pane.calls, std::vector<std::string>{"refresh"}) << "one repaint per batch";
}

// Only the outermost end_batch refreshes panes and ends the channel batch. An unmatched extra end
// is ignored.
TEST_F(output_router_test, NestedBatchesRepaintOnceAtTheOutermostEnd) {
  router.begin_batch(); // a read loop
  for (const char *piece : {"a", "b"}) {
    router.begin_batch(); // each read
    text(piece);
    router.end_batch();
  }
  EXPECT_TRUE(main_pane.calls.empty());
  router.end_batch();
  EXPECT_EQ(main_pane.text, "ab");
  EXPECT_EQ(main_pane.calls, std::vector<std::string>{"refresh"});
  EXPECT_EQ(channels.batches_ended, 1);
  router.end_batch(); // one end too many changes nothing
  EXPECT_EQ(channels.batches_ended, 1);
}

// An append (false) keeps the old text and does no suspend or clear, and the unappend scrolls the
// popup to its end.
TEST_F(output_router_test, AppendAddsAndUnappendScrollsToTheEnd) {
  who.text = "old ";
  router.begin_batch();
  ASSERT_EQ(router.redirect("who", false), 1);
  text("new");
  router.end_redirect(false);
  router.end_batch();
  EXPECT_EQ(who.text, "old new");
  EXPECT_EQ(who.calls, (std::vector<std::string>{"refresh", "end"}));
  EXPECT_TRUE(main_pane.calls.empty()) << "the main pane got nothing to repaint";
}

// An unknown name returns 0 and sends text back to the main pane, even though "who" was the target
// just before.
TEST_F(output_router_test, UnknownPopupKeepsTextInTheMainPane) {
  router.begin_batch();
  ASSERT_EQ(router.redirect("who", false), 1);
  EXPECT_EQ(router.redirect("nosuch", true), 0);
  text("x");
  router.end_batch();
  EXPECT_EQ(main_pane.text, "x");
  EXPECT_EQ(router.current(), &main_pane);
}

// Trace: 1 goes to who; 2 and 5 go to combat, since a new redirect replaces the old one without an
// end; 3 and 4 go to the channel, and 4 is also copied to main because duplicate is set; 6 goes to
// main after the end of the redirect.
TEST_F(output_router_test, InterleavedDiversionsAndChannels) {
  // append who, then the server switches straight to combat without
  // unappend, then a channel diversion inside the popup diversion.
  router.begin_batch();
  router.redirect("who", false);
  text("1");
  router.redirect("combat", false);
  text("2");
  router.channel_divert("gossip");
  text("3");
  channels.duplicate = true;
  text("4");
  router.channel_undivert();
  text("5");
  router.end_redirect(false);
  text("6");
  router.end_batch();
  EXPECT_EQ(who.text, "1");
  EXPECT_EQ(combat.text, "25");
  EXPECT_EQ(channels.text, "34");
  EXPECT_EQ(main_pane.text, "46") << "duplication goes to the main pane, never to a popup";
  EXPECT_EQ(channels.divert, "");
  EXPECT_EQ(channels.batches_ended, 1);
  EXPECT_EQ(who.calls, std::vector<std::string>{"refresh"});
}

// After forget, the pane is neither the text target nor repainted, so "b" falls back to the main
// pane.
TEST_F(output_router_test, PaneThatGoesAwayStopsBeingATarget) {
  router.begin_batch();
  router.redirect("who", true);
  text("a");
  router.forget(&who);
  popups.panes.erase("who");
  text("b");
  router.end_batch();
  EXPECT_EQ(main_pane.text, "b");
  EXPECT_EQ(std::count(who.calls.begin(), who.calls.end(), "refresh"), 0)
      << "a forgotten pane is not repainted";
}

// Reset drops the popup and channel diversions and clears the channel sink's selection. Text sent
// outside any batch refreshes the main pane at once.
TEST_F(output_router_test, ResetEndsEveryDiversion) {
  router.redirect("who", false);
  router.channel_divert("gossip");
  router.reset();
  EXPECT_EQ(router.current(), &main_pane);
  EXPECT_FALSE(router.channel_diverting());
  EXPECT_EQ(channels.divert, "");
  text("x");
  EXPECT_EQ(main_pane.text, "x");
  EXPECT_EQ(main_pane.calls, std::vector<std::string>{"refresh"})
      << "text outside a batch is still shown";
}

} // namespace
