#include "support/AIModelFileWriter.h"

#include <cstring>

AIModelFileWriter::AIModelFileWriter(u8 version, const char* tag) : version_(version) {
    Str(tag);
    U8(version);
}

AIModelFileWriter& AIModelFileWriter::U8(u8 value) {
    bytes_.push_back(static_cast<char>(value));
    return *this;
}

AIModelFileWriter& AIModelFileWriter::U32(u32 value) {
    for (int i = 0; i < 4; ++i) {
        bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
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
    bytes_ += text;
    return *this;
}

AIModelFileWriter& AIModelFileWriter::Raw(const std::string& bytes) {
    bytes_ += bytes;
    return *this;
}

AIModelFileWriter& AIModelFileWriter::Open() {
    open_.push_back(static_cast<u32>(bytes_.size()));
    return U32(0);
}

AIModelFileWriter& AIModelFileWriter::Close() {
    return CloseClaiming(0);
}

AIModelFileWriter& AIModelFileWriter::CloseClaiming(u32 extra) {
    const u32 at = open_.back();
    open_.pop_back();
    Patch(at, static_cast<u32>(bytes_.size()) - at - 4 + extra);
    return *this;
}

void AIModelFileWriter::Patch(u32 at, u32 value) {
    for (int i = 0; i < 4; ++i) {
        bytes_[at + i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    }
}
