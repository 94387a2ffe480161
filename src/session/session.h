// trel_session: the one connection to the game server. It opens the TLS
// socket, queues and sends lines, frames what arrives, routes server text
// through its output router and records through its record router, runs the
// command path and keeps the session state. The main window owns it and
// implements trel_session_host.
#pragma once
#include "net/tcp_socket.h"
#include "session/command_sink.h"
#include "session/output_router.h"
#include "session/record_router.h"
#include "session/session_host.h"
#include "session/stream_parser.h"

#include <chrono>
#include <string>

class trel_session : public trel_stream_sink, public trel_command_sink {
public:
  static constexpr int OUTGOING_SIZE = 10000;
  static constexpr int READ_SIZE = 10000;
  // The longest one tick spends reading (see socket_handler).
  static constexpr int TICK_READ_BUDGET_MS = 15;
  // While a key or click waits, a read loop stops after about this long.
  static constexpr int INPUT_CHECK_MS = 1;
  static constexpr int DEFAULT_PORT = 3102;
  static constexpr int CONNECT_TIMEOUT_MS = 5000;
  static constexpr const char *CLIENT_VERSION = "1.095-gtk-rc5";

  enum session_state { not_logged_in = 0, creating = 1, logged_in = 2, logged_off = 3 };

  // The game port is DEFAULT_PORT in the client; tests pass their server's.
  trel_session(trel_session_host &host, const char *game_host, int game_port = DEFAULT_PORT);
  ~trel_session() { socket.close(); }

  // Opens the connection; a port of 0 or less means the game port.
  void socket_connect(int port);
  // Services the connection once per tick; the first call connects.
  void socket_handler();
  void disconnect_with_message(const char *message);
  // Does the work that records only marked: the character's settings after
  // a stream of "login" records, the configuration save after "uuid"
  // records. socket_handler calls it once per tick; a test host that feeds
  // bytes through process_socket_data calls it itself.
  void run_marked_work();
  // Queues raw bytes; what does not fit in the 10000-byte buffer is lost.
  void append_outgoing_string(const char *text);
  void send_line(const char *text);
  void send_ping();
  void ping_reply();

  void process_socket_data(const unsigned char *bytes, int length);
  void process_tagged_data(const char *name, const char *data, int length);
  // The command path for every line sent to the server; echo is true for
  // what the player typed or clicked.
  void process_command(const char *line, bool echo) override;

  // Where panel modules register for records, and where server text goes.
  trel_record_router &records() { return record_router; }
  trel_output_router &output() { return output_router; }
  // The launcher's version for the version report ("-l").
  void set_launcher_version(const char *version) { launcher_version = version ? version : ""; }

  // A message of the client's own: releases the scroll lock, resets colours,
  // starts a new line and resets the parser.
  void begin_client_message();
  void print_local(const char *text) { host.message_text(text, trel_message_style::plain); }
  void print_highlight(const char *text) { host.message_text(text, trel_message_style::highlight); }

  int state() const { return session; }
  void set_state(int s) { session = s; }
  bool is_up() const { return up; }
  // Whether socket_handler has work without the socket becoming readable:
  // the first connect, a connect under way, output still to send or data
  // TLS holds decrypted. Otherwise a readable-socket watch may stand in
  // for the timer.
  bool needs_ticks() const;
  // Whether the last read loop stopped with data still coming (its budget
  // spent, or the toolkit's events waiting): the server sends faster than
  // the client reads.
  bool read_cut_short() const { return cut_short; }
  // The connection's descriptor while it is up, for that watch; -1 otherwise.
  int watch_descriptor() const { return up ? socket.watch_descriptor() : -1; }
  bool is_connected();
  const char *outgoing_bytes() const { return outgoing; }
  int outgoing_length() const { return outgoing_used; }

  // trel_stream_sink
  void deliver_text(const char *text, int length) override;
  void dispatch_tag(const char *name, const char *data, int length) override;
  void ring_bell() override { host.ring_bell(); }
  void enter_password_mode() override { host.enter_password_mode(); }
  void leave_password_mode() override { host.leave_password_mode(); }

private:
  void append_outgoing(const char *bytes, int length);
  void service_socket();
  void write_outgoing();
  void print_reconnect_hint(const char *message);
  void end_connection();
  int check_server_identity();
  void print_key_mismatch(const std::string &stored, const std::string &offered);
  void accept_key_command(const char *argument);
  void local_echo(const char *line);
  bool run_client_command(const char *line);
  void help_screen();
  void keyboard_help();
  void version_report();
  void print_rule();
  void debug_status();
  void debug_level_command(const char *argument);
  void debug_file_command(const char *argument);
  void login(const char *data);
  void dirs(const char *data);
  void event(const char *data);
  void redirect(const char *name, bool replace);

  trel_session_host &host;
  trel_record_router record_router;
  trel_output_router output_router;
  std::string launcher_version;
  std::string game_host;
  int game_port;
  trel_tcp_socket socket;
  trel_stream_parser parser;
  char outgoing[OUTGOING_SIZE];
  int outgoing_used = 0;
  unsigned char read_buffer[READ_SIZE];
  bool started = false;
  bool up = false;
  bool cut_short = false;
  int session = not_logged_in;
  // A "login" record only marks these; run_marked_work applies them.
  bool login_pending = false;
  bool login_has_name = false;
  std::string login_name;
  // The character whose settings were applied on this connection, so that a
  // repeated login of the same one does no work.
  bool login_applied = false;
  std::string applied_name;
  // The key the last connection offered and the client refused, waiting for
  // the player to accept it with "//acceptkey".
  std::string refused_key;
  std::chrono::steady_clock::time_point ping_sent = std::chrono::steady_clock::now();
};
