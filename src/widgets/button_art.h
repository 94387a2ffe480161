// The pictures of a button: the five state images drawn from a button theme
// (bevels, hover outlines, centred labels), the two-line text of a
// function key, and the text fitting they share. Needs no display.
#pragma once
#include "widgets/bitmap.h"
#include "widgets/button_theme.h"

#include <string>

// The longest label a button measures and draws.
constexpr int TREL_BUTTON_LABEL_DRAWN = 254;
// Stored label and command texts are cut to this many characters.
constexpr int TREL_BUTTON_TEXT_MAX = 399;
// The second line of a function key holds at most this many characters.
constexpr int TREL_FKEY_LINE2_MAX = 97;

// The five prepared images of a button, one per visual state.
struct trel_button_images {
  trel_bitmap normal;
  trel_bitmap normal_hover;
  trel_bitmap pressed;
  trel_bitmap pressed_hover;
  trel_bitmap disabled;
};

constexpr int TREL_BEVEL_RAISED = 1;
constexpr int TREL_BEVEL_SUNKEN = 2;

// The two-pixel bevel of a w by h button in shades of colour: raised lights
// the top and left edges, sunken the bottom and right ones.
void trel_draw_bevel(trel_bitmap &bitmap, const trel_colour &colour, int style);

// How many leading characters of text fit in width - 2 pixels of font: at
// least 1 for a non-empty text, at most TREL_BUTTON_LABEL_DRAWN; 0 for an
// empty or null text.
int trel_fit_text_length(const trel_glyph_table &font, const char *text, int width);

// Draws the part of label that fits, centred in the bitmap, in colour.
// Nothing is drawn without a font.
void trel_draw_button_label(trel_bitmap &bitmap, const trel_glyph_table *font, const char *label,
                            const trel_colour &colour);

// The images of a plain button of w by h: lit or unlit normal images,
// latching or plain pressed images, and the disabled image, each labelled
// with label in font (which may be null: no label).
void trel_build_button_images(trel_button_images &images, int width, int height,
                              const trel_button_theme &theme, bool lit, bool latching,
                              const trel_glyph_table *font, const char *label);

// A function key's text broken into the two lines its button shows.
struct trel_split_lines {
  std::string line1;
  std::string line2;
};

// Breaks text for a button width pixels wide: line 1 is the longest start
// that fits, ended at a blank when the text goes on; line 2 continues after
// it, cut to what fits. Tabs and line feeds count as blanks.
trel_split_lines trel_split_label(const char *text, int width, const trel_glyph_table &font);

// What a function key's images show.
struct trel_fkey_look {
  const char *key_label = ""; // "F1" to "F8", in small_font at (2, 2)
  const trel_glyph_table *small_font = nullptr;
  const trel_glyph_table *label_font = nullptr;
  const trel_split_lines *lines = nullptr; // the server's text, when shown
  bool show_text = false;
};

// The images of a function key of w by h.
void trel_build_fkey_images(trel_button_images &images, int width, int height,
                            const trel_button_theme &theme, const trel_fkey_look &look);
