#include "ClientCore/Engine/OVXClient.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "ClientCore/Engine/ClientEngine.h"
#include "ClientCore/Engine/ClientOptions.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace {

class OVXClientTest : public ::testing::Test {
protected:
    void TearDown() override { OVXClient_Shutdown(); }
    void Init() { ASSERT_EQ(OVXClient_Init(dir_.Path().string().c_str()), 1); }
    ClientEngine* Engine() { return OVXClient_GetEngine(); }
    ClientOptions* Options() { return Engine()->GetOptions(); }

    TempDir dir_;
};

// Every function with a result, and a few without, on no engine.
void ExpectNeutral() {
    EXPECT_EQ(OVXClient_GetEngine(), nullptr);
    EXPECT_EQ(OVXClient_RunOneFrame(), 0);
    EXPECT_EQ(OVXClient_SetInputViewport(nullptr, 0, 0, 10, 10), 0);
    EXPECT_FALSE(OVXClient_IsFullScreen());
    EXPECT_EQ(OVXClient_GetScreenOrientation(), 0);
    EXPECT_FALSE(OVXClient_IsMultiTouchEnabled());
    int function = 0;
    EXPECT_EQ(OVXClient_RegisterClientFunction("f", &function), 0);
    EXPECT_EQ(OVXClient_RegisterRemoteHandler("a", "b", &function, nullptr), 0);
    const char* texts[] = {"x"};
    EXPECT_EQ(OVXClient_QueueRemoteCall("call", 1, texts), 0);
    EXPECT_EQ(OVXClient_SetConnectionCallback([](void*, i32 value) { return value; }, nullptr), nullptr);
    EXPECT_EQ(OVXClient_HandleGraphicContextLoss(), 0);
    EXPECT_FALSE(OVXClient_HasEnded());
    EXPECT_FALSE(OVXClient_IsKeepScreenOn());
    OVXClient_Start(nullptr, "file:///x/a.vdk", nullptr);
    OVXClient_SetOption(10, 1.0f);
    OVXClient_SetOptionByFlag(1, 5);
    OVXClient_OnMouseMove(0.0f, 0.0f);
    OVXClient_OnMouseButtonDown();
    const OVXTouch touches[5] = {};
    OVXClient_OnTouchesChange(touches);
    OVXClient_SetPaused(true);
    OVXClient_StopMovie();
    OVXClient_Stop();
    OVXClient_Shutdown();
}

TEST_F(OVXClientTest, NeutralValuesBeforeInitAndAfterShutdown) {
    ExpectNeutral();
    Init();
    EXPECT_NE(OVXClient_GetEngine(), nullptr);
    OVXClient_Shutdown();
    ExpectNeutral();
}

TEST_F(OVXClientTest, SetOptionConvertsByOption) {
    Init();
    struct Case {
        u32 option;
        float value;
        u32 bits;
    };
    float half = 0.5f;
    u32 halfBits = 0;
    std::memcpy(&halfBits, &half, sizeof(halfBits));
    const Case cases[] = {
        {10, -2.7f, static_cast<u32>(-2)}, {24, 0.5f, halfBits}, {5, 3.9f, 3u}, {5, -1.0f, 0u},
        {10, 1e20f, 0x7FFFFFFFu},
    };
    for (const Case& c : cases) {
        OVXClient_SetOption(c.option, c.value);
        u32 bits = 0;
        ASSERT_TRUE(Options()->GetOption(c.option, &bits)) << c.option;
        EXPECT_EQ(bits, c.bits) << c.option << " " << c.value;
    }
    OVXClient_SetOptionByFlag(4, 640);
    EXPECT_EQ(Options()->GetWindowWidth(), 640);
}

TEST_F(OVXClientTest, StartInModeOneLocatesTheOptionsFileBesideThePack) {
    struct Case {
        const char* pack;
        const char* url;
        const char* config;
    };
    const Case cases[] = {
        {"file:///x/app/native/KVRX_Low.vdk", "file:///x/app/native/KVRX_Low.vdk", "/x/app/native/OVXClient.cfg"},
        {"C:\\data\\game.vdk", "file://C:\\data\\game.vdk", "C:\\data\\OVXClient.cfg"},
        {"game.vdk", "file://game.vdk", "./OVXClient.cfg"},
        {"http://host/dir/a.vdk", "http://host/dir/a.vdk", "http://host/dir/OVXClient.cfg"},
    };
    Init();
    for (const Case& c : cases) {
        OVXClient_Start(nullptr, c.pack, nullptr);
        EXPECT_STREQ(Engine()->GetApplicationPackURL().GetText(), c.url);
        EXPECT_STREQ(Options()->GetConfigPath().GetText(), c.config);
        EXPECT_TRUE(Engine()->GetEnvironmentReference().IsEmpty());
        EXPECT_EQ(Engine()->GetState(), ClientEngine::kStateWaitingApplicationPack);
    }
    OVXClient_Start(nullptr, "", "env.xml");
    EXPECT_TRUE(Engine()->GetApplicationPackURL().IsEmpty());
    EXPECT_STREQ(Engine()->GetEnvironmentReference().GetText(), "file://env.xml");

    // The first frame only restarts the engine.
    LogRecorder log;
    OVXClient_Start(nullptr, cases[0].pack, nullptr);
    EXPECT_EQ(OVXClient_RunOneFrame(), 0);
    EXPECT_TRUE(log.Contains("No Loading Pack"));
    EXPECT_EQ(Engine()->GetState(), ClientEngine::kStateWaitingApplicationPack);
}

TEST_F(OVXClientTest, StartUpDescriptionForARemoteStartUpPack) {
    Init();
    OVXClient_SetClientMode(2);
    OVXClient_Start("http://host/startup.vdk", "a.vdk", nullptr);
    EXPECT_STREQ(Engine()->GetStartUpPackURL().GetText(), "http://host/startup.vdk");
    EXPECT_STREQ(Engine()->GetStartUpDescription().GetText(),
                 "<OVXStartUp><VE i=\"0\" n=\"Startup\">"
                 "<V t=\"2\" n=\"OVXStartUpOptions.PackURI\">file://a.vdk</V>"
                 "<V t=\"2\" n=\"OVXStartUpOptions.ConfigURI\">none</V></VE></OVXStartUp>");
    // Special characters of the URIs are escaped.
    OVXClient_Start("http://host/startup.vdk", "http://h/a<b>&\"c'.vdk", "x/e.xml");
    EXPECT_STREQ(Engine()->GetStartUpDescription().GetText(),
                 "<OVXStartUp><VE i=\"0\" n=\"Startup\">"
                 "<V t=\"2\" n=\"OVXStartUpOptions.PackURI\">http://h/a&lt;b&gt;&amp;&quot;c&apos;.vdk</V>"
                 "<V t=\"2\" n=\"OVXStartUpOptions.ConfigURI\">file://x/e.xml</V></VE></OVXStartUp>");
}

TEST_F(OVXClientTest, OverlongTextsFailTheStart) {
    Init();
    const std::string longURI = "file:///" + std::string(1100, 'a');
    ::testing::internal::CaptureStderr();
    OVXClient_Start(nullptr, longURI.c_str(), nullptr);
    EXPECT_EQ(Engine()->GetState(), ClientEngine::kStateIdle);
    EXPECT_TRUE(Engine()->GetApplicationPackURL().IsEmpty());

    // The start-up description is bounded too.
    OVXClient_SetClientMode(2);
    const std::string quotes(500, '"');  // each becomes six characters
    OVXClient_Start("http://host/s.vdk", ("http://h/" + quotes).c_str(), nullptr);
    EXPECT_TRUE(Engine()->GetStartUpDescription().IsEmpty());
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("pack URI too long"), std::string::npos) << errors;
    EXPECT_NE(errors.find("start-up description too long"), std::string::npos) << errors;
}

}  // namespace
