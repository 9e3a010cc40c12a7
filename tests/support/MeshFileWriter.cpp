/*
 * Builds the bytes of a mesh file: tag, version and flags, then bounds, subsets and an optional
 * skeleton name. The version and the flag bits together decide which parts appear. Vertex and
 * index data go through two shared record writers, which can put a five-byte marker ahead of the
 * count.
 */
#include "support/MeshFileWriter.h"

#include <cstring>

#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/ByteHelpers.h"

namespace {

void AppendU8(std::string& out, u8 value) {
    out.push_back(static_cast<char>(value));
}

void AppendVector(std::string& out, const Vector3& v) {
    AppendFloatLE(out, v.x);
    AppendFloatLE(out, v.y);
    AppendFloatLE(out, v.z);
}

void AppendIndexRecord(std::string& out, const MeshFileIndices& record, bool sentinel) {
    // With overrideCount the written count may disagree with the indices that follow, which makes
    // a record with too few or too many.
    const u32 count = record.overrideCount ? record.count : static_cast<u32>(record.indices.size());
    if (sentinel) {
        AppendU32LE(out, 0xFFFFFFFFu);
        AppendU8(out, 1);
    }
    AppendU32LE(out, count);
    AppendU8(out, record.indexSize);
    for (u32 index : record.indices) {
        for (u32 b = 0; b < record.indexSize; ++b) {
            // Low byte first at any width: 0x0102 in two bytes becomes 02 01, and in one byte just
            // 02. Past the fourth byte zeros are written, since shifting a u32 by 32 or more is
            // undefined.
            AppendU8(out, static_cast<u8>(b < 4 ? index >> (8 * b) : 0));
        }
    }
}

void AppendVertexRecord(std::string& out, u8 format, u8 stride, const std::string& bytes, bool sentinel) {
    // Stride 0 means the stride of the format. An unknown format falls back to 1, so the division
    // below still has a divisor.
    if (stride == 0) {
        const GFXVertexFormat* layout = GFXVertexBuffer::GetFormat(format);
        stride = layout != nullptr ? layout->stride : 1;
    }
    if (sentinel) {
        AppendU32LE(out, 0xFFFFFFFFu);
        AppendU8(out, 1);
    }
    // Only whole vertices are counted, but all bytes are written: 50 bytes at stride 16 give a
    // count of 3 and two bytes left over.
    AppendU32LE(out, static_cast<u32>(bytes.size() / stride));
    AppendU8(out, stride);
    AppendU8(out, format);
    out += bytes;
}

}  // namespace

std::string MeshFileBytes(const MeshFileFields& fields) {
    std::string out;
    AppendLengthAndText(out, fields.tag);
    AppendU8(out, fields.version);
    AppendU32LE(out, fields.flags);
    const u8 version = fields.version;
    if (version >= 3) {
        AppendVector(out, fields.sphereCenter);
        AppendFloatLE(out, fields.sphereRadius);
    }
    if (version >= 9) {
        AppendVector(out, fields.boxMin);
        AppendVector(out, fields.boxMax);
    }
    AppendU32LE(out, static_cast<u32>(fields.subsets.size()));
    for (const MeshFileSubset& s : fields.subsets) {
        AppendU32LE(out, s.flags);
        AppendU32LE(out, s.primitiveType);
        AppendVertexRecord(out, s.format, s.stride, s.vertexBytes, fields.sentinelRecords);
        if ((s.flags & 0x1) != 0) {
            AppendIndexRecord(out, s.indices, fields.sentinelRecords);
        }
        // Tangents form a vertex record of their own, counted from tangentBytes alone. Below
        // version 8 they are left out although the flag written above stays set.
        if ((s.flags & 0x10) != 0 && version >= 8) {
            AppendVertexRecord(out, 4, 16, s.tangentBytes, fields.sentinelRecords);
        }
        if (version == 1) {
            AppendLengthAndText(out, s.obsoleteName);
        }
        if ((s.flags & 0x2) != 0) {
            AppendU32LE(out, static_cast<u32>(s.levels.size()));
            for (const MeshFileLevel& level : s.levels) {
                AppendFloatLE(out, level.threshold);
                AppendIndexRecord(out, level.indices, fields.sentinelRecords);
            }
        }
        if ((s.flags & 0x4) != 0 && version >= 6) {
            AppendU32LE(out, static_cast<u32>(s.jointNames.size()));
            for (const std::string& name : s.jointNames) {
                // Version 6 stores the joint names as text; from 7 on a four-byte CRC-32 takes the
                // place of each.
                if (version >= 7) {
                    AppendU32LE(out, ZlibCrc32(reinterpret_cast<const u8*>(name.data()), name.size()));
                } else {
                    AppendLengthAndText(out, name);
                }
            }
        }
        if (version >= 9) {
            AppendVector(out, s.boxMin);
            AppendVector(out, s.boxMax);
        }
    }
    // This tests the flags of the file; in the flags of a subset the same bit announces indices.
    if ((fields.flags & 0x1) != 0) {
        AppendLengthAndText(out, fields.skeletonName);
    }
    return out;
}

std::string PositionVertices(const std::vector<Vector3>& positions, u32 stride) {
    // The zero fill covers whatever follows the position in each vertex. The stride must be at
    // least sizeof(Vector3), or the last copy would run past the end of the string.
    std::string out(positions.size() * stride, '\0');
    for (size_t i = 0; i < positions.size(); ++i) {
        std::memcpy(&out[i * stride], &positions[i], sizeof(Vector3));
    }
    return out;
}
