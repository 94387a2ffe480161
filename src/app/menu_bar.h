// trel_menu_bar: the main window's menu tree with its fixed identifiers, and
// the check marks and radio choices that mirror the settings. The commands
// the items run live in trel_menu_commands.
#pragma once
#include "config/config_observer.h"
#include "config/setting_id.h"
#include "popups/popup_manager.h"

#include <wx/menu.h>

class wxFrame;

// Identifiers of the items with a handler of their own (the check items and
// radio groups are found through the tables in menu_bar.cpp).
namespace trel_menu_id {
enum : int {
  connect = 1,
  disconnect = 2,
  save_log = 3,
  save_quit = 4,
  clear_scrollback = 6,
  default_preferences = 35,
  default_themes = 60,
  font_default = 61,
  font_zmud = 62,
  font_gmud = 63,
  font_bright = 64,
  bigger_font = 65,
  smaller_font = 66,
  change_font = 67,
  change_button_font = 68,
  automap = 69,
  docked_map = 70,
  big_map = 71,
  medium_map = 72,
  small_map = 73,
  increase_map = 74,
  decrease_map = 75,
  keyboard_help = 76,
  basic_commands = 77,
  more_commands = 78,
  about = 93,
  popup_first = 94,
  popup_last = 109,
  popup_placeholder = 110,
  popup_command = 111,
};
}

// A check item that toggles one per-character setting.
struct trel_menu_toggle {
  int id;
  trel_menu_check check;
  trel_setting setting;
};
// A radio item that gives a setting one value.
struct trel_menu_radio {
  int id;
  trel_menu_choice group;
  int value;
};
// A web page of the game's site.
struct trel_menu_link {
  int id;
  bool port_8080;
  const char *path;
  const char *text; // printed once the browser started
};

// The item of id in each table, or nullptr.
const trel_menu_toggle *trel_find_menu_toggle(int id);
const trel_menu_radio *trel_find_menu_radio(int id);
const trel_menu_link *trel_find_menu_link(int id);
// The id of a check item, or 0 ("Enable Sounds" is 34, with the system setting).
int trel_menu_check_id(trel_menu_check item);
// The setting a radio group sets.
trel_setting trel_menu_choice_setting(trel_menu_choice group);

class trel_menu_bar : public trel_popup_menu_host {
public:
  // Builds the tree and gives it to frame.
  explicit trel_menu_bar(wxFrame *frame);

  // Sets the check mark of item.
  void check(trel_menu_check item, int on);
  // Marks the radio item of group that stands for value (none when no item does).
  void choose(trel_menu_choice group, int value);
  // Marks the "Font Colors" item of a font_colors_setting value (0 to 3).
  void mark_font_colors(int setting);
  // The five map size items work only while the automap is shown.
  void update_map_size_items(bool automap_on);
  // The Popups menu's entries for the server's popup windows.
  void add_popup_menu_item(int index, const char *name) override;
  void reset_popup_menu() override;
  void check_popup_menu_item(const char *name, bool on) override;

private:
  wxMenuBar *bar;
  wxMenu *popups_menu = nullptr;
};
