// The text buffer on its own: growth keeps offsets, the dropped front is
// moved away (by copying in ordinary memory, by renumbering in a ring), and
// the live bytes stay contiguous and intact through all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "text/ring_memory.h"
#include "text/text_buffer.h"

namespace {

// The byte at position p of an endless stream: no short period, so a byte
// read from the wrong place shows.
char stream_byte(uint64_t p) {
  return char((p * 131 + p / 251 + p / 65521) & 0xff);
}

// Feeds a buffer the stream the way the text panes do: appends of varied
// length, the front dropped to keep about keep bytes live, and the owner's
// offsets moved down when the buffer moves them.
struct stream_owner {
  trel_text_buffer buffer;
  uint64_t written = 0; // stream position of offset size()
  uint64_t moved = 0;   // stream position of offset 0

  void append(uint32_t count) {
    std::vector<char> bytes(count);
    for (uint32_t i = 0; i < count; i++)
      bytes[i] = stream_byte(written + i);
    ASSERT_TRUE(buffer.append(bytes.data(), count));
    written += count;
  }
  void keep_last(uint32_t keep, bool compact) {
    if (buffer.live() > keep)
      buffer.drop_front(buffer.size() - keep);
    if (compact)
      moved += buffer.compact_if_worthwhile();
  }
  // Every live byte is the stream's byte at its position.
  ::testing::AssertionResult intact() const {
    if (moved + buffer.size() != written)
      return ::testing::AssertionFailure() << "offsets lost their place in the stream";
    for (uint32_t at = buffer.head(); at < buffer.size(); at++)
      if (buffer.data()[at] != stream_byte(moved + at))
        return ::testing::AssertionFailure() << "byte at offset " << at << " is wrong";
    return ::testing::AssertionSuccess();
  }
};

TEST(text_buffer_test, long_streams_stay_intact_and_bounded) {
  struct scenario {
    const char *name;
    uint32_t keep;          // live bytes kept
    uint32_t piece;         // largest append
    uint64_t compact_until; // the owner lets the buffer move its offsets until this much is written
    bool ring;              // the buffer should have moved to a ring
  };
  const uint64_t always = UINT64_MAX;
  const scenario scenarios[] = {
      {"small, in ordinary memory", 50000, 300, always, false},
      {"large, in a ring", 1500000, 5000, always, true},
      {"large, then the owner stops compacting", 1500000, 5000, 4 * 1500000, true},
      {"large, the owner never compacting", 1500000, 5000, 0, false},
  };
  for (const scenario &s : scenarios) {
    SCOPED_TRACE(s.name);
    stream_owner owner;
    size_t peak = 0;
    uint32_t length = 1;
    for (int round = 0; owner.written < 8 * uint64_t(s.keep); round++) {
      length = length * 7 % s.piece + 1;
      owner.append(length);
      owner.keep_last(s.keep, owner.written < s.compact_until);
      peak = std::max(peak, owner.buffer.capacity());
      if (round % 97 == 0) {
        ASSERT_TRUE(owner.intact());
      }
    }
    EXPECT_TRUE(owner.intact());
    EXPECT_EQ(s.ring, owner.buffer.in_ring());
    if (s.compact_until == always) {
      // What the buffer holds stays within a small multiple of the text.
      EXPECT_LE(peak, size_t(s.keep) * 5 / 2 + 64 * 1024);
      EXPECT_LT(owner.buffer.size(), 3 * s.keep);
    }
  }
}

TEST(text_buffer_test, a_ring_renumbers_instead_of_copying_and_clear_gives_it_back) {
  stream_owner owner;
  // A large buffer grows in place while it fills, and moves to a ring once
  // it begins to drop text.
  owner.append(1200000);
  EXPECT_FALSE(owner.buffer.in_ring());
  while (!owner.buffer.in_ring() && owner.written < 10000000)
    owner.append(1000), owner.keep_last(1100000, true);
  ASSERT_TRUE(owner.buffer.in_ring());
  EXPECT_TRUE(owner.intact());
  const size_t ring = owner.buffer.capacity();
  // Text that straddles the end of the block reads back in one piece.
  while (owner.buffer.size() <= ring + 2000)
    owner.append(1000), owner.keep_last(1100000, false);
  EXPECT_TRUE(owner.intact());
  // Once the head passes the block's size, offsets move down by exactly that.
  owner.keep_last(1000, false);
  ASSERT_GE(owner.buffer.head(), ring);
  const char *before = owner.buffer.data() + owner.buffer.head();
  uint32_t moved = owner.buffer.compact_if_worthwhile();
  owner.moved += moved;
  EXPECT_EQ(ring, moved);
  EXPECT_EQ(ring, owner.buffer.capacity());
  // The same memory, seen through the first mapping.
  EXPECT_EQ(0, std::memcmp(before, owner.buffer.data() + owner.buffer.head(), 1000));
  EXPECT_TRUE(owner.intact());

  owner.buffer.clear();
  EXPECT_EQ(0u, owner.buffer.capacity());
  EXPECT_FALSE(owner.buffer.in_ring());
  owner.moved = owner.written = 0;
  owner.append(10);
  EXPECT_TRUE(owner.intact());
}

TEST(text_buffer_test, ring_blocks_are_whole_pages_mapped_twice) {
  EXPECT_EQ(trel_ring_size_for(1), trel_ring_size_for(2));
  const size_t size = trel_ring_size_for(100000);
  EXPECT_GE(size, 100000u);
  EXPECT_EQ(nullptr, trel_ring_map(size + 1)); // not whole pages
  char *window = trel_ring_map(size);
  ASSERT_NE(nullptr, window);
  window[5] = 'x';
  EXPECT_EQ('x', window[size + 5]);
  window[2 * size - 1] = 'y';
  EXPECT_EQ('y', window[size - 1]);
  trel_ring_unmap(window, size);
}

} // namespace
