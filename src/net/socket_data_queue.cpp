// The chained byte queue and its process-wide pool of spare buffers.
#include "net/socket_data_queue.h"

#include <cstring>
#include <mutex>
#include <new>

#include "support/debug_log.h"

namespace {

// The spare pool. The updater thread is its main user, but a lock costs
// nothing next to a network transfer and lets tests and tools use queues on
// several threads at once without ever sharing a buffer.
std::mutex pool_lock;
// Head of the pool's singly linked list, chained through each buffer's next; pool_count tracks its
// length, and both are touched only under pool_lock.
private_socket_queue_buffer *pool_head = nullptr;
int pool_count = 0;

void report(const char *message, int category) {
  trel_report(message, category, TREL_SOURCE_CONTAINERS);
}

} // namespace

// Pops the pool head under the lock but allocates outside it, then resets every field so a
// recycled buffer carries no old positions or link into its new queue.
private_socket_queue_buffer *private_socket_queue_buffer::get_buffer() {
  private_socket_queue_buffer *buffer = nullptr;
  {
    std::lock_guard<std::mutex> hold(pool_lock);
    if (pool_head) {
      buffer = pool_head;
      pool_head = buffer->next;
      pool_count--;
    }
  }
  if (!buffer)
    buffer = new (std::nothrow) private_socket_queue_buffer;
  if (!buffer)
    return nullptr;
  buffer->write_len = 0;
  buffer->read_pos = 0;
  buffer->next = nullptr;
  buffer->data[0] = 0;
  return buffer;
}

// Pushes onto the pool by overwriting buffer->next, so a caller walking a chain must save next
// before this call, as clear does.
void private_socket_queue_buffer::return_buffer(private_socket_queue_buffer *buffer) {
  if (!buffer)
    return;
  std::lock_guard<std::mutex> hold(pool_lock);
  buffer->next = pool_head;
  pool_head = buffer;
  pool_count++;
}

int private_socket_queue_buffer::pool_size() {
  std::lock_guard<std::mutex> hold(pool_lock);
  return pool_count;
}

trel_socket_data_queue::trel_socket_data_queue(int max_buffers) : max_buffers(max_buffers) {}

trel_socket_data_queue::~trel_socket_data_queue() {
  clear();
}

// Hands back every buffer, including consumed ones, and resets the write target and counters;
// max_buffers is kept.
void trel_socket_data_queue::clear() {
  while (head) {
    private_socket_queue_buffer *next = head->next;
    private_socket_queue_buffer::return_buffer(head);
    head = next;
  }
  write_buffer = nullptr;
  count = 0;
  full_flag = 0;
}

// The limit applies only when max_buffers is above zero; at the limit full_flag is raised. The new
// buffer becomes the write target and is linked at the tail after a walk of the chain, so
// appending costs one step per queued buffer.
int trel_socket_data_queue::try_create_new_buffer() {
  if (max_buffers > 0 && count >= max_buffers) {
    full_flag = 1;
    return 0;
  }
  private_socket_queue_buffer *buffer = private_socket_queue_buffer::get_buffer();
  if (!buffer) {
    report("Error in trel_socket_data_queue::try_create_new_buffer(), memory allocation fail in "
           "private_socket_queue_buffer::get_buffer().",
           TREL_REPORT_ERROR);
    return 0;
  }
  write_buffer = buffer;
  full_flag = 0;
  if (!head) {
    head = buffer;
  } else {
    private_socket_queue_buffer *last = head;
    while (last->next)
      last = last->next;
    last->next = buffer;
  }
  count++;
  return 1;
}

// A buffer that has just filled is dropped as the write target, so the next put starts a new
// buffer rather than overrunning this one.
int trel_socket_data_queue::put_char(unsigned char byte) {
  if (!write_buffer && !try_create_new_buffer())
    return 0;
  write_buffer->data[write_buffer->write_len++] = byte;
  if (write_buffer->full())
    write_buffer = nullptr;
  return 1;
}

// Copies in runs bounded by the room left in the current buffer. With 5000 bytes on an empty
// queue, the first run stores 4072 and fills the buffer, and a second buffer takes 928; under
// max_buffers 1 the call returns 4072 and leaves full_flag set.
int trel_socket_data_queue::put_data(const void *bytes, int length) {
  if (!bytes || length <= 0)
    return 0;
  const unsigned char *p = static_cast<const unsigned char *>(bytes);
  int stored = 0;
  while (stored < length) {
    if (!write_buffer && !try_create_new_buffer())
      break;
    // Whole runs at a time: the same bytes put_char would store, faster.
    int room = private_socket_queue_buffer::capacity - write_buffer->write_len;
    int run = length - stored < room ? length - stored : room;
    memcpy(write_buffer->data + write_buffer->write_len, p + stored, static_cast<size_t>(run));
    write_buffer->write_len += run;
    stored += run;
    if (write_buffer->full())
      write_buffer = nullptr;
  }
  return stored;
}

int trel_socket_data_queue::put_string(const char *text) {
  if (!text)
    return 0;
  return put_data(text, static_cast<int>(strlen(text)));
}

// Requires a non-null head. Clearing full_flag reflects the freed slot under the limit.
void trel_socket_data_queue::release_head() {
  private_socket_queue_buffer *old = head;
  head = old->next;
  if (write_buffer == old)
    write_buffer = nullptr;
  private_socket_queue_buffer::return_buffer(old);
  count--;
  full_flag = 0;
}

// Copies across buffers up to capacity, releasing only heads that are both full and drained. A
// drained head that is not full stays, because it is still the write target. Example: a full head
// with 72 unread bytes and a second buffer holding 100, read with capacity 200, copies 72,
// releases the head, copies 100, and returns 172.
int trel_socket_data_queue::read_block(void *destination, int capacity) {
  if (!head)
    return 0;
  if (head->drained()) {
    if (head->next)
      report("Warning in trel_socket_data_queue::read_block(), top buffer empty in list of other "
             "buffers.",
             TREL_REPORT_WARNING);
    return 0;
  }
  if (!destination || capacity <= 0)
    return 0;
  unsigned char *out = static_cast<unsigned char *>(destination);
  int copied = 0;
  while (copied < capacity) {
    if (!head) {
      report("Error in trel_socket_data_queue::read_block(), null top buffer should be empty "
             "instead.",
             TREL_REPORT_ERROR);
      break;
    }
    int available = head->write_len - head->read_pos;
    int run = capacity - copied < available ? capacity - copied : available;
    memcpy(out + copied, head->data + head->read_pos, static_cast<size_t>(run));
    head->read_pos += run;
    copied += run;
    // Still unread bytes here means capacity ran out first.
    if (!head->drained())
      break;
    if (head->full()) {
      release_head();
      if (!head)
        break;
      continue;
    }
    // The partly filled last buffer stays as the (drained) head.
    if (head->next)
      report("Warning in trel_socket_data_queue::read_block(), more buffers in list than "
             "expected.",
             TREL_REPORT_WARNING);
    break;
  }
  return copied;
}

// A lone drained head counts as empty; a drained head with followers is not treated as empty.
int trel_socket_data_queue::is_empty() const {
  return !head || (!head->next && head->drained());
}

// Reads one byte at a time. An empty line and an empty queue both return 0. A full line is cut at
// TREL_TEXT_SIZE - 1 characters, and the remainder stays queued.
int trel_socket_data_queue::get_line(trel_bounded_text &destination) {
  if (!head)
    return 0;
  if (head->drained()) {
    if (head->next)
      report("Warning in trel_socket_data_queue::get_line(), top buffer empty in list of other "
             "buffers.",
             TREL_REPORT_WARNING);
    return 0;
  }
  destination.clear();
  int taken = 0;
  for (;;) {
    if (!head) {
      report("Error in trel_socket_data_queue::get_line(), null top buffer should be empty "
             "instead.",
             TREL_REPORT_ERROR);
      return taken;
    }
    if (head->drained()) {
      if (head->full()) {
        release_head();
        if (!head)
          return taken;
        continue;
      }
      if (head->next)
        report("Warning in trel_socket_data_queue::get_line(), more buffers in list than "
               "expected.",
               TREL_REPORT_WARNING);
      return taken;
    }
    // read_pos advances before the release check, so a full buffer whose last byte was just taken
    // goes back to the pool at once.
    unsigned char c = head->data[head->read_pos++];
    if (head->drained() && head->full())
      release_head();
    if (c == '\n')
      return taken;
    char as_char = static_cast<char>(c);
    destination.append(&as_char, 1);
    taken++;
    if (taken >= TREL_TEXT_SIZE - 1) {
      report("Warning in trel_socket_data_queue::get_line(), dest buffer full.",
             TREL_REPORT_WARNING);
      return taken;
    }
  }
}

// An empty queue returns 1 without clearing destination. The check after appending means text
// reaching TREL_TEXT_SIZE - 1 characters returns 0 even when that was the last byte.
int trel_socket_data_queue::copy_text_without_remove(trel_bounded_text &destination) const {
  if (!head)
    return 1;
  if (head->drained() && head->next) {
    report("Warning in trel_socket_data_queue::copy_text_without_remove(), top buffer empty in "
           "list of other buffers.",
           TREL_REPORT_WARNING);
    return 0;
  }
  destination.clear();
  for (const private_socket_queue_buffer *b = head; b; b = b->next) {
    for (int i = b->read_pos; i < b->write_len; i++) {
      if (b->data[i] == 0) {
        report("Warning in trel_socket_data_queue::copy_text_without_remove(), bailing on data "
               "zero.",
               TREL_REPORT_WARNING);
        return 0;
      }
      if (destination.length >= TREL_TEXT_SIZE - 1) {
        report("Warning in trel_socket_data_queue::copy_text_without_remove(), dest buffer full.",
               TREL_REPORT_WARNING);
        return 0;
      }
      char c = static_cast<char>(b->data[i]);
      destination.append(&c, 1);
      if (destination.length >= TREL_TEXT_SIZE - 1) {
        report("Warning in trel_socket_data_queue::copy_text_without_remove(), dest buffer full.",
               TREL_REPORT_WARNING);
        return 0;
      }
    }
  }
  return 1;
}

// Counts write_len, so bytes already read from a buffer still in the chain still count as used.
// With max_buffers 2 and one buffer of write_len 1000, the result is 2 * 4072 - 1000 = 7144. The
// arithmetic is done in long long so a large limit times capacity cannot overflow int.
int trel_socket_data_queue::get_remaining_space() const {
  if (max_buffers < 0)
    return -1;
  long long used = 0;
  for (const private_socket_queue_buffer *b = head; b; b = b->next)
    used += b->write_len;
  long long space =
      static_cast<long long>(max_buffers) * private_socket_queue_buffer::capacity - used;
  if (space < 0) {
    report("Warning in trel_socket_data_queue::get_remaining_space(), negative available space?",
           TREL_REPORT_WARNING);
    return 0;
  }
  return static_cast<int>(space);
}
