// The channel window's tabs, paging controls and panes.
#include "text/channel_window.h"

#include "support/debug_log.h"
#include "widgets/button_art.h"
#include "widgets/button_theme.h"

#include <algorithm>
#include <string>

namespace {

const trel_colour GREY{128, 128, 128};
const trel_colour LIGHT_GREY{192, 192, 192};
const trel_colour RED{255, 0, 0};
const trel_colour BLACK{0, 0, 0};

const char *const PLACEHOLDER_TIP = "There are no channels to display yet. When there are,\n"
                                    "use the buttons here to switch between channels.";
const char *const PLACEHOLDER_PANE_TIP =
    "There are no channels to display yet. When\nthere are, they will be displayed here.";

// The fill of a tab's look in the current theme.
trel_colour look_fill(int look) {
  const trel_button_theme &t = trel_current_button_theme();
  // These are the same theme slots draw_look clears each tab look with, so the paging control's
  // fill blends into its tab.
  return look == TREL_TAB_CURRENT ? t.slot[3] : t.slot[18];
}

} // namespace

trel_channel_paging_button::trel_channel_paging_button(wxWindow *parent,
                                                       std::function<void()> on_press)
    : trel_embedded_window(parent, wxID_ANY, "channel paging button"), press(std::move(on_press)) {
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent &) {
    // The handler may hide or rebuild the tab this control sits in.
    std::function<void()> call = press;
    if (call)
      call();
  });
}

void trel_channel_paging_button::set_look(int new_page, const trel_colour &new_fill) {
  page = new_page;
  fill = new_fill;
  request_repaint();
}

void trel_channel_paging_button::paint_to_bitmap(trel_bitmap &target) {
  const int w = target.width(), h = target.height();
  target.Clear(fill);
  target.draw_outline(GREY, w, h);
  // Page 0 is drawn as a diagonal from top-left to bottom-right, and page 1 from bottom-left to
  // top-right.
  if (page == 0)
    target.draw_line(1, 1, w - 2, h - 2, LIGHT_GREY);
  else
    target.draw_line(1, h - 2, w - 2, 1, LIGHT_GREY);
}

// The paging control is a child of the tab, so it moves, hides and is destroyed together with the
// tab.
trel_channel_button::trel_channel_button(wxWindow *parent, const trel_button_context *context_,
                                         std::function<void()> on_select,
                                         std::function<void()> on_page)
    : trel_button(parent, wxID_ANY, context_), select(std::move(on_select)),
      paging(new trel_channel_paging_button(this, std::move(on_page))) {
  // A press selects in every look; the base class still plays the tick.
  auto pressed = [this](wxMouseEvent &event) {
    event.Skip();
    std::function<void()> call = select;
    if (call)
      call();
    if (context && context->transfer_focus)
      context->transfer_focus(this);
  };
  Bind(wxEVT_LEFT_DOWN, pressed);
  // A quick second click arrives as a double-click rather than a second left-down, so both are
  // bound to keep every click selecting.
  Bind(wxEVT_LEFT_DCLICK, pressed);
}

void trel_channel_button::set_look(int new_look, int new_page) {
  // Skipping an unchanged look avoids a repaint for every tab each time show runs.
  if (new_look == look && new_page == page)
    return;
  look = new_look;
  page = new_page;
  paging->set_look(page, look_fill(look));
  request_repaint();
}

// Current draws with a raised bevel and a themed label colour, new-text draws with a raised bevel
// and a red label, and normal draws with no bevel and a light grey label. All three then get the
// same frame and corner pixels.
void trel_channel_button::draw_look(trel_bitmap &image, int which, const trel_glyph_table *font,
                                    const char *text) {
  const trel_button_theme &t = trel_current_button_theme();
  const int w = image.width();
  if (which == TREL_TAB_CURRENT) {
    image.Clear(t.slot[3]);
    trel_draw_bevel(image, t.slot[2], TREL_BEVEL_RAISED);
    trel_draw_button_label(image, font, text, t.slot[4]);
  } else if (which == TREL_TAB_NEW_TEXT) {
    image.Clear(t.slot[18]);
    trel_draw_bevel(image, t.slot[17], TREL_BEVEL_RAISED);
    trel_draw_button_label(image, font, text, RED);
  } else {
    image.Clear(t.slot[18]);
    trel_draw_button_label(image, font, text, LIGHT_GREY);
  }
  image.draw_pane_frame(11, GREY);
  image.set_pixel(2, 1, GREY);
  image.set_pixel(w - 3, 1, GREY);
  image.set_pixel(0, 0, BLACK);
  image.set_pixel(w - 1, 0, BLACK);
}

void trel_channel_button::build_images() {
  const int w = offscreen_bitmap->width(), h = offscreen_bitmap->height();
  // All three looks are rendered at the current bitmap size, so set_look only picks a look and
  // never has to redraw it.
  for (int i = 0; i < 3; i++) {
    look_images[i].resize(w, h);
    draw_look(look_images[i], i, context ? context->label_font : nullptr, label.c_str());
  }
  paging->set_look(page, look_fill(look));
  request_repaint();
}

void trel_channel_button::size_changed(bool bitmap_replaced) {
  const int w = offscreen_bitmap->width(), h = offscreen_bitmap->height();
  // The paging control: a square at the right end, clear of the frame.
  const int side = std::max(3, h - 8);
  paging->set_geometry(std::max(0, w - side - 4), std::max(0, (h - side) / 2), side, side);
  paging->Show(w >= 2 * side + 8);
  trel_button::size_changed(bitmap_replaced);
}

void trel_channel_button::paint_to_bitmap(trel_bitmap &target) {
  // The stored image is used only when it matches the target's size; after a resize and before
  // build_images, the tab shows just its look's plain fill.
  const trel_bitmap &image = look_images[std::clamp(look, 0, 2)];
  if (image.width() == target.width() && image.height() == target.height())
    target.DrawBitmap(image, 0, 0);
  else
    target.Clear(look_fill(look));
}

void trel_channel_display::set_tab_gap(int offset, int width) {
  // Layout calls this on every pass, so an unchanged gap causes no repaint.
  if (offset == gap_offset && width == gap_width)
    return;
  gap_offset = offset;
  gap_width = width;
  request_repaint();
}

void trel_channel_display::paint_to_bitmap(trel_bitmap &target) {
  trel_ansi_display::paint_to_bitmap(target);
  if (gap_width <= 0)
    return;
  // Open the top border under the tab: inner line between T + 1 and
  // T + B - 1, outer line between T + 2 and T + B - 2.
  const int t = gap_offset, b = gap_width;
  // Example: offset 10 and width 92 blank row 1 from x 12 to 100 and row 0 from 13 to 99. The
  // tests skip a line when the tab is too narrow for it to have any length.
  if (t + b - 2 > t + 3)
    target.draw_line(t + 2, 1, t + b - 2, 1, BLACK);
  if (t + b - 3 > t + 3)
    target.draw_line(t + 3, 0, t + b - 3, 0, BLACK);
}

trel_channel_window::trel_channel_window(wxWindow *parent_window,
                                         const trel_button_context *context_)
    : trel_transparent_window(parent_window), context(context_) {
  // The placeholder tab has no select or page callbacks, so clicking it does nothing. It and the
  // other parts are made children of parent, not of this window.
  blank_tab = new trel_channel_button(parent, context, nullptr, nullptr);
  blank_tab->set_label("(no channel)");
  blank_tab->SetToolTip(PLACEHOLDER_TIP);
  blank_tab->set_look(TREL_TAB_CURRENT, 0);
  blank_pane = new trel_channel_display(parent, "Blank Channel Tab");
  blank_pane->add_text(
      " \n(Tabbed channel window - messages from other players will appear here.)\n");
  blank_pane->SetToolTip(PLACEHOLDER_PANE_TIP);
  pager = new trel_channel_paging_button(parent, [this] { toggle_page(); });
  blank_tab->Hide();
  blank_pane->Hide();
  pager->Hide();
  shown = 0;
  // Callbacks are hooked up last; the model starts empty, so no creation can be missed.
  state.on_created = [this](const trel_channel_entry &e, bool combined) { created(e, combined); };
  state.on_removed = [this](int id) { removed(id); };
}

trel_channel_window::~trel_channel_window() {
  // The toolkit destroys the child windows with their parent; the model's
  // callbacks must not reach this object any more.
  state.on_created = nullptr;
  state.on_removed = nullptr;
}

trel_channel_window::parts *trel_channel_window::parts_of(int id) {
  auto it = panes.find(id);
  return it == panes.end() ? nullptr : &it->second;
}

void trel_channel_window::created(const trel_channel_entry &entry, bool combined) {
  const int id = entry.id;
  // The name is copied so that the select lambda holds its own string rather than a reference into
  // the model's vector. Selecting by name goes through the model's lookup when the tab is clicked.
  const std::string name = entry.name;
  parts p;
  p.tab = new trel_channel_button(
      parent, context, [this, name] { select_channel(name.c_str()); },
      [this, id] {
        state.move_to_other_page(id);
        layout();
        show(shown != 0);
      });
  p.tab->Hide();
  p.tab->set_label(name.c_str());
  p.pane = new trel_channel_display(parent, wxString::FromUTF8(name.c_str()));
  p.pane->Hide();
  // Panes made after set_channel_font get the stored font, which keeps every pane in the same
  // font.
  if (text_font)
    p.pane->set_text_font(text_font, text_compact);
  if (combined) {
    p.tab->SetToolTip("Display of all channels combined.");
    p.pane->SetToolTip("Display of all channels combined.");
    p.pane->add_text(" \nTabbed display for all channels combined.\n");
  } else {
    const std::string tip = "Tabbed display for channel '" + name + "'.";
    p.tab->SetToolTip(wxString(tip.c_str(), wxConvISO8859_1));
    p.pane->SetToolTip(wxString(tip.c_str(), wxConvISO8859_1));
    p.pane->add_text((" \nTabbed display for channel '" + name + "'\n").c_str());
  }
  // The parts are stored before on_pane_created runs, so a handler can already find the pane
  // through pane_of.
  panes[id] = p;
  if (on_pane_created)
    on_pane_created(p.pane);
  // The window's layout and show follow in set_divert_channel, once both
  // "(all)" and the named channel exist.
}

void trel_channel_window::removed(int id) {
  // An id with no parts is ignored.
  parts *p = parts_of(id);
  if (!p)
    return;
  p->tab->Destroy();
  p->pane->Destroy();
  panes.erase(id);
}

int trel_channel_window::look_of(const trel_channel_entry &entry) const {
  // The current look takes precedence over the new-text mark; select_channel and text_targets keep
  // the current channel from carrying a mark anyway.
  if (entry.id == state.current())
    return TREL_TAB_CURRENT;
  return entry.new_text ? TREL_TAB_NEW_TEXT : TREL_TAB_NORMAL;
}

void trel_channel_window::update_look(int id) {
  const trel_channel_entry *e = state.find(id);
  parts *p = parts_of(id);
  if (e && p)
    p->tab->set_look(look_of(*e), e->page);
}

void trel_channel_window::set_divert_channel(const char *name) {
  const size_t before = state.channels().size();
  state.set_divert_channel(name);
  // A divert to an existing channel only changes the divert id, so a new layout is needed only
  // when channels were added.
  if (state.channels().size() != before) {
    layout();
    show(shown != 0);
  }
}

void trel_channel_window::clear_divert_channel() {
  state.clear_divert_channel();
}

void trel_channel_window::display_socket_data(const char *bytes, int length) {
  // An empty target list, logged by the model, drops the text. Each target's tab look is refreshed
  // so its new-text mark shows at once.
  for (int id : state.text_targets()) {
    parts *p = parts_of(id);
    if (!p)
      continue;
    p->pane->process_ansi_text(bytes, length);
    update_look(id);
  }
}

void trel_channel_window::clear_channels() {
  // The model's on_removed callback destroys each tab and pane; the layout and show that follow
  // are what bring the placeholder back.
  state.clear();
  layout();
  show(shown != 0);
}

int trel_channel_window::select_channel(const char *name) {
  if (!state.select_channel_by_name(name))
    return 0;
  // Only visibility and looks change, so no layout is needed; a selection that the model falls
  // back from still returns 1.
  show(shown != 0);
  return 1;
}

void trel_channel_window::toggle_page() {
  state.toggle_page();
  layout();
  show(shown != 0);
}

void trel_channel_window::set_channel_font(const trel_glyph_table *font, int compact) {
  text_font = font;
  text_compact = compact;
  // A null font is stored, so later panes keep their default, but panes that already exist keep
  // the font they have.
  if (!font)
    return;
  blank_pane->set_text_font(font, compact);
  for (auto &entry : panes)
    entry.second.pane->set_text_font(font, compact);
}

void trel_channel_window::clear_received_flags() {
  for (auto &entry : panes)
    entry.second.pane->clear_text_received();
}

void trel_channel_window::refresh_received() {
  for (auto &entry : panes)
    if (entry.second.pane->get_text_received())
      entry.second.pane->refresh_display();
}

trel_ansi_display *trel_channel_window::shown_pane() {
  parts *p = parts_of(state.current());
  return p ? p->pane : blank_pane;
}

trel_channel_display *trel_channel_window::pane_of(const char *name) {
  const trel_channel_entry *e = state.find_name(name);
  parts *p = e ? parts_of(e->id) : nullptr;
  return p ? p->pane : nullptr;
}

trel_channel_button *trel_channel_window::tab_of(const char *name) {
  const trel_channel_entry *e = state.find_name(name);
  parts *p = e ? parts_of(e->id) : nullptr;
  return p ? p->tab : nullptr;
}

void trel_channel_window::layout() {
  int text_width = 0, text_height = 0;
  if (context && context->label_font)
    context->label_font->text_extent("123456789012345678", &text_width, &text_height);
  const std::vector<int> ids = state.shown_channels();
  placed = trel_channel_layout(x, y, width, height, text_width, text_height,
                               static_cast<int>(ids.size()));
  const int b = placed.tab_width, e = placed.tab_height;
  pager->set_geometry(placed.paging_x, placed.paging_y, placed.paging_size, placed.paging_size);
  pager->set_look(state.page(), look_fill(TREL_TAB_NORMAL));
  blank_tab->set_geometry(x + 1, y + 1, b, e);
  blank_pane->set_geometry(placed.pane_x, placed.pane_y, placed.pane_width, placed.pane_height);
  blank_pane->set_tab_gap(1, b);
  // Every pane shares one rectangle, and show makes only the current pane visible. Tabs of the
  // hidden page are not moved here.
  for (auto &entry : panes)
    entry.second.pane->set_geometry(placed.pane_x, placed.pane_y, placed.pane_width,
                                    placed.pane_height);
  for (size_t i = 0; i < ids.size(); i++) {
    parts *p = parts_of(ids[i]);
    if (!p)
      continue;
    const int tab_x = placed.tab_x(x, static_cast<int>(i));
    p->tab->set_geometry(tab_x, y + 1, b, e);
    // The gap offset is the tab's x relative to the pane's left edge. Example: tab index 2 with
    // width 92 sits 1 + 2 * 94 = 189 pixels in.
    p->pane->set_tab_gap(tab_x - placed.pane_x, b);
  }
}

void trel_channel_window::show(bool flag) {
  const std::vector<int> ids = state.shown_channels();
  const int current = state.current();
  for (const trel_channel_entry &e : state.channels()) {
    parts *p = parts_of(e.id);
    if (!p)
      continue;
    const auto at = std::find(ids.begin(), ids.end(), e.id);
    const bool on_page = at != ids.end();
    // A tab whose index is at or beyond visible_tabs stays hidden even though its channel is on
    // the shown page, and it can still be reached by selecting it by name.
    const bool placed_tab = on_page && (at - ids.begin()) < placed.visible_tabs;
    if (!on_page) {
      p->pane->Hide();
      p->tab->Hide();
      continue;
    }
    p->pane->Show(flag && e.id == current);
    // The look is set before Show, so a tab that appears does not first paint with a stale look.
    p->tab->set_look(look_of(e), e.page);
    p->tab->Show(flag && placed_tab);
    p->tab->request_repaint();
  }
  const bool empty = ids.empty();
  // The placeholder appears whenever the shown page has no channels, even if the other page has
  // some.
  blank_tab->Show(flag && empty);
  blank_pane->Show(flag && empty);
  pager->Show(flag);
}

// Used when the theme changes; every tab, including the placeholder, redraws its three looks, and
// the pager takes the new normal fill.
void trel_channel_window::rebuild_images() {
  blank_tab->build_images();
  for (auto &entry : panes)
    entry.second.tab->build_images();
  pager->set_look(state.page(), look_fill(TREL_TAB_NORMAL));
}
