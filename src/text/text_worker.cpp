// The text worker: one chunk filling, a few queued, one being interpreted.
#include "text/text_worker.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <exception>

#include "support/debug_log.h"

trel_text_worker::trel_text_worker() {
  filling_.reserve(TREL_TEXT_WORKER_CHUNK + 4096);
}

trel_text_worker::~trel_text_worker() {
  drain();
  if (!thread_.joinable())
    return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void trel_text_worker::submit(trel_text_sink *sink, const char *text, int length) {
  if (!sink || !text || length <= 0)
    return;
  segment_head head;
  if (has_last_) {
    std::memcpy(&head, filling_.data() + last_head_, sizeof head);
    if (head.sink == sink && int64_t(head.length) + length <= INT_MAX) {
      // More text for the same pane: the segment grows.
      head.length += uint32_t(length);
      std::memcpy(filling_.data() + last_head_, &head, sizeof head);
      filling_.insert(filling_.end(), text, text + length);
      if (filling_.size() >= TREL_TEXT_WORKER_CHUNK)
        hand_over();
      return;
    }
  }
  head = segment_head{sink, uint32_t(length)};
  last_head_ = filling_.size();
  has_last_ = true;
  const char *head_bytes = reinterpret_cast<const char *>(&head);
  filling_.insert(filling_.end(), head_bytes, head_bytes + sizeof head);
  filling_.insert(filling_.end(), text, text + length);
  if (filling_.size() >= TREL_TEXT_WORKER_CHUNK)
    hand_over();
}

void trel_text_worker::drain() {
  // A sink that asks for its own text to settle while the worker runs it
  // has it already: waiting here would wait for ever.
  if (std::this_thread::get_id() == worker_id_)
    return;
  if (!filling_.empty())
    hand_over();
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queued_.empty() && !busy_; });
}

void trel_text_worker::take_all(const std::vector<char> &chunk) {
  size_t at = 0;
  while (at + sizeof(segment_head) <= chunk.size()) {
    segment_head head;
    std::memcpy(&head, chunk.data() + at, sizeof head);
    at += sizeof head;
    head.sink->take_text(chunk.data() + at, int(head.length));
    at += head.length;
  }
}

void trel_text_worker::hand_over() {
  has_last_ = false;
  if (!thread_.joinable() && !start_failed_) {
    try {
      thread_ = std::thread([this] { run(); });
      worker_id_ = thread_.get_id();
    } catch (const std::exception &) {
      start_failed_ = true;
      if (debug_level >= 1)
        trel_client_debug_printf("trel_text_worker: no thread, text is interpreted in place.\n");
    }
  }
  if (start_failed_) {
    // Taken from a buffer of its own, so that a sink that submits or
    // settles meanwhile finds an empty one.
    std::vector<char> chunk;
    chunk.swap(filling_);
    take_all(chunk);
    if (filling_.empty()) {
      chunk.clear();
      filling_.swap(chunk); // keep the capacity
    }
    return;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queued_.size() < TREL_TEXT_WORKER_QUEUED; });
    queued_.push_back(std::move(filling_));
    // The buffers keep their capacity: a spare one takes the next text.
    if (spare_.empty()) {
      filling_ = std::vector<char>();
      filling_.reserve(TREL_TEXT_WORKER_CHUNK + 4096);
    } else {
      filling_ = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  changed_.notify_all();
}

void trel_text_worker::run() {
  // Whatever the interpreter logs about this text is the server's doing.
  trel_debug_server_scope server_caused;
  // The caller's thread runs the input line, the records and the painting:
  // where the two meet on one core, it goes first, and the worker catches up
  // whenever the caller pauses (the queue gives it the slack). A failure
  // leaves the thread at the caller's priority.
  const id_t self = id_t(gettid());
  errno = 0;
  const int niceness = getpriority(PRIO_PROCESS, self);
  if (errno == 0)
    setpriority(PRIO_PROCESS, self, std::min(niceness + TREL_TEXT_WORKER_NICENESS, 19));
  std::vector<char> working;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (queued_.empty())
      return; // stopping, and nothing left
    working = std::move(queued_.front());
    queued_.pop_front();
    busy_ = true;
    lock.unlock();
    changed_.notify_all(); // the queue has room again
    try {
      take_all(working);
    } catch (const std::exception &) {
      // Out of memory inside a pane: its chunk is lost, the client goes on.
      if (debug_level >= 1)
        trel_client_debug_printf("trel_text_worker: text of %zu bytes lost, out of memory.\n",
                                 working.size());
    }
    working.clear();
    lock.lock();
    // Every buffer stays in the round: filling, queued, worked on, spare.
    spare_.push_back(std::move(working));
    busy_ = false;
    changed_.notify_all();
  }
}

trel_text_worker &trel_shared_text_worker() {
  static trel_text_worker *worker = new trel_text_worker;
  return *worker;
}
