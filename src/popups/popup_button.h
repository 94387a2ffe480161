// trel_popup_button: the latching bar button of one popup. Its label is the
// popup's name, its pressed state shows whether the popup is open, and it
// owns the popup's frame.
#pragma once
#include "widgets/button.h"

class trel_popup_manager;
class trel_popup_window;

class trel_popup_button : public trel_button {
public:
  trel_popup_button(wxWindow *parent, const trel_button_context *context,
                    trel_popup_manager &manager);
  // Deletes the window first.
  ~trel_popup_button() override;

  // Links the window both ways; the button owns it from then on.
  void set_window(trel_popup_window *window);
  trel_popup_window *get_window() const { return window; }
  // Opens a closed popup (telling the server and sending its command) or
  // closes an open one. The button's click handler.
  void toggle_state();
  // Tells the server, clears the pressed state and the menu check and hides
  // the window.
  void close_window();
  // Forgets window if it is the button's own.
  void unlink_window(trel_popup_window *gone);
  // The popup's text pane takes font.
  void change_font(const trel_glyph_table *font);
  // The entry of the Popups menu, 0 to 15 in the order the popups came, or
  // -1 when the popup has none.
  int menu_index = -1;
  // Set when the manager let the popup go while one of its actions ran
  // (the button is deleted once that action is over).
  bool detached = false;

private:
  trel_popup_manager &manager;
  trel_popup_window *window = nullptr;
};
