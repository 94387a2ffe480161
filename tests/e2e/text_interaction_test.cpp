// Text interaction end to end: a drag puts exactly the dragged text on the
// primary selection (read back with xclip), a click on a web address starts
// a stand-in browser with the address as one argument after "--", text
// between "chdiv" and "chudiv" lands in the channel window (and in the main
// pane too when duplication is on), and a colour flash tints the main pane
// and fades back to black.
#include "e2e/game_server_fixture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace e2e {
namespace {

constexpr unsigned long BRIGHT_GREEN = 0x55ff55;
constexpr unsigned long BRIGHT_CYAN = 0x40ffff;
constexpr unsigned long BRIGHT_MAGENTA = 0xff40ff;
constexpr unsigned long SELECTION_GREY = 0x404040;
constexpr unsigned long TAB_NEW_TEXT_RED = 0xff0000;

void write_text(const std::string &path, const std::string &text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

// A character's settings with the channel window on and its duplication as given.
std::string character(const std::string &name, int dupe) {
  return "<single_config>\n  <name>" + name + "</name>\n" +
         "  <channel_window_enable>1</channel_window_enable>\n"
         "  <channel_window_height>40</channel_window_height>\n"
         "  <channel_window_dupe>" +
         std::to_string(dupe) +
         "</channel_window_dupe>\n"
         "  <colorflash_enable>1</colorflash_enable>\n"
         "  <url_hotlinking>1</url_hotlinking>\n"
         "  <automap_display>0</automap_display>\n"
         "</single_config>\n";
}

std::string run_output(const std::string &command) {
  std::string out;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe)
    return out;
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, n);
  pclose(pipe);
  return out;
}

// The pixel is the colour, or a strong part of it over black (the edges of
// antialiased glyphs).
bool near(unsigned long pixel, unsigned long rgb) {
  int p[3], t[3];
  for (int i = 0; i < 3; i++) {
    p[i] = static_cast<int>((pixel >> (16 - 8 * i)) & 0xff);
    t[i] = static_cast<int>((rgb >> (16 - 8 * i)) & 0xff);
  }
  int strongest = 0;
  for (int i = 1; i < 3; i++)
    if (t[i] > t[strongest])
      strongest = i;
  const double coverage = static_cast<double>(p[strongest]) / t[strongest];
  if (coverage < 0.5 || coverage > 1.02)
    return false;
  for (int i = 0; i < 3; i++)
    if (std::abs(p[i] - coverage * t[i]) > 16)
      return false;
  return true;
}

struct box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool found() const { return x1 >= 0; }
};

class text_interaction_test : public game_session_test {
protected:
  void SetUp() override {
    game_session_test::SetUp();
    display = XOpenDisplay(nullptr);
  }
  void TearDown() override {
    if (display)
      XCloseDisplay(display);
    game_session_test::TearDown();
  }
  // The pixels of the colour in the window, optionally within rows y0..y1.
  box colour_box(unsigned long rgb, int y0 = 0, int y1 = 1 << 30) {
    box b;
    XWindowAttributes a;
    if (!display || !XGetWindowAttributes(display, window, &a))
      return b;
    XImage *image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!image)
      return b;
    for (int y = std::max(0, y0); y < a.height && y <= y1; y++)
      for (int x = 0; x < a.width; x++)
        if (near(XGetPixel(image, x, y) & 0xffffff, rgb)) {
          b.x0 = std::min(b.x0, x);
          b.y0 = std::min(b.y0, y);
          b.x1 = std::max(b.x1, x);
          b.y1 = std::max(b.y1, y);
        }
    XDestroyImage(image);
    return b;
  }
  void xdotool(const std::string &arguments) {
    std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0) << command;
  }
  void move(int x, int y) {
    xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
            std::to_string(y));
  }
  void sync(const std::string &word) {
    type(word + "\n");
    ASSERT_TRUE(server_gets(word));
  }
  int window_height() {
    int w = 0, h = 0;
    x.window_size(window, &w, &h);
    return h;
  }
  ::Display *display = nullptr;
};

TEST_F(text_interaction_test, DragCopiesTheTextAndClickingAnAddressStartsTheBrowser) {
  // The stand-in browser: first on PATH, records its arguments one a line.
  temp_dir bin;
  const std::string args_file = bin.path() + "/args";
  const std::string marker = bin.path() + "/ran";
  const std::string browser = bin.path() + "/" + QUENMAR_TEST_BROWSER;
  std::ofstream(browser) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                         << args_file << ".tmp'\nmv '" << args_file << ".tmp' '" << args_file
                         << "'\n";
  chmod(browser.c_str(), 0755);
  const char *old_path = getenv("PATH");
  const std::string saved_path = old_path ? old_path : "";
  setenv("PATH", (bin.path() + ":" + saved_path).c_str(), 1);
  start_client();
  setenv("PATH", saved_path.c_str(), 1);

  const std::string line = "Selectme with the mouse please";
  server.send("\x1b[1m\x1b[32m" + line + "\x1b[0m\n");
  ASSERT_TRUE(window_shows(BRIGHT_GREEN));
  const box text = colour_box(BRIGHT_GREEN);
  const int y = (text.y0 + text.y1) / 2;
  move(text.x0, y);
  xdotool("mousedown 1");
  move((text.x0 + text.x1) / 2, y);
  move(text.x1, y);
  xdotool("mouseup 1");
  EXPECT_TRUE(wait_until([&] { return run_output("xclip -o -selection primary") == line; }, 10000))
      << "the primary selection holds \"" << run_output("xclip -o -selection primary") << "\"";
  EXPECT_TRUE(window_shows(SELECTION_GREY)) << "the selected text is drawn on grey";

  // A web address with shell syntax: it must reach the browser unchanged, as
  // one argument after "--", and start nothing else.
  const std::string url = "http://quenmar.example/x?a=$(touch${IFS}" + marker + ")&b=1|sh";
  server.send("Visit \x1b[1m\x1b[36m" + url + "\x1b[0m today.\n");
  ASSERT_TRUE(window_shows(BRIGHT_CYAN));
  const box link = colour_box(BRIGHT_CYAN);
  move((link.x0 + link.x1) / 2, (link.y0 + link.y1) / 2);
  xdotool("click 1");
  ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(args_file); }, 10000))
      << "the browser was not started";
  EXPECT_EQ(read_file(args_file), "--\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(marker)) << "nothing in the address may run";
  EXPECT_TRUE(wait_until([&] { return run_output("xclip -o -selection primary") == url; }, 10000))
      << "a clicked address is selected and copied";
  // The client goes on (the browser was not waited for) and reaps it.
  sync("still_here");
  EXPECT_TRUE(wait_until(
      [&] {
        return run_output("ps -o stat= --ppid " + std::to_string(client->pid())).find('Z') ==
               std::string::npos;
      },
      10000))
      << "the browser child is reaped";
}

TEST_F(text_interaction_test, ChannelTextGoesToTheChannelWindowAndFlashesTintTheMainPane) {
  write_text(home.path() + "/.Quenmar/char_configs/Alice.cfg", character("Alice", 0));
  write_text(home.path() + "/.Quenmar/char_configs/Bob.cfg", character("Bob", 1));
  start_client();
  login_and_sync("Alice");
  const int height = window_height();
  // The channel window takes the top of the main area; the main pane's text
  // sits at its bottom, above the input line.
  const int lower = height * 55 / 100;

  server.send(
      "\x1b[1m\x1b[36mMain pane text\x1b[0m\n;schdiv;gossip;echdiv;\x1b[1m\x1b[35mGossip: hello "
      "there\x1b[0m\n;tchudiv;");
  sync("after_gossip");
  ASSERT_TRUE(window_shows(BRIGHT_MAGENTA)) << "the channel text is shown";
  box upper_magenta = colour_box(BRIGHT_MAGENTA, 0, lower);
  box lower_magenta = colour_box(BRIGHT_MAGENTA, lower);
  EXPECT_TRUE(upper_magenta.found()) << "the (all) tab shows the channel text";
  EXPECT_FALSE(lower_magenta.found()) << "with duplication off the main pane stays clean";
  box cyan = colour_box(BRIGHT_CYAN, lower);
  EXPECT_TRUE(cyan.found()) << "text outside the divert stays in the main pane";
  // The gossip tab shows new text: its label is red.
  box red = colour_box(TAB_NEW_TEXT_RED, 0, upper_magenta.y0);
  ASSERT_TRUE(red.found()) << "the gossip tab's new-text look";
  // A click on it shows gossip's pane and clears the look.
  move((red.x0 + red.x1) / 2, (red.y0 + red.y1) / 2);
  xdotool("click 1");
  EXPECT_TRUE(wait_until([&] { return !colour_box(TAB_NEW_TEXT_RED, 0, upper_magenta.y0).found(); },
                         10000));
  EXPECT_TRUE(colour_box(BRIGHT_MAGENTA, 0, lower).found()) << "gossip's own pane has the line";

  // A flash of red that fades to black: the main pane's background turns
  // red, then black again.
  const int probe_x = cyan.x1 + 40;
  const int probe_y = cyan.y0 - 40;
  ASSERT_EQ(x.pixel(window, probe_x, probe_y), 0u) << "the probe starts on black background";
  server.send(";sevent;colorflash ff0000 ff0000 40 000000 40;eevent;");
  EXPECT_TRUE(
      wait_until([&] { return (x.pixel(window, probe_x, probe_y) >> 16 & 0xff) > 0x40; }, 10000))
      << "the background turns red";
  EXPECT_TRUE(wait_until([&] { return x.pixel(window, probe_x, probe_y) == 0; }, 10000))
      << "and back to black";

  // Bob duplicates into the main pane.
  login_and_sync("Bob");
  server.send(";schdiv;ooc;echdiv;\x1b[1m\x1b[35mOOC: both places\x1b[0m\n;tchudiv;");
  sync("after_ooc");
  EXPECT_TRUE(wait_until([&] { return colour_box(BRIGHT_MAGENTA, lower).found(); }, 10000))
      << "with duplication on the main pane shows it too";
  EXPECT_TRUE(colour_box(BRIGHT_MAGENTA, 0, lower).found());

  // "//cclear" brings back the placeholder.
  type("//cclear\n");
  EXPECT_TRUE(wait_until([&] { return !colour_box(BRIGHT_MAGENTA, 0, lower).found(); }, 10000))
      << "the channels are gone";
}

} // namespace
} // namespace e2e
