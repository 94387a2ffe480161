// The chained byte queue: a first-in first-out list of fixed-size buffers
// whose drained buffers go back to one process-wide pool for reuse.
#pragma once

#include "support/text_utils.h"

// One link of a queue's chain. Buffers never return to the heap: a drained
// buffer goes to the pool and the next growing queue takes it from there.
struct private_socket_queue_buffer {
  static constexpr int capacity = 4072;

  int write_len = 0;
  int read_pos = 0;
  private_socket_queue_buffer *next = nullptr;
  unsigned char data[capacity];

  bool full() const { return write_len >= capacity; }
  bool drained() const { return read_pos >= write_len; }

  // A ready-to-use empty buffer from the pool, or a new one; nullptr when
  // memory runs out. The pool is locked, so queues may live on any thread.
  static private_socket_queue_buffer *get_buffer();
  // Hands a buffer (and nothing after it) back to the pool.
  static void return_buffer(private_socket_queue_buffer *buffer);
  // Buffers waiting in the pool (for tests and statistics).
  static int pool_size();
};

class trel_socket_data_queue {
public:
  // max_buffers 0 or less means no limit; the HTTP engine passes -1.
  explicit trel_socket_data_queue(int max_buffers = -1);
  ~trel_socket_data_queue();
  trel_socket_data_queue(const trel_socket_data_queue &) = delete;
  trel_socket_data_queue &operator=(const trel_socket_data_queue &) = delete;

  // 1 stored, 0 refused (the limit or memory).
  int put_char(unsigned char byte);
  // Bytes stored; stops at the first refused byte.
  int put_data(const void *bytes, int length);
  // Characters stored (the terminating zero is not queued).
  int put_string(const char *text);
  // Bytes moved into destination (at most capacity); 0 when empty.
  int read_block(void *destination, int capacity);
  // 1 when no unread byte is queued.
  int is_empty() const;
  // Returns every buffer to the pool; the limit stays.
  void clear();
  // Takes one line (the newline is consumed, not stored); returns the count
  // of characters stored. A partial line at the end counts as a line; a line
  // of 5999 characters stops there and leaves the rest queued.
  int get_line(trel_bounded_text &destination);
  // Copies every queued byte without taking it: 1 when all were copied, 0 on
  // a zero byte, on a full destination or on a broken chain.
  int copy_text_without_remove(trel_bounded_text &destination) const;
  // Bytes that can still be added under the limit; -1 without a limit.
  int get_remaining_space() const;
  // Appends an empty buffer to the chain; 1 done, 0 refused.
  int try_create_new_buffer();

  int buffer_count() const { return count; }
  int is_full() const { return full_flag; }
  int max_buffers = -1;

private:
  // Unlinks the drained, full head and returns it to the pool.
  void release_head();

  private_socket_queue_buffer *head = nullptr;
  private_socket_queue_buffer *write_buffer = nullptr;
  int count = 0;
  int full_flag = 0;
};
