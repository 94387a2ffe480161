// The text worker: one chunk filling, one queued, one being interpreted.
#include "text/text_worker.h"

#include <system_error>

#include "support/debug_log.h"

trel_text_worker::trel_text_worker(std::function<void(const char *, int)> take)
    : take_(std::move(take)) {
  filling_.reserve(TREL_TEXT_WORKER_CHUNK);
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

void trel_text_worker::submit(const char *text, int length) {
  if (!text || length <= 0)
    return;
  filling_.insert(filling_.end(), text, text + length);
  if (filling_.size() >= TREL_TEXT_WORKER_CHUNK)
    hand_over();
}

void trel_text_worker::drain() {
  if (!filling_.empty())
    hand_over();
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queued_.empty() && !busy_; });
}

void trel_text_worker::hand_over() {
  if (!thread_.joinable() && !start_failed_) {
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error &) {
      start_failed_ = true;
      if (debug_level >= 1)
        trel_client_debug_printf("trel_text_worker: no thread, text is interpreted in place.\n");
    }
  }
  if (start_failed_) {
    take_(filling_.data(), int(filling_.size()));
    filling_.clear();
    return;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queued_.empty(); });
    queued_.swap(filling_); // the buffers keep their capacity
  }
  changed_.notify_all();
}

void trel_text_worker::run() {
  // Whatever the interpreter logs about this text is the server's doing.
  trel_debug_server_scope server_caused;
  std::vector<char> working;
  working.reserve(TREL_TEXT_WORKER_CHUNK);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (queued_.empty())
      return; // stopping, and nothing left
    working.swap(queued_);
    busy_ = true;
    lock.unlock();
    changed_.notify_all(); // the queue has room again
    take_(working.data(), int(working.size()));
    working.clear();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}
