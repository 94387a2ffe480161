// Theme-drawn buttons and command buttons.
#include "widgets/button.h"

#include "session/command_sink.h"

#include <cstring>

namespace {

std::string bounded(const char *text) {
  if (!text)
    return std::string();
  return std::string(text, strnlen(text, TREL_BUTTON_TEXT_MAX));
}

} // namespace

trel_button::trel_button(wxWindow *parent, wxWindowID id, const trel_button_context *context_)
    : trel_image_button(parent, id), context(context_) {}

// The server repeats labels and states it has sent before (a context
// button with every room): the images stay valid until one changes.
void trel_button::set_label(const char *text) {
  std::string new_label = bounded(text);
  if (images_built && new_label == label)
    return;
  label = std::move(new_label);
  build_images();
}

// The direction pad changes its lit buttons with every room: the images
// are drawn when the button is next painted, so a flood of rooms draws them
// once per repaint (the state is read then, as set last).
void trel_button::set_lit(bool flag) {
  if (images_built && flag == lit)
    return;
  lit = flag;
  images_stale = true;
  request_repaint();
}

void trel_button::paint_to_bitmap(trel_bitmap &target) {
  if (images_stale)
    build_images();
  trel_image_button::paint_to_bitmap(target);
}

void trel_button::set_enabled(bool flag) {
  int state = flag ? TREL_BUTTON_NORMAL : TREL_BUTTON_DISABLED;
  // The server enables the direction pad with every room: nothing to redraw
  // when nothing changes.
  if (!mouse.hover && mouse.state == state)
    return;
  mouse.hover = false;
  mouse.state = state;
  request_repaint();
}

void trel_button::size_changed(bool bitmap_replaced) {
  if (bitmap_replaced)
    build_images();
}

void trel_button::build_images() {
  trel_button_images built;
  trel_build_button_images(built, offscreen_bitmap->width(), offscreen_bitmap->height(),
                           trel_current_button_theme(), lit, latching,
                           context ? context->label_font : nullptr, label.c_str());
  take_images(built);
  images_built = true;
  images_stale = false;
}

trel_command_button::trel_command_button(wxWindow *parent, const trel_button_context *context_)
    : trel_button(parent, wxID_ANY, context_) {
  Bind(wxEVT_BUTTON, &trel_command_button::on_click, this);
  set_enabled(false);
  set_label("");
}

void trel_command_button::configure(const char *new_label, const char *new_command, bool enabled) {
  // A new label is drawn when the button is next painted, as a new lit
  // state is: the server relabels its context button with every room.
  std::string text = bounded(new_label);
  if (!images_built) {
    set_label(text.c_str());
  } else if (text != label) {
    label = std::move(text);
    images_stale = true;
    request_repaint();
  }
  command = bounded(new_command);
  set_enabled(enabled);
}

void trel_command_button::on_click(wxCommandEvent &) {
  if (mouse.state != TREL_BUTTON_DISABLED && context && context->sink) {
    // A copy: the command may clear this very button ("connect" clears the
    // hint buttons) while the line is still being read.
    std::string line = command;
    context->sink->process_command(line.c_str(), true);
  }
  if (context && context->transfer_focus)
    context->transfer_focus(this);
}
