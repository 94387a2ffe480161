// The growable byte buffer with a cheaply dropped front.
#include "text/text_buffer.h"

#include <cstdlib>
#include <cstring>

#include "support/debug_log.h"

bool trel_text_buffer::grow(size_t needed) {
  // Growth by half again keeps the slack of a large store moderate while the
  // copies stay amortised constant per byte.
  size_t capacity = capacity_ < 4096 ? 4096 : capacity_ + capacity_ / 2;
  if (capacity < needed)
    capacity = needed;
  // realloc keeps every byte at its offset, so the owner's offsets stay
  // valid; a large block is moved by remapping its pages rather than copied,
  // which counts while a pane fills up to its limits.
  char *bigger = static_cast<char *>(std::realloc(data_.get(), capacity));
  if (!bigger) {
    // A failed growth keeps what is stored; the caller drops the new text.
    if (debug_level >= 1)
      trel_client_debug_printf("Error in trel_text_buffer::grow(), out of memory for %zu bytes.\n",
                               capacity);
    return false;
  }
  (void)data_.release(); // realloc took it over
  data_.reset(bigger);
  capacity_ = capacity;
  return true;
}

void trel_text_buffer::drop_front(uint32_t new_head) {
  if (new_head > size_)
    new_head = size_;
  if (new_head > head_)
    head_ = new_head;
}

uint32_t trel_text_buffer::compact_if_worthwhile() {
  if (!trel_text_compaction_due(head_, live(), TREL_TEXT_COMPACT_MINIMUM))
    return 0;
  uint32_t moved = head_;
  std::memmove(data_.get(), data_.get() + head_, size_ - head_);
  size_ -= head_;
  head_ = 0;
  return moved;
}

void trel_text_buffer::clear() {
  size_ = 0;
  head_ = 0;
  if (capacity_ > TREL_TEXT_KEEP_ON_CLEAR) {
    data_.reset();
    capacity_ = 0;
  }
}

void trel_copy_long(char *to, const char *from, size_t count) {
  std::memcpy(to, from, count);
}
