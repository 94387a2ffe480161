// Whole-file Ogg Vorbis decoding with the integer decoder.
#include "audio/ogg_decoder.h"

#include "support/debug_log.h"
#include "support/text_utils.h"

#include <tremor/ivorbisfile.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int CHUNK = 4096;

void warn(const char *message) {
  trel_report(message, TREL_REPORT_WARNING, TREL_SOURCE_FILES);
}

// Owns the decoder state once ov_open took the file; clearing it closes the file.
struct vorbis_file {
  OggVorbis_File vf;
  bool open = false;
  ~vorbis_file() {
    if (open)
      ov_clear(&vf);
  }
};

// total x channels x 2 for the message, held at LONG_MAX where the product
// would overflow (a hostile stream can claim any length).
long estimated_size(ogg_int64_t total, int channels) {
  if (total > LONG_MAX / 2 / channels)
    return LONG_MAX;
  return static_cast<long>(total) * channels * 2;
}

} // namespace

FILE *trel_open_sound_file(const char *path) {
  if (!path)
    return nullptr;
  // Opened without waiting, so that a FIFO planted under a sound's name
  // cannot hold the GUI thread; the caller checks what it got.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return nullptr;
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0)
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE *file = fdopen(fd, "rb");
  if (!file)
    close(fd);
  return file;
}

int trel_ogg_decode_from_file_to_memory(const char *path, long maximum, trel_decoded_sound *out) {
  if (!out)
    return TREL_DECODE_BAD_FORMAT;
  *out = trel_decoded_sound();
  if (maximum < 1024) {
    warn("trel_ogg_decode_from_file_to_memory() - max size smaller than 1024 bytes.");
    return TREL_DECODE_TOO_LARGE;
  }
  FILE *file = trel_open_sound_file(path);
  if (!file) {
    trel_bounded_text message;
    message.appendf("Warning in trel_ogg_decode_from_file_to_memory() - unable to open file '%s'.",
                    path ? path : "");
    warn(message.text);
    return TREL_DECODE_CANNOT_OPEN;
  }
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
    trel_bounded_text message;
    message.appendf("Warning in trel_ogg_decode_from_file_to_memory() - '%s' is not a regular "
                    "file.",
                    path);
    warn(message.text);
    fclose(file);
    return TREL_DECODE_BAD_FORMAT;
  }
  // Compressed Vorbis is far smaller than its samples, so a file larger than
  // the sample limit cannot hold a usable sound; refusing it bounds the time
  // the decoder may spend on one file.
  if (st.st_size > maximum) {
    trel_bounded_text message;
    message.appendf("Warning in trel_ogg_decode_from_file_to_memory() - file is too large for "
                    "constraint, file size %ld.",
                    static_cast<long>(st.st_size));
    warn(message.text);
    fclose(file);
    return TREL_DECODE_TOO_LARGE;
  }

  vorbis_file v;
  if (ov_open(file, &v.vf, nullptr, 0) < 0) {
    warn("Warning in trel_ogg_decode_from_file_to_memory() - not an Ogg bitstream?");
    fclose(file);
    return TREL_DECODE_BAD_FORMAT;
  }
  v.open = true;
  ov_pcm_seek(&v.vf, 0);
  vorbis_info *info = ov_info(&v.vf, -1);
  if (!info) {
    warn("Warning in trel_ogg_decode_from_file_to_memory() - unable to fetch vfile info.");
    return TREL_DECODE_BAD_FORMAT;
  }
  out->rate = static_cast<int>(info->rate);
  out->channels = info->channels;

  // The decoder reports an unseekable or damaged stream as a negative total;
  // such a length must not size anything.
  ogg_int64_t total = ov_pcm_total(&v.vf, -1);
  if (total < 0 || info->channels < 1) {
    warn("Warning in trel_ogg_decode_from_file_to_memory() - unable to fetch stream length.");
    return TREL_DECODE_BAD_FORMAT;
  }
  // Compared before multiplying out, so that no product can overflow.
  if (total > maximum / 2 / info->channels) {
    trel_bounded_text message;
    message.appendf("Warning in trel_ogg_decode_from_file_to_memory() - file is too large for "
                    "constraint, estimated size %ld.",
                    estimated_size(total, info->channels));
    warn(message.text);
    return TREL_DECODE_TOO_LARGE;
  }
  long expected = static_cast<long>(total) * info->channels * 2;
  // One byte more than nothing, so that an empty stream still gets a buffer.
  unsigned char *buffer = static_cast<unsigned char *>(std::malloc(expected > 0 ? expected : 1));
  if (!buffer) {
    trel_bounded_text message;
    message.appendf("Warning in trel_ogg_decode_from_file_to_memory() - unable to allocate %ld "
                    "bytes.",
                    expected);
    warn(message.text);
    return TREL_DECODE_TOO_LARGE;
  }
  std::unique_ptr<unsigned char, trel_free_deleter> owned(buffer);

  long got = 0;
  char chunk[CHUNK];
  while (got < expected) {
    int section = 0;
    long n = ov_read(&v.vf, chunk, CHUNK, &section);
    if (n == 0)
      break;
    if (n < 0) {
      warn("Warning in trel_ogg_decode_from_file_to_memory() - error in ogg bitstream.");
      return TREL_DECODE_BAD_FORMAT;
    }
    if (got + n > expected) {
      trel_bounded_text message;
      message.appendf("Warning in trel_ogg_decode_from_file_to_memory() - read data past end of "
                      "buffer?  Got %ld, expected %ld.",
                      got + n, expected);
      warn(message.text);
      n = expected - got;
    }
    memcpy(buffer + got, chunk, static_cast<size_t>(n));
    got += n;
  }
  if (got < expected) {
    trel_bounded_text message;
    message.appendf("Warning in trel_ogg_decode_from_file_to_memory() - done reading, total size "
                    "%ld, expected %ld.",
                    got, expected);
    warn(message.text);
  }
  out->data = std::move(owned);
  out->size = got;
  return TREL_DECODE_OK;
}
