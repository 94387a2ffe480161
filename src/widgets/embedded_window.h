// trel_embedded_window: the base of every custom-painted pane. It draws its
// whole content into an offscreen bitmap and copies that to the screen, takes
// its place only from the layout, and can join the cooperative animation that
// the main timer drives. Also trel_transparent_window (a window-less group of
// child panes) and trel_frame (the base of the top-level frames).
#pragma once
#include "widgets/bitmap.h"
#include "widgets/screen_image.h"

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/window.h>

#include <chrono>
#include <memory>

class trel_embedded_window : public wxWindow {
public:
  trel_embedded_window(wxWindow *parent, wxWindowID id, const wxString &name,
                       const wxPoint &position = wxDefaultPosition,
                       const wxSize &size = wxDefaultSize, long style = wxBORDER_NONE);
  ~trel_embedded_window() override;

  // Lays out children and rebuilds size-dependent images; bitmap_replaced is
  // true when the offscreen bitmap now has a new size.
  virtual void size_changed(bool bitmap_replaced) = 0;
  // Draws the complete content into target (always offscreen_bitmap).
  virtual void paint_to_bitmap(trel_bitmap &target) = 0;
  // One animation step; false leaves the animation list.
  virtual bool animation_callback(int elapsed_ms);
  // True while the pane stays on the animation list with nothing to animate
  // (its next steps change nothing until something starts it moving).
  virtual bool animation_idle() const { return false; }
  virtual void set_geometry(int x, int y, int width, int height);
  virtual void set_size(int width, int height);
  virtual void force_layout() { size_changed(true); }

  // Repaint the whole pane later, without erasing. A flood of records asks
  // this of the same pane thousands of times between two paints, and every
  // ask costs the toolkit a merge of regions: the first ask of a round of
  // reading is enough until the pane has painted.
  void request_repaint() {
    if (repaint_asked && asked_in_round == repaint_round)
      return;
    repaint_asked = true;
    asked_in_round = repaint_round;
    Refresh(false);
  }
  // A new round of reading: every pane asks the toolkit again, so that an
  // ask the toolkit dropped (a hidden pane, say) is not remembered for long.
  static void new_repaint_round() { repaint_round++; }
  // When a pane last painted.
  static std::chrono::steady_clock::time_point last_paint() { return last_painted; }
  void start_animation();
  // The standard 16-step border flash.
  void flash();
  // The countdown step shared by flashing panes; true while the count is positive.
  bool flash_step(int elapsed_ms);
  // Paints into the offscreen bitmap now and returns it (pane tests use this).
  trel_bitmap &render();

  // Advances every registered pane; called by the main timer with 20.
  static void animation_tick(int elapsed_ms);
  static bool in_animation_list(const trel_embedded_window *pane);
  // Whether a pane of the animation list has a step to take now; a pane that
  // stays on the list while still (animation_idle) does not count. The main
  // timer runs while this holds.
  static bool animations_running();
  // Unlinks a pane that is about to be destroyed while still registered.
  static void stop_animation(trel_embedded_window *pane);

  trel_bitmap &bitmap() { return *offscreen_bitmap; }

protected:
  std::unique_ptr<trel_bitmap> offscreen_bitmap;
  trel_embedded_window *anim_next = nullptr;
  int anim_shown = 0;
  int anim_count = 0;
  int anim_elapsed = 0;
  int anim_period = 200;

private:
  void on_paint(wxPaintEvent &event);
  // Replaces the bitmap when the size differs from the window's; true if it did.
  bool resize_bitmap(int width, int height);

  // What the offscreen bitmap is copied into, kept between paints so that a
  // repaint allocates nothing: the drawing library's image, or where that
  // cannot draw (another toolkit, transparent pixels) a toolkit bitmap.
  trel_screen_image screen_image;
  wxBitmap screen_bitmap;
  // Whether a repaint was asked of the toolkit since the last paint, and in
  // which round of reading.
  bool repaint_asked = false;
  unsigned asked_in_round = 0;

  static trel_embedded_window *animation_head;
  static unsigned repaint_round;
  static std::chrono::steady_clock::time_point last_painted;
};

// A group of child panes inside a rectangle of its parent, with no window of its own.
class trel_transparent_window {
public:
  explicit trel_transparent_window(wxWindow *parent_window) : parent(parent_window) {}
  virtual ~trel_transparent_window() = default;

  virtual void show(bool flag) = 0;
  virtual void layout() = 0;
  virtual void rebuild_images() = 0;

  void set_position(int new_x, int new_y, int new_width, int new_height);
  void set_shown(bool flag);

protected:
  int x = 0;
  int y = 0;
  int width = 10;
  int height = 10;
  int shown = 1;
  wxWindow *parent;
};

// The base of the client's top-level frames.
class trel_frame : public wxFrame {
public:
  trel_frame(wxWindow *parent, wxWindowID id, const wxString &title,
             const wxPoint &position = wxDefaultPosition, const wxSize &size = wxDefaultSize,
             long style = wxDEFAULT_FRAME_STYLE);
};
