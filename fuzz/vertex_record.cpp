// Bytes as a vertex buffer record, as they stand and behind a current
// record header; then the weights limited, the colours scanned, and a save
// read back byte for byte. The device makes buffer objects, so every
// unlock reaches an upload.

#include <cstdint>
#include <cstring>
#include <string>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/FuzzKernel.h"
#include "support/MemoryFile.h"

namespace {

class BufferDevice : public FuzzReadyDevice {
public:
    // Handles count up from 1, which leaves 0 to mean no buffer: UpdateVertexBuffer refuses it and
    // DestroyVertexBuffer writes it back.
    bool CreateVertexBuffer(u32* handle, u32, u8, u32) override {
        *handle = ++mLast;
        return true;
    }
    // Data is taken as the start of the range, so offset is not added to it. Reading the last byte
    // through a volatile keeps the compiler from dropping the access.
    void UpdateVertexBuffer(u32 handle, u32 offset, u32 count, const void* data, u8) override {
        FuzzCheck(handle != 0 && data != nullptr && count != 0);
        // Touch the range the upload would read.
        volatile u8 sink = static_cast<const u8*>(data)[count - 1];
        (void)sink;
        (void)offset;
    }
    void DestroyVertexBuffer(u32* handle) override { *handle = 0; }

private:
    u32 mLast = 0;
};

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, BufferDevice); }
};

void Exercise(const std::string& bytes, u32 influences) {
    GFXVertexBuffer* buffer = nullptr;
    if (!GFXVertexBuffer::New(&buffer)) {
        return;
    }
    File in;
    FuzzCheck(OpenMemoryFile(in, bytes));
    // A refused load or an empty buffer is a valid outcome and goes straight to the Release at the
    // end.
    if (buffer->Load(in) && buffer->GetCount() != 0) {
        // The product is taken in 64 bits so that a huge count cannot wrap round to a small size
        // and pass.
        FuzzCheck(static_cast<u64>(buffer->GetCount()) * buffer->GetStride() <= bytes.size());
        buffer->LimitInfluences(influences);
        FuzzCheck(buffer->GetMaxInfluences() <= 4);
        bool color = false;
        bool alpha = false;
        buffer->ScanColors(&color, &alpha);
        File out;
        FuzzCheck(OpenMemoryFile(out, ""));
        // Saved after LimitInfluences, so the reload is compared with the limited vertices, not
        // with the input.
        FuzzCheck(buffer->Save(out));
        const std::string saved = MemoryFileBytes(out);
        GFXVertexBuffer* again = nullptr;
        if (GFXVertexBuffer::New(&again)) {
            File back;
            FuzzCheck(OpenMemoryFile(back, saved));
            FuzzCheck(again->Load(back));
            // Counts must match before the memcmp, whose length comes from the first buffer alone.
            FuzzCheck(again->GetCount() == buffer->GetCount() && again->GetFormatCode() == buffer->GetFormatCode());
            FuzzCheck(std::memcmp(again->GetData(), buffer->GetData(),
                                  static_cast<size_t>(buffer->GetCount()) * buffer->GetStride()) == 0);
            again->Release();
        }
    }
    buffer->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzKernel<Maker> engine;
    if (size > (1u << 20)) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Gives 0 to 4: a first byte of 7 gives 2, and empty input gives 4. The byte also stays in the
    // record.
    const u32 influences = size != 0 ? data[0] % 5 : 4;
    Exercise(bytes, influences);
    Exercise(std::string("\xFF\xFF\xFF\xFF\x01", 5) + bytes, influences);
    return 0;
}
