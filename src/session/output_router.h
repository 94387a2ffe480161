// trel_output_router: where server text goes. Normally the main pane; the
// "append" and "divert" records point it at a popup's pane until "unappend"
// or "undivert"; between "chdiv" and "chudiv" it goes to the channel window,
// and to the main pane as well when the channel window is off or duplication
// is on. Every pane that received text during a batch is repainted once at
// the end of the batch. Needs no display: panes take part through
// trel_text_target, the popups and channels through small interfaces.
#pragma once
#include "text/text_target.h"

#include <vector>

// The popup windows, looked up by name.
class trel_popup_directory {
public:
  virtual ~trel_popup_directory() = default;
  // The text pane of the popup with that name, or nullptr.
  virtual trel_text_target *popup_target(const char *name) = 0;
};

// The channel window as the router sees it.
class trel_channel_sink {
public:
  virtual ~trel_channel_sink() = default;
  // "chdiv" with its channel selection, and "chudiv".
  virtual void set_divert_channel(const char *selection) = 0;
  virtual void clear_divert_channel() = 0;
  // Diverted server text.
  virtual void channel_text(const char *text, int length) = 0;
  // A batch of server text begins and ends: channel panes that received text
  // repaint once at the end.
  virtual void channel_batch_begin() = 0;
  virtual void channel_batch_end() = 0;
  // Whether diverted text also goes to the main pane (the channel window is
  // off, or duplication into the main pane is on).
  virtual bool duplicate_to_main() = 0;
};

class trel_output_router {
public:
  trel_output_router() = default;
  trel_output_router(const trel_output_router &) = delete;
  trel_output_router &operator=(const trel_output_router &) = delete;

  // The main pane; text arriving without one is dropped.
  void set_main(trel_text_target *main);
  void set_popups(trel_popup_directory *directory) { popups = directory; }
  void set_channels(trel_channel_sink *channels) { channel_window = channels; }

  // One batch of server text: begin, any number of text runs and redirections,
  // end. At the end every pane that received text is repainted once.
  void begin_batch();
  void text(const char *text, int length);
  void end_batch();

  // "divert" (replace) and "append": 1 when the popup exists and receives the
  // text that follows; 0 when there is no such popup and text stays in the
  // main pane (the caller tells the player).
  int redirect(const char *name, bool replace);
  // "undivert" (replaced) and "unappend".
  void end_redirect(bool replaced);
  // "chdiv" and "chudiv".
  void channel_divert(const char *selection);
  void channel_undivert();

  // A pane going away (a popup closed): it stops being a target.
  void forget(trel_text_target *target);
  // The connection ended: the main pane is current and no diversion is on.
  void reset();

  trel_text_target *current() const { return output; }
  // Returns once the main pane holds all the text routed to it (its text is
  // interpreted on a thread of its own): before anything else reads or
  // changes it.
  void wait_for_text() {
    if (main_pane)
      main_pane->target_wait();
  }
  bool channel_diverting() const { return diverting; }

private:
  void touched(trel_text_target *target);

  trel_text_target *main_pane = nullptr;
  trel_text_target *output = nullptr;
  trel_popup_directory *popups = nullptr;
  trel_channel_sink *channel_window = nullptr;
  bool diverting = false;
  // Batches nest: a session read loop holds one around each read's own.
  int batch_depth = 0;
  // The panes that received text in this batch, each once.
  std::vector<trel_text_target *> received;
};
