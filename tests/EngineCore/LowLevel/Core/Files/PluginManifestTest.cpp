/*
 * Builds manifests in memory with BuildPluginManifest or from literal text, parses them, and
 * checks the certificate text, the deciding signature and the verdict for client kinds 0 and 1.
 * Parse comes first; CheckValidity then works on the parsed manifest and fetches the files named
 * by the signature records through the EntrySource interface, which FakeEntries fills from a map.
 * A LogRecorder created just before the call captures the warnings, since the boolean result alone
 * doesn't tell why a manifest was accepted or refused.
 */
#include "EngineCore/LowLevel/Core/Files/PluginManifest.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/PackWriter.h"

namespace {

// The space and the newline inside the certificate are there on purpose: parsing drops the space
// and keeps the newline, so "MIIB AAAA\nBBBB" becomes "MIIBAAAA\nBBBB".
const char* kPlain = "<manifest><certificate>MIIB AAAA\nBBBB</certificate></manifest>\n";
const char* kAttribute = "<manifest><certificate id=\"x\">MIIB AAAA</certificate></manifest>\n";

// Entries by key, as a pack table would hold them.
class FakeEntries : public PluginManifest::EntrySource {
public:
    // Uses count and not operator[], so that asking for a key doesn't add it to the map.
    bool HasEntry(u32 key) override { return files.count(key) != 0; }
    // operator[] inserts an empty text for an unknown key, after which HasEntry answers true for
    // it. Callers should therefore ask HasEntry first.
    bool ReadEntry(u32 key, Buffer* content) override {
        content->Reset(false);
        const std::string& text = files[key];
        return content->Append(static_cast<u32>(text.size()), text.data());
    }
    std::map<u32, std::string> files;
};

// The hex text has to end in a NUL, because the array is turned into a std::string as a C string.
std::string Sha1(const std::string& text) {
    char hex[SHA1::kHexSize];
    SHA1::ComputeHexText(text.data(), static_cast<u32>(text.size()), hex);
    return hex;
}

// Byte i is i * 7 + 1 modulo 256: 1, 8, 15, up to 253 at index 36, then 4. Neighbouring bytes
// differ, so a signature copied from a shifted position doesn't compare equal.
std::vector<u8> Signature(size_t size) {
    std::vector<u8> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<u8>(i * 7 + 1);
    }
    return bytes;
}

TEST(PluginManifest, EndMarkerAndCertificateForms) {
    struct Case {
        std::string file;
        bool parses;
        const char* certificate;
        bool attributeForm;
    };
    // The end marker is required but isn't enough: it fails when it stands alone. A missing,
    // unclosed or blank certificate is no parse error and yields an empty text.
    const Case cases[] = {
        {kPlain, true, "-----BEGIN CERTIFICATE-----\nMIIBAAAA\nBBBB-----END CERTIFICATE-----", false},
        {kAttribute, true, "-----BEGIN CERTIFICATE-----\nMIIBAAAA-----END CERTIFICATE-----", true},
        {"<manifest></manifest>\n", true, "", false},
        {"<manifest><certificate>open</manifest>\n", true, "", false},
        {"<manifest><certificate>   </certificate></manifest>\n", true, "", false},
        {"</manifest>\n", false, "", false},
        {"<manifest>", false, "", false},
        {"", false, "", false},
    };
    for (const Case& c : cases) {
        PluginManifest manifest;
        EXPECT_EQ(manifest.Parse(reinterpret_cast<const u8*>(c.file.data()), static_cast<u32>(c.file.size())), c.parses)
            << c.file;
        if (c.parses) {
            EXPECT_STREQ(manifest.GetCertificate().GetText(), c.certificate) << c.file;
            EXPECT_EQ(manifest.IsAttributeForm(), c.attributeForm) << c.file;
            // The newline after the end marker belongs to the manifest, so it counts in the size
            // and goes into the SHA-1 below.
            EXPECT_EQ(manifest.GetManifestSize(), c.file.size());
            EXPECT_EQ(manifest.GetSHA1Text(), Sha1(c.file));
            EXPECT_FALSE(manifest.HasSignatureBlock());
        }
    }
    // A marker at the very end: the manifest stops at the file's end.
    const std::string cut = "<m></manifest>";
    PluginManifest manifest;
    ASSERT_TRUE(manifest.Parse(reinterpret_cast<const u8*>(cut.data()), static_cast<u32>(cut.size())));
    // 14 bytes: 3 for the opening tag and 11 for the marker, with no newline to add.
    EXPECT_EQ(manifest.GetManifestSize(), cut.size());
}

TEST(PluginManifest, SignatureLayouts) {
    struct Case {
        const char* text;
        bool attributeForm;
        bool alternate;
        std::vector<SignatureRecordSpec> records;
        std::vector<u8> expected;  // the deciding record's signature
    };
    const std::vector<u8> longSignature = Signature(300);
    // Kind 23 decides, and kinds 7 and 9 are passed over. Of two kind 23 records the first one
    // counts: the 40-byte signature is expected, not the single byte 9 of the record after it.
    const Case cases[] = {
        // The plain form's last signature runs to the end of the file.
        {kPlain, false, false, {{23, {1}, longSignature, {}}}, longSignature},
        {kPlain, false, true, {{23, {1}, longSignature, {}}}, longSignature},
        // Other kinds are skipped by their layout; n = 0 records by 8 bytes.
        {kPlain,
         false,
         false,
         {{7, {}, {}, {}}, {9, {1, 2}, Signature(128), {}}, {23, {1}, Signature(40), {}}},
         Signature(40)},
        {kAttribute,
         true,
         false,
         {{9, {1, 2}, Signature(13), {}}, {23, {1}, Signature(40), {}}, {23, {1}, {9}, {}}},
         Signature(40)},
        // Signatures shorter than the scrambled start stay as they are.
        {kAttribute, true, false, {{23, {1}, Signature(5), {}}}, Signature(5)},
    };
    for (const Case& c : cases) {
        PluginManifestSpec spec;
        spec.text = c.text;
        spec.signatureBlock = true;
        spec.attributeForm = c.attributeForm;
        spec.records = c.records;
        // The builder and CheckValidity get the same flag, so that writer and reader agree on the
        // check base.
        spec.alternateCheckBase = c.alternate;
        const std::vector<u8> file = BuildPluginManifest(spec);
        FakeEntries entries;
        entries.files[1] = "first file";
        entries.files[2] = "second file";
        PluginManifest manifest;
        ASSERT_TRUE(manifest.Parse(file.data(), static_cast<u32>(file.size())));
        EXPECT_TRUE(manifest.HasSignatureBlock());
        LogRecorder log;
        // For kind 0 a certificate that can't be validated only leads to a warning; the result is
        // still true, and the signature and signed data can be read afterwards.
        EXPECT_TRUE(manifest.CheckValidity(&entries, c.alternate, 0));
        EXPECT_TRUE(log.Contains("Failed to open plugin : cannot validate certificate."));
        const Buffer& signature = manifest.GetSignature();
        EXPECT_EQ(std::vector<u8>(signature.GetData(), signature.GetData() + signature.GetSize()), c.expected);
        // Two hex digests of 40 characters each: the manifest text, then the file with key 1.
        // "second file" must not show up, although the skipped kind 9 records list key 2.
        EXPECT_EQ(BufferBytes(manifest.GetSignedData()), Sha1(c.text) + Sha1("first file"));
    }
}

TEST(PluginManifest, ValidityByClientKind) {
    struct Case {
        const char* name;
        std::string text;
        bool signatureBlock;
        std::vector<SignatureRecordSpec> records;
        std::optional<u32> recordCount;
        bool validForKind0;
        bool validForKind1;
        const char* warning;
    };
    const std::vector<u8> sig = Signature(64);
    // Kind 0 accepts an unsigned manifest and kind 1 doesn't. Key 99 has no entry in the source,
    // so that case fails for both kinds and logs its own warning.
    const Case cases[] = {
        {"unsigned", kPlain, false, {}, {}, true, false, nullptr},
        {"no certificate", "<manifest></manifest>\n", true, {{23, {1}, sig, {}}}, {}, false, false, nullptr},
        {"certificate",
         kPlain,
         true,
         {{23, {1, 2}, sig, {}}},
         {},
         true,
         false,
         "Failed to open plugin : cannot validate certificate."},
        {"missing file",
         kPlain,
         true,
         {{23, {1, 99}, sig, {}}},
         {},
         false,
         false,
         "Failed to open plugin : a signed file is missing"},
        {"key list too long", kPlain, true, {{23, {1}, sig, 0x40000000u}}, {}, true, false, nullptr},
        {"key list to the end", kPlain, true, {{23, {1, 2}, {}, {}}}, {}, true, false, nullptr},
        {"only empty records", kPlain, true, {{23, {}, {}, {}}, {5, {}, {}, {}}}, {}, true, true, nullptr},
        {"no records", kPlain, true, {}, {}, true, true, nullptr},
        {"count beyond the bytes", kPlain, true, {{5, {}, {}, {}}}, 0xFFFFFFFFu, true, true, nullptr},
        {"empty signature", kAttribute, true, {{23, {1}, {}, {}}, {23, {1}, sig, {}}}, {}, true, true, nullptr},
    };
    for (const Case& c : cases) {
        PluginManifestSpec spec;
        spec.text = c.text;
        spec.signatureBlock = c.signatureBlock;
        spec.records = c.records;
        spec.recordCount = c.recordCount;
        // text is a std::string in this table, so == compares characters. With a const char*
        // member it would compare addresses.
        spec.attributeForm = c.text == kAttribute;
        std::vector<u8> file = BuildPluginManifest(spec);
        // Entries and manifest are made anew for each kind, so nothing the first check read or
        // stored can influence the second.
        for (i32 kind : {0, 1}) {
            FakeEntries entries;
            entries.files[1] = "one";
            entries.files[2] = "two";
            PluginManifest manifest;
            ASSERT_TRUE(manifest.Parse(file.data(), static_cast<u32>(file.size()))) << c.name;
            LogRecorder log;
            EXPECT_EQ(manifest.CheckValidity(&entries, false, kind), kind == 0 ? c.validForKind0 : c.validForKind1)
                << c.name << " kind " << kind;
            // The expected warning doesn't depend on the kind: the "certificate" case logs it for
            // both, though only kind 0 accepts. A null warning means that no line with this prefix
            // may appear at all.
            if (c.warning != nullptr) {
                EXPECT_TRUE(log.Contains(c.warning)) << c.name;
            } else {
                EXPECT_EQ(log.CountPrefix("Failed to open plugin"), 0) << c.name;
            }
        }
    }
}

}  // namespace
