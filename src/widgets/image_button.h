// trel_image_button: a custom-painted button with five prepared images (one
// per visual state) that answers the mouse itself, plays the tick and sends
// an ordinary button command event when pressed. trel_button_context: what
// the client's buttons share (where commands go, focus, fonts).
#pragma once
#include "widgets/button_art.h"
#include "widgets/button_rules.h"
#include "widgets/embedded_window.h"

#include <functional>

class trel_command_sink;

// Shared by every button of a controller; the controller owns it and it
// outlives its buttons.
struct trel_button_context {
  // Where button commands go; nothing is sent while it is null.
  trel_command_sink *sink = nullptr;
  // Gives the keyboard focus back to the input line after a click in window.
  std::function<bool(wxWindow *)> transfer_focus;
  // Whether the player is logged in (function keys only act then).
  std::function<bool()> logged_in;
  // Labels of all buttons, and the function keys' texts.
  const trel_glyph_table *label_font = nullptr;
  // The function keys' "F1" to "F8".
  const trel_glyph_table *small_font = nullptr;
};

class trel_image_button : public trel_embedded_window {
public:
  trel_image_button(wxWindow *parent, wxWindowID id);

  // Each replaces one image by a copy of image and repaints.
  void set_normal_image(const trel_bitmap &image);
  void set_normal_hover_image(const trel_bitmap &image); // hover images come into use
  void set_pressed_image(const trel_bitmap &image);
  void set_pressed_hover_image(const trel_bitmap &image);
  void set_disabled_image(const trel_bitmap &image);
  // Takes all five images of a builder at once (the hover images included).
  void take_images(trel_button_images &built);

  // 0 normal, 1 pressed, 2 disabled.
  void set_state(int state);
  int get_state() const { return mouse.state; }
  bool is_hovered() const { return mouse.hover; }
  void set_latching(bool flag) { latching = flag; }
  bool is_latching() const { return latching; }

  // Showing or hiding forgets the hover: a button shown again under a
  // pointer that has moved on must not look hovered.
  bool Show(bool show = true) override;

  void paint_to_bitmap(trel_bitmap &target) override;
  bool animation_callback(int elapsed_ms) override { return flash_step(elapsed_ms); }

  // Applies one mouse event: state and hover change, a press fires the
  // button command event and the tick. The toolkit's mouse events arrive
  // here; tests call it directly.
  void handle_mouse(trel_mouse_kind kind);

protected:
  trel_button_images images;
  bool has_hover_images = false;
  bool pressed_hover_set = false;
  bool latching = false;
  trel_button_mouse_state mouse;

private:
  void on_mouse(wxMouseEvent &event);
};
