// The bulk scans of plain text against byte-at-a-time versions of the same
// rules, over random text of every length around the 16-byte blocks; and the
// short-text copy against a byte-wise one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/byte_scan.h"
#include "text/text_buffer.h"

namespace {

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

    size_t printable = 0;
    while (printable < text.size() && text[printable] >= 32 && text[printable] <= 126)
      printable++;
    ASSERT_EQ(printable, trel_printable_prefix(bytes, text.size())) << round;

    std::vector<size_t> feeds, found;
    for (size_t i = 0; i < text.size(); i++)
      if (text[i] == '\n')
        feeds.push_back(i);
    trel_for_each_byte(bytes, text.size(), '\n', [&](size_t at) { found.push_back(at); });
    ASSERT_EQ(feeds, found) << round;
  }
}

TEST(byte_scan_test, short_copies_copy_exactly_their_bytes) {
  // Every length around the overlapping moves' sizes, at every offset: the
  // copy holds the source's bytes and nothing around it changes.
  std::string source;
  for (int i = 0; i < 200; i++)
    source += char('A' + i % 57);
  for (size_t length = 0; length <= 70; length++) {
    for (size_t offset = 0; offset < 8; offset++) {
      std::string target(100, '.');
      trel_copy_text(&target[offset + 10], source.data() + offset, length);
      std::string expected(100, '.');
      expected.replace(offset + 10, length, source.substr(offset, length));
      ASSERT_EQ(target, expected) << "length " << length << " offset " << offset;
    }
  }
}

} // namespace
