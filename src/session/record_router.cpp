// The record router's table.
#include "session/record_router.h"

#include <algorithm>

void trel_record_router::add(trel_tag tag, trel_record_receiver *receiver) {
  if (receiver)
    by_tag[int(tag)].push_back(receiver);
}

void trel_record_router::remove(trel_record_receiver *receiver) {
  for (std::vector<trel_record_receiver *> &listeners : by_tag)
    listeners.erase(std::remove(listeners.begin(), listeners.end(), receiver), listeners.end());
  unsettled.erase(std::remove(unsettled.begin(), unsettled.end(), receiver), unsettled.end());
}

int trel_record_router::route(trel_tag tag, int number, const char *data, int length) {
  if (!data) {
    data = "";
    length = 0;
  }
  int taken = 0;
  // A receiver may add or remove receivers while it runs, so walk by index
  // over a list that may change size.
  const std::vector<trel_record_receiver *> &listeners = by_tag[int(tag)];
  for (size_t i = 0; i < listeners.size(); i++) {
    trel_record_receiver *receiver = listeners[i];
    if (text_barrier && !receiver->runs_beside_text())
      text_barrier();
    receiver->receive_record(tag, number, data, length);
    taken++;
    if (batch_depth == 0) {
      if (text_barrier)
        text_barrier();
      receiver->records_settled();
    } else if (std::find(unsettled.begin(), unsettled.end(), receiver) == unsettled.end())
      unsettled.push_back(receiver);
  }
  return taken;
}

void trel_record_router::end_batch() {
  if (batch_depth == 0 || --batch_depth > 0)
    return;
  // A receiver may route or remove receivers while it settles: the list is
  // taken first, and one removed meanwhile is skipped.
  std::vector<trel_record_receiver *> due;
  due.swap(unsettled);
  // Settling may lay the window out anew, which the main pane's text must not see half done.
  if (text_barrier && !due.empty())
    text_barrier();
  for (trel_record_receiver *receiver : due)
    if (registered(receiver))
      receiver->records_settled();
}

bool trel_record_router::registered(const trel_record_receiver *receiver) const {
  for (const std::vector<trel_record_receiver *> &listeners : by_tag)
    if (std::find(listeners.begin(), listeners.end(), receiver) != listeners.end())
      return true;
  return false;
}

int trel_record_router::receivers(trel_tag tag) const {
  return static_cast<int>(by_tag[int(tag)].size());
}
