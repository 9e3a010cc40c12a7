/*
 * Runs the string functions of the script API through a ScriptTestHost and compares their results
 * with expected texts. Most tests are tables: a row gives a slot, its arguments and its results
 * printed and joined by commas, and CheckRows makes the calls and compares. Tests that also look
 * at a table's items or at logged lines make their calls by hand in a loop over local cases. Each
 * test opens a scope on its own host before it makes any string argument and keeps it open until
 * the last result has been read.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// A printable form of one result: text, number, boolean or nil.
std::string Show(const Value& value) {
    // The type itself is not printed, so the text "12" and the number 12 look alike, as do the
    // text "nil" and a nil value. A row therefore pins a type only where its printed form gives it
    // away.
    switch (value.type) {
        case Value::kTypeString:
            return value.ToString();
        case Value::kTypeNumber: {
            // %g keeps six significant digits: 4294967296 prints as 4.29497e+09, and a difference
            // beyond the sixth digit goes unseen. An infinite number prints as inf.
            char text[32];
            std::snprintf(text, sizeof(text), "%g", static_cast<double>(value.GetNumber()));
            return text;
        }
        case Value::kTypeBoolean:
            return value.GetBoolean() ? "true" : "false";
        case Value::kTypeNil:
            return "nil";
        default:
            return "handle";
    }
}

// Reads only the first r.count results. No result at all and one empty text both give "", so a row
// expecting "" accepts either.
std::string ShowAll(const Host::CallResult& r) {
    std::string shown;
    for (i32 i = 0; i < r.count; ++i) {
        shown += (i > 0 ? "," : "") + Show(r.results[i]);
    }
    return shown;
}

// The widest conversion still fits the formatting buffer.
std::string Printed(const char* format, float value) {
    // Lets the C library produce an expectation too long to write out. For "%99.99f" and 1e38f
    // that is 38 digits, a point and 99 decimals, 138 characters in all.
    char text[512];
    std::snprintf(text, sizeof(text), format, static_cast<double>(value));
    return text;
}

// The arguments are made when the table is built, so a table has to be built and checked within
// one open scope.
struct Row {
    Slot slot;
    std::vector<Value> arguments;
    std::string expected;  // results joined by ","
};

// A failing row does not stop the ones after it. The rows share one host and run in order, and the
// reported index counts from 0 at the top of the table.
void CheckRows(Host& host, const std::vector<Row>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(ShowAll(host.Call(row.slot, row.arguments)), row.expected) << "row " << i;
    }
}

}  // namespace

// Numbers are turned to text first: 1.5 has length 3, and 10 against 9 gives -1 because '1' sorts
// before '9'. A boolean has length 0. toNumber refuses spaces at either end and the prefix "0X",
// but skips a sign between digits, so "1+2" reads as 12. Hexadecimal stops at the 32-bit limit:
// 0x123456789 is 4886718345 but gives about 4294967295.
TEST(ScriptAPIStringText, TextSearchAndNumbersFollowTheirRows) {
    Host host;
    Host::Scope scope(host);
    // A nil text counts as empty for isEmpty, compare and replace, and a nil replacement deletes:
    // "abab" without "b" is "aa". For contains the side matters: a nil text contains nothing, not
    // even "", while a nil search text is found like an empty one.
    const Value nil = Host::Nil();
    // Positions count bytes from 0. A negative start counts from the end and stops at the first
    // byte: in "hello", -3 is index 2 and gives "ll", while -10 becomes 0 and gives "he". Bytes
    // come back signed, so 0xC3 is 195 - 256 = -61. A search from an offset still answers from the
    // start of the text. findFirstMatching gives position and length, so "%w+$" in "key=value"
    // gives 4,5, an empty match 0,0 and a miss -1,0.
    const std::vector<Row> rows = {
        {Slot::string_isEmpty, {host.S("")}, "true"},
        {Slot::string_isEmpty, {nil}, "true"},
        {Slot::string_isEmpty, {Host::N(0)}, "false"},
        {Slot::string_getLength, {Host::N(1.5f)}, "3"},
        {Slot::string_getLength, {Host::B(true)}, "0"},
        {Slot::string_getByte, {host.S("A"), Host::N(0)}, "65"},
        {Slot::string_getByte, {host.S("A"), Host::N(1)}, "-1"},
        {Slot::string_getByte, {host.S("A"), Host::N(-3)}, "65"},
        {Slot::string_getByte, {host.S("\xC3\xA9"), Host::N(0)}, "-61"},
        {Slot::string_getByte, {nil, Host::N(0)}, "-1"},
        {Slot::string_getSubString, {host.S("hello"), Host::N(-3), Host::N(2)}, "ll"},
        {Slot::string_getSubString, {host.S("hello"), Host::N(-10), Host::N(2)}, "he"},
        {Slot::string_getSubString, {host.S("hello"), Host::N(5), Host::N(2)}, ""},
        {Slot::string_getSubString, {host.S("hello"), Host::N(1), Host::N(0)}, ""},
        {Slot::string_getSubString, {host.S("hello"), Host::N(3), Host::N(100)}, "lo"},
        {Slot::string_findFirst, {host.S("abcabc"), host.S("bc"), Host::N(2)}, "4"},
        {Slot::string_findFirst, {host.S("abcabc"), host.S(""), Host::N(0)}, "-1"},
        {Slot::string_findFirst, {host.S("abcabc"), host.S("bc"), Host::N(6)}, "-1"},
        {Slot::string_findFirst, {host.S("abcabc"), host.S("bc"), Host::N(7)}, "-1"},
        {Slot::string_findFirstMatching, {host.S("key=value"), host.S("%w+$"), Host::N(0)}, "4,5"},
        {Slot::string_findFirstMatching, {host.S("key=value"), host.S("^="), Host::N(0)}, "-1,0"},
        {Slot::string_findFirstMatching, {host.S("key=value"), host.S("x*"), Host::N(0)}, "0,0"},
        {Slot::string_findFirstMatching, {host.S("key=value"), host.S("%d"), Host::N(0)}, "-1,0"},
        {Slot::string_findFirstMatching, {host.S("key=value"), host.S("e"), Host::N(20)}, "-1,0"},
        {Slot::string_contains, {host.S("abc"), nil}, "true"},
        {Slot::string_contains, {nil, host.S("")}, "false"},
        {Slot::string_contains, {host.S(""), host.S("")}, "true"},
        {Slot::string_contains, {host.S("abc"), host.S("bc")}, "true"},
        {Slot::string_contains, {host.S("abc"), host.S("BC")}, "false"},
        {Slot::string_replace, {host.S("aaab"), host.S("aab"), host.S("X")}, "aX"},
        {Slot::string_replace, {host.S("abc"), host.S(""), host.S("X")}, "abc"},
        {Slot::string_replace, {host.S("abab"), host.S("b"), nil}, "aa"},
        {Slot::string_replace, {nil, host.S("a"), host.S("b")}, ""},
        {Slot::string_lower, {host.S("AbC\xC3\x89")}, "abc\xC3\x89"},
        {Slot::string_upper, {host.S("aBc1")}, "ABC1"},
        {Slot::string_reverse,
         {host.S("ab\xC3\xA9")},
         "\xA9\xC3"
         "ba"},
        {Slot::string_compare, {host.S("a"), host.S("b")}, "-1"},
        {Slot::string_compare, {Host::N(10), Host::N(9)}, "-1"},
        {Slot::string_compare, {host.S(""), nil}, "0"},
        {Slot::string_toNumber, {host.S("12")}, "12"},
        {Slot::string_toNumber, {host.S("-1.5e2")}, "-150"},
        {Slot::string_toNumber, {host.S("0x1F")}, "31"},
        {Slot::string_toNumber, {host.S("0X1F")}, "nil"},
        {Slot::string_toNumber, {host.S(" 12")}, "nil"},
        {Slot::string_toNumber, {host.S("12 ")}, "nil"},
        {Slot::string_toNumber, {host.S("")}, "nil"},
        {Slot::string_toNumber, {host.S(".")}, "0"},
        {Slot::string_toNumber, {host.S("1+2")}, "12"},
        {Slot::string_toNumber, {host.S("5-")}, "nil"},
        {Slot::string_toNumber, {host.S("0x123456789")}, "4.29497e+09"},
        // A further '.' starts the tenths again: 1 + 0.2 + 0.3, 1 + 0.2 +
        // 0.05 + 0.5, 0.5 + 0.5, -(1 + 0.5 + 0.5), (2 + 0.5 + 0.2 + 0.05) x 10.
        {Slot::string_toNumber, {host.S("1.2.3")}, "1.5"},
        {Slot::string_toNumber, {host.S("1.25.5")}, "1.75"},
        {Slot::string_toNumber, {host.S(".5.5")}, "1"},
        {Slot::string_toNumber, {host.S("-1.5.5")}, "-2"},
        {Slot::string_toNumber, {host.S("2.5.25e1")}, "27.5"},
        {Slot::string_toNumber, {host.S("1..5")}, "1.5"},
        {Slot::string_toNumber, {Host::N(2.5f)}, "2.5"},
        // Only digits, '.', signs and exponents are read: "inf" and "nan"
        // are no numbers, though an exponent can still overflow to inf.
        {Slot::string_toNumber, {host.S("inf")}, "nil"},
        {Slot::string_toNumber, {host.S("-inf")}, "nil"},
        {Slot::string_toNumber, {host.S("nan")}, "nil"},
        {Slot::string_toNumber, {host.S("1e39")}, "inf"},
        {Slot::string_toNumber, {nil}, "nil"},
    };
    CheckRows(host, rows);
}

// Only the sign is tested here, so this test would also accept a compare that returns a larger
// distance than 1.
TEST(ScriptAPIStringText, CompareGivesTheSignOfTheByteOrder) {
    Host host;
    Host::Scope scope(host);
    // Bytes compare unsigned: 0xC3 sorts after 'z'.
    EXPECT_GT(host.Call(Slot::string_compare, {host.S("\xC3"), host.S("z")}).results[0].GetNumber(), 0.0f);
    // The two agree up to the end of the shorter text, and then the shorter one sorts first.
    EXPECT_LT(host.Call(Slot::string_compare, {host.S("ab"), host.S("abc")}).results[0].GetNumber(), 0.0f);
}

// Six lazy captures can split a run of 3000 letters in a vast number of ways, and with no 'b' in
// the text a matcher without a limit would try them all. The call has to give up instead. Its
// result is the same as for an ordinary miss, so the logged warning is what shows that the limit
// was reached.
TEST(ScriptAPIStringText, HostilePatternsEndWithAWarningAndNoMatch) {
    Host host;
    Host::Scope scope(host);
    const std::string text(3000, 'a');
    const Host::CallResult r =
        host.Call(Slot::string_findFirstMatching, {host.S(text), host.S("(.-)(.-)(.-)(.-)(.-)(.-)b"), Host::N(0)});
    EXPECT_EQ(ShowAll(r), "-1,0");
    bool warned = false;
    // Looks for a part of the line only, so the words around it may change.
    for (const std::string& line : r.log) {
        warned = warned || line.find("pattern too complex") != std::string::npos;
    }
    EXPECT_TRUE(warned);
}

// The pieces go into the table passed as the second argument, after what it already holds. The
// number 7 is put in first to show that explode neither clears nor overwrites the table.
TEST(ScriptAPIStringText, ExplodeAppendsThePiecesAsStrings) {
    Host host;
    Host::Scope scope(host);
    // When found is false, pieces must be empty: a text without the separator is not added as a
    // single piece.
    struct Case {
        const char* text;
        const char* separator;
        bool found;
        std::vector<std::string> pieces;
    };
    // An empty piece is kept at the front and between two separators, but not after a closing one:
    // "a,,b," gives "a", "" and "b". An empty separator never splits.
    const Case cases[] = {
        {"a,,b,", ",", true, {"a", "", "b"}}, {"abc", ",", false, {}}, {",a", ",", true, {"", "a"}},
        {"a::b", "::", true, {"a", "b"}},     {"", ",", false, {}},    {"abc", "", false, {}},
    };
    for (const Case& c : cases) {
        // A fresh table for each case, so pieces of one case cannot show up in the next.
        const Value table = host.Call(Slot::table_create, {}).results[0];
        host.Call(Slot::table_add, {table, Host::N(7)});
        const Host::CallResult r = host.Call(Slot::string_explode, {host.S(c.text), table, host.S(c.separator)});
        EXPECT_EQ(Show(r.results[0]), c.found ? "true" : "false") << c.text;
        // The cast relies on the handle coming from table_create, whose entry points to an
        // AIVariableArray.
        const auto* items = static_cast<const AIVariableArray*>(host.GetManager()->ResolveHandle(table)->object);
        std::vector<std::string> pieces;
        // Starts at 1 to step over the number 7. When nothing was appended the count is 1 and the
        // loop does not run.
        for (u32 i = 1; i < items->GetCount(); ++i) {
            EXPECT_EQ((*items)[i].type, AIVariable::kTypeString);
            pieces.emplace_back((*items)[i].GetString());
        }
        EXPECT_EQ(pieces, c.pieces) << c.text;
        EXPECT_EQ((*items)[0].GetNumber(), 7.0f);
    }
    // A number in place of the table gives false.
    EXPECT_EQ(Show(host.Call(Slot::string_explode, {host.S("a,b"), Host::N(1), host.S(",")}).results[0]), "false");
}

// Numbers are fitted to the conversion first: %d cuts 12.9 to 12 and holds 1e20 at 2147483647, and
// %u turns -5 into 0. A missing argument prints as 0 for %d and as nothing for %s. A nil format
// gives an empty text without a warning.
TEST(ScriptAPIStringFormat, ConversionsFollowPrintfWithinTheirLimits) {
    Host host;
    Host::Scope scope(host);
    // Longer than any two-digit width, and used seven times in one row to make a result of 1052
    // characters.
    const std::string long150(150, 'q');
    // An empty warning means that the log is not looked at, not that it has to be empty.
    struct Case {
        std::vector<Value> arguments;
        std::string expected;
        std::string warning;  // a line the call logs, or ""
    };
    // Width and precision take two digits at most. With a third, the specification is dropped with
    // a warning and its letter stays as plain text, so "%123d" gives "d". An unknown option prints
    // nothing but still uses up its argument: "%q%d" with 1 and 2 gives "2". A specification cut
    // off by the end of the format is dropped silently, as in "abc%-5".
    const std::vector<Case> cases = {
        {{host.S("%.2f"), Host::N(3.14159f)}, "3.14", ""},
        {{host.S("%-3d|"), Host::N(7)}, "7  |", ""},
        {{host.S("%d%%"), Host::N(50)}, "50%", ""},
        {{host.S("%q"), Host::N(1)}, "", "invalid option to `format'"},
        {{host.S("%d")}, "0", ""},
        {{host.S("[%s]")}, "[]", ""},
        {{host.S("%s"), host.S(long150)}, long150, ""},
        {{host.S("%10s"), host.S(long150)}, long150, ""},
        {{host.S("%.3s"), host.S(long150)}, "qqq", ""},
        {{host.S("%5s"), host.S("ab")}, "   ab", ""},
        {{host.S("%f"), Host::N(std::numeric_limits<float>::quiet_NaN())}, "nan", ""},
        {{host.S("%d"), Host::N(1e20f)}, "2147483647", ""},
        {{host.S("%u"), Host::N(-5)}, "0", ""},
        {{host.S("%x"), Host::N(255)}, "ff", ""},
        {{host.S("%s=%d"), host.S("hp"), Host::N(12.9f)}, "hp=12", ""},
        {{host.S("%q%d"), Host::N(1), Host::N(2)}, "2", "invalid option to `format'"},
        {{host.S("%123d"), Host::N(5)}, "d", "invalid format (width or precision too long)"},
        {{host.S("%.123f"), Host::N(5)}, "f", "invalid format (width or precision too long)"},
        {{host.S("%99.99f"), Host::N(1e38f)}, Printed("%99.99f", 1e38f), ""},
        {{host.S("%-------------------d"), Host::N(5)}, "", "invalid format (too long)"},
        {{host.S("abc%")}, "abc", ""},
        {{host.S("a%cb"), Host::N(0)}, "ab", ""},
        {{host.S("%s%s%s%s%s%s%s|%d"), host.S(long150), host.S(long150), host.S(long150), host.S(long150),
          host.S(long150), host.S(long150), host.S(long150), Host::N(3)},
         long150 + long150 + long150 + long150 + long150 + long150 + long150 + "|3",
         ""},
        {{host.S("abc%-5")}, "abc", ""},
        {{host.S("")}, "", ""},
        {{Host::Nil(), Host::N(1)}, "", ""},
    };
    for (const Case& c : cases) {
        const Host::CallResult r = host.Call(Slot::string_format, c.arguments);
        // Stops the test here, since the next line reads results[0].
        ASSERT_EQ(r.count, 1);
        const std::string shown = Show(r.results[0]);
        EXPECT_EQ(shown, c.expected) << Show(c.arguments[0]);
        if (!c.warning.empty()) {
            // The whole logged line has to equal the warning, unlike a search for a part of it.
            EXPECT_NE(std::find(r.log.begin(), r.log.end(), c.warning), r.log.end()) << Show(c.arguments[0]);
        }
    }
}

// Digests come back as lower-case hexadecimal with leading zeros kept, so the CRC of an empty text
// is eight zeros. A nil text gives the same CRC.
TEST(ScriptAPIStringCodings, DigestsMatchTheirReferenceVectors) {
    Host host;
    Host::Scope scope(host);
    // SHA-1 works on blocks of 64 bytes, and HMAC hashes a longer key before using it. This key of
    // 80 bytes and the keys of 65 take that path, while "Jefe" is used directly. The long messages
    // follow a 64-byte inner pad: 4032 + 64 = 4096 bytes fill whole blocks, 5000 + 64 = 5064 do
    // not.
    const std::string aa80(80, '\xAA');
    const std::vector<Row> rows = {
        {Slot::string_getCRC, {host.S("")}, "00000000"},
        {Slot::string_getCRC, {Host::Nil()}, "00000000"},
        {Slot::string_getCRC, {host.S("123456789")}, "cbf43926"},
        {Slot::string_getMD5, {host.S("")}, "d41d8cd98f00b204e9800998ecf8427e"},
        {Slot::string_getMD5, {host.S("abc")}, "900150983cd24fb0d6963f7d28e17f72"},
        {Slot::string_getMD5, {host.S("message digest")}, "f96b697d7cb7938d525a2f31aaf161d0"},
        {Slot::string_getSHA1, {host.S("abc")}, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {Slot::string_getSHA1,
         {host.S("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")},
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {Slot::string_getHMACSHA1,
         {host.S("what do ya want for nothing?"), host.S("Jefe")},
         "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {Slot::string_getHMACSHA1,
         {host.S("Test Using Larger Than Block-Size Key - Hash Key First"), host.S(aa80)},
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {Slot::string_getHMACSHA1,
         {host.S(std::string(4032, 'a')), host.S(std::string(65, 'k'))},
         "72a9c0523794c45f43457f6abfaf876ecf3c1161"},
        {Slot::string_getHMACSHA1,
         {host.S(std::string(5000, 'a')), host.S(std::string(65, 'k'))},
         "ab0ed9b51bb905b06069eb626804e6206669745d"},
    };
    CheckRows(host, rows);
}

// Decoding a URL makes a single pass: "%2541" becomes "%41" and is not decoded again, and "%zz"
// stays as it is. In HTML a second space in a row becomes &#160;, and the UTF-8 pair C3 A9 and the
// lone byte E9 both encode as &#233;. Decoding gives UTF-8 for the number 8364 but the single byte
// 0x80 for the name euro.
TEST(ScriptAPIStringCodings, URLHTMLAndBase64FollowTheirRows) {
    Host host;
    Host::Scope scope(host);
    // The second argument of encodeBase64 says that the text is hexadecimal: "616263" then stands
    // for the bytes of "abc" and gives "YWJj". The number 0 switches this on just like true, and
    // only nil or no argument leaves it off. An odd count of digits or a character that is not a
    // digit gives an empty text.
    const std::vector<Row> rows = {
        {Slot::string_encodeURL, {host.S("a b&c")}, "a+b%26c"},
        {Slot::string_encodeURL, {host.S("\xC3\xA9")}, "%C3%A9"},
        {Slot::string_decodeURL, {host.S("a+b%26c")}, "a b&c"},
        {Slot::string_decodeURL, {host.S("a+")}, "a "},
        {Slot::string_decodeURL, {host.S("%zz")}, "%zz"},
        {Slot::string_decodeURL, {host.S("%2541")}, "%41"},
        {Slot::string_encodeHTML, {host.S("a  b")}, "a &#160;b"},
        {Slot::string_encodeHTML, {host.S("\xC3\xA9")}, "&#233;"},
        {Slot::string_encodeHTML, {host.S("\xE9")}, "&#233;"},
        {Slot::string_decodeHTML, {host.S("&#8364;")}, "\xE2\x82\xAC"},
        {Slot::string_decodeHTML, {host.S("&euro;")}, "\x80"},
        {Slot::string_decodeHTML, {host.S("&foo;")}, "&foo;"},
        {Slot::string_decodeHTML, {host.S("&lt;b&gt;")}, "<b>"},
        {Slot::string_encodeBase64, {host.S("abc")}, "YWJj"},
        {Slot::string_encodeBase64, {host.S("616263"), Host::B(true)}, "YWJj"},
        {Slot::string_encodeBase64, {host.S("616263"), Host::N(0)}, "YWJj"},
        {Slot::string_encodeBase64, {host.S("616263"), Host::Nil()}, "NjE2MjYz"},
        {Slot::string_encodeBase64, {host.S("616263")}, "NjE2MjYz"},
        {Slot::string_encodeBase64, {host.S("61626"), Host::B(true)}, ""},
        {Slot::string_encodeBase64, {host.S("61zz"), Host::B(true)}, ""},
        {Slot::string_encodeBase64, {host.S("6162636465"), Host::B(true)}, "YWJjZGU="},
        {Slot::string_encodeBase64, {host.S("ab")}, "YWI="},
        {Slot::string_encodeBase64, {Host::Nil()}, ""},
    };
    CheckRows(host, rows);
}
