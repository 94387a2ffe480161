// The chained byte queue: buffer boundaries, the limit, lines and copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/socket_data_queue.h"

namespace {

// Data sizes in these tests are set relative to one chained buffer's capacity, so they land
// exactly on, just under or just over a buffer boundary.
constexpr int buffer_size = private_socket_queue_buffer::capacity;

// Reads repeatedly in chunks of at most block bytes and appends each chunk. It stops at the first
// read that returns zero or a negative value, so the result is every readable byte in queue order.
std::string drain(trel_socket_data_queue &queue, int block) {
  std::string out;
  std::vector<char> buffer(static_cast<size_t>(block));
  for (;;) {
    int n = queue.read_block(buffer.data(), block);
    if (n <= 0)
      return out;
    out.append(buffer.data(), static_cast<size_t>(n));
  }
}

// Builds length bytes that cycle through 23 letters from 'a'. For example, index 22 is 'w' and
// index 23 is 'a' again, so a chunk that is skipped, repeated or misplaced shows up as a mismatch.
std::string pattern(int length) {
  std::string s;
  for (int i = 0; i < length; i++)
    s += static_cast<char>('a' + i % 23);
  return s;
}

TEST(SocketDataQueue, OneFullBufferIsReleasedWhenReadAndTheQueueIsEmpty) {
  trel_socket_data_queue queue;
  std::string data = pattern(buffer_size);
  ASSERT_EQ(buffer_size, queue.put_data(data.data(), buffer_size));
  EXPECT_EQ(1, queue.buffer_count());
  // The pool is sampled after the put, so the +1 below counts only the buffer that reading
  // released.
  int pool_before = private_socket_queue_buffer::pool_size();
  EXPECT_EQ(data, drain(queue, buffer_size));
  EXPECT_EQ(0, queue.buffer_count());
  EXPECT_EQ(pool_before + 1, private_socket_queue_buffer::pool_size());
  EXPECT_TRUE(queue.is_empty());
}

// One byte past the capacity forces a second buffer. Reading exactly buffer_size bytes releases
// the first buffer and leaves the second holding the final byte.
TEST(SocketDataQueue, OneByteOverABufferMakesTwoAndTheSecondKeepsIt) {
  trel_socket_data_queue queue;
  std::string data = pattern(buffer_size + 1);
  ASSERT_EQ(buffer_size + 1, queue.put_data(data.data(), buffer_size + 1));
  EXPECT_EQ(2, queue.buffer_count());
  std::vector<char> out(buffer_size);
  EXPECT_EQ(buffer_size, queue.read_block(out.data(), buffer_size));
  EXPECT_EQ(1, queue.buffer_count());
  EXPECT_FALSE(queue.is_empty());
  char last = 0;
  EXPECT_EQ(1, queue.read_block(&last, 1));
  EXPECT_EQ(data.back(), last);
}

// A part-filled buffer that has been read empty stays attached (count 1), and later bytes go into
// it rather than into a new buffer.
TEST(SocketDataQueue, ADrainedPartBufferStaysAndTakesLaterBytes) {
  trel_socket_data_queue queue;
  queue.put_string("0123456789");
  EXPECT_EQ("0123456789", drain(queue, 100));
  EXPECT_EQ(1, queue.buffer_count());
  EXPECT_TRUE(queue.is_empty());
  queue.put_string("abcde");
  char out[100];
  EXPECT_EQ(5, queue.read_block(out, 100));
  EXPECT_EQ("abcde", std::string(out, 5));
  EXPECT_EQ(1, queue.buffer_count());
}

// With a limit of 1, one full buffer exhausts the space. put_char is then refused with 0 and
// is_full reports 1. After draining, one char leaves buffer_size - 1 bytes of room. An unlimited
// queue reports -1.
TEST(SocketDataQueue, LimitRefusesAndRecoversAfterRelease) {
  trel_socket_data_queue queue(1);
  std::string data = pattern(buffer_size);
  ASSERT_EQ(buffer_size, queue.put_data(data.data(), buffer_size));
  EXPECT_EQ(0, queue.get_remaining_space());
  EXPECT_EQ(0, queue.put_char('x'));
  EXPECT_EQ(1, queue.is_full());
  drain(queue, 1000);
  EXPECT_EQ(0, queue.is_full());
  EXPECT_EQ(1, queue.put_char('x'));
  EXPECT_EQ(buffer_size - 1, queue.get_remaining_space());
  trel_socket_data_queue unlimited;
  EXPECT_EQ(-1, unlimited.get_remaining_space());
}

TEST(SocketDataQueue, ReadsOfEverySizeGiveTheBytesInOrder) {
  std::string data = pattern(3 * buffer_size + 17);
  // Each block size gets a fresh queue. The sizes cover one byte, a small odd count, just under,
  // at and just over a buffer, and 20000.
  for (int block : {1, 7, buffer_size - 1, buffer_size, buffer_size + 1, 20000}) {
    trel_socket_data_queue queue;
    ASSERT_EQ(static_cast<int>(data.size()),
              queue.put_data(data.data(), static_cast<int>(data.size())));
    EXPECT_EQ(data, drain(queue, block)) << "block " << block;
    EXPECT_TRUE(queue.is_empty());
  }
}

// A capacity of 0 returns 0 and consumes nothing, so all three bytes are still there afterwards.
TEST(SocketDataQueue, ZeroCapacityTakesNothing) {
  trel_socket_data_queue queue;
  queue.put_string("abc");
  char c;
  EXPECT_EQ(0, queue.read_block(&c, 0));
  EXPECT_EQ("abc", drain(queue, 10));
}

// get_line returns the line length without its newline. A trailing line with no newline is still
// returned (length 3), and an empty queue gives 0.
TEST(SocketDataQueue, GetLineSplitsAtNewlineAndReturnsAPartialLastLine) {
  trel_socket_data_queue queue;
  queue.put_string("abc\ndef");
  trel_bounded_text line;
  EXPECT_EQ(3, queue.get_line(line));
  EXPECT_STREQ("abc", line.text);
  EXPECT_EQ(3, queue.get_line(line));
  EXPECT_STREQ("def", line.text);
  EXPECT_EQ(0, queue.get_line(line));
}

// The 7001 bytes span buffers. The first call stops at 5999 bytes with no newline seen. The second
// gets the remaining 7000 - 5999 = 1001 letters and consumes the newline.
TEST(SocketDataQueue, GetLineStopsAtTheTextLimitAcrossBuffers) {
  trel_socket_data_queue queue;
  std::string data = pattern(7000) + "\n";
  queue.put_data(data.data(), static_cast<int>(data.size()));
  trel_bounded_text line;
  EXPECT_EQ(5999, queue.get_line(line));
  EXPECT_EQ(data.substr(0, 5999), std::string(line.text));
  EXPECT_EQ(1001, queue.get_line(line));
  EXPECT_EQ(data.substr(5999, 1001), std::string(line.text));
}

// The text is copied while the bytes stay queued. The result is 0 when the data holds a zero byte,
// and also for a run of 5999 bytes.
TEST(SocketDataQueue, CopyWithoutRemoveLeavesTheBytesAndStopsAtZero) {
  trel_socket_data_queue queue;
  queue.put_string("hello");
  trel_bounded_text copy;
  EXPECT_EQ(1, queue.copy_text_without_remove(copy));
  EXPECT_STREQ("hello", copy.text);
  EXPECT_EQ("hello", drain(queue, 10));

  queue.put_data("a\0b", 3);
  EXPECT_EQ(0, queue.copy_text_without_remove(copy));
  EXPECT_EQ(std::string("a\0b", 3), drain(queue, 10));

  std::string big = pattern(5999);
  queue.put_data(big.data(), static_cast<int>(big.size()));
  EXPECT_EQ(0, queue.copy_text_without_remove(copy));
}

TEST(SocketDataQueue, ClearReturnsEveryBufferToThePool) {
  trel_socket_data_queue queue;
  // 2 * buffer_size + 5 bytes occupy three buffers, so clearing adds exactly 3 to the pool.
  std::string data = pattern(2 * buffer_size + 5);
  queue.put_data(data.data(), static_cast<int>(data.size()));
  int pool_before = private_socket_queue_buffer::pool_size();
  queue.clear();
  EXPECT_EQ(pool_before + 3, private_socket_queue_buffer::pool_size());
  EXPECT_TRUE(queue.is_empty());
  EXPECT_EQ(0, queue.buffer_count());
}

} // namespace
