// trel_channel_window: the tabbed channel window. Chat that the server
// diverts between "chdiv" and "chudiv" lands in one ANSI pane per channel
// and in the combined "(all)" pane; a row of tabs (trel_channel_button)
// picks the pane shown, each tab with a paging control that moves its
// channel to the other of two pages, and the window's own paging control
// (trel_channel_paging_button) flips between the pages. The state lives in
// trel_channel_model; this file holds the wx panes that follow it.
#pragma once
#include "text/ansi_display.h"
#include "text/channel_model.h"
#include "widgets/button.h"
#include "widgets/embedded_window.h"

#include <functional>
#include <map>

// The tab looks, which are also the indices of their images.
enum { TREL_TAB_CURRENT = 0, TREL_TAB_NEW_TEXT = 1, TREL_TAB_NORMAL = 2 };

// A framed square with a diagonal that says which page is shown; a press
// calls on_press.
class trel_channel_paging_button : public trel_embedded_window {
public:
  trel_channel_paging_button(wxWindow *parent, std::function<void()> on_press);
  void set_look(int page, const trel_colour &fill);
  void size_changed(bool) override { request_repaint(); }
  void paint_to_bitmap(trel_bitmap &target) override;

private:
  std::function<void()> press;
  int page = 0;
  trel_colour fill{0, 0, 0};
};

// A channel's tab: its label in the current, new-text or normal look, and
// a paging control at its right end.
class trel_channel_button : public trel_button {
public:
  trel_channel_button(wxWindow *parent, const trel_button_context *context,
                      std::function<void()> on_select, std::function<void()> on_page);
  void set_look(int look, int page);
  int get_look() const { return look; }
  void build_images() override;
  void size_changed(bool bitmap_replaced) override;
  void paint_to_bitmap(trel_bitmap &target) override;
  // The three looks drawn into target for a tab of target's size (tests).
  static void draw_look(trel_bitmap &target, int look, const trel_glyph_table *font,
                        const char *label);

private:
  std::function<void()> select;
  int look = TREL_TAB_NORMAL;
  int page = 0;
  trel_bitmap look_images[3];
  trel_channel_paging_button *paging;
};

// A channel's pane: an ANSI pane whose top border leaves a gap under its tab.
class trel_channel_display : public trel_ansi_display {
public:
  trel_channel_display(wxWindow *parent, const wxString &name) : trel_ansi_display(parent, name) {}
  // The tab stands offset pixels from the pane's left edge and is width
  // wide; a width of 0 draws the full border.
  void set_tab_gap(int offset, int width);
  void paint_to_bitmap(trel_bitmap &target) override;

private:
  int gap_offset = 0;
  int gap_width = 0;
};

class trel_channel_window : public trel_transparent_window {
public:
  // Tabs and panes are children of parent; context (not owned) must outlive
  // the window. Everything starts hidden until the window is placed.
  trel_channel_window(wxWindow *parent, const trel_button_context *context);
  ~trel_channel_window() override;
  trel_channel_window(const trel_channel_window &) = delete;
  trel_channel_window &operator=(const trel_channel_window &) = delete;

  void show(bool flag) override;
  void layout() override;
  void rebuild_images() override;

  // "chdiv", "chudiv" and the diverted text.
  void set_divert_channel(const char *name);
  void clear_divert_channel();
  void display_socket_data(const char *bytes, int length);
  // "//cclear": every channel goes; the placeholder returns.
  void clear_channels();
  // A click on a tab; 0 for an unknown name.
  int select_channel(const char *name);
  void toggle_page();
  // The text font of every pane (and of panes made later).
  void set_channel_font(const trel_glyph_table *font, int compact = 0);
  void clear_received_flags();
  void refresh_received();

  // The pane shown: the current channel's, or the placeholder.
  trel_ansi_display *shown_pane();
  const trel_channel_model &model() const { return state; }
  // The parts of a channel by name, or null.
  trel_channel_display *pane_of(const char *name);
  trel_channel_button *tab_of(const char *name);
  trel_channel_button *placeholder_tab() { return blank_tab; }
  trel_channel_paging_button *paging_button() { return pager; }
  const trel_channel_geometry &geometry() const { return placed; }
  bool is_shown() const { return shown != 0; }
  // Each new pane is handed here (focus handling, selection services).
  std::function<void(trel_channel_display *pane)> on_pane_created;

private:
  struct parts {
    trel_channel_button *tab = nullptr;
    trel_channel_display *pane = nullptr;
  };
  void created(const trel_channel_entry &entry, bool combined);
  void removed(int id);
  parts *parts_of(int id);
  int look_of(const trel_channel_entry &entry) const;
  void update_look(int id);

  const trel_button_context *context;
  trel_channel_model state;
  std::map<int, parts> panes;
  trel_channel_button *blank_tab;
  trel_channel_display *blank_pane;
  trel_channel_paging_button *pager;
  const trel_glyph_table *text_font = nullptr;
  int text_compact = 0;
  trel_channel_geometry placed;
};
