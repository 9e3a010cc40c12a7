/*
 * Checks the pattern search, wildcard match and HTML and URL coding of String, mostly through
 * tables of inputs and expected results. The pattern and wildcard tests run in a fixture that
 * hooks the log, so a refused pattern shows by its warning as well as by its false result. The
 * hook writes to one shared list, which has to be cleared before each check that counts warnings.
 * The coding tests use no hook and share a helper that applies an in-place method to a fresh
 * String.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

namespace {

// Kept at namespace scope because the hook is a plain function pointer and carries no state of its
// own.
std::vector<std::string> gWarnings;
void RecordWarning(u32, const char* text) {
    gWarnings.push_back(text);
}

class StringPatternTest : public ::testing::Test {
protected:
    void SetUp() override {
        gWarnings.clear();
        Log::SetWarningHook(RecordWarning);
    }
    // Without this the hook would stay installed and go on recording for tests outside the
    // fixture.
    void TearDown() override { Log::SetWarningHook(nullptr); }
};

TEST_F(StringPatternTest, FindPatternCases) {
    struct Case {
        std::string text;
        std::string pattern;
        bool found;
        u32 start;
        u32 end;
        const char* warning;  // null: none
    };
    const std::string tooManyCaptures = std::string(33, '(') + std::string(33, ')');
    // Start is inclusive and end exclusive: the digits of "ab123c" sit at 2, 3 and 4, so "%d+"
    // reports 2 and 5. Bytes checked by "%f(...)" lie before the match and are not counted, so
    // "%f(ab)c" on "xabc" reports 3 to 4. A "-" repeats as little as it can: "a-" alone matches
    // nothing at 0, while "a-b" must stretch over "aaab". An unclosed bracket in the text is a
    // plain miss without a warning.
    const Case cases[] = {
        {"abc", "^b", false, 0, 0, nullptr},
        {"abc", "b", true, 1, 2, nullptr},
        {"abc", "^ab", true, 0, 2, nullptr},
        {"ab123c", "%d+", true, 2, 5, nullptr},
        {"aa", "(a)%1", true, 0, 2, nullptr},
        {"xaay", "(a)%1", true, 1, 3, nullptr},
        {"a1 B2", "%u%d", true, 3, 5, nullptr},
        {"aBc", "%l%u%l", true, 0, 3, nullptr},
        {"x = 5", "%s*=%s*", true, 1, 4, nullptr},
        {"abcxyz", "[^a-c]+", true, 3, 6, nullptr},
        {"a]", "[%]]", true, 1, 2, nullptr},
        {"a-b", "[%-]", true, 1, 2, nullptr},
        {"f00d!", "%x+", true, 0, 4, nullptr},
        {"hi, there", "%p", true, 2, 3, nullptr},
        {"aaab", "a-b", true, 0, 4, nullptr},
        {"aaa", "a-", true, 0, 0, nullptr},
        {"b", "a?b", true, 0, 1, nullptr},
        {"axx", "x*$", true, 1, 3, nullptr},
        {"abc", "b$", false, 0, 0, nullptr},
        {"aXb", "a.b", true, 0, 3, nullptr},
        {"f(a(b)c)d", "%b()", true, 1, 8, nullptr},
        {"f(a(b c", "%b()", false, 0, 0, nullptr},
        {"  hello", "%f[%w]%w+", true, 2, 7, nullptr},
        {"abc", "%f[%a]", true, 0, 0, nullptr},
        {"xabc", "%f(ab)c", true, 3, 4, nullptr},
        {"xbc", "%f(ab)c", false, 0, 0, nullptr},
        {"caaab", "%f(a+)b", true, 4, 5, nullptr},
        {"a(b)c", "%f(%(b%))c", true, 4, 5, nullptr},
        {"key=val", "()=()", true, 3, 4, nullptr},
        {"abc", "", true, 0, 0, nullptr},
        // Malformed patterns: a warning and no match.
        {"abc", "[ab", false, 0, 0, "malformed pattern (missing `]')"},
        {"abc", "[", false, 0, 0, "malformed pattern (missing `]')"},
        {"ab%", "b%", false, 0, 0, "malformed pattern (ends with `%')"},
        {"ab%", "%", false, 0, 0, "malformed pattern (ends with `%')"},
        {"abc", "a%b", false, 0, 0, "unbalanced pattern"},
        {"abc", "a%bx", false, 0, 0, "unbalanced pattern"},
        {"abc", "%f(ab", false, 0, 0, "malformed pattern (missing `)')"},
        {"abc", "%f(a%)", false, 0, 0, "malformed pattern (missing `)')"},
        {"abc", "%fx", false, 0, 0, "missing `[' or `(' after `%f' in pattern"},
        {"abc", "a%f", false, 0, 0, "missing `[' or `(' after `%f' in pattern"},
        {"abc", tooManyCaptures, false, 0, 0, "too many captures"},
        // Capture indexes: no capture at all gives no match; otherwise the
        // first capture stands in.
        {"a0", "%0", false, 0, 0, "invalid capture index"},
        {"aa", "%1", false, 0, 0, "invalid capture index"},
        {"aa", "(a)%2", true, 0, 2, "invalid capture index"},
        {"aa", "(a%1)", false, 0, 0, "invalid capture index"},
        {"ab", "a)b", true, 0, 2, "invalid capture index"},
        {"ab", "(a))b", true, 0, 2, "invalid capture index"},
    };
    for (const Case& c : cases) {
        gWarnings.clear();
        const String text(c.text.c_str());
        // No row expects 99, so an output left unwritten on a match shows up as a wrong offset.
        u32 start = 99;
        u32 end = 99;
        const bool found = text.FindPattern(c.pattern.c_str(), &start, &end, 0, -1);
        EXPECT_EQ(found, c.found) << c.text << " / " << c.pattern;
        if (found && c.found) {
            EXPECT_EQ(start, c.start) << c.text << " / " << c.pattern;
            EXPECT_EQ(end, c.end) << c.text << " / " << c.pattern;
        }
        // A warning does not imply a miss: "(a)%2" on "aa" warns, then reads %2 as the first
        // capture and matches 0 to 2.
        if (c.warning != nullptr) {
            // One warning for the whole search, not one for each start offset tried. ASSERT ends
            // the test here, which keeps the next line from indexing an empty list.
            ASSERT_EQ(gWarnings.size(), 1u) << c.pattern;
            EXPECT_EQ(gWarnings[0], c.warning) << c.pattern;
        } else {
            EXPECT_TRUE(gWarnings.empty()) << c.pattern << ": " << (gWarnings.empty() ? "" : gWarnings[0]);
        }
    }
}

TEST_F(StringPatternTest, FindPatternRanges) {
    const String text("abcabc");
    u32 start = 0;
    u32 end = 0;
    EXPECT_TRUE(text.FindPattern("c", &start, &end, 3, -1));
    EXPECT_EQ(start, 5u);
    EXPECT_FALSE(text.FindPattern("c", &start, &end, 3, 5));  // the source ends at 5
    EXPECT_TRUE(text.FindPattern("b$", &start, &end, 0, 2));  // "$" anchors at the range end
    EXPECT_EQ(end, 2u);
    // Start 6 equals the text length: no byte is left there, yet an empty pattern still matches.
    EXPECT_TRUE(text.FindPattern("", &start, &end, 6, 100));  // end beyond the text means the text end
    EXPECT_EQ(start, 6u);
    // The length field counts the terminator, so it is 7 for these six characters.
    EXPECT_FALSE(text.FindPattern("a", &start, &end, 7, -1));  // start at the length field
    EXPECT_FALSE(text.FindPattern("a", &start, &end, 4, 3));
    EXPECT_FALSE(text.FindPattern("a", &start, &end, 0, -2));
    EXPECT_FALSE(text.FindPattern(nullptr, &start, &end, 0, -1));
    // An empty String refuses even the empty pattern, which does match at 0 in "abc".
    EXPECT_FALSE(String().FindPattern("", &start, &end, 0, -1));
    // The frontier looks at the byte before the range start.
    EXPECT_TRUE(text.FindPattern("%f[a]", &start, &end, 1, -1));
    // Offsets 1 and 2 hold b and c, which are outside the set; at 3 an a follows a c, so the
    // frontier opens there.
    EXPECT_EQ(start, 3u);
}

TEST_F(StringPatternTest, RunawayPatternsAreCutOff) {
    const String many(std::string(5000, 'a').c_str());
    u32 start = 0;
    u32 end = 0;
    // Deeply nested look-behinds exceed the recursion cap.
    std::string deep = "a";
    for (int i = 0; i < 250; ++i) {
        deep = "%f(" + deep + ")";
    }
    EXPECT_FALSE(many.FindPattern(deep.c_str(), &start, &end, 0, -1));
    ASSERT_EQ(gWarnings.size(), 1u);
    EXPECT_EQ(gWarnings[0], "pattern too complex");

    std::string optional;
    // The text has enough a's for all 300 optional items, so a match exists; the false result
    // comes from the cut-off and not from the text.
    for (int i = 0; i < 300; ++i) {
        optional += "a?";
    }
    gWarnings.clear();
    EXPECT_FALSE(many.FindPattern(optional.c_str(), &start, &end, 0, -1));
    ASSERT_EQ(gWarnings.size(), 1u);
    EXPECT_EQ(gWarnings[0], "pattern too complex");

    // Polynomial blow-up of nested repetition stops at the step budget.
    gWarnings.clear();
    // No b occurs in the text, so without a budget the matcher would try the ways of sharing 5000
    // a's among ten repetitions, from one start offset after another.
    EXPECT_FALSE(many.FindPattern("a*a*a*a*a*a*a*a*a*a*b", &start, &end, 0, -1));
    ASSERT_EQ(gWarnings.size(), 1u);
    EXPECT_EQ(gWarnings[0], "pattern too complex");

    // Ordinary searches over long texts stay well inside the budget.
    gWarnings.clear();
    // Each x fails on the first pattern item, so the work grows only with the text length. The
    // five digits then give 60000 to 60005.
    const String digits((std::string(60000, 'x') + "12345").c_str());
    EXPECT_TRUE(digits.FindPattern("%d+", &start, &end, 0, -1));
    EXPECT_EQ(start, 60000u);
    EXPECT_EQ(end, 60005u);
    EXPECT_TRUE(gWarnings.empty());
}

TEST_F(StringPatternTest, MatchWildcard) {
    struct Case {
        const char* text;
        const char* pattern;
        u32 position;
        bool caseSensitive;
        bool match;
    };
    // The pattern has to cover the text from the position to its end, so "ab" does not match
    // "abc". Position 3 in "abc" is the end, where "*" may still match nothing; position 4 is
    // refused. Empty text or an empty pattern gives no match, not even for "*".
    const Case cases[] = {
        {"", "*", 0, true, false},
        {"abc", "", 0, true, false},
        {"abc", "a*c", 0, true, true},
        {"abbbc", "a*c", 0, true, true},
        {"abcd", "a*c", 0, true, false},
        {"abc", "abc*", 0, true, true},
        {"abc", "abc", 0, true, true},
        {"abc", "ab", 0, true, false},
        {"abc", "*", 3, true, true},
        {"abc", "**", 3, true, true},
        {"abc", "a", 3, true, false},
        {"abc", "*", 4, true, false},
        {"xabc", "ab*", 1, true, true},
        {"ABC", "a*c", 0, true, false},
        {"ABC", "a*c", 0, false, true},
        {"a.b.c", "*.c", 0, true, true},
        {"aXbXc", "*X*X*", 0, true, true},
        {"mississippi", "m*iss*ppi", 0, true, true},
        {"mississippi", "m*iss*ppx", 0, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String(c.text).MatchWildcard(c.pattern, c.position, c.caseSensitive), c.match)
            << c.text << " / " << c.pattern;
    }
    EXPECT_FALSE(String("abc").MatchWildcard(nullptr, 0, true));

    // Many stars over a long text: answered without exponential search.
    const String longText((std::string(20000, 'a') + "b").c_str());
    std::string stars;
    for (int i = 0; i < 40; ++i) {
        stars += "*a";
    }
    // The text ends in b, so a pattern ending in c must fail, but naive backtracking would first
    // try the ways of placing 40 stars. The next line shows that the same stars can also succeed.
    EXPECT_FALSE(longText.MatchWildcard((stars + "c").c_str(), 0, true));
    EXPECT_TRUE(longText.MatchWildcard((stars + "*b").c_str(), 0, true));
}

struct CodingCase {
    std::string in;
    std::string out;
};

// The result is read with its length, so a NUL byte left inside it would fail the comparison
// instead of cutting the text short.
void ExpectCoding(void (String::*coding)(), const std::vector<CodingCase>& cases) {
    for (const CodingCase& c : cases) {
        String text(c.in.c_str());
        (text.*coding)();
        EXPECT_EQ(std::string(text.GetText(), text.GetTextLength()), c.out) << c.in;
    }
}

TEST(StringCodingTest, DecodeHTML) {
    // Decoding is a single pass: "&amp;lt;" becomes "&lt;" and is not decoded again. Numeric and
    // named forms can differ: "&#8364;" gives three UTF-8 bytes, "&euro;" the single byte 0x80.
    // Numbers such as 233 give one byte, and 160 becomes a plain space. Unknown, unfinished or
    // wrongly cased names stay as they are.
    ExpectCoding(&String::DecodeHTML, {
                                          {"&amp;lt;", "&lt;"},
                                          {"&#65;", "A"},
                                          {"&#233;", "\xE9"},
                                          {"&#8364;", "\xE2\x82\xAC"},
                                          {"&#160;", " "},
                                          {"&#65536;", "\xF0\x90\x80\x80"},
                                          {"&Icirc;x", "\xCEx"},
                                          {"a &lt;b&gt; &quot;c&quot;", "a <b> \"c\""},
                                          {"&nbsp;&euro;&mdash;&copy;&eacute;", " \x80\x96\xA9\xE9"},
                                          {"&#;", ""},
                                          {"&#0;&amp;", "&amp;"},  // scanning resumes one byte on
                                          {"&#x41;", ""},
                                          {"a & b;", "a & b;"},
                                          {"&unknown;", "&unknown;"},
                                          {"&Amp;", "&Amp;"},
                                          {"&", "&"},
                                          {"&;", "&;"},
                                          {"&amp", "&amp"},
                                          {"", ""},
                                      });
}

TEST(StringCodingTest, EncodeHTML) {
    // In a run of spaces the second becomes "&#160;" and the third stays plain. A UTF-8 sequence
    // is written as one number: C3 A9 gives 3 * 64 + 41 = 233. Bytes that form no sequence, such
    // as FF, are written one by one.
    ExpectCoding(&String::EncodeHTML, {
                                          {"a  b", "a &#160;b"},
                                          {"a   b", "a &#160; b"},
                                          {" ", " "},
                                          {"\xC3\xA9", "&#233;"},
                                          {"\xE2\x82\xAC!", "&#8364;&#33;"},
                                          {"<a&b>", "&#60;a&#38;b&#62;"},
                                          {"\xFF\xC3", "&#255;&#195;"},
                                          {"a\tb\n", "a\tb\n"},
                                          {"", ""},
                                      });
}

TEST(StringCodingTest, URL) {
    // A % without two hex digits after it stays, and scanning goes on with the next byte, so
    // "%%41" gives "%A". A decoded NUL is dropped, and "%252B" is decoded only once.
    ExpectCoding(&String::DecodeURL, {
                                         {"a+b%41", "a bA"},
                                         {"x+", "x "},
                                         {"%4", "%4"},
                                         {"%zz%", "%zz%"},
                                         {"a%00b", "ab"},
                                         {"%e9%C3", "\xE9\xC3"},
                                         {"%%41", "%A"},
                                         {"%252B", "%2B"},
                                     });
    ExpectCoding(&String::EncodeURL, {
                                         {"a b-c", "a+b%2Dc"},
                                         {"\xE9", "%E9"},
                                         {"A1~", "A1%7E"},
                                         {"", ""},
                                     });
    // Round trip of every byte but NUL.
    std::string all;
    for (int c = 1; c < 256; ++c) {
        all.push_back(static_cast<char>(c));
    }
    String text(all.c_str());
    // Encoding has to come first: decoding the raw bytes would already turn the + into a space.
    text.EncodeURL();
    text.DecodeURL();
    EXPECT_EQ(std::string(text.GetText(), text.GetTextLength()), all);
}

}  // namespace
