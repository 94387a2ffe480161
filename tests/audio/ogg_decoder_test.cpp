// Decoding whole Ogg Vorbis files into memory, on files made by sox and
// oggenc at build time.
#include "audio/ogg_decoder.h"

#include "audio/audio_test_support.h"
#include "support/debug_log.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr long LIMIT = 1764000;

// The loudest sample of a decoded sound.
int peak(const trel_decoded_sound &s) {
  int best = 0;
  for (long i = 0; i + 1 < s.size; i += 2) {
    int16_t v;
    memcpy(&v, s.data.get() + i, 2);
    best = std::max(best, std::abs(static_cast<int>(v)));
  }
  return best;
}

} // namespace

TEST(OggDecoder, GoodFilesGiveTheirRateChannelsAndExactLength) {
  struct {
    const char *name;
    int rate;
    int channels;
    long size;
  } cases[] = {
      {"mono", 44100, 1, 22050 * 2},
      {"stereo", 44100, 2, 22050 * 4},
      {"three", 44100, 3, 22050 * 6}, // decodes; the sound pack refuses it
      {"rate48k", 48000, 1, 24000 * 2},
      {"long_mono", 44100, 1, 11 * 44100 * 2}, // eleven seconds of mono fit
      {"ten_stereo", 44100, 2, LIMIT},         // exactly the limit
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    trel_decoded_sound s;
    ASSERT_EQ(trel_ogg_decode_from_file_to_memory(audio_fixture(c.name).c_str(), LIMIT, &s),
              TREL_DECODE_OK);
    EXPECT_EQ(s.rate, c.rate);
    EXPECT_EQ(s.channels, c.channels);
    EXPECT_EQ(s.size, c.size);
    ASSERT_NE(s.data, nullptr);
    // A 440 Hz tone at half scale survives the lossy coding roughly as it was.
    EXPECT_GT(peak(s), 14000);
    EXPECT_LT(peak(s), 19000);
  }
}

TEST(OggDecoder, StereoKeepsItsChannelsApartAndInOrder) {
  // The tone is on the left only: left samples are loud, right ones near silent.
  trel_decoded_sound s;
  ASSERT_EQ(trel_ogg_decode_from_file_to_memory(audio_fixture("left_only").c_str(), LIMIT, &s), 0);
  ASSERT_EQ(s.channels, 2);
  ASSERT_EQ(s.size, 22050 * 4);
  int left_peak = 0, right_peak = 0;
  for (long i = 0; i + 3 < s.size; i += 4) {
    int16_t l, r;
    memcpy(&l, s.data.get() + i, 2);
    memcpy(&r, s.data.get() + i + 2, 2);
    left_peak = std::max(left_peak, std::abs(static_cast<int>(l)));
    right_peak = std::max(right_peak, std::abs(static_cast<int>(r)));
  }
  EXPECT_GT(left_peak, 14000);
  EXPECT_LT(right_peak, 500);
}

TEST(OggDecoder, BadFilesAreRefusedWithTheirResult) {
  audio_log_capture log(1);
  struct {
    const char *path;
    long maximum;
    int result;
    const char *message;
  } cases[] = {
      {"long_stereo", LIMIT, TREL_DECODE_TOO_LARGE, "file is too large for constraint"},
      {"ten_stereo", LIMIT - 2, TREL_DECODE_TOO_LARGE, "estimated size 1764000."},
      {"mono", 1023, TREL_DECODE_TOO_LARGE, "max size smaller than 1024 bytes."},
      // A compressed file larger than the sample limit cannot be a usable sound.
      {"mono", 1024, TREL_DECODE_TOO_LARGE, "file is too large for constraint"},
      {"not_ogg", LIMIT, TREL_DECODE_BAD_FORMAT, "not an Ogg bitstream?"},
      {"empty", LIMIT, TREL_DECODE_BAD_FORMAT, "not an Ogg bitstream?"},
      {"cut_header", LIMIT, TREL_DECODE_BAD_FORMAT, "not an Ogg bitstream?"},
      {"no_such_file", LIMIT, TREL_DECODE_CANNOT_OPEN, "unable to open file '"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    trel_decoded_sound s;
    s.size = 77;
    EXPECT_EQ(trel_ogg_decode_from_file_to_memory(audio_fixture(c.path).c_str(), c.maximum, &s),
              c.result);
    EXPECT_EQ(s.data, nullptr);
    EXPECT_EQ(s.size, 0);
    EXPECT_TRUE(log.contains(c.message)) << log.text();
  }
}

TEST(OggDecoder, CutFileGivesWhatItHoldsAndNeverMore) {
  // Half of two seconds of stereo noise: the length comes from the last page
  // that is there, so it decodes to less than two seconds.
  trel_decoded_sound s;
  ASSERT_EQ(trel_ogg_decode_from_file_to_memory(audio_fixture("cut_half").c_str(), LIMIT, &s), 0);
  EXPECT_EQ(s.channels, 2);
  EXPECT_GT(s.size, 44100 / 4 * 4);
  EXPECT_LT(s.size, 2 * 44100 * 4);
  EXPECT_EQ(s.size % 4, 0);
}

TEST(OggDecoder, DirectoryIsNotAFile) {
  audio_temp_dir dir;
  trel_decoded_sound s;
  EXPECT_NE(trel_ogg_decode_from_file_to_memory(dir.path().c_str(), LIMIT, &s), TREL_DECODE_OK);
  EXPECT_EQ(s.data, nullptr);
}
