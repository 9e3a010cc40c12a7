/*
 * Appends fields to a byte string, numbers with their low byte first, and fills in chunk sizes
 * afterwards. Open leaves four zero bytes and remembers where they are; closing writes the size
 * over them. The positions form a stack, so chunks can nest and the last one opened closes first.
 */
#include "support/AIModelFileWriter.h"

#include <cstring>

AIModelFileWriter::AIModelFileWriter(u8 version, const char* tag) : mVersion(version) {
    Str(tag);
    U8(version);
}

AIModelFileWriter& AIModelFileWriter::U8(u8 value) {
    mBytes.push_back(static_cast<char>(value));
    return *this;
}

AIModelFileWriter& AIModelFileWriter::U32(u32 value) {
    for (int i = 0; i < 4; ++i) {
        mBytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
    return *this;
}

AIModelFileWriter& AIModelFileWriter::F32(float value) {
    u32 bits = 0;
    std::memcpy(&bits, &value, 4);
    return U32(bits);
}

AIModelFileWriter& AIModelFileWriter::Str(const std::string& text) {
    U32(static_cast<u32>(text.size()));
    mBytes += text;
    return *this;
}

AIModelFileWriter& AIModelFileWriter::Raw(const std::string& bytes) {
    mBytes += bytes;
    return *this;
}

AIModelFileWriter& AIModelFileWriter::Open() {
    mOpen.push_back(static_cast<u32>(mBytes.size()));
    return U32(0);
}

AIModelFileWriter& AIModelFileWriter::Close() {
    return CloseClaiming(0);
}

AIModelFileWriter& AIModelFileWriter::CloseClaiming(u32 extra) {
    // Needs a chunk still open: the stack must not be empty.
    const u32 at = mOpen.back();
    mOpen.pop_back();
    // The size leaves out its own four bytes: opened at 10 and ended at 18, a chunk holds 18 - 10
    // - 4 = 4.
    Patch(at, static_cast<u32>(mBytes.size()) - at - 4 + extra);
    return *this;
}

void AIModelFileWriter::Patch(u32 at, u32 value) {
    for (int i = 0; i < 4; ++i) {
        mBytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    }
}
