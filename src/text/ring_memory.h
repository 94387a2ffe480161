// Ring memory for large text buffers: one block of physical memory mapped
// twice, back to back, so that a stretch of text that runs past the end of
// the block continues, at the same address, in its start. A buffer in such
// a block forgets its oldest text by moving its offsets down by the block's
// size, without copying a byte.
#pragma once
#include <cstddef>

// The size of a ring block able to hold at least bytes: a whole number of
// pages.
size_t trel_ring_size_for(size_t bytes);
// Maps a ring block of size bytes (a value of trel_ring_size_for) and returns
// the start of its window of 2 * size bytes, in which byte i and byte
// i + size are the same memory; null when the system cannot provide one
// (the caller then keeps its text in ordinary memory).
char *trel_ring_map(size_t size);
// Unmaps a window that trel_ring_map returned for this size.
void trel_ring_unmap(char *window, size_t size);
