// The bulk scans of plain text against byte-at-a-time versions of the same
// rules, over random text of every length around the 16-byte blocks.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/byte_scan.h"

namespace {

size_t naive_printable_prefix(const std::string &s) {
  size_t i = 0;
  while (i < s.size() && s[i] >= 32 && s[i] <= 126)
    i++;
  return i;
}

size_t naive_skip_past(const std::string &s, char byte, size_t count, size_t *found) {
  size_t seen = 0, end = 0;
  for (size_t i = 0; i < s.size() && seen < count; i++)
    if (s[i] == byte) {
      seen++;
      end = i + 1;
    }
  *found = seen;
  return end;
}

TEST(byte_scan_test, bulk_scans_match_byte_at_a_time_scans) {
  // Mostly printable text with line feeds, controls and high bytes, so that
  // stretches end anywhere inside or across the blocks.
  const std::string alphabet = std::string("abc  xyz~") + "\n\n\t\x1b\x7f" + "\x80\xff";
  std::mt19937 random(7);
  for (int round = 0; round < 4000; round++) {
    std::string text;
    for (int k = int(random() % 70); k > 0; k--)
      text += random() % 4 ? 'a' : alphabet[random() % alphabet.size()];
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    ASSERT_EQ(naive_printable_prefix(text), trel_printable_prefix(bytes, text.size())) << round;
    size_t feeds = 0;
    for (char c : text)
      feeds += c == '\n';
    ASSERT_EQ(feeds, trel_count_byte(bytes, text.size(), '\n')) << round;
    for (size_t count : {size_t(0), size_t(1), size_t(2), feeds, feeds + 1, size_t(random() % 8)}) {
      size_t found = 99, expected_found = 0;
      size_t end = trel_skip_past_bytes(bytes, text.size(), '\n', count, &found);
      ASSERT_EQ(naive_skip_past(text, '\n', count, &expected_found), end) << round << " " << count;
      ASSERT_EQ(expected_found, found) << round << " " << count;
    }
  }
}

TEST(byte_scan_test, popcount_counts_every_bit_of_a_16_bit_mask) {
  for (unsigned mask = 0; mask < 0x10000; mask++) {
    size_t bits = 0;
    for (unsigned m = mask; m; m >>= 1)
      bits += m & 1;
    ASSERT_EQ(bits, trel_popcount16(mask)) << mask;
  }
}

} // namespace
