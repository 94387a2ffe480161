// The real output stream: PortAudio on ALSA's default device, which a
// temporary HOME's .asoundrc points at a file plugin over the null device.
// The plugin writes a WAV stream into a FIFO that this test reads at the
// pace of real time (the null device itself is not paced), and the test
// checks what was played, not when. Each scenario runs in a child process
// so that it reads its own HOME's ALSA configuration.
#include "audio/audio_controller.h"

#include "audio/audio_test_support.h"
#include "support/debug_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int BYTES_PER_SECOND = 44100 * 4;

// Waits for a condition, polling every 5 ms; false after the time-out.
bool wait_for(const std::function<bool()> &condition, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Reads the FIFO at no more than real-time pace until stopped. It holds the
// FIFO open for writing too, so that streams may come and go without an end
// of file, and a writer never waits for a reader.
class fifo_capture {
public:
  explicit fifo_capture(const std::string &path) {
    fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0)
      reader = std::thread([this] { run(); });
  }
  ~fifo_capture() { finish(); }
  bool ok() const { return fd >= 0; }
  // Stops reading once the FIFO has been empty for a moment; returns everything read.
  std::vector<unsigned char> finish() {
    if (reader.joinable()) {
      stop = true;
      reader.join();
    }
    if (fd >= 0)
      close(fd);
    fd = -1;
    return bytes;
  }

private:
  void run() {
    auto start = std::chrono::steady_clock::now();
    unsigned char buffer[16384];
    int idle = 0;
    for (;;) {
      pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) {
        // Drained: after the writer is gone, a few empty polls end the capture.
        if (stop && ++idle >= 5)
          return;
        continue;
      }
      idle = 0;
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0)
        continue;
      bytes.insert(bytes.end(), buffer, buffer + n);
      // Keep to real time: the writer may not run ahead of what a sound card
      // would take.
      auto due = start + std::chrono::microseconds(static_cast<long long>(bytes.size()) * 1000000 /
                                                   BYTES_PER_SECOND);
      std::this_thread::sleep_until(due);
    }
  }

  int fd = -1;
  std::atomic<bool> stop{false};
  std::thread reader;
  std::vector<unsigned char> bytes;
};

// One WAV stream of the capture: its format and its samples.
struct wav_stream {
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<int16_t> samples; // interleaved
};

uint32_t le32(const unsigned char *p) {
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char *p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Splits the capture at each WAV header (one per opened stream).
std::vector<wav_stream> split_streams(const std::vector<unsigned char> &bytes) {
  std::vector<size_t> starts;
  for (size_t i = 0; i + 44 <= bytes.size(); i++)
    if (!memcmp(&bytes[i], "RIFF", 4) && !memcmp(&bytes[i + 8], "WAVEfmt ", 8))
      starts.push_back(i);
  std::vector<wav_stream> streams;
  for (size_t k = 0; k < starts.size(); k++) {
    const unsigned char *h = &bytes[starts[k]];
    wav_stream s;
    s.channels = le16(h + 22);
    s.rate = static_cast<int>(le32(h + 24));
    s.bits = le16(h + 34);
    size_t data = starts[k] + 44;
    size_t end = k + 1 < starts.size() ? starts[k + 1] : bytes.size();
    for (size_t i = data; i + 1 < end; i += 2)
      s.samples.push_back(static_cast<int16_t>(le16(&bytes[i])));
    streams.push_back(s);
  }
  return streams;
}

// The first and last frame (inclusive) that is not silent; {-1, -1} when all is silence.
std::pair<long, long> sound_span(const wav_stream &s) {
  long first = -1, last = -1;
  for (size_t i = 0; i < s.samples.size(); i++)
    if (s.samples[i] != 0) {
      long frame = static_cast<long>(i / 2);
      if (first < 0)
        first = frame;
      last = frame;
    }
  return {first, last};
}

// A scenario's HOME: the sound pack and an .asoundrc.
class AudioDevice : public ::testing::Test {
protected:
  void SetUp() override {
    place("mono", "welcome");
    place("stereo", "hit");
  }
  void place(const std::string &fixture, const std::string &name) {
    ASSERT_TRUE(copy_file_to(audio_fixture(fixture), pack_dir() + "/" + name + ".ogg"));
  }
  std::string pack_dir() const { return home.path() + "/soundpack"; }
  std::string fifo_path() const { return home.path() + "/capture.wav"; }
  std::string log_path() const { return home.path() + "/debug.log"; }
  // ALSA's default device becomes the file plugin over null, writing into the FIFO.
  void point_default_at_fifo() {
    ASSERT_EQ(mkfifo(fifo_path().c_str(), 0600), 0);
    std::ofstream rc(home.path() + "/.asoundrc");
    rc << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" << fifo_path()
       << "\"\n  format \"wav\"\n}\n";
  }
  // A default device that does not exist: no usable output at all.
  void point_default_nowhere() {
    std::ofstream rc(home.path() + "/.asoundrc");
    rc << "pcm.!default {\n  type hw\n  card 9\n}\nctl.!default {\n  type hw\n  card 9\n}\n";
  }
  // Runs body in a child with this HOME and the debug log in it; returns the
  // child's exit status (0 when every check in body held), -1 on a time-out.
  int run_child(const std::function<int()> &body, int timeout_ms = 60000) {
    pid_t pid = fork();
    if (pid == 0) {
      setenv("HOME", home.path().c_str(), 1);
      trel_client_set_debug_logfile_name(log_path().c_str());
      debug_level = 3;
      int code = body();
      trel_client_debug_logfile_close();
      _exit(code);
    }
    int status = 0;
    bool ended = wait_for([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeout_ms);
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  }
  std::string log() const { return read_whole_file(log_path()); }

  audio_temp_dir home;
};

// Waits until nothing plays any more, then reaps; 1 when it happened in time.
int played_out(trel_audio_controller &audio) {
  bool done = wait_for([&] { return audio.audio_engine().mixer().active_count() == 0; }, 30000);
  audio.reap();
  return done ? 1 : 0;
}

} // namespace

TEST_F(AudioDevice, SoundRecordPlaysIntoTheDefaultDeviceAndAudioOffStaysSilent) {
  point_default_at_fifo();
  fifo_capture capture(fifo_path());
  ASSERT_TRUE(capture.ok());
  int status = run_child([this] {
    trel_audio_controller audio(pack_dir());
    if (audio.start(true) != 1)
      return 1;
    if (&trel_sounds() != static_cast<trel_sound_cues *>(&audio))
      return 2;
    const char welcome[] = "welcome and more";
    audio.receive_record(trel_tag::sound, 0, welcome, sizeof welcome - 1);
    if (audio.audio_engine().mixer().active_count() != 1)
      return 3;
    if (!played_out(audio))
      return 4;
    // Switched off: the record, the cues and the sound test do nothing.
    audio.start(false);
    if (audio.running() || &trel_sounds() == static_cast<trel_sound_cues *>(&audio))
      return 5;
    audio.receive_record(trel_tag::sound, 0, "hit", 3);
    trel_sounds().wall_bump();
    if (audio.sound_test("hit") != 0 || audio.audio_engine().mixer().active_count() != 0)
      return 6;
    // On again: a new stream, in which only the wall bump plays.
    if (audio.start(true) != 1)
      return 7;
    trel_sounds().wall_bump();
    if (!played_out(audio))
      return 8;
    audio.stop();
    return 0;
  });
  ASSERT_EQ(status, 0) << log();
  std::vector<wav_stream> streams = split_streams(capture.finish());
  ASSERT_EQ(streams.size(), 2u) << "one stream per start";
  for (const wav_stream &s : streams) {
    EXPECT_EQ(s.rate, 44100);
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.bits, 16);
  }

  // The first stream holds the welcome sound, once, as decoded, on both sides.
  trel_decoded_sound welcome;
  ASSERT_EQ(trel_ogg_decode_from_file_to_memory((pack_dir() + "/welcome.ogg").c_str(),
                                                trel_soundpack::MAX_DECODE_BYTES, &welcome),
            0);
  const int16_t *decoded = reinterpret_cast<const int16_t *>(welcome.data.get());
  long frames = welcome.size / 2;
  auto span = sound_span(streams[0]);
  ASSERT_GE(span.first, 0) << "the first stream is silent";
  long length = span.second - span.first + 1;
  EXPECT_GE(length, frames - 8);
  EXPECT_LE(length, frames);
  long offset = -1;
  for (long i = 0; i < frames && offset < 0; i++)
    if (decoded[i] != 0)
      offset = span.first - i;
  ASSERT_GE(offset, 0);
  ASSERT_LE(static_cast<size_t>(2 * (offset + frames)), streams[0].samples.size());
  for (long i = 0; i < frames; i++) {
    ASSERT_EQ(streams[0].samples[2 * (offset + i)], trel_soft_limit(decoded[i])) << "frame " << i;
    ASSERT_EQ(streams[0].samples[2 * (offset + i) + 1], trel_soft_limit(decoded[i]))
        << "frame " << i;
  }

  // The second stream holds the wall bump only: 661 frames of the triangle.
  span = sound_span(streams[1]);
  ASSERT_GE(span.first, 0) << "the wall bump is missing";
  EXPECT_EQ(span.second - span.first + 1, 661);
  EXPECT_EQ(streams[1].samples[2 * span.first], 74);
  EXPECT_EQ(streams[1].samples[2 * (span.first + 110)], 8214);
}

TEST_F(AudioDevice, NoUsableDeviceLeavesAudioOffAndReturns) {
  point_default_nowhere();
  int status = run_child([this] {
    trel_audio_controller audio(pack_dir());
    trel_record_router router;
    audio.register_receivers(router);
    if (audio.start(true) != 0 || audio.running())
      return 1;
    if (&trel_sounds() == static_cast<trel_sound_cues *>(&audio))
      return 2;
    if (router.route(trel_tag::sound, 0, "welcome", 7) != 1)
      return 3;
    trel_sounds().button_tick();
    if (audio.audio_engine().mixer().active_count() != 0)
      return 4;
    // A second try fails the same way and is not stuck as "starting".
    if (audio.start(true) != 0)
      return 5;
    audio.stop();
    return 0;
  });
  ASSERT_EQ(status, 0) << log();
  std::string text = log();
  EXPECT_NE(text.find("Error in start_audio_internal() - no device available.\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("startup already in progress"), std::string::npos) << text;
  EXPECT_EQ(text.find("audio already enabled"), std::string::npos) << text;
}
