// The server's display-setting commands (the "config" record): a target
// word and an action word that switch panes on and off through the typed
// setters of the store, or make a pane blink. Needs no display: the panes
// are reached through trel_pane_flasher.
#pragma once
#include "session/record_router.h"

class trel_config_store;

// The panes the server can make blink.
enum class trel_flash_target {
  automap,
  hint_buttons,
  status_bars,
  popup_buttons,
  main_pane,
  input_pane,
};

// The window side of "flash": whoever holds the panes implements it.
class trel_pane_flasher {
public:
  virtual ~trel_pane_flasher() = default;
  // Starts the standard border blink of target (every button of a bar).
  virtual void flash(trel_flash_target target) = 0;
};

// Carries out one command against store; flasher may be null (nothing then
// blinks, the settings still change). Returns 1 when the command named a
// known target and action, 0 otherwise (the reason is in the debug log at
// level 2). A target without an action does nothing and writes nothing.
int config_cmd_process(const char *command, trel_config_store &store, trel_pane_flasher *flasher);

// The "config" record's receiver: hands each record to config_cmd_process
// with the client's store.
class trel_display_settings : public trel_record_receiver {
public:
  explicit trel_display_settings(trel_pane_flasher *flasher = nullptr) : flasher(flasher) {}
  void set_flasher(trel_pane_flasher *new_flasher) { flasher = new_flasher; }
  // Registers for trel_tag::config.
  void register_receivers(trel_record_router &router);
  void receive_record(trel_tag tag, int number, const char *data, int length) override;

private:
  trel_pane_flasher *flasher;
};
