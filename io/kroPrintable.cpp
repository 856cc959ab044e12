/*
 * Builds the printable copy in one pass from left to right. Bytes below 0x80 are judged singly by
 * a switch; from 0x80 up, sequenceLength decides whether a whole UTF-8 sequence is copied
 * unchanged or one byte is escaped. Nothing is dropped, and no input makes it fail.
 */
#include "io/kroPrintable.h"

#include <cstddef>

namespace {
void appendHex(std::string& out, unsigned char byte) {
    const char* const digits = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xf];
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xc0) == 0x80;
}

// The length of the well-formed UTF-8 sequence of two or more bytes at text[at], or 0.
// Overlong forms, surrogates and code points above U+10FFFF are not well-formed.
std::size_t sequenceLength(const std::string& text, std::size_t at) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned long lowest = 0;
    unsigned long point = 0;
    // 0xc0 and 0xc1 could only start overlong forms and 0xf5 upwards only points above U+10FFFF,
    // so they fall through to 0, as does a continuation byte without a lead.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        lowest = 0x80;
        point = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        lowest = 0x800;
        point = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        lowest = 0x10000;
        point = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text. The caller keeps at below size(), so the
    // subtraction cannot wrap.
    if (text.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[at + i]);
        if (!isContinuation(byte))
            return 0;
        // Each continuation byte adds six bits: c3 a9 gives 0x03, then 0x03 << 6 | 0x29 = 0xe9.
        point = (point << 6) | (byte & 0x3f);
    }
    // e0 80 af, for example, decodes to 0x2f, below the 0x800 that three bytes must reach, so this
    // overlong slash is refused.
    if (point < lowest || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
        return 0;
    // C1 controls: a terminal may take U+009B as the start of a control sequence.
    if (point <= 0x9f)
        return 0;
    return length;
}
} // namespace

std::string kroPrintable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            const std::size_t length = sequenceLength(text, i);
            if (length == 0) {
                appendHex(out, byte);
                // Only the one byte is passed over, since the next may start something valid: c3
                // followed by 'A' becomes \xc3 and then a plain A.
                ++i;
            } else {
                out.append(text, i, length);
                i += length;
            }
            continue;
        }
        switch (byte) {
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case 0x1b:
            out += "\\e";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (byte < 0x20 || byte == 0x7f)
                appendHex(out, byte);
            else
                out += static_cast<char>(byte);
            break;
        }
        ++i;
    }
    return out;
}
