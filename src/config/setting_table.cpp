// The typed option identifiers: their keys, and the store's getter and
// setter for each, so one table serves every caller that names an option.
#include "config/config_store.h"
#include "config/setting_id.h"

#include <cstring>

namespace {

// One row of the option table: the identifier, the key used in character files, and member
// pointers to the store's getter and setter, so that a caller holding only a trel_setting can read
// or change the option without a switch over all of them.
struct setting_entry {
  trel_setting id;
  const char *key;
  int (trel_config_store::*get)() const;
  // Every setter takes the new value as int; set() below calls it only after ruling out an
  // unchanged value, while a direct call to the named setter skips that check.
  void (trel_config_store::*set)(int);
};

// clang-format off
// In the order of the enumeration, so an identifier indexes its own row.
const setting_entry SETTINGS[] = {
    {trel_setting::keypad_walking, "keypad_walking", &trel_config_store::get_keypad_walking, &trel_config_store::set_keypad_walking},
    {trel_setting::url_hotlinking, "url_hotlinking", &trel_config_store::get_url_hotlinking, &trel_config_store::set_url_hotlinking},
    {trel_setting::compact_mode, "compact_mode", &trel_config_store::get_compact_mode, &trel_config_store::set_compact_mode},
    {trel_setting::cmd_pushthrough, "cmd_pushthrough", &trel_config_store::get_cmd_pushthrough, &trel_config_store::set_cmd_pushthrough},
    {trel_setting::local_echo, "local_echo", &trel_config_store::get_local_echo, &trel_config_store::set_local_echo},
    {trel_setting::cmd_separator, "cmd_separator", &trel_config_store::get_cmd_separator, &trel_config_store::set_cmd_separator},
    {trel_setting::button_tooltips, "button_tooltips", &trel_config_store::get_button_tooltips, &trel_config_store::set_button_tooltips},
    {trel_setting::direction_button_enable, "direction_button_enable", &trel_config_store::get_direction_button_enable, &trel_config_store::set_direction_button_enable},
    {trel_setting::hint_button_enable, "hint_button_enable", &trel_config_store::get_hint_button_enable, &trel_config_store::set_hint_button_enable},
    {trel_setting::fkey_button_display, "fkey_button_display", &trel_config_store::get_fkey_button_display, &trel_config_store::set_fkey_button_display},
    {trel_setting::status_bar, "status_bar", &trel_config_store::get_status_bar, &trel_config_store::set_status_bar},
    {trel_setting::sky_bar, "sky_bar", &trel_config_store::get_sky_bar, &trel_config_store::set_sky_bar},
    {trel_setting::exp_display, "exp_display", &trel_config_store::get_exp_display, &trel_config_store::set_exp_display},
    {trel_setting::hpbar_enable, "hpbar_enable", &trel_config_store::get_hpbar_enable, &trel_config_store::set_hpbar_enable},
    {trel_setting::enemy_hpbar_enable, "enemy_hpbar_enable", &trel_config_store::get_enemy_hpbar_enable, &trel_config_store::set_enemy_hpbar_enable},
    {trel_setting::popup_display, "popup_display", &trel_config_store::get_popup_display, &trel_config_store::set_popup_display},
    {trel_setting::mw_scrollbar_enable, "mw_scrollbar_enable", &trel_config_store::get_mw_scrollbar_enable, &trel_config_store::set_mw_scrollbar_enable},
    {trel_setting::locking_scrollback_enable, "locking_scrollback_enable", &trel_config_store::get_locking_scrollback_enable, &trel_config_store::set_locking_scrollback_enable},
    {trel_setting::group_status_display, "group_status_display", &trel_config_store::get_group_status_display, &trel_config_store::set_group_status_display},
    {trel_setting::group_status_inverted_bars, "group_status_inverted_bars", &trel_config_store::get_group_status_inverted_bars, &trel_config_store::set_group_status_inverted_bars},
    {trel_setting::current_layout, "current_layout", &trel_config_store::get_current_layout, &trel_config_store::set_current_layout},
    {trel_setting::current_theme, "current_theme", &trel_config_store::get_current_theme, &trel_config_store::set_current_theme},
    {trel_setting::current_background_theme, "current_background_theme", &trel_config_store::get_current_background_theme, &trel_config_store::set_current_background_theme},
    {trel_setting::font_colors_setting, "font_colors_setting", &trel_config_store::get_font_colors_setting, &trel_config_store::set_font_colors_setting},
    {trel_setting::theme_bg_setting, "theme_bg_setting", &trel_config_store::get_theme_bg_setting, &trel_config_store::set_theme_bg_setting},
    {trel_setting::automap_docked, "automap_docked", &trel_config_store::get_automap_docked, &trel_config_store::set_automap_docked},
    {trel_setting::automap_display, "automap_display", &trel_config_store::get_automap_display, &trel_config_store::set_automap_display},
    {trel_setting::automap_size, "automap_size", &trel_config_store::get_automap_size, &trel_config_store::set_automap_size},
    {trel_setting::input_height, "input_height", &trel_config_store::get_input_height, &trel_config_store::set_input_height},
    {trel_setting::channel_window_enable, "channel_window_enable", &trel_config_store::get_channel_window_enable, &trel_config_store::set_channel_window_enable},
    {trel_setting::channel_window_height, "channel_window_height", &trel_config_store::get_channel_window_height, &trel_config_store::set_channel_window_height},
    {trel_setting::channel_window_dupe, "channel_window_dupe", &trel_config_store::get_channel_window_dupe, &trel_config_store::set_channel_window_dupe},
    {trel_setting::colorflash_enable, "colorflash_enable", &trel_config_store::get_colorflash_enable, &trel_config_store::set_colorflash_enable},
};
// clang-format on

static_assert(sizeof(SETTINGS) / sizeof(SETTINGS[0]) == TREL_SETTING_COUNT,
              "every option identifier has a row");

// Indexes SETTINGS by the enumerator's integer value with no range check, so id must be a declared
// enumerator. It depends on the rows following the enumeration's order; the static_assert above
// checks only the count, so a row added out of place would silently hand out another option's key
// and accessors.
const setting_entry &entry(trel_setting id) {
  return SETTINGS[static_cast<int>(id)];
}

} // namespace

// For example, trel_setting::hpbar_enable gives "hpbar_enable". The pointer refers to a string
// literal in the table and stays valid for the whole run.
const char *trel_setting_key(trel_setting id) {
  return entry(id).key;
}

// Linear search over every row with strcmp, so matching is exact and case-sensitive. A null key is
// rejected before strcmp could read it, and an unknown key returns false with *id left untouched.
bool trel_setting_from_key(const char *key, trel_setting *id) {
  if (!key)
    return false;
  for (const setting_entry &e : SETTINGS) {
    if (strcmp(e.key, key) == 0) {
      // id may be null when the caller only needs to know whether the key exists.
      if (id)
        *id = e.id;
      // Every key in the table is distinct, so the first match is the only one.
      return true;
    }
  }
  return false;
}

// Dispatches through the row's getter pointer. Like every getter, it yields 0 while there is no
// current set.
int trel_config_store::get(trel_setting id) const {
  return (this->*entry(id).get)();
}

// Going through set() rather than the named setter also skips options that would otherwise act on
// every call, even when the value repeats. Example: with status_bar at 1, set(status_bar, 1)
// returns at once, while set(status_bar, 0) calls set_status_bar(0).
void trel_config_store::set(trel_setting id, int value) {
  // A setter does nothing when the value is unchanged: no check mark, no
  // re-layout, no settings record.
  if (!current_char_cfg || get(id) == value)
    return;
  (this->*entry(id).set)(value);
}

// Any nonzero value counts as on, so a multi-valued option such as current_layout at 3 becomes 0,
// and a second toggle makes it 1; it never steps through its other values. With no current set,
// get gives 0 and the set(id, 1) that follows returns at once.
void trel_config_store::toggle(trel_setting id) {
  set(id, get(id) ? 0 : 1);
}
