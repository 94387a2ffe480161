// The sound cache: where a name's file is looked for, the custom override,
// the 44.1 kHz rule, the limit of three copies, missing files, and names
// that would leave the sound pack.
#include "audio/sound_pack.h"

#include "audio/audio_test_support.h"
#include "support/debug_log.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// Each test gets a fresh temporary root, with the pack directory below it and an engine that has
// no device, so the tests drive the mixer by calling callback themselves. The members depend on
// their declaration order: pack_dir reads root.path(), and pack takes pack_dir and engine.
class SoundPack : public ::testing::Test {
protected:
  // No test can play anything unless the engine starts; 1 means it started.
  void SetUp() override { ASSERT_EQ(engine.start_without_device(), 1); }
  // Puts a fixture into the pack (or anywhere below the temporary root).
  void place(const std::string &fixture, const std::string &relative) {
    // copy_file_to creates the parent directories, so relative may name subdirectories that do not
    // exist yet.
    ASSERT_TRUE(copy_file_to(audio_fixture(fixture), root.path() + "/" + relative)) << relative;
  }
  // Pulls frames through the engine until nothing plays (at most limit).
  long play_out(long limit = 2000000) {
    long frames = 0;
    std::vector<int16_t> buffer(2 * 1024);
    // Each callback mixes 1024 stereo frames, which is 2048 samples. The result is counted in
    // whole 1024-frame steps and can overshoot the sound's real length.
    while (engine.mixer().active_count() > 0 && frames < limit) {
      engine.callback(buffer.data(), 1024);
      frames += 1024;
    }
    // Reaping after the last sound ends brings the guard counts back down: the three-copies test
    // expects 0 after play_out.
    engine.reap_finished_sounds();
    return frames;
  }

  audio_temp_dir root;
  std::string pack_dir = root.path() + "/soundpack";
  trel_audio_engine engine;
  trel_soundpack pack{pack_dir, engine};
};

} // namespace

TEST_F(SoundPack, FirstWordOfThePayloadNamesTheSound) {
  audio_log_capture log(3);
  place("mono", "soundpack/door/creak.ogg");
  // Only the first word, "door/creak", names the sound; the rest of the payload is ignored.
  ASSERT_EQ(pack.parse_audio_tag("door/creak and extra"), 1);
  EXPECT_EQ(engine.mixer().active_count(), 1);
  EXPECT_TRUE(log.contains("loaded sound 'soundpack/door/creak.ogg'")) << log.text();
  // The custom file looked for first is creak.ogg in the custom directory.
  EXPECT_TRUE(log.contains("unable to open custom soundpack file 'soundpack/door/creak.ogg'"));
  trel_sound_entry *entry = pack.get_sound_data("door/creak");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->key, "soundpack/door/creak.ogg");
  EXPECT_EQ(entry->state, TREL_SOUND_LOADED);
  EXPECT_EQ(entry->channels, 1);
  // 22050 * 2 bytes is half a second of 16-bit mono at 44.1 kHz.
  EXPECT_EQ(entry->size, 22050 * 2);
}

TEST_F(SoundPack, PlayoutGivesTheDecodedSamplesOnBothSides) {
  place("stereo", "soundpack/hit.ogg");
  trel_decoded_sound decoded;
  // Decoding the same fixture directly gives the samples the playout is checked against.
  ASSERT_EQ(trel_ogg_decode_from_file_to_memory(audio_fixture("stereo").c_str(),
                                                trel_soundpack::MAX_DECODE_BYTES, &decoded),
            0);
  ASSERT_EQ(pack.parse_audio_tag("hit"), 1);
  // 22051 frames is one more than the fixture holds, so the last frame shows the silence after the
  // end.
  std::vector<int16_t> out(2 * 22051);
  engine.callback(out.data(), 22051);
  const int16_t *expected = reinterpret_cast<const int16_t *>(decoded.data.get());
  for (int i = 0; i < 2 * 22050; i++)
    ASSERT_EQ(out[i], trel_soft_limit(expected[i])) << "sample " << i;
  EXPECT_EQ(out[2 * 22050], 0);
  EXPECT_EQ(engine.mixer().active_count(), 0);
}

TEST_F(SoundPack, CustomFileWinsAndStaysForTheRun) {
  audio_log_capture log(3);
  place("mono", "soundpack/door/creak.ogg");
  place("stereo", "soundpack/custom/creak.ogg");
  trel_sound_entry *entry = pack.get_sound_data("door/creak");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->state, TREL_SOUND_CUSTOM);
  EXPECT_EQ(entry->channels, 2);
  EXPECT_TRUE(log.contains("got custom sound 'door/creak'."));
  // Once the custom file is deleted, the same entry and its two channels come back, so the decoded
  // custom sound is not checked again.
  unlink((pack_dir + "/custom/creak.ogg").c_str());
  EXPECT_EQ(pack.get_sound_data("door/creak"), entry);
  EXPECT_EQ(entry->channels, 2);
}

TEST_F(SoundPack, UnusableCustomFileFallsBackAndIsTriedAgain) {
  audio_log_capture log(2);
  place("not_ogg", "soundpack/custom/bell.ogg");
  EXPECT_EQ(pack.get_sound_data("bell"), nullptr);
  EXPECT_EQ(pack.get_sound_data("bell"), nullptr);
  // An unusable custom file is not remembered: each lookup tries it again and logs it again.
  EXPECT_EQ(log.count("bad file format for '" + pack_dir + "/custom/bell.ogg'"), 2);
  place("mono", "soundpack/bell.ogg");
  trel_sound_entry *entry = pack.get_sound_data("bell");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->state, TREL_SOUND_LOADED);
}

TEST_F(SoundPack, FilesThatCannotPlayAreRefusedOnceAndForAll) {
  struct {
    const char *fixture;
    const char *message;
  } cases[] = {
      {"rate48k", "had unusable sample rate 48000."},
      {"three", "had unusable channel count 3."},
      {"long_stereo", "exceeds available decode space."},
      {"not_ogg", "bad file format for"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fixture);
    // One capture per case keeps the log counts separate for each fixture.
    audio_log_capture log(2);
    std::string name = std::string("bad/") + c.fixture;
    place(c.fixture, "soundpack/" + name + ".ogg");
    EXPECT_EQ(pack.parse_audio_tag(name.c_str()), 0);
    EXPECT_EQ(pack.parse_audio_tag(name.c_str()), 0);
    // The refusal is logged only once because the failed entry is kept, yet every later play still
    // reports that no sound is available.
    EXPECT_EQ(log.count(c.message), 1) << log.text();
    EXPECT_EQ(log.count("no sound available for '" + name + "'"), 2);
    EXPECT_EQ(engine.mixer().active_count(), 0);
  }
}

TEST_F(SoundPack, ElevenSecondsOfMonoPlay) {
  place("long_mono", "soundpack/rain.ogg");
  ASSERT_EQ(pack.parse_audio_tag("rain"), 1);
  // Eleven seconds is 11 * 44100 frames; play_out counts in 1024-frame steps, so it returns at
  // least that many.
  EXPECT_GE(play_out(), 11 * 44100);
}

TEST_F(SoundPack, AtMostThreeCopiesOfOneSound) {
  audio_log_capture log(3);
  place("mono", "soundpack/hit.ogg");
  place("stereo", "soundpack/miss.ogg");
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(pack.parse_audio_tag("hit"), 1);
  // The fourth copy is refused while three are playing. "miss" is a different sound, so it still
  // plays, and 4 playouts are active.
  EXPECT_EQ(pack.parse_audio_tag("hit"), 0);
  EXPECT_TRUE(log.contains(
      "trel_soundpack::parse_audio_tag() - too many simultaneous playouts of 'soundpack/hit.ogg'"));
  EXPECT_EQ(pack.parse_audio_tag("miss"), 1);
  EXPECT_EQ(engine.mixer().active_count(), 4);
  trel_sound_entry *hit = pack.get_sound_data("hit");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->guard.count(), 3);
  play_out();
  EXPECT_EQ(hit->guard.count(), 0);
  // Once the copies have finished and been reaped, the guard is at 0 and "hit" plays again.
  EXPECT_EQ(pack.parse_audio_tag("hit"), 1);
}

TEST_F(SoundPack, MissingSoundIsReportedEachTimeAndPlaysOnceThere) {
  audio_log_capture log(1);
  EXPECT_EQ(pack.parse_audio_tag("later"), 0);
  EXPECT_EQ(pack.parse_audio_tag("later"), 0);
  // Missing files are not remembered: each play reports the sound again, and it plays as soon as
  // the file exists.
  EXPECT_EQ(log.count("trel_soundpack::parse_audio_tag - no sound available for 'later'\n"), 2);
  place("mono", "soundpack/later.ogg");
  EXPECT_EQ(pack.parse_audio_tag("later"), 1);
}

TEST_F(SoundPack, EmptyOrNullPayloadPlaysNothing) {
  EXPECT_EQ(pack.parse_audio_tag(nullptr), 0);
  EXPECT_EQ(pack.parse_audio_tag(""), 0);
  // A leading space makes the first word empty, so nothing plays.
  EXPECT_EQ(pack.parse_audio_tag(" door"), 0);
  // None of these payloads creates a cache entry.
  EXPECT_EQ(pack.entry_count(), 0);
}

TEST_F(SoundPack, NamesLeavingThePackOpenNothingOutsideIt) {
  audio_log_capture log(1);
  // Valid sounds planted where "../" names would lead.
  place("mono", "outside.ogg");
  // The path resolves to root/outside2.ogg, which is where the custom file of "x/../../outside2"
  // would lead.
  place("mono", "soundpack/custom/../../outside2.ogg");
  place("mono", "soundpack/inside.ogg");
  // The nonblocking watch on the root records any open of the root or of a file directly in it.
  // The later read then fails when nothing was opened.
  int watch_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch_fd, 0);
  ASSERT_GE(inotify_add_watch(watch_fd, root.path().c_str(), IN_OPEN), 0);

  const char *names[] = {"../outside", "x/../../outside2", "doors/../../outside", "/",
                         "..\\outside"};
  for (const char *name : names) {
    EXPECT_EQ(pack.parse_audio_tag(name), 0) << name;
    EXPECT_TRUE(log.contains(std::string("refused sound name '") + name + "'")) << name;
  }
  std::string absolute = root.path() + "/outside";
  // An absolute path is refused like the relative escapes.
  EXPECT_EQ(pack.parse_audio_tag(absolute.c_str()), 0);
  EXPECT_EQ(engine.mixer().active_count(), 0);
  EXPECT_EQ(pack.entry_count(), 0) << "refused names must not grow the cache";

  char events[4096];
  // A negative result, with no event queued, means nothing directly under the root was opened.
  ssize_t n = read(watch_fd, events, sizeof events);
  EXPECT_LT(n, 0) << "a file or directory right outside the pack was opened";
  close(watch_fd);
  EXPECT_EQ(pack.parse_audio_tag("inside"), 1);
}

TEST_F(SoundPack, FifoUnderASoundsNameDoesNotHang) {
  make_parent_directories(pack_dir + "/pipe.ogg");
  // Opening a FIFO for reading blocks until a writer appears, so the test only returns if the pack
  // does not wait on it.
  ASSERT_EQ(mkfifo((pack_dir + "/pipe.ogg").c_str(), 0600), 0);
  EXPECT_EQ(pack.parse_audio_tag("pipe"), 0);
  EXPECT_EQ(pack.get_sound_data("pipe"), nullptr);
}

TEST_F(SoundPack, TheCacheStopsGrowingAtItsLimit) {
  audio_log_capture log(1);
  // Even names with no file take cache slots, which fills the cache to MAX_ENTRIES.
  for (int i = 0; i < trel_soundpack::MAX_ENTRIES; i++)
    pack.get_sound_data(("n" + std::to_string(i)).c_str());
  EXPECT_EQ(pack.entry_count(), trel_soundpack::MAX_ENTRIES);
  place("mono", "soundpack/late.ogg");
  // A new name past the limit is not kept and does not play, even though its file exists.
  EXPECT_EQ(pack.parse_audio_tag("late"), 0);
  EXPECT_TRUE(log.contains("too many sound names, 'soundpack/late.ogg' not kept."));
  EXPECT_EQ(pack.entry_count(), trel_soundpack::MAX_ENTRIES);
  // Names already known still load.
  place("mono", "soundpack/n7.ogg");
  // "n7" was one of the names already cached, so its slot is reused and the file loads.
  EXPECT_EQ(pack.parse_audio_tag("n7"), 1);
}
