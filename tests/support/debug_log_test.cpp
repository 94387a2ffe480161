// Tests of the debug log: its destinations, the failed flag, the message cut
// and the trel_report filter.
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/debug_log.h"
#include "support/support_test_helpers.h"

namespace {

// Every test starts and ends with the log closed, no names and level 1.
class DebugLog : public ::testing::Test {
protected:
  void SetUp() override {
    reset_debug_log();
    debug_level = 1;
  }
  void TearDown() override {
    reset_debug_log();
    debug_level = 1;
  }
  // Each test names its files through directory.file, so they all live in this directory.
  scoped_temp_dir directory;
};

TEST_F(DebugLog, ExplicitPathIsOpenedOnTheFirstMessageAndAppended) {
  std::string path = directory.file("explicit.log");
  // The earlier content shows that the first open appends rather than truncating.
  write_whole_file(path, "earlier run\n");
  trel_client_set_debug_logfile_name(path.c_str());
  // Setting a name only records it; the file is opened by the first message.
  EXPECT_FALSE(trel_client_debug_logfile_is_open());
  EXPECT_FALSE(path_exists(directory.file("nothing_else")));
  trel_client_debug_printf("value %d\n", 42);
  EXPECT_TRUE(trel_client_debug_logfile_is_open());
  EXPECT_STREQ(trel_client_get_debug_logfile_path(), path.c_str());
  EXPECT_FALSE(trel_client_debug_logfile_failed());
  // Messages are written as given, and no line feed is added, so the file ends without one.
  trel_client_debug_printf("%s", "no line feed added");
  EXPECT_EQ(read_whole_file(path), "earlier run\nvalue 42\nno line feed added");
}

TEST_F(DebugLog, NamesCannotChangeWhileOpen) {
  std::string path = directory.file("open.log");
  trel_client_set_debug_logfile_name(path.c_str());
  trel_client_try_open_debug_logfile();
  ASSERT_TRUE(trel_client_debug_logfile_is_open());
  // Each of the three calls fails and writes its error to the open log in call order; the open
  // path stays, no automatic name is recorded and other.log is never made.
  trel_client_set_debug_logfile_name(directory.file("other.log").c_str());
  trel_client_set_autoopen_debug_logfile_name("other.txt");
  trel_client_try_open_debug_logfile();
  EXPECT_STREQ(trel_client_get_debug_logfile_path(), path.c_str());
  EXPECT_EQ(trel_client_get_autoopen_debug_logfile_name(), nullptr);
  EXPECT_EQ(read_whole_file(path),
            "Error in trel_client_set_debug_logfile_name(), logfile already open.\n"
            "Error in trel_client_set_autoopen_debug_logfile_name(), logfile already open.\n"
            "Error in trel_client_try_open_debug_logfile(), logfile already open.\n");
  EXPECT_FALSE(path_exists(directory.file("other.log")));
}

TEST_F(DebugLog, AMissingDirectoryDropsMessagesUntilANewName) {
  std::string missing = directory.file("missing/debug.log");
  trel_client_set_debug_logfile_name(missing.c_str());
  // The open fails because the parent directory does not exist, which sets the failed flag instead
  // of opening.
  trel_client_debug_printf("first\n");
  EXPECT_TRUE(trel_client_debug_logfile_failed());
  EXPECT_FALSE(trel_client_debug_logfile_is_open());
  // The flag stays even once the directory exists: no further attempt is made.
  ASSERT_EQ(mkdir(directory.file("missing").c_str(), 0700), 0);
  trel_client_debug_printf("second\n");
  EXPECT_FALSE(path_exists(missing));
  // A new name clears the flag.
  trel_client_set_debug_logfile_name(missing.c_str());
  EXPECT_FALSE(trel_client_debug_logfile_failed());
  trel_client_debug_printf("third\n");
  EXPECT_EQ(read_whole_file(missing), "third\n");
}

TEST_F(DebugLog, AutomaticNameIsCreatedInTheAutomaticDirectory) {
  std::string prefix = directory.path() + "/";
  // The directory is given with its trailing slash; the expected path is that string followed
  // directly by the name.
  trel_client_set_autoopen_debug_logfile_directory(prefix.c_str());
  trel_client_set_autoopen_debug_logfile_name("quenmar_zolvent.txt");
  EXPECT_STREQ(trel_client_get_autoopen_debug_logfile_name(), "quenmar_zolvent.txt");
  std::string expected = prefix + "quenmar_zolvent.txt";
  // Asking for the path makes the open attempt and fills the path in.
  EXPECT_STREQ(trel_client_get_debug_logfile_path(), expected.c_str());
  EXPECT_TRUE(trel_client_debug_logfile_is_open());
  trel_client_debug_printf("first run\n");
  trel_client_debug_logfile_close();
  // Closing forgets the automatic name, so it must be set again before the second run.
  EXPECT_EQ(trel_client_get_autoopen_debug_logfile_name(), nullptr);

  // A later run appends.
  trel_client_set_autoopen_debug_logfile_name("quenmar_zolvent.txt");
  trel_client_debug_printf("second run\n");
  // The second open appends, so both runs' lines are present.
  EXPECT_EQ(read_whole_file(expected), "first run\nsecond run\n");
  struct stat info;
  ASSERT_EQ(stat(expected.c_str(), &info), 0);
  // Only the permission bits are compared; the automatic file is expected to be created with 0644.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(DebugLog, ALinkPlantedAtTheAutomaticNameIsNotFollowed) {
  struct {
    const char *name;
    bool target_exists;
  } cases[] = {{"link_to_existing_file", true}, {"dangling_link", false}};
  std::string prefix = directory.path() + "/";
  for (const auto &c : cases) {
    std::string target = directory.file(std::string(c.name) + ".target");
    if (c.target_exists)
      write_whole_file(target, "");
    std::string planted = prefix + c.name;
    ASSERT_EQ(symlink(target.c_str(), planted.c_str()), 0);

    trel_client_set_autoopen_debug_logfile_directory(prefix.c_str());
    trel_client_set_autoopen_debug_logfile_name(c.name);
    trel_client_debug_printf("secret\n");
    EXPECT_TRUE(trel_client_debug_logfile_failed()) << c.name;
    EXPECT_FALSE(trel_client_debug_logfile_is_open()) << c.name;
    trel_client_debug_printf("more\n");
    // Each target keeps its earlier state: the existing one stays empty and the dangling link's
    // target is never created.
    EXPECT_EQ(path_exists(target), c.target_exists) << c.name;
    EXPECT_EQ(read_whole_file(target), "") << c.name;
    // The reset clears the failed flag and the names before the next case.
    reset_debug_log();
  }
}

// A file someone else owns at the automatic name, or a second name of one of
// ours, must not take the log: the messages would land where that person can
// read them, or in a file of ours that was never meant to hold them.
TEST_F(DebugLog, ForeignOrHardLinkedFileAtTheAutomaticNameIsRefused) {
  std::string prefix = directory.path() + "/";
  trel_client_set_autoopen_debug_logfile_directory(prefix.c_str());

  std::string own_file = directory.file("own_file");
  write_whole_file(own_file, "mine\n");
  // The hard link gives own_file a second name in the automatic directory; the log must refuse it,
  // so own_file still reads "mine".
  ASSERT_EQ(link(own_file.c_str(), directory.file("hard_link").c_str()), 0);
  trel_client_set_autoopen_debug_logfile_name("hard_link");
  trel_client_debug_printf("secret\n");
  EXPECT_TRUE(trel_client_debug_logfile_failed());
  EXPECT_EQ(read_whole_file(own_file), "mine\n");
  reset_debug_log();

  // Without root the foreign-owner case is skipped, and the rest of the test still runs.
  if (geteuid() == 0) {
    // Only root can make a file that belongs to another user.
    std::string foreign = directory.file("foreign");
    write_whole_file(foreign, "");
    // chown hands the file to uid and gid 65534, so the test process no longer owns it.
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    trel_client_set_autoopen_debug_logfile_directory(prefix.c_str());
    trel_client_set_autoopen_debug_logfile_name("foreign");
    trel_client_debug_printf("secret\n");
    EXPECT_TRUE(trel_client_debug_logfile_failed());
    EXPECT_EQ(read_whole_file(foreign), "");
    reset_debug_log();
  }

  // A plain new name in the same directory must still work after the refusals.
  trel_client_set_autoopen_debug_logfile_directory(prefix.c_str());
  trel_client_set_autoopen_debug_logfile_name("fresh");
  trel_client_debug_printf("kept\n");
  EXPECT_FALSE(trel_client_debug_logfile_failed());
  EXPECT_EQ(read_whole_file(directory.file("fresh")), "kept\n");
}

// Messages that server data causes come in a burst of 50 at most, then at 10
// a second; the next message written says how many were dropped. Messages of
// the client's own are never held back.
TEST_F(DebugLog, ServerCausedMessagesAreRateLimited) {
  std::string path = directory.file("limited.log");
  trel_client_set_debug_logfile_name(path.c_str());
  // The dropped count accumulates over the process, so only the change since this point is
  // checked.
  const long dropped_before = trel_debug_server_messages_dropped();
  {
    trel_debug_server_scope outer;
    // The thousand messages are written inside two nested scopes as fast as the loop runs, so all
    // but the burst and a few refills are dropped.
    trel_debug_server_scope nested;
    for (int i = 0; i < 1000; i++)
      trel_client_debug_printf("srv %d\n", i);
  }
  trel_client_debug_printf("own message\n");
  for (int i = 0; i < 100; i++)
    trel_client_debug_printf("own %d\n", i);
  std::string text = read_whole_file(path);
  int server_lines = 0;
  for (size_t at = text.find("srv "); at != std::string::npos; at = text.find("srv ", at + 1))
    server_lines++;
  EXPECT_GE(server_lines, TREL_DEBUG_SERVER_BURST);
  // Writing the messages takes time, and the 10 per second refill may let a few more through; up
  // to 19 beyond the burst are allowed.
  EXPECT_LT(server_lines, TREL_DEBUG_SERVER_BURST + 20) << "a few more may have refilled";
  const long dropped = trel_debug_server_messages_dropped() - dropped_before;
  // Every server message is either written or counted as dropped, so the two add up to 1000.
  EXPECT_EQ(dropped, 1000 - server_lines);
  // The drop notice is written just before the first own message after the scope closes and gives
  // the exact count of dropped messages.
  EXPECT_NE(text.find("(" + std::to_string(dropped) +
                      " debug messages caused by server data were dropped)\nown message\n"),
            std::string::npos)
      << text.substr(text.size() > 400 ? text.size() - 400 : 0);
  EXPECT_NE(text.find("own 99\n"), std::string::npos) << "the client's own messages all pass";
}

TEST_F(DebugLog, AFifoPlantedAtTheAutomaticNameNeitherHangsNorTakesTheLog) {
  std::string prefix = directory.path() + "/";
  std::string planted = prefix + "fifo";
  ASSERT_EQ(mkfifo(planted.c_str(), 0666), 0);
  // A reader is present, so an ordinary open would succeed.
  int reader = open(planted.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  trel_client_set_autoopen_debug_logfile_directory(prefix.c_str());
  trel_client_set_autoopen_debug_logfile_name("fifo");
  // With a reader present, an open for writing would succeed, yet the log must refuse the FIFO and
  // set failed without blocking.
  trel_client_debug_printf("secret\n");
  EXPECT_TRUE(trel_client_debug_logfile_failed());
  char buffer[16];
  // The reader is non-blocking, so this read returns at once; a result of 0 or less shows that
  // nothing reached the pipe.
  EXPECT_LE(read(reader, buffer, sizeof buffer), 0);
  close(reader);
}

TEST_F(DebugLog, AnExplicitPathMayBeALink) {
  // The player chose this path; only the automatic file in the shared
  // directory refuses links.
  std::string target = directory.file("real.log");
  std::string link = directory.file("link.log");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  trel_client_set_debug_logfile_name(link.c_str());
  trel_client_debug_printf("through the link\n");
  // real.log did not exist, so the write through the link creates it.
  EXPECT_EQ(read_whole_file(target), "through the link\n");
}

TEST_F(DebugLog, WithoutNamesMessagesGoToStandardOutput) {
  std::string captured = directory.file("stdout.txt");
  fflush(stdout);
  // Standard output is saved and then replaced by the capture file so the log's output can be read
  // back; the fflush first keeps earlier buffered output out of the file.
  int saved_stdout = dup(1);
  ASSERT_GE(saved_stdout, 0);
  int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  ASSERT_EQ(dup2(file, 1), 1);
  close(file);
  // At level 3 the open reports that it chose standard output, so that line comes before the
  // message.
  debug_level = 3;
  trel_client_debug_printf("to stdout\n");
  // With no names, the log counts as open on standard output but has no path; both are read before
  // the reset closes the log.
  bool was_open = trel_client_debug_logfile_is_open();
  const char *path = trel_client_get_debug_logfile_path();
  reset_debug_log();
  dup2(saved_stdout, 1);
  close(saved_stdout);
  EXPECT_TRUE(was_open);
  EXPECT_EQ(path, nullptr);
  EXPECT_EQ(read_whole_file(captured),
            "trel_client_try_open_debug_logfile() - using STDOUT.\nto stdout\n");
}

TEST_F(DebugLog, VerboseOpenReportLandsInTheNewFile) {
  std::string path = directory.file("verbose.log");
  debug_level = 3;
  // The open happens on the first message at level 3, so its report comes before hello in the same
  // file.
  trel_client_set_debug_logfile_name(path.c_str());
  trel_client_debug_printf("hello\n");
  EXPECT_EQ(read_whole_file(path),
            "trel_client_try_open_debug_logfile() opened logfile '" + path + "'\nhello\n");
}

TEST_F(DebugLog, ALongMessageIsCutAt10239Characters) {
  std::string path = directory.file("long.log");
  trel_client_set_debug_logfile_name(path.c_str());
  std::string message(20000, 'm');
  // The L at index 10238 is the last character kept, so the comparison shows the cut falls exactly
  // after it: 10239 of the 20000 characters.
  message[10238] = 'L';
  trel_client_debug_printf("%s", message.c_str());
  std::string written = read_whole_file(path);
  EXPECT_EQ(written.size(), 10239u);
  EXPECT_EQ(written, message.substr(0, 10239));
}

TEST_F(DebugLog, ReportFilterFollowsTheLevel) {
  struct {
    int category;
    int level;
    bool written;
  } cases[] = {
      {256, 2, false}, {256, 3, true}, {4, 1, true},        {4, 0, false},      {2, 1, true},
      {16, 1, true},   {0, 3, false},  {2 | 256, 2, false}, {2 | 256, 3, true},
  };
  // Each case is a category mask and a level: 256 alone is written only at level 3, 4 at level 1
  // but not at 0, 0 is never written, and 2|256 also needs level 3.
  for (const auto &c : cases) {
    // A new capture for each case sets that case's level and starts with an empty log.
    debug_log_capture log(c.level);
    trel_report("reported text", c.category, TREL_SOURCE_LOG);
    EXPECT_EQ(log.text(), c.written ? "reported text\n" : "")
        << "category " << c.category << " level " << c.level;
  }
}

TEST_F(DebugLog, CloseForgetsNamesAndReportsWhenNothingIsOpen) {
  std::string path = directory.file("close.log");
  trel_client_set_debug_logfile_name(path.c_str());
  trel_client_debug_printf("one\n");
  trel_client_debug_logfile_close();
  EXPECT_FALSE(trel_client_debug_logfile_is_open());

  // Closing with nothing open reports; the report itself opens the pending
  // destination, as any message does.
  std::string second = directory.file("second.log");
  trel_client_set_debug_logfile_name(second.c_str());
  // Nothing is open, so close writes its error, and that write opens second.log, which until then
  // had only been named.
  trel_client_debug_logfile_close();
  // close.log holds only "one", since close also forgets its path.
  EXPECT_EQ(read_whole_file(path), "one\n");
  EXPECT_EQ(read_whole_file(second),
            "Error in trel_client_debug_logfile_close(), no logfile open.\n");
}

} // namespace
