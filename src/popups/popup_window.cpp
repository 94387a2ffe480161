// The popup frame and its text pane.
#include "popups/popup_window.h"

#include "popups/popup_button.h"
#include "popups/popup_geometry.h"
#include "popups/window_create.h"
#include "support/debug_log.h"

#include <algorithm>

trel_popup_display::trel_popup_display(wxWindow *parent, const wxString &name)
    : trel_ansi_display(parent, name) {
  // Whatever locks the view (the wheel, a drag of the scroll bar) is undone
  // at once: a popup always shows its newest text when text arrives.
  on_lock_changed = [this] {
    if (!is_following())
      unlock_scrolling();
  };
}

void trel_popup_display::size_changed(bool) {
  layout_text_area();
  // The text area fills the pane: the border the main pane draws would only
  // waste a small frame's room. The scroll bar keeps its place on the right.
  int width = offscreen_bitmap->width();
  int height = offscreen_bitmap->height();
  int shown_bar = std::max(0, width - 4 - text_window().GetSize().GetWidth());
  if (!scrollbar_visible)
    shown_bar = 0;
  text_window().set_geometry(0, 0, std::max(1, width - shown_bar), std::max(1, height));
  update_scrollbar();
}

int trel_popup_display::whole_lines() {
  int char_width = 0, line_height = 0;
  text_window().store().get_font_metrics(&char_width, &line_height);
  if (line_height < 1)
    return 1;
  return std::max(1, text_window().GetSize().GetHeight() / line_height);
}

int trel_popup_display::target_scroll_position() {
  return std::max(0, scroll_position() - (whole_lines() - 1));
}

void trel_popup_display::target_set_scroll_position(int top) {
  // The lines are placed from the bottom up, so the top line is whole when
  // the bottom one is whole_lines - 1 below it.
  int bottom = std::max(0, top) + whole_lines() - 1;
  scroll_to_line(bottom - get_visible_line_count());
}

trel_popup_window::trel_popup_window(wxWindow *parent, const wxString &title,
                                     const trel_glyph_table *font)
    : trel_frame(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                 wxDEFAULT_FRAME_STYLE | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT) {
  SetName("popup window " + title);
  display = new trel_popup_display(this, "popup window " + title + " display");
  if (font)
    display->set_text_font(font);
  Bind(wxEVT_SIZE, &trel_popup_window::on_size, this);
  Bind(wxEVT_CLOSE_WINDOW, &trel_popup_window::close_handler, this);
  Bind(wxEVT_ICONIZE, &trel_popup_window::on_iconize, this);
  Hide();
}

trel_popup_window::~trel_popup_window() {
  if (controller)
    controller->unlink_window(this);
}

void trel_popup_window::set_text_size(int columns, int rows) {
  int char_width = 0, line_height = 0;
  display->text_window().store().get_font_metrics(&char_width, &line_height);
  int width = 0, height = 0;
  trel_popup_text_client_size(columns, rows, char_width, line_height, &width, &height);
  SetClientSize(std::max(1, width), std::max(1, height));
}

void trel_popup_window::set_command(const char *text) {
  command.assign(text ? text : "");
  if (static_cast<int>(command.size()) > TREL_POPUP_COMMAND_MAX)
    command.resize(TREL_POPUP_COMMAND_MAX);
}

bool trel_popup_window::Show(bool show) {
  if (show && IsIconized())
    Iconize(false);
  return trel_frame::Show(show);
}

void trel_popup_window::on_size(wxSizeEvent &event) {
  int width = 0, height = 0;
  GetClientSize(&width, &height);
  display->set_geometry(0, 0, std::max(1, width), std::max(24, height));
  event.Skip();
}

void trel_popup_window::close_handler(wxCloseEvent &event) {
  // The frame is never destroyed by a close request: it hides, and the
  // server hears that it closed.
  if (event.CanVeto())
    event.Veto();
  if (controller) {
    controller->close_window();
    return;
  }
  if (debug_level >= 2)
    trel_client_debug_printf("Error in trel_popup_window::close_handler(), no controller?\n");
  Hide();
}

void trel_popup_window::on_iconize(wxIconizeEvent &event) {
  // Restoring a popup while the main frame is minimised brings the main
  // frame back too.
  wxTopLevelWindow *main_frame = wxDynamicCast(GetParent(), wxTopLevelWindow);
  if (!event.IsIconized() && main_frame && main_frame->IsIconized())
    main_frame->Iconize(false);
  event.Skip();
}
