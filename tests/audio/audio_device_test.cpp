// The real output stream through the audio controller: PortAudio on ALSA's
// default device, which a temporary HOME's .asoundrc points at a file (see
// audio_capture.h). Each scenario runs in a child process so that ALSA reads
// that HOME's configuration.
#include "audio/audio_controller.h"

#include "audio/audio_capture.h"
#include "audio/audio_test_support.h"
#include "support/debug_log.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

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
    bool ended = audio_wait_for([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeout_ms);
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
  bool done =
      audio_wait_for([&] { return audio.audio_engine().mixer().active_count() == 0; }, 30000);
  audio.reap();
  return done ? 1 : 0;
}

} // namespace

TEST_F(AudioDevice, SoundRecordPlaysIntoTheDefaultDeviceAndAudioOffStaysSilent) {
  ASSERT_TRUE(point_alsa_default_at_fifo(home.path(), fifo_path()));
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
  std::vector<wav_stream> streams = split_wav_streams(capture.finish());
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
  long start = find_mono_sound(streams[0], decoded, frames);
  ASSERT_GE(start, 0) << "the stream does not hold the decoded sound on both sides";
  EXPECT_EQ(start, span.first);

  // The second stream holds the wall bump only: 661 frames of the triangle.
  span = sound_span(streams[1]);
  ASSERT_GE(span.first, 0) << "the wall bump is missing";
  EXPECT_EQ(span.second - span.first + 1, 661);
  EXPECT_EQ(streams[1].samples[2 * span.first], 74);
  EXPECT_EQ(streams[1].samples[2 * (span.first + 110)], 8214);
}

TEST_F(AudioDevice, NoUsableDeviceLeavesAudioOffAndReturns) {
  ASSERT_TRUE(point_alsa_default_nowhere(home.path()));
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
