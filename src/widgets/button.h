// trel_button: an image button that draws its own images from the current
// button theme and a label, lit or unlit. trel_command_button: a button that
// sends its command through the command path when clicked.
#pragma once
#include "widgets/image_button.h"

#include <string>

class trel_button : public trel_image_button {
public:
  trel_button(wxWindow *parent, wxWindowID id, const trel_button_context *context);

  // Stores up to 399 characters of text (null counts as empty) and rebuilds.
  void set_label(const char *text);
  const std::string &get_label() const { return label; }
  void set_lit(bool flag);
  bool is_lit() const { return lit; }
  // Hover off; state 0 when enabled, 2 when disabled.
  void set_enabled(bool flag);

  void size_changed(bool bitmap_replaced) override;
  void paint_to_bitmap(trel_bitmap &target) override;
  // Draws the five images for the button's size from the current theme.
  virtual void build_images();

protected:
  const trel_button_context *context;
  std::string label;
  bool lit = true;
  // Whether build_images has run: until then every change builds them.
  bool images_built = false;
  // The lit state changed since the images were drawn (see set_lit).
  bool images_stale = false;
};

class trel_command_button : public trel_button {
public:
  trel_command_button(wxWindow *parent, const trel_button_context *context);

  // Label, command (up to 399 characters; null for none) and enabled state
  // at once. Clearing a button is configure("", nullptr, false).
  void configure(const char *new_label, const char *new_command, bool enabled);
  const std::string &get_command() const { return command; }

private:
  void on_click(wxCommandEvent &event);

  std::string command;
};
