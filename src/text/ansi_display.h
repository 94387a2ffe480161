// trel_ansi_display: the coloured text pane (main pane, channel tabs, popup
// text). It holds the interpreter model, the scrollback store window and a
// scroll bar, draws the two-pixel border and runs the scrolling and the scroll
// lock.
#pragma once
#include "text/ansi_interpreter.h"
#include "text/text_target.h"
#include "text/text_worker.h"
#include "text/textctrl.h"
#include "widgets/embedded_window.h"

#include <wx/scrolbar.h>

#include <functional>

class trel_ansi_scrollbar : public wxScrollBar {
public:
  explicit trel_ansi_scrollbar(wxWindow *parent)
      : wxScrollBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL,
                    wxDefaultValidator, "scrollBar") {}
};

class trel_ansi_display : public trel_embedded_window,
                          public trel_ansi_display_client,
                          public trel_text_target,
                          public trel_text_sink {
public:
  trel_ansi_display(wxWindow *parent, const wxString &name);
  ~trel_ansi_display() override { settle_text(); }

  // Server text is interpreted on the worker's thread from now on (null: at
  // once, on the caller's). Every other call on the pane first waits until
  // the text before it is in, so the pane sees everything in order.
  void set_text_worker(trel_text_worker *worker) {
    settle_text();
    text_worker = worker;
  }
  // Returns once the server text given so far is in the pane.
  void settle_text() {
    if (text_worker)
      text_worker->drain();
  }

  // Text from the server (interpreted) and from the client (as it stands).
  void process_ansi_text(const char *bytes, int length) {
    if (text_worker)
      text_worker->submit(this, bytes, length);
    else
      ansi.process_ansi_text(bytes, length);
  }
  void add_text(const char *text) {
    settle_text();
    ansi.add_text(text);
  }
  void process_ansi_code(int value) {
    settle_text();
    ansi.process_ansi_code(value);
  }
  void reset_ansi_state() {
    settle_text();
    ansi.reset_ansi_state();
  }
  void clear_display();
  void suspend_updates() {
    settle_text();
    ansi.suspend_updates();
  }
  void resume_updates();
  void set_word_wrap(int flag) {
    settle_text();
    ansi.set_word_wrap(flag);
  }
  // compact: one pixel less between lines (the compact_mode setting).
  void set_text_font(const trel_glyph_table *font, int compact = 0);
  // The "//debugfill" load test: 100,000 lines of random coloured words
  // straight into the store, then a count and the record sizes on stdout.
  void fill_debug_text();
  // Repaint the text and bring the scroll bar in line, once per batch of text.
  void refresh_display();
  int get_text_received() {
    settle_text();
    return ansi.get_text_received();
  }
  void clear_text_received() {
    settle_text();
    ansi.clear_text_received();
  }
  trel_ansi_interpreter &interpreter() {
    settle_text();
    return ansi;
  }
  trel_textctrl &text_window() {
    settle_text();
    return *text;
  }
  // The selection of the text (the input line's copy key and Escape).
  int has_selection() const { return text->has_selection(); }
  void clear_selection() { text->clear_selection(); }

  // Scrolling and the scroll lock.
  // Also asked on the worker's thread (the reset code), so it must not
  // settle; the size and font it reads change only after a settle.
  int get_visible_line_count() override { return text->get_visible_line_count(); }
  void update_scrollbar();
  void scroll_to_end() override;
  void scroll_to_line(int top);
  void scroll_lines(int delta);
  void scroll_up(int lines);
  void scroll_down(int lines);
  void page_up();
  void page_down();
  void lock_scrolling();
  void unlock_scrolling();
  void lock_if_following();
  void ensure_following();
  int is_following() const { return follow; }
  void set_scrollbar_visible(int flag);
  // The bottom line of the view. It lives in the store, which moves it with
  // the text when the oldest lines are dropped.
  int scroll_position() const { return text->store().get_bottom_line(); }
  // A wheel rotation over the pane or its text (positive is up).
  void wheel(int rotation);
  // Hands the keyboard focus to the input line; false when nobody took it.
  bool pass_focus_on();
  // Called after every lock or unlock (the status bar's lock indicator).
  std::function<void()> on_lock_changed;
  // Gives the keyboard focus away; returns false when it could not.
  std::function<bool()> transfer_focus;

  void request_repaint() override { trel_embedded_window::request_repaint(); }

  // trel_text_sink: server text on the worker's thread.
  void take_text(const char *bytes, int length) override { ansi.process_ansi_text(bytes, length); }

  // trel_text_target
  void target_text(const char *bytes, int length) override;
  void target_wait() override { settle_text(); }
  void target_refresh() override;
  void target_suspend() override;
  void target_resume() override;
  void target_clear() override;
  void target_scroll_to_end() override;
  int target_scroll_position() override;
  void target_set_scroll_position(int line) override;
  void target_colorflash(const char *payload) override {
    settle_text();
    text->parse_colorflash(payload);
  }
  void size_changed(bool bitmap_replaced) override;
  void paint_to_bitmap(trel_bitmap &target) override;
  bool animation_callback(int elapsed_ms) override;

protected:
  // Runs the text area layout; trel_main_window adds its overlays.
  void layout_text_area();
  int scrollbar_visible = 1;

private:
  void set_bottom_line(int line);
  // follow and the store's lock flag change together; the lock indicator is told.
  void set_lock(bool locked);
  void on_scroll(wxScrollEvent &event);
  void repaint_all();

  trel_textctrl *text;
  trel_ansi_scrollbar *scrollbar;
  // The interpreter is written on the worker's thread while this thread
  // reads the fields after it for every piece of text: each keeps to cache
  // lines of its own, or the two cores would pass a shared line back and
  // forth all through a flood.
  alignas(64) trel_ansi_interpreter ansi;
  alignas(64) trel_text_worker *text_worker = nullptr;
  int follow = 1;
  // What the scroll bar was last given.
  int bar_set_position = -1, bar_set_range = -1, bar_set_thumb = -1;
  // A bar update is queued for when the toolkit is idle (see refresh_display).
  bool bar_update_queued = false;
  void queue_scrollbar_update();
  // scroll_to_end with the bar following when the toolkit is idle.
  void scroll_to_end_later();
};

// The main text pane, with the docked automap and the group display placed
// inside its text area when they exist.
class trel_main_window : public trel_ansi_display {
public:
  explicit trel_main_window(wxWindow *parent) : trel_ansi_display(parent, "main window") {}
  void size_changed(bool bitmap_replaced) override;
  void set_scrollbar_setting(int flag) { scrollbar_setting = flag; }

  wxWindow *docked_automap = nullptr;
  wxWindow *group_display = nullptr;

private:
  int scrollbar_setting = 1;
};
