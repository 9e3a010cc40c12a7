/*
 * Feeds small XML manifests to ParseNativePluginManifest and checks the verdict, the names handed
 * back and the category-3 warning, then checks how certificates are wrapped and how Game stores
 * and loads plug-in references. The table test writes its rows to numbered files in a temporary
 * folder, and the file's path must end the expected warning. The last test goes through Game
 * itself, with the kernel's root folder pointed at a temporary folder holding one plug-in. The
 * kernel is shared state, so the tests that change its strict mode or root folder set them back at
 * their end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace {

// The argument starts inside the open tag, so it has to bring the attributes and the closing
// bracket itself: ' name="A">' gives a plugin element with a name and no content.
std::string Manifest(const std::string& plugin) {
    return "<manifest><plugin" + plugin + "</plugin></manifest>";
}

// A plug-in named A whose DovovOviru platform holds the given arch
// elements, then the given tail (a certificate or nothing).
std::string WithArchs(const std::string& archs, const std::string& tail = "") {
    // The tail lands after the files element, so a certificate is a child of plugin and not of
    // files.
    return Manifest(" name=\"A\"><files><platform type=\"DovovOviru\">" + archs + "</platform></files>" + tail);
}

TEST(NativePluginManifest, EachCaseGivesItsResultAndItsOneWarning) {
    struct Case {
        const char* name;
        std::string text;  // empty: no file
        u32 strict;
        bool parsed;
        const char* library;
        const char* warning;  // the one category-3 warning, or null for none
    };
    // The first arch has no type and is passed over. The second is taken although its type is an
    // arbitrary word, which is why the rows using this text expect libA.so.
    const std::string archB = "<arch>first.so</arch><arch type=\"anything\">libA.so</arch>";
    const std::string certificate = "<certificate>MIIB IjAN</certificate>";
    const Case cases[] = {
        {"no file", "", 0, false, nullptr, "Could not open or parse native plugin manifest file : "},
        {"no files", Manifest(" name=\"A\">"), 0, false, nullptr, "Malformed native plugin manifest file : "},
        {"no name", Manifest("><files/>"), 0, false, nullptr, "Malformed native plugin manifest file : "},
        {"platform case differs",
         Manifest(" name=\"A\"><files><platform type=\"dovovoviru\"><arch type=\"x\">a.so</arch></platform></files>"),
         0, false, nullptr, "No native library file found for this platform in native plugin manifest file : "},
        {"no arch with a type", WithArchs("<arch>a.so</arch>"), 0, false, nullptr,
         "No native library file found for this architecture in native plugin manifest file : "},
        {"empty arch text", WithArchs("<arch type=\"x\"></arch>"), 0, false, nullptr,
         "Empty library file name for this platform/architecture in native plugin manifest file : "},
        {"library leaving the folder", WithArchs("<arch type=\"x\">../up.so</arch>"), 0, false, nullptr,
         "Empty library file name for this platform/architecture in native plugin manifest file : "},
        {"second arch, no certificate", WithArchs(archB), 0, true, "libA.so",
         "No certificate found in native plugin manifest file : "},
        {"no certificate, strict", WithArchs(archB), 1, false, "libA.so",
         "No certificate found in native plugin manifest file : "},
        {"empty certificate", WithArchs(archB, "<certificate></certificate>"), 0, true, "libA.so", nullptr},
        {"empty certificate, strict", WithArchs(archB, "<certificate></certificate>"), 1, false, "libA.so",
         "Empty certificate found in native plugin manifest file : "},
        // Validation always answers invalid here, and says so in category 1.
        {"certificate", WithArchs(archB, certificate), 0, true, "libA.so", nullptr},
        {"certificate, strict", WithArchs(archB, certificate), 1, false, "libA.so",
         "Invalid certificate found in native plugin manifest file : "},
    };
    TempDir dir;
    Kernel* kernel = Kernel::GetInstance();
    int index = 0;
    for (const Case& c : cases) {
        // The number moves on even for the row without text, so m0.xml is named but never written
        // and the parser meets a path with no file behind it.
        const std::string file = "m" + std::to_string(index++) + ".xml";
        if (!c.text.empty()) {
            dir.Write(file, c.text);
        }
        const std::string path = dir.File(file);
        // Set for every row, so a strict row does not carry over into the next one.
        kernel->SetStrictCertificateForTests(c.strict);
        LogRecorder log;
        String name;
        String library;
        EXPECT_EQ(ParseNativePluginManifest(String(path.c_str()), &name, &library), c.parsed) << c.name;
        // The two names are checked even in strict rows that expect a refusal: they are filled in
        // before the certificate decides the result.
        if (c.library != nullptr) {
            EXPECT_STREQ(library.GetText(), c.library) << c.name;
            EXPECT_STREQ(name.GetText(), "A") << c.name;
        }
        std::vector<std::string> warnings;
        for (const LogRecorder::Line& line : log.Lines()) {
            // Lines of other categories are dropped, so the lenient certificate row can expect no
            // warning although its validation reports in category 1.
            if (line.level == LogRecorder::kWarning && line.category == 3) {
                warnings.push_back(line.text);
            }
        }
        if (c.warning == nullptr) {
            EXPECT_TRUE(warnings.empty()) << c.name << ": " << (warnings.empty() ? "" : warnings[0]);
        } else {
            ASSERT_EQ(warnings.size(), 1u) << c.name;
            EXPECT_EQ(warnings[0], std::string(c.warning) + path) << c.name;
        }
    }
    kernel->SetStrictCertificateForTests(0);
}

TEST(NativePluginManifest, CertificateLosesItsSpacesThenGetsThePEMArmour) {
    // Just the space characters go. The newline and the tab inside the text stay where they were,
    // between the armour lines.
    EXPECT_STREQ(MakeCertificatePEM(String("MII B\n\tIj AN")).GetText(),
                 "-----BEGIN CERTIFICATE-----\nMIIB\n\tIjAN\n-----END CERTIFICATE-----");
}

TEST(NativePluginManifest, UnsafeOrRepeatedReferencesAreStoredOnceOrRefused) {
    TempDir dir;
    Kernel::GetInstance()->SetRootFolder(String((dir.Path().string() + "/").c_str()));
    Game* game = MEM_NEW(kMemoryTagObjects, Game);
    LogRecorder log;
    for (const char* name : {"../Other", "/abs", "a\\b", ""}) {
        game->AddNativePluginReference(String(name));
    }
    EXPECT_EQ(log.Count("Invalid native plugin reference, discarding it"), 4);
    // A plug-in referenced twice is loaded once: the second finds it listed.
    game->AddNativePluginReference(String("Korva"));
    // If this second reference were stored too, the failed open below would be logged twice and
    // the count of 1 would not hold.
    game->AddNativePluginReference(String("Korva"));
    std::filesystem::create_directories(dir.Path() / "Plugins/Korva");
    // The manifest is complete but libKorva.so is never created, so registration gets past parsing
    // and fails at opening the library.
    dir.Write("Plugins/Korva/Manifest.xml",
              WithArchs("<arch type=\"armle-v7\">libKorva.so</arch>", "<certificate>AB CD</certificate>"));
    log.Clear();
    EXPECT_FALSE(game->RegisterNativePlugins());
    // The library is looked for under the plug-in's own folder, in Contents and the platform name,
    // followed by the file name from the arch element.
    const std::string library = dir.Path().string() + "/Plugins/Korva/Contents/DovovOviru/libKorva.so";
    EXPECT_EQ(log.Count("Could not open native plugin file : " + library), 1);
    EXPECT_EQ(game->GetRegisteredNativePluginCount(), 0u);
    // Start warns and runs all the same.
    log.Clear();
    EXPECT_TRUE(game->Start());
    EXPECT_TRUE(log.Contains("Could not register all referenced native plugins !"));
    EXPECT_TRUE(game->IsRunning());
    game->Stop();
    game->Release();
    Kernel::GetInstance()->SetRootFolder(String(""));
}

}  // namespace
