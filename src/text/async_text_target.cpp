// The asynchronous text target: text to the worker, the rest after it.
#include "text/async_text_target.h"

// The worker runs this lambda for each submitted text, so target_text reaches the pane on the
// worker thread; pane_ is declared before worker_ and so is already set when the lambda can run.
trel_async_text_target::trel_async_text_target(trel_text_target &pane)
    : pane_(pane), worker_([this](const char *text, int length) {
        pane_.target_text(text, length);
      }) {}

void trel_async_text_target::target_refresh() {
  // Draining first means the refresh reaches the pane only after all text submitted before it,
  // keeping the call order; each method below does the same.
  wait();
  pane_.target_refresh();
}
void trel_async_text_target::target_suspend() {
  wait();
  pane_.target_suspend();
}
void trel_async_text_target::target_resume() {
  wait();
  pane_.target_resume();
}
void trel_async_text_target::target_clear() {
  wait();
  pane_.target_clear();
}
void trel_async_text_target::target_scroll_to_end() {
  wait();
  pane_.target_scroll_to_end();
}
int trel_async_text_target::target_scroll_position() {
  // The position is read only once the text already submitted is in the pane.
  wait();
  return pane_.target_scroll_position();
}
void trel_async_text_target::target_set_scroll_position(int position) {
  wait();
  pane_.target_set_scroll_position(position);
}
void trel_async_text_target::target_colorflash(const char *payload) {
  wait();
  pane_.target_colorflash(payload);
}
