// The socket-less HTTP/1.x message engine: builds requests (and the few
// responses the server side needs) into an outgoing byte queue, and parses
// received bytes into message heads and bodies handed to its owner through
// callbacks. The owner moves the bytes between the engine and its connection.
#pragma once

#include "net/socket_data_queue.h"

// Content type codes of the bodies the engine sends and receives.
enum {
  TREL_HTTP_TYPE_UNKNOWN = 0,
  TREL_HTTP_TYPE_TEXT_PLAIN = 1,
  TREL_HTTP_TYPE_TEXT_HTML = 2,
  TREL_HTTP_TYPE_FORM = 10,
  TREL_HTTP_TYPE_XML = 11,
  TREL_HTTP_TYPE_RSS = 12,
  TREL_HTTP_TYPE_JSON = 13,
  TREL_HTTP_TYPE_OTHER = 99,
};

// The text of a content type code ("binary/unknown" for codes without one).
const char *trel_http_content_type_text(int code);
// The code of a received type value: its first word cut at ";"; 99 when unknown.
int trel_http_content_type_code(const char *value);
// 10 for HTTP/1.0, 11 for HTTP/1.1, 0 for a version between 0 and 1, 20 otherwise.
int try_extract_http_version_number(const char *text);

class trel_http_data_processor_oline {
public:
  using close_callback = void (*)(trel_http_data_processor_oline *engine, void *user_data);
  using message_callback = int (*)(trel_http_data_processor_oline *engine, void *user_data);
  // A piece of received body where it lies in the owner's block; 0 fails the engine.
  using data_callback = int (*)(trel_http_data_processor_oline *engine, void *user_data,
                                const unsigned char *bytes, int length);
  // Fills at most capacity bytes of outgoing body: the count, 0 for nothing
  // now, -1 at the end of the body, below -1 on failure.
  using body_callback = int (*)(trel_http_data_processor_oline *engine, void *user_data,
                                unsigned char *buffer, int capacity);

  // Chunk sizes above this are refused: body lengths are ints everywhere.
  static constexpr long long max_chunk_size = 0x7fffffffLL;
  static constexpr int text_size = TREL_TEXT_SIZE;

  trel_http_data_processor_oline() { initialize(); }
  ~trel_http_data_processor_oline() { release(); }
  trel_http_data_processor_oline(const trel_http_data_processor_oline &) = delete;
  trel_http_data_processor_oline &operator=(const trel_http_data_processor_oline &) = delete;

  // A fresh engine: every flag, counter and text cleared, version code 20,
  // content length -1, no callbacks, an empty outgoing queue.
  void initialize();
  // Returns the outgoing queue's buffers to the pool.
  void release();

  // Client operations: 1 queued, 0 refused.
  int start_http_GET(const char *host, const char *path);
  int start_http_HEAD(const char *host, const char *path);
  int start_http_POST(const char *host, const char *path, int content_type_code, int body_length);
  // Basic authorization for later requests; 0 when either text had to be cut.
  int set_credentials(const char *user, const char *password);

  // Server side: a response head (and its body from the body callback), and
  // the fixed responses without body. 1 queued, 0 refused.
  int send_response(int status_code, int content_type_code, int body_length, const char *reason);
  int send_response_301(const char *location);
  int send_response_400(const char *text);
  int send_response_413(const char *text);
  int send_response_415(const char *text);
  int send_response_501();
  int send_response_100();

  // Up to capacity outgoing bytes; 0 when none are ready now, -1 on failure.
  int get_tx_data(void *buffer, int capacity);
  // Takes a received block: 1 all taken, 0 input no longer taken, -1 failure.
  int process_rx_data(const void *bytes, int length);

  // Settings the owner sets before starting.
  int expect_continue = 0;
  int use_http_1_0 = 0;
  int allow_chunked_tx = 0;
  int close_requested = 0;

  // State.
  int failed = 0;
  int ignore_input = 0;
  int client_mode = 0;
  int tx_remaining = 0;
  int close_after_send = 0;
  int close_after_response = 0;
  int chunked_tx = 0;
  int chunked_rx = 0;
  int chunk_state = 0;
  int chunk_remaining = 0;
  int in_body = 0;
  int body_received = 0;
  char method[32];

  // Line assembly.
  char line[text_size];
  int line_length = 0;
  int line_complete = 0;
  int last_char = 0;

  // The received head.
  char version_text[32];
  int version_code = 20;
  int expect_100 = 0;
  char transfer_encoding[256];
  char content_type_text[64];
  int content_type = 0;
  int status_code = 0;
  char reason[256];
  char request_method[32];
  char request_host[256];
  char request_path[256];
  char request_query[256];
  int content_length = -1;
  int in_head = 0;
  trel_bounded_text first_line;

  // Owner interface.
  void *user_data = nullptr;
  close_callback callback_close_connection = nullptr;
  message_callback callback_message_received = nullptr;
  data_callback callback_content_data_received = nullptr;
  message_callback callback_message_complete = nullptr;
  body_callback callback_content_body_get_tx_data = nullptr;

  char auth_user[64];
  char auth_password[64];

  trel_socket_data_queue tx_queue{-1};

  // 0 accepted, 1 fatal, 2 doubtful (exposed for the fuzz target and tests).
  int header_line_parse(const char *text);

private:
  int busy_check(const char *name);
  int start_request(const char *name, const char *verb, const char *host, const char *path,
                    int content_type_code, int body_length);
  void common_headers(trel_bounded_text &head, int is_request, int body_length);
  int fixed_response(const char *name, const char *status, const char *extra);
  int fill_content_body();
  void queue_last_chunk();
  int assemble_line(const unsigned char *bytes, int length);
  void clear_line();
  int receive_step(const unsigned char *bytes, int length);
  int head_line_step(const unsigned char *bytes, int length);
  int end_of_head(int taken);
  int body_step(const unsigned char *bytes, int length);
  int chunk_step(const unsigned char *bytes, int length);
  int message_done();
  int fail();
  void close_connection();
  bool body_expected() const;
  void reset_received_head();
  int parse_status_line(const char *text);
  int parse_request_line(const char *text);
};
