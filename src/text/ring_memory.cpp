// Ring blocks: a memory file mapped twice into one reserved window.
#include "text/ring_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include "support/debug_log.h"

namespace {

size_t page_size() {
  static const size_t size = [] {
    long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? size_t(page) : size_t(4096);
  }();
  return size;
}

} // namespace

size_t trel_ring_size_for(size_t bytes) {
  const size_t page = page_size();
  if (bytes == 0)
    bytes = 1;
  return (bytes + page - 1) / page * page;
}

char *trel_ring_map(size_t size) {
  if (size == 0 || size % page_size() != 0)
    return nullptr;
  int file = memfd_create("quenmar-text", MFD_CLOEXEC);
  if (file < 0) {
    if (debug_level >= 1)
      trel_client_debug_printf("trel_ring_map(): no memory file, text stays in ordinary memory.\n");
    return nullptr;
  }
  char *window = nullptr;
  if (ftruncate(file, off_t(size)) == 0) {
    // Reserve the whole window first, so nothing else can land in its second half.
    void *reserved = mmap(nullptr, 2 * size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved != MAP_FAILED) {
      char *start = static_cast<char *>(reserved);
      void *first = mmap(start, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, file, 0);
      void *second =
          first == MAP_FAILED
              ? MAP_FAILED
              : mmap(start + size, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, file, 0);
      if (second != MAP_FAILED)
        window = start;
      else
        munmap(reserved, 2 * size);
    }
  }
  // The mappings keep the memory; the descriptor is not needed any more.
  close(file);
  if (!window && debug_level >= 1)
    trel_client_debug_printf("trel_ring_map(): could not map a ring of %zu bytes.\n", size);
  return window;
}

void trel_ring_unmap(char *window, size_t size) {
  if (window)
    munmap(window, 2 * size);
}
