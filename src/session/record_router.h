// trel_record_router: the table from a record's tag to the panel modules
// that registered for it. The session classifies a record once and routes it
// here; the modules (status, automap, channels, popups, buttons, audio,
// display settings) never see the framing or the session.
#pragma once
#include "session/tag_table.h"

#include <vector>

// A panel module's side of a record.
class trel_record_receiver {
public:
  virtual ~trel_record_receiver() = default;
  // One record of a tag the receiver registered for. number is the button
  // number of "b<n>" and "bf<n>" records and 0 for every other tag; data is
  // never null and holds length bytes before its terminating NUL.
  virtual void receive_record(trel_tag tag, int number, const char *data, int length) = 0;
};

class trel_record_router {
public:
  // Adds receiver for tag; receivers of one tag are called in the order they
  // were added. The router does not own the receiver.
  void add(trel_tag tag, trel_record_receiver *receiver);
  // Forgets receiver for every tag (a module that goes away).
  void remove(trel_record_receiver *receiver);
  // Hands the record to every receiver of its tag; returns how many took it
  // (0 when no module registered for the tag).
  int route(trel_tag tag, int number, const char *data, int length) const;
  // How many receivers tag has.
  int receivers(trel_tag tag) const;

private:
  struct entry {
    trel_tag tag;
    trel_record_receiver *receiver;
  };
  std::vector<entry> table;
};
