// The sound sources sample by sample: the noise tick's filtered noise, the
// wall bump's triangle wave and the memory playouts with their data guard.
#include "audio/audio_objects.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct run {
  std::vector<int16_t> left, right;
  int calls = 0; // next_sample calls up to and including the one that returned 0
};

// Calls next_sample until it returns 0 (at most limit times).
run play(trel_audio_object &object, int limit = 100000) {
  run r;
  for (int i = 0; i < limit; i++) {
    int16_t l = 1, rr = 1;
    int more = object.next_sample(&l, &rr);
    r.left.push_back(l);
    r.right.push_back(rr);
    r.calls++;
    if (!more)
      break;
  }
  return r;
}

} // namespace

TEST(NoiseTick, LastsThreeHundredFiftyTwoSamplesOfDecayingNoise) {
  trel_audio_noise_tick tick;
  run r = play(tick);
  ASSERT_EQ(r.calls, 352);
  EXPECT_EQ(r.left, r.right);
  // Worked by hand from the generator: state 689052 * 1103515245 + 12345,
  // noise = low 12 bits - 2048, full envelope, filter / 4096.
  const std::vector<int16_t> first = {-813, -574, -898, -140, -748, -1297, -1087, -742};
  EXPECT_EQ(std::vector<int16_t>(r.left.begin(), r.left.begin() + 8), first);
  EXPECT_EQ(std::vector<int16_t>(r.left.end() - 3, r.left.end()),
            (std::vector<int16_t>{-5, -2, -1}));
  // The envelope falls to nothing: the last stretch is much quieter than the first.
  int early = 0, late = 0;
  for (int i = 0; i < 50; i++) {
    early = std::max(early, std::abs(static_cast<int>(r.left[i])));
    late = std::max(late, std::abs(static_cast<int>(r.left[351 - i])));
  }
  EXPECT_GT(early, 4 * late);
}

TEST(NoiseTick, TwoTicksSoundTheSame) {
  trel_audio_noise_tick a, b;
  EXPECT_EQ(play(a).left, play(b).left);
}

TEST(WallBump, TriangleClimbsInStepsOfSeventyFourAndTurnsAtEightThousand) {
  trel_audio_wall_bump bump;
  run r = play(bump);
  ASSERT_EQ(r.calls, 661);
  EXPECT_EQ(r.left, r.right);
  for (int i = 0; i < 111; i++)
    ASSERT_EQ(r.left[i], 74 * (i + 1)) << "sample " << i;
  // 111 steps reach 8214, the first value at or above 8192: the step turns.
  EXPECT_EQ(r.left[110], 8214);
  EXPECT_EQ(r.left[111], 8140);
  // 222 steps down reach -8214, then it climbs again.
  EXPECT_EQ(r.left[332], -8214);
  EXPECT_EQ(r.left[333], -8140);
  for (int i = 1; i < 661; i++)
    ASSERT_EQ(std::abs(r.left[i] - r.left[i - 1]), 74) << "sample " << i;
}

TEST(MemoryPlayout, MonoPlaysEachSampleOnBothSidesThenOneSilentLast) {
  // Little-endian 16-bit: 1, -2, 0x1234.
  const unsigned char data[] = {0x01, 0x00, 0xfe, 0xff, 0x34, 0x12};
  trel_sound_data_guard guard;
  run r;
  {
    trel_audio_playout_mono_memory playout(guard, data, sizeof data);
    EXPECT_EQ(guard.count(), 1);
    r = play(playout);
  }
  EXPECT_EQ(guard.count(), 0);
  EXPECT_EQ(r.left, (std::vector<int16_t>{1, -2, 0x1234, 0}));
  EXPECT_EQ(r.right, r.left);
}

TEST(MemoryPlayout, StereoPlaysPairsAndIgnoresAnIncompleteLastFrame) {
  const unsigned char data[] = {0x10, 0x00, 0x20, 0x00, 0xff, 0x7f, 0x00, 0x80, 0x05, 0x00};
  trel_sound_data_guard guard;
  trel_audio_playout_stereo_memory playout(guard, data, sizeof data);
  run r = play(playout);
  EXPECT_EQ(r.left, (std::vector<int16_t>{16, 32767, 0}));
  EXPECT_EQ(r.right, (std::vector<int16_t>{32, -32768, 0}));
}

TEST(MemoryPlayout, EmptyOrOddDataEndsAtOnceWithSilence) {
  const unsigned char one[] = {0x7f};
  trel_sound_data_guard guard;
  trel_audio_playout_mono_memory empty(guard, nullptr, 100);
  trel_audio_playout_mono_memory odd(guard, one, 1);
  trel_audio_playout_stereo_memory short_frame(guard, one, 1);
  for (trel_audio_object *o : std::vector<trel_audio_object *>{&empty, &odd, &short_frame}) {
    run r = play(*o);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.left[0], 0);
  }
  EXPECT_EQ(guard.count(), 3);
}
