// trel_popup_window: the small floating frame of one server popup, holding
// its text pane (trel_popup_display). The frame hides instead of closing;
// its button (trel_popup_button) opens and closes it.
#pragma once
#include "text/ansi_display.h"
#include "widgets/embedded_window.h"

#include <string>

class trel_popup_button;

// A text pane for popup use: its text fills the pane without the two-pixel
// border, and the scroll lock never engages (the view returns to the newest
// line as soon as text arrives).
class trel_popup_display : public trel_ansi_display {
public:
  trel_popup_display(wxWindow *parent, const wxString &name);
  void size_changed(bool bitmap_replaced) override;
  // A refill ("divert" to "undivert") keeps the scroll bar's place, which is
  // the top line of the view: a list that replaces another shows from the
  // same line down, however long either is.
  int target_scroll_position() override;
  void target_set_scroll_position(int top) override;

private:
  // How many whole lines the text area shows.
  int whole_lines();
};

class trel_popup_window : public trel_frame {
public:
  // A hidden frame titled title, child of parent, its pane drawn with font.
  trel_popup_window(wxWindow *parent, const wxString &title, const trel_glyph_table *font);
  // Tells its controller to forget it.
  ~trel_popup_window() override;

  trel_popup_display *pane() { return display; }
  trel_popup_button *get_controller() const { return controller; }
  void set_controller(trel_popup_button *button) { controller = button; }
  // Sizes the client area for columns by rows of the pane's font.
  void set_text_size(int columns, int rows);
  // Stores at most 399 characters.
  void set_command(const char *text);
  const std::string &get_command() const { return command; }
  // Restores a minimised frame before showing it.
  bool Show(bool show = true) override;

private:
  void on_size(wxSizeEvent &event);
  void close_handler(wxCloseEvent &event);
  void on_iconize(wxIconizeEvent &event);

  trel_popup_display *display = nullptr;
  trel_popup_button *controller = nullptr;
  std::string command;
};
