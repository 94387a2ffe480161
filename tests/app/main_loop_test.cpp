// The order of work in a tick and the shutdown countdown, without a display.
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Records what each tick asked for, one letter per call.
struct recording_target : trel_tick_target {
  // One letter per call, in call order: F focus, S socket, A an animation step of 20 ms ('?' for
  // any other length), Z status record, M message, L link.
  std::string calls;
  bool logged = false;
  std::vector<std::string> messages, links;
  // orderly_tick and forced_tick hold the tick count at which each exit ran, and stay -1 when it
  // never ran.
  int orderly_tick = -1, forced_tick = -1, ticks = 0;

  void give_input_focus() override { calls += 'F'; }
  void socket_handler() override { calls += 'S'; }
  void animation_tick(int ms) override { calls += ms == 20 ? 'A' : '?'; }
  bool logged_in() override { return logged; }
  void send_status_record() override { calls += 'Z'; }
  void show_deferred_message(const char *text) override {
    calls += 'M';
    messages.push_back(text);
  }
  void open_link(const char *url) override {
    calls += 'L';
    links.push_back(url);
  }
  void orderly_exit() override { orderly_tick = ticks; }
  void forced_exit() override { forced_tick = ticks; }
};

// Ticks are numbered from 1 before each call, so a test can compare against counts such as 9 and
// 10.
void run_ticks(trel_main_loop &loop, recording_target &target, int n) {
  for (int i = 0; i < n; i++) {
    target.ticks++;
    loop.tick(target);
  }
}

TEST(MainLoop, HasWorkUntilTheTickHasDoneEveryRequest) {
  // Each request keeps the timer wanted until a tick has carried it out;
  // then the loop has nothing of its own and the timer may stop.
  struct request_case {
    const char *name;
    void (*make)(trel_main_loop &);
    int ticks_needed;
  };
  const request_case cases[] = {
      {"focus", [](trel_main_loop &l) { l.request_focus(); }, 1},
      {"status record", [](trel_main_loop &l) { l.mark_status_dirty(); }, 1},
      {"deferred message", [](trel_main_loop &l) { l.defer_message("hello"); }, 1},
      {"link", [](trel_main_loop &l) { l.request_link("https://example.org"); }, 1},
      {"exit countdown", [](trel_main_loop &l) { l.system_shutdown_handler(); }, 10},
  };
  // Each case uses a fresh loop, logged in so the status record is not held back. The countdown
  // needs 10 ticks because its forced exit comes on the tenth tick after the request.
  for (const request_case &c : cases) {
    trel_main_loop loop;
    recording_target target;
    target.logged = true;
    loop.set_constructed();
    EXPECT_FALSE(loop.has_work(true)) << c.name;
    c.make(loop);
    for (int tick = 0; tick < c.ticks_needed; tick++) {
      EXPECT_TRUE(loop.has_work(true)) << c.name << " before tick " << tick;
      run_ticks(loop, target, 1);
    }
    EXPECT_FALSE(loop.has_work(true)) << c.name;
  }
}

TEST(MainLoop, AStatusRecordWaitingForLoginIsNoWorkYet) {
  trel_main_loop loop;
  loop.set_constructed();
  loop.mark_status_dirty();
  // has_work's argument is whether the session is logged in: a dirty status record counts as work
  // only then.
  EXPECT_FALSE(loop.has_work(false));
  EXPECT_TRUE(loop.has_work(true));
}

TEST(MainLoop, DoesNothingBeforeConstructionFinished) {
  trel_main_loop loop;
  recording_target target;
  loop.request_focus();
  // Without set_constructed, even a pending focus request yields no call at all over three ticks,
  // not even the socket or animation steps.
  run_ticks(loop, target, 3);
  EXPECT_EQ(target.calls, "");
}

TEST(MainLoop, TickRunsItsStepsInOrder) {
  trel_main_loop loop;
  recording_target target;
  loop.set_constructed();
  target.logged = true;
  loop.request_focus();
  loop.mark_status_dirty();
  loop.defer_message("hello");
  loop.request_link("http://example.invalid/");
  run_ticks(loop, target, 1);
  // One tick runs focus, socket, animation, status record, message and link in that order. The
  // second tick repeats only the socket and animation steps.
  EXPECT_EQ(target.calls, "FSAZML");
  run_ticks(loop, target, 1);
  EXPECT_EQ(target.calls, "FSAZMLSA") << "one-shot requests must not repeat";
}

TEST(MainLoop, StatusRecordWaitsForLoginAndIsSentOnce) {
  trel_main_loop loop;
  recording_target target;
  loop.set_constructed();
  loop.mark_status_dirty();
  loop.mark_status_dirty();
  // Two marks and two ticks while logged out send nothing. Three ticks after login send exactly
  // one record, so marking is a flag rather than a count, and sending clears it.
  run_ticks(loop, target, 2);
  EXPECT_EQ(target.calls.find('Z'), std::string::npos);
  target.logged = true;
  run_ticks(loop, target, 3);
  EXPECT_EQ(std::count(target.calls.begin(), target.calls.end(), 'Z'), 1);
  EXPECT_FALSE(loop.is_status_dirty());
}

TEST(MainLoop, DeferredMessagesAccumulateAndAreCut) {
  trel_main_loop loop;
  recording_target target;
  loop.set_constructed();
  loop.defer_message("one ");
  loop.defer_message("two");
  loop.defer_message(std::string(7000, 'x').c_str());
  run_ticks(loop, target, 1);
  ASSERT_EQ(target.messages.size(), 1u);
  // "one ", "two" and 7000 x's join into one message of 7007 characters. It is delivered as a
  // single message cut to 5999.
  EXPECT_EQ(target.messages[0].size(), 5999u);
  EXPECT_EQ(target.messages[0].substr(0, 7), "one two");
}

TEST(MainLoop, LinkIsCutAt1023Characters) {
  trel_main_loop loop;
  recording_target target;
  loop.set_constructed();
  loop.request_link(std::string(2000, 'u').c_str());
  run_ticks(loop, target, 1);
  ASSERT_EQ(target.links.size(), 1u);
  // A 2000-character link arrives cut to 1023.
  EXPECT_EQ(target.links[0].size(), 1023u);
}

TEST(MainLoop, ShutdownRunsOrderlyExitOnNinthTickThenForcesOneLater) {
  trel_main_loop loop;
  recording_target target;
  loop.set_constructed();
  loop.system_shutdown_handler();
  run_ticks(loop, target, 8);
  EXPECT_EQ(target.orderly_tick, -1);
  run_ticks(loop, target, 1);
  EXPECT_EQ(target.orderly_tick, 9);
  // After the orderly exit on tick 9 the countdown reads 1, so the next tick forces the exit.
  EXPECT_EQ(loop.exit_countdown(), 1);
  run_ticks(loop, target, 1);
  EXPECT_EQ(target.forced_tick, 10);
}

TEST(MainLoop, SecondShutdownRequestRestartsTheCountdown) {
  trel_main_loop loop;
  recording_target target;
  loop.set_constructed();
  loop.system_shutdown_handler();
  run_ticks(loop, target, 5);
  // The second request, after five ticks, restarts the countdown from its full length. Both exits
  // are therefore measured from that request: 9 and 10 ticks later.
  loop.system_shutdown_handler();
  int second_request_at = target.ticks;
  run_ticks(loop, target, 12);
  EXPECT_EQ(target.orderly_tick - second_request_at, 9);
  EXPECT_EQ(target.forced_tick - second_request_at, 10);
}

TEST(MainLoop, WatchdogEndsAProcessWhoseTeardownHangs) {
  // The window (and its timer) is gone after the orderly exit; a process
  // that still runs must end anyway, with status 0.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child arms a 50 ms watchdog and then sleeps 30 s. Reaching _exit(7) would mean the
  // watchdog never fired. The parent polls every 10 ms for up to 20 s and kills the child when
  // that runs out.
  if (child == 0) {
    trel_arm_exit_watchdog(50);
    sleep(30); // a teardown that never finishes
    _exit(7);
  }
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  pid_t done = 0;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline)
    usleep(10000);
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the watchdog did not end the process";
  }
  // The child must end normally with status 0: not with 7 from running on, and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
