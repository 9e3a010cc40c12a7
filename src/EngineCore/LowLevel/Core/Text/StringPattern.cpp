// String pattern search and wildcard matching.
//
// [SECTION] Limits: recursion depth and step budget
// [SECTION] Classes: single characters and sets
// [SECTION] Matcher: items, captures, balanced runs, frontiers
// [SECTION] Search: String::FindPattern
// [SECTION] Wildcard: String::MatchWildcard

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

namespace {

// [SECTION] Limits: recursion depth and step budget

constexpr i32 kMaxCaptures = 32;
// Text lengths are zero or more, so negative values in Capture::length can mark special states.
// This one means "(" was seen but no ")" has closed it yet.
constexpr i32 kCaptureOpen = -1;
// Marks a "()" capture, which records a position only. It does not count as open, so EndCapture
// passes over it when looking for a capture to close.
constexpr i32 kCapturePosition = -2;
// Nested matcher calls before a pattern counts as too complex.
constexpr u32 kMaxDepth = 200;
// Matcher steps per search; a search beyond it is too complex as well.
// Backtracking patterns such as "a*a*a*a*a*b" reach it on a few dozen
// bytes. A step costs up to a few hundred nanoseconds in sanitizer builds:
// about a million keep such a search well under a second there, and still
// let a linear pattern walk a text of a few hundred kilobytes.
constexpr u64 kStepBudget = u64{1} << 20;

constexpr char kEscape = '%';

enum PatternError : u8 {
    kErrorNone = 0,
    kErrorAbort,  // the search ends without a match
};

struct Capture {
    const char* init;
    i32 length;
};

// State shared by the nested matcher calls of one search. The step counter and the warning flag
// are pointers because a look-behind runs on its own state, yet must draw on the same budget and
// share the same single warning.
struct PatternMatchState {
    const char* sourceInit;  // the text's first byte
    const char* sourceEnd;   // end of the searched range
    const char* textEnd;     // end of the whole text (a NUL is readable there)
    const char* patternEnd;
    // Sub-pattern of a look-behind: a match must end here.
    const char* requiredEnd;
    // Number of capture entries in use; entries at or above it are stale and must not be read.
    i32 level;
    Capture capture[kMaxCaptures];
    // Match calls now active. Each way out of Match has to lower it again, or later attempts would
    // hit kMaxDepth too early.
    u32 depth;
    u64* steps;
    PatternError error;
    bool* warnedCaptureIndex;
};

// Only the first failure is logged. The error then stays set, and Match returns null at once while
// it is, so the backtracking callers unwind instead of trying their alternatives.
void Fail(PatternMatchState* ms, const char* warning) {
    if (ms->error == kErrorNone) {
        Log::Warning(0, warning);
    }
    ms->error = kErrorAbort;
}

// Charges work to the whole search. A false result means the error is already set, so a caller
// that returns null after it reports an abort, not a plain mismatch. Exactly kStepBudget steps are
// still allowed; one more fails.
bool Spend(PatternMatchState* ms, u64 count) {
    *ms->steps += count;
    if (*ms->steps > kStepBudget) {
        Fail(ms, "pattern too complex");
        return false;
    }
    return true;
}

void WarnCaptureIndex(PatternMatchState* ms) {
    if (!*ms->warnedCaptureIndex) {
        *ms->warnedCaptureIndex = true;
        Log::Warning(0, "invalid capture index");
    }
}

// [SECTION] Classes: single characters and sets

// Bit k of kClassBits[c] tells whether c is in class k of "acdlpsuwxz".
constexpr u32 kClassCount = 10;

// The numbers of k must agree with ClassIndex, as both follow the order of "acdlpsuwxz". The tests
// cover ASCII only and ignore the locale: bytes from 0x80 up are in no class, so a negated class
// accepts them.
constexpr bool InClass(u32 c, u32 k) {
    const bool lower = c >= 'a' && c <= 'z';
    const bool upper = c >= 'A' && c <= 'Z';
    const bool digit = c >= '0' && c <= '9';
    switch (k) {
        case 0:
            return lower || upper;
        case 1:
            return c < 0x20 || c == 0x7F;
        case 2:
            return digit;
        case 3:
            return lower;
        case 4:
            return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
                   (c >= 0x7B && c <= 0x7E);
        case 5:
            return c == ' ' || (c >= '\t' && c <= '\r');
        case 6:
            return upper;
        case 7:
            return lower || upper || digit;
        case 8:
            return digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        default:
            return c == 0;
    }
}

struct ClassBits {
    u16 bits[256];
};

// Runs at compile time, so a class test at run time is one lookup and a shift. The entry for 'a'
// gets bits 0, 3, 7 and 8 (letter, lower case, alphanumeric, hexadecimal), which is 0x189.
constexpr ClassBits MakeClassBits() {
    ClassBits table{};
    for (u32 c = 0; c < 256; ++c) {
        for (u32 k = 0; k < kClassCount; ++k) {
            if (InClass(c, k)) {
                table.bits[c] = static_cast<u16>(table.bits[c] | (1u << k));
            }
        }
    }
    return table;
}

constexpr ClassBits kClassBits = MakeClassBits();

// Index of a class letter (either case), or -1 for any other byte.
i32 ClassIndex(u8 cl) {
    // Setting bit 0x20 turns 'A'-'Z' into 'a'-'z' and maps no other byte onto a letter, so one
    // case per class is enough.
    switch (cl | 0x20) {
        case 'a':
            return 0;
        case 'c':
            return 1;
        case 'd':
            return 2;
        case 'l':
            return 3;
        case 'p':
            return 4;
        case 's':
            return 5;
        case 'u':
            return 6;
        case 'w':
            return 7;
        case 'x':
            return 8;
        case 'z':
            return 9;
        default:
            return -1;
    }
}

// Here cl is the byte after "%". A byte that names no class stands for itself, so "%." matches a
// dot, and an upper-case letter negates its class: "%D" rejects '7' and accepts 'x'.
bool IsClass(u8 c, u8 cl) {
    const i32 k = ClassIndex(cl);
    if (k < 0) {
        return cl == c;
    }
    const bool result = ((kClassBits.bits[c] >> k) & 1) != 0;
    const bool upper = cl >= 'A' && cl <= 'Z';
    return upper ? !result : result;
}

// End of the single-character class at p; null (and an error) when the
// pattern is malformed.
const char* ClassEnd(PatternMatchState* ms, const char* p) {
    // The result is one past the class, where a quantifier would stand: for "[a-z]+" it points at
    // the "+". The caller must pass p before patternEnd, since the first byte is read unchecked.
    const char* end = ms->patternEnd;
    const char c = *p++;
    if (c == kEscape) {
        if (p >= end) {
            Fail(ms, "malformed pattern (ends with `%')");
            return nullptr;
        }
        return p + 1;
    }
    if (c == '[') {
        if (p < end && *p == '^') {
            ++p;
        }
        // The first byte of a set is taken literally, even a ']'.
        do {
            // The body runs before the "]" test, which makes the first "]" of "[]]" a member and
            // the second the end. When the pattern runs out, the loop condition goes round once
            // more so that this check reports it.
            if (p >= end) {
                Fail(ms, "malformed pattern (missing `]')");
                return nullptr;
            }
            const char current = *p++;
            if (current == kEscape) {
                if (p >= end) {
                    Fail(ms, "malformed pattern (missing `]')");
                    return nullptr;
                }
                // Skips the escaped byte too, so the "]" of "%]" does not close the set.
                ++p;
            }
        } while (p >= end || *p != ']');
        return p + 1;
    }
    return p;
}

// p at '[', last at the closing ']'.
bool MatchSet(u8 c, const char* p, const char* last) {
    // Holds the answer for a byte that is listed in the set; a leading "^" flips it. Falling out
    // of the loop returns the opposite.
    bool found = true;
    if (*(p + 1) == '^') {
        found = false;
        ++p;
    }
    // The increment comes first, to step over the "[" or the "^".
    while (++p < last) {
        if (*p == kEscape) {
            ++p;
            if (IsClass(c, static_cast<u8>(*p))) {
                return found;
            }
        } else if (*(p + 1) == '-' && p + 2 < last) {
            // A range needs an upper bound before the closing bracket, so the "-" in "[a-]" is an
            // ordinary member. For "[a-f]" the byte 'd' passes, as 0x61 <= 0x64 <= 0x66. The
            // comparison is unsigned, which keeps bytes from 0x80 up in order.
            if (static_cast<u8>(*p) <= c && c <= static_cast<u8>(*(p + 2))) {
                return found;
            }
            // Stops on the upper bound; the loop's own increment then leaves the range.
            p += 2;
        } else if (static_cast<u8>(*p) == c) {
            return found;
        }
    }
    return !found;
}

// Tests one byte and moves nothing. ep must be what ClassEnd returned for p, because a set takes
// ep - 1 as its closing bracket. The end of the range matches no class, not even ".".
bool SingleMatch(const PatternMatchState* ms, const char* s, const char* p, const char* ep) {
    if (s >= ms->sourceEnd) {
        return false;
    }
    const u8 c = static_cast<u8>(*s);
    switch (*p) {
        case '.':
            return true;
        case kEscape:
            return IsClass(c, static_cast<u8>(*(p + 1)));
        case '[':
            return MatchSet(c, p, ep - 1);
        default:
            return static_cast<u8>(*p) == c;
    }
}

// [SECTION] Matcher: items, captures, balanced runs, frontiers

const char* Match(PatternMatchState* ms, const char* s, const char* p);

// Greedy repetition: takes the longest run, then gives back one byte at a time until the rest of
// the pattern fits. For "a*ab" on "aaab" the run is 3; the rest "ab" fails there, and succeeds
// once the run is cut to 2.
const char* MaxExpand(PatternMatchState* ms, const char* s, const char* p, const char* ep) {
    ptrdiff_t count = 0;
    while (SingleMatch(ms, s + count, p, ep)) {
        ++count;
    }
    // The run was scanned outside Match, so its length is charged here; otherwise long runs would
    // cost nothing against the budget.
    if (!Spend(ms, static_cast<u64>(count))) {
        return nullptr;
    }
    // The count is signed because an empty run is tried as well, and only -1 ends the loop.
    while (count >= 0) {
        const char* result = Match(ms, s + count, ep + 1);
        // An error ends the search, so shorter runs are not tried after one.
        if (result != nullptr || ms->error != kErrorNone) {
            return result;
        }
        --count;
    }
    return nullptr;
}

// Lazy repetition: the rest of the pattern is tried first, and one more byte is taken only when it
// fails. "<.->" on "<a><b>" therefore ends at the first ">".
const char* MinExpand(PatternMatchState* ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        const char* result = Match(ms, s, ep + 1);
        if (result != nullptr || ms->error != kErrorNone) {
            return result;
        }
        if (!SingleMatch(ms, s, p, ep) || !Spend(ms, 1)) {
            return nullptr;
        }
        ++s;
    }
}

// The caller passes p already past "(" or "()". The entry is filled before the rest is matched,
// because that rest closes it or refers to it.
const char* StartCapture(PatternMatchState* ms, const char* s, const char* p, i32 what) {
    if (ms->level >= kMaxCaptures) {
        Fail(ms, "too many captures");
        return nullptr;
    }
    ms->capture[ms->level].init = s;
    ms->capture[ms->level].length = what;
    ++ms->level;
    const char* result = Match(ms, s, p);
    if (result == nullptr) {
        // Drops the capture on failure, so the caller's next alternative starts with the captures
        // it had. On success the level stays raised.
        --ms->level;
    }
    return result;
}

const char* EndCapture(PatternMatchState* ms, const char* s, const char* p) {
    i32 l = -1;
    // Searches from the newest capture down, so ")" closes the innermost open one: in "((a)b)" the
    // first ")" closes capture 1 and the second closes capture 0.
    for (i32 i = ms->level - 1; i >= 0; --i) {
        if (ms->capture[i].length == kCaptureOpen) {
            l = i;
            break;
        }
    }
    if (l < 0) {
        WarnCaptureIndex(ms);
        if (ms->level == 0) {
            return Match(ms, s, p + 1);  // the stray ")" is skipped
        }
        l = 0;  // the first capture is closed instead
    }
    // Kept for the way back: if the rest fails, an earlier item may retry and close this capture
    // at another position, so it must look untouched.
    const i32 previous = ms->capture[l].length;
    ms->capture[l].length = static_cast<i32>(s - ms->capture[l].init);
    const char* result = Match(ms, s, p + 1);
    if (result == nullptr) {
        ms->capture[l].length = previous;
    }
    return result;
}

// p is at the opening delimiter, with the closing one next. For "%b()" on "(a(b)c)d" the count
// runs 1, 2, 1, 0 and the result points at "d".
const char* MatchBalance(PatternMatchState* ms, const char* s, const char* p) {
    if (p + 1 >= ms->patternEnd) {
        Fail(ms, "unbalanced pattern");
        return nullptr;
    }
    if (s >= ms->sourceEnd || *s != *p) {
        return nullptr;
    }
    const char open = *p;
    const char close = *(p + 1);
    i32 count = 1;
    const char* start = s;
    while (++s < ms->sourceEnd) {
        // The closing byte is tested before the opening one, so when both delimiters are the same
        // byte the second occurrence ends the run instead of nesting.
        if (*s == close) {
            if (--count == 0) {
                return Spend(ms, static_cast<u64>(s - start)) ? s + 1 : nullptr;
            }
        } else if (*s == open) {
            ++count;
        }
    }
    // The result can be ignored: the answer is null either way, and a spent budget is recorded in
    // the error. Unclosed runs are charged too, since each start may scan to the end of the range.
    Spend(ms, static_cast<u64>(s - start));
    return nullptr;
}

const char* MatchBackReference(PatternMatchState* ms, const char* s, u8 digit) {
    // '1' refers to capture 0. '0' gives -1 and so takes the path for an invalid index.
    i32 l = static_cast<i32>(digit) - '1';
    if (l < 0 || l >= ms->level || ms->capture[l].length == kCaptureOpen) {
        WarnCaptureIndex(ms);
        // With no capture to fall back on, the search is stopped. The error is set without Fail
        // because WarnCaptureIndex handles the message.
        if (ms->level == 0) {
            ms->error = kErrorAbort;
            return nullptr;
        }
        l = 0;  // the first capture is used instead
    }
    // An open or position capture has no text to compare.
    const i32 length = ms->capture[l].length;
    if (length < 0) {
        return nullptr;
    }
    // The remaining length is checked first, so the comparison below never reads past the searched
    // range.
    if (ms->sourceEnd - s < length || !Spend(ms, static_cast<u64>(length))) {
        return nullptr;
    }
    return std::memcmp(ms->capture[l].init, s, static_cast<size_t>(length)) == 0 ? s + length : nullptr;
}

// End of the "(...)" at p (p at "("), honouring nesting and escapes; null
// when it is not closed.
const char* LookBehindEnd(const PatternMatchState* ms, const char* p) {
    // Escaped bytes do not count: in "(a(b)%))" the nesting goes 1, 2, 1, the "%)" is skipped, and
    // the last ")" brings it to 0.
    i32 nesting = 0;
    for (; p < ms->patternEnd; ++p) {
        if (*p == kEscape) {
            if (++p >= ms->patternEnd) {
                return nullptr;
            }
        } else if (*p == '(') {
            ++nesting;
        } else if (*p == ')' && --nesting == 0) {
            return p;
        }
    }
    return nullptr;
}

// True when the sub-pattern [p, close) matches a stretch ending at s.
bool MatchLookBehind(PatternMatchState* ms, const char* s, const char* p, const char* close) {
    // Tries each start from the beginning of the text up to s. Setting both sourceEnd and
    // requiredEnd to s keeps repetitions from running past s and rejects matches that stop short
    // of it. Captures made in the sub-pattern live in this local state and are gone on return.
    PatternMatchState sub;
    sub.sourceInit = ms->sourceInit;
    sub.sourceEnd = s;
    sub.textEnd = ms->textEnd;
    sub.patternEnd = close;
    sub.requiredEnd = s;
    // The depth carries on from the outer call, so nested look-behinds cannot escape the recursion
    // limit.
    sub.depth = ms->depth;
    sub.steps = ms->steps;
    sub.warnedCaptureIndex = ms->warnedCaptureIndex;
    // s itself is included as a start, which lets a sub-pattern that matches nothing succeed.
    for (const char* from = ms->sourceInit; from <= s; ++from) {
        sub.level = 0;
        sub.error = kErrorNone;
        const char* end = Match(&sub, from, p);
        if (sub.error != kErrorNone) {
            // Passed on to the outer state; otherwise the outer matcher would take an abort for a
            // mismatch and go on searching.
            ms->error = sub.error;
            return false;
        }
        if (end != nullptr) {
            return true;
        }
        if (!Spend(ms, 1)) {
            return false;
        }
    }
    return false;
}

// Matches the pattern from p against the text at s and returns the end of the match, or null.
// Items with a single outcome advance s and p in the loop, while captures and repetitions recurse
// for the rest of the pattern. Nesting thus grows with those items and not with plain length:
// "abc" needs one call.
const char* Match(PatternMatchState* ms, const char* s, const char* p) {
    if (ms->error != kErrorNone) {
        return nullptr;
    }
    if (++ms->depth > kMaxDepth) {
        --ms->depth;
        Fail(ms, "pattern too complex");
        return nullptr;
    }
    const char* result = nullptr;
    for (;;) {
        if (!Spend(ms, 1)) {
            result = nullptr;
            break;
        }
        // The whole pattern is used up, which is a match, except in a look-behind that has not
        // ended exactly at its required position.
        if (p >= ms->patternEnd) {
            result = (ms->requiredEnd == nullptr || s == ms->requiredEnd) ? s : nullptr;
            break;
        }
        if (*p == '(') {
            result = (p + 1 < ms->patternEnd && *(p + 1) == ')') ? StartCapture(ms, s, p + 2, kCapturePosition)
                                                                 : StartCapture(ms, s, p + 1, kCaptureOpen);
            break;
        }
        if (*p == ')') {
            result = EndCapture(ms, s, p);
            break;
        }
        // "$" is an anchor only as the last byte of the pattern; anywhere else it falls through
        // and matches itself.
        if (*p == '$' && p + 1 == ms->patternEnd) {
            result = s == ms->sourceEnd ? s : nullptr;
            break;
        }
        if (*p == kEscape && p + 1 < ms->patternEnd) {
            const u8 next = static_cast<u8>(*(p + 1));
            if (next == 'b') {
                s = MatchBalance(ms, s, p + 2);
                if (s != nullptr) {
                    // Skips "%b" and its two delimiters.
                    p += 4;
                    continue;
                }
                result = nullptr;
                break;
            }
            if (next == 'f') {
                p += 2;
                // "%f(" is a look-behind and "%f[" a frontier. Both only test the position: p
                // advances and s stays.
                if (p < ms->patternEnd && *p == '(') {
                    const char* close = LookBehindEnd(ms, p);
                    if (close == nullptr) {
                        Fail(ms, "malformed pattern (missing `)')");
                        result = nullptr;
                        break;
                    }
                    if (!MatchLookBehind(ms, s, p + 1, close)) {
                        result = nullptr;
                        break;
                    }
                    p = close + 1;
                    continue;
                }
                if (p >= ms->patternEnd || *p != '[') {
                    Fail(ms, "missing `[' or `(' after `%f' in pattern");
                    result = nullptr;
                    break;
                }
                const char* ep = ClassEnd(ms, p);
                if (ep == nullptr) {
                    result = nullptr;
                    break;
                }
                // A frontier lies where the previous byte is outside the set and the current one
                // inside: "%f[%a]" holds at index 1 of "1abc" but not at 2. Both ends of the text
                // count as a zero byte. The whole text is consulted, not just the searched range,
                // so a search that starts or stops inside a word sees no false border there.
                const u8 previous = s == ms->sourceInit ? 0 : static_cast<u8>(*(s - 1));
                const u8 current = s < ms->textEnd ? static_cast<u8>(*s) : 0;
                if (!MatchSet(previous, p, ep - 1) && MatchSet(current, p, ep - 1)) {
                    p = ep;
                    continue;
                }
                result = nullptr;
                break;
            }
            if (next >= '0' && next <= '9') {
                s = MatchBackReference(ms, s, next);
                if (s != nullptr) {
                    p += 2;
                    continue;
                }
                result = nullptr;
                break;
            }
        }
        // A single-character class, maybe with a quantifier.
        const char* ep = ClassEnd(ms, p);
        if (ep == nullptr) {
            result = nullptr;
            break;
        }
        const char quantifier = ep < ms->patternEnd ? *ep : '\0';
        // Without a matching byte, "*", "?" and "-" still succeed with zero repetitions; "+" or no
        // quantifier fails.
        if (!SingleMatch(ms, s, p, ep)) {
            if (quantifier == '*' || quantifier == '?' || quantifier == '-') {
                p = ep + 1;  // zero repetitions
                continue;
            }
            result = nullptr;
            break;
        }
        if (quantifier == '?') {
            // Tries with the byte first. If that fails without an error, the loop goes on without
            // it: "ab?b" on "ab" needs the second way.
            result = Match(ms, s + 1, ep + 1);
            if (result == nullptr && ms->error == kErrorNone) {
                p = ep + 1;
                continue;
            }
            break;
        }
        if (quantifier == '+') {
            // The first byte has just been matched, so the expansion counts only the extra ones,
            // from s + 1.
            result = MaxExpand(ms, s + 1, p, ep);
            break;
        }
        if (quantifier == '*') {
            result = MaxExpand(ms, s, p, ep);
            break;
        }
        if (quantifier == '-') {
            result = MinExpand(ms, s, p, ep);
            break;
        }
        ++s;
        p = ep;
    }
    --ms->depth;
    return result;
}

// Where a match can start: every match of a pattern whose first item is a
// single-character class without "*", "?" or "-" begins with a byte of
// that class, so other positions are skipped without trying the matcher.
struct StartFilter {
    enum Kind : u8 { kNone, kByte, kClass, kItem } kind = kNone;
    u8 byte = 0;
    u16 mask = 0;
    // Set for an upper-case class letter: a byte then passes when its class bit is clear.
    bool invert = false;
    const char* item = nullptr;
    const char* itemEnd = nullptr;
};

// A filter must not reject a position where a match could start, so each unclear case returns
// kNone and the matcher is tried everywhere. "%D+" gives mask 4 with invert set, since "+" needs
// at least one byte. "a*b" gets no filter because it may begin with "b".
StartFilter MakeStartFilter(const char* p, const char* end) {
    StartFilter filter;
    if (p >= end) {
        return filter;
    }
    const char c = *p;
    if (c == '(' || c == ')' || (c == '$' && p + 1 == end)) {
        return filter;
    }
    const char* ep;
    if (c == kEscape) {
        // A lone "%" is left to the matcher, which reports it as malformed.
        if (p + 1 >= end) {
            return filter;
        }
        const u8 next = static_cast<u8>(p[1]);
        if (next == 'b' || next == 'f' || (next >= '0' && next <= '9')) {
            return filter;
        }
        ep = p + 2;
    } else if (c == '[') {
        // Sets are checked by the matcher's own test (the end is found by
        // the matcher, which also reports a malformed set).
        return filter;
    } else {
        ep = p + 1;
    }
    if (ep < end && (*ep == '*' || *ep == '?' || *ep == '-')) {
        return filter;
    }
    if (c == '.') {
        return filter;
    }
    if (c == kEscape) {
        const i32 k = ClassIndex(static_cast<u8>(p[1]));
        if (k >= 0) {
            filter.kind = StartFilter::kClass;
            filter.mask = static_cast<u16>(1u << k);
            filter.invert = p[1] >= 'A' && p[1] <= 'Z';
            return filter;
        }
        filter.kind = StartFilter::kByte;
        filter.byte = static_cast<u8>(p[1]);
        return filter;
    }
    filter.kind = StartFilter::kByte;
    filter.byte = static_cast<u8>(c);
    return filter;
}

// The first position from s before end that passes the filter, or end.
const char* NextCandidate(const StartFilter& filter, const char* s, const char* end) {
    switch (filter.kind) {
        case StartFilter::kByte: {
            // s must not be past end, or the size would wrap. FindPattern ensures this: start is
            // at most last, and s advances only while it is below sourceEnd.
            const void* found = std::memchr(s, filter.byte, static_cast<size_t>(end - s));
            return found != nullptr ? static_cast<const char*>(found) : end;
        }
        case StartFilter::kClass:
            while (s < end && (((kClassBits.bits[static_cast<u8>(*s)] & filter.mask) != 0) == filter.invert)) {
                ++s;
            }
            return s;
        default:
            return s;
    }
}

}  // namespace

// [SECTION] Search: String::FindPattern

bool String::FindPattern(const char* pattern, u32* matchStart, u32* matchEnd, u32 start, i32 end) const {
    // Tries start positions from left to right and reports the first match as offsets from the
    // beginning of the buffer, with matchEnd exclusive. Either output pointer may be null, and
    // neither output is written when nothing matches.
    if (pattern == nullptr || start >= mLength) {
        return false;
    }
    const u32 n = GetTextLength();
    u32 last;
    // The end is exclusive. -1 or a value past the text means the whole text; other negative
    // values are refused.
    if (end == -1 || (end >= 0 && static_cast<u32>(end) >= n + 1)) {
        last = n;
    } else if (end < 0) {
        return false;
    } else {
        last = static_cast<u32>(end);
    }
    if (start > last) {
        return false;
    }

    // Declared outside the loop so that all start positions share one budget; a fresh count for
    // each would let the total grow with the text.
    u64 steps = 0;
    bool warnedCaptureIndex = false;
    PatternMatchState ms;
    ms.sourceInit = mBuffer;
    ms.sourceEnd = mBuffer + last;
    ms.textEnd = mBuffer + n;
    ms.patternEnd = pattern + std::strlen(pattern);
    ms.requiredEnd = nullptr;
    ms.steps = &steps;
    ms.error = kErrorNone;
    ms.warnedCaptureIndex = &warnedCaptureIndex;

    // A leading "^" ties the match to start, not to the beginning of the text: with start 3 only
    // offset 3 is tried.
    const bool anchored = *pattern == '^';
    const char* p = anchored ? pattern + 1 : pattern;
    const char* s = mBuffer + start;
    const StartFilter filter = anchored ? StartFilter() : MakeStartFilter(p, ms.patternEnd);
    for (;;) {
        if (filter.kind != StartFilter::kNone) {
            s = NextCandidate(filter, s, ms.sourceEnd);
            if (s >= ms.sourceEnd) {
                return false;  // the first item needs a byte
            }
        }
        // Captures and depth begin afresh at each position; the step count and the error do not.
        ms.level = 0;
        ms.depth = 0;
        const char* e = Match(&ms, s, p);
        if (e != nullptr) {
            if (matchStart != nullptr) {
                *matchStart = static_cast<u32>(s - mBuffer);
            }
            if (matchEnd != nullptr) {
                *matchEnd = static_cast<u32>(e - mBuffer);
            }
            return true;
        }
        // The end of the range is checked after the attempt, so an empty match there is found: "$"
        // on "abc" gives 3 to 3.
        if (ms.error != kErrorNone || anchored || s >= ms.sourceEnd) {
            return false;
        }
        ++s;
    }
}

// [SECTION] Wildcard: String::MatchWildcard

bool String::MatchWildcard(const char* pattern, u32 position, bool caseSensitive) const {
    // The pattern must cover the text from position to its very end. Only "*" is special; a "?" is
    // compared like any other byte.
    if (pattern == nullptr || pattern[0] == '\0' || IsEmpty()) {
        return false;
    }
    const u32 n = GetTextLength();
    if (position > n) {
        return false;
    }
    const u8* text = reinterpret_cast<const u8*>(mBuffer) + position;
    const u32 textLength = n - position;
    const u8* p = reinterpret_cast<const u8*>(pattern);
    auto same = [caseSensitive](u8 a, u8 b) {
        if (!caseSensitive) {
            // Folds ASCII letters only; bytes of multi-byte characters are compared unchanged.
            a = (a >= 'a' && a <= 'z') ? static_cast<u8>(a - 32) : a;
            b = (b >= 'a' && b <= 'z') ? static_cast<u8>(b - 32) : b;
        }
        return a == b;
    };

    // Greedy matching that backs up to the last "*": linear in the pattern
    // for each text position, with the answers of exhaustive search.
    u32 t = 0;
    u32 pi = 0;
    bool haveStar = false;
    u32 starPattern = 0;
    u32 starText = 0;
    while (t < textLength) {
        if (p[pi] == '*') {
            while (p[pi] == '*') {
                ++pi;
            }
            // A trailing star takes whatever text is left, so no further comparison is needed.
            if (p[pi] == '\0') {
                return true;
            }
            haveStar = true;
            starPattern = pi;
            starText = t;
        } else if (p[pi] != '\0' && same(p[pi], text[t])) {
            ++pi;
            ++t;
        } else if (haveStar) {
            // After a mismatch the last star takes one more byte and the pattern resumes behind
            // it. For "*ab" on "aab" the first try fails at index 1, then the retry from there
            // matches. Earlier stars need no retry, as their shortest run leaves the most text for
            // what follows.
            pi = starPattern;
            t = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up, so only stars may remain, each matching nothing: "ab*" accepts "ab",
    // "ab*c" does not.
    while (p[pi] == '*') {
        ++pi;
    }
    return p[pi] == '\0';
}
