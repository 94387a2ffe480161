// trel_text_target: a text pane as the output router sees it. The router
// needs no display; the panes implement this.
#pragma once

// A text pane as the router sees it.
class trel_text_target {
public:
  virtual ~trel_text_target() = default;
  // Server text, through the pane's ANSI interpreter.
  virtual void target_text(const char *text, int length) = 0;
  // Returns once the text given so far is in the pane; a pane that takes
  // text at once has nothing to wait for.
  virtual void target_wait() {}
  // Repaint and bring the scroll bar in line.
  virtual void target_refresh() = 0;
  // Hold repainting while a diversion refills the pane, and take it up again
  // (the pane re-renders once).
  virtual void target_suspend() = 0;
  virtual void target_resume() = 0;
  virtual void target_clear() = 0;
  virtual void target_scroll_to_end() = 0;
  virtual int target_scroll_position() = 0;
  virtual void target_set_scroll_position(int position) = 0;
  // An "event colorflash" record's flash list for the pane's background.
  virtual void target_colorflash(const char *payload) { (void)payload; }
};
