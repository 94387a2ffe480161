// The popup's bar button: opening, closing and owning its frame.
#include "popups/popup_button.h"

#include "popups/popup_geometry.h"
#include "popups/popup_manager.h"
#include "popups/popup_window.h"
#include "session/command_sink.h"
#include "support/debug_log.h"

#include <wx/display.h>

trel_popup_button::trel_popup_button(wxWindow *parent, const trel_button_context *context,
                                     trel_popup_manager &owner)
    : trel_button(parent, wxID_ANY, context), manager(owner) {
  // Latching keeps the pressed look between clicks, so it tracks the open or closed popup through
  // set_state in toggle_state and close_window.
  set_latching(true);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { toggle_state(); });
}

// Both links to the window are cut before it is hidden and deleted, so nothing reached during Hide
// or delete finds a path back to this button or its window.
trel_popup_button::~trel_popup_button() {
  if (window) {
    trel_popup_window *own = window;
    own->set_controller(nullptr);
    window = nullptr;
    own->Hide();
    delete own;
  }
}

void trel_popup_button::set_window(trel_popup_window *new_window) {
  window = new_window;
  if (window)
    window->set_controller(this);
}

// Only the button's own window is forgotten; a null or foreign pointer changes nothing and is
// logged at level 2.
void trel_popup_button::unlink_window(trel_popup_window *gone) {
  if (gone && gone == window) {
    window = nullptr;
    return;
  }
  if (debug_level >= 2)
    trel_client_debug_printf("Error in trel_popup_button::unlink_window(), bad target?\n");
}

void trel_popup_button::change_font(const trel_glyph_table *font) {
  if (!window) {
    if (debug_level >= 2)
      trel_client_debug_printf("Error in trel_popup_button::change_font(), no target?\n");
    return;
  }
  window->pane()->set_text_font(font);
}

void trel_popup_button::toggle_state() {
  // The lines sent below go through the client's command path, and a
  // server-chosen command like "//disconnect" ends every popup, this one too.
  trel_popup_action action(manager);
  // A detached button takes no further actions.
  if (!window || detached) {
    if (debug_level >= 2)
      trel_client_debug_printf("Error in trel_popup_button::toggle_state(), no target?\n");
    return;
  }
  if (window->IsShown()) {
    manager.check_menu(label, false);
    set_state(0);
    close_window();
  } else {
    manager.check_menu(label, true);
    set_state(1);
    // Sending to the server can end this popup, which sets detached, so the window is not touched
    // after that.
    manager.send("zvlwindow open ", label);
    if (detached)
      return;
    // The popup's own command runs through the command path too and can end the popup just the
    // same.
    manager.command_sink().process_command(window->get_command().c_str(), false);
    if (detached)
      return;
    window->Show(true);
    // Off-screen check, for example width 200 on a 1920 by 1080 display: x stays from -99 to 1819,
    // and y from 0 to 1059. x 1900 becomes TREL_POPUP_HOME and sets bit 1 of reset.
    int x = 0, y = 0, width = 0, height = 0;
    window->GetPosition(&x, &y);
    window->GetSize(&width, &height);
    if (debug_level >= 2)
      trel_client_debug_printf("trel_popup_button::toggle_state(), position %d, %d.\n", x, y);
    wxSize screen = wxGetDisplaySize();
    int old_x = x, old_y = y;
    int reset = trel_popup_open_position(&x, &y, width, screen.GetWidth(), screen.GetHeight());
    if ((reset & 1) && debug_level >= 2)
      trel_client_debug_printf("Warning in trel_popup_button::toggle_state(), X value %d too "
                               "near display edge %d, resetting.\n",
                               old_x, screen.GetWidth());
    if ((reset & 2) && debug_level >= 2)
      trel_client_debug_printf("Warning in trel_popup_button::toggle_state(), Y value %d too "
                               "near display edge %d, resetting.\n",
                               old_y, screen.GetHeight());
    window->Move(x, y);
  }
  // This runs after both branches, but not after the early returns above.
  manager.give_focus_back(this);
}

void trel_popup_button::close_window() {
  // Sending the close can end the popup, so the menu check, the state and the window are left
  // alone once detached is set.
  trel_popup_action action(manager);
  manager.send("zvlwindow close ", label);
  if (detached)
    return;
  manager.check_menu(label, false);
  set_state(0);
  // The window may already be unlinked, so a null window is allowed here.
  if (window)
    window->Hide();
}
