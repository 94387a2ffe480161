// Capturing the client's audio output through ALSA's file plugin.
#include "audio/audio_capture.h"

#include "audio/audio_mixer.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 44100 frames a second at 4 bytes a frame (two 16-bit channels).
constexpr int BYTES_PER_SECOND = 44100 * 4;

uint32_t le32(const unsigned char *p) {
  // The top byte is cast to uint32_t before shifting by 24 so the shift is done unsigned rather
  // than in int.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const unsigned char *p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

} // namespace

bool audio_wait_for(const std::function<bool()> &condition, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool point_alsa_default_at_fifo(const std::string &home, const std::string &fifo_path) {
  // mkfifo fails when the path already exists, so a second call with the same path returns false.
  if (mkfifo(fifo_path.c_str(), 0600) != 0)
    return false;
  // Overwrites any existing .asoundrc in home. The result is the stream's state after writing.
  std::ofstream rc(home + "/.asoundrc");
  rc << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" << fifo_path
     << "\"\n  format \"wav\"\n}\n";
  return static_cast<bool>(rc);
}

bool point_alsa_default_nowhere(const std::string &home) {
  std::ofstream rc(home + "/.asoundrc");
  rc << "pcm.!default {\n  type hw\n  card 9\n}\nctl.!default {\n  type hw\n  card 9\n}\n";
  return static_cast<bool>(rc);
}

fifo_capture::fifo_capture(const std::string &path) {
  // The reader thread starts only when open succeeded; otherwise ok() is false and finish has
  // nothing to join.
  fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0)
    reader = std::thread([this] { run(); });
}

fifo_capture::~fifo_capture() {
  finish();
}

std::vector<unsigned char> fifo_capture::snapshot() {
  std::lock_guard<std::mutex> lock(mutex);
  return bytes;
}

std::vector<unsigned char> fifo_capture::finish() {
  // stop is set before the join; run then returns after five empty 20 ms polls in a row, about 100
  // ms with nothing to read. The descriptor is closed only after the join, so the thread never
  // reads a closed fd. A second call finds nothing to join, fd already -1, and only returns the
  // bytes.
  if (reader.joinable()) {
    stop = true;
    reader.join();
  }
  if (fd >= 0)
    close(fd);
  fd = -1;
  return snapshot();
}

void fifo_capture::run() {
  auto start = std::chrono::steady_clock::now();
  long total = 0;
  unsigned char buffer[16384];
  int idle = 0;
  for (;;) {
    pollfd p = {fd, POLLIN, 0};
    // Waits at most 20 ms, so the stop flag is looked at even while no writer sends anything.
    if (poll(&p, 1, 20) <= 0) {
      // Drained: once asked to stop, a few empty polls end the capture.
      if (stop && ++idle >= 5)
        return;
      continue;
    }
    idle = 0;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0)
      continue;
    {
      std::lock_guard<std::mutex> lock(mutex);
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
    total += n;
    // No faster than a sound card would take the samples.
    auto due = start + std::chrono::microseconds(static_cast<long long>(total) * 1000000 /
                                                 BYTES_PER_SECOND);
    std::this_thread::sleep_until(due);
  }
}

std::vector<wav_stream> split_wav_streams(const std::vector<unsigned char> &bytes) {
  std::vector<size_t> starts;
  // Every offset is tried for "RIFF" with "WAVEfmt " eight bytes later. At least 44 bytes must
  // remain, the size of a header whose fields sit at fixed offsets and whose data begins right
  // after it.
  for (size_t i = 0; i + 44 <= bytes.size(); i++)
    if (!memcmp(&bytes[i], "RIFF", 4) && !memcmp(&bytes[i + 8], "WAVEfmt ", 8))
      starts.push_back(i);
  std::vector<wav_stream> streams;
  for (size_t k = 0; k < starts.size(); k++) {
    const unsigned char *h = &bytes[starts[k]];
    wav_stream s;
    // In that header layout, offsets 22, 24 and 34 hold the channel count, sample rate and bits
    // per sample.
    s.channels = le16(h + 22);
    s.rate = static_cast<int>(le32(h + 24));
    s.bits = le16(h + 34);
    size_t end = k + 1 < starts.size() ? starts[k + 1] : bytes.size();
    // Data runs from byte 44 up to the next header or the end, read as 16-bit samples whatever the
    // header says. An odd last byte is dropped.
    for (size_t i = starts[k] + 44; i + 1 < end; i += 2)
      s.samples.push_back(static_cast<int16_t>(le16(&bytes[i])));
    streams.push_back(s);
  }
  return streams;
}

std::pair<long, long> sound_span(const wav_stream &s) {
  long first = -1, last = -1;
  for (size_t i = 0; i < s.samples.size(); i++)
    if (s.samples[i] != 0) {
      // Halving the sample index gives the frame, which assumes two interleaved channels.
      long frame = static_cast<long>(i / 2);
      if (first < 0)
        first = frame;
      last = frame;
    }
  return {first, last};
}

long find_mono_sound(const wav_stream &s, const int16_t *mono, long frames) {
  auto span = sound_span(s);
  if (span.first < 0)
    return -1;
  // The sound's first audible sample lines up with the stream's first one.
  long lead = 0;
  // Counts the sound's leading silent samples so its start can be placed before the first audible
  // frame. For example, a span starting at frame 1000 and three leading zeros give a start of 997.
  while (lead < frames && mono[lead] == 0)
    lead++;
  long start = span.first - lead;
  // Fails when that start would fall before the stream or the sound would run past its end.
  if (start < 0 || static_cast<size_t>(2 * (start + frames)) > s.samples.size())
    return -1;
  for (long i = 0; i < frames; i++) {
    // Each sample is compared as the limiter turns out a lone sound, on the left and the right of
    // its frame.
    int16_t expected = trel_soft_limit(mono[i]);
    if (s.samples[2 * (start + i)] != expected || s.samples[2 * (start + i) + 1] != expected)
      return -1;
  }
  return start;
}
