// The input manager end to end: scripted touches posted frame by frame into
// the platform queue, read by the input device (multi-touch on), handed by
// the HUD to the manager, which turns them into the native input layer's
// touch buttons.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClientCore/Engine/ProgramTouches.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "Platform/PlatformEvents.h"
#include "Platform/PlatformScreen.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/LentScreenInput.h"

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

// The lent screen and the touch feeder both take this size, so that scripted positions and the
// positions read back refer to the same screen.
constexpr i32 kScreenWidth = 1024;
constexpr i32 kScreenHeight = 600;

class InputManagerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // Remembers whether this fixture started the platform, so that TearDown shuts it down only
        // in that case and leaves one started elsewhere running.
        mOwnPlatform = !Platform::IsInitialized();
        if (mOwnPlatform) {
            ASSERT_TRUE(Platform::Init());
        }
        // The motion record is static, shared by all devices, so it is reset here and again in
        // TearDown to keep one test's motion out of the next.
        INPDevice::ResetMotionRecord();
        flow.OverridePackage("korvaGame", "isInMenu", [](i32, const Value*, Value* r) {
            r[0] = Value::MakeBoolean(false);
            return 1;
        });
        // Play reads its result from this trace; without it each case would give an empty list.
        flow.TracePackage("peltoInput", "onTouchEvent");
        ASSERT_NE(flow.Attach(kInputManager), nullptr);
        flow.Send(kInputManager, "onEnable", {Arg::Boolean(true)});
        flow.Tick();
        ASSERT_TRUE(mInput.Lend(kScreenWidth, kScreenHeight, true));
        ASSERT_TRUE(flow.MainUser()->CreateHUDTree());
        flow.ClearTrace();
    }
    // gtest calls this even when SetUp stopped at an ASSERT, so GiveBack can be reached with
    // nothing lent. The device goes back before the platform closes.
    void TearDown() override {
        mInput.GiveBack();
        INPDevice::ResetMotionRecord();
        if (mOwnPlatform) {
            Platform::Shutdown();
        }
    }

    // Plays the file to its end, a frame at a time as the program does; the
    // touch buttons sent, as "0v" (down) and "2^" (up).
    Texts Play(const std::string& text) {
        // Declared before the feeder, which holds a bare pointer to it, so it is destroyed after
        // the feeder.
        auto script = std::make_unique<TouchScript>();
        TouchFileError error;
        EXPECT_TRUE(ParseTouchText(text.data(), text.size(), script.get(), &error)) << error.reason;
        TouchFeeder feeder(script.get(), 60, kScreenWidth, kScreenHeight, mInput.Window());
        flow.ClearTrace();
        // Each pass runs device, HUD, then scripts, so that one frame's touches travel the whole
        // way. EndFrame comes last, and what it posts is read on the next pass. The limit of 600
        // stops a script that never finishes.
        for (int frame = 0; frame < 600 && (!feeder.IsDone() || frame < 3); ++frame) {
            // The qualified name calls INPDevice's own Update and bypasses any override.
            mInput.Device()->INPDevice::Update();
            flow.MainUser()->hudTree->UpdateFromInput(false);
            flow.Tick();
            if (!feeder.IsDone()) {
                feeder.EndFrame();
            }
        }
        // The last EndFrame comes after that pass has read the device, so further passes are
        // needed to bring the final lift to the manager.
        for (int frame = 0; frame < 3; ++frame) {
            mInput.Device()->INPDevice::Update();
            flow.MainUser()->hudTree->UpdateFromInput(false);
            flow.Tick();
        }
        Texts buttons;
        const std::string prefix = "pkg peltoInput.onTouchEvent(n:";
        for (const std::string& line : flow.TraceTexts(prefix)) {
            const std::string rest = line.substr(prefix.size());
            // A rest of "2, n:0)" gives "2v"; any other last argument gives "2^". Only the first
            // character is kept, which is enough for the one-digit buttons 0 to 3.
            buttons.push_back(rest.substr(0, 1) + (rest.find("n:0)") != std::string::npos ? "v" : "^"));
        }
        return buttons;
    }

    FlowModelHost flow;
    LentScreenInput mInput;
    bool mOwnPlatform = false;
};

}  // namespace

TEST_F(InputManagerEndToEnd, ScriptedTouchesBecomeGestureButtons) {
    const struct {
        const char* what;
        const char* text;
        Texts buttons;
    } cases[] = {
        {"tap", "0 0 down 0.2 0.3\n0.1 0 up 0.2 0.3\n", {"0v", "2v", "1^", "2^", "0^"}},
        {"second finger moved past the threshold",
         "0 0 down -0.5 -0.5\n0.05 1 down 0.1 0\n0.1 1 move 0.3 0\n0.2 1 up 0.3 0\n0.2 0 up -0.5 -0.5\n",
         {"0v", "2v", "0^", "1v", "1^", "0^", "2^"}},
        {"three fingers",
         "0 0 down -0.3 0.2\n0 1 down 0 0.3\n0 2 down 0.3 0.2\n0.5 0 up -0.3 0.2\n0.5 1 up 0 0.3\n0.5 2 up 0.3 0.2\n",
         {"0^", "1^", "2^", "3v", "3^"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one manager, so each script lifts every finger it puts down. A finger
        // left down would change the next case's buttons.
        EXPECT_EQ(Play(c.text), c.buttons);
    }
}
