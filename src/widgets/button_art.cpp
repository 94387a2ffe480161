// Drawing a button's state images and breaking a function key's text.
#include "widgets/button_art.h"

#include <algorithm>
#include <cstring>

namespace {

// Halves each channel after masking it to its low byte, so (200, 100, 30) becomes (100, 50, 15).
trel_colour dark_shade(const trel_colour &c) {
  return {(c.r & 255) / 2, (c.g & 255) / 2, (c.b & 255) / 2};
}

// Scales a channel by one and a half and adds 48, capped at 255: 100 gives (300 + 96) / 2 = 198,
// while 150 would give 273 and is capped to 255.
int bright_channel(int v) {
  return std::min(255, (3 * (v & 255) + 96) / 2);
}

trel_colour bright_shade(const trel_colour &c) {
  return {bright_channel(c.r), bright_channel(c.g), bright_channel(c.b)};
}

// One image: the fill, the bevel in the fill's shades, and for hover
// images an outline.
void base_image(trel_bitmap &image, int width, int height, const trel_colour &fill, int bevel,
                const trel_colour *outline) {
  // The image is resized before it is cleared, so it takes the given size whatever it held before,
  // and the bevel's shades are derived from the same fill.
  image.resize(width, height);
  image.Clear(fill);
  trel_draw_bevel(image, fill, bevel);
  if (outline)
    image.draw_outline(*outline, width, height);
}

void labelled_image(trel_bitmap &image, int width, int height, const trel_colour &fill, int bevel,
                    const trel_colour *outline, const trel_glyph_table *font, const char *label,
                    const trel_colour &label_colour) {
  base_image(image, width, height, fill, bevel, outline);
  // The label goes on after the bevel and outline so it lies over them; a null font or an empty
  // label leaves the plain image.
  trel_draw_button_label(image, font, label, label_colour);
}

bool is_blank(char c) {
  return c == ' ';
}

// Removes at most at_most trailing blanks: with 3, "ab" followed by four blanks keeps one of them.
void drop_trailing_blanks(std::string &text, size_t at_most) {
  for (size_t i = 0; i < at_most && !text.empty() && is_blank(text.back()); i++)
    text.pop_back();
}

} // namespace

// Each edge is two lines deep, an outer line on the border and an inner one inset by a pixel; any
// style other than sunken draws raised.
void trel_draw_bevel(trel_bitmap &bitmap, const trel_colour &colour, int style) {
  const int w = bitmap.width();
  const int h = bitmap.height();
  const trel_colour bright = bright_shade(colour);
  const trel_colour dark = dark_shade(colour);
  const trel_colour &top_left = style == TREL_BEVEL_SUNKEN ? dark : bright;
  const trel_colour &bottom_right = style == TREL_BEVEL_SUNKEN ? bright : dark;
  bitmap.draw_line(0, 1, 0, h - 1, top_left);
  bitmap.draw_line(1, 1, 1, h - 2, top_left);
  bitmap.draw_line(1, 0, w - 1, 0, top_left);
  bitmap.draw_line(1, 1, w - 2, 1, top_left);
  bitmap.draw_line(w - 1, 1, w - 1, h - 1, bottom_right);
  bitmap.draw_line(w - 2, 2, w - 2, h - 2, bottom_right);
  bitmap.draw_line(1, h - 1, w - 1, h - 1, bottom_right);
  bitmap.draw_line(2, h - 2, w - 2, h - 2, bottom_right);
}

// Adds glyph widths one character at a time and stops before the one that pushes the total past
// width - 2. With width 30 and 8-pixel glyphs, three characters make 24, the fourth makes 32 > 28,
// so 3 is returned. A first glyph wider than the room still counts as 1.
int trel_fit_text_length(const trel_glyph_table &font, const char *text, int width) {
  if (!text || !*text)
    return 0;
  long total = 0;
  for (int i = 1; i <= TREL_BUTTON_LABEL_DRAWN; i++) {
    total += font.glyph_width(static_cast<unsigned char>(text[i - 1]));
    if (total > width - 2)
      return i == 1 ? 1 : i - 1;
    // Looking ahead at text[i] returns the full length of a text that ends while it still fits,
    // without reading past its terminator.
    if (text[i] == 0)
      return i;
  }
  return TREL_BUTTON_LABEL_DRAWN;
}

void trel_draw_button_label(trel_bitmap &bitmap, const trel_glyph_table *font, const char *label,
                            const trel_colour &colour) {
  if (!font || !label || !*label)
    return;
  const int w = bitmap.width();
  const int h = bitmap.height();
  int n = trel_fit_text_length(*font, label, w);
  // Room for the most trel_fit_text_length can return plus the terminator.
  char shown[TREL_BUTTON_LABEL_DRAWN + 1];
  memcpy(shown, label, static_cast<size_t>(n));
  shown[n] = 0;
  int tw = 0, th = 0;
  font->text_extent(shown, &tw, &th);
  // Halves both widths to centre; text wider than the bitmap starts at 0 instead of a negative x.
  // With w 40 and tw 20, x is 10.
  int x = tw / 2 > w / 2 ? 0 : w / 2 - tw / 2;
  int y = th / 2 > h / 2 ? 0 : h / 2 - th / 2;
  bitmap.draw_text_transparent(*font, shown, x, y, colour);
}

void trel_build_button_images(trel_button_images &images, int width, int height,
                              const trel_button_theme &theme, bool lit, bool latching,
                              const trel_glyph_table *font, const char *label) {
  // The plain pressed pair shares one fill and text slot and differs only by the hover outline,
  // while the latching pair and both normal pairs give the hover image its own fill and text
  // slots.
  const trel_colour *t = theme.slot;
  if (latching) {
    labelled_image(images.pressed, width, height, t[18], TREL_BEVEL_SUNKEN, nullptr, font, label,
                   t[19]);
    labelled_image(images.pressed_hover, width, height, t[21], TREL_BEVEL_SUNKEN, &t[20], font,
                   label, t[22]);
  } else {
    labelled_image(images.pressed, width, height, t[15], TREL_BEVEL_SUNKEN, nullptr, font, label,
                   t[16]);
    labelled_image(images.pressed_hover, width, height, t[15], TREL_BEVEL_SUNKEN, &t[14], font,
                   label, t[16]);
  }
  if (lit) {
    labelled_image(images.normal, width, height, t[3], TREL_BEVEL_RAISED, nullptr, font, label,
                   t[4]);
    labelled_image(images.normal_hover, width, height, t[6], TREL_BEVEL_RAISED, &t[5], font, label,
                   t[7]);
  } else {
    labelled_image(images.normal, width, height, t[9], TREL_BEVEL_RAISED, nullptr, font, label,
                   t[10]);
    labelled_image(images.normal_hover, width, height, t[12], TREL_BEVEL_RAISED, &t[11], font,
                   label, t[13]);
  }
  labelled_image(images.disabled, width, height, t[24], TREL_BEVEL_RAISED, nullptr, font, label,
                 t[25]);
}

// A null text gives two empty lines; at most 5999 characters are read.
trel_split_lines trel_split_label(const char *text, int width, const trel_glyph_table &font) {
  trel_split_lines out;
  if (!text)
    return out;
  std::string t(text, strnlen(text, 5999));
  // Tabs and line breaks become blanks so the fit measure and the blank search treat them alike.
  for (char &c : t)
    if (c == '\t' || c == '\n' || c == '\r')
      c = ' ';
  size_t n = static_cast<size_t>(trel_fit_text_length(font, t.c_str(), width));
  if (n >= t.size()) {
    out.line1 = t;
    drop_trailing_blanks(out.line1, t.size());
    return out;
  }
  // t[n] is the first character that does not fit. Break at the last blank
  // up to there; a first word wider than the button is cut where it stops
  // fitting and goes on in line 2.
  size_t cut = n;
  size_t rest = n;
  if (!is_blank(t[n])) {
    size_t blank = t.rfind(' ', n);
    if (blank != std::string::npos && t.find_first_not_of(' ') < blank) {
      cut = blank;
      rest = blank + 1;
    }
  }
  out.line1 = t.substr(0, cut);
  drop_trailing_blanks(out.line1, out.line1.size());
  size_t start = t.find_first_not_of(' ', rest);
  if (start == std::string::npos)
    return out;
  std::string second = t.substr(start);
  size_t m = static_cast<size_t>(trel_fit_text_length(font, second.c_str(), width));
  m = std::min(m, static_cast<size_t>(TREL_FKEY_LINE2_MAX));
  out.line2 = second.substr(0, m);
  drop_trailing_blanks(out.line2, 3);
  return out;
}

void trel_build_fkey_images(trel_button_images &images, int width, int height,
                            const trel_button_theme &theme, const trel_fkey_look &look) {
  const trel_colour *t = theme.slot;
  const bool has_text = look.show_text && look.lines && !look.lines->line1.empty();
  struct recipe {
    trel_bitmap *image;
    trel_colour fill;
    int bevel;
    const trel_colour *outline;
    trel_colour text;
  } recipes[] = {
      {&images.pressed, t[15], TREL_BEVEL_SUNKEN, &t[14], t[16]},
      {&images.pressed_hover, t[15], TREL_BEVEL_SUNKEN, &t[14], t[16]},
      {&images.normal, has_text ? t[3] : t[24], TREL_BEVEL_RAISED, nullptr, t[4]},
      {&images.normal_hover, has_text ? t[6] : t[9], TREL_BEVEL_RAISED, has_text ? &t[5] : &t[11],
       t[7]},
      {&images.disabled, t[24], TREL_BEVEL_RAISED, nullptr, t[25]},
  };
  int key_height = 0;
  if (look.small_font)
    look.small_font->text_extent(look.key_label, nullptr, &key_height);
  for (const recipe &r : recipes) {
    base_image(*r.image, width, height, r.fill, r.bevel, r.outline);
    if (look.small_font && look.key_label)
      r.image->draw_text_transparent(*look.small_font, look.key_label, 2, 2, {255, 255, 255});
    if (!has_text || !look.label_font)
      continue;
    const trel_glyph_table &font = *look.label_font;
    int line_height = font.line_height;
    if (line_height <= 0)
      font.text_extent(look.lines->line1.c_str(), nullptr, &line_height);
    int y1 = key_height + 1;
    r.image->draw_text_transparent(font, look.lines->line1.c_str(), 2, y1, r.text);
    if (!look.lines->line2.empty())
      r.image->draw_text_transparent(font, look.lines->line2.c_str(), 2, y1 + line_height - 1,
                                     r.text);
  }
}
