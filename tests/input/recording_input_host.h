// A trel_input_host for the pane tests: it keeps the main pane's scroll lock
// and the settings as plain state and records every call as a line of text.
#pragma once
#include "input/input_host.h"

#include <map>
#include <string>
#include <vector>

// A fake host whose query methods only return the public flags a test sets, recording nothing,
// while its action methods change those flags where they have one and append a fixed label to
// calls.
class recording_input_host : public trel_input_host {
public:
  // Labels in call order, such as "scroll up 3" or "command echo say hi"; tests compare them as
  // exact strings, so the wording of each label matters.
  std::vector<std::string> calls;
  bool main_locked = false;
  bool main_selection = false;
  bool channel_locked = false;
  bool logged_in = false;
  // Keyed by the text trel_setting_key gives, not by the enum value; a key that is absent reads as
  // off.
  std::map<std::string, bool> settings;

  // Calls recorded since the last take(), and a fresh start.
  std::vector<std::string> take() {
    std::vector<std::string> taken;
    // Swapping hands back everything recorded so far and leaves calls empty, so the next take()
    // sees only later calls.
    taken.swap(calls);
    return taken;
  }

  bool main_is_locked() override { return main_locked; }
  // Locks and records "lock" on every call: the fake never checks whether the pane was following,
  // so a second call records "lock" again.
  void main_lock_if_following() override {
    main_locked = true;
    calls.push_back("lock");
  }
  void main_ensure_following() override {
    main_locked = false;
    calls.push_back("follow");
  }
  void main_page_up() override { calls.push_back("page up"); }
  void main_page_down() override { calls.push_back("page down"); }
  void main_scroll_up(int lines) override { calls.push_back("scroll up " + std::to_string(lines)); }
  void main_scroll_down(int lines) override {
    calls.push_back("scroll down " + std::to_string(lines));
  }
  bool main_has_selection() override { return main_selection; }
  void main_clear_selection() override {
    main_selection = false;
    calls.push_back("clear main selection");
  }
  void main_reset_ansi_state() override { calls.push_back("reset ansi"); }
  void main_print_local(const char *text) override {
    calls.push_back("print " + std::string(text));
  }

  bool channel_is_locked() override { return channel_locked; }
  void channel_unlock() override {
    channel_locked = false;
    calls.push_back("channel follow");
  }
  // Only records the label; there is no channel selection flag to clear.
  void channel_clear_selection() override { calls.push_back("clear channel selection"); }

  void process_command(const char *line, bool echo) override {
    // The echo flag only chooses the label prefix, so the same line gives "command echo x" or
    // "command quiet x".
    calls.push_back(std::string(echo ? "command echo " : "command quiet ") + line);
  }
  void send_line(const char *text) override { calls.push_back("line " + std::string(text)); }

  bool is_logged_in() override { return logged_in; }
  int setting(trel_setting id) override {
    auto found = settings.find(trel_setting_key(id));
    // Gives 1 only when the key is present and set to true, and 0 when it is missing or false.
    return found != settings.end() && found->second;
  }
  // Only records; settings is left as it was, so setting() still returns the old value after a
  // toggle.
  void toggle_setting(trel_setting id) override {
    calls.push_back("toggle " + std::string(trel_setting_key(id)));
  }
  void step_setting(trel_setting id, int delta) override {
    calls.push_back("step " + std::string(trel_setting_key(id)) + " " + std::to_string(delta));
  }
  void step_font_size(int delta) override { calls.push_back("font " + std::to_string(delta)); }
  void step_automap_size(int delta) override {
    calls.push_back("automap " + std::to_string(delta));
  }
  void toggle_popup_window(int number) override {
    calls.push_back("popup " + std::to_string(number));
  }
};
