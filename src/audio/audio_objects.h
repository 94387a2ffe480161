// The sound sources the mixer plays: the button's noise tick, the automap's
// wall bump, and the playouts of decoded sound pack samples.
#pragma once
#include <cstdint>
#include <mutex>

// One sound source. The mixer links objects through `next` and owns them
// once added; they are destroyed on the GUI thread only.
class trel_audio_object {
public:
  virtual ~trel_audio_object() = default;
  // Writes one stereo sample; returns 1 while more samples follow and 0 with
  // the last one (the object is then finished).
  virtual int next_sample(int16_t *left, int16_t *right) = 0;

  trel_audio_object *next = nullptr;
};

// Guard of one sound's sample data: how many playouts read it. The counter is
// only changed under the mutex.
struct trel_sound_data_guard {
  std::mutex mutex;
  int usage = 0;
  // The current count, read under the mutex.
  int count();
};

// 352 samples (8 ms) of filtered, decaying noise.
class trel_audio_noise_tick : public trel_audio_object {
public:
  static constexpr int LENGTH = 352;
  int next_sample(int16_t *left, int16_t *right) override;

private:
  int remaining = LENGTH;
  int length = LENGTH;
  int filter = 0;
  uint32_t random_state = 689052;
};

// 661 samples (15 ms) of a triangle wave of about 100 Hz.
class trel_audio_wall_bump : public trel_audio_object {
public:
  static constexpr int LENGTH = 661;
  int next_sample(int16_t *left, int16_t *right) override;

private:
  int remaining = LENGTH;
  int amplitude = 8192;
  int step = 74;
  int16_t position = 0;
};

// The common part of the two memory playouts: a read offset into sample data
// that the sound cache owns, and a reference on the data's guard for as long
// as the playout lives.
class trel_audio_playout_memory : public trel_audio_object {
public:
  trel_audio_playout_memory(trel_sound_data_guard &guard, const unsigned char *data, long size);
  ~trel_audio_playout_memory() override;
  trel_audio_playout_memory(const trel_audio_playout_memory &) = delete;
  trel_audio_playout_memory &operator=(const trel_audio_playout_memory &) = delete;

protected:
  // The little-endian 16-bit sample at byte offset at.
  int16_t sample_at(long at) const;

  long offset = 0;
  trel_sound_data_guard &guard;
  const unsigned char *data;
  long size;
};

// One channel: each sample goes to both outputs.
class trel_audio_playout_mono_memory : public trel_audio_playout_memory {
public:
  using trel_audio_playout_memory::trel_audio_playout_memory;
  int next_sample(int16_t *left, int16_t *right) override;
};

// Two interleaved channels.
class trel_audio_playout_stereo_memory : public trel_audio_playout_memory {
public:
  using trel_audio_playout_memory::trel_audio_playout_memory;
  int next_sample(int16_t *left, int16_t *right) override;
};
