// The mixer: the list of playing sounds, the list of finished ones, the
// per-sample sum and the soft limiter. Display-free and device-free, so the
// stream callback and the tests drive the same code.
#pragma once
#include "audio/audio_objects.h"

#include <cstdint>
#include <memory>
#include <mutex>

// Maps a sum of samples onto 16 bits: linear up to +-16383, then four
// segments of falling slope, then +-32767 (never -32768).
int16_t trel_soft_limit(int sum);

class trel_audio_mixer {
public:
  trel_audio_mixer() = default;
  ~trel_audio_mixer();
  trel_audio_mixer(const trel_audio_mixer &) = delete;
  trel_audio_mixer &operator=(const trel_audio_mixer &) = delete;

  // Puts the object at the front of the active list; the mixer owns it.
  void add(std::unique_ptr<trel_audio_object> object);
  // One stereo sample of every active object, summed and limited. Objects
  // that give their last sample move to the finished list. Never allocates.
  void mix_sample(int16_t *left, int16_t *right);
  // frames interleaved stereo samples into out.
  void mix(int16_t *out, unsigned long frames);
  // Destroys the finished objects, and the active ones too when
  // audio_running is false. GUI thread only. Returns how many were destroyed.
  int reap(bool audio_running);
  // How many objects are on the active list.
  int active_count();

private:
  static int destroy_list(trel_audio_object *head);

  std::mutex active_mutex; // always taken before finished_mutex
  trel_audio_object *active = nullptr;
  std::mutex finished_mutex;
  trel_audio_object *finished = nullptr;
};
