// The "config" record's targets, each with the setting its "enable" and
// "disable" set and the pane its "flash" blinks, as one table.
#include "popups/display_settings.h"

#include "config/config_store.h"
#include "support/debug_log.h"
#include "support/text_utils.h"

namespace {

struct config_target {
  const char *word;
  // The setting of "enable"/"disable"; has_setting false when the target
  // knows neither.
  bool has_setting;
  trel_setting setting;
  // "flash": switch the setting on first (when set_on_flash), then blink.
  bool has_flash;
  bool set_on_flash;
  trel_flash_target flash;
  // The message for an action the target does not know (%s: the action).
  const char *error;
};

const config_target targets[] = {
    {"automap", true, trel_setting::automap_display, true, true, trel_flash_target::automap,
     "Error in trel_mw::parse_cmd_automap(), bad command '%s'.\n"},
    {"hint_buttons", true, trel_setting::hint_button_enable, true, true,
     trel_flash_target::hint_buttons,
     "Error in trel_mw::parse_cmd_hint_buttons(), bad command '%s'.\n"},
    {"fkey_buttons", true, trel_setting::fkey_button_display, false, false,
     trel_flash_target::main_pane,
     "Error in trel_mw::parse_cmd_fkey_buttons(), bad command '%s'.\n"},
    {"status_bar", true, trel_setting::hpbar_enable, true, true, trel_flash_target::status_bars,
     "Error in trel_mw::parse_cmd_status_bar(), bad command '%s'.\n"},
    {"popup_buttons", true, trel_setting::popup_display, true, true,
     trel_flash_target::popup_buttons,
     "Error in trel_mw::parse_cmd_popup_display(), bad command '%s'.\n"},
    {"main_window", false, trel_setting::automap_display, true, false, trel_flash_target::main_pane,
     "Error in trel_mw::parse_cmd_main_display(), bad command '%s'.\n"},
    {"input_window", false, trel_setting::automap_display, true, false,
     trel_flash_target::input_pane,
     "Error in trel_mw::parse_cmd_input_window(), bad command '%s'.\n"},
    {"direction_buttons", true, trel_setting::direction_button_enable, false, false,
     trel_flash_target::main_pane,
     "Error in trel_mw::parse_cmd_direction_buttons(), bad command '%s'.\n"},
    {"exp_bar", true, trel_setting::exp_display, false, false, trel_flash_target::main_pane,
     "Error in trel_mw::parse_cmd_exp_bar(), bad command '%s'.\n"},
};

// Carries out action for target; false when the target does not know it.
bool run_action(const config_target &target, const char *action, trel_config_store &store,
                trel_pane_flasher *flasher) {
  if (target.has_setting && word_equal(action, "enable")) {
    store.set(target.setting, 1);
    return true;
  }
  if (target.has_setting && word_equal(action, "disable")) {
    store.set(target.setting, 0);
    return true;
  }
  if (target.has_flash && word_equal(action, "flash")) {
    // The setter does nothing when the pane is on already.
    if (target.set_on_flash)
      store.set(target.setting, 1);
    if (flasher)
      flasher->flash(target.flash);
    return true;
  }
  return false;
}

} // namespace

int config_cmd_process(const char *command, trel_config_store &store, trel_pane_flasher *flasher) {
  if (!command || !command[0]) {
    if (debug_level >= 2)
      trel_client_debug_printf("Warning in trel_mw::config_cmd_process() - got null string?\n");
    return 0;
  }
  for (const config_target &target : targets) {
    if (!word_equal(command, target.word))
      continue;
    const char *action = next_arg(command);
    if (!action)
      return 0;
    if (run_action(target, action, store, flasher))
      return 1;
    if (debug_level >= 2)
      trel_client_debug_printf(target.error, action);
    return 0;
  }
  if (debug_level >= 2)
    trel_client_debug_printf(
        "Warning in trel_mw::config_cmd_process() - got unknown command '%s'.\n", command);
  return 0;
}

void trel_display_settings::register_receivers(trel_record_router &router) {
  router.add(trel_tag::config, this);
}

void trel_display_settings::receive_record(trel_tag tag, int, const char *data, int) {
  if (tag == trel_tag::config)
    config_cmd_process(data, trel_config(), flasher);
}
