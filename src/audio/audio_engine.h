// The one audio output: a PortAudio stream on the default output device at
// 44100 Hz, 16-bit stereo, whose callback runs the mixer.
#pragma once
#include "audio/audio_mixer.h"

#include <atomic>
#include <memory>

class trel_audio_engine {
public:
  static constexpr int SAMPLE_RATE = 44100;
  static constexpr int FRAMES_PER_BUFFER = 1024;

  trel_audio_engine() = default;
  // Stops the stream and destroys every sound.
  ~trel_audio_engine();
  trel_audio_engine(const trel_audio_engine &) = delete;
  trel_audio_engine &operator=(const trel_audio_engine &) = delete;

  // Opens and starts the stream; 1 when started, 0 (reported) otherwise.
  int start_audio();
  // Runs with no stream and no device: audio counts as running and the
  // caller pulls samples through callback() (tests use this output). Same
  // answers as start_audio when already running.
  int start_without_device();
  // Stops the stream and destroys every sound; reports when not running.
  void stop_audio();
  // Stops and closes the stream (nothing without one).
  void release_audio();
  // Hands the object to the mixer, then reaps; while stopped the object is
  // destroyed again at once.
  void add_sound(std::unique_ptr<trel_audio_object> object);
  // Destroys finished sounds (all sounds while not running). GUI thread only.
  void reap_finished_sounds();

  bool running() const { return audio_running.load(); }
  bool starting() const { return start_pending.load(); }
  trel_audio_mixer &mixer() { return sounds; }

  // The stream callback's work for frames interleaved stereo samples:
  // mixes, clears start_pending, and returns 1 to continue, 0 to complete.
  int callback(int16_t *out, unsigned long frames);

private:
  // Reports a failure of function (with PortAudio's text when code is not
  // 0) and terminates PortAudio.
  void report_error(const char *function, const char *text, int code);
  int fail_start(const char *text, int code);
  int may_start();

  void *stream = nullptr;
  bool initialized = false; // Pa_Initialize is in force
  // Written by the GUI thread and read by the audio thread (and back).
  std::atomic<bool> audio_running{false};
  std::atomic<bool> start_pending{false};
  trel_audio_mixer sounds;
};
