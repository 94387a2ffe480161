// The record router's table.
#include "session/record_router.h"

#include <algorithm>

void trel_record_router::add(trel_tag tag, trel_record_receiver *receiver) {
  if (receiver)
    table.push_back({tag, receiver});
}

void trel_record_router::remove(trel_record_receiver *receiver) {
  table.erase(std::remove_if(table.begin(), table.end(),
                             [receiver](const entry &e) { return e.receiver == receiver; }),
              table.end());
}

int trel_record_router::route(trel_tag tag, int number, const char *data, int length) const {
  if (!data) {
    data = "";
    length = 0;
  }
  int taken = 0;
  // A receiver may add or remove receivers while it runs, so walk by index
  // over a table that may change size.
  for (size_t i = 0; i < table.size(); i++) {
    if (table[i].tag != tag)
      continue;
    table[i].receiver->receive_record(tag, number, data, length);
    taken++;
  }
  return taken;
}

int trel_record_router::receivers(trel_tag tag) const {
  return static_cast<int>(
      std::count_if(table.begin(), table.end(), [tag](const entry &e) { return e.tag == tag; }));
}
