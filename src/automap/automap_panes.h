// The automap's wx panes: trel_automap_renderer (the map with its scroll
// animation, direction arrows and click-to-walk), trel_automap_display (the
// caption, the frame that can flash, and the map below it) and
// trel_automap_frame (the floating "Quenmar Map" frame). They only paint and
// forward events; the grid and its drawing live in the display-free parts.
#pragma once
#include "automap/automap_draw.h"
#include "automap/automap_model.h"
#include "widgets/embedded_window.h"

#include <functional>

class trel_command_sink;

// What the panes share with their controller.
struct trel_automap_context {
  bool connected = false;
  // The cell size the map pane starts with (raised to the least size).
  int initial_cell_size = 11;
  // Where click-to-walk sends its commands (not owned; none when null).
  trel_command_sink *commands = nullptr;
  // The direction letters (main font) and the caption (label font); not owned.
  const trel_glyph_table *main_font = nullptr;
  const trel_glyph_table *label_font = nullptr;
  // Hands the keyboard focus to the input line; false when it could not.
  std::function<bool()> transfer_focus;
  // A new cell size is in force (the controller keeps the setting).
  std::function<void(int)> cell_size_changed;
};

// The mouse events the map pane tells apart.
enum class trel_automap_mouse { enter, leave, left_down, other };

class trel_automap_renderer : public trel_embedded_window, public trel_automap_model_client {
public:
  trel_automap_renderer(wxWindow *parent, wxWindowID id, const wxString &name,
                        trel_automap_context &context);

  trel_automap_model &model() { return grid; }
  const trel_automap_model &model() const { return grid; }
  const trel_bitmap &map_bitmap() const {
    draw_pending_map();
    return map;
  }
  int view_size() const { return trel_automap_view_size(grid.cell_size); }
  int cell_size() const { return grid.cell_size; }

  // Applies a cell size (kept within the model's limits): a new black map
  // bitmap; the caller then redraws and fits the pane.
  void set_cell_size(int size);
  // Draws the grid into the map bitmap.
  void redraw_map();

  // One mouse event at (x, y) of the pane; ignored while not connected.
  void mouse_event(trel_automap_mouse kind, int x, int y);
  bool mouse_inside() const { return inside; }
  int hover_direction() const { return hover; }

  void size_changed(bool) override {}
  void paint_to_bitmap(trel_bitmap &target) override;
  // A new grid is drawn when the pane is next painted (or its map read):
  // a flood of map records costs one drawing per repaint, not one each.
  void map_changed() override;
  void repaint() override { request_repaint(); }

private:
  void on_mouse(wxMouseEvent &event);

  trel_automap_context &ctx;
  trel_automap_model grid;
  // Draws the map now when a changed grid is waiting for it.
  void draw_pending_map() const;

  mutable trel_bitmap map;
  mutable bool map_pending = false;
  bool inside = false;
  int hover = 0;
};

class trel_automap_display : public trel_embedded_window {
public:
  trel_automap_display(wxWindow *parent, wxWindowID id, const wxString &name,
                       trel_automap_context &context);

  trel_automap_renderer &renderer() { return *map_pane; }
  trel_automap_model &model() { return map_pane->model(); }

  // Sizes the pane around the map pane: V + 2 by V + 23, the map at (1, 22).
  void fit_automap();
  // Cell size commands: set (made odd), increase by 2, decrease by 2 (5 at
  // the least). Each redraws the map and fits the pane.
  void set_map_size(int size);
  void increase_map_size();
  void decrease_map_size();
  // The current flash count (0 when no flash runs).
  int flash_count() const { return anim_count; }

  void size_changed(bool) override {}
  void paint_to_bitmap(trel_bitmap &target) override;
  bool animation_callback(int elapsed_ms) override;
  // Still: no frame blink and the map at rest with nothing queued. A map
  // record or a bump starts it again during the socket's handling, after
  // which the main window looks here before letting its timer stop.
  bool animation_idle() const override;

private:
  void apply_cell_size(int size);

  trel_automap_context &ctx;
  trel_automap_renderer *map_pane; // a child window, owned by the toolkit
};

class trel_automap_frame : public trel_frame {
public:
  // close_request runs when the player closes the frame; the frame itself is
  // only hidden, never destroyed.
  trel_automap_frame(wxWindow *parent, std::function<void()> close_request);

private:
  std::function<void()> on_close_request;
};
