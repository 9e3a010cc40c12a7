#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/PackWriter.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const char* kManifest = "<manifest><name>P</name></manifest>\n";
const char* kSigned = "<manifest><certificate>MIIB</certificate></manifest>\n";

// A resource header (tag "NcX", version) followed by a game identifier.
std::vector<u8> GameFile(const char* tag, u8 version, u32 id) {
    std::vector<u8> bytes = {3, 0, 0, 0};
    bytes.insert(bytes.end(), tag, tag + 3);
    bytes.push_back(version);
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<u8>(id >> (8 * i)));
    }
    return bytes;
}

class PakPluginsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mKind = Kernel::GetInstance()->GetClientKind();
        mFolder = mDir.File("out") + "/";
    }
    void TearDown() override {
        Kernel::GetInstance()->SetClientKind(mKind);
        PakFile::SetExtractPlugins(true);
        PakFile::SetPluginsPreinstalled(false);
    }

    // Opens the pack with the plug-in folder; returns the folder after.
    std::string Open(PackWriter& writer, PakFile& pak, bool alternate = false) {
        writer.SetAlternateCheckBase(alternate);
        const std::string path = mDir.File("pack.vdk");
        EXPECT_TRUE(writer.WriteTo(path));
        String game("Games/");
        String plugins(mFolder.c_str());
        mLog.Clear();
        EXPECT_TRUE(pak.Open(path.c_str(), alternate, &game, "gam", 0, &plugins, false));
        return plugins.GetText();
    }

    static bool Has(PakFile& pak, const char* path) {
        pak.SetEnabled(true);
        Buffer bytes;
        u32 size = 0;
        const bool found = pak.OpenFile(path, &bytes, &size, 0, 0);
        pak.SetEnabled(false);
        return found;
    }

    bool Written(const std::string& relative) const { return fs::exists(mFolder + relative); }

    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(mDir.File("out"), error)) {
            if (entry.is_regular_file()) {
                files.push_back(fs::relative(entry.path(), mDir.File("out")).string());
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    TempDir mDir;
    LogRecorder mLog;
    std::string mFolder;
    i32 mKind = 0;
};

TEST_F(PakPluginsTest, PackWithoutManifestEmptiesTheFolder) {
    PackWriter writer(6);
    writer.AddFile("Plugins/P/Contents/DovovOviru/lib.so", TextBytes("code"));
    writer.AddFile("Games/Main.gam", GameFile("NcX", 16, 6699));
    PakFile pak;
    EXPECT_EQ(Open(writer, pak), "");
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(Has(pak, "Plugins/P/Contents/DovovOviru/lib.so"));
}

TEST_F(PakPluginsTest, InstallsOnlyValidPlugins) {
    struct Case {
        const char* name;
        std::vector<u8> manifest;
        i32 clientKind;
        bool installed;
        const char* warning;
    };
    PluginManifestSpec noCertificate;
    noCertificate.text = kManifest;
    noCertificate.signatureBlock = true;
    noCertificate.records = {{23, {PackPathKey("Plugins/P/data.bin")}, std::vector<u8>(64, 1), {}}};
    PluginManifestSpec certificate = noCertificate;
    certificate.text = kSigned;
    PluginManifestSpec missing = certificate;
    missing.records[0].keys.push_back(PackPathKey("Plugins/P/gone.bin"));
    const Case cases[] = {
        {"unsigned", TextBytes(kManifest), 0, true, nullptr},
        {"unsigned, kind 1", TextBytes(kManifest), 1, false, nullptr},
        {"no certificate", BuildPluginManifest(noCertificate), 0, false, nullptr},
        {"certificate", BuildPluginManifest(certificate), 0, true,
         "Failed to open plugin : cannot validate certificate."},
        {"certificate, kind 1", BuildPluginManifest(certificate), 1, false,
         "Failed to open plugin : cannot validate certificate."},
        {"missing signed file", BuildPluginManifest(missing), 0, false,
         "Failed to open plugin : a signed file is missing"},
        {"no end marker", TextBytes("<manifest>"), 0, false, "Native plug-in is invalid: cannot find manifest end marker"},
    };
    for (const Case& c : cases) {
        Kernel::GetInstance()->SetClientKind(c.clientKind);
        PackWriter writer(6);
        writer.AddFile("Plugins/P/Manifest.xml", c.manifest);
        writer.AddFile("Plugins/P/data.bin", TextBytes("data"));
        PakFile pak;
        EXPECT_EQ(Open(writer, pak), mFolder + "Plugins/") << c.name;
        EXPECT_EQ(Written("Plugins/P/data.bin"), c.installed) << c.name;
        EXPECT_EQ(Has(pak, "Plugins/P/data.bin"), !c.installed) << c.name;
        if (c.warning != nullptr) {
            EXPECT_TRUE(mLog.Contains(c.warning)) << c.name;
        } else {
            EXPECT_EQ(mLog.CountPrefix("Failed to open plugin"), 0) << c.name;
        }
        fs::remove_all(mDir.File("out"));
    }
}

TEST_F(PakPluginsTest, UnreadableManifestIsReported) {
    PackWriter writer(6);
    PackWriter::EntryFields spec;
    spec.path = "Plugins/P/Manifest.xml";
    spec.data = TextBytes(kManifest);
    spec.crc = 0x1234u;
    writer.AddEntry(spec);
    writer.AddFile("Plugins/P/data.bin", TextBytes("data"));
    PakFile pak;
    Open(writer, pak);
    EXPECT_TRUE(mLog.Contains("Failed to open native plug-in file: Plugins/P/Manifest.xml"));
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(Has(pak, "Plugins/P/data.bin"));
}

TEST_F(PakPluginsTest, WritesThisPlatformsFilesInsideTheFolder) {
    PackWriter writer(6);
    writer.AddFile("Games/Main.gam", GameFile("NcX", 15, 6699));
    writer.AddFile("Plugins/P/Manifest.xml", TextBytes(kManifest));
    writer.AddFile("Plugins/P/Contents/DovovOviru/lib.so", TextBytes("native"));
    writer.AddFile("Plugins/P/Contents/Windows/lib.dll", TextBytes("other"));
    writer.AddFile("Plugins/P/Contents/Linux/lib.so", TextBytes("other"));
    writer.AddFile("Plugins/P/Contents/DovovOviru/static.a", TextBytes("archive"));
    writer.AddFile("Plugins/P/../../escape.txt", TextBytes("outside"));
    writer.AddFile("Plugins/P/..", TextBytes("outside"));
    writer.AddFile("Plugins/P/win\\..\\..\\x.txt", TextBytes("outside"));
    writer.AddFile(std::string("Plugins/P/nul\0.txt", 18), TextBytes("outside"));
    writer.AddFile("Plugins/P/data/level.bin", TextBytes("data"));
    writer.AddFile("Plugins/Q.txt", TextBytes("other plug-in"));
    writer.AddFile("Resources/a.bin", TextBytes("resource"));
    PakFile pak;
    const std::string result = Open(writer, pak);
    EXPECT_EQ(result, mFolder + "Plugins/");  // version 15: no identifier
    const std::vector<std::string> expected = {"Plugins/P/Contents/DovovOviru/lib.so", "Plugins/P/Manifest.xml",
                                               "Plugins/P/data/level.bin"};
    EXPECT_EQ(Files(), expected);
    EXPECT_FALSE(fs::exists(mDir.File("escape.txt")));
    for (const std::string& file : expected) {
        EXPECT_EQ(mLog.Count("Extracted native plug-in file: " + mFolder + file), 1) << file;
    }
    EXPECT_EQ(mLog.CountPrefix("Extracted native plug-in file: "), 3);
    EXPECT_EQ(TempDir::Read(mFolder + "Plugins/P/Contents/DovovOviru/lib.so"), "native");
    // Every file of the plug-in left the table, written or not; others stay.
    EXPECT_EQ(pak.GetEntryCount(), 3u);
    EXPECT_TRUE(Has(pak, "Games/Main.gam"));
    EXPECT_TRUE(Has(pak, "Plugins/Q.txt"));
    EXPECT_TRUE(Has(pak, "Resources/a.bin"));
    EXPECT_FALSE(pak.IsEnabled());
}

TEST_F(PakPluginsTest, ExpectsFilesWhenNotExtracting) {
    for (int mode = 0; mode < 2; ++mode) {
        PakFile::SetExtractPlugins(mode != 0);
        PakFile::SetPluginsPreinstalled(mode != 0);
        PackWriter writer(6);
        writer.AddFile("Games/Main.gam", GameFile("NcX", 16, 6699));
        writer.AddFile("Plugins/P/Manifest.xml", TextBytes(kManifest));
        writer.AddFile("Plugins/P/Contents/DovovOviru/lib.so", TextBytes("native"));
        writer.AddFile("Plugins/P/Contents/Windows/lib.dll", TextBytes("other"));
        PakFile pak;
        // No game folder either.
        EXPECT_EQ(Open(writer, pak), mFolder + "Plugins/");
        EXPECT_TRUE(Files().empty());
        EXPECT_EQ(mLog.CountPrefix("Expecting native plug-in file: "), 2) << mode;
        EXPECT_TRUE(
            mLog.Contains("Expecting native plug-in file: " + mFolder + "Plugins/P/Contents/DovovOviru/lib.so"));
        EXPECT_EQ(mLog.CountPrefix("Extracted"), 0);
        EXPECT_EQ(pak.GetEntryCount(), 1u);
    }
}

TEST_F(PakPluginsTest, GameIdentifierNamesTheFolder) {
    struct Case {
        std::vector<u8> game;
        bool alternate;
        const char* folder;
    };
    const std::vector<u8> fourByteTag = {4, 0, 0, 0, 'N', 'c', 'P', 0, 20, 0x2b, 0x1a, 0, 0};
    std::vector<u8> cut = GameFile("NcX", 16, 6699);
    cut.pop_back();
    const Case cases[] = {
        {GameFile("NcX", 16, 6699), false, "1a2b/Plugins/"},
        {GameFile("NcI", 200, 0xABCDEF01u), false, "abcdef01/Plugins/"},
        {fourByteTag, false, "1a2b/Plugins/"},
        {GameFile("NcX", 16, 6699), true, "Plugins/"},
        {GameFile("NcX", 16, 0), false, "Plugins/"},
        {GameFile("NcZ", 16, 6699), false, "Plugins/"},
        {cut, false, "Plugins/"},
    };
    for (const Case& c : cases) {
        PackWriter writer(6);
        writer.AddFile("Games/Main.gam", c.game);
        writer.AddFile("Plugins/P/Manifest.xml", TextBytes(kManifest));
        PakFile pak;
        EXPECT_EQ(Open(writer, pak, c.alternate), mFolder + c.folder);
        EXPECT_TRUE(Written(std::string(c.folder) + "P/Manifest.xml")) << c.folder;
        fs::remove_all(mDir.File("out"));
    }
}

TEST_F(PakPluginsTest, PrefixMatchTakesLongerNamesAlong) {
    PackWriter writer(6);
    writer.AddFile("Plugins/Foo/Manifest.xml", TextBytes(kManifest));
    writer.AddFile("Plugins/Foo/a.bin", TextBytes("a"));
    // No end marker: a warning would show if it were read as a manifest.
    writer.AddFile("Plugins/FooBar/Manifest.xml", TextBytes("<manifest>"));
    writer.AddFile("Plugins/FooBar/b.bin", TextBytes("b"));
    PakFile pak;
    Open(writer, pak);
    const std::vector<std::string> expected = {"Plugins/Foo/Manifest.xml", "Plugins/Foo/a.bin",
                                               "Plugins/FooBar/Manifest.xml", "Plugins/FooBar/b.bin"};
    EXPECT_EQ(Files(), expected);
    EXPECT_EQ(mLog.CountPrefix("Native plug-in is invalid"), 0);
    EXPECT_EQ(pak.GetEntryCount(), 0u);
}

TEST_F(PakPluginsTest, RefusesSymbolicLinks) {
    const std::string target = mDir.File("target");
    fs::create_directories(target);
    fs::create_directories(mFolder + "Plugins/P");
    fs::create_directory_symlink(target, mFolder + "Plugins/P/data");
    fs::create_symlink(target + "/file.bin", mFolder + "Plugins/P/file.bin");
    PackWriter writer(6);
    writer.AddFile("Plugins/P/Manifest.xml", TextBytes(kManifest));
    writer.AddFile("Plugins/P/data/level.bin", TextBytes("through a folder link"));
    writer.AddFile("Plugins/P/file.bin", TextBytes("through a file link"));
    PakFile pak;
    Open(writer, pak);
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_TRUE(mLog.Contains("Failed to extract native plug-in file: " + mFolder + "Plugins/P/data/level.bin"));
    EXPECT_TRUE(mLog.Contains("Failed to extract native plug-in file: " + mFolder + "Plugins/P/file.bin"));
    EXPECT_TRUE(Written("Plugins/P/Manifest.xml"));

    // The game's folder below the caller's is checked too.
    fs::remove_all(mDir.File("out"));
    fs::create_directories(mFolder);
    fs::create_directory_symlink(target, mFolder + "1a2b");
    PackWriter game(6);
    game.AddFile("Games/Main.gam", GameFile("NcX", 16, 6699));
    game.AddFile("Plugins/P/Manifest.xml", TextBytes(kManifest));
    PakFile second;
    EXPECT_EQ(Open(game, second), mFolder + "1a2b/Plugins/");
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_TRUE(mLog.Contains("Failed to extract native plug-in file: " + mFolder + "1a2b/Plugins/P/Manifest.xml"));
}

TEST_F(PakPluginsTest, PacksInMemoryInstallToo) {
    PackWriter writer(6);
    writer.AddFile("Games/Main.gam", GameFile("NcX", 16, 6699));
    writer.AddFile("Plugins/P/Manifest.xml", TextBytes(kManifest));
    writer.AddFile("Plugins/P/lib.so", TextBytes("native"));
    const std::vector<u8> bytes = writer.Build();
    ASSERT_TRUE(WriteBytesToFile(mDir.File("pack.vdk"), bytes));
    {
        PakFile pak;
        String game("Games/");
        String plugins(mFolder.c_str());
        ASSERT_TRUE(pak.Open(mDir.File("pack.vdk").c_str(), false, &game, "gam", 0, &plugins, true));
        EXPECT_EQ(std::string(plugins.GetText()), mFolder + "1a2b/Plugins/");
        EXPECT_EQ(TempDir::Read(mFolder + "1a2b/Plugins/P/lib.so"), "native");
    }
    fs::remove_all(mDir.File("out"));
    PakFile pak;
    Buffer block;
    block.Append(static_cast<u32>(bytes.size()), bytes.data());
    String game("Games/");
    String plugins(mFolder.c_str());
    ASSERT_TRUE(pak.OpenFromMemory(block, false, &game, "gam", 0, &plugins));
    EXPECT_EQ(std::string(plugins.GetText()), mFolder + "1a2b/Plugins/");
    EXPECT_EQ(TempDir::Read(mFolder + "1a2b/Plugins/P/lib.so"), "native");
    EXPECT_EQ(pak.GetEntryCount(), 1u);
}

}  // namespace
