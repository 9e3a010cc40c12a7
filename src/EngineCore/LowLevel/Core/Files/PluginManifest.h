#pragma once

// PluginManifest: reads a native plug-in's manifest file (see
// PluginFormat.h) and decides whether the plug-in may be installed.
//
// Without a signature block a plug-in is valid unless the client kind is 1.
// With one, it needs a certificate; the first record of this platform with
// listed files decides, through the certificate and signature checks. Every
// count and length is bounded by the bytes of the file.

#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Hash/SHA1.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class PluginManifest {
public:
    // The pack entries a signature record lists, by path key.
    class EntrySource {
    public:
        virtual ~EntrySource() = default;
        virtual bool HasEntry(u32 key) = 0;
        // False when the entry cannot be read.
        virtual bool ReadEntry(u32 key, Buffer* content) = 0;
    };

    // Takes the file's bytes, which the caller keeps while this is used.
    // False when the end marker is missing or at position 0.
    bool Parse(const u8* bytes, u32 size);
    // Logs why a signed plug-in is refused.
    bool CheckValidity(EntrySource* entries, bool alternateCheckBase, i32 clientKind);

    u32 GetManifestSize() const { return mManifestSize; }
    const char* GetSHA1Text() const { return mSha1; }
    bool HasSignatureBlock() const { return mSignatureBlock; }
    bool IsAttributeForm() const { return mAttributeForm; }
    // PEM text, empty when the manifest has none.
    const String& GetCertificate() const { return mCertificate; }
    // Of the record that decided, when one did.
    const Buffer& GetSignedData() const { return mSignedData; }
    const Buffer& GetSignature() const { return mSignature; }

private:
    void ExtractCertificate();
    // Checks the record at position; done is set when it decides.
    bool CheckRecord(u64* position, bool last, EntrySource* entries, bool alternateCheckBase, i32 clientKind,
                     bool* done);

    const u8* mBytes = nullptr;
    u32 mSize = 0;
    u32 mEndMarker = 0;
    u32 mManifestSize = 0;
    char mSha1[SHA1::kHexSize] = {};
    bool mSignatureBlock = false;
    bool mAttributeForm = false;
    String mCertificate;
    Buffer mSignedData;
    Buffer mSignature;
};
