// The keyboard shortcuts that change settings, through the real store: each
// key names an option by identifier, and the store's setter for exactly that
// option runs, with its check mark and re-layout.
#include "app/layout_steps.h"
#include "config/config_store_test_support.h"
#include "input/key_map.h"

#include <gtest/gtest.h>

namespace {

struct shortcut {
  const char *name;
  int code;
  bool shift;
  trel_setting setting;
  int before;
  int after;
  // What the setter must have asked of the window; "" where the main window
  // itself re-lays out after the step.
  const char *window_call;
};

class shortcut_settings : public config_store_test {
protected:
  // Presses Ctrl (+ Shift) + code and applies the result the way the main
  // window does; returns false when the key names no setting.
  bool press(int code, bool shift, trel_setting *named) {
    trel_key_press key;
    key.code = code;
    key.ctrl = true;
    key.shift = shift;
    trel_key_context context;
    context.logged_in = true;
    trel_key_result result = trel_map_key(key, context);
    if (result.action == trel_key_action::toggle_setting)
      store.toggle(result.setting);
    else if (result.action == trel_key_action::step_setting)
      store.set(result.setting,
                trel_stepped_setting(result.setting, store.get(result.setting), result.amount));
    else
      return false;
    *named = result.setting;
    return true;
  }
};

TEST_F(shortcut_settings, EachShortcutRunsTheSetterOfItsOption) {
  using s = trel_setting;
  const shortcut rows[] = {
      {"Ctrl-M", 'M', false, s::automap_display, 1, 0, "status dirty"},
      {"Ctrl-P", 'P', false, s::hpbar_enable, 1, 0, "check HP Bar 0"},
      {"Ctrl-Shift-1", '1', true, s::automap_display, 0, 1, "status dirty"},
      {"Ctrl-Shift-2", '2', true, s::group_status_display, 2, 0, "relayout"},
      {"Ctrl-Shift-3", '3', true, s::hpbar_enable, 0, 1, "check HP Bar 1"},
      {"Ctrl-Shift-4", '4', true, s::enemy_hpbar_enable, 1, 0, "check Enemy HP Bar 0"},
      {"Ctrl-Shift-5", '5', true, s::exp_display, 1, 0, "check E&xp Bar 0"},
      {"Ctrl-Shift-7", '7', true, s::fkey_button_display, 1, 0, "check &Function Key Buttons 0"},
      {"Ctrl-Shift-8", '8', true, s::popup_display, 1, 0, "check &Popup Buttons 0"},
      {"Ctrl-Shift-9", '9', true, s::mw_scrollbar_enable, 1, 0, "check Main Scrollbar 0"},
      {"Ctrl-Shift-+", '+', true, s::channel_window_height, 78, 80, ""},
      {"Ctrl-Shift--", '-', true, s::channel_window_height, 12, 10, ""},
      {"Ctrl-Shift-]", ']', true, s::input_height, 24, 36, ""},
      {"Ctrl-Shift-[", '[', true, s::input_height, 30, 24, ""},
  };
  store.setup_default_config(nullptr);
  for (const shortcut &r : rows) {
    store.set(r.setting, r.before);
    ASSERT_EQ(store.get(r.setting), r.before) << r.name;
    window.calls.clear();
    trel_setting named;
    ASSERT_TRUE(press(r.code, r.shift, &named)) << r.name;
    EXPECT_EQ(trel_setting_key(named), std::string(trel_setting_key(r.setting))) << r.name;
    EXPECT_EQ(store.get(r.setting), r.after) << r.name;
    if (r.window_call[0]) {
      EXPECT_TRUE(window.saw(r.window_call)) << r.name << " did not ask for " << r.window_call;
    }
  }
}

TEST_F(shortcut_settings, UnchangedValueRunsNoSetter) {
  store.setup_default_config(nullptr);
  store.set(trel_setting::channel_window_height, 80);
  window.calls.clear();
  store.set(trel_setting::channel_window_height, 80);
  EXPECT_TRUE(window.calls.empty()) << "a setter does nothing when the value is unchanged";
}

TEST_F(shortcut_settings, KeysAndIdentifiersAgree) {
  for (int i = 0; i < TREL_SETTING_COUNT; i++) {
    trel_setting id = static_cast<trel_setting>(i), back;
    ASSERT_TRUE(trel_setting_from_key(trel_setting_key(id), &back)) << trel_setting_key(id);
    EXPECT_EQ(static_cast<int>(back), i);
  }
  trel_setting ignored;
  EXPECT_FALSE(trel_setting_from_key("hpbar_enabled", &ignored)) << "a misspelt key is no option";
  EXPECT_FALSE(trel_setting_from_key(nullptr, &ignored));
}

} // namespace
