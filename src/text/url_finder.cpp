// Web address detection for clicked text.
#include "text/url_finder.h"

#include <cstring>

namespace {

const char *const SCHEMES[] = {"http://", "https://", "ftp://"};

// The length of the scheme prefix at text[at], or 0.
int scheme_at(const char *text, int length, int at) {
  for (const char *scheme : SCHEMES) {
    int n = static_cast<int>(strlen(scheme));
    if (at + n <= length && memcmp(text + at, scheme, static_cast<size_t>(n)) == 0)
      return n;
  }
  return 0;
}

bool is_lower(char c) {
  return c >= 'a' && c <= 'z';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_nonzero_digit(char c) {
  return c >= '1' && c <= '9';
}

// A port after a ':' at p: a digit 1 to 9, more digits, then the end or "/".
bool port_at(const char *s, int p, int end) {
  if (p > end || !is_nonzero_digit(s[p]))
    return false;
  p++;
  while (p <= end && is_digit(s[p]))
    p++;
  return p > end || s[p] == '/';
}

// The checks for an address with neither a scheme nor "www." in front.
bool bare_host_accepted(const char *s, int first, int last) {
  for (int i = first; i <= last; i++) {
    if (s[i] == ':' && (i == last || !is_nonzero_digit(s[i + 1])))
      return false;
    if (s[i] == '.' && i < last && s[i + 1] == '.')
      return false;
  }
  for (int i = first; i <= last; i++) {
    if (s[i] != '.')
      continue;
    int p = i + 1;
    int letters = 0;
    while (p <= last && is_lower(s[p])) {
      p++;
      letters++;
    }
    if (letters < 2 || letters > 4)
      continue;
    if (p > last || s[p] == '/')
      return true;
    if (s[p] == ':' && port_at(s, p + 1, last))
      return true;
  }
  return false;
}

} // namespace

int trel_is_url_char(unsigned char c) {
  if (c < '#' || c > '~')
    return 0;
  return c != '\'' && c != '*' && c != '`' && c != '<' && c != '>';
}

int find_url_at(const char *text, int length, int offset, int *first, int *last) {
  if (!text || length <= 0 || offset < 0 || offset >= length)
    return 0;
  const unsigned char *u = reinterpret_cast<const unsigned char *>(text);
  if (!trel_is_url_char(u[offset]))
    return 0;
  // The run of address characters around the offset. The search for a
  // scheme stays inside it: a scheme further left, past a blank, belongs to
  // another word.
  int run_start = offset;
  while (run_start > 0 && trel_is_url_char(u[run_start - 1]))
    run_start--;
  int end = offset;
  while (end + 1 < length && trel_is_url_char(u[end + 1]))
    end++;
  int start = run_start;
  for (int i = offset; i >= run_start; i--) {
    if (scheme_at(text, length, i)) {
      start = i;
      break;
    }
  }

  // Leading punctuation, counting the brackets it opens; brackets just
  // before a scheme ("(http://...)") count too.
  int open[3] = {0, 0, 0};
  const char *opening = "([{";
  const char *closing = ")]}";
  for (int i = start - 1; i >= run_start; i--) {
    const char *o = text[i] ? strchr(opening, text[i]) : nullptr;
    if (!o)
      break;
    open[o - opening]++;
  }
  while (start < end) {
    char c = text[start];
    const char *o = strchr(opening, c);
    const char *k = strchr(closing, c);
    if (c && o)
      open[o - opening]++;
    else if (c && k)
      open[k - closing]--;
    else if (c != ',' && c != '.' && c != '?')
      break;
    start++;
  }
  // Trailing punctuation; a closing bracket goes only if one was opened.
  while (end > start) {
    char c = text[end];
    if (c == ',' || c == '.' || c == '?') {
      end--;
      continue;
    }
    const char *k = c ? strchr(closing, c) : nullptr;
    if (k && open[k - closing] > 0) {
      open[k - closing]--;
      end--;
      continue;
    }
    break;
  }
  if (offset < start || offset > end)
    return 0;

  const bool has_scheme = scheme_at(text, length, start) != 0;
  if (!has_scheme && memchr(text + start, '@', static_cast<size_t>(end - start)))
    return 0;
  if (!memchr(text + start, '.', static_cast<size_t>(end - start + 1)))
    return 0;
  const bool www = end - start + 1 >= 4 && memcmp(text + start, "www.", 4) == 0;
  if (!has_scheme && !www && !bare_host_accepted(text, start, end))
    return 0;
  *first = start;
  *last = end;
  return 1;
}
