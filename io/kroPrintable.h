#ifndef KRO_PRINTABLE_H
#define KRO_PRINTABLE_H

#include <string>

// text as it may be put in a message to a terminal: a name the user gave (a file name, an
// argument) can hold any byte, and a line end or an escape sequence in it would fake a line or
// drive the terminal. Every byte that is not printable becomes a C-style escape: \n, \t, \r, \e
// and \\ by name, other control bytes (0x00 to 0x1f, 0x7f), bytes that are not well-formed
// UTF-8 and the UTF-8 forms of the C1 controls (U+0080 to U+009F) as \xHH per byte. Everything
// else, well-formed UTF-8 included, is kept as it is. A backslash is doubled, so that the
// result reads back to one name only.
std::string kroPrintable(const std::string& text);

#endif
