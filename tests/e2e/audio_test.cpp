// Sound end to end: the real client plays the server's "sound" records into
// ALSA's default device, which the test's HOME points at a capture FIFO
// (tests/audio/audio_capture.h); switched off it plays nothing; names that
// leave the sound pack open nothing; and without any sound device the game
// goes on and the client still exits cleanly.
#include "e2e/game_server_fixture.h"

#include "audio/audio_capture.h"
#include "audio/audio_test_support.h"
#include "audio/ogg_decoder.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace e2e {
namespace {

class audio_session_test : public game_session_test {
protected:
  std::string config_dir() const { return home.path() + "/.Quenmar"; }
  std::string fifo_path() const { return home.path() + "/capture.wav"; }
  // A generated fixture as a sound of the client's sound pack.
  void place(const std::string &fixture, const std::string &name) {
    ASSERT_TRUE(copy_file_to(audio_fixture(fixture), config_dir() + "/soundpack/" + name + ".ogg"));
  }
  // The first flag of the last settings record: system audio as stored.
  char stored_audio_flag() {
    std::string record;
    for (const trel_received_line &l : server.lines())
      if (l.text.rfind("zvlstatus ", 0) == 0)
        record = l.text;
    return record.size() > 10 ? record[10] : '?';
  }
};

// Names of the files opened in a directory (inotify), read without waiting.
class open_watch {
public:
  explicit open_watch(const std::vector<std::string> &directories) {
    fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    for (const std::string &d : directories)
      inotify_add_watch(fd, d.c_str(), IN_OPEN);
  }
  ~open_watch() {
    if (fd >= 0)
      close(fd);
  }
  bool ok() const { return fd >= 0; }
  std::vector<std::string> opened() {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[8192];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
      for (char *p = buffer; p < buffer + n;) {
        auto *event = reinterpret_cast<inotify_event *>(p);
        if (event->len)
          names.push_back(event->name);
        p += sizeof(inotify_event) + event->len;
      }
    return names;
  }

private:
  int fd = -1;
};

TEST_F(audio_session_test, SoundRecordPlaysOnlyPackSoundsAndNothingWhenSwitchedOff) {
  debug_log_tail log;
  ASSERT_TRUE(point_alsa_default_at_fifo(home.path(), fifo_path()));
  fifo_capture capture(fifo_path());
  ASSERT_TRUE(capture.ok());
  place("mono", "misc/welcome");
  // Real sounds where names with ".." would lead.
  ASSERT_TRUE(copy_file_to(audio_fixture("stereo"), home.path() + "/outside.ogg"));
  ASSERT_TRUE(copy_file_to(audio_fixture("stereo"), config_dir() + "/outside.ogg"));
  trel_decoded_sound welcome;
  ASSERT_EQ(trel_ogg_decode_from_file_to_memory(audio_fixture("mono").c_str(), 1764000, &welcome),
            0);
  const int16_t *samples = reinterpret_cast<const int16_t *>(welcome.data.get());
  long frames = welcome.size / 2;

  start_client();
  login_and_sync("Bob");
  EXPECT_EQ(stored_audio_flag(), '1');
  server.send(";ssound;misc/welcome;esound;");
  bool heard = audio_wait_for(
      [&] {
        std::vector<wav_stream> streams = split_wav_streams(capture.snapshot());
        return !streams.empty() && find_mono_sound(streams.back(), samples, frames) >= 0;
      },
      20000);
  ASSERT_TRUE(heard) << "the welcome sound never reached the device\n" << log.added();

  open_watch watch({home.path(), config_dir()});
  ASSERT_TRUE(watch.ok());
  server.send(";ssound;../outside;esound;;ssound;../../outside;esound;"
              ";ssound;misc/../../outside;esound;;ssound;x/../../outside;esound;");
  login_and_sync("Bob");
  for (const std::string &name : watch.opened())
    EXPECT_NE(name, "outside.ogg") << "a sound outside the pack was opened";
  EXPECT_NE(log.added().find("refused sound name '../outside'"), std::string::npos) << log.added();
  close_client(true);

  std::vector<unsigned char> first_run = capture.snapshot();
  std::vector<wav_stream> streams = split_wav_streams(first_run);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].rate, 44100);
  EXPECT_EQ(streams[0].channels, 2);
  EXPECT_EQ(streams[0].bits, 16);
  auto span = sound_span(streams[0]);
  long start = find_mono_sound(streams[0], samples, frames);
  ASSERT_GE(start, 0);
  EXPECT_EQ(span.first, start);
  long length = span.second - span.first + 1;
  EXPECT_GE(length, frames - 8) << "more than the welcome sound was heard, or less";
  EXPECT_LE(length, frames) << "something after the welcome sound was heard";

  // System audio switched off: the same record leaves the device untouched.
  std::string system_file = config_dir() + "/quenmar.cfg";
  std::string system = read_file(system_file);
  const std::string on = "<system_audio_enable>1</system_audio_enable>";
  size_t at = system.find(on);
  ASSERT_NE(at, std::string::npos) << system;
  system.replace(at, on.size(), "<system_audio_enable>0</system_audio_enable>");
  {
    FILE *f = fopen(system_file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fwrite(system.data(), 1, system.size(), f);
    fclose(f);
  }
  start_client();
  login_and_sync("Bob");
  EXPECT_EQ(stored_audio_flag(), '0');
  server.send(";ssound;misc/welcome;esound;");
  login_and_sync("Bob");
  close_client(true);
  std::vector<unsigned char> all = capture.finish();
  std::vector<unsigned char> second_run(all.begin() + static_cast<long>(first_run.size()),
                                        all.end());
  for (const wav_stream &s : split_wav_streams(second_run))
    EXPECT_EQ(sound_span(s).first, -1) << "sound played with system audio off";
  for (size_t i = 0; i < second_run.size(); i++)
    if (second_run[i]) {
      ADD_FAILURE() << "the device got data with system audio off";
      break;
    }
}

TEST_F(audio_session_test, WithoutASoundDeviceTheGameGoesOnAndExitsCleanly) {
  debug_log_tail log;
  ASSERT_TRUE(point_alsa_default_nowhere(home.path()));
  place("mono", "misc/welcome");
  start_client();
  login_and_sync("Bob");
  server.send(";ssound;misc/welcome;esound;");
  type("look\n");
  EXPECT_TRUE(server_gets("look")) << "typing still works without sound";
  // The setting stays as the player chose it, so sound returns with a device.
  EXPECT_EQ(stored_audio_flag(), '1');
  EXPECT_NE(log.added().find("no audio output, sound is off"), std::string::npos) << log.added();
  close_client(true);
}

} // namespace
} // namespace e2e
