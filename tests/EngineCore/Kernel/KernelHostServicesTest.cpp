#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/NetworkInfo.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "support/KernelDoubles.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace kd = kernel_doubles;
namespace fs = std::filesystem;

namespace {

struct HostCalls {
    std::vector<std::string> names;
    std::vector<bool> streaming;
    u16 port = 0;
};
HostCalls gHostCalls;

void AddFile(const String& name, const String&, const String&, bool streaming, void*) {
    gHostCalls.names.push_back(name.GetText());
    gHostCalls.streaming.push_back(streaming);
}
float Status(const String& name, void*) {
    gHostCalls.names.push_back(name.GetText());
    return 0.5f;
}
bool Remove(const String& name, void*) {
    gHostCalls.names.push_back("remove " + std::string(name.GetText()));
    return true;
}
void Port(u16 port, void*) {
    gHostCalls.port = port;
}

class KernelHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        gHostCalls = HostCalls();
        mKernel = Kernel::GetInstance();
        ASSERT_TRUE(mKernel->Init(1));
    }
    void TearDown() override {
        mKernel->SetCacheAddFileCallback(nullptr, nullptr);
        mKernel->SetCacheFileStatusCallback(nullptr, nullptr);
        mKernel->SetCacheRemoveCallback(nullptr, nullptr);
        mKernel->SetNetworkSearchCallback(nullptr, nullptr);
        mKernel->SetNetworkConnectCallback(nullptr, nullptr);
        mKernel->Shutdown();
    }
    kd::Maker mMaker;
    kd::ScopedServiceMaker mInstalled{&mMaker};
    Kernel* mKernel = nullptr;
};

TEST_F(KernelHostTest, MissingCallbacksWarnAndAnswerNeutrally) {
    LogRecorder log;
    mKernel->NetworkConnect(80);
    mKernel->NetworkSearchForServers(80);
    mKernel->NetworkDisconnect();
    mKernel->NetworkAuthenticate("a", "b", "c");
    EXPECT_EQ(log.Count("Networking system not available..."), 4);
    mKernel->OpenURL("http://x", "_self");
    EXPECT_EQ(log.Count("OpenURL system not available..."), 1);
    EXPECT_EQ(mKernel->InstallPack("p.vdk", "t"), 0);
    EXPECT_FALSE(mKernel->IsPackInstalled("p.vdk"));
    EXPECT_EQ(log.Count("Pack install system not available..."), 2);
    EXPECT_EQ(mKernel->CacheGetFileStatus("hero.tga"), -1.0f);
    EXPECT_EQ(mKernel->CacheGetFileCopyStatus("hero.tga"), -1.0f);
    mKernel->CachePauseFile("hero.tga");
    EXPECT_EQ(log.Count("Cache system not available..."), 3);
    EXPECT_FALSE(mKernel->CacheRemoveFile("hero.tga"));
    EXPECT_FALSE(mKernel->CacheCopyFile("hero.tga", "x"));
    EXPECT_FALSE(mKernel->CacheCreateFileFromBuffer("hero.tga", nullptr));
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.level, LogRecorder::kWarning);
        EXPECT_EQ(line.category, 0u);
    }

    // A search callback without user data is as good as none.
    log.Clear();
    mKernel->SetNetworkSearchCallback(Port, nullptr);
    mKernel->NetworkSearchForServers(5000);
    EXPECT_EQ(gHostCalls.port, 0);
    EXPECT_EQ(log.Count("Networking system not available..."), 1);
    int user = 0;
    mKernel->SetNetworkSearchCallback(Port, &user);
    mKernel->NetworkSearchForServers(5000);
    EXPECT_EQ(gHostCalls.port, 5000);

    mKernel->SetNetworkConnectCallback(Port, nullptr);
    mKernel->NetworkConnect(7);
    EXPECT_EQ(mKernel->GetNetworkInfo()->status, 1u);
}

TEST_F(KernelHostTest, CacheNames) {
    struct Case {
        const char* name;
        const char* cacheName;
        bool warns;
    };
    const Case cases[] = {
        {"hero.tga", "Resources/Textures/hero.tga", false},
        {"photo.JPG", "Resources/Textures/photo.JPG", false},
        {"level1.scn", "Scenes/level1.scn", false},
        {"tower.mdo", "Models/tower.mdo", false},
        {"extra.vdk", "extra.vdk", false},
        {"notes.txt", "notes.txt", false},
        {"sub/hero.tga", "Resources/Textures/sub/hero.tga", false},
        {"Calyxor@@Cache@@Temp42", "Calyxor@@Cache@@Temp42", false},
        {"a.b", "", true},
        {"abcdef", "", true},
        {"", "", true},
        {"/etc/pw.tga", "", true},
        {"../up.tga", "", true},
        {"a/../../b.tga", "", true},
        {"dir\\hero.tga", "", true},
        {"Calyxor@@Cache@@Temp/../x", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        EXPECT_STREQ(mKernel->MakeCacheName(c.name).GetText(), c.cacheName);
        EXPECT_EQ(log.CountPrefix("Cache : invalid file name ( '"), c.warns ? 1 : 0);
    }
    // A NUL inside the name.
    String withNul("ab");
    withNul.AppendChar('\0');
    withNul.AppendText("c.tga");
    EXPECT_TRUE(mKernel->MakeCacheName(withNul).IsEmpty());

    LogRecorder log;
    EXPECT_EQ(mKernel->CacheGetFileStatus("a.b"), -1.0f);
    EXPECT_EQ(log.Count("Cache : invalid file name ( 'a.b' ) : format must be 'filename.ext'"), 1);

    // A type code outside 1-24 warns and uses the unknown-type folder.
    static_cast<kd::Resources*>(mKernel->GetResourceFactory())->types["zzz"] = 99;
    EXPECT_STREQ(mKernel->MakeCacheName("odd.zzz").GetText(), "Resources/Unknown/odd.zzz");
    EXPECT_EQ(log.Count("Unknown resource type"), 1);
}

TEST_F(KernelHostTest, CacheCallbacksGetTheCacheName) {
    int user = 0;
    mKernel->SetCacheAddFileCallback(AddFile, &user);
    mKernel->SetCacheFileStatusCallback(Status, &user);
    mKernel->SetCacheRemoveCallback(Remove, &user);

    mKernel->CacheAddFile("intro.ogg", "http://x/intro.ogg", "", true);
    mKernel->CacheAddFile("hero.tga", "http://x/hero.tga", "", true);
    mKernel->CacheAddFile("a.b", "http://x/a.b", "", true);  // invalid: skipped
    EXPECT_EQ(gHostCalls.names,
              (std::vector<std::string>{"Resources/Movies/intro.ogg", "Resources/Textures/hero.tga"}));
    EXPECT_EQ(gHostCalls.streaming, (std::vector<bool>{true, false}));

    gHostCalls.names.clear();
    EXPECT_EQ(mKernel->CacheGetFileStatus("hero.tga"), 0.5f);
    mKernel->CacheCancelFile("hero.tga");  // status below 1: removed
    EXPECT_EQ(gHostCalls.names, (std::vector<std::string>{"Resources/Textures/hero.tga", "Resources/Textures/hero.tga",
                                                          "remove Resources/Textures/hero.tga"}));

    gHostCalls.names.clear();
    mKernel->DownloadPack("http://x/extra.vdk");
    ASSERT_EQ(gHostCalls.names.size(), 1u);
    EXPECT_EQ(gHostCalls.names[0], "");
    EXPECT_EQ(gHostCalls.streaming[2], false);
}

TEST_F(KernelHostTest, CacheFilePropertiesOfMissingFilesAnswerFalse) {
    LogRecorder log;
    float value = 7.0f;
    for (i32 property = -1; property <= 8; ++property) {
        SCOPED_TRACE(property);
        EXPECT_FALSE(mKernel->GetCacheFileProperty("hero.tga", property, &value));
    }
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(mKernel->GetCacheFileProperty("a.b", 6, &value));
    EXPECT_EQ(log.CountPrefix("Cache : invalid file name"), 1);
    EXPECT_EQ(value, 7.0f);
}

TEST_F(KernelHostTest, ImageSizesFromTextureHeaders) {
    TempDir dir;
    fs::create_directories(dir.Path() / "Resources" / "Textures");
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 64;  // width 64
    tga[14] = 32;  // height 32
    tga[16] = 24;
    dir.Write("Resources/Textures/hero.tga", tga);
    std::string dds(128, '\0');
    dds.replace(0, 4, "DDS ");
    dds[4] = 124;
    dds[12] = 16;  // height
    dds[17] = 1;   // width 256
    dds[76] = 32;
    dds[80] = 0x40;  // RGB
    dds[88] = 24;
    dir.Write("Resources/Textures/sky.DDS", dds);
    std::string ddz(20, '\0');
    ddz.replace(0, 4, "DDZ ");
    ddz[12] = 8;
    ddz[16] = 4;
    dir.Write("Resources/Textures/map.ddz", ddz);
    dir.Write("Resources/Textures/bad.ddz", dds);
    dir.Write("Resources/Textures/short.tga", "abc");
    std::vector<u8> pixels(40 * 24 * 3, 0x80);
    std::string jpg(8192, '\0');
    u32 jpgSize = static_cast<u32>(jpg.size());
    ASSERT_TRUE(ImageUtils::WriteJPG(40, 24, 3, pixels.data(), reinterpret_cast<u8*>(jpg.data()), &jpgSize, 90));
    jpg.resize(jpgSize);
    dir.Write("Resources/Textures/photo.JPG", jpg);
    dir.Write("Resources/Textures/broken.jpg", jpg.substr(0, 20));
    mKernel->SetRootFolder(dir.Path().c_str());

    struct Case {
        const char* name;
        i32 property;
        bool found;
        float value;
    };
    const Case cases[] = {
        {"hero.tga", 1, true, 64}, {"hero.tga", 2, true, 32}, {"sky.DDS", 1, true, 256}, {"sky.DDS", 2, true, 16},
        {"map.ddz", 1, true, 4},   {"map.ddz", 2, true, 8},   {"bad.ddz", 1, false, 0},  {"short.tga", 1, false, 0},
        {"none.tga", 1, false, 0}, {"hero.png", 1, false, 0}, {"../x.tga", 1, false, 0}, {"hero.tga", 3, false, 0},
        {"hero.tga", 6, true, 18}, {"short.tga", 6, true, 3}, {"none.tga", 6, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.property));
        float value = -1.0f;
        EXPECT_EQ(mKernel->GetCacheFileProperty(c.name, c.property, &value), c.found);
        if (c.found) {
            EXPECT_EQ(value, c.value);
        }
    }
    mKernel->SetRootFolder("");
}

TEST_F(KernelHostTest, ClientTablesKeepTheFirstValue) {
    int first = 1;
    int second = 2;
    EXPECT_TRUE(mKernel->RegisterClientFunction("open", &first));
    EXPECT_FALSE(mKernel->RegisterClientFunction("open", &second));
    EXPECT_TRUE(mKernel->RegisterClientFunction("close", &second));
    EXPECT_EQ(mKernel->FindClientFunction("open"), &first);
    mKernel->UnregisterClientFunction("unknown");
    EXPECT_EQ(mKernel->FindClientFunction("close"), &second);
    mKernel->UnregisterClientFunction("close");
    EXPECT_EQ(mKernel->FindClientFunction("close"), nullptr);
    mKernel->UnregisterClientFunction("open");

    LogRecorder log;
    mKernel->SetClientOption("quality", "high");
    EXPECT_EQ(log.Count("Kernel::SetClientOption called while no game is loaded, ignored."), 1);
    EXPECT_EQ(mKernel->GetClientOptions().GetCount(), 0u);

    kd::DoubleGame game("g");
    static_cast<kd::Games*>(mKernel->GetGameFactory())->games = {&game};
    mKernel->SetClientOption("quality", "high");
    mKernel->SetClientOption("quality", "low");
    mKernel->SetClientOption("audio", "on");
    EXPECT_EQ(log.Count("Client option: quality = high"), 1);
    const auto& options = mKernel->GetClientOptions();
    ASSERT_EQ(options.GetCount(), 2u);
    u32 index = 0;
    ASSERT_TRUE(options.Find("quality", &index));
    EXPECT_STREQ(options.GetValueAt(index).GetText(), "high");
    static_cast<kd::Games*>(mKernel->GetGameFactory())->games.clear();
}

}  // namespace
