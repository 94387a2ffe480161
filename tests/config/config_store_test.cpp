// The store in memory: getters and setters with the effects each setter has
// on the window, adding and copying sets, choosing the current set at start-up
// and login, fonts, reset to defaults and popup geometry.
#include "config/config_store_test_support.h"

namespace {

using store_test = config_store_test;
using calls = std::vector<std::string>;

using getter = int (trel_config_store::*)() const;
using setter = void (trel_config_store::*)(int);

// Every int getter must read 0 and both font getters the literal "junk" while no set is current,
// so the fixture's fresh store is the case under test.
TEST_F(store_test, getters_read_zero_and_junk_without_a_current_set) {
  // Pointers to member getters let one loop cover every option; the sizeof ratio counts the
  // entries, so adding a getter here extends the loop with no other change.
  const getter getters[] = {
      &trel_config_store::get_font_size,
      &trel_config_store::get_button_font_size,
      &trel_config_store::get_keypad_walking,
      &trel_config_store::get_url_hotlinking,
      &trel_config_store::get_compact_mode,
      &trel_config_store::get_cmd_pushthrough,
      &trel_config_store::get_local_echo,
      &trel_config_store::get_cmd_separator,
      &trel_config_store::get_button_tooltips,
      &trel_config_store::get_direction_button_enable,
      &trel_config_store::get_hint_button_enable,
      &trel_config_store::get_fkey_button_display,
      &trel_config_store::get_status_bar,
      &trel_config_store::get_sky_bar,
      &trel_config_store::get_exp_display,
      &trel_config_store::get_hpbar_enable,
      &trel_config_store::get_enemy_hpbar_enable,
      &trel_config_store::get_popup_display,
      &trel_config_store::get_mw_scrollbar_enable,
      &trel_config_store::get_locking_scrollback_enable,
      &trel_config_store::get_group_status_display,
      &trel_config_store::get_group_status_inverted_bars,
      &trel_config_store::get_current_layout,
      &trel_config_store::get_current_theme,
      &trel_config_store::get_current_background_theme,
      &trel_config_store::get_font_colors_setting,
      &trel_config_store::get_theme_bg_setting,
      &trel_config_store::get_automap_docked,
      &trel_config_store::get_automap_display,
      &trel_config_store::get_automap_size,
      &trel_config_store::get_input_height,
      &trel_config_store::get_channel_window_enable,
      &trel_config_store::get_channel_window_height,
      &trel_config_store::get_channel_window_dupe,
      &trel_config_store::get_colorflash_enable,
  };
  // Precondition for the loop: if a set were already current, the zeros below would be testing its
  // defaults instead of the no-set path.
  ASSERT_EQ(store.get_current_char_cfg(), nullptr);
  // The index goes into the failure message because a member pointer prints nothing readable; it
  // is the getter's position in the array.
  for (std::size_t i = 0; i < sizeof getters / sizeof getters[0]; i++)
    EXPECT_EQ((store.*getters[i])(), 0) << "getter " << i;
  EXPECT_STREQ(store.get_font(), "junk");
  EXPECT_STREQ(store.get_button_font(), "junk");
}

// Without a current set, setters must neither reach the window nor create a set to hold the value.
TEST_F(store_test, setters_do_nothing_without_a_current_set) {
  store.set_status_bar(0);
  store.set_current_layout(1);
  store.set_keypad_walking(0);
  store.set_channel_window_enable(1);
  EXPECT_TRUE(window.calls.empty());
  EXPECT_TRUE(store.get_config_list().empty());
}

// One setter, the value it is given (each differs from the default), and
// what it must ask of the window while a character is logged in.
struct setter_case {
  // Used only in failure messages and by PrintTo, never to look the option up.
  const char *option;
  // Filled by the OPTION macro together with the matching getter, so the pair always names the
  // same option.
  setter set;
  getter get;
  // Chosen to differ from the default, so the first test sees a real change rather than a repeat.
  int value;
  // Whether the setter acts again when given the value it already has.
  bool acts_when_unchanged;
  // Compared as a whole vector, so both the order and the number of window calls matter.
  calls expected;
};

// Gives gtest a readable name for each parameter in failure output, such as "sky_bar 0", instead
// of a byte dump of the struct.
void PrintTo(const setter_case &c, std::ostream *out) {
  *out << c.option << " " << c.value;
}

// Joins the store fixture with the setter_case parameter so each instantiated case gets a fresh
// store and window.
class store_setter_test : public config_store_test,
                          public ::testing::WithParamInterface<setter_case> {};

TEST_P(store_setter_test, setter_stores_and_asks_the_window_for_its_effects) {
  const setter_case &c = GetParam();
  // An empty name gives an unnamed default set as current, which every setter needs before it
  // acts.
  store.setup_default_config("");
  // Some setters show or hide panes only while logged in (see
  // panes_only_show_or_hide_while_logged_in), so the expected lists assume a logged-in window.
  window.logged_in = true;
  // Drops whatever setup_default_config asked of the window, leaving only the setter's own calls.
  window.calls.clear();

  (store.*c.set)(c.value);

  // The stored value must read back unchanged through the paired getter.
  EXPECT_EQ((store.*c.get)(), c.value) << c.option;
  EXPECT_EQ(window.calls, c.expected) << c.option;
}

// The second call repeats the value already stored; acts_when_unchanged decides whether it must
// repeat its calls or stay silent.
TEST_P(store_setter_test, setter_given_the_same_value_acts_only_where_it_always_acts) {
  const setter_case &c = GetParam();
  // The first call moves the option off its default, so the call under test really does give the
  // same value.
  store.setup_default_config("");
  (store.*c.set)(c.value);
  // Clearing here means only the second, unchanged call is judged.
  window.calls.clear();

  (store.*c.set)(c.value);

  // Setters marked true redo exactly their full list even with no change; all others must make no
  // window call at all.
  if (c.acts_when_unchanged)
    EXPECT_EQ(window.calls, c.expected) << c.option;
  else
    EXPECT_TRUE(window.calls.empty()) << c.option;
}

// Expands one option name into the first three fields of setter_case; OPTION(sky_bar) becomes
// "sky_bar", &trel_config_store::set_sky_bar, &trel_config_store::get_sky_bar.
#define OPTION(key) #key, &trel_config_store::set_##key, &trel_config_store::get_##key

// The three-digit bar strings follow exp, HP and enemy HP order: clearing exp_display from the
// defaults gives "011", hpbar "101", enemy "110". group_status_display is listed twice because
// only 0 also hides the group display.
INSTANTIATE_TEST_SUITE_P(
    options, store_setter_test,
    ::testing::Values(
        setter_case{OPTION(keypad_walking), 0, true, {"check Move Using &Number Pad 0"}},
        setter_case{OPTION(url_hotlinking), 0, true, {"check Enable URL Linking 0"}},
        setter_case{OPTION(compact_mode), 1, true, {"check Compact Font 1", "apply_main_font"}},
        setter_case{OPTION(cmd_pushthrough), 1, true, {"check Select &Last Command 1"}},
        setter_case{OPTION(local_echo), 0, true, {"check &Enable Local Echo 0"}},
        setter_case{OPTION(cmd_separator), 0, true, {"check Command Separator 0", "status dirty"}},
        setter_case{OPTION(button_tooltips), 1, true, {}},
        setter_case{OPTION(direction_button_enable),
                    1,
                    false,
                    {"check &Direction Buttons 1", "relayout", "status dirty"}},
        setter_case{OPTION(hint_button_enable),
                    0,
                    false,
                    {"check &Hint Buttons 0", "relayout", "status dirty"}},
        setter_case{OPTION(fkey_button_display),
                    1,
                    false,
                    {"check &Function Key Buttons 1", "relayout", "status dirty"}},
        setter_case{OPTION(status_bar),
                    0,
                    false,
                    {"check &Status Bar 0", "show status bar 0", "relayout", "status dirty"}},
        setter_case{OPTION(sky_bar),
                    0,
                    false,
                    {"check S&ky Bar 0", "show sky bar 0", "relayout", "status dirty"}},
        setter_case{OPTION(exp_display),
                    0,
                    false,
                    {"check E&xp Bar 0", "status display bars 011", "show status display 1",
                     "relayout", "status dirty"}},
        setter_case{OPTION(hpbar_enable),
                    0,
                    false,
                    {"check HP Bar 0", "status display bars 101", "show status display 1",
                     "relayout", "status dirty"}},
        setter_case{OPTION(enemy_hpbar_enable),
                    0,
                    false,
                    {"check Enemy HP Bar 0", "status display bars 110", "show status display 1",
                     "relayout", "status dirty"}},
        setter_case{OPTION(popup_display),
                    0,
                    false,
                    {"check &Popup Buttons 0", "relayout", "status dirty"}},
        setter_case{OPTION(mw_scrollbar_enable),
                    0,
                    false,
                    {"check Main Scrollbar 0", "show main scrollbar 0"}},
        setter_case{OPTION(locking_scrollback_enable), 1, true, {"check Locking Scrollback 1"}},
        setter_case{OPTION(group_status_display),
                    0,
                    false,
                    {"choice group 0", "hide group display", "relayout", "status dirty"}},
        setter_case{
            OPTION(group_status_display), 2, false, {"choice group 2", "relayout", "status dirty"}},
        setter_case{OPTION(group_status_inverted_bars), 0, true, {"check Bar Invert 0"}},
        setter_case{OPTION(current_layout),
                    0,
                    false,
                    {"choice layout 0", "apply_layout_change", "status dirty"}},
        setter_case{OPTION(current_theme),
                    40,
                    false,
                    {"choice button colors 40", "apply_theme_change 0", "status dirty"}},
        setter_case{OPTION(current_background_theme),
                    90,
                    false,
                    {"choice background colors 90", "apply_theme_change 1", "status dirty"}},
        setter_case{OPTION(font_colors_setting), 2, true, {"status dirty"}},
        setter_case{OPTION(theme_bg_setting),
                    4,
                    false,
                    {"choice background styles 4", "apply_theme_change 1", "status dirty"}},
        setter_case{OPTION(automap_docked), 0, true, {"status dirty"}},
        setter_case{OPTION(automap_display), 0, true, {"status dirty"}},
        setter_case{OPTION(automap_size), 30, true, {}},
        setter_case{OPTION(input_height), 100, true, {}},
        setter_case{OPTION(channel_window_enable),
                    1,
                    false,
                    {"channel window 1", "relayout", "status dirty"}},
        setter_case{OPTION(channel_window_height), 40, true, {}},
        setter_case{OPTION(channel_window_dupe), 0, true, {"status dirty"}},
        setter_case{OPTION(colorflash_enable),
                    0,
                    true,
                    {"check Show &Color Flash Events 0", "status dirty"}}));

#undef OPTION

// Logged out, the bar setters skip showing or hiding their panes, but the status display still
// gets its bar mask.
TEST_F(store_test, panes_only_show_or_hide_while_logged_in) {
  store.setup_default_config("");
  // Set after setup so setup runs as it does in the other tests and only the setters below see a
  // logged-out window.
  window.logged_in = false;
  window.calls.clear();

  store.set_status_bar(0);
  store.set_sky_bar(0);
  store.set_hpbar_enable(0);

  EXPECT_FALSE(window.saw("show status bar 0"));
  EXPECT_FALSE(window.saw("show sky bar 0"));
  EXPECT_FALSE(window.saw("show status display 1"));
  // The mask "101" comes from clearing only the HP bar, traced as in the instantiation above.
  EXPECT_TRUE(window.saw("status display bars 101")) << "the status display is told anyway";
}

// With exp and HP already off, clearing enemy HP leaves mask 000, so the whole status display must
// be hidden.
TEST_F(store_test, status_display_hides_when_its_last_bar_goes) {
  store.setup_default_config("");
  window.logged_in = true;
  store.set_exp_display(0);
  store.set_hpbar_enable(0);
  // Clearing here keeps the two earlier "show status display 1" calls from hiding the hide under
  // test.
  window.calls.clear();

  store.set_enemy_hpbar_enable(0);

  EXPECT_TRUE(window.saw("show status display 0"));
}

// Setters store values as given, with no clamping or range check.
TEST_F(store_test, setters_store_values_out_of_range_as_given) {
  store.setup_default_config("");
  store.set_automap_size(0);
  store.set_input_height(5000);
  store.set_current_theme(3);

  EXPECT_EQ(store.get_automap_size(), 0);
  EXPECT_EQ(store.get_input_height(), 5000);
  EXPECT_EQ(store.get_current_theme(), 3);
  // Theme 3 has no menu label, so the stored value checks no item rather than being rejected.
  EXPECT_EQ(trel_menu_choice_label(trel_menu_choice::button_colors, 3), nullptr)
      << "a theme outside the table checks no item";
}

// The labels map stored numbers to menu items; background style 5 is the last entry and 6 gives
// null.
TEST(menu_labels, theme_and_style_numbers_name_their_items) {
  EXPECT_STREQ(trel_menu_choice_label(trel_menu_choice::button_colors, 40), "Brown");
  EXPECT_STREQ(trel_menu_choice_label(trel_menu_choice::background_colors, 90), "Grey");
  EXPECT_STREQ(trel_menu_choice_label(trel_menu_choice::background_styles, 4), "Bubbles");
  EXPECT_STREQ(trel_menu_choice_label(trel_menu_choice::background_styles, 5), "Maze3");
  EXPECT_EQ(trel_menu_choice_label(trel_menu_choice::background_styles, 6), nullptr);
  EXPECT_STREQ(trel_menu_choice_label(trel_menu_choice::layout, 1), "Left Top");
  EXPECT_STREQ(trel_menu_choice_label(trel_menu_choice::group_display, 2), "Horizontal");
}

TEST_F(store_test, add_replaces_a_set_of_the_same_name_and_keeps_its_older_popups_behind) {
  // make_full_set's set brings its own popup records; the replacing set below has only Map.
  ZConfig first = make_full_set("Aldo");
  ZConfig *entry = store.add(first);
  // Built from store.fonts with default options, so its sky_bar is 1 while the full set's differs.
  ZConfig second(store.fonts);
  second.name = "Aldo";
  trel_popup_window_record map;
  map.set_name("Map");
  second.popup_windows.push_back(map);

  // Same name as an existing set, so add replaces rather than appends.
  ZConfig *replaced = store.add(second);

  // Replacement happens in place: the entry keeps its address, so pointers taken earlier stay
  // valid.
  EXPECT_EQ(replaced, entry);
  EXPECT_EQ(store.get_config_list().size(), 1u);
  EXPECT_EQ(replaced->sky_bar, 1) << "the options are the new set's";
  // The new set's Map comes first and the older set's records follow, giving three in all.
  ASSERT_EQ(replaced->popup_windows.size(), 3u);
  EXPECT_EQ(replaced->popup_windows[0].name, "Map");
  EXPECT_EQ(replaced->popup_windows[1].name, "Inventory");
  // The replacement is logged exactly once.
  EXPECT_EQ(log_count("ZConfig::add(), replacing config for Aldo.\n"), 1);
}

// Logging in while the current set is unnamed names that same set instead of making a new one.
TEST_F(store_test, login_gives_an_unnamed_current_set_the_name_and_keeps_its_changes) {
  store.setup_default_config("");
  ZConfig *unnamed = store.get_current_char_cfg();
  // Changed before login to prove the change survives the naming.
  store.set_sky_bar(0);

  store.use_character_config("Aldo");

  EXPECT_EQ(store.get_current_char_cfg(), unnamed);
  EXPECT_EQ(unnamed->name, "Aldo");
  EXPECT_EQ(store.get_sky_bar(), 0);
  // Naming adds no entry; the list still holds one set.
  EXPECT_EQ(store.get_config_list().size(), 1u);
}

// A new character with no file starts from a copy of the set in use, and the two sets then change
// independently.
TEST_F(store_test, login_of_a_second_character_copies_the_first_characters_set) {
  store.setup_default_config("");
  store.use_character_config("Aldo");
  ZConfig *aldo = store.get_current_char_cfg();
  // A change on Aldo's set, so the copy can be told apart from a fresh default.
  store.set_current_layout(0);

  store.use_character_config("Bert");
  // Made after the switch, so it must land on Bert's set only.
  store.set_sky_bar(0);

  ZConfig *bert = store.get_current_char_cfg();
  ASSERT_NE(bert, aldo);
  EXPECT_EQ(bert->name, "Bert");
  EXPECT_EQ(bert->current_layout, 0) << "copied from Aldo";
  EXPECT_EQ(aldo->name, "Aldo");
  // Aldo's sky_bar stays at the default 1, proving the copy is separate storage.
  EXPECT_EQ(aldo->sky_bar, 1) << "Aldo's set stays as it was";
  EXPECT_EQ(store.get_config_list().size(), 2u);
}

// The server can make at most NEW_CHARACTERS_PER_RUN new character files in
// one run; sets past that work in memory but are never written, with one
// message for all of them. Known characters loaded from files do not count.
TEST_F(store_test, new_characters_past_the_cap_live_in_memory_only) {
  // Saved first so "Known" has a file before the run and counts as known; a return of 1 means the
  // save succeeded.
  ASSERT_EQ(store.save_char_config(make_full_set("Known")), 1);
  store.setup_default_config("");
  const int cap = trel_config_store::NEW_CHARACTERS_PER_RUN;
  // cap + 5 new names alternate with logins of Known, so returning to a known set counts nothing
  // and exactly five names pass the cap.
  for (int i = 0; i < cap + 5; i++) {
    store.use_character_config(("Name" + std::to_string(i)).c_str());
    store.use_character_config("Known");
  }
  // Saving the system file also writes the named sets' files, which is what the loop below
  // inspects.
  ASSERT_EQ(store.save_system_config_file(), 1);
  for (int i = 0; i < cap + 5; i++) {
    const std::string name = "Name" + std::to_string(i);
    // Only the first cap names get files; if cap is the 16 the message names, Name0 to Name15 are
    // written and Name16 to Name20 are not.
    EXPECT_EQ(exists(char_file(name)), i < cap) << name;
    EXPECT_EQ(store.is_memory_only(name), i >= cap) << name;
    EXPECT_NE(store.find(name.c_str()), nullptr) << name << " still works in memory";
  }
  EXPECT_TRUE(exists(char_file("Known")));
  // One message covers all five names past the cap.
  EXPECT_EQ(log_count("more than 16 new characters in one run"), 1);
}

TEST_F(store_test, login_loads_the_characters_file_and_applies_it) {
  ZConfig saved = make_full_set("Aldo");
  // The saved file is what the login below must load.
  ASSERT_EQ(store.save_char_config(saved), 1);
  store.setup_default_config("");
  // Drops setup's calls so the order check starts at the login.
  window.calls.clear();

  store.use_character_config("Aldo");

  ASSERT_NE(store.get_current_char_cfg(), nullptr);
  // operator== compares the whole set, so every option of the file must come back.
  EXPECT_TRUE(*store.get_current_char_cfg() == saved);
  // The loaded set's font size (13 in make_full_set) becomes the store's main size setting.
  EXPECT_EQ(store.fonts.main_size_setting, 13);
  // The theme marks come first, the fonts last.
  ASSERT_GE(window.calls.size(), 8u);
  // The first five calls are the three theme marks, one theme apply with 0 and a status refresh.
  EXPECT_EQ(calls(window.calls.begin(), window.calls.begin() + 5),
            (calls{"choice button colors 70", "choice background colors -5",
                   "choice background styles 5", "apply_theme_change 0", "status dirty"}));
  // The last three pass the loaded fonts and sizes to the window, then apply main and button
  // fonts.
  EXPECT_EQ(calls(window.calls.end() - 3, window.calls.end()),
            (calls{"fonts 'Monospace <bold> & wide 13' 13 'Sans 5' 5", "apply_main_font",
                   "apply_button_fonts"}));
  EXPECT_TRUE(window.saw("choice layout 1"));
  EXPECT_TRUE(window.saw("automap size 400"));
  EXPECT_TRUE(window.saw("check Docked Map 0"));
  EXPECT_TRUE(window.saw("channel window 1"));
}

// A null template is logged as an error but still yields a named set with default options.
TEST_F(store_test, create_new_config_without_a_template_makes_a_named_default_set) {
  ZConfig *made = store.create_new_config("Aldo", nullptr);

  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name, "Aldo");
  // 11 is the default automap_size, showing the options are defaults.
  EXPECT_EQ(made->automap_size, 11);
  EXPECT_EQ(log_count("Error in ZConfig::create_new_config(), NULL old config?  Creating new.\n"),
            1);
}

// A start-up name with a saved file makes that set current.
TEST_F(store_test, start_up_uses_the_last_set_when_it_can_be_found) {
  ASSERT_EQ(store.save_char_config(make_full_set("Aldo")), 1);

  store.setup_default_config("Aldo");
  ASSERT_NE(store.get_current_char_cfg(), nullptr);
  EXPECT_EQ(store.get_current_char_cfg()->name, "Aldo");

  // A second store on the same directory gets a name with no file, so it falls back to an unnamed
  // default set.
  trel_config_store other;
  other.setup_default_config("Nobody");
  ASSERT_NE(other.get_current_char_cfg(), nullptr);
  EXPECT_FALSE(other.get_current_char_cfg()->is_named());
  // The fallback is logged once, by the second store only.
  EXPECT_EQ(log_count("ZConfig::setup_default_config() - unable to load or find previous "
                      "config, using default.\n"),
            1);
}

// store_main_font and store_button_font change the current set's fonts and are what new sets
// inherit.
TEST_F(store_test, new_sets_take_the_fonts_in_use) {
  store.setup_default_config("");
  store.store_main_font("Mono 11", 11);
  store.store_button_font("Sans 7", 7);
  EXPECT_STREQ(store.get_font(), "Mono 11");
  EXPECT_EQ(store.get_font_size(), 11);
  EXPECT_STREQ(store.get_button_font(), "Sans 7");
  EXPECT_EQ(store.get_button_font_size(), 7);

  // Set directly before the new set is made, matching the font size stored just above.
  store.fonts.main_size_setting = 11;
  ZConfig *made = store.create_new_config("Aldo", nullptr);
  EXPECT_EQ(made->font, "Mono 11");
  EXPECT_EQ(made->font_size, 11);
  EXPECT_EQ(made->button_font, "Sans 7");
  EXPECT_EQ(made->button_font_size, 7);
}

// apply_font with no current set only logs an error and asks nothing of the window.
TEST_F(store_test, apply_font_needs_a_current_set) {
  store.apply_font();
  EXPECT_EQ(log_count("Error in ZConfig::apply_font(), null current_char_cfg.\n"), 1);
  EXPECT_TRUE(window.calls.empty());
}

TEST_F(store_test, reset_puts_options_back_but_keeps_name_fonts_and_popups) {
  store.add(make_full_set("Aldo"));
  // The name was added in memory, so start-up finds Aldo without a file.
  store.setup_default_config("Aldo");
  window.calls.clear();

  store.reset_to_defaults();

  const ZConfig &set = *store.get_current_char_cfg();
  // Defaults built from store.fonts, then name, fonts and popup records restored, describe exactly
  // what reset keeps.
  ZConfig expected(store.fonts);
  expected.name = "Aldo";
  expected.font = "Monospace <bold> & wide 13";
  expected.font_size = 13;
  expected.button_font = "Sans 5";
  expected.button_font_size = 5;
  expected.popup_windows = make_full_set("Aldo").popup_windows;
  EXPECT_TRUE(set == expected);
  // The eight re-applied setters refresh their marks; the sync does the rest.
  for (const char *mark :
       {"check Select &Last Command 0", "check &Enable Local Echo 1", "check Command Separator 1",
        "check Move Using &Number Pad 1", "check Locking Scrollback 0",
        "check Enable URL Linking 1", "check Show &Color Flash Events 1",
        "check D&uplicate Channel Sends in Main Window 1", "choice layout 2",
        "check Compact Font 0", "automap size 11", "apply_layout_change"})
    EXPECT_TRUE(window.saw(mark)) << mark;
}

// Before any set exists, an unknown name gets a default record at 48, 48 with width 0.
TEST_F(store_test, popup_geometry_is_remembered_per_name) {
  trel_popup_window_record none = store.get_popup_geometry("Map");
  EXPECT_EQ(none.x, 48);
  EXPECT_EQ(none.y, 48);
  EXPECT_EQ(none.width, 0);

  store.setup_default_config("");
  // Fetched first so the record carries the name that set_popup_geometry uses as its key.
  trel_popup_window_record record = store.get_popup_geometry("Map");
  record.x = 5;
  record.requested_width = 80;
  store.set_popup_geometry(record);
  record.x = 7;
  record.width = 300;
  // A second save under the same name updates the existing record instead of adding one.
  store.set_popup_geometry(record);

  const ZConfig &set = *store.get_current_char_cfg();
  ASSERT_EQ(set.popup_windows.size(), 1u) << "one record per name";
  trel_popup_window_record again = store.get_popup_geometry("Map");
  EXPECT_EQ(again.x, 7);
  EXPECT_EQ(again.width, 300);
  // requested_width 80 from the first save stays, because the second save used the same record
  // copy.
  EXPECT_EQ(again.requested_width, 80);
  // Other names still get the default position.
  EXPECT_EQ(store.get_popup_geometry("Other").x, 48);
}

// Names longer than 99 characters are cut to 99 on both lookup and save.
TEST_F(store_test, popup_names_are_cut_to_99_characters) {
  store.setup_default_config("");
  const std::string long_name(120, 'p');
  // The returned record already carries the cut name, 99 of the 120 characters.
  trel_popup_window_record record = store.get_popup_geometry(long_name.c_str());
  EXPECT_EQ(record.name.size(), 99u);
  record.x = 1;
  store.set_popup_geometry(record);

  // Lookup with the full 120-character name is cut the same way, so it finds the saved record.
  EXPECT_EQ(store.get_popup_geometry(long_name.c_str()).x, 1);
  EXPECT_EQ(store.get_current_char_cfg()->popup_windows[0].name, std::string(99, 'p'));
}

} // namespace
