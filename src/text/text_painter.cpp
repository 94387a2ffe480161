// The text store's paint: bottom line at the bottom, older lines above.
#include "text/text_painter.h"

#include "text/text_selection.h"
#include "widgets/bitmap.h"

int trel_paint_text_lines(trel_bitmap &target, const trel_textctrl_store &store,
                          const trel_glyph_table &font, const trel_text_selection *selection) {
  const trel_text_colour &bg = store.get_background();
  target.Clear(trel_colour{bg.r, bg.g, bg.b});
  const int line_height = store.get_line_height();
  if (line_height < 1)
    return 0;
  const int height = target.height();
  const int width = target.width();
  // Two lines beyond those that fit whole cover a partly shown line at the top; a height of 100
  // with lines of 12 asks for 8 + 2 = 10 lines.
  const int slots = height / line_height + 2;
  trel_textctrl_reader reader(store);
  const int bottom = reader.bottom_line();
  reader.for_each_line_bottom_up(bottom, slots, [&](int index, trel_text_run_cursor &runs) {
    // The bottom line's top edge sits one line height and a pixel above the bitmap's bottom, and
    // each older line one line height higher: with height 100 and line height 12 the bottom line
    // is drawn at 87, the one above at 75.
    const int y = height - line_height - 1 - (bottom - index) * line_height;
    // A line wholly above the top edge draws nothing.
    if (y <= -line_height)
      return;
    int x = 1;
    int from = 0, to = 0, offset = 0;
    if (selection) {
      trel_text_line line;
      if (!reader.get_line(index, &line) ||
          !selection->selected_range(index, line.length, &from, &to))
        from = to = 0;
    }
    const trel_colour grey{TREL_SELECTION_GREY, TREL_SELECTION_GREY, TREL_SELECTION_GREY};
    trel_text_run run;
    while (x < width && runs.next(&run)) {
      const trel_colour colour{run.colour.r, run.colour.g, run.colour.b};
      // offset counts every character of the line, including those without a glyph, so it matches
      // the offsets the selection uses.
      for (int i = 0; i < run.length && x < width; i++, offset++) {
        const trel_bitmap *glyph = font.glyph(static_cast<unsigned char>(run.text[i]));
        if (!glyph)
          continue;
        // The grey goes down first so the glyph is drawn over it.
        if (offset >= from && offset < to)
          target.DrawFilledRectangle(x, y, x + glyph->width() - 1, y + line_height - 1, grey);
        target.DrawTextGlyphTransparent(*glyph, x, y, colour);
        x += glyph->width();
      }
    }
  });
  return 1;
}
