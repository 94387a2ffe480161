// Fuzzes the HTTP engine's response side: the bytes arrive as the client's
// reply to a GET, cut into blocks at places the input chooses, and the
// callbacks must come in a sane order with bounded values.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "net/http_engine.h"

namespace {

// An assertion that holds in optimised builds too.
#define check(condition)                                                                           \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      fprintf(stderr, "check failed: %s\n", #condition);                                           \
      abort();                                                                                     \
    }                                                                                              \
  } while (0)

struct observer {
  int heads = 0;
  int completes = 0;
  long long body_in_message = 0;
  bool in_message = false;
};

int on_head(trel_http_data_processor_oline *e, void *self) {
  observer *o = static_cast<observer *>(self);
  check(e->status_code >= 1 && e->status_code <= 999);
  check(e->content_length >= -1);
  o->heads++;
  o->in_message = true;
  o->body_in_message = 0;
  return 1;
}

int on_data(trel_http_data_processor_oline *e, void *self, const unsigned char *, int length) {
  observer *o = static_cast<observer *>(self);
  check(o->in_message);
  check(length > 0);
  o->body_in_message += length;
  if (!e->chunked_rx && e->content_length >= 0)
    check(o->body_in_message <= e->content_length);
  return 1;
}

int on_complete(trel_http_data_processor_oline *, void *self) {
  observer *o = static_cast<observer *>(self);
  o->completes++;
  check(o->completes <= o->heads);
  o->in_message = false;
  return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  // The first byte picks the block size, so line ends fall across blocks.
  size_t block = data[0] % 17 + 1;
  data++;
  size--;
  observer o;
  trel_http_data_processor_oline engine;
  engine.user_data = &o;
  engine.callback_message_received = on_head;
  engine.callback_content_data_received = on_data;
  engine.callback_message_complete = on_complete;
  engine.close_requested = size % 2;
  if (!engine.start_http_GET("fuzz.example", "/soundpack/x.ogg"))
    return 0;
  char out[256];
  while (engine.get_tx_data(out, sizeof out) > 0) {
  }
  bool failed = false;
  for (size_t at = 0; at < size; at += block) {
    size_t n = size - at < block ? size - at : block;
    int r = engine.process_rx_data(data + at, static_cast<int>(n));
    check(r >= -1 && r <= 1);
    check(engine.line_length >= 0 && engine.line_length <= 5999);
    check(engine.chunk_remaining >= 0);
    if (failed)
      check(r == -1);
    if (engine.failed)
      failed = true;
    if (r < 0)
      break;
  }
  return 0;
}
