// The HTTP/1.x message engine: request and response heads into the outgoing
// queue, received bytes into heads, bodies and callbacks.
#include "net/http_engine.h"
#include "support/text_utils.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/base64.h"
#include "support/debug_log.h"

namespace {

// Keeps one byte of the line buffer for the terminating zero, so a received line holds at most
// this many characters.
constexpr int receive_text_limit = TREL_TEXT_SIZE - 1;

void report(const char *message) {
  trel_report(message, TREL_REPORT_WARNING, TREL_SOURCE_TEXT);
}

// Joins up to three texts into one warning, so a message can quote the offending input between
// fixed words; the third part defaults to empty.
void report2(const char *first, const char *second, const char *third = "") {
  trel_bounded_text message;
  message.append(first);
  message.append(second);
  message.append(third);
  report(message.text);
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// Copies at most size - 1 characters of text into field, cut silently.
void copy_cut(char *field, int size, const char *text) {
  int n = 0;
  if (text) {
    while (n < size - 1 && text[n])
      n++;
    memcpy(field, text, static_cast<size_t>(n));
  }
  field[n] = 0;
}

// Copies the first word of text (cut) into field.
void copy_word(char *field, int size, const char *text) {
  int n = 0;
  while (text && text[n] && !is_blank(text[n]))
    n++;
  if (n > size - 1)
    n = size - 1;
  if (text)
    memcpy(field, text, static_cast<size_t>(n));
  field[n] = 0;
}

// Compares the first five characters with "http/" case-insensitively, so "HTTP/1.1" and "http/1.1"
// both match; a shorter text fails at its terminating zero, which matches no prefix character.
bool starts_with_http(const char *text) {
  static const char prefix[] = "http/";
  for (int i = 0; prefix[i]; i++) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i])
      return false;
  }
  return true;
}

// Turns every ";" and "," into a blank.
void blank_separators(char *text) {
  for (; *text; text++)
    if (*text == ';' || *text == ',')
      *text = ' ';
}

// Each row pairs a code, written as decimal text, with its type text; both lookups below scan
// these rows in order.
const char *const type_texts[][2] = {
    {"1", "text/plain"},
    {"2", "text/html"},
    {"10", "application/x-www-form-urlencoded"},
    {"11", "application/xml"},
    {"12", "application/rss+xml"},
    {"13", "application/json"},
};

} // namespace

// Parses each row's code text with atoi and returns the first match, so 2 gives "text/html" while
// 99 or any other code falls through to "binary/unknown".
const char *trel_http_content_type_text(int code) {
  for (const auto &entry : type_texts)
    if (atoi(entry[0]) == code)
      return entry[1];
  return "binary/unknown";
}

// Empty or all-blank input gives 0, a type outside the table gives 99.
int trel_http_content_type_code(const char *value) {
  if (!value)
    return 0;
  while (is_blank(*value))
    value++;
  if (!*value)
    return 0;
  // Takes the first word, cut at a blank or ";" and at 63 characters; "text/html; charset=utf-8"
  // gives "text/html" and thus 2.
  char word[64];
  int n = 0;
  while (n < 63 && value[n] && !is_blank(value[n]) && value[n] != ';') {
    word[n] = value[n];
    n++;
  }
  word[n] = 0;
  for (const auto &entry : type_texts)
    if (word_equal(word, entry[1]))
      return atoi(entry[0]);
  return TREL_HTTP_TYPE_OTHER;
}

// Only the text after "http/" decides: "HTTP/1.0" gives 10 and "HTTP/1.1" gives 11; other numbers
// go through strtod.
int try_extract_http_version_number(const char *text) {
  if (!text || !starts_with_http(text)) {
    report2("Warning in trel_http_data_processor_oline::try_extract_http_version_number(), got "
            "bad http version '",
            text ? text : "(null)", "'.");
    return 20;
  }
  const char *rest = text + 5;
  if (strcmp(rest, "1.0") == 0)
    return 10;
  if (strcmp(rest, "1.1") == 0)
    return 11;
  // A version below 1, such as "HTTP/0.9", gives 0; a value strtod cannot read (0) or one of at
  // least 1, such as "HTTP/2", gives 20.
  double v = strtod(rest, nullptr);
  if (v <= 0)
    return 20;
  if (v + 0.000001 < 1)
    return 0;
  return 20;
}

// Version code 20 counts as newer than 1.1 in the checks below, so a client that has received
// nothing may still send chunked bodies and keep the connection open.
void trel_http_data_processor_oline::initialize() {
  expect_continue = use_http_1_0 = allow_chunked_tx = close_requested = 0;
  failed = ignore_input = client_mode = tx_remaining = 0;
  close_after_send = close_after_response = 0;
  chunked_tx = chunked_rx = chunk_state = chunk_remaining = 0;
  in_body = body_received = 0;
  method[0] = 0;
  line[0] = 0;
  line_length = line_complete = last_char = 0;
  version_text[0] = 0;
  version_code = 20;
  expect_100 = 0;
  transfer_encoding[0] = content_type_text[0] = 0;
  content_type = 0;
  status_code = 0;
  reason[0] = 0;
  request_method[0] = request_host[0] = request_path[0] = request_query[0] = 0;
  content_length = -1;
  in_head = 0;
  first_line.clear();
  user_data = nullptr;
  callback_close_connection = nullptr;
  callback_message_received = nullptr;
  callback_content_data_received = nullptr;
  callback_message_complete = nullptr;
  callback_content_body_get_tx_data = nullptr;
  auth_user[0] = auth_password[0] = 0;
  tx_queue.clear();
  tx_queue.max_buffers = -1;
}

void trel_http_data_processor_oline::release() {
  tx_queue.clear();
}

// Each field holds 63 characters plus its terminator; a longer text is stored cut and the call
// returns 0, while null stores an empty text.
int trel_http_data_processor_oline::set_credentials(const char *user, const char *password) {
  int whole = 1;
  if (user && strlen(user) > 63)
    whole = 0;
  if (password && strlen(password) > 63)
    whole = 0;
  copy_cut(auth_user, sizeof auth_user, user ? user : "");
  copy_cut(auth_password, sizeof auth_password, password ? password : "");
  return whole;
}

// Refuses a new message while a close is pending or the engine has failed, and reports it while
// the body of the previous message is still owed.
int trel_http_data_processor_oline::busy_check(const char *name) {
  if (close_after_response || failed)
    return 0;
  if (tx_remaining > 0) {
    report2("Error in trel_http_data_processor_oline, attempt to '", name,
            "' without completing previous message.");
    return 0;
  }
  return 1;
}

// Picks the body framing and connection handling for a head; it also sets chunked_tx,
// close_after_send or close_after_response, which later sends and receives depend on.
void trel_http_data_processor_oline::common_headers(trel_bounded_text &head, int is_request,
                                                    int body_length) {
  chunked_tx = 0;
  // A length of 0 always gets an explicit zero length, even when chunked sending is allowed.
  if (body_length == 0) {
    head.append("Content-Length: 0\r\n");
  } else if (allow_chunked_tx && version_code > 10 && !use_http_1_0) {
    head.append("Transfer-Encoding: chunked\r\n");
    chunked_tx = 1;
  } else if (body_length > 0) {
    head.appendf("Content-Length: %d\r\n", body_length);
  }
  if (!is_request) {
    // For a response the connection closes after sending unless it is 1.1 or newer, not asked to
    // close, and has a known length.
    bool keep_open = !close_requested && version_code > 10 && !use_http_1_0 && body_length >= 0;
    if (!keep_open) {
      head.append("Connection: close\r\n");
      close_after_send = 1;
    }
    return;
  }
  // Credentials go out as "user:password" in base64 once either text is set.
  if (auth_user[0] || auth_password[0]) {
    trel_bounded_text credentials;
    credentials.append(auth_user);
    credentials.append(":");
    credentials.append(auth_password);
    head.append("Authorization: Basic ");
    trel_base64_append_text(credentials.text, &head);
    head.append("\r\n");
  }
  head.append("Accept-Encoding: identity\r\n");
  if (expect_continue)
    head.append("Expect: 100-continue\r\n");
  // For a request the close comes after the response has been received, so it is recorded in
  // close_after_response, not close_after_send.
  if (close_requested || version_code < 11 || use_http_1_0) {
    head.append("Connection: close\r\n");
    close_after_response = 1;
  }
}

// Builds the request head into the queue and, for POST only, starts pulling the body from the body
// callback. GET and HEAD pass a length of 0 and so carry "Content-Length: 0".
int trel_http_data_processor_oline::start_request(const char *name, const char *verb,
                                                  const char *host, const char *path,
                                                  int content_type_code, int body_length) {
  if (!busy_check(name))
    return 0;
  // A null or empty path becomes "/".
  if (!path || !*path)
    path = "/";
  copy_cut(method, sizeof method, verb);
  const char *version = use_http_1_0 ? "HTTP/1.0" : "HTTP/1.1";
  trel_bounded_text head;
  head.append(verb);
  head.append(" ");
  // Only GET paths are escaped: each byte outside 0x21..0x7e becomes %xx in lower-case hex, so a
  // blank becomes "%20"; other verbs send the path as given.
  if (strcmp(verb, "GET") == 0) {
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(path); *p; p++) {
      if (*p >= 0x21 && *p <= 0x7e) {
        char c = static_cast<char>(*p);
        head.append(&c, 1);
      } else {
        head.appendf("%%%02x", *p);
      }
    }
  } else {
    head.append(path);
  }
  head.append(" ");
  head.append(version);
  head.append("\r\nHost: ");
  head.append(host ? host : "(null)");
  head.append("\r\n");
  if (strcmp(verb, "POST") == 0) {
    head.append("Content-Type: ");
    head.append(trel_http_content_type_text(content_type_code));
    head.append("; charset=utf-8\r\n");
  }
  // Must follow the verb-specific headers and come before the blank line that ends the head.
  common_headers(head, 1, body_length);
  head.append("\r\n");
  client_mode = 1;
  tx_queue.put_string(head.text);
  // Only POST has a body to fill, so the other verbs are done once the head is queued.
  if (strcmp(verb, "POST") != 0)
    return 1;
  tx_remaining = body_length;
  return fill_content_body();
}

int trel_http_data_processor_oline::start_http_GET(const char *host, const char *path) {
  return start_request("start_http_GET", "GET", host, path, 0, 0);
}

int trel_http_data_processor_oline::start_http_HEAD(const char *host, const char *path) {
  return start_request("start_http_HEAD", "HEAD", host, path, 0, 0);
}

int trel_http_data_processor_oline::start_http_POST(const char *host, const char *path,
                                                    int content_type_code, int body_length) {
  return start_request("start_http_POST", "POST", host, path, content_type_code, body_length);
}

// Queues a response head with a body type and then pulls as much body as the callback offers now.
int trel_http_data_processor_oline::send_response(int code, int content_type_code, int body_length,
                                                  const char *reason_text) {
  if (!busy_check("send_response"))
    return 0;
  trel_bounded_text head;
  head.append(use_http_1_0 ? "HTTP/1.0" : "HTTP/1.1");
  head.appendf(" %d ", code);
  head.append(reason_text ? reason_text : "(null)");
  head.append("\r\nContent-Type: ");
  head.append(trel_http_content_type_text(content_type_code));
  head.append("; charset=utf-8\r\n");
  common_headers(head, 0, body_length);
  head.append("\r\n");
  tx_queue.put_string(head.text);
  // A response to HEAD announces the length but sends no body bytes.
  tx_remaining = strcmp(request_method, "HEAD") == 0 ? 0 : body_length;
  return fill_content_body();
}

// The status text must start with a blank, as in " 301 Moved Permanently", since it is appended
// straight after the version.
int trel_http_data_processor_oline::fixed_response(const char *name, const char *status,
                                                   const char *extra) {
  if (!busy_check(name))
    return 0;
  trel_bounded_text head;
  head.append(use_http_1_0 ? "HTTP/1.0" : "HTTP/1.1");
  head.append(status);
  head.append("\r\n");
  if (extra) {
    head.append(extra);
    head.append("\r\n");
  }
  // Framing for a body-less response: "Content-Length: 0", plus "Connection: close" when the
  // connection is not kept open.
  common_headers(head, 0, 0);
  head.append("\r\n");
  tx_queue.put_string(head.text);
  return 1;
}

int trel_http_data_processor_oline::send_response_301(const char *location) {
  trel_bounded_text extra;
  extra.append("Location: ");
  extra.append(location ? location : "(null)");
  return fixed_response("send_response_301", " 301 Moved Permanently", extra.text);
}

int trel_http_data_processor_oline::send_response_400(const char *text) {
  if (close_after_response || failed)
    return 0;
  // Set before the head is built, so common_headers adds "Connection: close" and sets
  // close_after_send.
  close_requested = 1;
  trel_bounded_text status;
  status.append(" 400 ");
  status.append(text && *text ? text : "Bad request");
  return fixed_response("send_response_400", status.text, nullptr);
}

int trel_http_data_processor_oline::send_response_413(const char *text) {
  trel_bounded_text status;
  status.append(" 413 ");
  status.append(text && *text ? text : "Content Body Too Large");
  return fixed_response("send_response_413", status.text, nullptr);
}

int trel_http_data_processor_oline::send_response_415(const char *text) {
  trel_bounded_text status;
  status.append(" 415 ");
  status.append(text && *text ? text : "Content Body in Unsupported Format");
  return fixed_response("send_response_415", status.text, nullptr);
}

int trel_http_data_processor_oline::send_response_501() {
  return fixed_response("send_response_501", " 501 Unimplemented", nullptr);
}

int trel_http_data_processor_oline::send_response_100() {
  return fixed_response("send_response_100", " 100 continue", nullptr);
}

// The zero-size chunk and blank line that end a chunked body.
void trel_http_data_processor_oline::queue_last_chunk() {
  tx_queue.put_string("0\r\n\r\n");
}

// Pulls body bytes from the owner into the queue until the announced length is met, the callback
// has nothing now (0) or ends the body (-1). A negative tx_remaining means an unknown length that
// only -1 can end. Returns 1 when it may be called again later, 0 on failure.
int trel_http_data_processor_oline::fill_content_body() {
  if (tx_remaining == 0)
    return 1;
  if (!callback_content_body_get_tx_data) {
    report("Error in trel_http_data_processor_oline::fill_content_body(), tx callback function "
           "was NULL.");
    return 0;
  }
  unsigned char buffer[8192];
  for (;;) {
    // Asks for the remaining count when it fits the buffer, else a full 8192; for a length of
    // 10000 that is 8192 and then 1808.
    int wanted = (tx_remaining >= 1 && tx_remaining <= 8191) ? tx_remaining : 8192;
    int r = callback_content_body_get_tx_data(this, user_data, buffer, wanted);
    // Below -1 the callback has failed.
    if (r < -1)
      return 0;
    if (r == 0)
      return 1;
    if (r == -1) {
      if (chunked_tx) {
        queue_last_chunk();
        tx_remaining = 0;
        return 1;
      }
      // Without chunking an early end fails the message, unless the length was unknown.
      return tx_remaining <= 0 ? 1 : 0;
    }
    // A callback that hands back more than it was asked for is held to the ask.
    if (r > wanted)
      r = wanted;
    // Each chunk is framed by its hex size line: 300 bytes give "12c\r\n" before the data and
    // "\r\n" after it.
    if (chunked_tx) {
      char size_line[32];
      snprintf(size_line, sizeof size_line, "%x\r\n", r);
      tx_queue.put_string(size_line);
      tx_queue.put_data(buffer, r);
      tx_queue.put_string("\r\n");
    } else {
      tx_queue.put_data(buffer, r);
    }
    // With an unknown length (negative) the count is not tracked, and only the callback ends the
    // body.
    if (tx_remaining > 0) {
      tx_remaining -= r;
      if (tx_remaining == 0) {
        if (chunked_tx)
          queue_last_chunk();
        return 1;
      }
    }
  }
}

// Tops up the body first, then hands out queued bytes; only once the queue is empty and no body is
// being received does a pending close or a failure take effect.
int trel_http_data_processor_oline::get_tx_data(void *buffer, int capacity) {
  if (capacity <= 0 || failed || !buffer)
    return -1;
  if (tx_remaining != 0 && !fill_content_body())
    return -1;
  if (in_body || !tx_queue.is_empty())
    return tx_queue.read_block(buffer, capacity);
  // The close callback runs only after the last queued byte has been handed out, so a closing
  // response leaves in full first.
  if (close_after_send) {
    if (callback_close_connection)
      callback_close_connection(this, user_data);
    close_after_send = close_after_response = close_requested = in_head = 0;
  }
  // After a 400 caused by bad input has been flushed, the engine counts as failed and accepts
  // nothing more.
  if (ignore_input)
    failed = 1;
  return 0;
}

// ---- receiving ----

void trel_http_data_processor_oline::clear_line() {
  line[0] = 0;
  line_length = 0;
  line_complete = 0;
}

// Gathers bytes into line until a line end, which may be CRLF, LF, a lone CR or LFCR. Returns the
// count consumed; line_complete marks a finished line. "GET / HTTP/1.1\r\nHost" returns 16 with
// the line complete.
int trel_http_data_processor_oline::assemble_line(const unsigned char *bytes, int length) {
  int taken = 0;
  while (taken < length) {
    int c = bytes[taken];
    // A line end is only known when the next byte arrives: after "ab\r" the next call with "x"
    // returns 0 with the line complete, which process_rx_data treats as a step without progress.
    if (last_char == '\r' || last_char == '\n') {
      // The partner of the previous line-end byte belongs to this line end;
      // anything else starts the next line and is left for it.
      if ((last_char == '\r' && c == '\n') || (last_char == '\n' && c == '\r'))
        taken++;
      line_complete = 1;
      last_char = 0;
      return taken;
    }
    taken++;
    last_char = c;
    if (c == '\r' || c == '\n')
      continue;
    // Characters past the limit are consumed but dropped, so an overlong line is silently cut.
    if (line_length < receive_text_limit) {
      line[line_length++] = static_cast<char>(c);
      line[line_length] = 0;
    }
  }
  return taken;
}

int trel_http_data_processor_oline::fail() {
  failed = 1;
  return -1;
}

// Same close handling as get_tx_data, used when a received message completes with
// close_after_response set.
void trel_http_data_processor_oline::close_connection() {
  if (callback_close_connection)
    callback_close_connection(this, user_data);
  close_after_send = close_after_response = close_requested = in_head = 0;
}

// Decides whether a body follows the head. 1xx, 204, 304 and responses to our HEAD have none; a
// non-identity transfer encoding on 1.1 or newer has one; otherwise a positive length decides.
bool trel_http_data_processor_oline::body_expected() const {
  if (status_code >= 1) {
    if ((status_code >= 100 && status_code <= 199) || status_code == 204 || status_code == 304)
      return false;
    if (client_mode && strcmp(method, "HEAD") == 0)
      return false;
  }
  if (version_code > 10 && transfer_encoding[0] && !word_in_list("identity", transfer_encoding))
    return true;
  if (content_length > 0)
    return true;
  // Without a length a response reads its body until the connection closes, while a request
  // (status_code 0) has no body.
  if (content_length == -1)
    return status_code >= 1;
  return false;
}

// Clears what the previous received message left, but not method, which still names the verb sent
// and decides the HEAD rule in body_expected.
void trel_http_data_processor_oline::reset_received_head() {
  chunked_rx = chunk_state = chunk_remaining = 0;
  version_text[0] = 0;
  version_code = 20;
  expect_100 = 0;
  transfer_encoding[0] = content_type_text[0] = 0;
  content_type = 0;
  content_length = -1;
  status_code = 0;
  reason[0] = 0;
  request_method[0] = request_host[0] = request_path[0] = request_query[0] = 0;
  first_line.clear();
  // Marks a head as started, so the next non-empty lines are parsed as header fields.
  in_head = 1;
}

// Needs a version, a status from 1 to 999 and a non-empty reason; "HTTP/1.1 200" alone is refused.
int trel_http_data_processor_oline::parse_status_line(const char *text) {
  first_line.clear();
  first_line.append(text);
  copy_word(version_text, sizeof version_text, text);
  // The code comes from the whole first word, not its cut copy.
  char whole[TREL_TEXT_SIZE];
  copy_word(whole, sizeof whole, text);
  version_code = try_extract_http_version_number(whole);
  const char *code = next_arg(text);
  long value = 0;
  // Three digits at most: anything longer is no status and must not wrap an int.
  if (!code || !*code || !parse_number(code, &value) || value <= 0 || value > 999)
    return 0;
  const char *rest = next_arg(code);
  if (!rest || !*rest)
    return 0;
  status_code = static_cast<int>(value);
  copy_cut(reason, sizeof reason, rest);
  return 1;
}

// Splits the target into host, path and query; leading slashes are dropped, so "/index.html?x=1"
// gives path "index.html" and query "x=1".
int trel_http_data_processor_oline::parse_request_line(const char *text) {
  first_line.clear();
  first_line.append(text);
  copy_word(request_method, sizeof request_method, text);
  const char *target = next_arg(text);
  if (!target || !*target)
    return 0;
  const char *version = next_arg(target);
  if (!version || !*version)
    return 0;
  while (*target == '/')
    target++;
  char whole[256];
  int n = 0;
  while (target[n] && !is_blank(target[n]) && n < 255) {
    whole[n] = target[n];
    n++;
  }
  whole[n] = 0;
  char *query = strchr(whole, '?');
  if (query) {
    *query = 0;
    copy_cut(request_query, sizeof request_query, query + 1);
  }
  char *scheme = strstr(whole, "://");
  if (scheme) {
    char *host = scheme + 3;
    char *slash = strchr(host, '/');
    if (slash) {
      *slash = 0;
      copy_cut(request_path, sizeof request_path, slash + 1);
    }
    copy_cut(request_host, sizeof request_host, host);
  } else {
    copy_cut(request_path, sizeof request_path, whole);
  }
  copy_word(version_text, sizeof version_text, version);
  version_code = try_extract_http_version_number(version_text);
  return 1;
}

// The first line of each message is taken as a status line when it starts with "http/", else as a
// request line; other lines are matched by their field name, and unknown fields are accepted.
int trel_http_data_processor_oline::header_line_parse(const char *text) {
  if (!text)
    return 1;
  if (!in_head) {
    reset_received_head();
    if (starts_with_http(text)) {
      if (parse_status_line(text))
        return 0;
      report2("Warning in trel_http_data_processor_oline::header_line_parse(), failed to parse "
              "response line '",
              text, "'.");
      return 1;
    }
    return parse_request_line(text) ? 0 : 1;
  }
  const char *second = next_arg(text);
  bool has_second = second && *second;
  if (word_equal(text, "Content-Length:")) {
    long value = -1;
    // Lengths are ints everywhere: a larger one is as bad as a negative one.
    if (!has_second || !parse_number(second, &value) || value < 0 || value > INT_MAX) {
      report2("Warning in trel_http_data_processor_oline::header_line_parse(), got bad content "
              "length, line: ",
              text);
      return 1;
    }
    content_length = static_cast<int>(value);
    return 0;
  }
  if (word_equal(text, "Content-Type:")) {
    if (!has_second) {
      report2("Warning in trel_http_data_processor_oline::header_line_parse(), got bad content "
              "type line: ",
              text);
      return 2;
    }
    copy_cut(content_type_text, sizeof content_type_text, second);
    content_type = trel_http_content_type_code(content_type_text);
    return 0;
  }
  if (word_equal(text, "Connection:")) {
    if (!has_second) {
      report2("Warning in trel_http_data_processor_oline::header_line_parse(), got bad "
              "Connection: line: ",
              text);
      return 2;
    }
    // ";" and "," become blanks so each token of the list is visited as its own word.
    char words[256];
    copy_cut(words, sizeof words, second);
    blank_separators(words);
    int result = 0;
    for (const char *w = words; w && *w; w = next_arg(w)) {
      while (is_blank(*w))
        w++;
      if (!*w)
        break;
      // A close from a response closes after this response is taken; from a request it closes
      // after our response has been sent.
      if (word_equal(w, "close")) {
        if (status_code >= 1) {
          close_after_response = 1;
        } else {
          close_after_send = 1;
          close_requested = 1;
        }
      } else if (!word_equal(w, "te") && !word_equal(w, "keep-alive")) {
        report2("Warning in trel_http_data_processor_oline::header_line_parse(), got questionable "
                "Connection: line: ",
                text);
        result = 2;
      }
    }
    return result;
  }
  // Only 100-continue is accepted; any other expectation is doubtful (2).
  if (word_equal(text, "Expect:")) {
    for (const char *w = second; w && *w; w = next_arg(w)) {
      char word[64];
      int n = 0;
      while (n < 63 && w[n] && !is_blank(w[n]) && w[n] != ';') {
        word[n] = w[n];
        n++;
      }
      word[n] = 0;
      if (word_equal(word, "100-continue")) {
        expect_100 = 1;
        return 0;
      }
    }
    report2("Warning in trel_http_data_processor_oline::header_line_parse(), got bad Expect: "
            "line: ",
            text);
    return 2;
  }
  if (word_equal(text, "Transfer-Encoding:")) {
    if (!has_second) {
      report2("Warning in trel_http_data_processor_oline::header_line_parse(), got bad transfer "
              "encoding line: ",
              text);
      return 2;
    }
    copy_cut(transfer_encoding, sizeof transfer_encoding, second);
    blank_separators(transfer_encoding);
    // chunk_state 1 means a chunk size line is expected first.
    if (word_in_list("chunked", transfer_encoding)) {
      chunked_rx = 1;
      chunk_state = 1;
    }
    return 0;
  }
  if (word_equal(text, "Host:")) {
    if (!has_second) {
      report2("Warning in trel_http_data_processor_oline::header_line_parse(), got empty host "
              "line '",
              text, "'.");
      return 2;
    }
    // A Host field is accepted when no host came from an absolute target or when it matches it; a
    // different host is doubtful.
    if (!request_host[0] || strcmp(request_host, second) == 0) {
      copy_cut(request_host, sizeof request_host, second);
      return 0;
    }
    return 2;
  }
  return 0;
}

// A missing completion callback or one returning 0 fails the engine; a close requested by a final
// response follows, but not after a 1xx response.
int trel_http_data_processor_oline::message_done() {
  if (!callback_message_complete || !callback_message_complete(this, user_data))
    return fail();
  if (failed)
    return 0;
  if (close_after_response && (status_code < 100 || status_code > 199))
    close_connection();
  return 1;
}

// Completes a head after its blank line. The order matters: body state is set before the owner
// hears of the message, so the callback sees in_body, and a 100 reply is queued ahead of anything
// the owner sends.
int trel_http_data_processor_oline::end_of_head(int taken) {
  // A client must receive responses and a server requests; the other kind fails the engine.
  if (client_mode ? status_code < 1 : status_code >= 1)
    return fail();
  bool body = body_expected();
  if (body) {
    in_body = 1;
    body_received = 0;
    clear_line();
  }
  // Server side: announce that the body may come.
  if (!client_mode && version_code > 10 && !use_http_1_0 &&
      (expect_100 || word_equal(request_method, "PUT") || word_equal(request_method, "POST"))) {
    if (!send_response_100())
      return fail();
  }
  if (!callback_message_received || !callback_message_received(this, user_data))
    return fail();
  if (failed)
    return 0;
  // With no body the message is complete at once.
  if (!body) {
    int done = message_done();
    if (done <= 0)
      return done;
  }
  // Cleared after the message so the next non-empty line opens a new head.
  in_head = 0;
  clear_line();
  return taken;
}

// Feeds one line through the head parser; a blank line inside a head ends it, while stray blank
// lines between messages are skipped.
int trel_http_data_processor_oline::head_line_step(const unsigned char *bytes, int length) {
  int taken = assemble_line(bytes, length);
  if (!line_complete)
    return taken;
  if (line_length == 0) {
    if (!in_head) {
      clear_line();
      return taken;
    }
    return end_of_head(taken);
  }
  int result = header_line_parse(line);
  // A server answers any bad or doubtful line with 400 and then ignores all input; the 0 returned
  // makes process_rx_data return 0. A client fails only on fatal lines.
  if (!client_mode) {
    if (result != 0) {
      if (send_response_400("Bad Request")) {
        close_after_send = 1;
        ignore_input = 1;
        clear_line();
        return 0;
      }
      return fail();
    }
  } else if (result == 1) {
    return fail();
  }
  clear_line();
  return taken;
}

// Passes at most the bytes still owed; with content length 100, 60 received and 70 offered, 40 are
// passed, the message completes and the other 30 remain for the next head.
int trel_http_data_processor_oline::body_step(const unsigned char *bytes, int length) {
  int count = length;
  if (content_length >= 0 && count > content_length - body_received)
    count = content_length - body_received;
  if (count > 0) {
    if (!callback_content_data_received ||
        !callback_content_data_received(this, user_data, bytes, count))
      return fail();
    if (failed)
      return 0;
    body_received += count;
  }
  // An unknown length (-1) never completes here; the body runs until the connection closes.
  if (content_length < 0 || body_received < content_length)
    return count;
  in_head = 0;
  in_body = 0;
  int done = message_done();
  if (done <= 0)
    return done;
  return count;
}

// chunk_state 1 reads a size line, 2 passes chunk data, 3 expects the empty line after the data.
// After the zero-size chunk its closing blank line reaches head_line_step with in_head 0 and is
// skipped.
int trel_http_data_processor_oline::chunk_step(const unsigned char *bytes, int length) {
  if (chunk_state == 2) {
    if (!callback_content_data_received)
      return fail();
    int count = length < chunk_remaining ? length : chunk_remaining;
    if (!callback_content_data_received(this, user_data, bytes, count))
      return fail();
    if (failed)
      return 0;
    chunk_remaining -= count;
    if (chunk_remaining <= 0) {
      chunk_state = 3;
      clear_line();
    }
    return count;
  }
  int taken = assemble_line(bytes, length);
  if (!line_complete)
    return taken;
  // Data must be followed directly by an empty line; anything else fails the exchange.
  if (chunk_state == 3) {
    if (line_length != 0)
      return -1;
    chunk_state = 1;
    clear_line();
    return taken;
  }
  // Size line: hexadecimal digits after an optional blank; an extension
  // after them is ignored. Sizes that do not fit an int are refused.
  const char *p = line;
  if (*p == ' ')
    p++;
  if (trel_hex_digit(*p) < 0)
    return -1;
  long long size = 0;
  // Reads up to 20 hex digits and stops at the first other character, so "1a;ext" gives 26; the
  // running check refuses sizes above max_chunk_size before the value can grow further.
  for (int i = 0; i < 20 && trel_hex_digit(p[i]) >= 0; i++) {
    size = size * 16 + trel_hex_digit(p[i]);
    if (size > max_chunk_size) {
      report2("Warning in trel_http_data_processor_oline::process_rx_data(), chunk size too "
              "large, line: ",
              line);
      return -1;
    }
  }
  clear_line();
  if (size == 0) {
    in_head = 0;
    in_body = 0;
    int done = message_done();
    if (done <= 0)
      return done;
    return taken;
  }
  chunk_remaining = static_cast<int>(size);
  chunk_state = 2;
  return taken;
}

// Routes received bytes to the head, chunk or plain body reader; once input is ignored it is all
// counted as taken.
int trel_http_data_processor_oline::receive_step(const unsigned char *bytes, int length) {
  if (failed)
    return -1;
  if (ignore_input)
    return length;
  if (!in_body)
    return head_line_step(bytes, length);
  if (chunked_rx)
    return chunk_step(bytes, length);
  return body_step(bytes, length);
}

// Feeds the block step by step until every byte is taken; each step returns how many bytes it
// consumed.
int trel_http_data_processor_oline::process_rx_data(const void *bytes, int length) {
  if (length <= 0 || !bytes)
    return -1;
  const unsigned char *p = static_cast<const unsigned char *>(bytes);
  int left = length;
  // A step that takes nothing must have changed the state; two in a row
  // without progress would spin for ever, so they end the exchange.
  int idle_steps = 0;
  while (left > 0) {
    int r = receive_step(p, left);
    if (r < 0)
      return -1;
    if (r == 0) {
      if (ignore_input)
        return 0;
      // The fifth step in a row without progress fails the engine.
      if (++idle_steps > 4) {
        report("Error in trel_http_data_processor_oline::process_rx_data(), no progress on "
               "received data.");
        return fail();
      }
      continue;
    }
    idle_steps = 0;
    p += r;
    left -= r;
  }
  return 1;
}
