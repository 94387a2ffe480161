// The text worker: each pane's text arrives whole and in order on the worker
// thread, a drain waits for all of it, the caller runs only so far ahead, the
// worker runs below the caller's priority, and an interpreter fed through the
// worker ends as one fed directly.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "text/ansi_interpreter.h"
#include "text/text_test_support.h"
#include "text/text_worker.h"

namespace {

// Random pieces, some far longer than a chunk, as the framing hands them over.
std::vector<std::string> random_pieces(unsigned seed, int count) {
  std::mt19937 random(seed);
  std::vector<std::string> pieces;
  for (int i = 0; i < count; i++) {
    size_t length = random() % 8 == 0 ? TREL_TEXT_WORKER_CHUNK + random() % 70000 : random() % 300;
    std::string piece;
    for (size_t k = 0; k < length; k++)
      piece += char('a' + random() % 26);
    pieces.push_back(piece);
  }
  return pieces;
}

// A sink that keeps what it takes, slowly, so the caller runs ahead.
struct collecting_sink : trel_text_sink {
  void take_text(const char *text, int length) override {
    if (std::this_thread::get_id() == caller)
      on_caller = true;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    taken.append(text, size_t(length));
    calls++;
  }
  std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> on_caller{false};
  std::string taken;
  int calls = 0;
};

TEST(text_worker, each_sink_gets_its_text_whole_and_in_order_on_another_thread) {
  collecting_sink first, second;
  std::string sent_first, sent_second;
  {
    trel_text_worker worker;
    std::mt19937 random(3);
    for (const std::string &piece : random_pieces(7, 300)) {
      // Pieces alternate between the sinks in runs, as text between records does.
      bool to_first = random() % 3 != 0;
      worker.submit(to_first ? &first : &second, piece.data(), int(piece.size()));
      (to_first ? sent_first : sent_second) += piece;
    }
    worker.submit(&first, nullptr, 5); // nothing
    worker.submit(&first, "x", 0);
    worker.submit(nullptr, "x", 1);
    worker.drain();
    EXPECT_EQ(first.taken, sent_first) << "a drain returns once everything is taken";
    EXPECT_EQ(second.taken, sent_second);
    EXPECT_FALSE(first.on_caller);
    EXPECT_FALSE(second.on_caller);
    worker.submit(&second, "tail", 4); // less than a chunk: taken when the worker goes
  }
  EXPECT_EQ(second.taken, sent_second + "tail");
}

// A sink that holds the worker in its first call until the test lets it go.
struct gated_sink : trel_text_sink {
  void take_text(const char *, int length) override {
    if (calls++ == 0) {
      std::unique_lock<std::mutex> lock(mutex);
      inside = true;
      changed.notify_all();
      changed.wait(lock, [this] { return open; });
    }
    taken += length;
  }
  void wait_inside() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return inside; });
  }
  void let_go() {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    changed.notify_all();
  }
  std::mutex mutex;
  std::condition_variable changed;
  bool inside = false;
  bool open = false;
  int calls = 0;
  long long taken = 0;
};

TEST(text_worker, the_caller_runs_a_bounded_number_of_chunks_ahead_of_a_stalled_worker) {
  gated_sink sink;
  trel_text_worker worker;
  const std::string chunk(TREL_TEXT_WORKER_CHUNK, 'a');
  worker.submit(&sink, chunk.data(), int(chunk.size()));
  sink.wait_inside();
  // The worker is held inside the first chunk: the next ones only queue up,
  // until the queue is full and the caller waits.
  std::atomic<size_t> returned{0};
  std::thread caller([&] {
    for (size_t i = 0; i <= TREL_TEXT_WORKER_QUEUED; i++) {
      worker.submit(&sink, chunk.data(), int(chunk.size()));
      returned++;
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (returned < TREL_TEXT_WORKER_QUEUED && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(returned, TREL_TEXT_WORKER_QUEUED);
  sink.let_go();
  caller.join();
  worker.drain();
  EXPECT_EQ(sink.taken, (long long)(TREL_TEXT_WORKER_QUEUED + 2) * (long long)chunk.size());
}

// Notes the priority of the thread it runs on.
struct priority_sink : trel_text_sink {
  void take_text(const char *, int) override {
    niceness = getpriority(PRIO_PROCESS, id_t(gettid()));
  }
  int niceness = -100;
};

TEST(text_worker, the_worker_runs_below_the_callers_priority) {
  priority_sink sink;
  trel_text_worker worker;
  worker.submit(&sink, "text", 4);
  worker.drain();
  const int caller = getpriority(PRIO_PROCESS, id_t(gettid()));
  EXPECT_EQ(sink.niceness, std::min(caller + TREL_TEXT_WORKER_NICENESS, 19));
}

TEST(text_worker, runs_of_text_for_one_sink_arrive_in_few_calls) {
  collecting_sink sink;
  trel_text_worker worker;
  for (int i = 0; i < 1000; i++)
    worker.submit(&sink, "0123456789", 10);
  worker.drain();
  EXPECT_EQ(sink.taken.size(), 10000u);
  EXPECT_EQ(sink.calls, 1) << "consecutive pieces for one sink join";
}

// A sink that waits for its own text from inside the worker must not hang.
struct draining_sink : trel_text_sink {
  explicit draining_sink(trel_text_worker &w) : worker(w) {}
  void take_text(const char *, int length) override {
    worker.drain();
    taken += length;
  }
  trel_text_worker &worker;
  int taken = 0;
};

TEST(text_worker, a_sink_that_drains_from_the_worker_goes_on) {
  trel_text_worker worker;
  draining_sink sink(worker);
  std::string chunk(TREL_TEXT_WORKER_CHUNK, 'a');
  worker.submit(&sink, chunk.data(), int(chunk.size()));
  worker.drain();
  EXPECT_EQ(sink.taken, int(chunk.size()));
}

// An interpreter as a text sink, for feeding through the worker.
class interpreting_pane : public trel_text_sink {
public:
  interpreting_pane() : store(limits()), ansi(store, limits()) { set_monospace(store, 1, 60); }
  static trel_text_limits limits() {
    trel_text_limits tight;
    tight.max_lines = 200;
    tight.max_bytes = 9000;
    return tight;
  }
  void take_text(const char *text, int length) override { ansi.process_ansi_text(text, length); }

  trel_textctrl_store store;
  trel_ansi_interpreter ansi;
};

std::vector<std::string> render_runs(trel_ansi_interpreter &ansi) {
  std::vector<std::string> runs;
  ansi.flushed_render_list().for_each_run([&](const trel_render_run &run) {
    runs.push_back(std::to_string(run.red) + "," + std::to_string(run.attribute) + ":" +
                   std::string(run.text, size_t(run.length)));
  });
  return runs;
}

TEST(text_worker, an_interpreter_fed_through_the_worker_ends_as_one_fed_directly) {
  // Coloured game-like text cut into the short pieces between records, with
  // sequences split across pieces.
  std::mt19937 random(99);
  const char *codes[] = {"\x1b[0m", "\x1b[1m", "\x1b[31m", "\x1b[36m", "\x1b[2m", "\x1b[37m"};
  std::string stream;
  for (int i = 0; i < 20000; i++) {
    int choice = int(random() % 12);
    if (choice < 6)
      stream += codes[choice];
    else if (choice < 8)
      stream += "\r\n";
    else
      stream += std::string(1 + random() % 30, char('a' + random() % 26));
  }
  interpreting_pane direct, through, other;
  {
    trel_text_worker worker;
    for (size_t at = 0; at < stream.size();) {
      size_t length = std::min(stream.size() - at, size_t(1 + random() % 200));
      direct.take_text(stream.data() + at, int(length));
      worker.submit(&through, stream.data() + at, int(length));
      // Another pane's text in between, as the channel window's is.
      worker.submit(&other, "\x1b[31mx\n", 7);
      at += length;
    }
    worker.drain();
    EXPECT_EQ(store_lines(through.store), store_lines(direct.store));
    EXPECT_EQ(store_colour_runs(through.store), store_colour_runs(direct.store));
  }
  EXPECT_EQ(render_runs(through.ansi), render_runs(direct.ansi));
}

} // namespace
