// The blocking HTTP downloader: one GET on its own TCP socket, the body into
// a file or handed piece by piece to a data callback, every wait bounded and
// the whole transfer bounded too.
#pragma once

#include <cstdio>
#include <netinet/in.h>

#include "net/http_engine.h"
#include "net/tcp_socket.h"

class trel_http_downloader {
public:
  // Receives a piece of body; 0 aborts the transfer.
  using data_callback_type = int (*)(void *user_data, const unsigned char *bytes, int length);
  // Body bytes received so far and the announced size (-1 when unknown).
  using progress_callback_type = void (*)(void *user_data, int received, int expected);

  // Each read, write and connect waits at most this long at a time.
  static constexpr int wait_ms = 5000;
  // A transfer that has not finished after this long is abandoned: a server
  // that trickles a byte now and then must not hold the updater for ever.
  static constexpr int default_transfer_limit_ms = 300000;

  trel_http_downloader();
  ~trel_http_downloader();
  trel_http_downloader(const trel_http_downloader &) = delete;
  trel_http_downloader &operator=(const trel_http_downloader &) = delete;

  // Stores the port and TLS choice and looks the host up; 1 found, 0 not.
  int set_connection(const char *host, int port, int use_ssl);
  // The file form: the body of a 200 response goes to destination_path. The
  // file is synced before success is reported, and removed on any failure.
  // 1 success (the whole announced body arrived), 0 failure (reported).
  int download(const char *host, const char *remote_path, const char *destination_path);
  // The transfer itself; in callback form data_callback must be set.
  int download(const char *host, const char *remote_path);

  data_callback_type data_callback = nullptr;
  progress_callback_type progress_callback = nullptr;
  void *user_data = nullptr;
  // The bound on the whole transfer, connect to last byte.
  int transfer_limit_ms = default_transfer_limit_ms;

  int use_ssl = 0;
  int port = 80;
  sockaddr_in server_address;
  char destination[TREL_TEXT_SIZE];
  int destination_length = 0;
  FILE *output_file = nullptr;
  int expected_size = -1;
  int received_size = 0;
  // The status of the final response, 0 before one arrived.
  int final_status = 0;
  // The final response ended as its head announced (length, last chunk).
  int response_complete = 0;
  // The final response's body ends only when the server closes.
  int body_until_close = 0;
  // Writing or syncing the output file failed.
  int file_failed = 0;

private:
  static int callback_message_received(trel_http_data_processor_oline *engine, void *self);
  static int callback_content_data_received(trel_http_data_processor_oline *engine, void *self,
                                            const unsigned char *bytes, int length);
  static int callback_message_complete(trel_http_data_processor_oline *engine, void *self);
  static void callback_close_connection(trel_http_data_processor_oline *engine, void *self);
  static int callback_content_body_get_tx_data(trel_http_data_processor_oline *engine, void *self,
                                               unsigned char *buffer, int capacity);
  int transfer(const char *host, const char *remote_path, long long deadline);
  int send_request(long long deadline);
  int receive_response(long long deadline);
  int close_output_file();

  trel_tcp_socket socket;
  trel_http_data_processor_oline engine;
};
