// Scripted touches end to end, in process: the feeder posts a file's
// events into the platform queue frame by frame, the input device (multi-
// touch on) reads them, and the HUD hands the touch sequence and the keys
// to a model at the frames the feeder's clock gives.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClientCore/Engine/ProgramTouches.h"
#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/OVXX/OVXXRegistry.h"
#include "Platform/PlatformEvents.h"
#include "Platform/PlatformScreen.h"
#include "support/AIModelFixture.h"
#include "support/KernelDoubles.h"

namespace {

// Holds one handler call as the model saw it. The arguments are copied into the vector, so the
// checks after the frame loop don't depend on the array that was passed to the handler.
struct Call {
    u64 frame;
    std::string handler;
    std::vector<OVXX::AIVariable> arguments;
};
std::vector<Call> gCalls;
// The tests use this global as their loop variable, so a handler called from inside the game's
// update can stamp its call without being given the frame. It must be advanced by the frame loop
// itself, or each call would be recorded at frame 0.
u64 gFrame = 0;

// Compiled model "TouchRecorder": notes each touch-sequence event with the
// frame it came in.
class TouchRecorder : public OVXX::AIModel {
public:
    int Idle() { return 0; }
    // Shared body of the handlers. It is static and writes to the globals, so the record doesn't
    // depend on which model instance was called. The argument count gives the end of the copied
    // range, and a count of 0 yields an empty vector.
    static int Note(const char* handler, int count, const OVXX::AIVariable* arguments) {
        gCalls.push_back({gFrame, handler, std::vector<OVXX::AIVariable>(arguments, arguments + count)});
        return 0;
    }
    int onTouchSequenceBegin(int n, const OVXX::AIVariable* a) { return Note("onTouchSequenceBegin", n, a); }
    int onTouchSequenceChange(int n, const OVXX::AIVariable* a) { return Note("onTouchSequenceChange", n, a); }
    int onTouchSequenceEnd(int n, const OVXX::AIVariable* a) { return Note("onTouchSequenceEnd", n, a); }
    int onKeyboardKeyDown(int n, const OVXX::AIVariable* a) { return Note("onKeyboardKeyDown", n, a); }
    int onKeyboardKeyUp(int n, const OVXX::AIVariable* a) { return Note("onKeyboardKeyUp", n, a); }
};

const OVXX::StateDescriptor* RecorderStates() {
    // The table carries no length; the row with the empty name and null functions closes it. A new
    // state goes before that row. The table is static because the caller receives a pointer into
    // it.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"Idle", &OVXX::Thunk<TouchRecorder, &TouchRecorder::Idle>, &OVXX::Thunk<TouchRecorder, &TouchRecorder::Idle>,
         &OVXX::Thunk<TouchRecorder, &TouchRecorder::Idle>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* RecorderHandlers() {
    // Names here are what the recorded calls are compared by in part, so each row must pair a name
    // with the method that notes the same name. The empty row closes the list.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onTouchSequenceEnd", &OVXX::Thunk<TouchRecorder, &TouchRecorder::onTouchSequenceEnd>},
        {"onTouchSequenceBegin", &OVXX::Thunk<TouchRecorder, &TouchRecorder::onTouchSequenceBegin>},
        {"onTouchSequenceChange", &OVXX::Thunk<TouchRecorder, &TouchRecorder::onTouchSequenceChange>},
        {"onKeyboardKeyDown", &OVXX::Thunk<TouchRecorder, &TouchRecorder::onKeyboardKeyDown>},
        {"onKeyboardKeyUp", &OVXX::Thunk<TouchRecorder, &TouchRecorder::onKeyboardKeyUp>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* RecorderVariables() {
    // The model has no variables, so the table consists of the closing row alone.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

class ProgramTouchesEndToEnd : public AIModelFixture {
protected:
    static constexpr i32 kWidth = 1024;
    static constexpr i32 kHeight = 600;

    // The platform is up before the kernel, and the compiled class is registered before a model of
    // that name is created and bound. The call record and frame are cleared last, so nothing noted
    // during the setup counts.
    void SetUp() override {
        AIModelFixture::SetUp();
        ASSERT_TRUE(Platform::Init());
        // The motion record is reached without an instance, so it would outlive a test's device.
        // It is cleared here and again in TearDown to keep one test's touches out of the next.
        INPDevice::ResetMotionRecord();
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        Kernel::GetInstance()->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
        OVXXModelRegistry::Register(&OVXX::NewModel<TouchRecorder>, &RecorderStates, &RecorderHandlers,
                                    &RecorderVariables, "TouchRecorder");
        mModel = NewModel("TouchRecorder");
        ASSERT_TRUE(mModel->BindCompiledModel());
        mModel->SetInitialState(String("Idle"));
        mGame = MEM_NEW(kMemoryTagObjects, Game);
        gCalls.clear();
        gFrame = 0;
    }
    // Takes things down roughly in the reverse of their setup: the game goes before the kernel it
    // runs on, and the window before the platform that made it.
    void TearDown() override {
        mGame->Release();
        Kernel::GetInstance()->Shutdown();
        mModel->Release();
        // The key test makes no window and leaves this at 0.
        if (mWindow != 0) {
            Platform::DestroyWindow(mWindow);
        }
        INPDevice::ResetMotionRecord();
        Platform::Shutdown();
        AIModelFixture::TearDown();
    }

    kernel_doubles::Maker mMaker;
    // Declared after mMaker because it holds its address: members are destroyed in reverse order,
    // so the maker outlives its installation. Both exist before SetUp runs, in time for
    // Kernel::Init.
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    AIModel* mModel = nullptr;
    Game* mGame = nullptr;
    Platform::WindowHandle mWindow = 0;
};

TEST_F(ProgramTouchesEndToEnd, TheSequenceArrivesAtTheFramesOfItsTimesWithItsPositions) {
    ASSERT_TRUE(mGame->Start());
    GamePlayer* user = mGame->CreatePlayer(0);
    ASSERT_NE(user, nullptr);
    ASSERT_NE(user->GetAIController()->AddModel(mModel), nullptr);
    ASSERT_TRUE(user->CreateHUDTree());
    INPDevice* device = Kernel::GetInstance()->GetInputDevice();
    device->EnableMultiTouch();
    Platform::SetHostDisplaySize(kWidth, kHeight);
    mWindow = Platform::CreateScreenWindow(Platform::CreateScreenContext());
    ASSERT_NE(mWindow, 0u);
    // The feeder below is given the same window and the same size, so the pixels it posts can be
    // turned back into the positions of the script.
    device->SetScreenWindow(mWindow);

    // At 60 frames a second: down at frame 0, move at 3, up at 6.
    const std::string text =
        "0 0 down 0.25 0.5\n"
        "0.05 0 move -0.3 -0.7\n"
        "0.1 0 up -0.3 -0.7\n";
    auto script = std::make_unique<TouchScript>();
    TouchFileError error;
    ASSERT_TRUE(ParseTouchText(text.data(), text.size(), script.get(), &error));
    TouchFeeder feeder(script.get(), 60, kWidth, kHeight, mWindow);

    for (gFrame = 0; gFrame < 10; ++gFrame) {
        // The qualified call runs the base class's Update even if the device's own class overrides
        // it. The read comes first and EndFrame last, which is why an event posted in frame 3 is
        // seen in frame 4.
        device->INPDevice::Update();
        ASSERT_TRUE(mGame->Update());
        feeder.EndFrame();
    }
    // The last event is posted in frame 6 and read in 7, so ten frames are enough for the whole
    // script to pass through.
    ASSERT_TRUE(feeder.IsDone());

    std::vector<std::string> seen;
    for (const Call& call : gCalls) {
        seen.push_back(std::to_string(call.frame) + " " + call.handler);
    }
    // Each event is read in the frame after the one that posted it.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"1 onTouchSequenceBegin", "1 onTouchSequenceChange", "4 onTouchSequenceChange",
                                        "7 onTouchSequenceChange", "7 onTouchSequenceEnd"}));
    // Entry 0 of the calls is the Begin, so the positions start at index 1, with the three Change
    // calls. The last one comes from the up: no finger is left, and its position isn't checked.
    const struct {
        size_t call;
        float taps, x, y;
    } positions[] = {{1, 1, 0.25f, 0.5f}, {2, 1, -0.3f, -0.7f}, {3, 0, -0.3f, -0.7f}};
    for (const auto& p : positions) {
        SCOPED_TRACE(p.call);
        ASSERT_LT(p.call, gCalls.size());
        const std::vector<OVXX::AIVariable>& a = gCalls[p.call].arguments;
        ASSERT_EQ(a.size(), 15u);
        EXPECT_EQ(a[0].ToNumber() > 0.0f, p.taps > 0.0f);
        if (p.taps > 0.0f) {
            // The tolerance is half a pixel, as the range from -1 to 1 is 2 wide. For x = -0.3 the
            // pixel is 358.4, rounded to 358, which reads back as about -0.3008, within 1/1024.
            EXPECT_NEAR(a[1].ToNumber(), p.x, 1.0f / kWidth);
            EXPECT_NEAR(a[2].ToNumber(), p.y, 1.0f / kHeight);
        }
    }
}

TEST_F(ProgramTouchesEndToEnd, KeysReachTheModelAtTheFramesOfTheirTimes) {
    ASSERT_TRUE(mGame->Start());
    GamePlayer* user = mGame->CreatePlayer(0);
    ASSERT_NE(user, nullptr);
    ASSERT_NE(user->GetAIController()->AddModel(mModel), nullptr);
    ASSERT_TRUE(user->CreateHUDTree());
    INPDevice* device = Kernel::GetInstance()->GetInputDevice();
    // Nothing has been read yet. The same check after the loop expects true, so the scripted keys
    // alone make the keyboard count as available.
    EXPECT_FALSE(device->IsKeyboardAvailable());

    // At 60 frames a second: back down at frame 2, up at 3 (the same
    // frame as the space bar's press), space up at 6.
    const std::string text =
        "0.03 key down back\n"
        "0.05 key up back\n"
        "0.05 key down space\n"
        "0.1 key up space\n";
    auto script = std::make_unique<TouchScript>();
    TouchFileError error;
    ASSERT_TRUE(ParseTouchText(text.data(), text.size(), script.get(), &error));
    // The script holds no touches, so no window is needed and 0 is passed.
    TouchFeeder feeder(script.get(), 60, kWidth, kHeight, 0);
    for (gFrame = 0; gFrame < 10; ++gFrame) {
        device->INPDevice::Update();
        ASSERT_TRUE(mGame->Update());
        feeder.EndFrame();
    }
    ASSERT_TRUE(feeder.IsDone());

    std::vector<std::string> seen;
    for (const Call& call : gCalls) {
        ASSERT_EQ(call.arguments.size(), 1u) << call.handler;
        seen.push_back(std::to_string(call.frame) + " " + call.handler + " " +
                       std::to_string(static_cast<int>(call.arguments[0].ToNumber())));
    }
    // The time 0.03 s falls between frame 1 (0.017 s) and frame 2 (0.033 s), so it is posted at 2
    // and read at 3. The two events at 0.05 s share a frame and keep the order of the file.
    EXPECT_EQ(seen, (std::vector<std::string>{"3 onKeyboardKeyDown 34", "4 onKeyboardKeyUp 34",
                                              "4 onKeyboardKeyDown 36", "7 onKeyboardKeyUp 36"}));
    EXPECT_TRUE(device->IsKeyboardAvailable());
}

}  // namespace
