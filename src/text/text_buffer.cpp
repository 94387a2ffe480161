// The growable byte buffer with a cheaply dropped front.
#include "text/text_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "support/debug_log.h"
#include "text/ring_memory.h"

namespace {

// Offsets are 32-bit: a ring's window (twice its size) must stay below 4 GB.
constexpr size_t largest_ring = size_t(1) << 31;

void report_out_of_memory(size_t bytes) {
  if (debug_level >= 1)
    trel_client_debug_printf("Error in trel_text_buffer, out of memory for %zu bytes.\n", bytes);
}

} // namespace

void trel_text_buffer::update_writable_end() {
  writable_end_ = ring_ ? std::min(capacity_, size_t(head_) + ring_) : capacity_;
}

bool trel_text_buffer::make_room(uint32_t count) {
  const size_t end_needed = size_t(size_) + count;
  if (!ring_)
    return grow_block(end_needed);
  // The live bytes outgrew the ring, or the owner has not moved its offsets
  // down for a while and they reach the window's end: a larger ring, the
  // bytes at the same offsets.
  const size_t live_needed = size_t(live()) + count;
  size_t wanted = std::max(live_needed + live_needed / 2, (end_needed + 1) / 2);
  return move_to_ring(trel_ring_size_for(std::max(wanted, ring_)), 0);
}

bool trel_text_buffer::grow_block(size_t needed) {
  // Growth by half again keeps the slack of a large store moderate while the
  // copies stay amortised constant per byte.
  size_t capacity = capacity_ < 4096 ? 4096 : capacity_ + capacity_ / 2;
  if (capacity < needed)
    capacity = needed;
  // realloc keeps every byte at its offset, so the owner's offsets stay
  // valid; a large block is moved by remapping its pages rather than copied.
  char *bigger = static_cast<char *>(std::realloc(data_, capacity));
  if (!bigger) {
    // A failed growth keeps what is stored; the caller drops the new text.
    report_out_of_memory(capacity);
    return false;
  }
  data_ = bigger;
  capacity_ = capacity;
  update_writable_end();
  return true;
}

bool trel_text_buffer::move_to_ring(size_t ring_size, uint32_t renumber) {
  if (ring_size >= largest_ring)
    return false;
  char *window = trel_ring_map(ring_size);
  if (!window)
    return false;
  // The live bytes go to their offsets less renumber: within the new window
  // they may run past the block's end, which the second mapping continues.
  if (live())
    std::memcpy(window + (head_ - renumber), data_ + head_, live());
  release();
  data_ = window;
  ring_ = ring_size;
  capacity_ = 2 * ring_size;
  head_ -= renumber;
  size_ -= renumber;
  update_writable_end();
  return true;
}

void trel_text_buffer::release() {
  if (ring_)
    trel_ring_unmap(data_, ring_);
  else
    std::free(data_);
  data_ = nullptr;
  capacity_ = 0;
  ring_ = 0;
  writable_end_ = 0;
}

void trel_text_buffer::drop_front(uint32_t new_head) {
  if (new_head > size_)
    new_head = size_;
  if (new_head > head_) {
    head_ = new_head;
    update_writable_end();
  }
}

uint32_t trel_text_buffer::compact_if_worthwhile() {
  uint32_t moved;
  if (ring_) {
    // Byte i and byte i + ring_ are the same memory.
    if (head_ < ring_)
      return 0;
    moved = uint32_t(ring_);
    size_ -= moved;
    head_ -= moved;
    update_writable_end();
    return moved;
  }
  if (!trel_text_compaction_due(head_, live(), TREL_TEXT_COMPACT_MINIMUM))
    return 0;
  // A large buffer that has begun to drop its oldest text will go on doing
  // so: instead of copying its live bytes down again and again, it copies
  // them once into a ring. Until then it grew in place, which touches no
  // page twice while a pane fills.
  if (live() >= TREL_TEXT_RING_MINIMUM) {
    const size_t ring_size = trel_ring_size_for(size_t(live()) + live() / 2);
    const uint32_t renumber = uint32_t(head_ - head_ % ring_size);
    if (move_to_ring(ring_size, renumber))
      return renumber;
  }
  moved = head_;
  std::memmove(data_, data_ + head_, size_ - head_);
  size_ -= moved;
  head_ = 0;
  update_writable_end();
  return moved;
}

void trel_text_buffer::clear() {
  size_ = 0;
  head_ = 0;
  if (capacity() > TREL_TEXT_KEEP_ON_CLEAR)
    release();
  update_writable_end();
}

void trel_copy_long(char *to, const char *from, size_t count) {
  std::memcpy(to, from, count);
}
