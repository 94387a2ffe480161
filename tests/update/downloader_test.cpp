// The HTTP downloader against the loopback web server: whole bodies in both
// forms, and every way a transfer can go wrong ending as a failure without a
// file left behind.
#include <gtest/gtest.h>

#include <string>

#include "update/http_downloader.h"
#include "update_test_support.h"

namespace {

// Each test gets its own server on an ephemeral loopback port and its own output directory.
// target() is the single file that every download with a path writes to.
struct downloader_fixture : ::testing::Test {
  web_fixture web;
  update_temp_dir out;
  std::string target() const { return out.path() + "/file.out"; }

  // A fresh downloader is built for each call, so nothing carries over between fetches.
  // Broken-transfer tests pass 1500 ms, and in that time a trickle of one byte every 100 ms
  // delivers only about 15 of the 50000 bytes.
  int fetch(const std::string &name, int limit_ms = 20000) {
    trel_http_downloader d;
    d.transfer_limit_ms = limit_ms;
    EXPECT_EQ(1, d.set_connection("127.0.0.1", web.port, 0));
    return d.download("127.0.0.1", ("/soundpack/" + name).c_str(), target().c_str());
  }
};

TEST_F(downloader_fixture, LengthAndChunkedBodiesArriveByteForByte) {
  std::string data = sound_bytes(70000, 1);
  web.publish("a.ogg", data);
  // The same file is fetched once as a length-delimited body and once chunked, and must match byte
  // for byte both times. The second pass overwrites the first file.
  for (auto how : {trel_web_server::normal, trel_web_server::chunked}) {
    web.server->set_behaviour("a.ogg", how);
    EXPECT_EQ(1, fetch("a.ogg")) << how;
    EXPECT_EQ(data, read_whole_file(target())) << how;
  }
}

TEST_F(downloader_fixture, EveryBrokenTransferFailsAndLeavesNoFile) {
  web.publish("b.ogg", sound_bytes(50000, 2));
  const std::pair<trel_web_server::behaviour, const char *> broken[] = {
      {trel_web_server::truncate, "orderly close after half the body"},
      {trel_web_server::reset, "reset after half the body"},
      {trel_web_server::close_early, "close before any response"},
      {trel_web_server::not_found, "404"},
      {trel_web_server::stall, "stall after half the body"},
      {trel_web_server::trickle, "one byte every 100 ms"},
  };
  // The truncate and reset cases cut the body at half of 50000 bytes, which is where the 25000 in
  // the expected log line comes from.
  update_log_capture log(1);
  for (const auto &b : broken) {
    web.server->set_behaviour("b.ogg", b.first);
    EXPECT_EQ(0, fetch("b.ogg", 1500)) << b.second;
    EXPECT_FALSE(file_exists(target())) << b.second;
  }
  EXPECT_TRUE(log.contains("connection closed after 25000 of 50000 body bytes")) << log.text();
  EXPECT_TRUE(log.contains("transfer time limit"));
}

TEST_F(downloader_fixture, CallbackFormHandsOverTheBodyAndRefusesMixedForms) {
  std::string data = sound_bytes(9000, 3);
  web.publish("c.ogg", data);
  std::string got;
  trel_http_downloader d;
  ASSERT_EQ(1, d.set_connection("127.0.0.1", web.port, 0));
  d.user_data = &got;
  d.data_callback = [](void *self, const unsigned char *bytes, int length) {
    static_cast<std::string *>(self)->append(reinterpret_cast<const char *>(bytes),
                                             static_cast<size_t>(length));
    return 1;
  };
  EXPECT_EQ(1, d.download("127.0.0.1", "/soundpack/c.ogg"));
  EXPECT_EQ(data, got);
  // Asking for a target file on a downloader that has a data callback must be refused before any
  // request goes out, so the server's request count stays the same.
  int requests = web.server->total_requests();
  EXPECT_EQ(0, d.download("127.0.0.1", "/soundpack/c.ogg", target().c_str()));
  EXPECT_EQ(requests, web.server->total_requests());
}

TEST_F(downloader_fixture, NoServerListeningIsAConnectFailure) {
  // The port is read before the server stops, so the download is aimed at a port where nothing
  // listens any more.
  int port = web.port;
  web.server->stop();
  trel_http_downloader d;
  ASSERT_EQ(1, d.set_connection("127.0.0.1", port, 0));
  EXPECT_EQ(0, d.download("127.0.0.1", "/soundpack/x.ogg", target().c_str()));
}

} // namespace
