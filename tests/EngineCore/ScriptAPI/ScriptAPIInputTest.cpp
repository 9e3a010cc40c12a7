// The input family on a kernel whose only service is a plain input device.

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "Platform/PlatformScreen.h"
#include "support/KernelDoubles.h"
#include "support/ScriptTestHost.h"

namespace kd = kernel_doubles;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using Host = ScriptTestHost;

namespace {

// Hands out a real INPDevice, so the tests can read the effect of a script call from the device's
// own state.
class InputMaker : public kd::Maker {
public:
    InputMaker() { makeNothing = true; }
    INPDevice* MakeInputDevice() override { return MEM_NEW(kMemoryTagDebug0, INPDevice); }
};

// Brings the kernel up before the host and takes them down in reverse. The accelerometer forces
// and the motion record are static and outlive a test, so they are reset on both sides.
class ScriptAPIInput : public testing::Test {
protected:
    void SetUp() override {
        // The record of reported arguments is kept outside the fixture. Clearing it lets the NaN
        // test count on exactly one log line, whatever ran earlier.
        ScriptAPI::ClearBadArgumentReports();
        Platform::SetAccelerometerForces(false, 0.0, 0.0, 0.0);
        INPDevice::ResetMotionRecord();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can use the
        // device without checking it again.
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        device = Kernel::GetInstance()->GetInputDevice();
        ASSERT_NE(device, nullptr);
        host = std::make_unique<Host>();
        local = host->AddUser(1);
        remote = host->AddUser(2);
        // Both users are added the same way; this flag alone makes the second one remote.
        remote->flags |= GamePlayer::kFlagRemote;
    }
    void TearDown() override {
        host.reset();
        Kernel::GetInstance()->Shutdown();
        Platform::SetAccelerometerForces(false, 0.0, 0.0, 0.0);
        INPDevice::ResetMotionRecord();
    }
    // A null user becomes nil, which lets the case tables hold plain pointers and still cover a
    // call without a user.
    Value User(GamePlayer* user) { return user != nullptr ? host->H(AIModelManager::kHandleUser, user) : Host::Nil(); }
    Value Result(Slot slot, std::vector<Value> arguments) {
        const Host::CallResult r = host->Call(slot, arguments);
        EXPECT_EQ(r.count, 1);
        return r.results[0];
    }

    // Declared before the ScopedServiceMaker that points to it, so it is built first and destroyed
    // last.
    InputMaker maker;
    kd::ScopedServiceMaker installed{&maker};
    INPDevice* device = nullptr;
    std::unique_ptr<Host> host;
    GamePlayer* local = nullptr;
    GamePlayer* remote = nullptr;
};

}  // namespace

TEST_F(ScriptAPIInput, OnlyALocalUserReachesTheDevice) {
    struct Case {
        const char* what;
        GamePlayer* user;
        bool allowed;
    };
    const Case cases[] = {{"local", local, true}, {"remote", remote, false}, {"nil", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host::Scope scope(*host);
        // The cases share one device. Without this reset the local case would leave multi-touch on
        // and button 3 down, and the refused users after it would seem to have got through.
        device->DisableVirtualMouse();
        device->DisableMultiTouch();
        device->SetVirtualMousePosition(0.0f, 0.0f);
        for (u8 b = 0; b < 8; ++b) {
            device->SetVirtualMouseButton(b, false);
        }
        const Value u = User(c.user);

        // Joypad 256 answers with a type while joypad 1 gives 0, which fits an index cut to eight
        // bits, where 256 becomes 0.
        EXPECT_EQ(Result(Slot::input_getJoypadType, {u, Host::N(256)}).ToNumber(), c.allowed ? 3.0f : 0.0f);
        EXPECT_EQ(Result(Slot::input_getJoypadType, {u, Host::N(1)}).ToNumber(), 0.0f);
        EXPECT_EQ(Result(Slot::input_getJoypadSensitivity, {u, Host::N(0)}).ToNumber(), c.allowed ? 1.0f : 0.0f);
        EXPECT_FALSE(Result(Slot::input_isJoypadConnected, {u, Host::N(0)}).IsTrue());

        // No joypad slot is enabled here: vibration changes nothing.
        host->Call(Slot::input_setJoypadVibration, {u, Host::N(0), Host::N(5)});
        EXPECT_EQ(device->GetJoypadVibration(0), 0.0f);

        const Value on = Result(Slot::input_enableMultiTouch, {u, Host::B(true)});
        EXPECT_EQ(on.type, Value::kTypeBoolean);
        EXPECT_EQ(on.IsTrue(), c.allowed);
        EXPECT_EQ(device->IsMultiTouchEnabled(), c.allowed);

        EXPECT_EQ(Result(Slot::input_enableVirtualMouse, {u, Host::B(true)}).IsTrue(), c.allowed);
        EXPECT_EQ(device->IsVirtualMouseEnabled(), c.allowed);
        // Switched on directly for the refused users as well, so that a position of 0 below means
        // the script's write was dropped and not that the virtual mouse is off.
        device->EnableVirtualMouse();  // so the virtual values show
        host->Call(Slot::input_setVirtualMousePosition, {u, Host::N(0.25f), Host::N(-0.5f)});
        host->Call(Slot::input_setVirtualMouseButtonDown, {u, Host::N(3), Host::B(true)});
        // Button 8 is one past the last. The loop below proves that it does not wrap round to
        // another button, such as 8 & 7 = 0.
        host->Call(Slot::input_setVirtualMouseButtonDown, {u, Host::N(8), Host::B(true)});
        EXPECT_EQ(device->GetPointerPosition().x, c.allowed ? 0.25f : 0.0f);
        EXPECT_EQ(device->GetPointerPosition().y, c.allowed ? -0.5f : 0.0f);
        for (u8 b = 0; b < 8; ++b) {
            EXPECT_EQ(device->IsButtonDown(b), c.allowed && b == 3) << int(b);
        }
    }
}

TEST_F(ScriptAPIInput, VirtualMouseSwitchesBackToTheDeviceAndKeepsItsValues) {
    Host::Scope scope(*host);
    const Value u = User(local);
    // The device gets values that differ from the later virtual ones, (10, 20) with button 1
    // against (3, 4) with button 5, so each read tells which of the two sources answered.
    device->EnableMouse();
    device->SetPointerPosition(10.0f, 20.0f);
    device->PushMouseButton(1, true);
    device->Update();

    ASSERT_TRUE(Result(Slot::input_enableVirtualMouse, {u, Host::B(true)}).IsTrue());
    host->Call(Slot::input_setVirtualMousePosition, {u, Host::N(3), Host::N(4)});
    host->Call(Slot::input_setVirtualMouseButtonDown, {u, Host::N(5), Host::B(true)});
    EXPECT_EQ(device->GetPointerPosition().x, 3.0f);
    EXPECT_TRUE(device->IsButtonDown(5));
    EXPECT_FALSE(device->IsButtonDown(1));

    // Switching off returns true as well: the result says that the request was accepted, not that
    // the virtual mouse is now on.
    EXPECT_TRUE(Result(Slot::input_enableVirtualMouse, {u, Host::B(false)}).IsTrue());
    EXPECT_EQ(device->GetPointerPosition().x, 10.0f);
    EXPECT_EQ(device->GetPointerPosition().y, 20.0f);
    EXPECT_FALSE(device->IsButtonDown(5));

    // Nothing is set again before the reads, so (3, 4) and button 5 must have survived the time
    // the virtual mouse was off.
    ASSERT_TRUE(Result(Slot::input_enableVirtualMouse, {u, Host::B(true)}).IsTrue());
    EXPECT_EQ(device->GetPointerPosition().x, 3.0f);
    EXPECT_EQ(device->GetPointerPosition().y, 4.0f);
    EXPECT_TRUE(device->IsButtonDown(5));
    host->Call(Slot::input_setVirtualMouseButtonDown, {u, Host::N(5), Host::B(false)});
    EXPECT_FALSE(device->IsButtonDown(5));
}

TEST_F(ScriptAPIInput, MotionSensorsNeedAnAccelerometer) {
    Host::Scope scope(*host);
    const Value u = User(local);
    // SetUp reported no accelerometer, so even the local user's request has no effect.
    host->Call(Slot::input_enableJoypadMotionSensors, {u, Host::N(0), Host::B(true)});
    EXPECT_FALSE(INPDevice::IsAccelerometerEnabled());

    Platform::SetAccelerometerForces(true, 0.5, 0.25, 0.75);
    host->Call(Slot::input_enableJoypadMotionSensors, {User(remote), Host::N(0), Host::B(true)});
    EXPECT_FALSE(INPDevice::IsAccelerometerEnabled());
    // Joypad 7 works as well as joypad 0 does later: the switch is one static state of INPDevice,
    // not one per joypad.
    host->Call(Slot::input_enableJoypadMotionSensors, {u, Host::N(7), Host::B(true)});
    EXPECT_TRUE(INPDevice::IsAccelerometerEnabled());
    // The IR variant leaves the accelerometer alone, so passing false here does not turn it off.
    host->Call(Slot::input_enableJoypadIRMotionSensors, {u, Host::N(0), Host::B(false)});
    EXPECT_TRUE(INPDevice::IsAccelerometerEnabled());
    host->Call(Slot::input_enableJoypadMotionSensors, {u, Host::N(0), Host::B(false)});
    EXPECT_FALSE(INPDevice::IsAccelerometerEnabled());
}

TEST_F(ScriptAPIInput, NaNVibrationIsReported) {
    Host::Scope scope(*host);
    const Host::CallResult r = host->Call(Slot::input_setJoypadVibration,
                                          {User(local), Host::N(0), Host::N(std::numeric_limits<float>::quiet_NaN())});
    ASSERT_EQ(r.log.size(), 1u);
    // Arguments are counted from 1 with the user as the first, which makes the vibration number 3.
    EXPECT_NE(r.log[0].find("input.setJoypadVibration : invalid argument 3 (not finite)"), std::string::npos);
    EXPECT_EQ(device->GetJoypadVibration(0), 0.0f);
}
