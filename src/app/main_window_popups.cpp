// trel_mw's side of the popups and the server's display commands: the
// Ctrl-digit toggles and the panes that "flash" makes blink.
#include "app/main_window.h"
#include "widgets/button_controller.h"

#include "automap/automap_controller.h"
#include "input/input_window.h"
#include "popups/popup_controller.h"
#include "status/status_controller.h"
#include "text/ansi_display.h"

void trel_mw::toggle_popup_window(int number) {
  if (popups && logged_in())
    popups->toggle_popup_window(number);
}

void trel_mw::flash(trel_flash_target target) {
  switch (target) {
  case trel_flash_target::automap:
    // The setter has shown the map already; place it before it blinks.
    relayout();
    if (automap)
      automap->flash();
    break;
  case trel_flash_target::hint_buttons:
    buttons->flash_hint_buttons();
    break;
  case trel_flash_target::status_bars:
    if (status && status->status_bars())
      status->status_bars()->flash();
    break;
  case trel_flash_target::popup_buttons:
    if (popups)
      popups->flash_buttons();
    break;
  case trel_flash_target::main_pane:
    main_text->flash();
    break;
  case trel_flash_target::input_pane:
    if (input_pane)
      input_pane->flash();
    break;
  }
}
