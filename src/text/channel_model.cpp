// The channel window's state and its geometry.
#include "text/channel_model.h"

#include "support/debug_log.h"

#include <algorithm>
#include <cstring>

namespace {

// Returns at most TREL_CHANNEL_NAME_MAX bytes of name, so a longer name is cut and matches the cut
// name stored by create; a null name becomes the empty string.
std::string channel_name(const char *name) {
  if (!name)
    return std::string();
  return std::string(name, strnlen(name, TREL_CHANNEL_NAME_MAX));
}

} // namespace

// Linear scan, the writable counterpart of find; used where an entry's page or new-text mark has
// to change.
trel_channel_entry *trel_channel_model::lookup(int id) {
  for (trel_channel_entry &e : list)
    if (e.id == id)
      return &e;
  return nullptr;
}

const trel_channel_entry *trel_channel_model::find(int id) const {
  for (const trel_channel_entry &e : list)
    if (e.id == id)
      return &e;
  return nullptr;
}

const trel_channel_entry *trel_channel_model::find_name(const char *name) const {
  const std::string wanted = channel_name(name);
  for (const trel_channel_entry &e : list)
    if (e.name == wanted)
      return &e;
  return nullptr;
}

// A name already present returns its existing id without calling on_created, so repeated "chdiv"
// calls make no new parts. Ids come from next_id, which starts at 1 and only grows, leaving 0 free
// to mean "none".
int trel_channel_model::create(const std::string &name, bool combined) {
  for (const trel_channel_entry &e : list)
    if (e.name == name)
      return e.id;
  trel_channel_entry entry;
  entry.id = next_id++;
  entry.name = name;
  // A new channel joins the page now shown, so it can be selected without paging.
  entry.page = shown_page;
  // Byte-wise order: std::string compares as unsigned bytes.
  auto at = std::find_if(list.begin(), list.end(),
                         [&](const trel_channel_entry &e) { return !(e.name < name); });
  // Inserting before the first entry not less than name keeps the list sorted: with "(all)" and
  // "bob" present, "alice" goes between them because '(' sorts below 'a'.
  at = list.insert(at, entry);
  // The first channel ever created becomes current.
  if (!current_id)
    current_id = entry.id;
  if (on_created)
    on_created(*at, combined);
  return entry.id;
}

int trel_channel_model::set_divert_channel(const char *name) {
  // "(all)" is made first so it exists before any named channel, and diverting into "(all)" itself
  // then finds it and only sets divert_id.
  if (!all_id)
    all_id = create(TREL_ALL_CHANNEL_NAME, true);
  const std::string wanted = channel_name(name);
  divert_id = create(wanted, wanted == TREL_ALL_CHANNEL_NAME);
  return divert_id;
}

int trel_channel_model::clear_divert_channel() {
  if (!divert_id) {
    if (debug_level >= 1)
      trel_client_debug_printf(
          "Error in trel_channel_window::clear_divert_channel(), null divert channel?\n");
    return 0;
  }
  divert_id = 0;
  return 1;
}

// Example: divert 3, all 1, current 1 gives targets [3, 1], and only channel 3 gets its mark.
std::vector<int> trel_channel_model::text_targets() {
  std::vector<int> targets;
  if (!divert_id || !all_id) {
    if (debug_level >= 1)
      trel_client_debug_printf(
          "Error in trel_channel_window::display_socket_data(), null divert channel?\n");
    return targets;
  }
  targets.push_back(divert_id);
  if (all_id != divert_id)
    targets.push_back(all_id);
  for (int id : targets) {
    trel_channel_entry *e = lookup(id);
    if (e && id != current_id)
      e->new_text = true;
  }
  return targets;
}

void trel_channel_model::clear() {
  std::vector<trel_channel_entry> old;
  // The list is emptied before on_removed runs, so a callback sees no channels. next_id is left as
  // it is, so later channels never reuse an old id.
  old.swap(list);
  current_id = other_page_current = divert_id = all_id = 0;
  if (on_removed)
    for (const trel_channel_entry &e : old)
      on_removed(e.id);
}

int trel_channel_model::select_channel(int id) {
  trel_channel_entry *e = lookup(id);
  if (!e)
    return 0;
  // current_id is set before check_current, so selecting a channel on the hidden page still
  // returns 1 but leaves the shown page's first channel current.
  current_id = id;
  e->new_text = false;
  check_current();
  return 1;
}

int trel_channel_model::select_channel_by_name(const char *name) {
  const trel_channel_entry *e = find_name(name);
  return e ? select_channel(e->id) : 0;
}

void trel_channel_model::toggle_page() {
  // The swap lets each page remember its own current channel across flips; check_current then
  // corrects it if that channel has since left the page.
  std::swap(current_id, other_page_current);
  shown_page = 1 - shown_page;
  check_current();
}

int trel_channel_model::move_to_other_page(int id) {
  trel_channel_entry *e = lookup(id);
  if (!e)
    return 0;
  e->page = 1 - e->page;
  // A moved channel that was the hidden page's remembered current is forgotten. If it was the
  // shown page's current, check_current picks the shown page's first channel.
  if (other_page_current == id)
    other_page_current = 0;
  check_current();
  return 1;
}

void trel_channel_model::check_current() {
  const trel_channel_entry *e = find(current_id);
  if (e && e->page == shown_page)
    return;
  current_id = 0;
  // The fallback is the first channel of the shown page in name order, or 0 when the page is
  // empty.
  for (const trel_channel_entry &c : list) {
    if (c.page == shown_page) {
      current_id = c.id;
      break;
    }
  }
}

std::vector<int> trel_channel_model::shown_channels() const {
  std::vector<int> ids;
  for (const trel_channel_entry &e : list)
    if (e.page == shown_page)
      ids.push_back(e.id);
  return ids;
}

trel_channel_geometry trel_channel_layout(int x, int y, int width, int height, int text_width,
                                          int text_height, int count) {
  trel_channel_geometry g;
  text_width = std::max(0, text_width);
  text_height = std::max(1, text_height);
  const int n = std::max(1, count);
  g.tab_height = text_height + 4;
  // The room left of the paging square, which is tab_height wide plus a one-pixel gap. Example:
  // width 300, text 100 by 12, count 3 gives tab_height 16, room 283, shared 92, tab_width
  // min(112, 92) = 92, and visible_tabs min(3, 191 / 94 + 1) = 3.
  const int room = std::max(1, width - g.tab_height - 1);
  g.paging_size = text_height;
  g.paging_x = x + room + 2;
  g.paging_y = y + 2;
  // Many channels would make room / n - 2 zero or negative: a tab keeps at
  // least the row's height, and the tabs that no longer fit are not placed.
  const int shared = room / n - 2;
  // With 40 channels, shared is 283 / 40 - 2 = 5, so tab_width rises to 16 and visible_tabs =
  // min(40, 267 / 18 + 1) = 15.
  g.tab_width = std::max(std::min(text_width + text_height, shared), g.tab_height);
  if (room >= g.tab_width)
    g.visible_tabs = std::min(count, (room - g.tab_width) / (g.tab_width + 2) + 1);
  else
    g.visible_tabs = 0;
  // A negative count would otherwise pass through the min as a negative tab count.
  if (count <= 0)
    g.visible_tabs = 0;
  g.pane_x = x;
  g.pane_y = y + g.tab_height + 1;
  g.pane_width = std::max(1, width);
  g.pane_height = std::max(1, height - g.tab_height - 1);
  return g;
}
