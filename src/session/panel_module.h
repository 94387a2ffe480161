// trel_panel_module: one feature's controller (status panels, automap,
// buttons, channels, popups, audio). It owns its panes and receivers; the
// main window constructs it, places its panes and forwards these moments of
// the session to it. Every hook is pure so that a module cannot forget one.
#pragma once
#include "session/record_router.h"

class trel_panel_module {
public:
  virtual ~trel_panel_module() = default;
  // Registers the module's receivers; called once after construction.
  virtual void register_receivers(trel_record_router &router) = 0;
  // A connection attempt starts.
  virtual void connect_started() = 0;
  // The connection ended (closed, lost or refused): panels go back to their
  // state before login.
  virtual void connection_ended() = 0;
  // The character's settings are in force (login, or a settings change that
  // the module reads): show and size what they ask for.
  virtual void apply_settings() = 0;
};
