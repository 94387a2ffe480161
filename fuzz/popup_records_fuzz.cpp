// Fuzz target: the server's popup and display-setting records. Odd first
// bytes send the rest through the "window_create" parser and check its
// bounds; even ones run it as a "config" command against a store of its own.
#include "config/config_store.h"
#include "popups/display_settings.h"
#include "popups/window_create.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  const char *text = reinterpret_cast<const char *>(data + 1);
  int length = static_cast<int>(size - 1);
  if (data[0] & 1) {
    trel_window_create_spec parsed;
    int result = trel_parse_window_create(text, length, &parsed);
    if (result == TREL_WINDOW_CREATE_OK) {
      if (parsed.columns < 1 || parsed.columns > TREL_POPUP_MAX_COLUMNS || parsed.rows < 1 ||
          parsed.rows > TREL_POPUP_MAX_ROWS)
        abort();
      if (static_cast<int>(parsed.command.size()) > TREL_POPUP_COMMAND_MAX ||
          static_cast<int>(parsed.name.size()) > TREL_POPUP_LINE_MAX ||
          static_cast<int>(parsed.title.size()) > TREL_POPUP_LINE_MAX)
        abort();
    } else if (!trel_window_create_error_text(result)) {
      abort();
    }
    return 0;
  }
  static trel_config_store *store = [] {
    auto *made = new trel_config_store;
    made->setup_default_config("");
    return made;
  }();
  // The record's data arrives NUL-terminated.
  std::string command(text, static_cast<size_t>(length));
  config_cmd_process(command.c_str(), *store, nullptr);
  return 0;
}
