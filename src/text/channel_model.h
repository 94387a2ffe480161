// trel_channel_model: the display-free state of the channel window. It
// keeps the channels in byte-wise name order with the combined channel
// "(all)", the channel receiving diverted text, the current channel of each
// of the two pages, and the new-text marks. trel_channel_layout: where the
// tabs, the paging control and the panes go. The wx window holds one tab
// and one pane per channel and follows this model.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Channel names are cut to this many characters.
constexpr int TREL_CHANNEL_NAME_MAX = 39;
// The name of the combined channel.
#define TREL_ALL_CHANNEL_NAME "(all)"

struct trel_channel_entry {
  int id = 0; // stable while the channel lives; never reused
  std::string name;
  int page = 0;
  bool new_text = false;
};

class trel_channel_model {
public:
  // Called once for every channel created (combined is true for "(all)").
  std::function<void(const trel_channel_entry &entry, bool combined)> on_created;
  // Called once for every channel removed by clear().
  std::function<void(int id)> on_removed;

  // "chdiv": creates "(all)" and the named channel as needed and makes the
  // named one the divert channel. Returns its id.
  int set_divert_channel(const char *name);
  // "chudiv": returns 0 (reported) when no divert channel was set.
  int clear_divert_channel();
  // The ids diverted text goes to: the divert channel and "(all)", each once
  // (a divert into "(all)" itself shows the text once). Empty when either is
  // missing (reported: the text is dropped). Every target that is not
  // current gets its new-text mark.
  std::vector<int> text_targets();

  // Removes every channel.
  void clear();
  // A click on a tab: that channel becomes current and its mark goes.
  // Returns 0 for an unknown id.
  int select_channel(int id);
  int select_channel_by_name(const char *name);
  // The window's paging control: the other page is shown.
  void toggle_page();
  // A tab's paging control: the channel moves to the other page.
  int move_to_other_page(int id);

  // The channels in name order.
  const std::vector<trel_channel_entry> &channels() const { return list; }
  // The ids of the shown page's channels, in name order.
  std::vector<int> shown_channels() const;
  const trel_channel_entry *find(int id) const;
  const trel_channel_entry *find_name(const char *name) const;
  // 0 when none (the placeholder is shown).
  int current() const { return current_id; }
  int divert() const { return divert_id; }
  int all() const { return all_id; }
  int page() const { return shown_page; }

private:
  trel_channel_entry *lookup(int id);
  int create(const std::string &name, bool combined);
  // The current channel must be on the shown page: else the page's first.
  void check_current();

  std::vector<trel_channel_entry> list;
  int next_id = 1;
  int current_id = 0;
  int other_page_current = 0;
  int divert_id = 0;
  int all_id = 0;
  int shown_page = 0;
};

// Where the parts of the channel window go.
struct trel_channel_geometry {
  int tab_width = 1;  // B
  int tab_height = 1; // E
  // Tabs 0 .. visible_tabs - 1 of the shown page fit in the row; the rest
  // are not placed (their channels stay reachable through paging).
  int visible_tabs = 0;
  int paging_x = 0, paging_y = 0, paging_size = 1;
  int pane_x = 0, pane_y = 0, pane_width = 1, pane_height = 1;
  // The left edge of tab index i.
  int tab_x(int x, int index) const { return x + 1 + index * (tab_width + 2); }
};

// The geometry of a channel window at (x, y) of width by height, whose label
// text "123456789012345678" measures text_width by text_height, with count
// channels on the shown page. The tab width shares the room between the
// tabs but never goes below the tab row's height (so a tab can still show
// its paging control), and every size is at least 1.
trel_channel_geometry trel_channel_layout(int x, int y, int width, int height, int text_width,
                                          int text_height, int count);
