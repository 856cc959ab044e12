#include "io/kroPrintable.h"

#include <gtest/gtest.h>

#include <string>

namespace {
TEST(kroPrintable, EscapesWhatCouldFakeALineOrDriveTheTerminalAndKeepsTheRest) {
    struct Case {
        std::string d_text;
        std::string d_shown;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"shot.png", "shot.png"},
        {"", ""},
        {"a b~!", "a b~!"},
        {"x\ntarvik: fake", "x\\ntarvik: fake"},
        {"\t\r", "\\t\\r"},
        {"\x1b[31mred", "\\e[31mred"},
        {"nul\0end"s, "nul\\x00end"},
        {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
        // A backslash is doubled, so that "\n" typed as two characters stays apart from a line
        // end.
        {"C:\\n", "C:\\\\n"},
        // Well-formed UTF-8 is kept; C1 controls (here CSI, U+009B), stray continuation bytes,
        // overlong forms, surrogates and cut-off sequences are shown byte by byte.
        {"K\xc3\xa4se \xe2\x82\xac \xf0\x9f\x90\x99", "K\xc3\xa4se \xe2\x82\xac \xf0\x9f\x90\x99"},
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},
        {"\x9b"
         "2J",
         "\\x9b2J"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"end\xe2\x82", "end\\xe2\\x82"},
        {"\xc2\xa0", "\xc2\xa0"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.d_shown);
        EXPECT_EQ(kroPrintable(entry.d_text), entry.d_shown);
    }
}
} // namespace
