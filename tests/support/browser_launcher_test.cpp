// The browser launcher against stand-in browsers: the argument list, the
// reaping, and the report of a browser that cannot be started.
#include "support/browser_launcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Each test gets its own directory, made by mkdtemp under /tmp, to hold the browser scripts and
// the files they write; TearDown removes the whole tree with rm -rf.
struct launcher_fixture : ::testing::Test {
  std::string dir;
  void SetUp() override {
    char tmpl[] = "/tmp/quenmar-browser-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  // A stand-in browser that writes each argument on its own line to "args".
  std::string write_browser(const char *name) {
    const std::string path = dir + "/" + name;
    std::ofstream script(path);
    // The script writes args.tmp first and then renames it to args, so read_args never sees a
    // half-written list; if no args file exists, read_args returns the empty string.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << dir
           << "/args.tmp'\nmv '" << dir << "/args.tmp' '" << dir << "/args'\n";
    script.close();
    // The launcher has to exec the script, so it is made executable.
    chmod(path.c_str(), 0755);
    return path;
  }
  std::string read_args() {
    std::ifstream in(dir + "/args");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Polls until no child is left (60 s at most); returns the failed addresses.
  std::vector<std::string> finish(trel_browser_launcher &launcher) {
    std::vector<std::string> failed;
    // finish stops when poll reports no child left or when the 60 second deadline passes, so a
    // child that never ends fails the test instead of hanging it.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (launcher.poll(&failed) > 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return failed;
  }
};

TEST_F(launcher_fixture, the_address_is_one_argument_after_a_double_dash) {
  const std::string marker = dir + "/ran";
  // The second address starts with a dash, which a browser could read as an option, and holds
  // $(...), backticks, a pipe and a semicolon that would create the marker file if the address
  // went through a shell.
  const std::string urls[] = {
      "http://example.com/a?b=1&c=2",
      "-http://example.com/$(touch " + marker + ")|`touch " + marker + "`;x",
      "www.example.com/\"quoted\" 'single'",
  };
  trel_browser_launcher launcher(write_browser("browser"));
  for (const std::string &url : urls) {
    SCOPED_TRACE(url);
    // Removing args before each launch keeps the previous address's list from passing the
    // comparison.
    unlink((dir + "/args").c_str());
    ASSERT_EQ(launcher.launch(url.c_str()), 1);
    EXPECT_TRUE(finish(launcher).empty());
    // The whole expected output is "--" and the address, each on its own line, so the launcher
    // passes exactly two arguments and leaves the address unchanged.
    EXPECT_EQ(read_args(), "--\n" + url + "\n");
    EXPECT_NE(access(marker.c_str(), F_OK), 0) << "nothing in the address may run";
  }
}

TEST_F(launcher_fixture, a_browser_found_in_path) {
  write_browser("standin-browser");
  const char *old = getenv("PATH");
  const std::string saved = old ? old : "";
  // Putting the test directory first in PATH lets the launcher find the script by its bare name;
  // PATH is restored before args is checked.
  setenv("PATH", (dir + ":" + saved).c_str(), 1);
  trel_browser_launcher launcher("standin-browser");
  EXPECT_EQ(launcher.launch("quenmar.com"), 1);
  EXPECT_TRUE(finish(launcher).empty());
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(read_args(), "--\nquenmar.com\n");
}

TEST_F(launcher_fixture, browsers_that_cannot_start_are_reported) {
  trel_browser_launcher missing("no-such-browser-anywhere");
  // A program that cannot be found makes launch return 0 at once, even for an empty address.
  EXPECT_EQ(missing.launch("www.example.com"), 0);
  EXPECT_EQ(missing.launch(""), 0);
  // Executable but not a program: exec fails in the child.
  const std::string broken = dir + "/broken";
  // The file is executable but holds plain text, so launch still returns 1; the failure shows only
  // later, when poll reaps the child and hands the address back in the failed list.
  std::ofstream(broken) << "not a program";
  chmod(broken.c_str(), 0755);
  trel_browser_launcher launcher(broken);
  ASSERT_EQ(launcher.launch("www.example.com/x"), 1);
  EXPECT_EQ(finish(launcher), std::vector<std::string>{"www.example.com/x"});
  // The text built for a failed address holds that address on a line of its own.
  EXPECT_NE(trel_browser_sorry_text("www.example.com/x").find("\nwww.example.com/x\n"),
            std::string::npos);
}

TEST_F(launcher_fixture, a_slow_browser_is_not_waited_for) {
  const std::string path = dir + "/slow";
  // The script loops until go exists, so the child is certainly still running at the first poll.
  std::ofstream(path) << "#!/bin/sh\nwhile [ ! -e '" << dir << "/go' ]; do sleep 0.05; done\n";
  chmod(path.c_str(), 0755);
  trel_browser_launcher launcher(path);
  ASSERT_EQ(launcher.launch("www.example.com"), 1);
  std::vector<std::string> failed;
  // poll returns the number of children still running and does not block while one is alive.
  EXPECT_EQ(launcher.poll(&failed), 1) << "the child still runs and poll returned at once";
  std::ofstream(dir + "/go") << "";
  EXPECT_TRUE(finish(launcher).empty());
  // After finish has reaped the child, poll reports zero.
  EXPECT_EQ(launcher.poll(&failed), 0);
}

} // namespace
