// trel_text_worker: interprets the server text of the text panes on a thread
// of its own, in the order it was submitted, while the caller goes on with
// the framing, the records and painting. Text is gathered into chunks, so the
// threads meet once per chunk rather than once per run between two records;
// a chunk holds the text of any number of panes, each piece tagged with its
// pane. The caller must drain() before it touches what a sink works on.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// What the worker hands text to; take_text runs on the worker thread.
class trel_text_sink {
public:
  virtual ~trel_text_sink() = default;
  virtual void take_text(const char *text, int length) = 0;
};

// Text is handed over once this much is gathered (or at a drain).
constexpr size_t TREL_TEXT_WORKER_CHUNK = 64 * 1024;
// Chunks that may wait while another is worked on. The worker runs below the
// caller's priority (see below) and on a small machine is put aside now and
// then; with a megabyte of slack the caller goes on with the records instead
// of waiting, and the worker catches up in the caller's own pauses (at the
// latest when the caller drains, a few milliseconds of work). The caller
// stays at most this many chunks ahead.
constexpr size_t TREL_TEXT_WORKER_QUEUED = 16;
// How much lower than the caller's the worker thread's priority is (a nice
// value): the caller's thread is the one the player waits for.
constexpr int TREL_TEXT_WORKER_NICENESS = 10;

class trel_text_worker {
public:
  trel_text_worker();
  // Drains, then stops the thread.
  ~trel_text_worker();
  trel_text_worker(const trel_text_worker &) = delete;
  trel_text_worker &operator=(const trel_text_worker &) = delete;

  // Copies the text for sink; hands a full chunk over. The sink must stay
  // alive until a drain() after this call.
  void submit(trel_text_sink *sink, const char *text, int length);
  // Returns once every byte submitted so far has been taken.
  void drain();

private:
  struct segment_head {
    trel_text_sink *sink;
    uint32_t length;
  };
  void hand_over();
  void run();
  static void take_all(const std::vector<char> &chunk);

  std::vector<char> filling_; // the caller's side
  // Where the head of the last segment in filling_ lies, while one does.
  size_t last_head_ = 0;
  bool has_last_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<char>> queued_; // handed over, not yet taken up, oldest first
  std::vector<std::vector<char>> spare_; // taken up, kept for their capacity
  bool busy_ = false;
  bool stopping_ = false;
  // Started with the first chunk; without a thread the caller takes the text.
  std::thread thread_;
  std::thread::id worker_id_;
  bool start_failed_ = false;
};

// The worker of the client's text panes (the main pane's text goes through
// it); made on first use and never destroyed, so it outlives every pane.
trel_text_worker &trel_shared_text_worker();
