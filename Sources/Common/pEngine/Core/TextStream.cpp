/*
 * Keeps characters in one heap block as a window between mHead and mEnd: appends move mEnd
 * forward, reads move mHead. Append is the single place that grows or compacts the block, and all
 * writers end there. The fail flag stays set until Init or InitFromString, so a reader must test
 * it before trusting what it got.
 */
#include "Common/pEngine/Core/TextStream.h"

#include <charconv>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Text/Ascii.h"

namespace pEngine {
namespace {

// Room for any 32-bit integer in decimal with its sign.
constexpr u32 kDecimalSize = 12;

// "%i" or "%u" into text; the length.
template <class Integer>
u32 PrintDecimal(Integer value, char (&text)[kDecimalSize]) {
    // to_chars writes no terminator, so the length comes from the end pointer. The longest text,
    // "-2147483648", has 11 characters and always fits.
    return static_cast<u32>(std::to_chars(text, text + kDecimalSize, value).ptr - text);
}

}  // namespace

void TextStream::Init() {
    mFail = false;
    mBad = false;
    mEof = false;
    mData.reset();
    mHead = 0;
    mEnd = 0;
    mCapacity = 0;
}

void TextStream::InitFromString(const std::string& text) {
    Init();
    Append(text.data(), static_cast<u32>(text.size()));
}

void TextStream::Assign(const std::string& text) {
    // Only the window is reset: the block is reused, and fail and bad stay as they were, unlike in
    // InitFromString.
    mHead = 0;
    mEnd = 0;
    Append(text.data(), static_cast<u32>(text.size()));
}

void TextStream::Free() {
    mData.reset();
    mHead = 0;
    mEnd = 0;
    mCapacity = 0;
}

void TextStream::Append(const char* bytes, u32 count) {
    // Cleared before the count is tested, so even an empty append ends the eof state.
    mEof = false;
    if (count == 0) {
        return;
    }
    const u32 size = mEnd - mHead;
    const u32 needed = size + count;
    if (needed > mCapacity) {
        // With capacity 10 and 8 characters held, adding 4 needs 12 and gets 15, while adding 10
        // needs 18 and gets 18.
        const u32 grown = mCapacity + mCapacity / 2;
        const u32 capacity = grown > needed ? grown : needed;
        std::unique_ptr<char[]> data(new char[capacity]);
        if (size != 0) {
            std::memcpy(data.get(), mData.get() + mHead, size);
        }
        mData = std::move(data);
        mCapacity = capacity;
        // The copy placed the unread characters at the start of the new block, so the window must
        // start at 0 again.
        mHead = 0;
        mEnd = size;
    } else if (mEnd + count > mCapacity) {
        // Taken characters leave room at the front: move the rest down.
        std::memmove(mData.get(), mData.get() + mHead, size);
        mHead = 0;
        mEnd = size;
    }
    std::memcpy(mData.get() + mEnd, bytes, count);
    mEnd += count;
}

TextStream& TextStream::AppendCString(const char* text) {
    if (text == nullptr) {
        mEof = false;
        return *this;
    }
    Append(text, static_cast<u32>(std::strlen(text)));
    return *this;
}

TextStream& TextStream::AppendString(const std::string& text) {
    Append(text.data(), static_cast<u32>(text.size()));
    return *this;
}

TextStream& TextStream::AppendChar(char c) {
    Append(&c, 1);
    return *this;
}

TextStream& TextStream::AppendNewline() {
    return AppendChar('\n');
}

TextStream& TextStream::AppendInt(i32 value) {
    char text[kDecimalSize];
    Append(text, PrintDecimal(value, text));
    return *this;
}

TextStream& TextStream::AppendUInt(u32 value) {
    char text[kDecimalSize];
    Append(text, PrintDecimal(value, text));
    return *this;
}

TextStream& TextStream::AppendFloat(float value) {
    char text[kFloatTextSize];
    Append(text, PrintFloatGeneral(value, text, sizeof(text)));
    return *this;
}

TextStream& TextStream::ReadChar(char& out) {
    if (mHead == mEnd) {
        mFail = true;
        mEof = true;
        return *this;
    }
    out = mData[mHead++];
    return *this;
}

TextStream& TextStream::ReadUInt(u32& out) {
    if (mHead == mEnd) {
        mFail = true;
        mEof = true;
        return *this;
    }
    // Only fail is set here, since characters remain; eof tells an empty stream apart from one
    // with the wrong character in front.
    if (!IsDigit(static_cast<u8>(mData[mHead]))) {
        mFail = true;
        return *this;
    }
    u32 value = 0;
    // Reaching the end after at least one digit is a success and sets no flag. In "1.2.3" the 3 is
    // read normally, and the next read finds the stream empty.
    while (mHead < mEnd && IsDigit(static_cast<u8>(mData[mHead]))) {
        value = value * 10u + static_cast<u32>(mData[mHead] - '0');
        ++mHead;
    }
    out = value;
    return *this;
}

TextStream& TextStream::ReadUntil(std::string& out, char delimiter) {
    out.clear();
    while (true) {
        if (mHead == mEnd) {
            // A last token without a delimiter is still in out when fail is set: reading lines
            // from "a\nb" gives "a", then "b" with fail and eof.
            mFail = true;
            mEof = true;
            return *this;
        }
        const char c = mData[mHead++];
        // On a stream that has already failed this returns after one character with out empty.
        if (mFail || mBad || c == delimiter) {
            return *this;
        }
        out.push_back(c);
    }
}

}  // namespace pEngine
