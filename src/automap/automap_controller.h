// trel_automap_controller: the automap feature as the main window sees it.
// It owns the automap pane and the floating "Quenmar Map" frame, takes the
// "map", "walkfail", "dirs", "areaname", "combat" and "ncombat" records,
// steps the map size, and moves the pane where the layout puts it.
#pragma once
#include "app/layout_placement.h"
#include "automap/automap_panes.h"
#include "session/panel_module.h"
#include "session/record_router.h"

#include <wx/weakref.h>

#include <functional>

class trel_command_sink;

class trel_automap_controller : public trel_panel_module, public trel_record_receiver {
public:
  // Creates the automap pane as a child of parent (the main window) and the
  // floating frame over it. commands receives click-to-walk (not owned).
  trel_automap_controller(wxWindow *parent, trel_command_sink *commands);
  ~trel_automap_controller() override;
  trel_automap_controller(const trel_automap_controller &) = delete;
  trel_automap_controller &operator=(const trel_automap_controller &) = delete;

  // trel_panel_module
  void register_receivers(trel_record_router &router) override;
  void connect_started() override;
  void connection_ended() override;
  void apply_settings() override;
  // trel_record_receiver: map, walkfail, dirs, areaname, combat, ncombat.
  void receive_record(trel_tag tag, int number, const char *data, int length) override;
  // Records only change the map and its own pane.
  bool runs_beside_text() const override { return true; }

  // The pane and the frame (owned by the toolkit; the controller destroys
  // them when it goes).
  trel_automap_display *pane() const { return display; }
  trel_automap_frame *frame() const { return floating; }
  // The pane's preferred size (layout_input.automap_width / automap_height).
  int preferred_width() const;
  int preferred_height() const;

  // Whether the game connection is up: the map and its clicks only work then.
  // connect_started and any record set it, connection_ended clears it.
  void set_connected(bool connected);
  bool connected() const { return ctx.connected; }
  // The glyphs of the direction letters (main font) and of the caption
  // (label font); not owned, may be null.
  void set_fonts(const trel_glyph_table *main_font, const trel_glyph_table *label_font);
  // Hands the focus to the input line (the main window's transfer_focus_main).
  void set_transfer_focus(std::function<bool()> transfer);
  // What closing the floating frame does: normally automap_display off, its
  // check mark off and a re-layout. Without one the frame only hides.
  void set_close_request(std::function<void()> request);

  // "Big Map" (15), "Medium Map" (11), "Small Map" (7) and the configured
  // size: the cell size in force afterwards. The caller re-lays out.
  int set_map_size(int size);
  // Ctrl-] (delta > 0) and Ctrl-[ (delta < 0): one step up or down; returns
  // the cell size in force. The caller re-lays out.
  int step_automap_size(int delta);
  int cell_size() const;

  // Puts the pane where the layout says: automap is the pane's place,
  // automap_frame the floating frame's. main_pane_host is the window the
  // pane becomes a child of when the main pane places it (embedded layout).
  void apply_placement(const trel_pane_place &automap, const trel_pane_place &automap_frame,
                       wxWindow *main_pane_host);

  // The exits of the current room (TREL_EXIT_* bits).
  void set_exits(int mask);
  int exits() const;
  // Called for each "dirs" record this controller receives: enable 1 on,
  // 0 off, -1 neither; exits the new mask, or -1 when the record had none.
  void set_exits_listener(std::function<void(int enable, int exits)> listener);

  // The server's "automap flash": blink the pane's frame.
  void flash();
  // The button theme changed: repaint the frame.
  void theme_changed();

private:
  void dirs_record(const char *data);

  trel_automap_context ctx;
  wxWindow *main_window;
  // Weak: the toolkit owns the windows, and a parent destroyed first takes
  // them along.
  wxWeakRef<trel_automap_display> display;
  wxWeakRef<trel_automap_frame> floating;
  trel_record_router *registered_router = nullptr;
  std::function<void()> close_request;
  std::function<void(int, int)> exits_listener;
};
