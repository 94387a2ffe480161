// Update runs against the loopback web server in a temporary sound pack.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/file_utils.h"
#include "update/soundpack_updater.h"
#include "update_test_support.h"

namespace {

// Each test gets its own server and an empty home directory. The soundpack directory is not
// created here, so a first run starts with no local files.
struct updater_fixture : ::testing::Test {
  web_fixture web;
  update_temp_dir home;
  trel_updater_settings settings;

  updater_fixture() {
    settings.web_host = "127.0.0.1";
    settings.web_port = web.port;
    settings.soundpack_directory = home.path() + "/soundpack";
    // A 1500 ms limit keeps the stall cases in the broken-download test short.
    settings.transfer_limit_ms = 1500;
  }
  std::string pack(const std::string &name) const {
    return settings.soundpack_directory + "/" + name;
  }
  int run() { return trel_soundpack_update_pass(settings); }
  // Only file downloads are counted: every request except those for the manifest.
  int file_requests() const {
    int n =
        web.server->total_requests() - web.server->request_count(trel_web_server::manifest_name);
    return n;
  }
};

TEST_F(updater_fixture, FreshPackReceivesEveryFileAndTheManifestListsThem) {
  const std::pair<std::string, std::string> files[] = {
      {"door/creak.ogg", sound_bytes(12000, 1)},
      {"ambient/rain loud.ogg", sound_bytes(70000, 2)},
      {"bell.ogg", sound_bytes(1, 3)},
  };
  for (const auto &f : files)
    web.publish(f.first, f.second);
  // One file is served chunked, so a single run exercises both body forms.
  web.server->set_behaviour("ambient/rain loud.ogg", trel_web_server::chunked);
  int wait_ms = 0;
  EXPECT_EQ(OBU_UPDATE_OK, trel_soundpack_update_pass(settings, &wait_ms));
  // A successful pass reports success_wait_ms through the optional out-parameter.
  EXPECT_EQ(settings.success_wait_ms, wait_ms);
  std::string manifest = read_whole_file(pack("update_manifest.lst"));
  for (const auto &f : files) {
    EXPECT_EQ(f.second, read_whole_file(pack(f.first))) << f.first;
    // The expected line is the hash, a blank, the size right-aligned in 10 columns, a blank and
    // the name. The 1-byte bell.ogg gets nine blanks of padding before "1".
    std::string line = trel_web_server::sha256_hex(f.second) + " " +
                       std::string(10 - std::to_string(f.second.size()).size(), ' ') +
                       std::to_string(f.second.size()) + " " + f.first + "\n";
    EXPECT_NE(std::string::npos, manifest.find(line)) << f.first;
  }
  // The lock file is left in place after the run.
  EXPECT_TRUE(file_exists(pack("download.lck")));
}

TEST_F(updater_fixture, SecondRunFetchesOnlyChangedAndDeletedFiles) {
  web.publish("a.ogg", sound_bytes(3000, 1));
  web.publish("b.ogg", sound_bytes(3000, 2));
  web.publish("c.ogg", sound_bytes(3000, 3));
  ASSERT_EQ(OBU_UPDATE_OK, run());
  int after_first = file_requests();
  EXPECT_EQ(3, after_first);

  // Nothing has changed, so the second run must not request any file.
  EXPECT_EQ(OBU_UPDATE_OK, run());
  EXPECT_EQ(after_first, file_requests());

  std::string changed = sound_bytes(3000, 99);
  web.publish("b.ogg", changed);
  // Deleting the local c.ogg must bring it back even though the server's copy is unchanged, so the
  // run checks the file on disk and not only the manifest.
  unlink(pack("c.ogg").c_str());
  EXPECT_EQ(OBU_UPDATE_OK, run());
  // b.ogg was fetched once in the first run, so subtracting 1 leaves the one refetch. c.ogg's 2 is
  // the first fetch plus the refetch, and a.ogg's 1 shows it was not fetched again.
  EXPECT_EQ(1, web.server->request_count("b.ogg") - 1);
  EXPECT_EQ(2, web.server->request_count("c.ogg"));
  EXPECT_EQ(1, web.server->request_count("a.ogg"));
  EXPECT_EQ(changed, read_whole_file(pack("b.ogg")));
  EXPECT_EQ(sound_bytes(3000, 3), read_whole_file(pack("c.ogg")));
}

TEST_F(updater_fixture, BrokenDownloadsKeepTheOldFileAndAreRetried) {
  std::string old_data = sound_bytes(40000, 1);
  web.publish("s.ogg", old_data);
  ASSERT_EQ(OBU_UPDATE_OK, run());
  std::string new_data = sound_bytes(40000, 2);
  web.publish("s.ogg", new_data);
  // Each broken behaviour must cause exactly one request, still end with OK and leave the old
  // content. The normal run afterwards then fetches the new data, so the failed download was not
  // recorded as current.
  for (auto how : {trel_web_server::truncate, trel_web_server::stall, trel_web_server::reset,
                   trel_web_server::close_early}) {
    web.server->set_behaviour("s.ogg", how);
    int before = web.server->request_count("s.ogg");
    EXPECT_EQ(OBU_UPDATE_OK, run()) << how;
    EXPECT_EQ(before + 1, web.server->request_count("s.ogg")) << how;
    EXPECT_EQ(old_data, read_whole_file(pack("s.ogg"))) << how;
  }
  web.server->set_behaviour("s.ogg", trel_web_server::normal);
  EXPECT_EQ(OBU_UPDATE_OK, run());
  EXPECT_EQ(new_data, read_whole_file(pack("s.ogg")));
}

TEST_F(updater_fixture, HostileNamesWriteNothingOutsideThePackNorOverTheUpdatersFiles) {
  // Level 3 makes the "Skipping unsafe file name" messages reach the log.
  update_log_capture log(3);
  std::string good = sound_bytes(100, 1);
  web.publish("good.ogg", good);
  std::string hash = trel_web_server::sha256_hex(good);
  std::string outside = home.path() + "/escape.ogg";
  std::string absolute = home.path() + "/abs.ogg";
  // The server would answer every one of these names if asked.
  web.publish("../escape.ogg", "x");
  // Every line carries good.ogg's hash and its 100-byte size. Only the first name is safe; the
  // others escape the pack, are absolute, or name the updater's own files.
  web.publish_manifest(hash + " 100 good.ogg\n" + hash + " 100 ../escape.ogg\n" + hash + " 100 " +
                       absolute + "\n" + hash + " 100 update_manifest.lst\n" + hash +
                       " 100 download.lck\n" + hash + " 100 tmp/update.tmp\n");
  EXPECT_EQ(OBU_UPDATE_OK, run());
  EXPECT_EQ(good, read_whole_file(pack("good.ogg")));
  EXPECT_FALSE(file_exists(outside));
  EXPECT_FALSE(file_exists(absolute));
  std::string manifest = read_whole_file(pack("update_manifest.lst"));
  // The saved manifest must still begin with the generated header, which shows a download did not
  // overwrite update_manifest.lst.
  EXPECT_EQ(0u, manifest.find("# This is an automatically generated file"));
  EXPECT_EQ(std::string::npos, manifest.find("../escape.ogg"));
  // Exactly one file request was made, the one for good.ogg.
  EXPECT_EQ(1, web.server->total_requests() -
                   web.server->request_count(trel_web_server::manifest_name));
  EXPECT_TRUE(log.contains("Skipping unsafe file name '../escape.ogg'"));
  EXPECT_TRUE(log.contains("Skipping unsafe file name 'update_manifest.lst'"));
}

TEST_F(updater_fixture, BadOrMissingRemoteManifestFailsTheRunAndChangesNothing) {
  web.publish("a.ogg", sound_bytes(10, 1));
  // A bad manifest, a truncated transfer and an uncompressed file must each give
  // NO_REMOTE_MANIFEST, with no file downloaded.
  web.server->set_behaviour(trel_web_server::manifest_name, trel_web_server::bad_manifest);
  int wait_ms = 0;
  EXPECT_EQ(OBU_UPDATE_NO_REMOTE_MANIFEST, trel_soundpack_update_pass(settings, &wait_ms));
  // A failed pass reports failure_wait_ms in place of the success wait.
  EXPECT_EQ(settings.failure_wait_ms, wait_ms);
  EXPECT_FALSE(file_exists(pack("a.ogg")));
  web.server->set_behaviour(trel_web_server::manifest_name, trel_web_server::truncate);
  EXPECT_EQ(OBU_UPDATE_NO_REMOTE_MANIFEST, run());
  // A manifest that is not compressed at all.
  web.server->set_behaviour(trel_web_server::manifest_name, trel_web_server::normal);
  write_whole_file(web.served.path() + "/" + trel_web_server::manifest_name,
                   "0123456789 10 a.ogg\n");
  EXPECT_EQ(OBU_UPDATE_NO_REMOTE_MANIFEST, run());
  EXPECT_FALSE(file_exists(pack("a.ogg")));
}

TEST_F(updater_fixture, ExcludedNamesAreSkipped) {
  web.publish("ambient/rain.ogg", sound_bytes(10, 1));
  web.publish("keep.ogg", sound_bytes(10, 2));
  // The exclude list skips comment lines and blank lines, and allows leading blanks before a name.
  write_whole_file(pack("update_exclude.lst"), "# mine\n\n  ambient/rain.ogg\n");
  EXPECT_EQ(OBU_UPDATE_OK, run());
  EXPECT_FALSE(file_exists(pack("ambient/rain.ogg")));
  EXPECT_TRUE(file_exists(pack("keep.ogg")));
}

TEST_F(updater_fixture, AnUnsavableManifestEndsTheRunNotTheProcess) {
  web.publish("a.ogg", sound_bytes(10, 1));
  // A directory where the manifest file should be: the rename over it fails.
  ASSERT_EQ(1, trel_recursive_mkdir((pack("update_manifest.lst") + "/x").c_str(), 0700, nullptr));
  int wait_ms = 0;
  EXPECT_EQ(OBU_UPDATE_MANIFEST_NOT_SAVED, trel_soundpack_update_pass(settings, &wait_ms));
  // The failure is returned with the failure wait, so the test process keeps running.
  EXPECT_EQ(settings.failure_wait_ms, wait_ms);
}

TEST_F(updater_fixture, ASecondUpdaterOnTheSameDirectoryFindsItLocked) {
  web.publish("a.ogg", sound_bytes(10, 1));
  // The trailing slash makes the soundpack directory itself exist, which the child needs before it
  // can create the lock file.
  ASSERT_EQ(1, trel_recursive_mkdir((pack("") + "/").c_str(), 0700, nullptr));
  // The lock belongs to a process, so the other updater is another process.
  int ready[2], release[2];
  ASSERT_EQ(0, pipe(ready));
  ASSERT_EQ(0, pipe(release));
  pid_t child = fork();
  if (child == 0) {
    // The descriptor is never closed, so the lock lasts until the child exits.
    int fd = lock_file(pack("download.lck").c_str());
    char c = fd >= 0 ? 'y' : 'n';
    // _exit skips unwinding and exit handlers, so the child's copies of the fixture do not delete
    // the parent's directories or stop its server.
    if (write(ready[1], &c, 1) != 1 || read(release[0], &c, 1) < 0)
      _exit(1);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(1, read(ready[0], &c, 1));
  ASSERT_EQ('y', c);
  // The capture starts only once the child is known to hold the lock.
  update_log_capture log(2);
  int wait_ms = 0;
  EXPECT_EQ(OBU_UPDATE_LOCKED, trel_soundpack_update_pass(settings, &wait_ms));
  EXPECT_EQ(settings.failure_wait_ms, wait_ms);
  EXPECT_TRUE(log.contains("Soundpack update already in progress, doing nothing."));
  EXPECT_FALSE(file_exists(pack("a.ogg")));
  EXPECT_EQ(1, write(release[1], "x", 1));
  int status = 0;
  // Once waitpid returns, the child has exited and its lock is released, so the next run can take
  // the lock and download a.ogg.
  waitpid(child, &status, 0);
  EXPECT_EQ(OBU_UPDATE_OK, run());
  EXPECT_TRUE(file_exists(pack("a.ogg")));
}

} // namespace
