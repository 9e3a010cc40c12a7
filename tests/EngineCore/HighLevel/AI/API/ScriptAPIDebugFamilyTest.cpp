/*
 * Calls the debug script functions directly, with an argument array and room for results, and
 * checks what they return and which engine state they touch. Renderer figures come from a
 * GFXDevice that a guard places in the kernel for the length of a test. The tests write the
 * device's running counters themselves and read them back through the script functions. The render
 * option test starts a kernel with a service maker whose journal shows what was made.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/OVXX/AIVariable.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "support/KernelDoubles.h"

using Value = OVXX::AIVariable;
namespace kd = kernel_doubles;

namespace {

struct Results {
    i32 count = 0;
    Value values[32];
};

// An empty argument list is passed as count 0, and its pointer may then be null, so the function
// has to go by the count.
Results Call(ScriptAPIFunction function, const std::vector<Value>& arguments = {}) {
    Results r;
    r.count = function(static_cast<i32>(arguments.size()), arguments.data(), r.values);
    return r;
}

float Read(ScriptAPIFunction function) {
    const Results r = Call(function);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.values[0].type, Value::kTypeNumber);
    return r.values[0].GetNumber();
}

// Has to be declared after the device it installs: it is then destroyed first and clears the
// kernel's pointer while the device still exists.
class DeviceInKernel {
public:
    explicit DeviceInKernel(GFXDevice* device) { Kernel::GetInstance()->SetGraphicsDeviceForTests(device); }
    ~DeviceInKernel() { Kernel::GetInstance()->SetGraphicsDeviceForTests(nullptr); }
};

}  // namespace

TEST(ScriptAPIDebugFamily, RendererCountersChangeOnlyAtThePresent) {
    GFXDevice device;
    DeviceInKernel installed(&device);
    // Exactly one of the two pointers is set, depending on whether the figure is a count or a
    // time.
    struct Counter {
        ScriptAPIFunction function;
        u32* running;
        float* runningSeconds;
    };
    const Counter counters[] = {
        {&AIAPI::debug::getRendererCounterA, &device.DrawCallCount, nullptr},
        {&AIAPI::debug::getRendererCounterB, &device.TriangleCount, nullptr},
        {&AIAPI::debug::getRendererCounterC, &device.VertexCount, nullptr},
        {&AIAPI::debug::getRendererCounterD, &device.ShadersCompiled, nullptr},
        {&AIAPI::debug::getRendererCounterE, &device.ProgramsLinked, nullptr},
        {&AIAPI::debug::getRendererCounterF, nullptr, &device.ShaderCompileTime},
        {&AIAPI::debug::getRendererCounterG, nullptr, &device.ProgramLinkTime},
    };
    // Gives each counter its own value, so that a swapped pair shows. Base 10 yields 10 to 14 for
    // the counts and 7.5 and 8.5 for the times, all exact in a float, so plain equality works.
    auto setRunning = [&](float base) {
        for (size_t i = 0; i < std::size(counters); ++i) {
            if (counters[i].running != nullptr) {
                *counters[i].running = static_cast<u32>(base) + static_cast<u32>(i);
            } else {
                *counters[i].runningSeconds = base / 4.0f + static_cast<float>(i);
            }
        }
    };
    auto expected = [&](float base, size_t i) {
        return counters[i].running != nullptr ? base + static_cast<float>(i) : base / 4.0f + static_cast<float>(i);
    };

    setRunning(10);
    device.EndFrame();
    setRunning(50);  // the next frame draws on
    for (size_t i = 0; i < std::size(counters); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Read(counters[i].function), expected(10, i));
        // The second read shows that reading does not consume the value.
        EXPECT_EQ(Read(counters[i].function), expected(10, i));
    }
    device.EndFrame();
    for (size_t i = 0; i < std::size(counters); ++i) {
        EXPECT_EQ(Read(counters[i].function), expected(50, i)) << i;
    }
    device.EndFrame();
    // Nothing was written since the EndFrame before the last one, so this 0 shows that EndFrame
    // also resets the running count.
    EXPECT_EQ(Read(&AIAPI::debug::getRendererCounterA), 0.0f);
}

TEST(ScriptAPIDebugFamily, ShaderListsAndLinesChangeNothing) {
    GFXDevice device;
    DeviceInKernel installed(&device);
    const Results compiled = Call(&AIAPI::debug::getCompiledShaderList);
    ASSERT_EQ(compiled.count, 1);
    const std::string list = compiled.values[0].ToString();
    EXPECT_EQ(Call(&AIAPI::debug::compileShaderList, {Value::MakeString(list.c_str())}).count, 0);
    EXPECT_EQ(device.ShadersCompiled, 0u);
    EXPECT_EQ(device.ProgramsLinked, 0u);
    EXPECT_STREQ(Call(&AIAPI::debug::getPendingShaderList).values[0].ToString(), "");
    EXPECT_STREQ(Call(&AIAPI::debug::getShaderVariantList, {Value::MakeString("")}).values[0].ToString(), "");

    std::vector<Value> line;
    for (int i = 0; i < 10; ++i) {
        line.push_back(Value::MakeNumber(static_cast<float>(i)));
    }
    EXPECT_EQ(Call(&AIAPI::debug::drawLine, line).count, 0);
    EXPECT_EQ(device.DrawCallCount, 0u);
    EXPECT_EQ(device.VertexCount, 0u);
}

TEST(ScriptAPIDebugFamily, OnlyRenderOptionOneMakesTheMainRenderer) {
    kd::Maker maker;
    kd::ScopedServiceMaker installed(&maker);
    Kernel* kernel = Kernel::GetInstance();
    ASSERT_TRUE(kernel->Init(1));
    auto rendererMade = [] {
        const std::vector<std::string>& journal = kd::Journal();
        return std::count(journal.begin(), journal.end(), "make Renderer");
    };
    // Taken after Init, so that a renderer already in the journal does not count.
    const auto before = rendererMade();
    for (const Value& option : {Value::MakeNumber(2), Value::MakeNumber(0), Value::MakeNumber(-1), Value::MakeNil()}) {
        EXPECT_EQ(Call(&AIAPI::debug::setRenderOption, {option, Value::MakeBoolean(true)}).count, 0);
    }
    EXPECT_EQ(rendererMade(), before);
    // 1.5 has to act as 1: rounded up it would be 2, which has just been shown to make nothing.
    Call(&AIAPI::debug::setRenderOption, {Value::MakeNumber(1.5f), Value::MakeBoolean(true)});
    EXPECT_EQ(rendererMade(), before + 1);
    kernel->Shutdown();
}

TEST(ScriptAPIDebugFamily, MemoryInUseIsTheAllocatorsCount) {
    const float before = Read(&AIAPI::debug::getTotalMemoryUsed);
    void* block = MEM_ALLOC(1u << 20, kMemoryTagMisc);
    const float during = Read(&AIAPI::debug::getTotalMemoryUsed);
    Memory::Free(block, 1u << 20);
    // The count comes back as a float, which holds whole numbers exactly only up to 2 to the power
    // 24, so the difference of 1048576 bytes may come out up to 1 percent short.
    EXPECT_GE(during - before, static_cast<float>(1u << 20) * 0.99f);
}
