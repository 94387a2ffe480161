// trel_async_text_target: a text pane whose server text is interpreted on a
// worker thread. Text goes to the worker; every other call first waits until
// the worker has taken all the text before it, so the pane sees the same
// calls in the same order as without the worker. The owner must wait() before
// it touches the pane by any other way (the main window's own messages, say).
#pragma once
#include "text/text_target.h"
#include "text/text_worker.h"

class trel_async_text_target : public trel_text_target {
public:
  // The pane is not owned and must outlive this target.
  explicit trel_async_text_target(trel_text_target &pane);

  void wait() { worker_.drain(); }

  void target_text(const char *text, int length) override { worker_.submit(text, length); }
  void target_wait() override { wait(); }
  void target_refresh() override;
  void target_suspend() override;
  void target_resume() override;
  void target_clear() override;
  void target_scroll_to_end() override;
  int target_scroll_position() override;
  void target_set_scroll_position(int position) override;
  void target_colorflash(const char *payload) override;

private:
  trel_text_target &pane_;
  trel_text_worker worker_;
};
