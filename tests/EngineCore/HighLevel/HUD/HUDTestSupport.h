#pragma once

// Shared pieces of the HUD tests: a kernel of recording doubles (the video
// device counts capture users), a counted resource, and a program builder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/Kernel.h"
#include "support/KernelDoubles.h"

namespace hud_test {

// A resource that only counts its references.
class CountedResource : public Resource {
public:
    CountedResource() : Resource(1) {}
    void Release() override { --mRefCount; }
    bool Load() override { return true; }
    bool Reload() override { return true; }
    bool Save() override { return true; }
};

// The kernel started on recording doubles for the test's life.
class KernelFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Kernel::GetInstance()->Init(1)); }
    void TearDown() override {
        Kernel::GetInstance()->CancelStopRequest();
        Kernel::GetInstance()->Shutdown();
    }
    kernel_doubles::Video* Video() { return static_cast<kernel_doubles::Video*>(Kernel::GetInstance()->GetVideoDevice()); }

    kernel_doubles::Maker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
};

inline u32 FloatBits(float value) {
    u32 bits = 0;
    static_assert(sizeof(bits) == sizeof(value));
    __builtin_memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// One command of numbers.
inline void AddNumberCommand(HUDAction* action, u8 code, std::initializer_list<float> numbers) {
    action->BeginCommand(code);
    for (float n : numbers) {
        action->PushArgument(HUDAction::kValueNumber, FloatBits(n), nullptr);
    }
    action->EndCommand();
}

inline void AddWait(HUDAction* action, float milliseconds) {
    AddNumberCommand(action, HUDAction::kCommandWait, {milliseconds});
}

// A command whose one operand is an object's token.
void AddObjectCommand(HUDAction* action, u8 code, const void* object);

inline std::vector<u8> ProgramBytes(const HUDAction* action) {
    const Buffer& program = action->GetProgram();
    return std::vector<u8>(program.GetData(), program.GetData() + program.GetSize());
}

}  // namespace hud_test
