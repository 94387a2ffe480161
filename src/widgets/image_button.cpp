// The image button: state images, mouse handling and the flash border.
#include "widgets/image_button.h"

#include "support/sound_cues.h"

// The button starts at 20 by 20 until the layout sizes it. Double clicks are bound as well, so the
// second press of a quick pair still reaches on_mouse.
trel_image_button::trel_image_button(wxWindow *parent, wxWindowID id)
    : trel_embedded_window(parent, id, "image button", wxDefaultPosition, wxSize(20, 20),
                           wxBORDER_NONE) {
  const wxEventTypeTag<wxMouseEvent> kinds[] = {
      wxEVT_ENTER_WINDOW,  wxEVT_LEAVE_WINDOW, wxEVT_LEFT_DOWN,    wxEVT_LEFT_UP,
      wxEVT_LEFT_DCLICK,   wxEVT_RIGHT_DOWN,   wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN,
      wxEVT_MIDDLE_DCLICK, wxEVT_AUX1_DOWN,    wxEVT_AUX2_DOWN};
  for (const wxEventTypeTag<wxMouseEvent> &kind : kinds)
    Bind(kind, &trel_image_button::on_mouse, this);
}

void trel_image_button::set_normal_image(const trel_bitmap &image) {
  images.normal.copy_from(image);
  request_repaint();
}

void trel_image_button::set_normal_hover_image(const trel_bitmap &image) {
  images.normal_hover.copy_from(image);
  // Until this is called, or take_images, painting uses the normal and pressed images even under
  // the pointer.
  has_hover_images = true;
  request_repaint();
}

void trel_image_button::set_pressed_image(const trel_bitmap &image) {
  images.pressed.copy_from(image);
  request_repaint();
}

void trel_image_button::set_pressed_hover_image(const trel_bitmap &image) {
  images.pressed_hover.copy_from(image);
  pressed_hover_set = true;
  request_repaint();
}

void trel_image_button::set_disabled_image(const trel_bitmap &image) {
  images.disabled.copy_from(image);
  request_repaint();
}

void trel_image_button::take_images(trel_button_images &built) {
  // Swapping hands the button's previous images back to the caller through built.
  std::swap(images, built);
  has_hover_images = true;
  pressed_hover_set = true;
  request_repaint();
}

// The value is not checked: any state other than 0 or 1 draws the disabled image.
void trel_image_button::set_state(int state) {
  mouse.state = state;
  request_repaint();
}

bool trel_image_button::Show(bool show) {
  if (mouse.hover) {
    mouse.hover = false;
    request_repaint();
  }
  return trel_embedded_window::Show(show);
}

// While a flash runs, the border alternates with the count: white on odd counts, black on even
// ones, so the first step (16) is black.
void trel_image_button::paint_to_bitmap(trel_bitmap &target) {
  const trel_bitmap *image = &images.normal;
  if (mouse.state == TREL_BUTTON_NORMAL)
    image = has_hover_images && mouse.hover ? &images.normal_hover : &images.normal;
  else if (mouse.state == TREL_BUTTON_PRESSED)
    image = has_hover_images && mouse.hover ? &images.pressed_hover : &images.pressed;
  else
    image = &images.disabled;
  target.DrawBitmap(*image, 0, 0);
  if (anim_count > 0) {
    trel_colour border = anim_count % 2 ? trel_colour{255, 255, 255} : trel_colour{0, 0, 0};
    target.draw_outline(border, target.width(), target.height());
  }
}

void trel_image_button::handle_mouse(trel_mouse_kind kind) {
  trel_button_mouse_state before = mouse;
  bool fired = trel_button_mouse(mouse, latching, kind);
  // A repaint is asked only when state or hover actually changed, so repeated events cost nothing.
  if (mouse.state != before.state || mouse.hover != before.hover)
    request_repaint();
  if (!fired)
    return;
  // The owner's handler may change this button (a cleared hint button), so
  // nothing of the state above is used after it.
  wxCommandEvent event(wxEVT_BUTTON, GetId());
  event.SetEventObject(this);
  ProcessWindowEvent(event);
  trel_sounds().button_tick();
}

// Right, middle and extra button presses become other_down. Any other event becomes other, which
// changes only nothing and fires nothing.
void trel_image_button::on_mouse(wxMouseEvent &event) {
  wxEventType type = event.GetEventType();
  trel_mouse_kind kind = trel_mouse_kind::other;
  if (type == wxEVT_ENTER_WINDOW)
    kind = trel_mouse_kind::enter;
  else if (type == wxEVT_LEAVE_WINDOW)
    kind = trel_mouse_kind::leave;
  else if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK)
    // The second press of a quick double click arrives as a double click;
    // it is a press like any other.
    kind = trel_mouse_kind::left_down;
  else if (type == wxEVT_LEFT_UP)
    kind = trel_mouse_kind::left_up;
  else if (event.ButtonDown() || event.ButtonDClick())
    kind = trel_mouse_kind::other_down;
  handle_mouse(kind);
}
