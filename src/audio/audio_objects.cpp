// The sound sources: noise tick, wall bump and the memory playouts.
#include "audio/audio_objects.h"

int trel_sound_data_guard::count() {
  std::lock_guard<std::mutex> lock(mutex);
  return usage;
}

int trel_audio_noise_tick::next_sample(int16_t *left, int16_t *right) {
  int envelope = remaining * 2048 / length;
  random_state = random_state * 1103515245u + 12345u;
  int noise = static_cast<int>(random_state & 4095) - 2048;
  // The filter stays within about 16 times the largest input (2048 * 2048),
  // so the sum fits in an int and the output in 16 bits.
  filter = noise * envelope + filter - (filter >> 4);
  int16_t value = static_cast<int16_t>(filter / 4096);
  *left = value;
  *right = value;
  remaining--;
  return remaining > 0;
}

int trel_audio_wall_bump::next_sample(int16_t *left, int16_t *right) {
  position = static_cast<int16_t>(static_cast<uint16_t>(position) + static_cast<uint16_t>(step));
  if (position >= amplitude)
    step = -step;
  if (position <= -amplitude)
    step = -step;
  *left = position;
  *right = position;
  remaining--;
  return remaining > 0;
}

trel_audio_playout_memory::trel_audio_playout_memory(trel_sound_data_guard &guard,
                                                     const unsigned char *data, long size)
    : guard(guard), data(data), size(data ? size : 0) {
  std::lock_guard<std::mutex> lock(guard.mutex);
  guard.usage++;
}

trel_audio_playout_memory::~trel_audio_playout_memory() {
  std::lock_guard<std::mutex> lock(guard.mutex);
  guard.usage--;
}

int16_t trel_audio_playout_memory::sample_at(long at) const {
  return static_cast<int16_t>(static_cast<uint16_t>(data[at] | (data[at + 1] << 8)));
}

int trel_audio_playout_mono_memory::next_sample(int16_t *left, int16_t *right) {
  if (offset + 1 >= size) {
    // The call after the last sample adds nothing to the mix.
    *left = 0;
    *right = 0;
    return 0;
  }
  *left = *right = sample_at(offset);
  offset += 2;
  return 1;
}

int trel_audio_playout_stereo_memory::next_sample(int16_t *left, int16_t *right) {
  if (offset + 3 >= size) {
    *left = 0;
    *right = 0;
    return 0;
  }
  *left = sample_at(offset);
  *right = sample_at(offset + 2);
  offset += 4;
  return 1;
}
