// trel_text_worker: interprets a pane's server text on a thread of its own,
// in the order it was submitted, while the caller goes on with the framing,
// the records and the other panes. Text is gathered into chunks, so the
// threads meet once per chunk rather than once per run between two records.
// The caller must drain() before it touches what the consumer works on.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Text is handed over once this much is gathered (or at a drain). At most one
// chunk waits while another is worked on, so the worker stays this close.
constexpr size_t TREL_TEXT_WORKER_CHUNK = 32 * 1024;

class trel_text_worker {
public:
  // take runs on the worker thread, one chunk at a time, never two at once.
  explicit trel_text_worker(std::function<void(const char *, int)> take);
  // Drains, then stops the thread.
  ~trel_text_worker();
  trel_text_worker(const trel_text_worker &) = delete;
  trel_text_worker &operator=(const trel_text_worker &) = delete;

  // Copies the text for the worker; hands a full chunk over.
  void submit(const char *text, int length);
  // Returns once every byte submitted so far has been taken.
  void drain();

private:
  void hand_over();
  void run();

  std::function<void(const char *, int)> take_;
  std::vector<char> filling_; // the caller's side
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<char> queued_; // handed over, not yet taken up
  bool busy_ = false;
  bool stopping_ = false;
  // Started with the first chunk; without a thread the caller takes the text.
  std::thread thread_;
  bool start_failed_ = false;
};
