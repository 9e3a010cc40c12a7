#pragma once

// String: the engine's byte text with value semantics.
//
// length counts the buffer's bytes including the terminating NUL; 0 means
// empty with no buffer, and 1 (left by Remove) is treated as empty too. The
// buffer holds exactly length bytes from StringManager, or is a permanent
// text set by SetPermanent, which is never written or released: copies get
// storage of their own, and an edit copies the text first. Positions are byte
// indexes; ranges take a start and an end with -1 meaning the end of the
// text. Case folding knows ASCII only.
//
// Sections: construction and assignment, editing, comparison and search,
// conversion, paths.

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class String {
public:
    // Construction and assignment.
    String() = default;
    String(const char* text);  // NOLINT: implicit from text, as literals are used everywhere
    String(const String& other);
    String(String&& other) noexcept;
    ~String() { Clear(); }
    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;

    void Clear() {
        if (mLength == 0) {
            return;
        }
        if (mPermanent) {
            mPermanent = false;
            mBuffer = nullptr;
            mLength = 0;
            return;
        }
        ReleaseBuffer();
    }
    void Set(const String& other);
    void SetText(const char* text);
    // Replaces the contents by count bytes (which may lie in this String);
    // a leading NUL leaves it empty, as AppendBytes appends nothing then.
    void SetBytes(u32 count, const void* bytes);
    // Points at a text of count bytes followed by a NUL that stays unchanged
    // until exit (shared names); nothing is copied. A count of 0 clears.
    void SetPermanent(const char* text, u32 count) {
        if (mLength != 0) {
            Clear();
        }
        if (text != nullptr && count != 0 && count < 0xFFFFFFFFu) {
            mLength = count + 1;
            mPermanent = true;
            mBuffer = const_cast<char*>(text);
        }
    }
    // Takes ownership of a buffer of length (at least 1) bytes from
    // StringManager, its last byte the NUL; a null buffer empties the String.
    void TakeBuffer(char* buffer, u32 length) { Adopt(length != 0 ? buffer : nullptr, length); }
    // Formats into a per-thread working buffer (truncated to 2,047 bytes),
    // so the arguments may include this String's own text.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    static String FromInt(i32 value);
    static String FromUInt(u32 value, u32 base);
    static String FromFloat(float value);
    void InitConcat(const String& a, const String& b);
    void InitConcatCString(const String& a, const char* text);
    void InitSubstring(const String& source, u32 offset, u32 count);
    void InitLeft(const String& source, u32 count);
    // Makes target a view of a caller's NUL-terminated text ({0, null} for
    // null) without allocating, for lookups that take a String. The view must
    // not be edited, and Unwrap must run before it is destroyed; WrappedString
    // does both.
    static String& Wrap(String& target, const char* text);
    void Unwrap() {
        mLength = 0;
        mPermanent = false;
        mBuffer = nullptr;
    }
    bool EqualsCString(const char* text) const;

    u32 GetLength() const { return mLength; }
    // Bytes of text, without the NUL (0 for lengths 0 and 1).
    u32 GetTextLength() const { return mLength > 1 ? mLength - 1 : 0; }
    bool IsEmpty() const { return mLength <= 1; }
    // The buffer, null when the length is 0.
    const char* GetBuffer() const { return mBuffer; }
    // The text, "" when empty.
    const char* GetText() const { return mBuffer != nullptr ? mBuffer : ""; }

    // Editing.
    void Append(const String& other);
    void AppendText(const char* text);
    void AppendTextIfNotEmpty(const char* text);
    void AppendChar(char c);
    void AppendBytes(u32 count, const void* bytes);
    void Insert(const String& other, u32 position);
    void Remove(u32 position, u32 count);
    void ReplaceChar(char from, char to);
    void ReplaceAll(const String& find, const String& replacement, bool useSeparators, const String& separators);
    void TrimLeft(const char* set);
    void TrimRight(const char* set);
    void Reverse();

    // Comparison and search.
    i32 Compare(const String& other, bool caseSensitive) const;
    bool StartsWith(const String& other) const;
    bool EndsWith(const String& other) const;
    i32 Find(const char* text, u32 start, i32 end, bool caseSensitive, bool wholeWord) const;
    i32 FindLast(const char* text, u32 start, i32 end, bool caseSensitive, bool wholeWord) const;
    i32 FindFirstOf(const char* set, u32 start, i32 end, bool caseSensitive) const;
    i32 FindLastOf(const char* set, u32 start, i32 end, bool caseSensitive) const;

    // Conversion.
    static bool ParseFloat(const char* text, u32 length, bool strict, float* out);
    bool ToFloat(float* out) const;
    bool ToUInt(u32* out) const;
    bool ToBool(bool* out) const;

    // Paths.
    static String ExtractDirectory(const String& path, bool withoutSlash, bool emptyWhenNoSlash);
    bool SplitPath(String& directory, String& fileName, bool withoutSlash) const;

    // Patterns and text codings (StringPattern.cpp, StringCoding.cpp).
    // "*" stands for any run of bytes; the text from position on must match
    // the whole pattern. False for an empty String or pattern.
    bool MatchWildcard(const char* pattern, u32 position, bool caseSensitive) const;
    // First match of a pattern (classes, sets, quantifiers, captures, %b,
    // %f) in [start, end]; its start and end (exclusive).
    bool FindPattern(const char* pattern, u32* matchStart, u32* matchEnd, u32 start, i32 end) const;
    // In place: HTML character references, and form-URL coding.
    void DecodeHTML();
    void EncodeHTML();
    void DecodeURL();
    void EncodeURL();

private:
    // Replaces the contents by the concatenation of up to three byte ranges.
    void Assign(const char* a, u32 aCount, const char* b = nullptr, u32 bCount = 0, const char* c = nullptr,
                u32 cCount = 0);
    // Takes a buffer of length bytes (NUL-terminated by the caller); false
    // and empty when no storage can be had.
    static char* AllocBuffer(u32 length);
    void Adopt(char* buffer, u32 length);
    // Gives a pooled or general buffer back and empties the String.
    void ReleaseBuffer();
    // Before an edit in place: a permanent text becomes a copy of its own.
    void MakeOwn();

    u32 mLength = 0;
    bool mPermanent = false;
    char* mBuffer = nullptr;
};

// Strings as HashTable keys: ordered by length field first, then by bytes.
// Lengths 0 and 1 are both empty text but different keys.
template <typename K>
struct HashTableKey;

template <>
struct HashTableKey<String> {
    static i32 Compare(const String& a, const String& b) {
        if (a.GetLength() != b.GetLength()) {
            return a.GetLength() < b.GetLength() ? -1 : 1;
        }
        if (a.GetLength() < 2) {
            return 0;
        }
        return std::memcmp(a.GetBuffer(), b.GetBuffer(), a.GetLength() - 1);
    }
};

// A String view of a caller's text for as long as this object lives.
class WrappedString {
public:
    explicit WrappedString(const char* text) { String::Wrap(mString, text); }
    ~WrappedString() { mString.Unwrap(); }
    WrappedString(const WrappedString&) = delete;
    WrappedString& operator=(const WrappedString&) = delete;

    const String& Get() const { return mString; }

private:
    String mString;
};
