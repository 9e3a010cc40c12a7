#include <gtest/gtest.h>

#include <string>

#include "EngineCore/LowLevel/Core/Text/UTF8.h"

namespace {

TEST(UTF8, DecodeBoundedStopsAtTheLength) {
    struct Case {
        std::string bytes;
        u32 length;  // bytes the decoder may see
        u32 consumed;
        u32 codePoint;
    };
    const Case cases[] = {
        {"A", 1, 1, 'A'},
        {std::string("\0", 1), 1, 1, 0},
        {"\xC3\xA9", 2, 2, 0xE9},
        {"\xC3\xA9", 1, 0, 0},  // cut by the length
        {"\xE2\x82\xAC", 3, 3, 0x20AC},
        {"\xE2\x82\xAC", 2, 0, 0},
        {"\xF0\x9F\x98\x80", 4, 4, 0x1F600},
        {"\xF0\x9F\x98\x80", 3, 0, 0},
        {"\xF8\x88\x80\x80\x80", 5, 5, 0x200000},
        {"\xFC\x84\x80\x80\x80\x80", 6, 6, 0x4000000},
        {"\xFC\x84\x80\x80\x80\x80", 5, 0, 0},
        {"\xC3" "A", 2, 0, 0},  // not a continuation byte
        {"\x80", 1, 0, 0},
        {"\xFE", 1, 0, 0},
        {"A", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The bytes past the length are not part of the text: a heap copy
        // of exactly that many lets the sanitizers see any read past it.
        std::string exact = c.bytes.substr(0, c.length);
        char* copy = new char[c.length == 0 ? 1 : c.length];
        exact.copy(copy, c.length);
        u32 codePoint = 12345;
        EXPECT_EQ(UTF8::DecodeBounded(copy, c.length, &codePoint), c.consumed) << c.bytes.size() << "/" << c.length;
        EXPECT_EQ(codePoint, c.codePoint);
        delete[] copy;
    }
    u32 codePoint = 1;
    EXPECT_EQ(UTF8::DecodeBounded(nullptr, 4, &codePoint), 0u);
    EXPECT_EQ(codePoint, 0u);
}

}  // namespace
