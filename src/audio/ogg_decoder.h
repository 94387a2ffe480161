// Decoding a whole Ogg Vorbis file into 16-bit samples in memory (Tremor).
#pragma once
#include <cstdio>
#include <cstdlib>
#include <memory>

struct trel_free_deleter {
  void operator()(unsigned char *p) const { std::free(p); }
};

// A decoded sound: signed 16-bit samples, interleaved when stereo, in host
// byte order. The data was allocated with the C allocator.
struct trel_decoded_sound {
  std::unique_ptr<unsigned char, trel_free_deleter> data;
  long size = 0; // bytes actually decoded
  int rate = 0;
  int channels = 0;
};

enum trel_decode_result {
  TREL_DECODE_OK = 0,
  TREL_DECODE_CANNOT_OPEN = 1,
  TREL_DECODE_BAD_FORMAT = 2, // not Ogg Vorbis, or a decoding error
  TREL_DECODE_TOO_LARGE = 3,  // larger than the maximum (or a maximum below 1024)
};

// Opens path for reading without ever waiting (a FIFO or device does not
// block); nullptr when it cannot be opened. The caller checks the file type.
FILE *trel_open_sound_file(const char *path);

// Decodes path into out, allowing at most maximum bytes of samples; the file
// itself may not be larger than that either, which bounds the work of one
// call. Returns a trel_decode_result; messages go to trel_report.
int trel_ogg_decode_from_file_to_memory(const char *path, long maximum, trel_decoded_sound *out);
