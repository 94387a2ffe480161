// Web address detection in a line of text: which characters can belong to
// an address, where the address around a clicked character begins and ends,
// and whether what was found looks like a web address at all (e-mail
// addresses and version numbers do not). Needs no display.
#pragma once

// 1 when byte c may stand in a web address: "#" to "~" except the
// apostrophe, "*", the backquote, "<" and ">".
int trel_is_url_char(unsigned char c);

// Looks for a web address in text (length bytes) that contains offset.
// Returns 1 with the first and last offsets of the address (both included),
// or 0 when there is none; first and last are written only on success.
int find_url_at(const char *text, int length, int offset, int *first, int *last);
