// The group display's members, height rule, row geometry, painting and tooltip.
#include "status/group_model.h"

#include "status/bar_geometry.h"
#include "widgets/button_theme.h"

#include <algorithm>

namespace {

// Each bar kind has a darker colour for its body and a lighter one for its top line.
const trel_colour health_fill{160, 0, 0}, health_edge{255, 64, 128};
const trel_colour mana_fill{0, 64, 160}, mana_edge{64, 128, 255};
const trel_colour move_fill{192, 192, 0}, move_edge{255, 255, 128};
const trel_colour black{0, 0, 0};
const trel_colour white{255, 255, 255};

// The height of a fixed sample text in the font. The row heights and the vertical centring of
// names both use it.
int text_height(const trel_glyph_table &font) {
  int height = 0;
  font.text_extent("Abcdefg", nullptr, &height);
  return height;
}

} // namespace

// Example: a text height of 15 gives full rows of 24 and short rows of 13, the same as the
// defaults. Both are kept at least 1, so a tiny font never gives rows of zero height.
void trel_group_model::update_fonts(const trel_glyph_table &font) {
  int TH = text_height(font);
  full_height = std::max(2 * TH - 6, 1);
  short_height = std::max(TH - 2, 1);
}

// The list is cleared first, so a payload with no parseable line leaves it empty. Each parse hands
// back the start of the following line through next.
int trel_group_model::set_group(const char *data) {
  members.clear();
  const char *line = data;
  while (line) {
    trel_group_member member;
    const char *next = nullptr;
    if (!trel_parse_group_line(line, member, &next))
      break;
    members.push_back(std::move(member));
    line = next;
  }
  return static_cast<int>(members.size());
}

int trel_group_model::compute_height() const {
  if (members.empty())
    return 1;
  long long F = 0, S = 0;
  for (const trel_group_member &m : members)
    (m.kind == 0 ? F : S)++;
  // Example: two full rows of 24 and one short row of 13 give 48 + 13 + 3 + 1 + 6 = 71.
  long long height = F * full_height + S * short_height + F + S + 1 + (S > 0 ? 6 : 0);
  // Capped so a very long list can never ask for more than the pane limit.
  return static_cast<int>(std::min<long long>(height, TREL_GROUP_MAX_HEIGHT));
}

void trel_group_model::set_mode(int mode, int display, int inverted) {
  // Any mode other than 2 is stored as 1, so later checks only need to test for 2.
  placement_mode = mode == 2 ? 2 : 1;
  display_setting = display;
  inverted_bars = inverted;
}

std::vector<trel_group_row> trel_group_model::rows(int width, const trel_glyph_table &font,
                                                   int max_y) const {
  std::vector<trel_group_row> out;
  const int RW = width - 2;
  const bool stacked = display_setting == 1;
  // Stacked bars take about 7/16 of the inner width; side-by-side bars split it into thirds with
  // 3-pixel gaps. With width 162 (RW 160), stacked gives 1099 / 16 - 3 = 65, side by side 157 / 3
  // - 3 = 49.
  int BW = stacked ? (RW * 7 - 21) / 16 - 3 : (RW - 3) / 3 - 3;
  if (BW < 1)
    BW = 1;
  const int TH = text_height(font);
  int y = 1;
  bool first = true, separated = false;
  for (const trel_group_member &m : members) {
    // Rows are only cut off at the end, so laid[i] always belongs to members[i]. paint and
    // tooltip_at rely on that pairing.
    if (y >= max_y)
      break;
    trel_group_row row;
    // A separator goes only before the first kind-2 member, and only when some row is already
    // above it. It takes 3 pixels, with the line in the middle one.
    if (m.kind == 2 && !separated) {
      separated = true;
      if (!first) {
        row.separator_y = y + 1;
        y += 3;
      }
    }
    const bool full = m.kind == 0;
    const int RH = full ? full_height : short_height;
    row.top = y;
    row.height = RH;
    row.bar_width = BW;
    if (full && stacked) {
      // Stacked: three bars with 1-pixel gaps, starting 2 pixels below the top. RH 24 gives bh 6,
      // with bars at y + 2, y + 9 and y + 16.
      int bh = std::max((RH - 4) / 3, 1);
      row.bar_height = bh;
      row.health_y = y + 2;
      row.mana_x = 4;
      row.mana_y = y + 2 + bh + 1;
      row.move_y = y + 2 + 2 * (bh + 1);
    } else if (full) {
      int bh = std::max(RH / 4, 1);
      row.bar_height = bh;
      row.side_by_side = true;
      // Side by side: one baseline for all three bars. RH 24 gives bh 6 and y + 24 - 18 / 2 = y +
      // 15.
      row.health_y = row.mana_y = row.move_y = y + RH - (3 * (RH / 4)) / 2;
      row.mana_x = 4 + BW + 3;
      row.move_x = 4 + 2 * BW + 6;
    } else {
      // Short rows have only health and movement, and mana_x stays -1. RH 13 gives bh 5, with bars
      // at y + 1 and y + 7.
      int bh = std::max((RH - 3) / 2, 1);
      row.bar_height = bh;
      row.health_y = y + 1;
      row.move_y = y + 1 + bh + 1;
    }

    int name_width = 0;
    font.text_extent(m.name.c_str(), &name_width, nullptr);
    int centred = y + (RH - TH) / 2;
    if (placement_mode == 1) {
      if (!full || stacked) {
        row.name_x = BW + 6;
        row.name_y = centred + (full ? 1 : 0);
      } else {
        row.name_x = 3;
        row.name_y = y;
      }
    } else if (stacked) {
      row.name_x = BW + 6;
      row.name_y = centred + 1;
    } else if (full) {
      row.name_x = RW - name_width;
      row.name_y = y;
    } else {
      // The name is right-aligned but never starts left of the bar column plus its 6-pixel gap.
      row.name_x = std::max(RW - name_width, BW + 6);
      row.name_y = centred;
    }
    // Keeps the name off the top frame line when centring pushes it up.
    if (row.name_y <= 0)
      row.name_y = 1;
    out.push_back(row);
    // One blank pixel between rows. compute_height counts it too.
    y += RH + 1;
    first = false;
  }
  return out;
}

void trel_group_model::paint_bar(trel_bitmap &bitmap, int x, int y, int w, int h, int value,
                                 int maximum, const trel_colour &fill, const trel_colour &edge,
                                 bool side_by_side) const {
  // Side-by-side bars get a lighter outline and a middle line as well.
  const trel_colour outline = side_by_side ? trel_colour{128, 128, 128} : trel_colour{64, 64, 64};
  bitmap.draw_line(x - 1, y, x - 1, y + h - 1, outline);
  bitmap.draw_line(x + w, y, x + w, y + h - 1, outline);
  bitmap.draw_line(x, y + h - 1, x + w - 1, y + h - 1, outline);
  if (side_by_side)
    bitmap.draw_line(x, y + h / 2, x + w - 1, y + h / 2, outline);

  int F = trel_bar_fill(w, value, maximum);
  // The filled part: from the left in the side column, from the right in
  // the main pane; inverted bars fill the other part.
  int from = placement_mode == 2 ? x + w - F : x;
  int length = F;
  if (inverted_bars) {
    from = placement_mode == 2 ? x : x + F;
    length = w - F;
  }
  if (length <= 0)
    return;
  int to = from + length - 1;
  // A bar 2 pixels high or less gets no body, only its top line.
  if (h > 2)
    bitmap.DrawFilledRectangle(from, y + 1, to, y + h - 2, fill);
  bitmap.draw_line(from, y, to, y, edge);
  if (length < w) {
    // The end of the filled part that meets the empty part.
    bool empty_on_right = to < x + w - 1;
    // The black pixel sits where fill meets empty: at the right end of a part that starts at the
    // left, at the left end of one that hangs from the right.
    bitmap.set_pixel(empty_on_right ? to : from, y, black);
  }
}

void trel_group_model::paint(trel_bitmap &bitmap, const trel_glyph_table &font) const {
  const int W = bitmap.width(), H = bitmap.height();
  bitmap.Clear(black);
  // The frame and separator colour follows the current button theme.
  const trel_colour frame = trel_current_button_theme().slot[1];
  std::vector<trel_group_row> laid = rows(W, font, H);
  for (size_t i = 0; i < laid.size(); i++) {
    const trel_group_row &row = laid[i];
    const trel_group_member &m = members[i];
    if (row.separator_y >= 0)
      bitmap.draw_line(2, row.separator_y, W - 3, row.separator_y, frame);
    const int bw = row.bar_width, bh = row.bar_height;
    // Each member's values hold pairs of current and maximum: 0 and 1 for health, 2 and 3 for
    // mana, 4 and 5 for movement.
    paint_bar(bitmap, row.health_x, row.health_y, bw, bh, m.values[0], m.values[1], health_fill,
              health_edge, row.side_by_side);
    if (row.mana_x >= 0)
      paint_bar(bitmap, row.mana_x, row.mana_y, bw, bh, m.values[2], m.values[3], mana_fill,
                mana_edge, row.side_by_side);
    paint_bar(bitmap, row.move_x, row.move_y, bw, bh, m.values[4], m.values[5], move_fill,
              move_edge, row.side_by_side);
    bitmap.draw_text_transparent(font, m.name.c_str(), row.name_x, row.name_y, white);
  }
  bitmap.draw_outline(frame, W, H);
}

std::string trel_group_model::tooltip_at(int width, int y, const trel_glyph_table &font) const {
  // Rows are laid out with the default limit. The test includes the gap pixel below each row, so
  // that pixel also gives the row's tooltip.
  std::vector<trel_group_row> laid = rows(width, font);
  for (size_t i = 0; i < laid.size(); i++)
    if (y >= laid[i].top && y <= laid[i].top + laid[i].height)
      return "Status for group member '" + members[i].name + "'.";
  return std::string();
}
