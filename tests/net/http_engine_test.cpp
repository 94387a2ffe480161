// The HTTP message engine: request heads, and responses fed whole and one
// byte at a time (lengths, chunks, interim responses, split line ends and
// hostile sizes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/http_engine.h"

namespace {

// Records every callback of one engine in order.
struct recorder {
  trel_http_data_processor_oline engine;
  std::vector<std::string> events;
  std::string body;
  std::vector<int> piece_sizes;
  int statuses_seen = 0;

  recorder() {
    // The callbacks are captureless lambdas that reach the recorder through user_data, so a
    // recorder must stay at this address; a copy would still report into the original.
    engine.user_data = this;
    engine.callback_message_received = [](trel_http_data_processor_oline *e, void *self) {
      static_cast<recorder *>(self)->events.push_back("head " + std::to_string(e->status_code));
      return 1;
    };
    engine.callback_content_data_received = [](trel_http_data_processor_oline *, void *self,
                                               const unsigned char *bytes, int length) {
      recorder *r = static_cast<recorder *>(self);
      r->body.append(reinterpret_cast<const char *>(bytes), static_cast<size_t>(length));
      // Holds one entry per data callback, which shows whether the engine passes bytes on as they
      // arrive or gathers them first.
      r->piece_sizes.push_back(length);
      return 1;
    };
    engine.callback_message_complete = [](trel_http_data_processor_oline *e, void *self) {
      static_cast<recorder *>(self)->events.push_back("complete " + std::to_string(e->status_code));
      return 1;
    };
    engine.callback_close_connection = [](trel_http_data_processor_oline *, void *self) {
      static_cast<recorder *>(self)->events.push_back("close");
    };
  }

  // Starts the downloader's request: a GET that asks for the connection to close.
  void start_get() {
    // Must be set before the request is started; the downloader test below shows it adds
    // "Connection: close" and sets close_after_response.
    engine.close_requested = 1;
    ASSERT_EQ(1, engine.start_http_GET("example", "/x"));
  }

  std::string tx() {
    std::string out;
    char buffer[100];
    for (;;) {
      // Reads in 100-byte pieces until the engine has nothing queued (0) or has failed (-1, as the
      // failed-engine test shows), so the loop always ends.
      int n = engine.get_tx_data(buffer, sizeof buffer);
      if (n <= 0)
        return out;
      out.append(buffer, static_cast<size_t>(n));
    }
  }

  // Feeds data whole, or one byte per call; returns the last result.
  int feed(const std::string &data, bool bytewise) {
    if (!bytewise)
      return engine.process_rx_data(data.data(), static_cast<int>(data.size()));
    int r = 1;
    for (char c : data) {
      // Stops at the first result other than 1, so a failure partway through is returned rather
      // than hidden by the bytes that follow it.
      r = engine.process_rx_data(&c, 1);
      if (r != 1)
        return r;
    }
    return r;
  }
};

TEST(HttpEngineRequest, DownloaderGetQueuesExactlyTheSixLines) {
  recorder r;
  r.engine.close_requested = 1;
  // The space and the two bytes above 0x7f in the path come out percent-encoded with lowercase hex
  // digits, while the slashes are kept.
  ASSERT_EQ(1, r.engine.start_http_GET("web.example", "/soundpack/a b/\xc3\xa9"));
  EXPECT_EQ("GET /soundpack/a%20b/%c3%a9 HTTP/1.1\r\n"
            "Host: web.example\r\n"
            "Content-Length: 0\r\n"
            "Accept-Encoding: identity\r\n"
            "Connection: close\r\n"
            "\r\n",
            r.tx());
  EXPECT_EQ(1, r.engine.close_after_response);
  // A second request before the close is refused.
  EXPECT_EQ(0, r.engine.start_http_GET("web.example", "/"));
}

TEST(HttpEngineRequest, EmptyPathBecomesRootAndHeadKeepsThePathAsItIs) {
  recorder r;
  ASSERT_EQ(1, r.engine.start_http_HEAD("h", "/a b"));
  // A find() result of 0 means the request line is the very first thing queued.
  EXPECT_EQ(0u, r.tx().find("HEAD /a b HTTP/1.1\r\n"));
  recorder s;
  ASSERT_EQ(1, s.engine.start_http_GET("h", ""));
  EXPECT_EQ(0u, s.tx().find("GET / HTTP/1.1\r\n"));
}

TEST(HttpEngineRequest, ChunkedPostFramesEachPieceAndEndsWithTheLastChunk) {
  recorder r;
  r.engine.allow_chunked_tx = 1;
  // The body callback cannot capture, so the piece counter is a static; resetting it keeps a
  // repeated run of this test starting from "abcd".
  static int call = 0;
  call = 0;
  r.engine.callback_content_body_get_tx_data = [](trel_http_data_processor_oline *, void *,
                                                  unsigned char *buffer, int) {
    const char *piece = call++ == 0 ? "abcd" : "efghij";
    int n = static_cast<int>(strlen(piece));
    memcpy(buffer, piece, static_cast<size_t>(n));
    return n;
  };
  // The declared length of 10 is 4 + 6, the two pieces the callback hands out; each piece is
  // framed as hex length, CRLF, data, CRLF, and the body ends with the zero chunk.
  ASSERT_EQ(1, r.engine.start_http_POST("h", "/p", TREL_HTTP_TYPE_TEXT_PLAIN, 10));
  std::string out = r.tx();
  EXPECT_NE(std::string::npos, out.find("Transfer-Encoding: chunked\r\n"));
  EXPECT_NE(std::string::npos, out.find("Content-Type: text/plain; charset=utf-8\r\n"));
  // Checks that nothing trails the body: the bytes after the blank line number exactly 9 + 11 + 5
  // = 25, that is "4\r\nabcd\r\n", "6\r\nefghij\r\n" and "0\r\n\r\n".
  EXPECT_EQ(out.size() - out.find("\r\n\r\n") - 4,
            std::string("4\r\nabcd\r\n6\r\nefghij\r\n0\r\n\r\n").size());
  EXPECT_NE(std::string::npos, out.find("\r\n\r\n4\r\nabcd\r\n6\r\nefghij\r\n0\r\n\r\n"));
}

// One response, fed both ways, with the events and body it must give.
struct response_case {
  const char *name;
  std::string bytes;
  // The value feed() returns: 1 when every byte was accepted, -1 when the engine failed.
  int result;
  std::vector<std::string> events;
  std::string body;
};

// The parameter picks the feeding mode: false feeds each response whole, true feeds it one byte
// per call.
class HttpEngineResponse : public ::testing::TestWithParam<bool> {};

TEST_P(HttpEngineResponse, EachCaseGivesItsEventsAndBody) {
  const bool bytewise = GetParam();
  // Each case lists the events in order; "close" follows "complete" only for a final response,
  // because start_get asked for the connection to close. A body with no length never completes.
  // Head errors give no events, errors in the chunk stream still show "head 200", and data already
  // delivered before a bad byte stays in the body. 4294967301 and hex 100000005 are both 2^32 + 5,
  // so a size cut to 32 bits would wrongly read as 5. Hex 80000000 is 2^31, one above the largest
  // signed int.
  const std::vector<response_case> cases = {
      {"content length",
       "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
       1,
       {"head 200", "complete 200", "close"},
       "hello"},
      {"lower-case header and bare LF line ends",
       "HTTP/1.1 200 OK\ncontent-length: 3\n\nabc",
       1,
       {"head 200", "complete 200", "close"},
       "abc"},
      {"LF CR line ends",
       "HTTP/1.1 200 OK\n\rContent-Length: 2\n\r\n\rhi",
       1,
       {"head 200", "complete 200", "close"},
       "hi"},
      {"chunked with extension and trailer line end",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n3\r\n, "
       "w\r\n0\r\n\r\n",
       1,
       {"head 200", "complete 200", "close"},
       "hello, w"},
      {"interim 100 before the final response",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nz",
       1,
       {"head 100", "complete 100", "head 200", "complete 200", "close"},
       "z"},
      {"204 has no body despite a length",
       "HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n",
       1,
       {"head 204", "complete 204", "close"},
       ""},
      {"no length: body until close, never complete",
       "HTTP/1.1 200 OK\r\n\r\nall of this",
       1,
       {"head 200"},
       "all of this"},
      {"bytes after the length start the next message",
       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokHTTP/1.1 404 Nope\r\nContent-Length: "
       "0\r\n\r\n",
       1,
       {"head 200", "complete 200", "close", "head 404", "complete 404"},
       "ok"},
      {"status line without reason", "HTTP/1.1 200\r\n\r\n", -1, {}, ""},
      {"request line in client mode", "FOO/1.1 200 OK\r\n\r\n", -1, {}, ""},
      {"negative content length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", -1, {}, ""},
      {"content length beyond an int",
       "HTTP/1.1 200 OK\r\nContent-Length: 4294967301\r\n\r\nx",
       -1,
       {},
       ""},
      {"content length not a number",
       "HTTP/1.1 200 OK\r\nContent-Length: five\r\n\r\n",
       -1,
       {},
       ""},
      {"chunk size not hexadecimal",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
       -1,
       {"head 200"},
       ""},
      {"chunk size above 32 bits",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100000005\r\nhello\r\n0\r\n\r\n",
       -1,
       {"head 200"},
       ""},
      {"chunk size just above a signed int",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n80000000\r\nx",
       -1,
       {"head 200"},
       ""},
      {"text right after chunk data",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabX\r\n",
       -1,
       {"head 200"},
       "ab"},
  };
  for (const response_case &c : cases) {
    // A fresh recorder for each case, with the request drained by tx() first, so every case starts
    // with the engine waiting for a response.
    recorder r;
    r.start_get();
    r.tx();
    EXPECT_EQ(c.result, r.feed(c.bytes, bytewise)) << c.name;
    EXPECT_EQ(c.events, r.events) << c.name;
    EXPECT_EQ(c.body, r.body) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(WholeAndBytewise, HttpEngineResponse, ::testing::Values(false, true));

TEST(HttpEngineReceive, WholeBlockGivesOneDataCallbackBytewiseOnePerByte) {
  const std::string response = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
  recorder whole;
  whole.start_get();
  whole.feed(response, false);
  // Fed whole, the 5-byte body arrives in one callback; fed byte by byte it arrives as five
  // callbacks of 1, so the engine does not buffer the body.
  EXPECT_EQ(std::vector<int>({5}), whole.piece_sizes);
  recorder bytewise;
  bytewise.start_get();
  bytewise.feed(response, true);
  EXPECT_EQ(std::vector<int>({1, 1, 1, 1, 1}), bytewise.piece_sizes);
}

TEST(HttpEngineReceive, LineEndSplitBetweenBlocksAndLoneCrKeepTheNextByte) {
  recorder r;
  r.start_get();
  // The block ends on a CR, and the LF at the start of the next block must pair with it rather
  // than make an empty line that would end the head too early.
  EXPECT_EQ(1, r.feed("HTTP/1.1 200 OK\r", false));
  EXPECT_EQ(1, r.feed("\nContent-Length: 2\r", false));
  // A lone CR: the byte after it starts the next line.
  EXPECT_EQ(1, r.feed("X-Other: y\r\r\nab", false));
  EXPECT_EQ(std::vector<std::string>({"head 200", "complete 200", "close"}), r.events);
  EXPECT_EQ("ab", r.body);
}

TEST(HttpEngineReceive, VersionCodesAndAnOldPeerMakesTheNextRequestClose) {
  // The code is major times 10 plus minor, and the prefix may be lower case; 0.9 gives 0, and both
  // "HTTP/2" and "SPDY/3" give 20.
  EXPECT_EQ(10, try_extract_http_version_number("HTTP/1.0"));
  EXPECT_EQ(11, try_extract_http_version_number("http/1.1"));
  EXPECT_EQ(0, try_extract_http_version_number("HTTP/0.9"));
  EXPECT_EQ(20, try_extract_http_version_number("HTTP/2"));
  EXPECT_EQ(20, try_extract_http_version_number("SPDY/3"));

  recorder r;
  // close_requested is not set here, so the "Connection: close" in the second request comes only
  // from the HTTP/1.0 reply recorded in version_code.
  ASSERT_EQ(1, r.engine.start_http_GET("h", "/"));
  r.tx();
  EXPECT_EQ(1, r.feed("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", false));
  EXPECT_EQ(10, r.engine.version_code);
  ASSERT_EQ(1, r.engine.start_http_GET("h", "/"));
  EXPECT_NE(std::string::npos, r.tx().find("Connection: close\r\n"));
}

TEST(HttpEngineReceive, AnOverlongLineKeepsItsFirst5999Characters) {
  recorder r;
  r.start_get();
  std::string reason(7000, 'r');
  // A 7000-character reason is cut rather than refused: the result is still 1, the stored line
  // keeps 5999 characters and the reason keeps 255.
  EXPECT_EQ(1, r.feed("HTTP/1.1 200 " + reason + "\r\n", false));
  EXPECT_EQ(5999, r.engine.first_line.length);
  EXPECT_EQ(255u, strlen(r.engine.reason));
}

TEST(HttpEngineReceive, AFailedEngineRefusesEverythingAfter) {
  recorder r;
  r.start_get();
  // A status line without a reason fails the engine, and from then on it refuses everything:
  // further input gives -1, transmit gives -1, and new requests give 0.
  EXPECT_EQ(-1, r.feed("HTTP/1.1 200\r\n", false));
  EXPECT_EQ(-1, r.feed("HTTP/1.1 200 OK\r\n", false));
  char buffer[10];
  EXPECT_EQ(-1, r.engine.get_tx_data(buffer, sizeof buffer));
  EXPECT_EQ(0, r.engine.start_http_GET("h", "/"));
}

} // namespace
