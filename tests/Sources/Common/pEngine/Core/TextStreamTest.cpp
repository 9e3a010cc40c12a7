// The framework's in-memory character stream.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/pEngine/Core/TextStream.h"

using pEngine::TextStream;

namespace {

// Treats the stream as a queue: appends go to the back, reads take from the front, and ToString
// shows what is still unread. After the reads, the fail and eof flags are compared as one pair,
// because the tests depend on which of the two is set. A number or character read that fails
// leaves its target alone, which the tests show by giving the target a recognisable value first.
// The last test follows the buffer's capacity through growth, reuse and release.
struct Flags {
    bool fail;
    bool eof;
    bool operator==(const Flags&) const = default;
};

Flags FlagsOf(const TextStream& stream) {
    return {stream.Failed(), stream.IsEof()};
}

// Lets a failed comparison print the two flags by name; without it GoogleTest would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Flags& flags) {
    return out << "fail=" << flags.fail << " eof=" << flags.eof;
}

}  // namespace

TEST(PEngineTextStream, AppendsTextsCharactersAndNumbers) {
    TextStream stream;
    EXPECT_EQ(stream.ToString(), "");
    // Nothing is put between the pieces: "ab", 'c', 12, 7 and 0.5 run together as "abc1270.5".
    stream.AppendCString("ab").AppendChar('c').AppendInt(12).AppendUInt(7u).AppendFloat(0.5f);
    EXPECT_EQ(stream.ToString(), "abc1270.5");
    // The explicit length keeps the NUL inside the text. The lowest int is written as a
    // subtraction because 2147483648 doesn't fit an int literal.
    stream.AppendString(std::string("x\0y", 3)).Apply(&TextStream::Newline).AppendInt(-2147483647 - 1);
    stream.AppendUInt(4294967295u).AppendFloat(1e20f).AppendFloat(-0.0001f);
    // The 13 counts 9 characters from before, 3 for the text with the NUL and 1 for the newline.
    EXPECT_EQ(stream.ToString(),
              std::string("abc1270.5x\0y\n", 13) + "-2147483648" + "4294967295" + "1e+20" + "-0.0001");
    EXPECT_TRUE(stream.IsGood());
}

TEST(PEngineTextStream, ReadsNumbersCharactersAndTokensWithTheirFlags) {
    // A dotted version: number, dot, number, dot, number, then nothing.
    TextStream version;
    version.InitFromString("1.2.3");
    u32 numbers[3] = {};
    char dots[2] = {};
    version.ReadUInt(numbers[0]).ReadChar(dots[0]).ReadUInt(numbers[1]).ReadChar(dots[1]).ReadUInt(numbers[2]);
    EXPECT_EQ(numbers[0], 1u);
    EXPECT_EQ(numbers[1], 2u);
    EXPECT_EQ(numbers[2], 3u);
    EXPECT_EQ(dots[0], '.');
    EXPECT_EQ(dots[1], '.');
    // Reading the 3 used up the text, yet eof stays clear; it takes another read, past the end, to
    // set both flags.
    EXPECT_EQ(FlagsOf(version), (Flags{false, false}));
    char last = 'z';
    version.ReadChar(last);
    EXPECT_EQ(last, 'z');
    EXPECT_EQ(FlagsOf(version), (Flags{true, true}));

    struct Case {
        const char* name;
        std::string text;
        u32 value;  // after ReadUInt from 99
        Flags flags;
        std::string left;
    };
    // The value 4294967296 is 2^32 and wraps to 0 without failing. Leading zeros don't mean octal:
    // "0042" gives 42, not 34. A failed read consumes nothing, and just the empty text sets eof as
    // well.
    const Case reads[] = {
        {"no digit first", "x1", 99, {true, false}, "x1"},
        {"wraps", "4294967296", 0, {false, false}, ""},
        {"stops at the first non-digit", "0042 7", 42, {false, false}, " 7"},
        {"no sign", "-5", 99, {true, false}, "-5"},
        {"empty", "", 99, {true, true}, ""},
    };
    for (const Case& c : reads) {
        TextStream stream;
        stream.InitFromString(c.text);
        u32 value = 99;
        stream.ReadUInt(value);
        EXPECT_EQ(value, c.value) << c.name;
        EXPECT_EQ(FlagsOf(stream), c.flags) << c.name;
        EXPECT_EQ(stream.ToString(), c.left) << c.name;
    }

    TextStream list;
    list.InitFromString("a:b");
    std::string token = "old";
    // Takes the delimiter out of the stream but leaves it out of the token, so the next read
    // starts at "b".
    list.ReadUntil(token, ':');
    EXPECT_EQ(token, "a");
    EXPECT_EQ(FlagsOf(list), (Flags{false, false}));
    EXPECT_TRUE(list.IsOk());
    list.ReadUntil(token, ':');
    // With no delimiter left, the rest is still handed over, although both flags are set.
    EXPECT_EQ(token, "b");
    EXPECT_EQ(FlagsOf(list), (Flags{true, true}));
    EXPECT_FALSE(list.IsOk());

    // An append clears eof and keeps fail.
    list.AppendChar('c');
    EXPECT_EQ(FlagsOf(list), (Flags{true, false}));
    EXPECT_EQ(list.ToString(), "c");
}

TEST(PEngineTextStream, KeepsNulsAndGrowsByHalf) {
    TextStream stream;
    stream.InitFromString(std::string("a\0b", 3));
    EXPECT_EQ(stream.ToString(), std::string("a\0b", 3));
    std::string line;
    stream.ReadUntil(line, 'b');
    EXPECT_EQ(line, std::string("a\0", 2));

    TextStream grown;
    std::vector<u32> capacities;
    for (int i = 0; i < 13; ++i) {
        grown.AppendChar('x');
        if (capacities.empty() || capacities.back() != grown.GetCapacity()) {
            capacities.push_back(grown.GetCapacity());
        }
    }
    // Each step adds half the capacity, but at least 1: 3 grows to 4, 4 to 6, 6 to 9 and 9 to 13.
    EXPECT_EQ(capacities, (std::vector<u32>{1, 2, 3, 4, 6, 9, 13}));

    // Reads from the front leave room that later appends reuse.
    char c = 0;
    for (int i = 0; i < 10; ++i) {
        grown.ReadChar(c);
    }
    grown.AppendCString("0123456789");
    EXPECT_EQ(grown.ToString(), "xxx0123456789");
    // Three unread characters plus ten new ones fill the 13 exactly, which works without growing
    // just because the ten places already read are used again.
    EXPECT_EQ(grown.GetCapacity(), 13u);

    grown.Free();
    EXPECT_EQ(grown.ToString(), "");
    EXPECT_EQ(grown.GetCapacity(), 0u);
}
