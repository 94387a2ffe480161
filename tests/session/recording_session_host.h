// A session host that records what the session asks of the window, and a
// receiver that records every record routed to it. Shared by the session
// tests with and without a server.
#pragma once
#include "config/config_store.h"
#include "session/session.h"

#include <string>
#include <vector>

// The window side of the session. Client messages are written down with
// their style: "{hi}" before highlighted text, "{br}" before bright text.
struct recording_host : trel_session_host {
  std::string main_text; // what was printed into the main pane
  std::vector<std::string> calls;
  std::string title = "Quenmar";
  int history_bank = -1;
  bool password = false;
  int shutdowns = 0, dirty = 0, flushes = 0;

  void message_start() override { calls.push_back("message"); }
  void message_text(const char *text, trel_message_style style) override {
    if (style == trel_message_style::highlight)
      main_text += "{hi}";
    else if (style == trel_message_style::bright)
      main_text += "{br}";
    main_text += text;
  }
  void message_flush() override { flushes++; }
  void message_clear() override { calls.push_back("clear"); }
  void enter_password_mode() override { password = true; }
  void leave_password_mode() override { password = false; }
  bool is_echo_allowed() override { return !password; }
  void set_history_bank(int bank) override { history_bank = bank; }
  void show_history() override { calls.push_back("history"); }
  void ring_bell() override { calls.push_back("bell"); }
  void set_title(const char *t) override { title = t; }
  void connect_started() override { calls.push_back("connecting"); }
  void connection_ended() override { calls.push_back("ended"); }
  void character_logged_in(const char *name) override {
    calls.push_back(std::string("login:") + (name ? name : "(none)"));
  }
  void system_shutdown() override { shutdowns++; }
  void fill_debug_text() override {}
  void clear_channels() override { calls.push_back("cclear"); }
  void mark_status_dirty() override { dirty++; }
  bool input = false; // what input_waiting() answers
  int input_checks = 0;
  bool input_waiting() override {
    input_checks++;
    return input;
  }
};

// Writes each record down as "tag#number=data".
// The main pane as the output router sees it: collects the server text and
// counts the waits for it.
struct text_collector : trel_text_target {
  std::string text;
  int waits = 0;
  void target_text(const char *t, int length) override { text.append(t, length); }
  void target_wait() override { waits++; }
  void target_refresh() override {}
  void target_suspend() override {}
  void target_resume() override {}
  void target_clear() override { text.clear(); }
  void target_scroll_to_end() override {}
  int target_scroll_position() override { return 0; }
  void target_set_scroll_position(int) override {}
};

struct recording_receiver : trel_record_receiver {
  std::vector<std::string> records;
  void receive_record(trel_tag tag, int number, const char *data, int length) override {
    records.push_back(std::to_string(static_cast<int>(tag)) + "#" + std::to_string(number) + "=" +
                      std::string(data, length));
  }
  // Records counted in records.size() when the receiver was last settled.
  std::vector<size_t> settled_after;
  void records_settled() override { settled_after.push_back(records.size()); }
};

// The store the session reads its settings from, with a default character
// set in force and the given local echo and separator settings.
inline void use_default_settings(int local_echo = 1, int separator = 0) {
  trel_config_store &c = trel_config();
  if (!c.get_current_char_cfg())
    c.setup_default_config(nullptr);
  c.set_local_echo(local_echo);
  c.set_cmd_separator(separator);
  c.system.system_audio_enable = 1;
  c.system.uuid.clear();
}
