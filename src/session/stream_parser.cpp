// The stream framing state machine.
#include "session/stream_parser.h"

#include "support/debug_log.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned char IAC = 255;
constexpr unsigned char WILL = 251;
constexpr unsigned char DO = 253;
constexpr unsigned char DONT = 254;
constexpr unsigned char ECHO_OPTION = 1;
constexpr unsigned char BEL = 7;
constexpr unsigned char CR = 13;

// The length of the leading stretch of p[0, n) that holds none of the three
// bytes: sixteen bytes at a time, since nearly all of the stream is such
// stretches of text or record data.
size_t plain_prefix(const unsigned char *p, size_t n, unsigned char a, unsigned char b,
                    unsigned char c) {
  size_t i = 0;
#ifdef __SSE2__
  const __m128i va = _mm_set1_epi8(char(a));
  const __m128i vb = _mm_set1_epi8(char(b));
  const __m128i vc = _mm_set1_epi8(char(c));
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                                     _mm_cmpeq_epi8(v, vc));
    const int mask = _mm_movemask_epi8(hit);
    if (mask)
      return i + size_t(__builtin_ctz(unsigned(mask)));
  }
#endif
  while (i < n && p[i] != a && p[i] != b && p[i] != c)
    i++;
  return i;
}

} // namespace

// Text gathered during one call, handed over in runs of at most TEXT_PIECE bytes.
struct trel_stream_parser::piece {
  trel_stream_sink &sink;
  char buffer[TEXT_PIECE + 1];
  int count = 0;

  explicit piece(trel_stream_sink &s) : sink(s) {}
  void flush() {
    if (count > 0) {
      buffer[count] = 0;
      sink.deliver_text(buffer, count);
      count = 0;
    }
  }
  void add(unsigned char byte) {
    buffer[count++] = static_cast<char>(byte);
    if (count == TEXT_PIECE)
      flush();
  }
  // The same as adding each byte in turn.
  void add_run(const unsigned char *bytes, size_t n) {
    while (n > 0) {
      size_t room = size_t(TEXT_PIECE - count);
      size_t take = n < room ? n : room;
      memcpy(buffer + count, bytes, take);
      count += int(take);
      bytes += take;
      n -= take;
      if (count == TEXT_PIECE)
        flush();
    }
  }
};

void trel_stream_parser::reset_with_names() {
  state = text;
  start_name[0] = 0;
  end_name[0] = 0;
  fill = 0;
}

void trel_stream_parser::start_tag() {
  if (start_name[0] && debug_level >= 2)
    trel_client_debug_printf(
        "Warning in trel_mw::process_socket_data(), double start tags?  Previous was '%s'.\n",
        start_name);
  start_name[0] = 0;
  end_name[0] = 0;
  fill = 0;
}

void trel_stream_parser::end_tag() {
  if (end_name[0] && debug_level >= 2)
    trel_client_debug_printf(
        "Warning in trel_mw::process_socket_data(), double end tags?  Previous was '%s'.\n",
        end_name);
  if (!start_name[0] && debug_level >= 2)
    trel_client_debug_printf(
        "Warning in trel_mw::process_socket_data(), end tag '%s' without start tag.\n", end_name);
  end_name[0] = 0;
  fill = 0;
}

void trel_stream_parser::discard_long_data() {
  if (debug_level >= 2)
    trel_client_debug_printf("Warning in trel_mw::process_socket_data(), tagged data was too long, "
                             "discarding.\n");
  data[0] = 0;
  fill = 0;
  end_name[0] = 0;
  state = text;
}

void trel_stream_parser::semicolon_warning(const unsigned char *bytes, int length) {
  if (debug_level < 2)
    return;
  trel_client_debug_printf("Warning in trel_mw::process_socket_data(), semicolon found?\n");
  int shown = length < 5999 ? length : 5999;
  trel_client_debug_printf("Current string data ->%.*s<-\n", shown,
                           reinterpret_cast<const char *>(bytes));
}

// Appends one byte to a name; true when the byte would be its 64th character
// (the caller then warns and drops the name). The name buffer holds 63
// characters and the terminator, so the 64th is never written.
static bool append_name(char *name, int &fill, unsigned char byte) {
  if (fill >= trel_stream_parser::NAME_LIMIT) {
    name[trel_stream_parser::NAME_LIMIT] = 0;
    return true;
  }
  name[fill++] = static_cast<char>(byte);
  name[fill] = 0;
  return false;
}

void trel_stream_parser::process(const unsigned char *bytes, int length, trel_stream_sink &sink) {
  if (!bytes || length <= 0)
    return;
  piece pending(sink);
  for (int i = 0; i < length; i++) {
    // Runs of plain text and of record data go over in bulk; the state
    // machine below sees only the bytes that end them.
    if (state == text) {
      size_t run = plain_prefix(bytes + i, size_t(length - i), IAC, BEL, ';');
      pending.add_run(bytes + i, run);
      i += int(run);
      if (i >= length)
        break;
    } else if (state == tag_data) {
      size_t run = plain_prefix(bytes + i, size_t(length - i), ';', CR, ';');
      size_t room = size_t(DATA_LIMIT + 1 - fill);
      size_t take = run < room ? run : room;
      memcpy(data + fill, bytes + i, take);
      fill += int(take);
      i += int(take);
      if (fill > DATA_LIMIT) {
        discard_long_data();
        i--; // the loop's step: the next byte is plain text
        continue;
      }
      if (i >= length)
        break;
    } else if (state == start_tag_name || state == end_tag_name || state == bare_tag_name) {
      // A record's name, a few letters: taken up to its semicolon or to the
      // name's limit, where the byte by byte path below warns.
      char *name = state == end_tag_name ? end_name : start_name;
      const int stop = i + std::min(length - i, NAME_LIMIT - fill);
      int j = i;
      while (j < stop && bytes[j] != ';')
        j++;
      memcpy(name + fill, bytes + i, size_t(j - i));
      fill += j - i;
      name[fill] = 0;
      i = j;
      if (i >= length)
        break;
    }
    unsigned char byte = bytes[i];
    switch (state) {
    case text:
      if (byte == IAC) {
        pending.flush();
        state = telnet_command;
      } else if (byte == BEL) {
        sink.ring_bell();
      } else if (byte == ';') {
        pending.flush();
        state = tag_intro;
      } else {
        pending.add(byte);
      }
      break;

    case telnet_command:
      if (byte >= WILL && byte <= DONT) {
        command = byte;
        state = telnet_option;
      } else {
        state = text;
      }
      break;

    case telnet_option:
      if (byte == ECHO_OPTION) {
        pending.flush();
        if (command == DONT) {
          sink.deliver_text("\n", 1);
          sink.enter_password_mode();
        } else if (command == DO) {
          sink.leave_password_mode();
        }
      }
      state = text;
      break;

    case tag_intro:
      if (byte == ';') {
        pending.add(';');
        state = text;
      } else if (byte == 's') {
        start_tag();
        state = start_tag_name;
      } else if (byte == 't') {
        start_tag();
        state = bare_tag_name;
      } else if (byte == 'e') {
        end_tag();
        state = end_tag_name;
      } else {
        semicolon_warning(bytes, length);
        pending.add(';');
        pending.add(byte);
        state = text;
      }
      break;

    case start_tag_name:
      if (byte == ';') {
        start_name[fill] = 0;
        fill = 0;
        data[0] = 0;
        state = tag_data;
      } else if (append_name(start_name, fill, byte)) {
        if (debug_level >= 2)
          trel_client_debug_printf(
              "Warning in trel_mw::process_socket_data(), zvs tag '%s' too long?\n", start_name);
        start_name[0] = 0;
        fill = 0;
        state = text;
      }
      break;

    case tag_data:
      if (byte == ';') {
        data[fill] = 0;
        sink.dispatch_tag(start_name, data, fill);
        fill = 0;
        state = tag_intro;
      }
      // A carriage return is dropped; every other byte went over in bulk.
      break;

    case end_tag_name:
      if (byte == ';') {
        end_name[fill] = 0;
        if (debug_level >= 2 && strcmp(end_name, start_name) != 0)
          trel_client_debug_printf(
              "Warning trel_mw::process_socket_data(), zve tag '%s' does not match zvs tag "
              "'%s'.\n",
              end_name, start_name);
        start_name[0] = 0;
        end_name[0] = 0;
        fill = 0;
        state = text;
      } else if (append_name(end_name, fill, byte)) {
        if (debug_level >= 2)
          trel_client_debug_printf(
              "Warning in trel_mw::process_socket_data(), zve tag '%s' too long?\n", end_name);
        end_name[0] = 0;
        fill = 0;
        state = text;
      }
      break;

    case bare_tag_name:
      if (byte == ';') {
        start_name[fill] = 0;
        sink.dispatch_tag(start_name, "", 0);
        start_name[0] = 0;
        fill = 0;
        state = text;
      } else if (append_name(start_name, fill, byte)) {
        if (debug_level >= 2)
          trel_client_debug_printf(
              "Warning in trel_mw::process_socket_data(), zvt tag '%s' too long?\n", start_name);
        start_name[0] = 0;
        fill = 0;
        state = text;
      }
      break;
    }
  }
  pending.flush();
}
