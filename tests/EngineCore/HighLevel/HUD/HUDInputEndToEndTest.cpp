// A touch from the platform event queue, headless, through the input
// device and the game's frame: it reaches the scripts' touch and pointer
// handlers in its own frame, and a HUD button whose clicked action sends a
// user event to the compiled handler at the next frame's flush.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/OVXX/OVXXRegistry.h"
#include "Platform/PlatformEvents.h"
#include "Platform/PlatformScreen.h"
#include "support/AIModelFixture.h"
#include "support/AIProbeModel.h"
#include "support/KernelDoubles.h"

namespace {

std::vector<std::string> gCalls;

// Compiled model "Touchy": its handlers note "<handler>(<arguments>)".
class Touchy : public OVXX::AIModel {
public:
    int Idle() { return 0; }
    static int Record(const char* handler, int count, const OVXX::AIVariable* arguments) {
        std::string call = std::string(handler) + "(";
        for (int i = 0; i < count; ++i) {
            call += (i != 0 ? ", " : "") + ai_probe::Describe(arguments[i]);
        }
        gCalls.push_back(call + ")");
        return 0;
    }
    int onTouchSequenceBegin(int n, const OVXX::AIVariable* a) { return Record("onTouchSequenceBegin", n, a); }
    int onMouseButtonDown(int n, const OVXX::AIVariable* a) { return Record("onMouseButtonDown", n, a); }
    int onOk(int n, const OVXX::AIVariable* a) { return Record("onOk", n, a); }
};

const OVXX::StateDescriptor* TouchyStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"Idle", &OVXX::Thunk<Touchy, &Touchy::Idle>, &OVXX::Thunk<Touchy, &Touchy::Idle>,
         &OVXX::Thunk<Touchy, &Touchy::Idle>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* TouchyHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onTouchSequenceBegin", &OVXX::Thunk<Touchy, &Touchy::onTouchSequenceBegin>},
        {"onMouseButtonDown", &OVXX::Thunk<Touchy, &Touchy::onMouseButtonDown>},
        {"onOk", &OVXX::Thunk<Touchy, &Touchy::onOk>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* TouchyVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"", 0}};
    return kVariables;
}

class HUDInputEndToEndTest : public AIModelFixture {
protected:
    void SetUp() override {
        AIModelFixture::SetUp();
        ASSERT_TRUE(Platform::Init());
        INPDevice::ResetMotionRecord();
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        Kernel::GetInstance()->SetRootFolder(String((mDir.Path().string() + "/").c_str()));
        OVXXModelRegistry::Register(&OVXX::NewModel<Touchy>, &TouchyStates, &TouchyHandlers, &TouchyVariables,
                                    "Touchy");
        mModel = NewModel("Touchy");
        ASSERT_TRUE(mModel->BindCompiledModel());
        mModel->SetInitialState(String("Idle"));
        mGame = MEM_NEW(kMemoryTagObjects, Game);
        gCalls.clear();
    }
    void TearDown() override {
        mGame->Release();
        Kernel::GetInstance()->Shutdown();
        mModel->Release();
        if (mWindow != 0) {
            Platform::DestroyWindow(mWindow);
        }
        INPDevice::ResetMotionRecord();
        Platform::Shutdown();
        AIModelFixture::TearDown();
    }
    static void Touch(i32 type, i32 x, i32 y) {
        Platform::Event event;
        event.domain = Platform::kDomainScreen;
        event.code = type;
        event.position[0] = x;
        event.position[1] = y;
        event.touchId = 0;
        ASSERT_TRUE(Platform::PostEvent(event));
    }
    // The kernel's frame: the device pumps the platform queue, the game
    // runs (the kernel double of the device skips the pump).
    std::vector<std::string> KernelFrame() {
        gCalls.clear();
        Kernel::GetInstance()->GetInputDevice()->INPDevice::Update();
        EXPECT_TRUE(mGame->Update());
        return gCalls;
    }
    static bool Has(const std::vector<std::string>& calls, const std::string& prefix) {
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }

    kernel_doubles::Maker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    AIModel* mModel = nullptr;
    Game* mGame = nullptr;
    Platform::WindowHandle mWindow = 0;
};

TEST_F(HUDInputEndToEndTest, TouchReachesHandlersAndTheButtonsClickedAction) {
    ASSERT_TRUE(mGame->Start());
    GamePlayer* user = mGame->CreatePlayer(0);
    ASSERT_NE(user, nullptr);
    ASSERT_NE(user->GetAIController()->AddModel(mModel), nullptr);
    INPDevice* device = Kernel::GetInstance()->GetInputDevice();
    device->EnableMouse();
    device->EnableMultiTouch();
    // Headless, the device's window lies on the host surface; other tests
    // may have resized it.
    Platform::SetHostDisplaySize(1024, 600);
    mWindow = Platform::CreateScreenWindow(Platform::CreateScreenContext());
    ASSERT_NE(mWindow, 0u);
    device->SetScreenWindow(mWindow);

    // A button of an instance "menu", tagged as a template instance tags
    // it, whose clicked action sends "onOk" to the user's "Touchy".
    HUDTree* tree = user->hudTree;
    HUDElement* ok = tree->CreateComponent(HUDElement::kTypeButton, "menu.ok");
    ok->position[0] = 0.5f;
    ok->SetSize(0.4f, 0.4f);
    HUDAction* clicked = tree->CreateAction("menu.onOk");
    const std::vector<u8> program = {HUDAction::kCommandSendUserEvent,
                                     HUDAction::kOperandRuntime,
                                     HUDAction::kRuntimeUser,
                                     HUDAction::kOperandString, 7, 0, 0, 0, 'T', 'o', 'u', 'c', 'h', 'y', 0,
                                     HUDAction::kOperandString, 5, 0, 0, 0, 'o', 'n', 'O', 'k', 0,
                                     HUDAction::kTerminator};
    clicked->SetProgram(program.data(), static_cast<u32>(program.size()));
    ok->kindActionB = clicked;

    // (768, 300) of 1024 x 600 is (0.5, 0): on the button.
    Touch(Platform::kScreenTouchDown, 768, 300);
    const std::vector<std::string> down = KernelFrame();
    EXPECT_TRUE(Has(down, "onMouseButtonDown(n:0, n:0.5, n:0,"));
    EXPECT_TRUE(Has(down, "onTouchSequenceBegin()"));
    EXPECT_FALSE(Has(down, "onOk"));
    EXPECT_EQ(tree->GetFocusedElement(), ok);

    Touch(Platform::kScreenTouchUp, 768, 300);
    EXPECT_FALSE(Has(KernelFrame(), "onOk"));  // sent during this frame's HUD update
    EXPECT_EQ(KernelFrame(), (std::vector<std::string>{"onOk()"}));
}

}  // namespace
