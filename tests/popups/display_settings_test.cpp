// The server's display-setting commands against a real store: each target
// and action, letter case, unchanged values and the messages of bad ones.
#include "popups/display_settings.h"

#include "config/config_store.h"
#include "support/debug_log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts relayout calls, so a test can tell whether a setting change caused a relayout.
class counting_observer : public trel_null_config_observer {
public:
  void relayout() override { relayouts++; }
  int relayouts = 0;
};

// Keeps every flash target in call order, so a test can check both that exactly one flash happened
// and which pane it hit.
class recording_flasher : public trel_pane_flasher {
public:
  void flash(trel_flash_target target) override { flashed.push_back(target); }
  std::vector<trel_flash_target> flashed;
};

class display_settings_test : public ::testing::Test {
protected:
  // Defaults are loaded before the observer is attached, so relayouts caused by setup are not
  // counted. The assert guarantees a current character config exists for the snapshot and get/set
  // calls.
  void SetUp() override {
    store.setup_default_config("");
    store.set_observer(&observer);
    ASSERT_NE(store.get_current_char_cfg(), nullptr);
  }
  // Members are destroyed in reverse order, so the observer goes before the store. Detaching first
  // leaves the store no pointer to it.
  void TearDown() override { store.set_observer(nullptr); }

  // Runs one command line against the fixture's store and flasher. Success returns 1; every bad
  // command below returns 0.
  int run(const char *command) { return config_cmd_process(command, store, &flasher); }

  trel_config_store store;
  counting_observer observer;
  recording_flasher flasher;
};

// For each of the seven targets, disable stores 0 and enable stores 1 in that target's setting.
// None of these actions flashes anything.
TEST_F(display_settings_test, EnableAndDisableSetEachTargetsSetting) {
  struct {
    const char *target;
    trel_setting setting;
  } cases[] = {
      {"automap", trel_setting::automap_display},
      {"hint_buttons", trel_setting::hint_button_enable},
      {"fkey_buttons", trel_setting::fkey_button_display},
      {"status_bar", trel_setting::hpbar_enable},
      {"popup_buttons", trel_setting::popup_display},
      {"direction_buttons", trel_setting::direction_button_enable},
      {"exp_bar", trel_setting::exp_display},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.target);
    std::string disable = std::string(c.target) + " disable";
    std::string enable = std::string(c.target) + " enable";
    EXPECT_EQ(run(disable.c_str()), 1);
    EXPECT_EQ(store.get(c.setting), 0);
    EXPECT_EQ(run(enable.c_str()), 1);
    EXPECT_EQ(store.get(c.setting), 1);
  }
  EXPECT_TRUE(flasher.flashed.empty());
}

// The status_bar target drives hpbar_enable. The setting literally named status_bar keeps its
// earlier value.
TEST_F(display_settings_test, StatusBarLeavesTheStatusBarItselfAlone) {
  int status_bar = store.get(trel_setting::status_bar);
  run("status_bar disable");
  EXPECT_EQ(store.get(trel_setting::hpbar_enable), 0);
  EXPECT_EQ(store.get(trel_setting::status_bar), status_bar);
}

// Repeating enable on an already enabled value adds no relayout. The following disable changes the
// value and adds exactly one.
TEST_F(display_settings_test, AnUnchangedValueDoesNotRelayout) {
  run("popup_buttons enable");
  int before = observer.relayouts;
  run("popup_buttons enable");
  EXPECT_EQ(observer.relayouts, before);
  run("popup_buttons disable");
  EXPECT_EQ(observer.relayouts, before + 1);
}

// Where the target has a setting, it is first forced to 0 so the test can see flash switch it back
// to 1. The main_window and input_window rows have no setting; their setting field is ignored
// because has_setting is false. Every row must record exactly one flash of its own pane.
TEST_F(display_settings_test, FlashTurnsThePaneOnThenBlinksIt) {
  struct {
    const char *command;
    bool has_setting;
    trel_setting setting;
    trel_flash_target target;
  } cases[] = {
      {"automap flash", true, trel_setting::automap_display, trel_flash_target::automap},
      {"hint_buttons flash", true, trel_setting::hint_button_enable,
       trel_flash_target::hint_buttons},
      {"status_bar flash", true, trel_setting::hpbar_enable, trel_flash_target::status_bars},
      {"popup_buttons flash", true, trel_setting::popup_display, trel_flash_target::popup_buttons},
      {"main_window flash", false, trel_setting::automap_display, trel_flash_target::main_pane},
      {"input_window flash", false, trel_setting::automap_display, trel_flash_target::input_pane},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.command);
    if (c.has_setting)
      store.set(c.setting, 0);
    flasher.flashed.clear();
    EXPECT_EQ(run(c.command), 1);
    if (c.has_setting) {
      EXPECT_EQ(store.get(c.setting), 1);
    }
    ASSERT_EQ(flasher.flashed.size(), 1u);
    EXPECT_EQ(flasher.flashed[0], c.target);
  }
}

// Both the target and the action match regardless of letter case.
TEST_F(display_settings_test, CaseIsIgnored) {
  store.set(trel_setting::hpbar_enable, 0);
  EXPECT_EQ(run("STATUS_BAR Enable"), 1);
  EXPECT_EQ(store.get(trel_setting::hpbar_enable), 1);
}

// Every bad command returns 0 and writes exactly its one message at level 2. A target with no
// action, even with trailing spaces, fails silently. A null command gets the same message as an
// empty string.
TEST_F(display_settings_test, BadCommandsChangeNothingAndSayWhy) {
  struct {
    const char *command;
    const char *message; // nullptr: nothing is written
  } cases[] = {
      {"main_window enable", "Error in trel_mw::parse_cmd_main_display(), bad command 'enable'.\n"},
      {"input_window disable",
       "Error in trel_mw::parse_cmd_input_window(), bad command 'disable'.\n"},
      {"fkey_buttons flash", "Error in trel_mw::parse_cmd_fkey_buttons(), bad command 'flash'.\n"},
      {"direction_buttons flash",
       "Error in trel_mw::parse_cmd_direction_buttons(), bad command 'flash'.\n"},
      {"exp_bar flash", "Error in trel_mw::parse_cmd_exp_bar(), bad command 'flash'.\n"},
      {"automap wobble", "Error in trel_mw::parse_cmd_automap(), bad command 'wobble'.\n"},
      {"hint_buttons x", "Error in trel_mw::parse_cmd_hint_buttons(), bad command 'x'.\n"},
      {"status_bar x", "Error in trel_mw::parse_cmd_status_bar(), bad command 'x'.\n"},
      {"popup_buttons x", "Error in trel_mw::parse_cmd_popup_display(), bad command 'x'.\n"},
      {"sky_bar enable",
       "Warning in trel_mw::config_cmd_process() - got unknown command 'sky_bar enable'.\n"},
      {"", "Warning in trel_mw::config_cmd_process() - got null string?\n"},
      {"automap", nullptr},
      {"automap   ", nullptr},
  };
  // The whole config is copied up front, so a single comparison afterwards catches a change made
  // by any of the bad commands.
  ZConfig before = *store.get_current_char_cfg();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.command);
    log_capture log(2);
    EXPECT_EQ(run(c.command), 0);
    EXPECT_EQ(log.text(), c.message ? c.message : "");
  }
  {
    log_capture log(2);
    EXPECT_EQ(config_cmd_process(nullptr, store, &flasher), 0);
    EXPECT_EQ(log.text(), "Warning in trel_mw::config_cmd_process() - got null string?\n");
  }
  EXPECT_TRUE(*store.get_current_char_cfg() == before);
  EXPECT_TRUE(flasher.flashed.empty());
}

// At level 1 the same error and warning produce no text, so they are written only from level 2.
TEST_F(display_settings_test, MessagesNeedLevelTwo) {
  log_capture log(1);
  run("main_window enable");
  run("sky_bar enable");
  EXPECT_EQ(log.text(), "");
}

// The receiver works on the global trel_config(), not on the fixture's store. The record is routed
// without its terminating zero (sizeof data - 1).
TEST_F(display_settings_test, TheReceiverTakesConfigRecords) {
  // The receiver acts on the client's own store.
  trel_config_store &client = trel_config();
  client.setup_default_config("");
  client.set(trel_setting::popup_display, 1);
  trel_record_router router;
  trel_display_settings settings(&flasher);
  settings.register_receivers(router);
  const char data[] = "popup_buttons disable";
  EXPECT_EQ(router.route(trel_tag::config, 0, data, sizeof data - 1), 1);
  EXPECT_EQ(client.get(trel_setting::popup_display), 0);
}

} // namespace
