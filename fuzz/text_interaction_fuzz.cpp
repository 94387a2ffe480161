// Fuzz target: what the server's text and records reach in the text panes'
// interaction code. The input is a colour flash list (whose fades must end
// within the bounded number of steps and never leave the normal
// background), a line of text in which every offset is clicked (an address
// found must hold the offset and only address characters), and channel
// names for the channel window's model (names stay cut, the order sorted).
#include "text/channel_model.h"
#include "text/color_flash.h"
#include "text/url_finder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition) {
  if (!condition)
    abort();
}

void fuzz_flash(const std::string &payload) {
  trel_color_flash flash;
  const int steps = flash.parse_colorflash(payload.c_str());
  check(steps >= 0 && steps <= TREL_FLASH_MAX_SEGMENTS * (TREL_FLASH_MAX_STEPS + 1));
  const trel_text_colour base{1, 2, 3};
  int taken = 0;
  while (flash.active()) {
    trel_text_colour c = flash.next_flash_color(base);
    check(c.r >= 0 && c.r <= 255 && c.g >= 0 && c.g <= 255 && c.b >= 0 && c.b <= 255);
    check(++taken <= steps);
  }
  check(flash.next_flash_color(base) == base);
}

void fuzz_urls(const std::string &line) {
  const int length = static_cast<int>(line.size());
  for (int offset = 0; offset < length; offset++) {
    int first = -1, last = -1;
    if (!find_url_at(line.data(), length, offset, &first, &last))
      continue;
    check(first >= 0 && first <= offset && offset <= last && last < length);
    for (int i = first; i <= last; i++)
      check(trel_is_url_char(static_cast<unsigned char>(line[static_cast<size_t>(i)])));
  }
}

void fuzz_channels(const std::string &names) {
  trel_channel_model model;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find('\n', start);
    if (end == std::string::npos)
      end = names.size();
    const std::string name = names.substr(start, end - start);
    model.set_divert_channel(name.c_str());
    model.text_targets();
    if (!name.empty() && name[0] == 'p')
      model.toggle_page();
    if (!name.empty() && name[0] == 'm')
      model.move_to_other_page(model.divert());
    start = end + 1;
  }
  const auto &list = model.channels();
  for (size_t i = 0; i < list.size(); i++) {
    check(list[i].name.size() <= static_cast<size_t>(TREL_CHANNEL_NAME_MAX));
    if (i > 0)
      check(list[i - 1].name < list[i].name);
  }
  const trel_channel_entry *current = model.find(model.current());
  check(!current || current->page == model.page());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Three parts separated by a 0 byte: flash list, line, channel names.
  std::string input(reinterpret_cast<const char *>(data), size);
  std::string parts[3];
  size_t at = 0;
  for (int i = 0; i < 3; i++) {
    size_t end = i < 2 ? input.find('\0', at) : std::string::npos;
    if (end == std::string::npos) {
      parts[i] = at < input.size() ? input.substr(at) : std::string();
      at = input.size() + 1;
    } else {
      parts[i] = input.substr(at, end - at);
      at = end + 1;
    }
  }
  fuzz_flash(parts[0]);
  fuzz_urls(parts[1]);
  fuzz_channels(parts[2]);
  return 0;
}
