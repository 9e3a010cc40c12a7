/*
 * Splits a plug-in's bytes into a manifest and the signature records behind it, and decides
 * whether the plug-in may be opened. Parse comes first: it finds the end marker, hashes the
 * manifest and extracts the certificate, whose tag form also settles how signatures are laid out.
 * CheckValidity then walks the records until one for this platform decides, hashing the entries it
 * names through EntrySource. The bytes are kept by pointer, not copied, so they must outlive
 * CheckValidity.
 */
#include "EngineCore/LowLevel/Core/PluginManifest.h"

#include <cstring>

#include "EngineCore/LowLevel/Core/Compression.h"
#include "EngineCore/LowLevel/Core/Convert.h"
#include "EngineCore/LowLevel/Core/Log.h"
#include "EngineCore/LowLevel/Core/PluginFormat.h"

namespace {

constexpr const char* kPEMBegin = "-----BEGIN CERTIFICATE-----\n";
constexpr const char* kPEMEnd = "-----END CERTIFICATE-----";

// Position of text in bytes[start, size), or -1.
i64 FindText(const u8* bytes, u32 size, u32 start, const char* text) {
    const u32 length = static_cast<u32>(std::strlen(text));
    // Testing start first keeps the unsigned size - start from wrapping.
    if (start > size || size - start < length) {
        return -1;
    }
    const void* found = memmem(bytes + start, size - start, text, length);
    return found != nullptr ? static_cast<const u8*>(found) - bytes : -1;
}

}  // namespace

bool PluginManifest::Parse(const u8* bytes, u32 size) {
    bytes_ = bytes;
    size_ = bytes != nullptr ? size : 0;
    sha1_[0] = '\0';
    certificate_.Clear();
    signedData_.Reset(false);
    signature_.Reset(false);
    const i64 marker = FindText(bytes_, size_, 0, PluginFormat::kEndMarker);
    // A marker at offset 0 is refused like a missing one, since no manifest would precede it.
    if (marker <= 0) {
        return false;
    }
    endMarker_ = static_cast<u32>(marker);
    // A marker at the very end has no byte after it.
    const u64 manifestEnd = static_cast<u64>(endMarker_) + PluginFormat::kManifestTail;
    manifestSize_ = manifestEnd < size_ ? static_cast<u32>(manifestEnd) : size_;
    SHA1::ComputeHexText(bytes_, manifestSize_, sha1_);
    signatureBlock_ = size_ > manifestEnd + 2;
    ExtractCertificate();
    return true;
}

void PluginManifest::ExtractCertificate() {
    attributeForm_ = false;
    i64 start = FindText(bytes_, size_, 0, "<certificate>");
    if (start >= 0) {
        // 13 is the length of "<certificate>", so start lands on the first byte of the content.
        start += 13;
    } else {
        const i64 tag = FindText(bytes_, size_, 0, "<certificate");
        const i64 close = tag >= 0 ? FindText(bytes_, size_, static_cast<u32>(tag), ">") : -1;
        if (close < 0) {
            return;
        }
        // Remembered beyond this method: in this form CheckRecord expects a 4-byte length before
        // each signature.
        attributeForm_ = true;
        start = close + 1;
    }
    const i64 end = FindText(bytes_, size_, static_cast<u32>(start), "</certificate>");
    if (end < 0) {
        return;
    }
    Buffer text;
    if (!text.Reserve(static_cast<u32>(end - start))) {
        return;
    }
    u32 length = 0;
    for (i64 i = start; i < end; ++i) {
        // Only spaces are dropped; line breaks stay, because PEM text is divided into lines. The
        // reserved size is therefore an upper bound.
        if (bytes_[i] != ' ') {
            text.GetData()[length++] = bytes_[i];
        }
    }
    if (length == 0) {
        return;
    }
    certificate_.SetText(kPEMBegin);
    certificate_.AppendBytes(length, text.GetData());
    certificate_.AppendText(kPEMEnd);
}

bool PluginManifest::CheckValidity(EntrySource* entries, bool alternateCheckBase, i32 clientKind) {
    const bool permissive = clientKind != 1;
    if (!signatureBlock_) {
        return permissive;
    }
    bool valid = !certificate_.IsEmpty();
    // The record count sits right behind the manifest and the records follow it: with
    // manifestSize_ 1000, the count is at 1000 and the first record at 1004.
    u64 position = static_cast<u64>(manifestSize_) + 4;
    u32 count = 0;
    if (position <= size_) {
        count = ReadU32LE(bytes_ + position - 4);
        // Every record takes at least its header.
        const u64 room = (size_ - position) / PluginFormat::kRecordHeaderSize;
        // Caps a count the remaining bytes could not hold, which also bounds the loop.
        if (count > room) {
            count = static_cast<u32>(room);
        }
    }
    bool done = false;
    for (u32 i = 0; i < count && valid && !done; ++i) {
        valid = CheckRecord(&position, i + 1 == count, entries, alternateCheckBase, clientKind, &done);
    }
    return valid;
}

bool PluginManifest::CheckRecord(u64* position, bool last, EntrySource* entries, bool alternateCheckBase,
                                 i32 clientKind, bool* done) {
    const bool permissive = clientKind != 1;
    const u64 at = *position;
    if (at + PluginFormat::kRecordHeaderSize > size_) {
        *done = true;
        return true;
    }
    const u32 kind = ReadU32LE(bytes_ + at);
    const u32 keyCount = ReadU32LE(bytes_ + at + 4);
    if (keyCount == 0) {
        *position = at + PluginFormat::kRecordHeaderSize;
        return true;
    }
    // The signature follows the header and the 4-byte keys, so three keys put it 12 bytes past the
    // header. The sum is 64-bit, so a huge keyCount cannot wrap it.
    const u64 signatureAt = at + PluginFormat::kRecordHeaderSize + 4ull * keyCount;
    if (kind != PluginFormat::kRecordKindThisPlatform) {
        u64 next = signatureAt;
        if (attributeForm_) {
            if (next + 4 > size_) {
                *done = true;
                return true;
            }
            next += 4ull + ReadU32LE(bytes_ + next);
        } else {
            next += PluginFormat::kPlainSignatureSize;
        }
        *position = next;
        // The new position may lie past the end; the next call's header check then stops the walk.
        return true;
    }

    // This platform's record decides.
    *done = true;
    if (signatureAt >= size_) {
        return permissive;
    }
    // The signed text is the manifest's hex digest followed by one per entry, in key order and
    // without terminators: two entries read give three digests, 120 characters.
    signedData_.Reset(false);
    signedData_.Append(SHA1::kHexSize - 1, sha1_);
    Buffer content;
    for (u32 i = 0; i < keyCount; ++i) {
        const u32 key = ReadU32LE(bytes_ + at + PluginFormat::kRecordHeaderSize + 4ull * i);
        if (entries == nullptr || !entries->HasEntry(key)) {
            Log::Warning(0, "Failed to open plugin : a signed file is missing");
            return false;
        }
        char text[SHA1::kHexSize];
        if (entries->ReadEntry(key, &content) && SHA1::ComputeHexText(content.GetData(), content.GetSize(), text)) {
            signedData_.Append(SHA1::kHexSize - 1, text);
        }
    }

    u64 start = signatureAt;
    u64 length = 0;
    if (attributeForm_) {
        if (start + 4 <= size_) {
            length = ReadU32LE(bytes_ + start);
            start += 4;
        }
    } else {
        // In the plain form the last record's signature takes all the bytes left, while earlier
        // ones have the fixed size.
        length = last ? size_ - start : PluginFormat::kPlainSignatureSize;
    }
    if (start + length > size_) {
        length = start < size_ ? size_ - start : 0;
    }
    signature_.Reset(false);
    signature_.Append(static_cast<u32>(length), bytes_ + start);
    if (!alternateCheckBase) {
        u8 key[4];
        // The key comes from the manifest's digest, so the signature can only be unscrambled after
        // Parse has filled sha1_.
        PluginFormat::SignatureKey(sha1_, key);
        signature_.XorWithKey(4, key, PluginFormat::kSignatureScrambleStart, signature_.GetSize(), 0);
    }

    if (certificate_.IsEmpty() || signedData_.GetSize() == 0 || signature_.GetSize() == 0) {
        return true;
    }
    if (!ValidateCertificate(certificate_.GetText(), true, permissive)) {
        Log::Warning(0, "Failed to open plugin : cannot validate certificate.");
        return permissive;
    }
    if (!ValidateSignature(certificate_.GetText(), &signedData_, &signature_)) {
        Log::Warning(0, "Failed to open plugin : cannot validate signature.");
        return false;
    }
    return true;
}
