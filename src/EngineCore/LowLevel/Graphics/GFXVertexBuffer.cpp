#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogGeometry = 1;
constexpr u32 kLogDevice = 2;
constexpr u32 kLogLoadSave = 3;
constexpr u32 kSentinel = 0xFFFFFFFFu;

// position, normal, uv0, uv1, uv2, colour, weights, joints, tangent, stride
constexpr GFXVertexFormat kFormats[] = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, 0},  // 0: none
    {0, 12, 24, -1, -1, -1, -1, -1, -1, 32},  // 1
    {0, 12, 24, -1, -1, -1, 32, 36, -1, 40},  // 2
    {-1, -1, -1, -1, -1, 0, -1, -1, -1, 4},   // 3
    {-1, -1, -1, -1, -1, -1, -1, -1, 0, 16},  // 4
    {0, -1, -1, -1, -1, 12, -1, -1, -1, 16},  // 5
    {0, -1, 16, -1, -1, 12, -1, -1, -1, 24},  // 6
    {-1, -1, 0, -1, -1, -1, -1, -1, -1, 8},   // 7
    {0, 12, 28, 36, -1, 24, -1, -1, -1, 44},  // 8
    {0, 12, 24, 32, -1, -1, -1, -1, -1, 40},  // 9
    {0, 12, 24, 32, -1, -1, 40, 44, -1, 48},  // 10
    {0, 12, 28, 36, 44, 24, -1, -1, -1, 52},  // 11
    {0, 12, 28, -1, -1, 24, 36, 40, -1, 44},  // 12
    {0, 12, 28, 36, -1, 24, 44, 48, -1, 52},  // 13
    {0, 12, 28, 36, 44, 24, 52, 56, -1, 60},  // 14
    {0, 12, 28, -1, -1, 24, -1, -1, -1, 36},  // 15
    {12, -1, 0, -1, -1, 8, -1, -1, -1, 24},   // 16
    {20, 8, 0, -1, -1, -1, -1, -1, -1, 32},   // 17
    {24, 12, 0, -1, -1, 8, -1, -1, -1, 36},   // 18
    {4, -1, -1, -1, -1, 0, -1, -1, -1, 16},   // 19
};
constexpr u32 kFormatCount = sizeof(kFormats) / sizeof(kFormats[0]);

// Steps over refused data; when it runs past the end, the file is left
// overrun so that nothing after it is read.
void SkipRecordData(File& file, u64 bytes) {
    const u32 left = file.GetBytesLeft();
    if (bytes <= left) {
        file.SetPosition(file.GetPosition() + static_cast<u32>(bytes));
        return;
    }
    file.SetPosition(file.GetSize());
    file.ReadUInt8();
}

// Copies one element of size bytes when both layouts have it.
void CopyElement(u8* to, i8 toOffset, const u8* from, i8 fromOffset, u32 size) {
    if (toOffset >= 0 && fromOffset >= 0) {
        std::memcpy(to + toOffset, from + fromOffset, size);
    }
}

}  // namespace

const GFXVertexFormat* GFXVertexBuffer::GetFormat(u8 format) {
    return format >= 1 && format < kFormatCount ? &kFormats[format] : nullptr;
}

bool GFXVertexBuffer::New(GFXVertexBuffer** buffer) {
    *buffer = MEM_NEW(kMemoryTagMeshes, GFXVertexBuffer);
    if (*buffer == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate vertex buffer");
        return false;
    }
    (*buffer)->mLayout = &kFormats[0];
    return true;
}

bool GFXVertexBuffer::Create(u8 format, u8 usage, u32 flag, u32 count, GFXVertexBuffer** buffer) {
    *buffer = nullptr;
    const GFXVertexFormat* layout = GetFormat(format);
    if (layout == nullptr) {
        Log::WarningF(kLogGeometry, "Unknown vertex format %u", static_cast<u32>(format));
        return false;
    }
    GFXVertexBuffer* made = nullptr;
    if (!New(&made)) {
        return false;
    }
    made->mFormat = format;
    made->mLayout = layout;
    made->mStride = layout->stride;
    made->mUsage = usage;
    made->mFlag = flag;
    made->mCount = count;
    if (!made->Allocate(true)) {
        made->Release();
        return false;
    }
    *buffer = made;
    return true;
}

void GFXVertexBuffer::Release() {
    if (--mRefCount == 0) {
        GFXVertexBuffer* self = this;
        MEM_DELETE(self);
    }
}

GFXVertexBuffer::~GFXVertexBuffer() {
    FreeData();
}

bool GFXVertexBuffer::Allocate(bool zero) {
    const u64 bytes = static_cast<u64>(mCount) * mStride;
    if (bytes == 0) {
        return true;
    }
    if (bytes > 0xFFFFFFFFu) {
        Log::Error(kLogGeneral, "Not enough memory to allocate vertex buffer data");
        return false;
    }
    mData = static_cast<u8*>(MEM_ALLOC(static_cast<u32>(bytes), kMemoryTagMeshes));
    if (mData == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate vertex buffer data");
        return false;
    }
    if (zero) {
        std::memset(mData, 0, static_cast<size_t>(bytes));
    }
    return true;
}

void GFXVertexBuffer::FreeData() {
    if (mData != nullptr) {
        Memory::Free(mData, mCount * mStride);
        mData = nullptr;
    }
    mLockPointer = nullptr;
    mLockMode = 0;
}

bool GFXVertexBuffer::Resize(u32 count) {
    if (count == mCount) {
        return true;
    }
    if (count == 0) {
        FreeData();
        mCount = 0;
        return true;
    }
    const u64 bytes = static_cast<u64>(count) * mStride;
    u8* data = bytes != 0 && bytes <= 0xFFFFFFFFu
                   ? static_cast<u8*>(MEM_ALLOC(static_cast<u32>(bytes), kMemoryTagMeshes))
                   : nullptr;
    if (data == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate vertex buffer data");
        return false;
    }
    const u32 kept = (count < mCount ? count : mCount) * mStride;
    if (kept != 0) {
        std::memcpy(data, mData, kept);
    }
    std::memset(data + kept, 0, static_cast<size_t>(bytes - kept));
    FreeData();
    mData = data;
    mCount = count;
    return true;
}

bool GFXVertexBuffer::Lock(u32 mode, u32 first, u32 count, bool discard) {
    (void)discard;
    mLockPointer = nullptr;
    mLockMode = 0;
    if (mCount == 0 || mData == nullptr) {
        Log::Warning(kLogGeometry, "Locking an empty vertex buffer");
        return false;
    }
    if (count == 0) {
        count = mCount;
    }
    if (first > mCount || count > mCount - first) {
        Log::WarningF(kLogGeometry, "Vertex buffer lock range %u+%u past %u vertices", first, count, mCount);
        return false;
    }
    mLockMode = static_cast<u8>(mode);
    mLockPointer = mData + static_cast<size_t>(first) * mStride;
    return true;
}

void GFXVertexBuffer::Unlock() {
    // No device buffer yet: nothing to upload.
    mLockPointer = nullptr;
    mLockMode = 0;
}

bool GFXVertexBuffer::CopyFrom(const GFXVertexBuffer& source, u32 sourceFirst, u32 destinationFirst, u32 count) {
    if (count == 0 || source.mData == nullptr || mData == nullptr || sourceFirst > source.mCount ||
        count > source.mCount - sourceFirst || destinationFirst > mCount || count > mCount - destinationFirst) {
        return false;
    }
    const u8* from = source.mData + static_cast<size_t>(sourceFirst) * source.mStride;
    u8* to = mData + static_cast<size_t>(destinationFirst) * mStride;
    if (source.mFormat == mFormat) {
        std::memcpy(to, from, static_cast<size_t>(count) * mStride);
        return true;
    }
    const GFXVertexFormat& a = *source.mLayout;
    const GFXVertexFormat& b = *mLayout;
    for (u32 i = 0; i < count; ++i, from += source.mStride, to += mStride) {
        CopyElement(to, b.position, from, a.position, 12);
        CopyElement(to, b.normal, from, a.normal, 12);
        CopyElement(to, b.texCoord0, from, a.texCoord0, 8);
        CopyElement(to, b.texCoord1, from, a.texCoord1, 8);
        CopyElement(to, b.texCoord2, from, a.texCoord2, 8);
        CopyElement(to, b.color, from, a.color, 4);
        CopyElement(to, b.skinWeights, from, a.skinWeights, 4);
        CopyElement(to, b.skinJoints, from, a.skinJoints, 4);
        CopyElement(to, b.tangent, from, a.tangent, 16);
    }
    return true;
}

bool GFXVertexBuffer::Save(File& file) {
    if (!Lock(kLockRead, 0, 0, false)) {
        Log::Warning(kLogDevice, "Could not lock vertex buffer data while attempting to save it");
        return false;
    }
    const bool ok = file.WriteUInt32(kSentinel) && file.WriteUInt8(1) && file.WriteUInt32(mCount) &&
                    file.WriteUInt8(mStride) && file.WriteUInt8(mFormat) &&
                    file.WriteData(mLockPointer, 1, mCount * mStride);
    Unlock();
    return ok;
}

bool GFXVertexBuffer::Load(File& file) {
    FreeData();
    mCount = 0;
    u32 count = file.ReadUInt32();
    const bool older = count != kSentinel;
    if (!older) {
        file.ReadUInt8();
        count = file.ReadUInt32();
    }
    const u8 stride = file.ReadUInt8();
    u8 format = file.ReadUInt8();
    if (file.HasOverrun()) {
        return false;
    }
    // Older records with a stride of 4 hold colours.
    if (older && stride == 4) {
        format = 3;
    }
    const u64 bytes = static_cast<u64>(count) * stride;
    const GFXVertexFormat* layout = GetFormat(format);
    if (layout == nullptr || layout->stride != stride || bytes > file.GetBytesLeft()) {
        Log::WarningF(kLogLoadSave, "Refused vertex buffer record (format %u, stride %u, %u vertices)",
                      static_cast<u32>(format), static_cast<u32>(stride), count);
        SkipRecordData(file, bytes);
        return false;
    }
    mFormat = format;
    mLayout = layout;
    mStride = stride;
    mCount = count;
    if (count == 0) {
        return true;
    }
    // Every byte is read over at once: no zero fill.
    if (!Allocate(false)) {
        mCount = 0;
        return false;
    }
    if (!Lock(kLockWrite, 0, 0, false)) {
        Log::Warning(kLogLoadSave, "Could not lock vertex buffer data while attempting to load it");
        return false;
    }
    file.ReadData(mLockPointer, 1, static_cast<u32>(bytes));
    Unlock();
    return true;
}
