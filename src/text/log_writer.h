// The session log: the main pane's render list written as an HTML page that
// keeps the colours, or as plain text. Needs no display.
#pragma once
#include "text/render_list.h"

#include <cstdio>
#include <string>

// The CSS class of a run: "white", "red", ... with "b" in front for bright
// (attribute 4) or "d" for dim (attribute 8); "bogus" for an unknown code.
const char *trel_render_html_class(int color_code, int attribute);

// Write every run of list to file. Each returns 1 when every byte was
// written, 0 when a write failed (a full disk). A run is written whole,
// however long.
int trel_write_text_log(FILE *file, const trel_render_list &list);
// date_text: the time line of the title (the C library's date text).
int trel_write_html_log(FILE *file, const trel_render_list &list, const char *date_text);

// Saves list to path, as HTML when html is set and as plain text otherwise,
// replacing the file. Returns 1 on success. *message gets the text for the
// main pane either way: the confirmation, or which step failed.
int trel_save_log(const char *path, bool html, const trel_render_list &list,
                  std::string *message);
