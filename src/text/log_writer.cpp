// The session log writers.
#include "text/log_writer.h"

#include "support/debug_log.h"
#include "text/palette.h"

#include <cstring>
#include <ctime>

namespace {

struct colour_name {
  int code;
  const char *plain, *bright, *dim;
};

// Code 0 (the default colour) gets the same names as white, so default text shares the white
// classes. The search is linear and the first matching code wins; any code not listed, such as
// 0x38, has no entry and falls through to "bogus".
const colour_name NAMES[] = {
    {0, "white", "bwhite", "dwhite"},          {TREL_COLOR_WHITE, "white", "bwhite", "dwhite"},
    {TREL_COLOR_RED, "red", "bred", "dred"},   {TREL_COLOR_GREEN, "green", "bgreen", "dgreen"},
    {TREL_COLOR_YELLOW, "yellow", "byellow", "dyellow"},
    {TREL_COLOR_BLUE, "blue", "bblue", "dblue"},
    {TREL_COLOR_PURPLE, "purple", "bpurple", "dpurple"},
    {TREL_COLOR_CYAN, "cyan", "bcyan", "dcyan"},
};

// The style block's classes, in the page's order, with their default-palette slot.
struct style_class {
  const char *name;
  trel_palette_slot slot;
  trel_palette_form form;
};

// Each entry becomes one CSS rule, coloured from palette 0 by slot and form; there is no rule for
// the default slot because code 0 already maps to the white names above.
const style_class STYLE[] = {
    {"dwhite", TREL_SLOT_WHITE, TREL_FORM_DIM},   {"white", TREL_SLOT_WHITE, TREL_FORM_NORMAL},
    {"bwhite", TREL_SLOT_WHITE, TREL_FORM_BRIGHT}, {"dred", TREL_SLOT_RED, TREL_FORM_DIM},
    {"red", TREL_SLOT_RED, TREL_FORM_NORMAL},      {"bred", TREL_SLOT_RED, TREL_FORM_BRIGHT},
    {"dyellow", TREL_SLOT_YELLOW, TREL_FORM_DIM},  {"yellow", TREL_SLOT_YELLOW, TREL_FORM_NORMAL},
    {"byellow", TREL_SLOT_YELLOW, TREL_FORM_BRIGHT}, {"dgreen", TREL_SLOT_GREEN, TREL_FORM_DIM},
    {"green", TREL_SLOT_GREEN, TREL_FORM_NORMAL},  {"bgreen", TREL_SLOT_GREEN, TREL_FORM_BRIGHT},
    {"dcyan", TREL_SLOT_CYAN, TREL_FORM_DIM},      {"cyan", TREL_SLOT_CYAN, TREL_FORM_NORMAL},
    {"bcyan", TREL_SLOT_CYAN, TREL_FORM_BRIGHT},   {"dblue", TREL_SLOT_BLUE, TREL_FORM_DIM},
    {"blue", TREL_SLOT_BLUE, TREL_FORM_NORMAL},    {"bblue", TREL_SLOT_BLUE, TREL_FORM_BRIGHT},
    {"dpurple", TREL_SLOT_PURPLE, TREL_FORM_DIM},  {"purple", TREL_SLOT_PURPLE, TREL_FORM_NORMAL},
    {"bpurple", TREL_SLOT_PURPLE, TREL_FORM_BRIGHT},
};

// Collects output and writes it in large pieces; remembers any failed write.
class log_output {
public:
  // The FILE is borrowed: flushing writes to it but nothing here closes it, which trel_save_log
  // does after the writer returns.
  explicit log_output(FILE *f) : file(f) {}
  ~log_output() { flush(); }
  void put(const char *text, size_t length) {
    buffer.append(text, length);
    // A single put is appended whole before the size check, so one long run can grow the buffer
    // well past 64 KiB before it is written out in one fwrite.
    if (buffer.size() >= 65536)
      flush();
  }
  void put(const char *text) { put(text, strlen(text)); }
  void put_char(char c) { put(&c, 1); }
  // The failed flag is sticky: once any fwrite comes up short, every later flush returns 0, even
  // if its own write succeeds, so the final flush reports any loss.
  int flush() {
    if (!buffer.empty() && fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size())
      failed = true;
    buffer.clear();
    return failed ? 0 : 1;
  }

private:
  FILE *file;
  std::string buffer;
  bool failed = false;
};

// The run's text as single bytes: TAB, line feed, carriage return and 32 to
// 126 as they are; every other character (a whole UTF-8 sequence counts as
// one) as ".". With escape, the three HTML specials become entities.
void put_converted(log_output &out, const char *text, int length, bool escape) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  for (int i = 0; i < length;) {
    unsigned char c = p[i];
    int width = 1;
    // Lead bytes 0xc0 to 0xf7 announce a sequence of 2, 3 or 4 bytes; if a continuation byte is
    // missing past length or is not of the form 10xxxxxx, the lead byte counts alone. For example,
    // 0xc3 0xa9 becomes one ".", while 0xc3 followed by "A" gives "." then "A".
    if (c >= 0xc0 && c < 0xf8) {
      width = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
      for (int k = 1; k < width; k++)
        if (i + k >= length || (p[i + k] & 0xc0) != 0x80) {
          width = 1;
          break;
        }
    }
    // Stray continuation bytes and the control bytes other than TAB, LF and CR reach this test
    // with width 1 and are also written as ".".
    if (width > 1 || !(c == '\t' || c == '\n' || c == '\r' || (c >= 32 && c <= 126)))
      out.put_char('.');
    else if (escape && c == '<')
      out.put("&lt;");
    else if (escape && c == '>')
      out.put("&gt;");
    else if (escape && c == '&')
      out.put("&amp;");
    else
      out.put_char(static_cast<char>(c));
    i += width;
  }
}

} // namespace

// Only attribute values exactly 4 and 8 choose the bright or dim name; blink (2), reverse (16) and
// normal all give the plain name.
const char *trel_render_html_class(int color_code, int attribute) {
  for (const colour_name &n : NAMES)
    if (n.code == color_code)
      return attribute == 4 ? n.bright : attribute == 8 ? n.dim : n.plain;
  if (debug_level >= 2)
    trel_client_debug_printf("error in render_get_html_color() - bad color '%d'?\n", color_code);
  return "bogus";
}

int trel_write_text_log(FILE *file, const trel_render_list &list) {
  log_output out(file);
  list.for_each_run(
      [&](const trel_render_run &run) { put_converted(out, run.text, run.length, false); });
  return out.flush();
}

int trel_write_html_log(FILE *file, const trel_render_list &list, const char *date_text) {
  log_output out(file);
  char line[256];
  out.put("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n");
  // The 256-byte line bounds each formatted piece; snprintf truncates an overlong date instead of
  // overrunning.
  snprintf(line, sizeof line, "<html>\n<head>\n<title>Quenmar Logfile - %s</title>\n",
           date_text ? date_text : "");
  out.put(line);
  out.put("<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\" >\n");
  out.put("<style type=\"text/css\">\n");
  out.put("body     {background-color:#000000}\n");
  // Always the default palette's colours, whatever palette is on screen.
  for (const style_class &c : STYLE) {
    // "%-8s" pads the class name to eight columns and "%06x" keeps leading zeros: for dwhite,
    // 0x606060 gives ".dwhite  {color:606060}".
    snprintf(line, sizeof line, ".%-8s{color:%06x}\n", c.name,
             static_cast<unsigned>(trel_palettes[0].entries[c.slot][c.form] & 0xffffff));
    out.put(line);
  }
  out.put("</style>\n</head>\n<body><pre><tt>\n");
  // Every run gets its own span, even when neighbouring runs share a colour.
  list.for_each_run([&](const trel_render_run &run) {
    snprintf(line, sizeof line, "<span class=\"%s\">",
             trel_render_html_class(run.color_code, run.attribute));
    out.put(line);
    put_converted(out, run.text, run.length, true);
    out.put("</span>");
  });
  out.put("\n</tt></pre></body>\n</html>\n");
  return out.flush();
}

int trel_save_log(const char *path, bool html, const trel_render_list &list,
                  std::string *message) {
  const std::string shown = path ? path : "";
  // A null or empty path is never opened and is reported as an open failure; mode "wb" truncates
  // any existing file.
  FILE *file = path && path[0] ? fopen(path, "wb") : nullptr;
  if (!file) {
    if (message)
      *message = "\n\nError - unable to open file '" + shown + "'.\nLogfile was not saved!\n\n";
    return 0;
  }
  int written;
  if (html) {
    // ctime_r needs 26 bytes and fills date with text that ends in a line feed, which therefore
    // lands inside the title element.
    time_t now = time(nullptr);
    char date[64] = "";
    ctime_r(&now, date);
    written = trel_write_html_log(file, list, date);
  } else {
    written = trel_write_text_log(file, list);
  }
  // A full disk may only show when the last buffer goes out at the close.
  if (fclose(file) != 0)
    written = 0;
  if (!written) {
    if (message)
      *message = "\n\nError - unable to write file '" + shown +
                 "' (is the disk full?).\nLogfile was not saved completely!\n\n";
    return 0;
  }
  if (message)
    *message = (html ? "\n\nHTML log saved to file '" : "\n\nPlain text log saved to file '") +
               shown + "'.\n\n";
  return 1;
}
