// The connection lifecycle: connect, service each tick, disconnect, ping.
#include "session/session.h"

#include "config/config_store.h"
#include "net/host_lookup.h"
#include "support/debug_log.h"

#include <cstring>

trel_session::trel_session(trel_session_host &h, const char *server_host, int server_port)
    : host(h), game_host(server_host ? server_host : ""), game_port(server_port) {
  record_router.set_text_barrier([this] { output_router.wait_for_text(); });
}

bool trel_session::is_connected() {
  return (socket.get_state() & trel_tcp_socket::connected) != 0;
}

void trel_session::append_outgoing(const char *bytes, int length) {
  int free_space = OUTGOING_SIZE - outgoing_used;
  if (length >= free_space) {
    if (debug_level >= 2)
      trel_client_debug_printf(
          "Error in append_outgoing_string() - not enough space in outgoing buffer?\n");
    length = free_space;
  }
  if (length <= 0)
    return;
  memcpy(outgoing + outgoing_used, bytes, length);
  outgoing_used += length;
}

void trel_session::append_outgoing_string(const char *text) {
  if (text)
    append_outgoing(text, static_cast<int>(strlen(text)));
}

void trel_session::send_line(const char *text) {
  append_outgoing_string(text);
  append_outgoing_string("\n");
}

void trel_session::socket_connect(int port) {
  if (port <= 0)
    port = game_port;
  socket.enable_ssl();
  socket.set_server_name(game_host.c_str());
  login_pending = false;
  login_applied = false;
  host.connect_started();
  begin_client_message();
  print_local("\n");
  print_local("Connecting to server...\n");

  sockaddr_in address;
  memset(&address, 0, sizeof(address));
  if (!lookup_host_address(game_host.c_str(), &address)) {
    disconnect_with_message("Unable to look up address for game server.");
    host.message_flush();
    return;
  }
  if (debug_level >= 2)
    trel_client_debug_printf("trel_mw::socket_connect() - dns lookup ok, address '%s', port %d.\n",
                             game_host.c_str(), port);
  if (socket.blocking_connect(&address, port, CONNECT_TIMEOUT_MS) < 0) {
    socket.close();
    disconnect_with_message("Unable to connect to server.");
    host.message_flush();
    return;
  }
  if (debug_level >= 2)
    trel_client_debug_printf("trel_mw::socket_connect() - socket connect ok.\n");
  // Nothing, not even the hello line, goes to a server that is not the one
  // the client knows.
  if (!check_server_identity()) {
    host.message_flush();
    return;
  }
  parser.reset();
  outgoing_used = 0;
  append_outgoing_string("_Zolvent ");
  append_outgoing_string(trel_config().get_uuid());
  append_outgoing_string(" ");
  append_outgoing_string(CLIENT_VERSION);
  append_outgoing_string("\n");
  host.message_flush();
  host.set_history_bank(1);
}

void trel_session::socket_handler() {
  service_socket();
  run_marked_work();
}

bool trel_session::needs_ticks() const {
  if (!started || login_pending || outgoing_used > 0)
    return true;
  const int socket_state = socket.current_state();
  if (socket_state & (trel_tcp_socket::connecting | trel_tcp_socket::ssl_connecting))
    return true;
  // Connected but not yet seen so by a tick: the next one marks it up.
  if (!up)
    return (socket_state & trel_tcp_socket::connected) != 0;
  return socket.buffered_bytes() > 0;
}

void trel_session::service_socket() {
  cut_short = false;
  if (!started) {
    started = true;
    socket_connect(0);
  }
  int socket_state = socket.get_state();
  if (!up) {
    if (socket_state & trel_tcp_socket::connected)
      up = true;
    return;
  }
  if (!(socket_state & trel_tcp_socket::connected)) {
    if (debug_level >= 1)
      trel_client_debug_printf("trel_mw::socket_handler() - abnormal connection failure?\n");
    disconnect_with_message("Connection to server lost.");
    up = false;
    return;
  }

  // Reading until the socket is empty would hold the GUI thread for as long
  // as the server keeps the socket full: a flood of output would freeze the
  // panes and the input line. After the budget the rest waits in the socket
  // (or in the TLS buffer, which the next read empties first) for the next
  // tick, and the toolkit repaints and takes keys in between.
  const auto read_start = std::chrono::steady_clock::now();
  int got;
  // One batch for all the reads: the panes show where the records and the
  // text left them, once, before the toolkit paints.
  record_router.begin_batch();
  output_router.begin_batch();
  auto input_checked = read_start;
  while ((got = socket.nonblocking_read(read_buffer, READ_SIZE)) > 0) {
    process_socket_data(read_buffer, got);
    const auto now = std::chrono::steady_clock::now();
    if (now - read_start >= std::chrono::milliseconds(TICK_READ_BUDGET_MS)) {
      cut_short = true;
      break;
    }
    // Asking the toolkit costs a system call: once a millisecond at most.
    if (now - input_checked >= std::chrono::milliseconds(INPUT_CHECK_MS)) {
      input_checked = now;
      if (host.input_waiting()) {
        cut_short = true;
        break;
      }
    }
  }
  // The main pane may still be interpreting: everything after the read loop
  // (the panes settling, painting, the player's keys) finds it done.
  output_router.wait_for_text();
  {
    // What the modules log as the batch settles is the server's doing too.
    trel_debug_server_scope server_caused;
    record_router.end_batch();
    output_router.end_batch();
  }
  if (got < 0) {
    disconnect_with_message(socket.read_error == 0 ? "Connection closed by server."
                                                   : "Connection to server lost.");
    up = false;
  }
  write_outgoing();
}

void trel_session::write_outgoing() {
  if (outgoing_used <= 0)
    return;
  int sent = socket.nonblocking_write(outgoing, outgoing_used);
  if (sent < 0) {
    disconnect_with_message("Connection to server lost.");
    up = false;
  } else if (sent > 0 && sent < outgoing_used) {
    memmove(outgoing, outgoing + sent, outgoing_used - sent);
    outgoing_used -= sent;
  } else if (sent >= outgoing_used) {
    outgoing_used = 0;
  }
}

void trel_session::print_reconnect_hint(const char *message) {
  print_local("\n");
  print_local("\n");
  print_local(message);
  print_local("\n");
  print_local("\n");
  print_local("To log in again, type '");
  print_highlight("connect");
  print_local("' or use the ");
  print_highlight("File / Connect");
  print_local(" menu option.\n");
  print_local("\n");
  host.message_flush();
}

void trel_session::disconnect_with_message(const char *message) {
  end_connection();
  print_reconnect_hint(message ? message : "");
}

void trel_session::end_connection() {
  // Clearing the up flag here too keeps "//disconnect" from being taken for a
  // lost connection (and reported a second time) at the next tick.
  up = false;
  login_pending = false;
  login_applied = false;
  socket.close();
  parser.reset();
  outgoing_used = 0;
  host.set_history_bank(0);
  session = not_logged_in;
  host.set_title("Quenmar");
  output_router.reset();
  host.connection_ended();
}

void trel_session::send_ping() {
  if (session != logged_in)
    return;
  send_line("zvping");
  ping_sent = std::chrono::steady_clock::now();
}

void trel_session::ping_reply() {
  auto elapsed = std::chrono::steady_clock::now() - ping_sent;
  long long micros = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  std::string milliseconds = std::to_string(micros / 1000);
  record_router.route(trel_tag::ping, 0, milliseconds.c_str(),
                      static_cast<int>(milliseconds.size()));
}

void trel_session::process_socket_data(const unsigned char *bytes, int length) {
  // Whatever the records make the modules log is the server's doing.
  trel_debug_server_scope server_caused;
  record_router.begin_batch();
  output_router.begin_batch();
  parser.process(bytes, length, *this);
  record_router.end_batch();
  output_router.end_batch();
}

void trel_session::deliver_text(const char *text, int length) {
  output_router.text(text, length);
}

void trel_session::dispatch_tag(const char *name, const char *data, int length) {
  process_tagged_data(name, data, length);
}

void trel_session::begin_client_message() {
  host.message_start();
  print_local("\n");
  parser.reset_with_names();
}
