// The menu tree: labels, identifiers, kinds, and the tables from items to
// settings.
#include "app/menu_bar.h"

#include <wx/frame.h>

namespace {

using s = trel_setting;
using c = trel_menu_check;
using g = trel_menu_choice;

// Each row ties a menu id to the check item it shows and the setting it toggles.
// trel_find_menu_toggle searches by id and trel_menu_check_id searches by check item, and both
// return the first match, so each id and each check item should appear in only one row.
const trel_menu_toggle TOGGLES[] = {
    {22, c::bar_invert, s::group_status_inverted_bars},
    {14, c::status_bar, s::status_bar},
    {15, c::sky_bar, s::sky_bar},
    {16, c::hp_bar, s::hpbar_enable},
    {18, c::enemy_hp_bar, s::enemy_hpbar_enable},
    {17, c::exp_bar, s::exp_display},
    {25, c::colour_flash, s::colorflash_enable},
    {23, c::channel_window, s::channel_window_enable},
    {24, c::channel_dupe, s::channel_window_dupe},
    {10, c::popup_buttons, s::popup_display},
    {13, c::function_key_buttons, s::fkey_button_display},
    {12, c::direction_buttons, s::direction_button_enable},
    {11, c::hint_buttons, s::hint_button_enable},
    {26, c::select_last_command, s::cmd_pushthrough},
    {28, c::local_echo, s::local_echo},
    {27, c::command_separator, s::cmd_separator},
    {29, c::number_pad, s::keypad_walking},
    {30, c::main_scrollbar, s::mw_scrollbar_enable},
    {31, c::locking_scrollback, s::locking_scrollback_enable},
    {32, c::url_linking, s::url_hotlinking},
    {33, c::compact_font, s::compact_mode},
    {trel_menu_id::automap, c::automap, s::automap_display},
    {trel_menu_id::docked_map, c::docked_map, s::automap_docked},
};

// Each row gives a radio item's id, its group and the value that group's setting holds when the
// item is chosen. The values do not follow menu order: the first button colour item, id 45, stores
// 2, and "Maze3" stores 5 while "Bubbles" stores 4. The nine ids per colour group match the ids
// colour_menu derives from its first id.
const trel_menu_radio RADIOS[] = {
    {7, g::layout, 0},
    {8, g::layout, 1},
    {9, g::layout, 2},
    {19, g::group_display, 0},
    {21, g::group_display, 1},
    {20, g::group_display, 2},
    {45, g::button_colors, 2},
    {46, g::button_colors, 40},
    {47, g::button_colors, 0},
    {48, g::button_colors, 50},
    {49, g::button_colors, 60},
    {50, g::button_colors, 70},
    {51, g::button_colors, 1},
    {52, g::button_colors, 80},
    {53, g::button_colors, 90},
    {36, g::background_colors, 2},
    {37, g::background_colors, 40},
    {38, g::background_colors, 0},
    {39, g::background_colors, 50},
    {40, g::background_colors, 60},
    {41, g::background_colors, 70},
    {42, g::background_colors, 1},
    {43, g::background_colors, 80},
    {44, g::background_colors, 90},
    {54, g::background_styles, 0},
    {55, g::background_styles, 1},
    {56, g::background_styles, 2},
    {57, g::background_styles, 3},
    {58, g::background_styles, 5},
    {59, g::background_styles, 4},
};

// Each row gives a link item's id, a flag, a path and the message printed for it. Id 83 is on both
// the Maps and the Online Info menus, so both items find this same row.
const trel_menu_link LINKS[] = {
    {79, false, "/?zv", "\nOpening the main Quenmar web page in your browser..."},
    {80, false, "/forum", "\nOpening the Quenmar Player Forums in your browser..."},
    {82, true, "/help", "\nOpening the help page search engine in your browser..."},
    {83, false, "/maps?zv", "\nOpening the Quenmar Maps page in your web browser..."},
    {84, true, "/shops", "\nOpening the Quenmar Stores and Shops page in your web browser..."},
    {85, true, "/spells", "\nOpening the Quenmar Spells and Skills page in your web browser..."},
    {86, false, "/quests?zv", "\nOpening the Quenmar Quest Guides in your web browser..."},
    {88, true, "/rules", "\nOpening the Quenmar Rules in your web browser..."},
    {89, true, "/commands", "\nOpening the Quenmar Command list in your web browser..."},
    {90, true, "/socials", "\nOpening the Quenmar Social list in your web browser..."},
    {91, true, "/faq", "\nOpening the Quenmar FAQ in your web browser..."},
    {92, true, "/changes", "\nOpening the Quenmar Changelog in your web browser..."},
};

// One row of a menu: an item, a submenu or a separator (label nullptr, id 0).
struct row {
  // Menu id passed to Append; ignored for separators.
  int id;
  const char *label;
  // A separator is recognised by this kind, not by a null label.
  wxItemKind kind;
};
const row SEPARATOR = {0, nullptr, wxITEM_SEPARATOR};

// Builds a new menu from the rows in the order given. The caller hands the result to a parent menu
// or to the bar, which then owns it. Labels are read as UTF-8.
wxMenu *make_menu(std::initializer_list<row> rows) {
  wxMenu *menu = new wxMenu;
  for (const row &r : rows) {
    if (r.kind == wxITEM_SEPARATOR)
      menu->AppendSeparator();
    else
      menu->Append(r.id, wxString::FromUTF8(r.label), wxEmptyString, r.kind);
  }
  return menu;
}

// Short names for the item kinds, used only to keep the row lists readable.
constexpr wxItemKind N = wxITEM_NORMAL, C = wxITEM_CHECK, R = wxITEM_RADIO;

// Nine labels, in the order of the ids colour_menu hands out.
const char *const COLOUR_NAMES[] = {"Red",  "Brown", "Yellow", "YGreen", "Green",
                                    "Cyan", "Blue",  "Purple", "Grey"};

// Builds nine radio items with ids first_id to first_id + 8. For example, colour_menu(36) yields
// ids 36 to 44, which are the background colour rows in RADIOS.
wxMenu *colour_menu(int first_id) {
  wxMenu *menu = new wxMenu;
  for (int i = 0; i < 9; i++)
    menu->AppendRadioItem(first_id + i, COLOUR_NAMES[i]);
  return menu;
}

} // namespace

// A linear search of the static table. It returns a pointer into that table, which stays valid for
// the program's life, or nullptr for an id with no toggle.
const trel_menu_toggle *trel_find_menu_toggle(int id) {
  for (const trel_menu_toggle &t : TOGGLES)
    if (t.id == id)
      return &t;
  return nullptr;
}

const trel_menu_radio *trel_find_menu_radio(int id) {
  for (const trel_menu_radio &r : RADIOS)
    if (r.id == id)
      return &r;
  return nullptr;
}

// Returns nullptr for any id that is not a link, such as a map size item.
const trel_menu_link *trel_find_menu_link(int id) {
  for (const trel_menu_link &l : LINKS)
    if (l.id == id)
      return &l;
  return nullptr;
}

// Enable Sounds has no TOGGLES row, so its id is given here directly. A check item with no row
// gives 0, which check() takes to mean there is no menu item to mark.
int trel_menu_check_id(trel_menu_check item) {
  if (item == c::enable_sounds)
    return 34;
  for (const trel_menu_toggle &t : TOGGLES)
    if (t.check == item)
      return t.id;
  return 0;
}

// Tells which setting a radio group's values are stored in.
trel_setting trel_menu_choice_setting(trel_menu_choice group) {
  switch (group) {
  case g::layout:
    return s::current_layout;
  case g::group_display:
    return s::group_status_display;
  case g::button_colors:
    return s::current_theme;
  case g::background_colors:
    return s::current_background_theme;
  case g::background_styles:
    return s::theme_bg_setting;
  }
  // Reached only for a value outside the enum's named cases.
  return s::current_layout;
}

// The menus appear on the bar in the order they are appended. The finished bar is handed to the
// frame at the end.
trel_menu_bar::trel_menu_bar(wxFrame *frame) : bar(new wxMenuBar) {
  bar->Append(make_menu({{1, "&Connect", N},
                         {2, "&Disconnect", N},
                         SEPARATOR,
                         {3, "&Save Logfile", N},
                         SEPARATOR,
                         {6, "C&lear Scrollback", N},
                         SEPARATOR,
                         {4, "Save and &Quit", N}}),
              "&File");

  // Filled by the loop below rather than by make_menu, because this menu also carries the two
  // submenus appended first.
  wxMenu *preferences = new wxMenu;
  preferences->AppendSubMenu(make_menu({{7, "Embedded", R}, {8, "Left Top", R}, {9, "Left Bottom", R}}),
                             "Layout");
  preferences->AppendSubMenu(make_menu({{19, "Off", R},
                                        {21, "Vertical", R},
                                        {20, "Horizontal", R},
                                        SEPARATOR,
                                        {22, "Bar Invert", C}}),
                             "Group Display");
  // The same row walk as make_menu, but it appends onto the existing preferences menu. The ids
  // here match TOGGLES, except 34 (sounds) and 35.
  for (const row &r : {row{14, "&Status Bar", C}, row{15, "S&ky Bar", C}, row{16, "HP Bar", C},
                       row{18, "Enemy HP Bar", C}, row{17, "E&xp Bar", C},
                       row{25, "Show &Color Flash Events", C}, SEPARATOR,
                       row{23, "Tabbed &Channel Window", C},
                       row{24, "D&uplicate Channel Sends in Main Window", C}, SEPARATOR,
                       row{10, "&Popup Buttons", C}, row{13, "&Function Key Buttons", C},
                       row{12, "&Direction Buttons", C}, row{11, "&Hint Buttons", C}, SEPARATOR,
                       row{26, "Select &Last Command", C}, row{28, "&Enable Local Echo", C},
                       row{27, "Command Separator", C}, row{29, "Move Using &Number Pad", C},
                       SEPARATOR, row{30, "Main Scrollbar", C}, row{31, "Locking Scrollback", C},
                       row{32, "Enable URL Linking", C}, SEPARATOR, row{34, "Enable Sounds", C},
                       SEPARATOR, row{35, "Use Default Preferences", N}}) {
    if (r.kind == wxITEM_SEPARATOR)
      preferences->AppendSeparator();
    else
      preferences->Append(r.id, r.label, wxEmptyString, r.kind);
  }
  bar->Append(preferences, "&Preferences");

  wxMenu *themes = new wxMenu;
  themes->AppendSubMenu(colour_menu(45), "Button Colors");
  themes->AppendSubMenu(colour_menu(36), "Background Colors");
  themes->AppendSubMenu(make_menu({{54, "None", R},
                                   {55, "Solid", R},
                                   {56, "Maze1", R},
                                   {57, "Maze2", R},
                                   {58, "Maze3", R},
                                   {59, "Bubbles", R}}),
                        "Background Styles");
  themes->Append(60, "Default Color/Background");
  themes->AppendSeparator();
  // These radio items are not in RADIOS. mark_font_colors checks them from the palette index
  // instead.
  themes->AppendSubMenu(make_menu({{61, "Default", R},
                                   {62, "ZMud Font Colors", R},
                                   {63, "GMud Font Colors", R},
                                   {64, "Bright Font Colors", R}}),
                        "Font Colors");
  themes->Append(65, "Bigger Font");
  themes->Append(66, "Smaller Font");
  // Id 33 is the compact_font row in TOGGLES, so it is checked through check() like the items in
  // Preferences.
  themes->AppendCheckItem(33, "Compact Font");
  themes->AppendSeparator();
  themes->Append(67, "Change &Font");
  themes->Append(68, "Change &Button Font");
  bar->Append(themes, "&Themes");

  // Kept as a member so that add_popup_menu_item and reset_popup_menu can rebuild it. It starts
  // with one disabled placeholder until popups arrive.
  popups_menu = new wxMenu;
  popups_menu->Append(trel_menu_id::popup_placeholder, "Not Connected");
  popups_menu->Enable(trel_menu_id::popup_placeholder, false);
  bar->Append(popups_menu, "&Popups");

  bar->Append(make_menu({{83, "&Online Maps", N},
                         SEPARATOR,
                         {69, "&Automap", C},
                         {70, "Docked Map", C},
                         SEPARATOR,
                         {71, "Big Map", N},
                         {72, "Medium Map", N},
                         {73, "Small Map", N},
                         SEPARATOR,
                         {74, "Increase Map Size", N},
                         {75, "Decrease Map Size", N}}),
              "&Maps");
  bar->Append(make_menu({{79, "Quenmar &Web Site", N},
                         {80, "Player &Forums", N},
                         {82, "&Help Search", N},
                         SEPARATOR,
                         {83, "&Maps", N},
                         {86, "&Quests", N},
                         {85, "S&pells and Skills", N},
                         {84, "&Shops and Stores", N},
                         SEPARATOR,
                         {88, "Game &Rules", N},
                         {89, "All &Commands", N},
                         {90, "S&ocials", N},
                         {91, "F.A.&Q.", N},
                         SEPARATOR,
                         {92, "Recent &Changes", N}}),
              "Online &Info");
  bar->Append(make_menu({{76, "&Keyboard Shortcuts", N},
                         {77, "&Basic Commands", N},
                         {78, "&More Commands", N},
                         SEPARATOR,
                         {93, "&About", N}}),
              "&Help");
  frame->SetMenuBar(bar);
}

// An item with no id or no row on the bar is skipped. Any nonzero on checks the item.
void trel_menu_bar::check(trel_menu_check item, int on) {
  int id = trel_menu_check_id(item);
  if (id && bar->FindItem(id))
    bar->Check(id, on != 0);
}

// Checks each row whose group and value both match. Checking a radio item clears the others in its
// group. A value with no row leaves the current mark as it was.
void trel_menu_bar::choose(trel_menu_choice group, int value) {
  for (const trel_menu_radio &r : RADIOS)
    if (r.group == group && r.value == value && bar->FindItem(r.id))
      bar->Check(r.id, true);
}

// Maps a palette index to its item. For example, setting 1 checks font_bright. Indexes outside 0
// to 3 change nothing.
void trel_menu_bar::mark_font_colors(int setting) {
  // The items' order on the menu is not the settings' order.
  static const int ids[] = {trel_menu_id::font_default, trel_menu_id::font_bright,
                            trel_menu_id::font_zmud, trel_menu_id::font_gmud};
  if (setting >= 0 && setting < 4)
    bar->Check(ids[setting], true);
}

// Enables or disables every id in the map size range together. Ids not on the bar are skipped.
void trel_menu_bar::update_map_size_items(bool automap_on) {
  for (int id = trel_menu_id::big_map; id <= trel_menu_id::decrease_map; id++)
    if (bar->FindItem(id))
      bar->Enable(id, automap_on);
}

// An index outside 0 to max_menu_entries - 1, or a missing menu, is ignored. The item's id is
// popup_first + index, so index 2 gets popup_first + 2.
void trel_menu_bar::add_popup_menu_item(int index, const char *name) {
  if (!popups_menu || index < 0 || index >= trel_popup_manager::max_menu_entries)
    return;
  // The first popup to arrive removes the "Not Connected" placeholder.
  if (popups_menu->FindItem(trel_menu_id::popup_placeholder))
    popups_menu->Destroy(trel_menu_id::popup_placeholder);
  // The FindItem test adds the separator and the reset command only once, however many popups
  // arrive. Later inserts at position 0 go above both.
  if (!popups_menu->FindItem(trel_menu_id::popup_command)) {
    popups_menu->AppendSeparator();
    popups_menu->Append(trel_menu_id::popup_command, "&Reset Window Positions");
  }
  // Newest at the top, as the popups came.
  popups_menu->InsertCheckItem(0, trel_menu_id::popup_first + index,
                               wxString(name ? name : "", wxConvISO8859_1));
}

// Returns the menu to the state the constructor left it in: empty except for the disabled
// placeholder.
void trel_menu_bar::reset_popup_menu() {
  if (!popups_menu)
    return;
  // Always destroys the item at position 0, so the loop stops once the count reaches zero.
  while (popups_menu->GetMenuItemCount() > 0)
    popups_menu->Destroy(popups_menu->FindItemByPosition(0));
  popups_menu->Append(trel_menu_id::popup_placeholder, "Not Connected");
  popups_menu->Enable(trel_menu_id::popup_placeholder, false);
}

// Items are matched by label, not by id. Every popup item whose label equals name is set, and a
// name with no item changes nothing.
void trel_menu_bar::check_popup_menu_item(const char *name, bool on) {
  if (!popups_menu || !name)
    return;
  // The name is decoded as Latin-1, the same way add_popup_menu_item built the label, so the two
  // can match.
  const wxString label(name, wxConvISO8859_1);
  for (int id = trel_menu_id::popup_first; id <= trel_menu_id::popup_last; id++) {
    wxMenuItem *item = popups_menu->FindItem(id);
    if (item && item->GetItemLabelText() == label)
      item->Check(on);
  }
}
