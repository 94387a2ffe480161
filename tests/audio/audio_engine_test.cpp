// The engine's lifecycle answers and its mixer hand-over, with the output
// that needs no device: the test pulls samples through the callback itself.
#include "audio/audio_engine.h"

#include "audio/audio_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pulls frames through the callback; returns the left channel.
std::vector<int16_t> pull(trel_audio_engine &engine, int frames, int *result = nullptr) {
  // Two interleaved samples per frame; the callback fills left and right alternately.
  std::vector<int16_t> out(2 * frames);
  // The callback's return is passed back through result: the tests expect 1 while running and 0
  // once stopped.
  int r = engine.callback(out.data(), frames);
  if (result)
    *result = r;
  std::vector<int16_t> left;
  for (int i = 0; i < frames; i++)
    left.push_back(out[2 * i]);
  return left;
}

} // namespace

// starting stays true until the first callback pull. A second start while starting, and
// start_audio once running, both return 0, only log, and leave the engine running.
TEST(AudioEngine, SecondStartReportsStartingThenRunningAndChangesNothing) {
  audio_log_capture log(2);
  trel_audio_engine engine;
  ASSERT_EQ(engine.start_without_device(), 1);
  EXPECT_TRUE(engine.starting());
  EXPECT_EQ(engine.start_without_device(), 0);
  EXPECT_TRUE(log.contains("Error in start_audio(), startup already in progress.\n"));
  int result = -1;
  pull(engine, 16, &result);
  EXPECT_EQ(result, 1) << "the callback must continue while running";
  EXPECT_FALSE(engine.starting());
  EXPECT_EQ(engine.start_audio(), 0);
  EXPECT_TRUE(log.contains("Error in start_audio(), audio already enabled.\n"));
  EXPECT_TRUE(engine.running());
}

// Stopping a never-started engine only logs. After a start and a stop, neither flag is set and the
// callback returns 0.
TEST(AudioEngine, StopWhileStoppedOnlyReports) {
  audio_log_capture log(2);
  trel_audio_engine engine;
  engine.stop_audio();
  EXPECT_TRUE(log.contains("Error in stop_audio(), audio not enabled.\n"));
  EXPECT_FALSE(engine.running());
  ASSERT_EQ(engine.start_without_device(), 1);
  engine.stop_audio();
  EXPECT_FALSE(engine.running());
  EXPECT_FALSE(engine.starting());
  int result = -1;
  pull(engine, 4, &result);
  EXPECT_EQ(result, 0) << "the callback must complete once stopped";
}

// Added while not started, the sound never enters the mixer, and the guard's count of zero shows
// it was destroyed at once.
TEST(AudioEngine, SoundAddedWhileStoppedIsGoneAtOnceWithItsReference) {
  trel_audio_engine engine;
  trel_sound_data_guard guard;
  const unsigned char data[400] = {};
  engine.add_sound(std::make_unique<trel_audio_playout_mono_memory>(guard, data, sizeof data));
  EXPECT_EQ(engine.mixer().active_count(), 0);
  EXPECT_EQ(guard.count(), 0);
}

// The guard counts the two live references; stop destroys both sounds and empties the mixer.
TEST(AudioEngine, StopDestroysPlayingSoundsAndReleasesTheirData) {
  trel_audio_engine engine;
  trel_sound_data_guard guard;
  const unsigned char data[4000] = {1};
  ASSERT_EQ(engine.start_without_device(), 1);
  engine.add_sound(std::make_unique<trel_audio_playout_stereo_memory>(guard, data, sizeof data));
  engine.add_sound(std::make_unique<trel_audio_playout_stereo_memory>(guard, data, sizeof data));
  EXPECT_EQ(guard.count(), 2);
  pull(engine, 10);
  engine.stop_audio();
  EXPECT_EQ(guard.count(), 0);
  EXPECT_EQ(engine.mixer().active_count(), 0);
}

TEST(AudioEngine, WallBumpAndTickLeaveTheListAfterTheirLength) {
  struct {
    std::unique_ptr<trel_audio_object> sound;
    int length;
  } cases[] = {{std::make_unique<trel_audio_wall_bump>(), 661},
               {std::make_unique<trel_audio_noise_tick>(), 352}};
  for (auto &c : cases) {
    trel_audio_engine engine;
    ASSERT_EQ(engine.start_without_device(), 1);
    engine.add_sound(std::move(c.sound));
    // After length minus one frames the sound is still active; the one frame that follows takes it
    // out.
    pull(engine, c.length - 1);
    EXPECT_EQ(engine.mixer().active_count(), 1) << "length " << c.length;
    pull(engine, 1);
    EXPECT_EQ(engine.mixer().active_count(), 0) << "length " << c.length;
    // Finished but not yet destroyed: the GUI thread's reap does that.
    EXPECT_EQ(engine.mixer().reap(true), 1);
  }
}

TEST(AudioEngine, BumpComesOutOfTheCallbackAsItsSamples) {
  trel_audio_engine engine;
  ASSERT_EQ(engine.start_without_device(), 1);
  engine.add_sound(std::make_unique<trel_audio_wall_bump>());
  // 700 frames is more than the bump's 661, so frames 661 to 699 must all be silence.
  std::vector<int16_t> left = pull(engine, 700);
  EXPECT_EQ(left[0], 74);
  EXPECT_EQ(left[110], 8214);
  EXPECT_NE(left[660], 0);
  for (int i = 661; i < 700; i++)
    ASSERT_EQ(left[i], 0) << "sample " << i;
}
