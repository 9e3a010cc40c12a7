/*
 * Turns the structs into one little-endian byte string, in the fixed order version, node size,
 * nodes, rows, clusters, leaving out what the version lacks. The counts come from the vectors, but
 * links, row ranges and cluster numbers are written as given, so a test can also build a section
 * that contradicts itself.
 */
#include "support/NavigationSectionWriter.h"

#include "support/ByteHelpers.h"

std::string NavigationSectionBytes::Write(u8 version) const {
    std::string out(1, static_cast<char>(version));
    if (version > 2) {
        AppendFloatLE(out, nodeSize);
    }
    AppendU32LE(out, static_cast<u32>(nodes.size()));
    for (const NavigationNodeBytes& node : nodes) {
        // In version 6 a node takes 2 + 12 + 32 + 4 = 50 bytes after a 9-byte head; NodeOffset
        // relies on both numbers.
        out.push_back(static_cast<char>(node.flags & 0xFF));
        out.push_back(static_cast<char>(node.flags >> 8));
        AppendFloatLE(out, node.position.x);
        AppendFloatLE(out, node.position.y);
        AppendFloatLE(out, node.position.z);
        // Below version 4 links 4 to 7 are dropped silently. A link of -1 is written as
        // 0xFFFFFFFF.
        for (u32 s = 0; s < (version > 3 ? 8u : 4u); ++s) {
            AppendU32LE(out, static_cast<u32>(node.links[s]));
        }
        if (version > 5) {
            AppendU32LE(out, static_cast<u32>(node.cluster));
        }
    }
    if (version > 1) {
        AppendU32LE(out, static_cast<u32>(rows.size()));
        for (const NavigationRowBytes& row : rows) {
            AppendFloatLE(out, row.x);
            AppendU32LE(out, row.first);
            AppendU32LE(out, row.count);
        }
    }
    if (version > 5) {
        AppendU32LE(out, static_cast<u32>(clusters.size()));
        for (const std::vector<u32>& cluster : clusters) {
            AppendU32LE(out, static_cast<u32>(cluster.size()));
            for (const u32 node : cluster) {
                AppendU32LE(out, node);
            }
        }
    }
    return out;
}
