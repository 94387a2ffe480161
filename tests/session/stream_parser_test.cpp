// The stream framing: text, records, telnet echo bytes and the bell, including
// records split across reads and the name and data limits.
#include "session/stream_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Records everything the parser reports as one readable transcript.
struct transcript_sink : trel_stream_sink {
  std::string text;   // all delivered text, concatenated
  std::string events; // dispatches and other calls, in order
  // The length of each deliver_text call, in order, for the run-size test.
  std::vector<int> piece_sizes;

  void deliver_text(const char *t, int length) override {
    text.append(t, length);
    piece_sizes.push_back(length);
  }
  void dispatch_tag(const char *name, const char *data, int length) override {
    events += "[" + std::string(name) + "|" + std::string(data, length) + "]";
    // The byte one past the data must be NUL even when the data itself holds a NUL, so the parser
    // has to terminate its buffer after length.
    EXPECT_EQ(data[length], 0) << "data must be terminated";
  }
  void ring_bell() override { events += "(bell)"; }
  void enter_password_mode() override { events += "(hide)"; }
  void leave_password_mode() override { events += "(show)"; }
};

// One parser takes every piece, so state left by an unfinished piece carries into the next. The
// sink is returned with everything it recorded.
transcript_sink parse_pieces(const std::vector<std::string> &pieces) {
  trel_stream_parser parser;
  transcript_sink sink;
  for (const std::string &p : pieces)
    parser.process(reinterpret_cast<const unsigned char *>(p.data()), static_cast<int>(p.size()),
                   sink);
  return sink;
}

struct framing_case {
  const char *name;
  std::vector<std::string> pieces;
  std::string text;
  std::string events;
};

TEST(StreamParser, FramingTable) {
  // One below the name limit and at it: 63 characters are accepted, 64 are not.
  const std::string name63(63, 'n'), name64(64, 'n');
  // The same at the data limit: 14999 bytes are dispatched, 15000 are discarded.
  const std::string data14999(14999, 'd'), data15000(15000, 'd');
  // Each case lists the reads, then the text and events expected. The NUL case builds its strings
  // with an explicit length, since a plain literal would end at the NUL. In the split-name case,
  // 40 + 24 characters arrive in two reads and still count as one 64-character name.
  const framing_case cases[] = {
      {"plain text", {"hello world\n"}, "hello world\n", ""},
      {"double semicolon is one semicolon", {"a;;b"}, "a;b", ""},
      {"unknown semicolon pair stays in the text", {"a;xb"}, "a;xb", ""},
      {"record", {";shp;100 120 50 60 90 90;ehp;"}, "", "[hp|100 120 50 60 90 90]"},
      {"record inside text", {"a;shp;1;ehp;b"}, "ab", "[hp|1]"},
      {"record split across reads", {";shp;10", "0 1;e", "hp;after"}, "after", "[hp|100 1]"},
      {"split one byte at a time",
       {";", "s", "h", "p", ";", "1", ";", "e", "h", "p", ";", "x"},
       "x",
       "[hp|1]"},
      {"bare tag", {";tcombat;"}, "", "[combat|]"},
      {"mismatched end tag still dispatched once", {";sfoo;bar;ebaz;z"}, "z", "[foo|bar]"},
      {"carriage returns dropped from data, kept in text",
       {"a\r\n;sx;1\r2;ex;"},
       "a\r\n",
       "[x|12]"},
      {"63-character name accepted", {";s" + name63 + ";v;e" + name63 + ";"}, "", "[" + name63 + "|v]"},
      {"64-character name discarded, rest is text", {";s" + name64 + "after"}, "after", ""},
      {"64-character bare tag discarded", {";t" + name64 + "x"}, "x", ""},
      {"name split across reads counts as one",
       {";s" + name64.substr(0, 40), name64.substr(40) + "after"},
       "after",
       ""},
      {"end tag name split across reads", {";sab;1;ea", "b;z"}, "z", "[ab|1]"},
      {"14999 bytes of data dispatched", {";sd;" + data14999 + ";ed;"}, "", "[d|" + data14999 + "]"},
      {"15000 bytes of data discarded, rest is text until the next semicolon",
       {";sd;" + data15000 + "tail;ed;more"},
       "tailmore",
       ""},
      {"IAC DONT ECHO hides input and adds a line feed", {"ab\xff\xfe\x01" "cd"}, "ab\ncd", "(hide)"},
      {"IAC DO ECHO shows input", {"\xff\xfd\x01"}, "", "(show)"},
      {"IAC WILL ECHO changes nothing", {"\xff\xfb\x01" "x"}, "x", ""},
      {"IAC IAC drops both bytes", {"a\xff\xff" "b"}, "ab", ""},
      {"IAC with another option is dropped", {"\xff\xfe\x03z"}, "z", ""},
      {"telnet sequence split across reads", {"\xff", "\xfe", "\x01"}, "\n", "(hide)"},
      {"bell rings and is not shown", {"a\x07" "b"}, "ab", "(bell)"},
      {"ANSI codes pass through, their semicolon kept with a warning", {"\x1b[1;31mred"}, "\x1b[1;31mred", ""},
      {"double start tag restarts the record", {";sa;1;sb;2;eb;"}, "", "[a|1][b|2]"},
      {"end tag without start", {";ex;y"}, "y", ""},
      {"data may hold a NUL byte", {std::string(";sz;a\0b;ez;", 11)}, "", std::string("[z|a\0b]", 7)},
  };
  // c.name labels the failing case.
  for (const framing_case &c : cases) {
    transcript_sink sink = parse_pieces(c.pieces);
    EXPECT_EQ(sink.text, c.text) << c.name;
    EXPECT_EQ(sink.events, c.events) << c.name;
  }
}

TEST(StreamParser, TextIsHandedOverInRunsOfAtMost2560Bytes) {
  // 6000 bytes come out as 2560 + 2560 + 880.
  transcript_sink sink = parse_pieces({std::string(6000, 'x')});
  EXPECT_EQ(sink.text.size(), 6000u);
  ASSERT_EQ(sink.piece_sizes.size(), 3u);
  EXPECT_EQ(sink.piece_sizes[0], 2560);
  EXPECT_EQ(sink.piece_sizes[1], 2560);
  EXPECT_EQ(sink.piece_sizes[2], 880);
}

TEST(StreamParser, ClientMessageDiscardsAPartialRecord) {
  trel_stream_parser parser;
  transcript_sink sink;
  std::string first = ";shp;12";
  parser.process(reinterpret_cast<const unsigned char *>(first.data()), 7, sink);
  // Clearing the state in the middle of the hp record means the "34" that follows is plain text,
  // and ";ehp;" without a start gives no event.
  parser.reset_with_names();
  std::string rest = "34;ehp;";
  parser.process(reinterpret_cast<const unsigned char *>(rest.data()), 7, sink);
  EXPECT_EQ(sink.events, "");
  EXPECT_EQ(sink.text, "34");
}

// Text and events in one string, in the order they came: reads of any size
// must give the same one. The bell rings at once, ahead of text still held
// for the end of the read, so it is only counted.
struct ordered_sink : trel_stream_sink {
  // "\x01" marks each event. The test stream holds that byte only inside telnet sequences, which
  // never reach the text.
  std::string log;
  int bells = 0;
  void deliver_text(const char *t, int length) override { log.append(t, length); }
  void dispatch_tag(const char *name, const char *data, int length) override {
    log += "\x01[" + std::string(name) + "|" + std::string(data, length) + "]";
  }
  void ring_bell() override { bells++; }
  void enter_password_mode() override { log += "\x01(hide)"; }
  void leave_password_mode() override { log += "\x01(show)"; }
};

// Cuts the stream into reads of read_size bytes, the last possibly shorter, and feeds them all
// through one parser. The bell count is appended at the end.
std::string parse_in_reads(const std::string &stream, size_t read_size) {
  trel_stream_parser parser;
  ordered_sink sink;
  for (size_t at = 0; at < stream.size(); at += read_size)
    parser.process(reinterpret_cast<const unsigned char *>(stream.data() + at),
                   static_cast<int>(std::min(read_size, stream.size() - at)), sink);
  return sink.log + "\x01" "bells " + std::to_string(sink.bells);
}

TEST(StreamParser, ReadSizeNeverChangesTheResult) {
  // Special bytes at every offset within a 16-byte block, long text runs,
  // carriage returns in record data and a record beyond the data limit
  // whose tail is then plain text.
  std::string stream;
  // Runs of 0 to 39 letters, each followed by one special chosen by gap % 5. Bells come at gaps 1,
  // 6, ..., 36, eight in all, which gives "bells 8" below.
  for (int gap = 0; gap < 40; gap++) {
    stream += std::string(size_t(gap), char('a' + gap % 26));
    if (gap % 5 == 0)
      stream += ";;";
    else if (gap % 5 == 1)
      stream += "\a";
    else if (gap % 5 == 2)
      stream += "\xff\xfd\x01";
    else if (gap % 5 == 3)
      stream += ";tcombat;";
    else
      stream += ";shp;" + std::string(size_t(gap), '7') + "\r\n9;ehp;";
  }
  // 15010 bytes of data pass the 15000-byte limit, so the record is dropped. What follows is text
  // until the next semicolon, as in the framing table.
  stream += std::string(7000, 'x') + ";sbig;" + std::string(15010, 'd') + "tail;ebig;after";
  // The map record's carriage returns are dropped from its data. The IAC DONT ECHO after it adds a
  // line feed before the hide event.
  stream += ";smap;\r" + std::string(3000, 'm') + "\r;emap;\xff\xfe\x01" "end";
  const std::string whole = parse_in_reads(stream, stream.size());
  // At gap 4 the hp data is "7777\r\n9"; with the carriage return dropped, it is dispatched as
  // "7777\n9".
  EXPECT_NE(whole.find("\x01[hp|7777\n9]"), std::string::npos);
  EXPECT_NE(whole.find(std::string(15000 - 14999, 'd') + "tail"), std::string::npos)
      << "the bytes after the data limit are text";
  EXPECT_NE(whole.find("\x01[map|" + std::string(3000, 'm') + "]\n\x01(hide)end"),
            std::string::npos);
  EXPECT_NE(whole.find("\x01" "bells 8"), std::string::npos);
  // Reads of 1 byte, of 15, 16 and 17 bytes, and larger reads must all give the result of reading
  // the whole stream at once.
  for (size_t read_size : {size_t(1), size_t(3), size_t(15), size_t(16), size_t(17), size_t(1448),
                           size_t(10000)})
    // A mismatch would print two long strings: the read size says enough.
    EXPECT_TRUE(parse_in_reads(stream, read_size) == whole) << "reads of " << read_size;
}

TEST(StreamParser, RandomBytesNeverEscapeTheLimits) {
  trel_stream_parser parser;
  transcript_sink sink;
  // A linear congruential generator with a fixed seed, so every run feeds the same bytes.
  unsigned seed = 12345;
  std::vector<unsigned char> block(4096);
  for (int round = 0; round < 500; round++) {
    for (unsigned char &b : block) {
      seed = seed * 1103515245u + 12345u;
      // Bias towards the bytes the parser cares about.
      unsigned r = (seed >> 16) & 0xff;
      // Bits 16 to 23 choose the byte. Values below 40 become ';', below 50 's', below 60 'e', and
      // below 64 the byte 255, so a quarter of all bytes are these.
      b = r < 40 ? ';' : r < 50 ? 's' : r < 60 ? 'e' : r < 64 ? 255 : static_cast<unsigned char>(r);
    }
    parser.process(block.data(), static_cast<int>(block.size()), sink);
  }
  // The test passes if 500 blocks of 4096 bytes go through without a crash or a failed check in
  // the sink, such as the terminator check in dispatch_tag.
  SUCCEED();
}

} // namespace
