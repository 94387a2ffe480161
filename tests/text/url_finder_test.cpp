// find_url_at: which addresses a click finds, and where they begin and end.
#include "text/url_finder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct url_case {
  const char *text;
  const char *click;  // the click lands on the first character of this
  const char *expect; // the address found, or null for none
};

// The rows accept schemes, www names, bare host names, ports, bracketed paths and shell characters
// inside a path, with trailing punctuation and enclosing quotes or brackets trimmed. They refuse
// mail addresses, version numbers, doubled dots, upper case, ports that are zero or not digits,
// hosts with no dot, and clicks on plain words or blanks.
const url_case CASES[] = {
    {"see http://example.com/path?q=1&r=2 now", "path", "http://example.com/path?q=1&r=2"},
    {"see https://example.com/a.", "example", "https://example.com/a"},
    {"go (http://example.com/x) now", "example", "http://example.com/x"},
    {"wiki http://e.org/a_(b) end", "e.org", "http://e.org/a_(b)"},
    {"ftp://files.example.net/pub", "files", "ftp://files.example.net/pub"},
    {"visit www.quenmar.example now", "quenmar", "www.quenmar.example"},
    {"visit www.example.com.", "www", "www.example.com"},
    {"host quenmar.com today", "quenmar", "quenmar.com"},
    {"host ab.cd", "ab", "ab.cd"},
    {"host example.com/maps?zv", "maps", "example.com/maps?zv"},
    {"host example.com:8080/help", "example", "example.com:8080/help"},
    {"host example.com:8080", "8080", "example.com:8080"},
    {"host example.com:0/help", "example", nullptr},
    {"host example.com:x", "example", nullptr},
    {"mail someone@example.com now", "example", nullptr},
    {"mail someone@example.com now", "someone", nullptr},
    {"version 1.2.3 out", "1.2", nullptr},
    {"dots example..com", "example", nullptr},
    {"upper EXAMPLE.COM", "EXAMPLE", nullptr},
    {"long example.museum", "example", nullptr},
    {"nodot localhost", "localhost", nullptr},
    {"word http://a.b/x end", "end", nullptr},
    {"blank  ", " ", nullptr},
    {"quote 'www.example.com'", "www", "www.example.com"},
    {"angle <http://example.com/>", "http", "http://example.com/"},
    {"shell http://e.com/$(touch)&x|y", "http", "http://e.com/$(touch)&x|y"},
    {"dash -http://e.com/x", "http", "http://e.com/x"},
    {"trail http://e.com/x?,.", "http", "http://e.com/x"},
};

TEST(find_url_at, finds_addresses_of_every_kind_and_refuses_the_rest) {
  for (const url_case &c : CASES) {
    SCOPED_TRACE(std::string(c.text) + " @ " + c.click);
    const char *at = strstr(c.text, c.click);
    ASSERT_NE(at, nullptr);
    // first and last are inclusive offsets, so the address is last - first + 1 characters long;
    // "ab.cd" in "host ab.cd" gives first 5 and last 9.
    int first = -1, last = -1;
    int found = find_url_at(c.text, static_cast<int>(strlen(c.text)), static_cast<int>(at - c.text),
                            &first, &last);
    if (!c.expect) {
      EXPECT_EQ(found, 0);
      continue;
    }
    // ASSERT ends the test at the first row that should find an address but finds none, because
    // first and last would then mean nothing.
    ASSERT_EQ(found, 1);
    EXPECT_EQ(std::string(c.text + first, static_cast<size_t>(last - first + 1)), c.expect);
  }
}

TEST(find_url_at, the_scheme_search_stays_inside_the_address) {
  // A scheme further left, in another word, must not become the start.
  const char *text = "http://a.com/x then b.com";
  int first = -1, last = -1;
  ASSERT_EQ(find_url_at(text, static_cast<int>(strlen(text)), 20, &first, &last), 1);
  EXPECT_EQ(std::string(text + first, static_cast<size_t>(last - first + 1)), "b.com");
}

TEST(find_url_at, offsets_outside_the_text_find_nothing) {
  const char *text = "www.example.com";
  // Both are preset to 7, so the check after the refused calls shows that a refusal leaves the
  // outputs as they were.
  int first = 7, last = 7;
  EXPECT_EQ(find_url_at(text, 15, -1, &first, &last), 0);
  EXPECT_EQ(find_url_at(text, 15, 15, &first, &last), 0);
  EXPECT_EQ(find_url_at(nullptr, 0, 0, &first, &last), 0);
  EXPECT_EQ(first, 7);
  // A click on the trimmed full stop finds nothing.
  const char *dotted = "www.example.com.";
  // Offset 15 is the final full stop of this 16-character text. The address is trimmed before it,
  // so the click falls outside the address.
  EXPECT_EQ(find_url_at(dotted, 16, 15, &first, &last), 0);
}

} // namespace
