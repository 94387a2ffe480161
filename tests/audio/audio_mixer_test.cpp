// The mixer's sum of the playing sounds, the soft limiter, and the hand-over
// of finished sounds to the reaper.
#include "audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A fixed sequence of samples; counts its own destruction.
class scripted_sound : public trel_audio_object {
public:
  scripted_sound(std::vector<int> left, std::vector<int> right, int *destroyed = nullptr)
      : left(std::move(left)), right(std::move(right)), destroyed(destroyed) {}
  ~scripted_sound() override {
    if (destroyed)
      (*destroyed)++;
  }
  int next_sample(int16_t *l, int16_t *r) override {
    *l = static_cast<int16_t>(left[at]);
    *r = static_cast<int16_t>(right[at]);
    at++;
    return at < static_cast<int>(left.size());
  }

private:
  std::vector<int> left, right;
  int *destroyed;
  int at = 0;
};

std::unique_ptr<trel_audio_object> constant(int value, int count, int *destroyed = nullptr) {
  return std::make_unique<scripted_sound>(std::vector<int>(count, value),
                                          std::vector<int>(count, value), destroyed);
}

} // namespace

TEST(SoftLimit, FollowsTheSegmentTable) {
  struct {
    int sum;
    int expected;
  } cases[] = {
      {0, 0},
      {16383, 16383},
      {16384, 16384},
      {32767, 20479},
      {32768, 20480},
      {65534, 24575}, // two full-scale sounds: not clipped
      {65535, 24575},
      {65536, 24576},
      {131071, 28671},
      {131072, 28672},
      {262143, 32767},
      {262144, 32767},
      {300000, 32767},
      {-1, -1},
      {-16383, -16383},
      {-16384, -16384},
      {-16385, -16385}, // -16385 >> 2 is -4097 (rounds toward minus infinity)
      {-32767, -20480},
      {-32768, -20480},
      {-65535, -24576},
      {-65536, -24576},
      {-131071, -28672},
      {-131072, -28671},
      {-262143, -32767},
      {-262144, -32767},
      {-300000, -32767}, // never -32768
  };
  for (const auto &c : cases)
    EXPECT_EQ(trel_soft_limit(c.sum), c.expected) << "sum " << c.sum;
}

TEST(SoftLimit, HasNoJumpsAndNeverGivesMinus32768) {
  // Continuous to within one step: the negative side's last segment is
  // offset by one (-131072 gives -28671, -131071 gives -28672) so that
  // -262143 lands on -32767.
  int previous = trel_soft_limit(-400000);
  for (int sum = -400000; sum <= 400000; sum++) {
    int v = trel_soft_limit(sum);
    ASSERT_GE(v, previous - 1) << "sum " << sum;
    ASSERT_LE(v - previous, 1) << "jump at sum " << sum;
    ASSERT_GE(v, -32767);
    previous = v;
  }
}

TEST(Mixer, SilenceWithNothingPlaying) {
  trel_audio_mixer mixer;
  int16_t out[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  mixer.mix(out, 4);
  for (int16_t s : out)
    EXPECT_EQ(s, 0);
}

TEST(Mixer, SumsEverySoundPerSideAndLimitsTheSum) {
  trel_audio_mixer mixer;
  mixer.add(std::make_unique<scripted_sound>(std::vector<int>{100, 32767, -32767},
                                             std::vector<int>{-5, 32767, -32768}));
  mixer.add(std::make_unique<scripted_sound>(std::vector<int>{23, 32767, -32767},
                                             std::vector<int>{7, 32767, -32768}));
  int16_t out[6];
  mixer.mix(out, 3);
  EXPECT_EQ(out[0], 123);
  EXPECT_EQ(out[1], 2);
  EXPECT_EQ(out[2], 24575); // 65534
  EXPECT_EQ(out[3], 24575);
  EXPECT_EQ(out[4], -24576); // -65534 >> 3 is -8192
  EXPECT_EQ(out[5], -24576); // -65536
}

TEST(Mixer, FinishedSoundsWaitForTheReaper) {
  trel_audio_mixer mixer;
  int destroyed = 0;
  mixer.add(constant(10, 2, &destroyed));
  mixer.add(constant(1, 5, &destroyed));
  EXPECT_EQ(mixer.active_count(), 2);
  int16_t out[2 * 3];
  mixer.mix(out, 3);
  // The short one gave its last sample in the second frame and left the mix.
  EXPECT_EQ(out[0], 11);
  EXPECT_EQ(out[2], 11);
  EXPECT_EQ(out[4], 1);
  EXPECT_EQ(mixer.active_count(), 1);
  EXPECT_EQ(destroyed, 0) << "the mixer destroyed a sound on the audio side";
  EXPECT_EQ(mixer.reap(true), 1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(mixer.active_count(), 1);
}

TEST(Mixer, ReapWhileStoppedDestroysPlayingSoundsToo) {
  trel_audio_mixer mixer;
  int destroyed = 0;
  mixer.add(constant(10, 1000, &destroyed));
  mixer.add(constant(10, 1, &destroyed));
  int16_t out[2];
  mixer.mix(out, 1);
  EXPECT_EQ(mixer.reap(false), 2);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(mixer.active_count(), 0);
}

TEST(Mixer, NewestSoundIsMixedFirst) {
  // The order shows only in which object is asked first; a sound that records
  // the call order proves the list is newest first.
  std::vector<int> order;
  struct recorder : trel_audio_object {
    recorder(std::vector<int> &order, int id) : order(order), id(id) {}
    int next_sample(int16_t *l, int16_t *r) override {
      order.push_back(id);
      *l = *r = 0;
      return 1;
    }
    std::vector<int> &order;
    int id;
  };
  trel_audio_mixer mixer;
  mixer.add(std::make_unique<recorder>(order, 1));
  mixer.add(std::make_unique<recorder>(order, 2));
  int16_t out[2];
  mixer.mix(out, 1);
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}
