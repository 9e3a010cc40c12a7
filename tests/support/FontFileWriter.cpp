/*
 * Builds the bytes of a font resource from a struct of fields, writing them in file order and
 * branching on kind and version, and reads the system's DejaVu Sans file whole.
 */
#include "support/FontFileWriter.h"

#include "support/ByteHelpers.h"
#include "support/TempDir.h"

std::string FontFileBytes(const FontFileFields& fields) {
    std::string bytes;
    AppendU32LE(bytes, static_cast<u32>(fields.tag.size()));
    bytes += fields.tag;
    bytes += static_cast<char>(fields.version);
    // The kind sits in the low byte and the script in the next: kind 3 with script 2 gives 0x203.
    AppendU32LE(bytes, static_cast<u32>(fields.kind) | (static_cast<u32>(fields.script) << 8));
    AppendU32LE(bytes, fields.flags);
    if (fields.kind == 1 || fields.kind == 2) {
        AppendU32LE(bytes, static_cast<u32>(fields.textureName.size()));
        bytes += fields.textureName;
        if (fields.version >= 2) {
            if (fields.widths.empty()) {
                bytes.append(256, '\xFF');
            } else {
                bytes.append(fields.widths.begin(), fields.widths.end());
            }
        }
    } else if (fields.kind == 3) {
        if (fields.version >= 3) {
            // Low byte first: the default page size of 512 is written as 0x00, 0x02.
            bytes += static_cast<char>(fields.pageSize & 0xFF);
            bytes += static_cast<char>(fields.pageSize >> 8);
        }
        AppendU32LE(bytes, fields.overrideDataSize ? fields.dataSize : static_cast<u32>(fields.fontData.size()));
        bytes += fields.fontData;
    }
    return bytes;
}

const char* DejaVuSansPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::string DejaVuSansBytes() {
    return TempDir::Read(DejaVuSansPath());
}
