// Capturing what the client plays: ALSA's default device pointed (through an
// .asoundrc in a test's HOME) at a file plugin over the null device, which
// writes a WAV stream into a FIFO. The null device is not paced, so the
// reader here takes the bytes at no more than real-time pace; tests check
// what was played, not when.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Waits for a condition, polling every 5 ms; false after the time-out.
bool audio_wait_for(const std::function<bool()> &condition, int timeout_ms);

// Makes a FIFO at fifo_path and an .asoundrc in home whose default device
// writes a WAV stream into it. False when either cannot be made.
bool point_alsa_default_at_fifo(const std::string &home, const std::string &fifo_path);
// An .asoundrc in home whose default device does not exist.
bool point_alsa_default_nowhere(const std::string &home);

// Reads a FIFO until finished. It holds the FIFO open for writing too, so
// that streams may come and go without an end of file and a writer never
// waits for a reader.
class fifo_capture {
public:
  explicit fifo_capture(const std::string &path);
  ~fifo_capture();
  fifo_capture(const fifo_capture &) = delete;
  fifo_capture &operator=(const fifo_capture &) = delete;
  bool ok() const { return fd >= 0; }
  // Everything read so far.
  std::vector<unsigned char> snapshot();
  // Reads on until the FIFO has been empty for a moment, stops, and returns
  // everything read.
  std::vector<unsigned char> finish();

private:
  void run();

  int fd = -1;
  std::atomic<bool> stop{false};
  std::thread reader;
  std::mutex mutex;
  std::vector<unsigned char> bytes;
};

// One WAV stream of a capture: its format and its samples.
struct wav_stream {
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<int16_t> samples; // interleaved
};

// Splits a capture at each WAV header (one per opened stream).
std::vector<wav_stream> split_wav_streams(const std::vector<unsigned char> &bytes);
// The first and last stereo frame (inclusive) that is not silent; {-1, -1}
// when all of it is silence.
std::pair<long, long> sound_span(const wav_stream &s);
// Where the mono samples, as the mixer's limiter turns them out, stand on
// both sides of the stream; the frame of their start, or -1 when they are
// not there whole.
long find_mono_sound(const wav_stream &s, const int16_t *mono, long frames);
