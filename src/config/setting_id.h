// The per-character options as typed identifiers. The key map, the menus,
// the server's "config" record and the store's setters share them, so that a
// misspelt option is a compile error rather than a silent no-op.
#pragma once

enum class trel_setting {
  keypad_walking,
  url_hotlinking,
  compact_mode,
  cmd_pushthrough,
  local_echo,
  cmd_separator,
  button_tooltips,
  direction_button_enable,
  hint_button_enable,
  fkey_button_display,
  status_bar,
  sky_bar,
  exp_display,
  hpbar_enable,
  enemy_hpbar_enable,
  popup_display,
  mw_scrollbar_enable,
  locking_scrollback_enable,
  group_status_display,
  group_status_inverted_bars,
  current_layout,
  current_theme,
  current_background_theme,
  font_colors_setting,
  theme_bg_setting,
  automap_docked,
  automap_display,
  automap_size,
  input_height,
  channel_window_enable,
  channel_window_height,
  channel_window_dupe,
  colorflash_enable,
};

// How many identifiers there are (for tables and loops).
constexpr int TREL_SETTING_COUNT = static_cast<int>(trel_setting::colorflash_enable) + 1;

// The option's key in the character files ("hpbar_enable").
const char *trel_setting_key(trel_setting id);
// The identifier of a key (exact match); false when no option has that key.
bool trel_setting_from_key(const char *key, trel_setting *id);
