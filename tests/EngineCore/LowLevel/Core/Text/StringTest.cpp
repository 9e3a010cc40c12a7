/*
 * Checks the String class: its empty forms, editing, searching, comparison, number conversion,
 * formatting, paths, storage failure and permanent texts. Most tests either run a table of cases
 * through one method or apply a chain of edits to one String, where each expected value depends on
 * the edits before it. Two lengths matter throughout: GetLength counts the terminator and
 * GetTextLength does not. Results are mostly compared as std::string copies, while tests about
 * storage look at the buffer pointer, the length field or the allocation count.
 */
#include "EngineCore/LowLevel/Core/Text/String.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "support/RefusingAllocator.h"
#include "support/DecimalCommaLocale.h"

namespace {

// Copies by length and not up to the first NUL, so stray bytes after a NUL would show in a
// comparison.
std::string Text(const String& s) {
    return std::string(s.GetText(), s.GetTextLength());
}

// Emptiness has two forms: no buffer with length 0, and a buffer holding just the terminator with
// length 1. Code that tests only for length 0 would miss the second.
TEST(String, EmptyForms) {
    String fromEmpty("");
    EXPECT_EQ(fromEmpty.GetLength(), 0u);
    EXPECT_EQ(fromEmpty.GetBuffer(), nullptr);
    String fromNull(nullptr);
    EXPECT_EQ(fromNull.GetLength(), 0u);
    // Appending has to work without an existing buffer; the new length 2 is the x plus its
    // terminator.
    fromEmpty.AppendChar('x');
    EXPECT_EQ(fromEmpty.GetLength(), 2u);
    EXPECT_STREQ(fromEmpty.GetBuffer(), "x");

    // Removing every byte keeps a 1-byte buffer, treated as empty everywhere.
    String removed("abc");
    removed.Remove(0, 3);
    EXPECT_EQ(removed.GetLength(), 1u);
    EXPECT_TRUE(removed.IsEmpty());
    EXPECT_TRUE(removed.EqualsCString(""));
    EXPECT_TRUE(removed.EqualsCString(nullptr));
    EXPECT_EQ(removed.Compare(String(""), true), 0);
    EXPECT_EQ(removed.Compare(String(""), false), 0);
    EXPECT_EQ(removed.Find("a", 0, -1, true, false), -1);
    EXPECT_FALSE(removed.ToBool(nullptr));
    removed.Append(String("z"));
    // Length 2 shows that the z took the place of the old terminator. Keeping that terminator in
    // front would give 3 and a text that reads as empty.
    EXPECT_EQ(removed.GetLength(), 2u);
    EXPECT_STREQ(removed.GetBuffer(), "z");

    // Out-of-range edits change nothing.
    String text("hello");
    // Offset 3 plus count 3 is 6, past the five characters, so the whole call is refused and not
    // shortened to "lo". Likewise an insert may go at 5, the end, but not at 6.
    text.Remove(3, 3);
    text.Insert(String("x"), 6);
    EXPECT_EQ(Text(text), "hello");
}

TEST(String, Editing) {
    String s("world");
    s.Insert(String("hello "), 0);
    s.Insert(String("!"), s.GetTextLength());
    EXPECT_EQ(Text(s), "hello world!");
    // Takes out the six bytes of " world", from the space at 5 up to but not including the
    // exclamation mark.
    s.Remove(5, 6);
    EXPECT_EQ(Text(s), "hello!");
    s.ReplaceChar('l', 'L');
    EXPECT_EQ(Text(s), "heLLo!");
    s.Reverse();
    EXPECT_EQ(Text(s), "!oLLeh");
    s.AppendText(nullptr);
    s.AppendTextIfNotEmpty("");
    s.AppendText("ab");
    EXPECT_EQ(Text(s), "!oLLehab");

    // Binary data never travels in a String.
    String bytes("a");
    const char zeroFirst[] = {0, 'b', 'c'};
    bytes.AppendBytes(3, zeroFirst);
    // A block whose first byte is zero counts as empty, so the length stays 2 whatever follows
    // that byte.
    EXPECT_EQ(bytes.GetLength(), 2u);
    const char withZero[] = {'b', 0, 'c'};
    bytes.AppendBytes(3, withZero);
    // Here the zero is not first, so all three bytes are copied: 1 + 3 + the terminator = 5. The
    // comparison below covers the terminator too.
    EXPECT_EQ(bytes.GetLength(), 5u);
    EXPECT_EQ(std::memcmp(bytes.GetBuffer(), "ab\0c", 5), 0);
    bytes.SetBytes(2, "xyz");
    EXPECT_EQ(Text(bytes), "xy");
    bytes.SetBytes(3, zeroFirst);
    EXPECT_TRUE(bytes.IsEmpty());

    // Self-referencing edits.
    String self("ab");
    // The source is the String being changed, so its bytes must still be readable while the buffer
    // grows or shifts. "ab" becomes "abab"; inserting that at 1 gives "a" + "abab" + "bab".
    self.Append(self);
    self.Insert(self, 1);
    EXPECT_EQ(Text(self), "aababbab");
    self.InitConcat(self, self);
    EXPECT_EQ(Text(self), "aababbabaababbab");
    self.InitLeft(self, 3);
    EXPECT_EQ(Text(self), "aab");
    // A count beyond the end is cut to what is left, unlike in Remove, which refuses it.
    self.InitSubstring(self, 1, 100);
    EXPECT_EQ(Text(self), "ab");
    // The argument points into the String's own buffer, which growing may replace. "ab" gains "b",
    // then "bb" to make "abbbb", and dropping the first byte leaves "bbbb".
    self.AppendText(self.GetText() + 1);
    self.AppendBytes(2, self.GetText() + 1);
    self.Remove(0, 1);
    EXPECT_EQ(Text(self), "bbbb");
    self.SetBytes(1, self.GetText() + 1);
    EXPECT_EQ(Text(self), "b");
    // A start past the text gives an empty String and not an unchanged one.
    self.InitSubstring(self, 5, 1);
    EXPECT_TRUE(self.IsEmpty());
    String joined;
    joined.InitConcatCString(String("dir/"), "file");
    EXPECT_EQ(Text(joined), "dir/file");
}

TEST(String, FindFamily) {
    struct Case {
        const char* method;  // F Find, L FindLast, f FindFirstOf, l FindLastOf
        const char* text;
        const char* needle;
        u32 start;
        // -1 stands for the end of the text. Otherwise the meaning depends on the method: Find,
        // FindLast and FindFirstOf stop before this offset, while FindLastOf also tests the byte
        // at it.
        i32 end;
        bool caseSensitive;
        bool wholeWord;
        i32 expected;
    };
    // The methods treat a too large end differently: for "hello", Find gives -1 with end 6, while
    // FindLast takes 6 or 100 as the end of the text. A whole word may touch an underscore, so
    // "Foo" is found in "Foo_bar" but not in "Foobar".
    const Case cases[] = {
        {"F", "hello", "lo", 0, -1, true, false, 3},
        {"F", "hello", "lo", 0, 5, true, false, 3},
        {"F", "hello", "lo", 0, 6, true, false, -1},  // end == length field
        {"L", "hello", "l", 0, 6, true, false, 3},    // treated as the end
        {"L", "hello", "l", 0, 100, true, false, 3},
        {"F", "hello", "lo", 0, 4, true, false, -1},  // must lie wholly inside
        {"F", "hello", "l", 3, 2, true, false, -1},   // end < start
        {"F", "hello", "h", 6, -1, true, false, -1},  // start at the length field
        {"F", "hello", "h", 99, -1, true, false, -1},
        {"F", "hello", "", 0, -1, true, false, -1},
        {"F", "hello", nullptr, 0, -1, true, false, -1},
        {"F", "", "a", 0, -1, true, false, -1},
        {"F", "hello", "x", 0, -7, true, false, -1},
        {"F", "HeLLo", "ll", 0, -1, false, false, 2},
        {"F", "HeLLo", "ll", 0, -1, true, false, -1},
        {"F", "Foo_bar", "Foo", 0, -1, true, true, 0},
        {"F", "Foobar", "Foo", 0, -1, true, true, -1},
        {"F", "xFoo Foo", "Foo", 0, -1, true, true, 5},  // a rejected one does not stop the search
        {"F", "Foobar", "Foo", 0, 3, true, true, 0},     // the byte after end is not looked at
        {"L", "Foo Foox", "Foo", 0, -1, true, true, 0},
        {"L", "abcabc", "abc", 1, -1, true, false, 3},
        {"L", "abcabc", "abc", 4, -1, true, false, -1},
        {"f", "a/b/c", "/", 0, -1, true, false, 1},
        {"f", "a/b/c", "/", 2, -1, true, false, 3},
        {"f", "a/b/c", "/", 0, 1, true, false, -1},  // position end is never tested
        {"f", "abc", "C", 0, -1, false, false, 2},
        {"f", "abc", "C", 0, -1, true, false, -1},
        {"f", "abc", "c", 0, 99, true, false, 2},
        {"l", "a/b/c", "/", 0, -1, true, false, 3},  // from the last byte
        {"l", "a/b/c/", "/", 0, -1, true, false, 5},
        {"l", "a/b/c", "/", 0, 1, true, false, 1},  // end included
        {"l", "a/b/c", "/", 2, 2, true, false, -1},
        {"l", "a/b/c", "/", 0, 99, true, false, 3},
        {"l", "abc", "", 0, -1, true, false, -1},
    };
    for (const Case& c : cases) {
        const String text(c.text);
        i32 result = 0;
        // The letter's case picks the method. The two set searches take no whole-word flag, so
        // that column has no effect on their rows.
        switch (c.method[0]) {
            case 'F':
                result = text.Find(c.needle, c.start, c.end, c.caseSensitive, c.wholeWord);
                break;
            case 'L':
                result = text.FindLast(c.needle, c.start, c.end, c.caseSensitive, c.wholeWord);
                break;
            case 'f':
                result = text.FindFirstOf(c.needle, c.start, c.end, c.caseSensitive);
                break;
            default:
                result = text.FindLastOf(c.needle, c.start, c.end, c.caseSensitive);
                break;
        }
        // A null needle is replaced before printing, because streaming a null char pointer is
        // undefined.
        EXPECT_EQ(result, c.expected) << c.method << " '" << c.text << "' '" << (c.needle ? c.needle : "(null)") << "' "
                                      << c.start << ".." << c.end;
    }
}

TEST(String, CompareAndAffixes) {
    struct Case {
        const char* a;
        const char* b;
        bool caseSensitive;
        i32 expected;
    };
    // Results are exactly -1, 0 or 1. Bytes compare as unsigned, so 0xE9 (233) sorts after a (97);
    // as signed chars it would be negative and sort before. When one text is the start of the
    // other, the shorter sorts first.
    const Case cases[] = {
        {"abc", "ABC", false, 0}, {"abc", "abd", false, -1}, {"ABD", "abc", false, 1}, {"ab", "ABC", false, -1},
        {"abc", "AB", false, 1},  {"", "", false, 0},        {"", "a", false, -1},     {"abc", "abc", true, 0},
        {"B", "a", true, -1},     {"ab", "abc", true, -1},   {"\xE9", "a", true, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String(c.a).Compare(String(c.b), c.caseSensitive), c.expected) << c.a << " vs " << c.b;
    }
    const String path("data/file.txt");
    EXPECT_TRUE(path.StartsWith(String("data/")));
    EXPECT_TRUE(path.StartsWith(String("")));
    EXPECT_TRUE(path.StartsWith(path));
    EXPECT_FALSE(path.StartsWith(String("Data")));
    EXPECT_TRUE(path.EndsWith(String(".txt")));
    // This suffix is longer than the text, so its start would fall before the first byte; the
    // lengths must rule it out before bytes are compared.
    EXPECT_FALSE(path.EndsWith(String("data/file.txt.bak")));
    EXPECT_FALSE(String("").EndsWith(String("a")));
    EXPECT_TRUE(path.EqualsCString("data/file.txt"));
    EXPECT_FALSE(path.EqualsCString("data/file.TXT"));
    EXPECT_FALSE(path.EqualsCString("data"));
}

TEST(String, ParseFloat) {
    struct Case {
        const char* text;
        bool strict;
        bool ok;
        float value;
    };
    // The grammar is loose even in strict mode: a sign may stand between digits, so "1+2" reads as
    // 12 and "0-3" as -3, and a lone "-" is negative zero. Strict mode does refuse leading spaces,
    // letters such as x and a sign at the end. "1.2.3" adds up as 1 + 0.2 + 0.3 = 1.5.
    const Case cases[] = {
        {"1.5e2", true, true, 150.0f}, {" 1.5", true, false, 0.0f},    {" 1x", false, true, 1.0f},
        {"1x", true, false, 0.0f},     {"-", true, true, -0.0f},       {"5-", true, false, 0.0f},
        {"1+2", true, true, 12.0f},    {"-2.25", true, true, -2.25f},  {"2e-1", true, true, 0.2f},
        {"   ", false, true, 0.0f},    {"", false, false, 0.0f},       {"0-3", true, true, -3.0f},
        {"1e", true, true, 1.0f},      {"1e99", true, true, INFINITY},
        // A further '.' starts the tenths again, in either mode.
        {"1.2.3", true, true, 1.5f},   {"1.25.5", false, true, 1.75f}, {".5.5x", false, true, 1.0f},
    };
    for (const Case& c : cases) {
        // Starts away from zero so that the clearing on failure can be seen.
        float value = 123.0f;
        EXPECT_EQ(String::ParseFloat(c.text, static_cast<u32>(std::strlen(c.text)), c.strict, &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(value, c.value) << c.text;
            // Negative zero compares equal to zero, so the sign has to be checked on its own.
            EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
        } else {
            EXPECT_EQ(value, 0.0f) << c.text;  // the output is cleared first
        }
    }
    // A length shorter than the text bounds the scan.
    float value = 0.0f;
    EXPECT_TRUE(String::ParseFloat("12345", 2, true, &value));
    EXPECT_EQ(value, 12.0f);
    EXPECT_FALSE(String::ParseFloat(nullptr, 3, true, &value));

    EXPECT_TRUE(String("1.5").ToFloat(&value));
    EXPECT_EQ(value, 1.5f);
    EXPECT_TRUE(String("1.2.3").ToFloat(&value));
    EXPECT_EQ(value, 1.5f);
    // A null output is allowed and still gives the verdict on the text.
    EXPECT_TRUE(String("1e+-.").ToFloat(nullptr));
    EXPECT_FALSE(String("1a").ToFloat(nullptr));
    EXPECT_FALSE(String("").ToFloat(nullptr));
    EXPECT_FALSE(String("").ToFloat(&value));
}

TEST(String, ToUIntAndToBool) {
    struct Case {
        const char* text;
        bool ok;
        u32 value;
    };
    // Values too large for 32 bits are clamped and still reported as success: 4294967296 gives
    // UINT32_MAX. Only a lower-case "0x" selects hexadecimal, and it needs at least one digit
    // after it.
    const Case cases[] = {
        {"0x1F", true, 31},
        {"0xff", true, 255},
        {"0x", false, 0},
        {"12a", false, 0},
        {"-1", false, 0},
        {"", false, 0},
        {"7", true, 7},
        {"42", true, 42},
        {"0X1F", false, 0},
        {"4294967295", true, UINT32_MAX},
        {"4294967296", true, UINT32_MAX},
        {"123456789012345678901234567890", true, UINT32_MAX},
        {"0x123456789", true, UINT32_MAX},
    };
    for (const Case& c : cases) {
        u32 value = 5;
        EXPECT_EQ(String(c.text).ToUInt(&value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    bool flag = false;
    EXPECT_TRUE(String("true").ToBool(&flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(String("false").ToBool(&flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(String("True").ToBool(&flag));
    // The whole text has to match; a correct beginning is not enough.
    EXPECT_FALSE(String("truex").ToBool(nullptr));
}

TEST(String, NumbersToText) {
    // The magnitude 2147483648 does not fit in a signed int, so simply negating the value first
    // would overflow.
    EXPECT_EQ(Text(String::FromInt(INT_MIN)), "-2147483648");
    EXPECT_EQ(Text(String::FromInt(INT_MAX)), "2147483647");
    EXPECT_EQ(Text(String::FromInt(0)), "0");
    EXPECT_EQ(Text(String::FromInt(-7)), "-7");
    EXPECT_EQ(Text(String::FromUInt(255, 16)), "ff");
    EXPECT_EQ(Text(String::FromUInt(UINT32_MAX, 10)), "4294967295");
    EXPECT_EQ(Text(String::FromUInt(0, 16)), "0");
    EXPECT_EQ(Text(String::FromFloat(1.5f)), "1.500000");
    // The sign of a NaN is dropped, so the text does not depend on how the platform prints it.
    EXPECT_EQ(Text(String::FromFloat(-NAN)), "nan");
}

TEST(String, Format) {
    String s("abc");
    // Two arguments point into the String being overwritten, so the result must be complete before
    // the old buffer is changed or released.
    s.Format("%s-%s-%d", s.GetText(), s.GetText(), 7);
    EXPECT_EQ(Text(s), "abc-abc-7");
    s.Format("%s", "");
    EXPECT_EQ(s.GetLength(), 0u);

    s.Format("%3000d", 1);
    // Longer output is cut, not refused: of 3000 requested characters 2047 remain, or 2048 bytes
    // with the terminator.
    EXPECT_EQ(s.GetTextLength(), 2047u);

    // The working buffer is per thread.
    std::string results[2];
    std::thread threads[2];
    for (int t = 0; t < 2; ++t) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // only its own result slot, and the slots are read after both joins, so no lock is needed.
        threads[t] = std::thread([t, &results] {
            for (int i = 0; i < 2000; ++i) {
                String line;
                line.Format("thread %d line %d", t, i);
                if (i == 1999) {
                    results[t] = Text(line);
                }
            }
        });
    }
    threads[0].join();
    threads[1].join();
    EXPECT_EQ(results[0], "thread 0 line 1999");
    EXPECT_EQ(results[1], "thread 1 line 1999");
}

TEST(String, Paths) {
    const String path("a/b/c.txt");
    // The second argument drops the trailing slash. The third decides what a path without a slash
    // gives: the whole input when false, an empty String when true.
    EXPECT_EQ(Text(String::ExtractDirectory(path, false, false)), "a/b/");
    EXPECT_EQ(Text(String::ExtractDirectory(path, true, false)), "a/b");
    EXPECT_EQ(Text(String::ExtractDirectory(String("c.txt"), false, false)), "c.txt");
    EXPECT_TRUE(String::ExtractDirectory(String("c.txt"), false, true).IsEmpty());
    EXPECT_EQ(Text(String::ExtractDirectory(String("/c"), true, true)), "");

    String directory("keep");
    String file("keep");
    EXPECT_FALSE(String("c.txt").SplitPath(directory, file, false));
    // With no slash to split at, the call returns false and leaves both outputs as they were.
    EXPECT_EQ(Text(directory), "keep");
    EXPECT_TRUE(path.SplitPath(directory, file, true));
    EXPECT_EQ(Text(directory), "a/b");
    EXPECT_EQ(Text(file), "c.txt");
    String self("x/y/");
    // The source is also the directory output, so the file part must not be read from it after it
    // has been overwritten. The last slash ends "x/y/", which leaves the file name empty.
    EXPECT_TRUE(self.SplitPath(self, file, false));
    EXPECT_EQ(Text(self), "x/y/");
    EXPECT_TRUE(file.IsEmpty());
}

TEST(String, ReplaceAllAndTrims) {
    struct Case {
        const char* text;
        const char* find;
        const char* replacement;
        bool useSeparators;
        const char* separators;
        const char* expected;
    };
    // In "aaab" the match starts at 1, inside a failed attempt from 0, so the search may not skip
    // the bytes it has already compared. Matches do not overlap: "aaaa" holds two "aa". With
    // separators on, a match next to a listed byte is left alone: the n in "concat" protects its
    // "cat", and an empty list protects nothing.
    const Case cases[] = {
        {"aaab", "aab", "x", false, "", "ax"},
        {"aaaa", "aa", "b", false, "", "bb"},
        {"abab", "ab", "", false, "", ""},
        {"a.b.c", ".", "::", false, "", "a::b::c"},
        {"abc", "", "x", false, "", "abc"},
        {"abc", "abcd", "x", false, "", "abc"},
        {"cat concat cat", "cat", "dog", true, "n", "dog concat dog"},
        {"cat concat", "cat", "dog", true, "", "dog condog"},
        {"x", "x", "yy", false, "", "yy"},
    };
    for (const Case& c : cases) {
        String s(c.text);
        s.ReplaceAll(String(c.find), String(c.replacement), c.useSeparators, String(c.separators));
        EXPECT_EQ(Text(s), c.expected) << c.text << " / " << c.find;
        if (c.expected[0] == 0) {
            // An empty result must have length 0, not the 1-byte form that Remove leaves behind.
            EXPECT_EQ(s.GetLength(), 0u);
        }
    }

    String trimmed("  \thi there\t ");
    // The argument is a set of bytes to strip in any order, not a prefix.
    trimmed.TrimLeft(" \t");
    EXPECT_EQ(Text(trimmed), "hi there\t ");
    trimmed.TrimRight(" \t");
    EXPECT_EQ(Text(trimmed), "hi there");
    // An empty or null set strips nothing.
    trimmed.TrimRight("");
    trimmed.TrimLeft(nullptr);
    EXPECT_EQ(Text(trimmed), "hi there");
    String all("abba");
    all.TrimRight("ab");
    EXPECT_EQ(all.GetLength(), 0u);
    all.SetText("abba");
    all.TrimLeft("ba");
    EXPECT_EQ(all.GetLength(), 0u);
}

TEST(String, SurvivesRelocationInContainers) {
    Array<String> array;
    SortedHashTable<String, String> table;
    for (u32 i = 0; i < 300; ++i) {
        String text;
        // The same String serves as array element and table key, so both containers need working
        // copies after this local is gone.
        text.Format("text number %u with some length", i);
        ASSERT_GE(array.Add(text), 0);
        ASSERT_TRUE(table.Add(text, String::FromUInt(i, 10)));
    }
    // The insert moves the elements up by one and the removal at 1 takes out number 0, so the
    // later ones are back at their old indexes and 299 still holds text 299.
    array.InsertAt(0, String("front"));
    array.RemoveAt(1);
    EXPECT_EQ(Text(array[0]), "front");
    EXPECT_EQ(Text(array[299]), "text number 299 with some length");
    u32 index = 0;
    ASSERT_TRUE(table.Find(String("text number 123 with some length"), &index));
    EXPECT_EQ(Text(table.GetValueAt(index)), "123");
}

TEST(String, FailedStorageLeavesTheStringEmpty) {
    const std::string big(1000, 'x');
    String s("short");
    // Created after s, so that "short" gets its storage before allocations are refused.
    RefusingAllocator refuse;
    s.SetText(big.c_str());
    // The old text is not kept when the larger buffer cannot be had; the String ends up without a
    // buffer.
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_EQ(s.GetBuffer(), nullptr);
    s.AppendText(big.c_str());
    EXPECT_EQ(s.GetLength(), 0u);
}

// A permanent text lies in read-only storage here: any write to it or any
// release of it would crash or log.
TEST(String, PermanentTextIsNeverWrittenOrReleased) {
    static const char kName[] = "name";
    // Lives from before the first count until after the last one, so its own storage does not
    // affect the comparison.
    const String warm("short");
    const i32 blocksBefore = Memory::GetAllocationCount();
    {
        String copy;
        String moved;
        {
            String s;
            s.SetPermanent(kName, 4);
            EXPECT_EQ(s.GetBuffer(), kName);
            // The call is given four characters, but the length field counts the terminator as
            // usual.
            EXPECT_EQ(s.GetLength(), 5u);
            copy = s;
            // A copy gets a buffer of its own, so later edits to it cannot reach the constant.
            EXPECT_NE(copy.GetBuffer(), kName);
            EXPECT_EQ(Text(copy), "name");
            moved = static_cast<String&&>(s);
            // A move hands over the pointer itself and leaves the source empty. s is destroyed at
            // the end of this block while moved still refers to the same constant.
            EXPECT_EQ(moved.GetBuffer(), kName);
            EXPECT_EQ(s.GetLength(), 0u);
        }
        struct Edit {
            void (*apply)(String&);
            const char* expected;
        };
        // Each edit must leave the constant behind, even those that keep the length, such as
        // ReplaceChar and Reverse, which could otherwise be done in place.
        const Edit edits[] = {
            {[](String& t) { t.Set(String("wxyz")); }, "wxyz"},  // same length as the permanent text
            {[](String& t) { t.ReplaceChar('a', 'o'); }, "nome"}, {[](String& t) { t.Reverse(); }, "eman"},
            {[](String& t) { t.AppendChar('s'); }, "names"},      {[](String& t) { t.Remove(0, 4); }, ""},
            {[](String& t) { t.SetPermanent(nullptr, 3); }, ""},  {[](String& t) { t.SetText("other"); }, "other"},
        };
        for (const Edit& edit : edits) {
            String t;
            t.SetPermanent(kName, 4);
            edit.apply(t);
            EXPECT_EQ(Text(t), edit.expected);
            EXPECT_NE(t.GetBuffer(), kName);
        }
        String other("abcd");
        other.SetPermanent(kName, 4);  // gives its own buffer back first
        EXPECT_EQ(other.GetBuffer(), kName);
    }
    EXPECT_STREQ(kName, "name");
    // Read after the Strings in the block are destroyed: a higher count would mean a lost block, a
    // lower one a release too many.
    EXPECT_EQ(Memory::GetAllocationCount(), blocksBefore);
}

// Under such a locale the C library prints 1.5 with a comma and stops reading at the dot, so the
// conversions must not depend on the current locale.
TEST(String, FloatTextIgnoresADecimalCommaLocale) {
    DecimalCommaLocale comma;
    // The locale may not be installed on the machine; the test is then skipped and not failed.
    if (!comma.IsActive()) {
        GTEST_SKIP() << DecimalCommaLocale::kSkipReason;
    }
    EXPECT_EQ(Text(String::FromFloat(1.5f)), "1.500000");
    EXPECT_EQ(Text(String::FromFloat(-0.25f)), "-0.250000");
    float value = 0.0f;
    EXPECT_TRUE(String("1.5").ToFloat(&value));
    EXPECT_EQ(value, 1.5f);
}

}  // namespace
