// Bytes as a File in both modes: typed reads, chunks, strings and
// compressed blocks, driven by the bytes themselves.

#include <unistd.h>
#include "support/FuzzInput.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

// Lets the data steer its own reading: a value read from the file picks the next call, and results
// are ignored because only the reader's survival matters.
void Exercise(File& file) {
    const u32 size = file.GetBuffer().GetSize();
    String text;
    u8 block[4096];
    u16 shorts[8];
    u8 color[4];
    MaterialLayerInfo layer;
    // At most 256 operations run, so a large input may be left partly unread.
    for (u32 step = 0; step < 256 && file.GetPosition() < size; ++step) {
        const u32 before = file.GetPosition();
        // The remainder picks the case: 14 gives 2, a vector read.
        switch (file.ReadChar() % 12) {
            case 0:
                file.ReadUInt32();
                break;
            case 1:
                file.ReadFloat();
                break;
            case 2:
                file.ReadVector4();
                break;
            case 3:
                file.ReadString(text);
                break;
            case 4:
                file.ReadString(text, 16);
                break;
            case 5:
                file.ReadCompressed(block, 1, sizeof(block));
                break;
            case 6:
                // Begin and end are picked independently, so chunks may nest, stay open or be
                // ended without a begin.
                file.BeginReadChunk();
                break;
            case 7:
                file.GetChunkSize();
                file.EndReadChunk();
                break;
            case 8:
                file.ReadData(block, 3, 100);
                break;
            case 9:
                file.ReadUInt16Array8(shorts);
                break;
            case 10:
                file.ReadColor(color);
                break;
            default:
                file.ReadMaterialLayerInfo(&layer);
                break;
        }
        // Forces progress when a call consumed nothing or moved back: from 7, a position of 7 or 3
        // becomes 8.
        if (file.GetPosition() <= before) {
            file.SetPosition(before + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    const std::string path = WriteFuzzInputFile("file_read", ".bin", data, size);
    if (path.empty()) {
        return 0;
    }
    // Each mode gets a new File, so no position or open chunk carries over from the binary pass to
    // the text pass.
    for (u8 binary : {1, 0}) {
        File file;
        if (file.OpenForRead(path.c_str(), binary, binary != 0 ? " " : " ,;", 1, 0, 0)) {
            Exercise(file);
        }
    }
    std::remove(path.c_str());
    return 0;
}
