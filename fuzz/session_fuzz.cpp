// Fuzz target: the server byte stream through the whole session on a host
// with no display: framing, the tag dispatcher, the output and record
// routers and the marked per-tick work, in reads and ticks chosen by the
// input. The host and the receivers check what reaches them.
#include "config/config_store.h"
#include "session/session.h"
#include "support/debug_log.h"
#include "support/text_utils.h"
#include "text/text_target.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool condition) {
  if (!condition)
    abort();
}

// The window side: every call is checked against what the session promises.
struct checking_host : trel_session_host {
  int logins_this_tick = 0;
  bool has_last_login = false;
  std::string last_login;
  int message_bytes = 0;

  void message_start() override {}
  void message_text(const char *text, trel_message_style) override {
    check(text != nullptr);
    message_bytes += static_cast<int>(strlen(text));
  }
  void message_flush() override {}
  void message_clear() override {}
  void enter_password_mode() override {}
  void leave_password_mode() override {}
  bool is_echo_allowed() override { return true; }
  void set_history_bank(int bank) override { check(bank >= 0 && bank <= 2); }
  void show_history() override {}
  void ring_bell() override {}
  void set_title(const char *title) override {
    check(title && strncmp(title, "Quenmar", 7) == 0);
    check(strlen(title) < 32 + TREL_TEXT_SIZE);
    check(!strchr(title, '\n'));
  }
  void connect_started() override { abort(); } // nothing in the stream connects
  void connection_ended() override {}
  void character_logged_in(const char *name) override {
    // A burst of logins costs one application per tick, and the same
    // character again costs none.
    check(++logins_this_tick == 1);
    if (name) {
      check(strlen(name) <= static_cast<size_t>(TREL_TEXT_SIZE - 1));
      check(!strchr(name, '\n'));
      check(!has_last_login || last_login != name);
      has_last_login = true;
      last_login = name;
    } else {
      has_last_login = false;
    }
  }
  void system_shutdown() override {}
  void fill_debug_text() override {}
  void clear_channels() override {}
  void mark_status_dirty() override {}
};

// Every record a module would get: a known tag, data within the framing's
// limit and terminated.
struct checking_receiver : trel_record_receiver {
  long records = 0;
  void receive_record(trel_tag tag, int number, const char *data, int length) override {
    check(tag != trel_tag::unknown);
    check(number >= 0);
    check(data && length >= 0 && length <= trel_stream_parser::DATA_LIMIT);
    check(data[length] == 0);
    records++;
  }
};

// The main pane: server text never grows on the way.
struct checking_pane : trel_text_target {
  long bytes = 0;
  void target_text(const char *text, int length) override {
    check(text && length > 0);
    bytes += length;
  }
  void target_refresh() override {}
  void target_suspend() override {}
  void target_resume() override {}
  void target_clear() override {}
  void target_scroll_to_end() override {}
  int target_scroll_position() override { return 0; }
  void target_set_scroll_position(int) override {}
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  debug_level = 3;
  trel_client_set_debug_logfile_name("/dev/null");
  trel_config().setup_default_config(nullptr);
  trel_config().system.system_audio_enable = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2)
    return 0;
  checking_host host;
  checking_receiver receiver;
  checking_pane pane;
  trel_session session(host, "localhost");
  for (int tag = 0; tag < static_cast<int>(trel_tag::unknown); tag++)
    session.records().add(static_cast<trel_tag>(tag), &receiver);
  session.output().set_main(&pane);

  // The first byte chooses the read size, the second how many reads make a
  // tick, so records split across reads and ticks at every offset.
  const size_t chunk = 1 + data[0] % 97;
  const int reads_per_tick = 1 + data[1] % 8;
  int reads = 0;
  for (size_t at = 2; at < size; at += chunk) {
    size_t n = size - at < chunk ? size - at : chunk;
    session.process_socket_data(data + at, static_cast<int>(n));
    if (++reads % reads_per_tick == 0) {
      host.logins_this_tick = 0;
      session.run_marked_work();
    }
    check(session.state() >= trel_session::not_logged_in &&
          session.state() <= trel_session::logged_off);
    check(session.outgoing_length() >= 0 &&
          session.outgoing_length() <= trel_session::OUTGOING_SIZE);
  }
  host.logins_this_tick = 0;
  session.run_marked_work();
  check(pane.bytes <= static_cast<long>(size));
  check(strlen(trel_config().get_uuid()) <= TREL_UUID_MAX);
  check(!session.is_up());
  return 0;
}
