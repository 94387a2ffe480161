// The output router: text targets, diversions and the repaint set.
#include "session/output_router.h"

#include <algorithm>

void trel_output_router::set_main(trel_text_target *main) {
  if (output == main_pane)
    output = main;
  forget(main_pane);
  main_pane = main;
  if (!output)
    output = main_pane;
}

void trel_output_router::touched(trel_text_target *target) {
  if (!target)
    return;
  if (batch_depth == 0) {
    // Text outside a batch (a caller that forgot the batch) still shows.
    target->target_refresh();
    return;
  }
  if (std::find(received.begin(), received.end(), target) == received.end())
    received.push_back(target);
}

void trel_output_router::begin_batch() {
  if (batch_depth++ > 0)
    return;
  received.clear();
  if (channel_window)
    channel_window->channel_batch_begin();
}

void trel_output_router::text(const char *text, int length) {
  if (!text || length <= 0)
    return;
  if (diverting && channel_window) {
    channel_window->channel_text(text, length);
    // Duplicated text goes to the main pane itself, never to a popup.
    if (channel_window->duplicate_to_main() && main_pane) {
      main_pane->target_text(text, length);
      touched(main_pane);
    }
    return;
  }
  if (!output)
    return;
  output->target_text(text, length);
  touched(output);
}

void trel_output_router::end_batch() {
  if (batch_depth == 0 || --batch_depth > 0)
    return;
  // Refreshing may run code that changes the set (a pane that goes away), so
  // take the list first.
  std::vector<trel_text_target *> panes;
  panes.swap(received);
  for (trel_text_target *pane : panes)
    pane->target_refresh();
  if (channel_window)
    channel_window->channel_batch_end();
}

int trel_output_router::redirect(const char *name, bool replace) {
  trel_text_target *popup = popups && name ? popups->popup_target(name) : nullptr;
  if (!popup) {
    output = main_pane;
    return 0;
  }
  output = popup;
  if (replace) {
    popup->target_suspend();
    popup->target_clear();
  }
  return 1;
}

void trel_output_router::end_redirect(bool replaced) {
  trel_text_target *pane = output;
  output = main_pane;
  if (!pane)
    return;
  pane->target_refresh();
  if (replaced) {
    // Resuming re-renders the refilled pane; the player keeps the place
    // they were reading at.
    int position = pane->target_scroll_position();
    pane->target_resume();
    pane->target_set_scroll_position(position);
  } else {
    pane->target_scroll_to_end();
  }
  received.erase(std::remove(received.begin(), received.end(), pane), received.end());
}

void trel_output_router::channel_divert(const char *selection) {
  diverting = true;
  if (channel_window)
    channel_window->set_divert_channel(selection ? selection : "");
}

void trel_output_router::channel_undivert() {
  diverting = false;
  if (channel_window)
    channel_window->clear_divert_channel();
}

void trel_output_router::forget(trel_text_target *target) {
  if (!target)
    return;
  received.erase(std::remove(received.begin(), received.end(), target), received.end());
  if (output == target && target != main_pane)
    output = main_pane;
}

void trel_output_router::reset() {
  output = main_pane;
  if (diverting)
    channel_undivert();
}
