// trel_text_buffer: one contiguous, growable byte buffer whose oldest bytes
// can be dropped cheaply. The scrollback store and the render list keep all
// their text in one of these instead of one allocation per run.
//
// A buffer starts in ordinary memory and moves its live bytes to the front
// now and then. A large one that keeps dropping text (a full main pane holds
// megabytes) moves to a ring block mapped twice (see ring_memory.h), where
// forgetting its oldest bytes copies nothing: a flood of text no longer
// moves the whole scrollback through the cache again and again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

class trel_text_buffer {
public:
  trel_text_buffer() = default;
  ~trel_text_buffer() { release(); }
  trel_text_buffer(const trel_text_buffer &) = delete;
  trel_text_buffer &operator=(const trel_text_buffer &) = delete;

  // Offsets count from data(); [head(), size()) is live and contiguous.
  const char *data() const { return data_; }
  char *data() { return data_; }
  uint32_t size() const { return size_; }
  uint32_t head() const { return head_; }
  uint32_t live() const { return size_ - head_; }
  // Bytes of memory held.
  size_t capacity() const { return ring_ ? ring_ : capacity_; }
  // True once the buffer lives in a ring block.
  bool in_ring() const { return ring_ != 0; }

  // Room for count more bytes at the end; returns where they go (owned by the
  // buffer, valid until the next call that may grow or compact it), or null
  // when memory ran out. Fill them, then commit() the number written. Growing
  // keeps every byte at its offset.
  char *reserve_tail(uint32_t count) {
    if (size_t(size_) + count > writable_end_ && !make_room(count))
      return nullptr;
    return data_ + size_;
  }
  void commit(uint32_t count) { size_ += count; }
  // Appends count bytes; returns 0 (and keeps the old content) when memory ran out.
  inline int append(const char *bytes, uint32_t count);

  // Forgets the bytes before offset new_head (clamped to size()).
  void drop_front(uint32_t new_head);
  // Now and then moves every offset down: in ordinary memory, once the
  // dropped prefix has grown large against the live part, by moving the live
  // bytes to the start (or, when they are many, into a ring); in a ring, once
  // the head has passed the block's size, by that size, without moving
  // anything. Returns how far every offset moved down (0 when none did); the
  // caller rebases its own offsets.
  uint32_t compact_if_worthwhile();
  // Empties the buffer; a large allocation is given back.
  void clear();

private:
  // Makes room for count more bytes at the end, keeping every offset.
  bool make_room(uint32_t count);
  bool grow_block(size_t needed);
  // Moves the live bytes into a new ring of ring_size bytes, every offset
  // renumber lower (a multiple of ring_size, or 0).
  bool move_to_ring(size_t ring_size, uint32_t renumber);
  void release();
  void update_writable_end();

  char *data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t head_ = 0;
  // Ordinary memory: the block's size. A ring: its window, twice its size.
  size_t capacity_ = 0;
  // A ring's size, 0 in ordinary memory.
  size_t ring_ = 0;
  // Offsets below this may be written without making room: the capacity,
  // and in a ring no further than one block past the head.
  size_t writable_end_ = 0;
};

// A dead prefix is moved away only when it is at least this large and at
// least as large as the live part, so every byte dropped costs at most one
// byte moved (amortised), and a full pane's buffer is at most twice its text.
constexpr uint32_t TREL_TEXT_COMPACT_MINIMUM = 64 * 1024;
// Allocations up to this size survive a clear, so a pane that is cleared and
// refilled often does not allocate each time.
constexpr size_t TREL_TEXT_KEEP_ON_CLEAR = 1024 * 1024;
// A buffer whose live part is this large when it is first compacted moves
// to a ring block.
constexpr size_t TREL_TEXT_RING_MINIMUM = 1024 * 1024;

// True when a dead prefix of dead entries against live ones is worth
// removing; shared by the buffers and the record arrays kept beside them.
inline bool trel_text_compaction_due(size_t dead, size_t live, size_t minimum) {
  return dead >= minimum && dead >= live;
}

// memcpy through a call of the library's own: where the compiler sees a bound
// on the length (at most a piece, say) it expands a copy in place with a
// string instruction, which starts far slower than the library's copy.
void trel_copy_long(char *to, const char *from, size_t count);

// Copies count bytes, from size to 2 * size of them, with two moves of size
// bytes that overlap in the middle; the fixed size makes each move a load
// and a store.
template <size_t size> inline void trel_copy_ends(char *to, const char *from, size_t count) {
  char head[size], tail[size];
  std::memcpy(head, from, size);
  std::memcpy(tail, from + count - size, size);
  std::memcpy(to, head, size);
  std::memcpy(to + count - size, tail, size);
}

// Copies count bytes (the areas must not overlap). Text arrives in runs of a
// colour, mostly a few words long: up to 32 bytes are copied in place with
// two overlapping moves, which costs less than the call of the library's copy.
inline void trel_copy_text(char *to, const char *from, size_t count) {
  if (count > 32)
    trel_copy_long(to, from, count);
  else if (count >= 16)
    trel_copy_ends<16>(to, from, count);
  else if (count >= 8)
    trel_copy_ends<8>(to, from, count);
  else if (count >= 4)
    trel_copy_ends<4>(to, from, count);
  else if (count >= 2)
    trel_copy_ends<2>(to, from, count);
  else if (count == 1)
    to[0] = from[0];
}

// Inline: the text panes append a colour run at a time, mostly a few words.
inline int trel_text_buffer::append(const char *bytes, uint32_t count) {
  if (count == 0)
    return 1;
  char *tail = reserve_tail(count);
  if (!tail)
    return 0;
  trel_copy_text(tail, bytes, count);
  size_ += count;
  return 1;
}
