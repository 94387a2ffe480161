// trel_textctrl: the child window that shows a scrollback store. It paints
// the visible lines from the bottom up with the pane font's glyphs, lets the
// player select text with the left button (copied as it is made) and click
// web addresses, runs the colour flash of its background and the autoscroll
// of a drag, and tells its owning ANSI pane about wheel and focus events.
#pragma once
#include "text/color_flash.h"
#include "text/text_selection.h"
#include "text/textctrl_store.h"
#include "widgets/embedded_window.h"

#include <functional>
#include <string>

// What the text panes need from the rest of the client; the main window
// fills these once. Each may stay empty (tests, tools): then nothing happens.
struct trel_text_services {
  // Puts text on the primary selection.
  std::function<void(const char *text)> copy_text;
  // Opens a web address in the browser (deferred to the next tick).
  std::function<void(const char *url)> open_url;
  // Whether a click on a web address opens it (the url_hotlinking setting).
  std::function<bool()> url_hotlinking;
};
trel_text_services &trel_text_hooks();

class trel_ansi_display;
class trel_glyph_table;

class trel_textctrl : public trel_embedded_window, public trel_textctrl_client {
public:
  trel_textctrl(trel_ansi_display *owner, const wxString &name);

  trel_textctrl_store &store() { return text_store; }
  // The glyphs to draw with (not owned); also sets the store's width table.
  // compact: lines one pixel closer (never below one pixel).
  void set_font(const trel_glyph_table *font, int compact = 0);
  const trel_glyph_table *font() const { return glyphs; }
  // Whole lines that fit; 20 when no font is loaded.
  int get_visible_line_count();

  void size_changed(bool bitmap_replaced) override;
  void paint_to_bitmap(trel_bitmap &target) override;
  // The colour flash and the drag autoscroll, one step per tick.
  bool animation_callback(int elapsed_ms) override;

  // The selection (the input line's copy key and Escape use these).
  int has_selection() const { return selection.selection_active; }
  const trel_text_selection &get_selection() const { return selection; }
  // The text the selection covers ("" without one).
  std::string selected_text();
  void copy_selection_to_clipboard();
  // A position in pixels of this window as a text position.
  trel_text_position translate_xy_to_line_and_offset(int x, int y);
  // 1 when a web address was found at the position, opened and selected.
  int url_clicked_on(int line, int offset);
  // The left-button handling with the toolkit's event taken apart: kind is
  // one of the mouse_* values below. Tests call it directly.
  enum { mouse_press, mouse_motion, mouse_release, mouse_other };
  void handle_left_mouse(int kind, int x, int y);
  void mouse_capture_lost();

  // The payload of an "event colorflash" record.
  void parse_colorflash(const char *payload);
  bool flash_active() const { return flash.active(); }

  // trel_textctrl_client
  void clear_selection() override;
  void request_repaint() override { trel_embedded_window::request_repaint(); }

private:
  void on_wheel(wxMouseEvent &event);
  void on_mouse(wxMouseEvent &event);
  void on_focus(wxFocusEvent &event);
  void update_selection();
  // Follows the store's dropped lines so that the selection keeps its text.
  void sync_dropped_lines();
  void start_steps(int count);
  void autoscroll_step();

  trel_ansi_display *owner;
  trel_textctrl_store text_store;
  const trel_glyph_table *glyphs = nullptr;
  trel_text_selection selection;
  trel_color_flash flash;
  uint64_t dropped_seen = 0;
};
