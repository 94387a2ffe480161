// One GET over a blocking socket through the HTTP message engine, into a file
// or a data callback.
#include "update/http_downloader.h"

#include <cstring>
#include <ctime>
#include <unistd.h>

#include "net/host_lookup.h"
#include "support/debug_log.h"

namespace {

void report(const char *message) {
  trel_report(message, TREL_REPORT_ERROR, TREL_SOURCE_FILES);
}

void report_path(const char *before, const char *path, const char *after) {
  trel_bounded_text message;
  message.append(before);
  message.append(path);
  message.append(after);
  report(message.text);
}

// Uses the monotonic clock, so a change of the wall clock never moves a transfer deadline.
long long now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The next wait: the usual one, or less when the deadline is nearer.
int wait_before(long long deadline) {
  // With 300 ms left the wait is 300 if wait_ms is larger, otherwise wait_ms; at or past the
  // deadline it is 0.
  long long left = deadline - now_ms();
  if (left < 1)
    return 0;
  return left < trel_http_downloader::wait_ms ? static_cast<int>(left)
                                              : trel_http_downloader::wait_ms;
}

} // namespace

trel_http_downloader::trel_http_downloader() {
  memset(&server_address, 0, sizeof server_address);
  destination[0] = 0;
}

// Closes a file still open from a transfer, flushing and syncing it.
trel_http_downloader::~trel_http_downloader() {
  close_output_file();
}

// Must come before download: transfer connects to the address, port and SSL choice stored here,
// while the host given to download only goes into the GET request. The result is the lookup's.
int trel_http_downloader::set_connection(const char *host, int port_number, int ssl) {
  if (!host) {
    report("Error in trel_http_downloader::set_connection(), NULL host name.");
    return 0;
  }
  port = port_number;
  use_ssl = ssl;
  return lookup_host_address(host, &server_address);
}

// destination_length stays set after this call, so a later two-argument download writes the same
// file again.
int trel_http_downloader::download(const char *host, const char *remote_path,
                                   const char *destination_path) {
  if (!host) {
    report("Error in trel_http_downloader::download(), NULL host.");
    return 0;
  }
  if (!remote_path) {
    report("Error in trel_http_downloader::download(), NULL path.");
    return 0;
  }
  if (!destination_path) {
    report("Error in trel_http_downloader::download(), NULL destination file name.");
    return 0;
  }
  if (data_callback) {
    report("Error in trel_http_downloader::download(), attempt to do file based download after "
           "setting data callback.");
    return 0;
  }
  trel_bounded_text cut;
  cut.append(destination_path);
  memcpy(destination, cut.text, static_cast<size_t>(cut.length) + 1);
  destination_length = cut.length;
  return download(host, remote_path);
}

// Resets the per-response state that the engine callbacks fill, so nothing from an earlier
// download carries over. A transfer limit of zero or less gives a deadline 1 ms away.
int trel_http_downloader::download(const char *host, const char *remote_path) {
  if (!destination_length && !data_callback) {
    report("Error in trel_http_downloader::download(), NULL destination file name and NULL "
           "download data callback.");
    return 0;
  }
  expected_size = -1;
  received_size = 0;
  final_status = 0;
  response_complete = 0;
  body_until_close = 0;
  file_failed = 0;
  long long deadline = now_ms() + (transfer_limit_ms > 0 ? transfer_limit_ms : 1);
  int result = transfer(host, remote_path, deadline);
  // The engine and socket are torn down before the file is closed; a failed flush, sync or close
  // then turns a finished transfer into a failure, and the file is removed below.
  engine.release();
  socket.close();
  if (!close_output_file())
    result = 0;
  // A failed transfer never leaves part of a body behind under the name.
  if (!result && destination_length && !data_callback)
    unlink(destination);
  return result;
}

// Order matters: connect with the time left, initialize the engine and wire its callbacks with
// this object as user_data, start the GET, send it, then read the response. Each failing step is
// reported and ends the transfer with 0.
int trel_http_downloader::transfer(const char *host, const char *remote_path, long long deadline) {
  if (use_ssl)
    socket.enable_ssl();
  else
    socket.disable_ssl();
  if (socket.blocking_connect(&server_address, port, wait_before(deadline)) <= 0) {
    report("Error in trel_http_downloader::download(), connect failed.");
    return 0;
  }
  engine.initialize();
  engine.user_data = this;
  engine.callback_message_received = callback_message_received;
  engine.callback_content_data_received = callback_content_data_received;
  engine.callback_message_complete = callback_message_complete;
  engine.callback_close_connection = callback_close_connection;
  engine.callback_content_body_get_tx_data = callback_content_body_get_tx_data;
  engine.close_requested = 1;
  if (!engine.start_http_GET(host, remote_path)) {
    report("Error in trel_http_downloader::download(), unable to start HTTP GET?");
    return 0;
  }
  if (!send_request(deadline))
    return 0;
  return receive_response(deadline);
}

// Drains the engine's outgoing bytes in 8192-byte pieces until get_tx_data returns 0 (done, 1) or
// less (failure, 0); each piece is written in full, looping on partial writes until the deadline.
// If the socket leaves the connected state, sending stops with 1 and the read loop decides.
int trel_http_downloader::send_request(long long deadline) {
  unsigned char buffer[8192];
  while (socket.get_state() == trel_tcp_socket::connected) {
    int count = engine.get_tx_data(buffer, sizeof buffer);
    if (count <= 0)
      return count == 0 ? 1 : 0;
    int sent = 0;
    while (sent < count) {
      if (now_ms() >= deadline) {
        report("Error in trel_http_downloader::download(), transfer time limit reached while "
               "sending.");
        return 0;
      }
      int n = socket.blocking_write(buffer + sent, count - sent, wait_before(deadline));
      if (n < 0) {
        report("Error in trel_http_downloader::download(), blocking write failed.");
        return 0;
      }
      sent += n;
    }
  }
  return 1;
}

int trel_http_downloader::receive_response(long long deadline) {
  unsigned char buffer[8192];
  for (;;) {
    if (socket.get_state() == trel_tcp_socket::unconnected)
      break;
    if (now_ms() >= deadline) {
      if (debug_level >= 1)
        trel_client_debug_printf("Error in trel_http_downloader::download(), transfer time limit "
                                 "of %d ms reached after %d bytes.\n",
                                 transfer_limit_ms, received_size);
      return 0;
    }
    // A read of 0 bytes only goes round the loop again, where the deadline is checked.
    int n = socket.blocking_read(buffer, sizeof buffer, wait_before(deadline));
    if (n == 0)
      continue;
    if (n > 0) {
      int r = engine.process_rx_data(buffer, n);
      if (r < 0) {
        report("Error in trel_http_downloader::download(), http data fetch failed.");
        return 0;
      }
      // A 0 from the engine stops reading; whether the response counts is judged after the loop.
      if (r == 0)
        break;
      continue;
    }
    // A failed read with read_error 0 is taken as the connection ending; any other read error
    // returns 0 after a report that depends on whether the byte count matched the expected size.
    if (socket.read_error == 0)
      break;
    bool sizes_equal = received_size == expected_size;
    if (data_callback)
      report(sizes_equal ? "Error in trel_http_downloader::download(), blocking read failed but "
                           "all data received."
                         : "Error in trel_http_downloader::download(), blocking read failed, not "
                           "all bytes read.");
    else
      report(sizes_equal ? "Error in trel_http_downloader::download(), blocking read failed but "
                           "file seems ok.  Keeping file."
                         : "Error in trel_http_downloader::download(), blocking read failed, "
                           "unknown file state.  Deleting file.");
    return 0;
  }
  // The connection is closed. Only a whole body counts: an orderly close
  // before the announced bytes (or the last chunk) arrived is a failure.
  if (final_status != 200 || file_failed)
    return 0;
  // Success needs a completed message or a body delimited by the close. With Content-Length 1000
  // and a close after 600 bytes, neither flag is set and the log shows "600 of 1000".
  if (response_complete || body_until_close)
    return 1;
  if (debug_level >= 1)
    trel_client_debug_printf("Error in trel_http_downloader::download(), connection closed after "
                             "%d of %d body bytes.\n",
                             received_size, expected_size);
  return 0;
}

// Flush, fsync and fclose must all succeed; the pointer is cleared either way, so a second call,
// as from download after callback_message_complete, returns 1 without reporting again.
int trel_http_downloader::close_output_file() {
  if (!output_file)
    return 1;
  int ok = fflush(output_file) == 0 && fsync(fileno(output_file)) == 0;
  if (fclose(output_file) != 0)
    ok = 0;
  output_file = nullptr;
  if (!ok) {
    report_path("Warning in trel_http_downloader::download(), unable to write '", destination,
                "' to disk.");
    file_failed = 1;
  }
  return ok;
}

// Interim 1xx responses are skipped so the counters are set from the final response. Returning 0
// is how a non-200 status, an output file that will not open, or having neither file nor data
// callback is refused.
int trel_http_downloader::callback_message_received(trel_http_data_processor_oline *engine,
                                                    void *self) {
  trel_http_downloader *d = static_cast<trel_http_downloader *>(self);
  // An interim response (100 Continue and the like) is followed by the real one.
  if (engine->status_code >= 100 && engine->status_code <= 199)
    return 1;
  d->final_status = engine->status_code;
  d->received_size = 0;
  d->expected_size = engine->content_length;
  // No chunking and no length (content_length below 0) means the body runs until the server
  // closes; with Content-Length: 500 or chunked encoding the flag is 0.
  d->body_until_close = !engine->chunked_rx && engine->content_length < 0;
  if (d->destination_length && !d->data_callback) {
    if (engine->status_code != 200) {
      report_path("Warning in trel_http_downloader::callback_message_received(), download failed "
                  "for file '",
                  d->destination, "'.  Aborting download.");
      return 0;
    }
    // "w" truncates any earlier file of that name; "e" is glibc's close-on-exec.
    d->output_file = fopen(d->destination, "wbe");
    if (!d->output_file) {
      report_path("Warning in trel_http_downloader::callback_message_received(), unable to open "
                  "output file '",
                  d->destination, "'.  Aborting download.");
      return 0;
    }
    return 1;
  }
  if (!d->data_callback) {
    report("Error in trel_http_downloader::callback_message_received(), NULL destination file "
           "name and NULL download data callback.");
    return 0;
  }
  if (engine->status_code != 200) {
    report("Warning in trel_http_downloader::callback_message_received(), download failed in "
           "callback mode.");
    return 0;
  }
  return 1;
}

// The progress callback first gets 0 before any byte, then the running total after each piece:
// pieces of 4096, 4096 and 100 with 8292 expected report 0, 4096, 8192 and 8292. In callback mode
// the bytes are counted even when the data callback returns 0, and that 0 is what the engine gets.
int trel_http_downloader::callback_content_data_received(trel_http_data_processor_oline *,
                                                         void *self, const unsigned char *bytes,
                                                         int length) {
  trel_http_downloader *d = static_cast<trel_http_downloader *>(self);
  if (length <= 0)
    return 0;
  if (d->received_size == 0 && d->progress_callback)
    d->progress_callback(d->user_data, 0, d->expected_size);
  int result = 1;
  if (d->data_callback) {
    result = d->data_callback(d->user_data, bytes, length);
  } else if (!d->output_file) {
    report("Warning in trel_http_downloader::callback_content_data_received(), attempt to "
           "download data via callback, only no callback set.");
    return 0;
  } else if (fwrite(bytes, 1, static_cast<size_t>(length), d->output_file) !=
             static_cast<size_t>(length)) {
    report("Warning in trel_http_downloader::callback_content_data_received(), unable to write "
           "all data to disk.  Bailing.");
    d->file_failed = 1;
    return 0;
  }
  d->received_size += length;
  if (d->progress_callback)
    d->progress_callback(d->user_data, d->received_size, d->expected_size);
  return result;
}

// Closing the file here makes a failed flush or sync the engine's result for the message, and
// response_complete is what receive_response needs for success.
int trel_http_downloader::callback_message_complete(trel_http_data_processor_oline *engine,
                                                    void *self) {
  trel_http_downloader *d = static_cast<trel_http_downloader *>(self);
  if (engine->status_code >= 100 && engine->status_code <= 199)
    return 1;
  d->response_complete = 1;
  return d->close_output_file();
}

// Closing the socket makes the read loop see the unconnected state and stop.
void trel_http_downloader::callback_close_connection(trel_http_data_processor_oline *, void *self) {
  static_cast<trel_http_downloader *>(self)->socket.close();
}

// A GET carries no body, so a request for body bytes is refused with -1.
int trel_http_downloader::callback_content_body_get_tx_data(trel_http_data_processor_oline *,
                                                            void *, unsigned char *, int) {
  report("Error in trel_http_downloader::callback_content_body_get_tx_data(), this callback "
         "should never be invoked.");
  return -1;
}
