// The text worker and the asynchronous text target: text arrives whole and in
// order on the worker thread, every other call to the pane waits for it, and
// an interpreter fed through the worker ends as one fed directly.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "text/ansi_interpreter.h"
#include "text/async_text_target.h"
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

TEST(text_worker, text_arrives_whole_and_in_order_on_another_thread) {
  std::string taken;
  std::atomic<bool> off_caller{true};
  const std::thread::id caller = std::this_thread::get_id();
  std::string sent;
  {
    trel_text_worker worker([&](const char *text, int length) {
      if (std::this_thread::get_id() == caller)
        off_caller = false;
      // A slow consumer: the caller runs ahead and must wait at a drain.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      taken.append(text, size_t(length));
    });
    for (const std::string &piece : random_pieces(7, 300)) {
      worker.submit(piece.data(), int(piece.size()));
      sent += piece;
    }
    worker.submit(nullptr, 5); // nothing
    worker.submit("x", 0);
    worker.drain();
    EXPECT_EQ(taken, sent) << "a drain returns once everything is taken";
    EXPECT_TRUE(off_caller);
    worker.submit("tail", 4); // less than a chunk: taken when the worker goes
  }
  EXPECT_EQ(taken, sent + "tail");
}

// A pane that logs every call, and checks that the text before each call is in.
class logging_pane : public trel_text_target {
public:
  void target_text(const char *text, int length) override {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    text_.append(text, size_t(length));
  }
  void target_refresh() override { log("refresh"); }
  void target_suspend() override { log("suspend"); }
  void target_resume() override { log("resume"); }
  void target_clear() override { log("clear"); }
  void target_scroll_to_end() override { log("end"); }
  int target_scroll_position() override {
    log("position");
    return 42;
  }
  void target_set_scroll_position(int position) override {
    log("to " + std::to_string(position));
  }
  void target_colorflash(const char *payload) override { log(std::string("flash ") + payload); }

  std::vector<std::string> calls;

private:
  void log(const std::string &call) { calls.push_back(text_ + ":" + call); }
  std::string text_;
};

TEST(async_text_target, every_other_call_sees_the_text_before_it) {
  logging_pane pane;
  trel_async_text_target target(pane);
  struct step {
    const char *text;
    void (*call)(trel_text_target &);
  };
  const step steps[] = {
      {"a", [](trel_text_target &t) { t.target_refresh(); }},
      {"b", [](trel_text_target &t) { t.target_suspend(); }},
      {"c", [](trel_text_target &t) { t.target_resume(); }},
      {"d", [](trel_text_target &t) { t.target_clear(); }},
      {"e", [](trel_text_target &t) { t.target_scroll_to_end(); }},
      {"f", [](trel_text_target &t) { EXPECT_EQ(t.target_scroll_position(), 42); }},
      {"g", [](trel_text_target &t) { t.target_set_scroll_position(3); }},
      {"h", [](trel_text_target &t) { t.target_colorflash("r1"); }},
  };
  for (const step &s : steps) {
    target.target_text(s.text, 1);
    s.call(target);
  }
  EXPECT_EQ(pane.calls, (std::vector<std::string>{"a:refresh", "ab:suspend", "abc:resume",
                                                  "abcd:clear", "abcde:end", "abcdef:position",
                                                  "abcdefg:to 3", "abcdefgh:flash r1"}));
}

// An interpreter as a text target, for feeding through the worker.
class interpreting_pane : public trel_text_target {
public:
  interpreting_pane() : store(limits()), ansi(store, limits()) { set_monospace(store, 1, 60); }
  static trel_text_limits limits() {
    trel_text_limits tight;
    tight.max_lines = 200;
    tight.max_bytes = 9000;
    return tight;
  }
  void target_text(const char *text, int length) override { ansi.process_ansi_text(text, length); }
  void target_refresh() override {}
  void target_suspend() override {}
  void target_resume() override {}
  void target_clear() override {}
  void target_scroll_to_end() override {}
  int target_scroll_position() override { return 0; }
  void target_set_scroll_position(int) override {}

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

TEST(async_text_target, an_interpreter_fed_through_the_worker_ends_as_one_fed_directly) {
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
  interpreting_pane direct, through;
  {
    trel_async_text_target target(through);
    for (size_t at = 0; at < stream.size();) {
      size_t length = std::min(stream.size() - at, size_t(1 + random() % 200));
      direct.target_text(stream.data() + at, int(length));
      target.target_text(stream.data() + at, int(length));
      at += length;
    }
    target.wait();
    EXPECT_EQ(store_lines(through.store), store_lines(direct.store));
    EXPECT_EQ(store_colour_runs(through.store), store_colour_runs(direct.store));
  }
  EXPECT_EQ(render_runs(through.ansi), render_runs(direct.ansi));
}

} // namespace
