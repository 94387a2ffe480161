// The automap panes and the floating map frame.
#include "automap/automap_panes.h"

#include "automap/automap_hover.h"
#include "session/command_sink.h"
#include "widgets/button_theme.h"

namespace {

// The focus is handed on when transfer_focus is set and reports success; otherwise Skip lets the
// pane take the focus as usual.
void hand_on_focus(trel_automap_context &ctx, wxFocusEvent &event) {
  if (!ctx.transfer_focus || !ctx.transfer_focus())
    event.Skip();
}

} // namespace

trel_automap_renderer::trel_automap_renderer(wxWindow *parent, wxWindowID id, const wxString &name,
                                             trel_automap_context &context)
    : trel_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20)), ctx(context) {
  // The model reports grid changes and repaints through this pane's map_changed and repaint.
  grid.set_client(this);
  // Clamps the configured size, builds the black map bitmap and already tells the controller
  // through cell_size_changed.
  set_cell_size(ctx.initial_cell_size);
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent &event) { hand_on_focus(ctx, event); });
  // Every bound mouse event goes through on_mouse; any event other than enter, leave and left down
  // only updates the hover region.
  Bind(wxEVT_ENTER_WINDOW, &trel_automap_renderer::on_mouse, this);
  Bind(wxEVT_LEAVE_WINDOW, &trel_automap_renderer::on_mouse, this);
  Bind(wxEVT_LEFT_DOWN, &trel_automap_renderer::on_mouse, this);
  Bind(wxEVT_LEFT_UP, &trel_automap_renderer::on_mouse, this);
  Bind(wxEVT_MOTION, &trel_automap_renderer::on_mouse, this);
  Bind(wxEVT_RIGHT_DOWN, &trel_automap_renderer::on_mouse, this);
  Bind(wxEVT_RIGHT_UP, &trel_automap_renderer::on_mouse, this);
  Bind(wxEVT_MIDDLE_DOWN, &trel_automap_renderer::on_mouse, this);
  Bind(wxEVT_LEFT_DCLICK, &trel_automap_renderer::on_mouse, this);
}

void trel_automap_renderer::set_cell_size(int size) {
  grid.set_cell_size(size);
  // One pixel over the grid side: s 11 gives a 254-pixel square.
  const int side = trel_automap_map_size(grid.cell_size) + 1;
  map.resize(side, side);
  map.Clear({0, 0, 0});
  if (ctx.cell_size_changed)
    ctx.cell_size_changed(grid.cell_size);
}

void trel_automap_renderer::redraw_map() {
  map_pending = false;
  trel_automap_redraw_map(grid, ctx.connected, map);
  // Marks the model as animating, so animation_idle reports false and the new map gets painted.
  grid.animating = true;
  request_repaint();
}

void trel_automap_renderer::map_changed() {
  map_pending = true;
  grid.animating = true;
  request_repaint();
}

void trel_automap_renderer::draw_pending_map() const {
  if (!map_pending)
    return;
  map_pending = false;
  trel_automap_redraw_map(grid, ctx.connected, map);
}

void trel_automap_renderer::paint_to_bitmap(trel_bitmap &target) {
  // The bitmap must match the grid before compose copies it.
  draw_pending_map();
  trel_automap_overlay overlay;
  overlay.mouse_inside = inside;
  overlay.hover_direction = hover;
  overlay.font = ctx.main_font;
  trel_automap_compose(grid, map, ctx.connected, overlay, target);
}

void trel_automap_renderer::mouse_event(trel_automap_mouse kind, int x, int y) {
  if (!ctx.connected)
    return;
  const int region = trel_automap_hover_region(x, y, view_size(), grid.cell_size);
  if (kind == trel_automap_mouse::enter || kind == trel_automap_mouse::leave) {
    // Entering and leaving always repaint, since the arrows show only while the mouse is inside.
    inside = kind == trel_automap_mouse::enter;
    hover = region;
    request_repaint();
    return;
  }
  if (kind == trel_automap_mouse::left_down) {
    // Region 0 and unknown codes give no command, so clicks in the centre box send nothing.
    const char *command = trel_automap_region_command(region);
    if (command && ctx.commands)
      ctx.commands->process_command(command, true);
  }
  if (region != hover) {
    hover = region;
    request_repaint();
  }
}

void trel_automap_renderer::on_mouse(wxMouseEvent &event) {
  trel_automap_mouse kind = trel_automap_mouse::other;
  if (event.Entering())
    kind = trel_automap_mouse::enter;
  else if (event.Leaving())
    kind = trel_automap_mouse::leave;
  else if (event.LeftDown())
    kind = trel_automap_mouse::left_down;
  mouse_event(kind, event.GetX(), event.GetY());
  event.Skip();
}

trel_automap_display::trel_automap_display(wxWindow *parent, wxWindowID id, const wxString &name,
                                           trel_automap_context &context)
    : trel_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20)), ctx(context) {
  map_pane = new trel_automap_renderer(this, id, name, ctx);
  map_pane->SetName(name + " renderer");
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent &event) { hand_on_focus(ctx, event); });
  // The timer starts at once; from then on animation_callback steps the model on every tick.
  start_animation();
  fit_automap();
}

void trel_automap_display::fit_automap() {
  const int v = map_pane->view_size();
  // With s 11, V is 201: a 203 by 224 pane, one pixel of frame on each side and 22 rows above the
  // map for the caption.
  set_size(v + 2, v + 23);
  map_pane->set_geometry(1, 22, v, v);
  request_repaint();
  map_pane->request_repaint();
}

void trel_automap_display::apply_cell_size(int size) {
  // The order matters: first a new black bitmap at the clamped size, then the grid drawn into it,
  // then the panes sized to it.
  map_pane->set_cell_size(size);
  map_pane->redraw_map();
  fit_automap();
}

void trel_automap_display::set_map_size(int size) {
  // Made odd before the model clamps it: 12 becomes 13.
  apply_cell_size(size | 1);
}

void trel_automap_display::increase_map_size() {
  apply_cell_size(map_pane->cell_size() + 2);
}

void trel_automap_display::decrease_map_size() {
  const int s = map_pane->cell_size();
  // Sizes 5 and 6 both go to 5; larger ones drop by 2.
  apply_cell_size(s < 7 ? TREL_AUTOMAP_MIN_CELL : s - 2);
}

void trel_automap_display::paint_to_bitmap(trel_bitmap &target) {
  trel_automap_caption caption;
  caption.connected = ctx.connected;
  caption.in_combat = model().in_combat;
  caption.area_name = &model().area_name;
  caption.font = ctx.label_font;
  caption.frame_colour = trel_automap_frame_colour(trel_current_button_theme().slot[0], anim_count);
  trel_automap_draw_caption(target, caption);
}

bool trel_automap_display::animation_idle() const {
  const trel_automap_model &m = map_pane->model();
  // Idle needs the flash over with its last value painted, the model at rest and no map waiting.
  return anim_count == 0 && anim_count == anim_shown && !m.animating && m.pending_count() == 0;
}

bool trel_automap_display::animation_callback(int elapsed_ms) {
  // The model steps every tick, whether or not a flash runs.
  map_pane->model().animation_step();
  // The caption is repainted only when the flash count differs from the one last painted.
  if (anim_count != anim_shown) {
    anim_shown = anim_count;
    request_repaint();
  }
  if (anim_count > 0) {
    anim_elapsed += elapsed_ms;
    if (anim_elapsed >= anim_period) {
      // The remainder carries over, except when one tick alone lasts a whole period; then it is
      // dropped, so a tick counts at most one flash step. With period 100, ticks of 30 that reach
      // 130 keep 30, while a single tick of 250 leaves 0.
      anim_elapsed = elapsed_ms < anim_period ? anim_elapsed - anim_period : 0;
      anim_count--;
    }
  }
  return true;
}

trel_automap_frame::trel_automap_frame(wxWindow *parent, std::function<void()> close_request)
    : trel_frame(parent, wxID_ANY, "Quenmar Map", wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLIP_CHILDREN |
                     wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT),
      on_close_request(std::move(close_request)) {
  SetBackgroundColour(*wxBLACK);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &event) {
    // A close that can be vetoed only hides the frame or hands the close to on_close_request; a
    // close that cannot be vetoed destroys the frame.
    if (event.CanVeto()) {
      event.Veto();
      if (on_close_request)
        on_close_request();
      else
        Hide();
      return;
    }
    Destroy();
  });
}
