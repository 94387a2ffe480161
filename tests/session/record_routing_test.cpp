// Where every record goes: the dispatcher's table from tag name to the
// session's own handling or the panel receivers, in the dispatcher's order.
#include "session/record_router.h"
#include "session/recording_session_host.h"
#include "session/session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string routed(trel_tag tag, const std::string &data, int number = 0) {
  return std::to_string(static_cast<int>(tag)) + "#" + std::to_string(number) + "=" + data;
}

class record_routing : public ::testing::Test {
protected:
  void SetUp() override {
    use_default_settings();
    trel_config().set_colorflash_enable(1);
    // One receiver for every tag, so whatever is routed is seen.
    for (int tag = 0; tag < static_cast<int>(trel_tag::unknown); tag++)
      session.records().add(static_cast<trel_tag>(tag), &receiver);
  }

  // Dispatches one record and returns what reached the receivers.
  std::vector<std::string> dispatch(const char *name, const std::string &data) {
    receiver.records.clear();
    session.process_tagged_data(name, data.c_str(), static_cast<int>(data.size()));
    return receiver.records;
  }

  recording_host host;
  trel_session session{host, "127.0.0.1", 1};
  recording_receiver receiver;
};

TEST_F(record_routing, EveryTagReachesItsReceiverOrTheSession) {
  using T = trel_tag;
  struct row {
    const char *name;
    const char *data;
    std::vector<std::string> expected; // routed records; empty: the session's own
  } rows[] = {
      {"login", "Bob\nmore", {}},
      {"map", "3 3 abc", {routed(T::map, "3 3 abc")}},
      {"walkfail", "7", {routed(T::walkfail, "7")}},
      {"dirs", "on BC", {routed(T::dirs, "on BC")}},
      {"dirs", "sideways BC", {routed(T::dirs, "sideways BC")}},
      {"areaname", "Forest", {routed(T::areaname, "Forest")}},
      {"combat", "", {routed(T::combat, "")}},
      {"ncombat", "", {routed(T::ncombat, "")}},
      {"uuid", "abc", {}},
      {"enemyhp", "50 rat", {routed(T::enemyhp, "50 rat")}},
      {"group", "x", {routed(T::group, "x")}},
      {"xpp", "500", {routed(T::xpp, "500")}},
      {"event", "ColorFlash red 3", {routed(T::colorflash, "red 3")}},
      {"event", "zvpong", {}}, // a ping reply: routed as a measured ping below
      {"event", "newcreate", {}},
      {"hp", "1 2 3 4 5 6", {routed(T::hp, "1 2 3 4 5 6")}},
      {"sound", "door", {routed(T::sound, "door")}},
      {"bclear", "", {routed(T::bclear, "")}},
      {"window_create", "who 80 20", {routed(T::window_create, "who 80 20")}},
      {"append", "who", {}},
      {"unappend", "", {}},
      {"chdiv", "gossip", {}},
      {"chudiv", "", {}},
      {"divert", "who", {}},
      {"undivert", "", {}},
      {"config", "status_bar disable", {routed(T::config, "status_bar disable")}},
      {"skystate", "1 2", {routed(T::skystate, "1 2")}},
      {"icons", "3", {routed(T::icons, "3")}},
      {"bf2", "text", {routed(T::fkey_button, "text", 2)}},
      {"b3", "x", {routed(T::hint_button, "x", 3)}},
      {"b12", "Quit quit", {routed(T::hint_button, "Quit quit", 12)}},
      {"b5x", "Kill\nkill", {routed(T::hint_button, "Kill\nkill", 5)}},
      {"b3t", "x", {}}, // not a button definition
      {"bf2t", "x", {routed(T::fkey_button, "x", 2)}},
      // Not tags: case matters, button numbers start at 1, pseudo-tags are
      // never taken from the wire.
      {"Login", "x", {}},
      {"b0", "x", {}},
      {"bf0", "x", {}},
      {"colorflash", "red", {}},
      {"ping", "5", {}},
      {"nosuch", "x", {}},
  };
  for (const row &r : rows) {
    std::vector<std::string> got = dispatch(r.name, r.data);
    if (std::string(r.name) == "event" && std::string(r.data) == "zvpong") {
      ASSERT_EQ(got.size(), 1u) << "the ping reply is routed as a measured ping";
      EXPECT_EQ(got[0].rfind(routed(trel_tag::ping, ""), 0), 0u) << got[0];
      continue;
    }
    EXPECT_EQ(got, r.expected) << r.name << " " << r.data;
  }
  // A login only marks its work; the tick (here the test) applies it once.
  session.run_marked_work();
  ASSERT_FALSE(host.calls.empty());
  EXPECT_EQ(host.calls[0], "login:Bob");
  EXPECT_EQ(trel_config().get_uuid(), std::string("abc"));
}

TEST_F(record_routing, SwitchedOffFeaturesDecideBeforeRouting) {
  // Sounds are dropped while system audio is off, flashes while they are
  // switched off; records of hidden panes still reach their module.
  trel_config().system.system_audio_enable = 0;
  EXPECT_TRUE(dispatch("sound", "door").empty());
  trel_config().system.system_audio_enable = 1;
  trel_config().set_colorflash_enable(0);
  EXPECT_TRUE(dispatch("event", "colorflash red 3").empty());
  trel_config().set_hpbar_enable(0);
  EXPECT_EQ(dispatch("hp", "1 2 3 4 5 6"), std::vector<std::string>{routed(trel_tag::hp, "1 2 3 4 5 6")});
}

TEST_F(record_routing, RouterCallsReceiversInOrderAndForgetsRemovedOnes) {
  trel_record_router router;
  recording_receiver first, second;
  router.add(trel_tag::combat, &first);
  router.add(trel_tag::combat, &second);
  router.add(trel_tag::map, &second);
  EXPECT_EQ(router.route(trel_tag::combat, 0, "", 0), 2);
  EXPECT_EQ(router.route(trel_tag::hp, 0, "1", 1), 0) << "no receiver for hp";
  EXPECT_EQ(router.route(trel_tag::map, 0, nullptr, 5), 1) << "null data arrives as empty";
  EXPECT_EQ(second.records.back(), routed(trel_tag::map, ""));
  router.remove(&second);
  EXPECT_EQ(router.receivers(trel_tag::combat), 1);
  EXPECT_EQ(router.receivers(trel_tag::map), 0);
}

TEST_F(record_routing, ABatchSettlesEachReceiverOnceAtItsEnd) {
  trel_record_router router;
  recording_receiver first, second, gone;
  router.add(trel_tag::hp, &first);
  router.add(trel_tag::group, &second);
  router.add(trel_tag::map, &gone);
  // Outside a batch every record settles at once.
  router.route(trel_tag::hp, 0, "1", 1);
  EXPECT_EQ(first.settled_after, (std::vector<size_t>{1}));

  router.begin_batch();
  router.route(trel_tag::hp, 0, "2", 1);
  router.route(trel_tag::group, 0, "a", 1);
  router.route(trel_tag::hp, 0, "3", 1);
  router.route(trel_tag::map, 0, "m", 1);
  router.remove(&gone); // a receiver that went away is not settled
  EXPECT_EQ(first.settled_after.size(), 1u) << "nothing settles inside the batch";
  router.end_batch();
  EXPECT_EQ(first.settled_after, (std::vector<size_t>{1, 3}));
  EXPECT_EQ(second.settled_after, (std::vector<size_t>{1}));
  EXPECT_TRUE(gone.settled_after.empty());
  // The next batch starts with nobody to settle.
  router.begin_batch();
  router.end_batch();
  EXPECT_EQ(second.settled_after.size(), 1u);

  // Nested batches settle at the end of the outermost.
  router.begin_batch();
  router.begin_batch();
  router.route(trel_tag::group, 0, "b", 1);
  router.end_batch();
  EXPECT_EQ(second.settled_after.size(), 1u);
  router.end_batch();
  EXPECT_EQ(second.settled_after, (std::vector<size_t>{1, 2}));
}

// A receiver that only changes its own pane.
struct beside_text_receiver : recording_receiver {
  bool runs_beside_text() const override { return true; }
};

TEST_F(record_routing, TheMainPaneTextIsFinishedBeforeWhatMayTouchIt) {
  trel_record_router router;
  int barriers = 0;
  router.set_text_barrier([&] { barriers++; });
  beside_text_receiver bars;
  recording_receiver layout;
  router.add(trel_tag::hp, &bars);
  router.add(trel_tag::config, &layout);
  router.begin_batch();
  router.route(trel_tag::hp, 0, "1", 1);
  EXPECT_EQ(barriers, 0) << "a receiver beside the text goes on at once";
  router.route(trel_tag::config, 0, "x", 1);
  EXPECT_EQ(barriers, 1) << "any other waits for the text first";
  router.end_batch();
  EXPECT_EQ(barriers, 2) << "settling may lay the window out";
  router.begin_batch();
  router.end_batch();
  EXPECT_EQ(barriers, 2) << "nothing to settle, nothing to wait for";

  // The session's own records that reach beyond the router wait too.
  text_collector main;
  session.output().set_main(&main);
  struct own_case {
    const char *name;
    const char *data;
    bool waits;
  };
  const own_case cases[] = {
      {"uuid", "0123", true},       {"event", "colorflash 1", true}, {"divert", "nosuch", true},
      {"append", "nosuch", true},   {"unappend", "", false},          {"chdiv", "chat", false},
      {"chudiv", "", false},
  };
  for (const own_case &c : cases) {
    main.waits = 0;
    dispatch(c.name, c.data);
    EXPECT_EQ(main.waits > 0, c.waits) << c.name;
  }
  session.output().set_main(nullptr);
}

} // namespace
