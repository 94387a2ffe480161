// trel_record_router: the table from a record's tag to the panel modules
// that registered for it. The session classifies a record once and routes it
// here; the modules (status, automap, channels, popups, buttons, audio,
// display settings) never see the framing or the session.
#pragma once
#include "session/tag_table.h"

#include <functional>
#include <vector>

// A panel module's side of a record.
class trel_record_receiver {
public:
  virtual ~trel_record_receiver() = default;
  // One record of a tag the receiver registered for. number is the button
  // number of "b<n>" and "bf<n>" records and 0 for every other tag; data is
  // never null and holds length bytes before its terminating NUL.
  virtual void receive_record(trel_tag tag, int number, const char *data, int length) = 0;
  // The records of a batch of server data are all in. A receiver that only
  // needs the last of a run of records (the group display, where the hint
  // column's buttons stand) shows it here instead of for every record. Called
  // once at the end of a batch for each receiver that took a record in it,
  // and right after a record routed outside a batch.
  virtual void records_settled() {}
  // True when taking a record touches neither the main text pane nor the
  // window's layout: the main pane's text may then still be interpreted on
  // its own thread meanwhile. Otherwise the router finishes that text first.
  virtual bool runs_beside_text() const { return false; }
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
  int route(trel_tag tag, int number, const char *data, int length);
  // How many receivers tag has.
  int receivers(trel_tag tag) const;
  // Finishes the main pane's pending text; called before a receiver that
  // does not run beside the text takes a record, and before a batch settles.
  void set_text_barrier(std::function<void()> barrier) { text_barrier = std::move(barrier); }

  // A batch of server data: records routed between the two calls are
  // settled together at its end. Batches nest; the outermost one settles.
  void begin_batch() { batch_depth++; }
  void end_batch();

private:
  // Whether receiver is registered for any tag.
  bool registered(const trel_record_receiver *receiver) const;

  // The receivers of each tag, in the order they were added: a flood brings
  // hundreds of thousands of records, each for one or two receivers.
  std::vector<trel_record_receiver *> by_tag[int(trel_tag::unknown) + 1];
  std::function<void()> text_barrier;
  int batch_depth = 0;
  // The receivers that took a record in this batch, each once.
  std::vector<trel_record_receiver *> unsettled;
};
