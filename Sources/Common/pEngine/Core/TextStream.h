#pragma once

// TextStream: a growable in-memory character stream. Writers append at the
// back and take the whole text with ToString; readers take characters,
// unsigned numbers and delimited tokens from the front and test the flags
// between reads:
//   fail  a read found no data or something it cannot read
//   bad   set by nothing here; readers stop on it
//   eof   a read found the stream empty; every append clears it
//
//   pEngine::TextStream version;
//   version.InitFromString("1.2.3");
//   u32 part = 0;
//   char dot = 0;
//   while (version.ReadUInt(part).IsGood()) { ...; version.ReadChar(dot); }
//
// The characters are not terminated and may hold NULs. Growth: the larger of
// 1.5 times the capacity and the size needed.

#include <memory>
#include <string>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace pEngine {

class TextStream {
public:
    TextStream() = default;
    ~TextStream() = default;
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    // No flags, no storage.
    void Init();
    // No flags; the characters are a copy of the text's, NULs included.
    void InitFromString(const std::string& text);
    // Replaces the characters and clears eof.
    void Assign(const std::string& text);
    // Releases the storage: the stream is empty.
    void Free();

    bool IsGood() const { return !mFail && !mBad && !mEof; }
    // Neither fail nor bad: the loop test of token readers.
    bool IsOk() const { return !mFail && !mBad; }
    bool Failed() const { return mFail; }
    bool IsEof() const { return mEof; }
    // Every character from the front to the back; the stream is unchanged.
    std::string ToString() const { return std::string(mData.get() + mHead, mEnd - mHead); }
    u32 GetSize() const { return mEnd - mHead; }
    u32 GetCapacity() const { return mCapacity; }

    // Appends clear eof and keep fail and bad. A null text appends nothing.
    TextStream& AppendCString(const char* text);
    TextStream& AppendString(const std::string& text);
    TextStream& AppendChar(char c);
    TextStream& AppendNewline();
    // "%i", "%u" and "%g" (C locale).
    TextStream& AppendInt(i32 value);
    TextStream& AppendUInt(u32 value);
    TextStream& AppendFloat(float value);
    // Runs a manipulator (such as AppendNewline) in a chain of appends.
    TextStream& Apply(TextStream& (*manipulator)(TextStream&)) { return manipulator(*this); }
    static TextStream& Newline(TextStream& stream) { return stream.AppendNewline(); }

    // The first character; an empty stream sets fail and eof and leaves out.
    TextStream& ReadChar(char& out);
    // The run of decimal digits at the front, wrapping modulo 2^32. Empty:
    // fail and eof; no digit first: fail, nothing taken. Out is left as it
    // was on failure.
    TextStream& ReadUInt(u32& out);
    // The characters before the delimiter (which is taken, not stored).
    // Running out of characters sets fail and eof and keeps what was read.
    TextStream& ReadUntil(std::string& out, char delimiter);
    TextStream& ReadLine(std::string& out) { return ReadUntil(out, '\n'); }

private:
    void Append(const char* bytes, u32 count);

    bool mFail = false;
    bool mBad = false;
    bool mEof = false;
    // Characters are mData[mHead, mEnd); room up to mCapacity.
    std::unique_ptr<char[]> mData;
    u32 mHead = 0;
    u32 mEnd = 0;
    u32 mCapacity = 0;
};

}  // namespace pEngine
