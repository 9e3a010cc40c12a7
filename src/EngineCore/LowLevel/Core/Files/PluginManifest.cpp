#include "EngineCore/LowLevel/Core/Files/PluginManifest.h"

#include <cstring>

#include "EngineCore/LowLevel/Core/Files/Compression.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/PluginFormat.h"

namespace {

constexpr const char* kPEMBegin = "-----BEGIN CERTIFICATE-----\n";
constexpr const char* kPEMEnd = "-----END CERTIFICATE-----";

// Position of text in bytes[start, size), or -1.
i64 FindText(const u8* bytes, u32 size, u32 start, const char* text) {
    const u32 length = static_cast<u32>(std::strlen(text));
    if (start > size || size - start < length) {
        return -1;
    }
    const void* found = memmem(bytes + start, size - start, text, length);
    return found != nullptr ? static_cast<const u8*>(found) - bytes : -1;
}

}  // namespace

bool PluginManifest::Parse(const u8* bytes, u32 size) {
    mBytes = bytes;
    mSize = bytes != nullptr ? size : 0;
    mSha1[0] = '\0';
    mCertificate.Clear();
    mSignedData.Reset(false);
    mSignature.Reset(false);
    const i64 marker = FindText(mBytes, mSize, 0, PluginFormat::kEndMarker);
    if (marker <= 0) {
        return false;
    }
    mEndMarker = static_cast<u32>(marker);
    // A marker at the very end has no byte after it.
    const u64 manifestEnd = static_cast<u64>(mEndMarker) + PluginFormat::kManifestTail;
    mManifestSize = manifestEnd < mSize ? static_cast<u32>(manifestEnd) : mSize;
    SHA1::ComputeHexText(mBytes, mManifestSize, mSha1);
    mSignatureBlock = mSize > manifestEnd + 2;
    ExtractCertificate();
    return true;
}

void PluginManifest::ExtractCertificate() {
    mAttributeForm = false;
    i64 start = FindText(mBytes, mSize, 0, "<certificate>");
    if (start >= 0) {
        start += 13;
    } else {
        const i64 tag = FindText(mBytes, mSize, 0, "<certificate");
        const i64 close = tag >= 0 ? FindText(mBytes, mSize, static_cast<u32>(tag), ">") : -1;
        if (close < 0) {
            return;
        }
        mAttributeForm = true;
        start = close + 1;
    }
    const i64 end = FindText(mBytes, mSize, static_cast<u32>(start), "</certificate>");
    if (end < 0) {
        return;
    }
    Buffer text;
    if (!text.Reserve(static_cast<u32>(end - start))) {
        return;
    }
    u32 length = 0;
    for (i64 i = start; i < end; ++i) {
        if (mBytes[i] != ' ') {
            text.GetData()[length++] = mBytes[i];
        }
    }
    if (length == 0) {
        return;
    }
    mCertificate.SetText(kPEMBegin);
    mCertificate.AppendBytes(length, text.GetData());
    mCertificate.AppendText(kPEMEnd);
}

bool PluginManifest::CheckValidity(EntrySource* entries, bool alternateCheckBase, i32 clientKind) {
    const bool permissive = clientKind != 1;
    if (!mSignatureBlock) {
        return permissive;
    }
    bool valid = !mCertificate.IsEmpty();
    u64 position = static_cast<u64>(mManifestSize) + 4;
    u32 count = 0;
    if (position <= mSize) {
        count = ReadU32LE(mBytes + position - 4);
        // Every record takes at least its header.
        const u64 room = (mSize - position) / PluginFormat::kRecordHeaderSize;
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
    if (at + PluginFormat::kRecordHeaderSize > mSize) {
        *done = true;
        return true;
    }
    const u32 kind = ReadU32LE(mBytes + at);
    const u32 keyCount = ReadU32LE(mBytes + at + 4);
    if (keyCount == 0) {
        *position = at + PluginFormat::kRecordHeaderSize;
        return true;
    }
    const u64 signatureAt = at + PluginFormat::kRecordHeaderSize + 4ull * keyCount;
    if (kind != PluginFormat::kRecordKindThisPlatform) {
        u64 next = signatureAt;
        if (mAttributeForm) {
            if (next + 4 > mSize) {
                *done = true;
                return true;
            }
            next += 4ull + ReadU32LE(mBytes + next);
        } else {
            next += PluginFormat::kPlainSignatureSize;
        }
        *position = next;
        return true;
    }

    // This platform's record decides.
    *done = true;
    if (signatureAt >= mSize) {
        return permissive;
    }
    mSignedData.Reset(false);
    mSignedData.Append(SHA1::kHexSize - 1, mSha1);
    Buffer content;
    for (u32 i = 0; i < keyCount; ++i) {
        const u32 key = ReadU32LE(mBytes + at + PluginFormat::kRecordHeaderSize + 4ull * i);
        if (entries == nullptr || !entries->HasEntry(key)) {
            Log::Warning(0, "Failed to open plugin : a signed file is missing");
            return false;
        }
        char text[SHA1::kHexSize];
        if (entries->ReadEntry(key, &content) && SHA1::ComputeHexText(content.GetData(), content.GetSize(), text)) {
            mSignedData.Append(SHA1::kHexSize - 1, text);
        }
    }

    u64 start = signatureAt;
    u64 length = 0;
    if (mAttributeForm) {
        if (start + 4 <= mSize) {
            length = ReadU32LE(mBytes + start);
            start += 4;
        }
    } else {
        length = last ? mSize - start : PluginFormat::kPlainSignatureSize;
    }
    if (start + length > mSize) {
        length = start < mSize ? mSize - start : 0;
    }
    mSignature.Reset(false);
    mSignature.Append(static_cast<u32>(length), mBytes + start);
    if (!alternateCheckBase) {
        u8 key[4];
        PluginFormat::SignatureKey(mSha1, key);
        mSignature.XorWithKey(4, key, PluginFormat::kSignatureScrambleStart, mSignature.GetSize(), 0);
    }

    if (mCertificate.IsEmpty() || mSignedData.GetSize() == 0 || mSignature.GetSize() == 0) {
        return true;
    }
    if (!ValidateCertificate(mCertificate.GetText(), true, permissive)) {
        Log::Warning(0, "Failed to open plugin : cannot validate certificate.");
        return permissive;
    }
    if (!ValidateSignature(mCertificate.GetText(), &mSignedData, &mSignature)) {
        Log::Warning(0, "Failed to open plugin : cannot validate signature.");
        return false;
    }
    return true;
}
