#pragma once

// Native plug-in manifests carried by packs, shared by the reader and by
// the tools that build packs.
//
//   manifest    XML text up to "</manifest>" and one more byte
//   signature   optional, after the manifest: u32 record count, records
//   record      u32 kind, u32 n, n u32 path keys, then (n > 0) a signature:
//               attribute form: u32 length and bytes; plain form: 128
//               bytes, the last record's running to the end of the file
//
// The certificate sits between "<certificate>" and "</certificate>" (plain
// form) or inside a "<certificate ...>" element (attribute form).
// Signature bytes from index 5 on are XORed with a key made from the
// manifest's SHA-1 text, unless the pack uses the alternate check base.

#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace PluginFormat {

constexpr const char* kEndMarker = "</manifest>";
// The manifest's bytes run this far past the end marker's position.
constexpr u32 kManifestTail = 12;
constexpr u32 kRecordKindThisPlatform = 23;
constexpr u32 kRecordHeaderSize = 8;
constexpr u32 kPlainSignatureSize = 128;
constexpr u32 kSignatureScrambleStart = 5;
constexpr u32 kSignatureKeyMask = 0x7E5A3CF9u;

// The 4 key bytes for a manifest's 40-digit SHA-1 text.
inline void SignatureKey(const char* sha1Text, u8 key[4]) {
    const u32 value = CRC32::ComputeText(sha1Text, 0) & kSignatureKeyMask;
    key[0] = static_cast<u8>(value);
    key[1] = static_cast<u8>(value >> 8);
    key[2] = static_cast<u8>(value >> 16);
    key[3] = static_cast<u8>(value >> 24);
}

}  // namespace PluginFormat
