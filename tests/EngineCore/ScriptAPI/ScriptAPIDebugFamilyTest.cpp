/*
 * Calls the debug family's script functions directly, as plain functions with an argument array
 * and a result array, without a script host. Most tests install a graphics device in the kernel,
 * change its counters or program tables, and read the effect back through the script functions.
 * The render option test starts the kernel with test doubles and counts the renderers made in
 * their journal. The kernel is shared by the tests, so what they install in it is taken out again
 * at the end.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../LowLevel/Graphics/GFXDriverFixture.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererOcclusion.h"
#include "EngineCore/OVXX/AIVariable.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "support/KernelDoubles.h"

using Value = OVXX::AIVariable;
namespace kd = kernel_doubles;

namespace {

// The function writes straight into this fixed array, so it suits functions that give at most 32
// results.
struct Results {
    i32 count = 0;
    Value values[32];
};

// The result count is whatever the function returns; entries past it keep their default value.
Results Call(ScriptAPIFunction function, const std::vector<Value>& arguments = {}) {
    Results r;
    r.count = function(static_cast<i32>(arguments.size()), arguments.data(), r.values);
    return r;
}

// For functions without arguments that give exactly one number. The type is checked first, because
// GetNumber is meant for a value that is a number already.
float Read(ScriptAPIFunction function) {
    const Results r = Call(function);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.values[0].type, Value::kTypeNumber);
    return r.values[0].GetNumber();
}

// Declare it after the device, so that it is destroyed first and the kernel doesn't keep a pointer
// to a dead device. It leaves the kernel with no device rather than with the one installed before.
class DeviceInKernel {
public:
    explicit DeviceInKernel(GFXDevice* device) { Kernel::GetInstance()->SetGraphicsDeviceForTests(device); }
    ~DeviceInKernel() { Kernel::GetInstance()->SetGraphicsDeviceForTests(nullptr); }
};

}  // namespace

TEST(ScriptAPIDebugFamily, RendererCountersChangeOnlyAtThePresent) {
    GFXDevice device;
    DeviceInKernel installed(&device);
    // Exactly one of the two pointers is set, and which one tells whether the counter is a whole
    // number or a time in seconds.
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
    // Gives each counter a value of its own, so a getter wired to the wrong counter shows. With
    // base 10 the whole counters get 10 to 14 and the two times get 2.5 + 5 = 7.5 and 2.5 + 6 =
    // 8.5. Quarters are exact in a float, which allows the plain equality checks.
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
        // The second read shows that reading neither clears the value nor picks up the running
        // one, which is based on 50 by now.
        EXPECT_EQ(Read(counters[i].function), expected(10, i));
    }
    device.EndFrame();
    for (size_t i = 0; i < std::size(counters); ++i) {
        EXPECT_EQ(Read(counters[i].function), expected(50, i)) << i;
    }
    // Nothing was counted since the last EndFrame, so a 0 here shows that EndFrame also restarts
    // the running count after publishing it.
    device.EndFrame();
    EXPECT_EQ(Read(&AIAPI::debug::getRendererCounterA), 0.0f);
}

TEST(ScriptAPIDebugFamily, ShaderListsComeFromTheDeviceCaches) {
    auto text = [](const Results& r) {
        EXPECT_EQ(r.count, 1);
        return std::string(r.values[0].ToString());
    };
    // Text results go to the script string pool, which may not exist yet.
    ASSERT_TRUE(Value::ResetStringPool(4096));
    {
        GFXDevice device;
        DeviceInKernel installed(&device);
        EXPECT_EQ(text(Call(&AIAPI::debug::getCompiledShaderList)), "");
        EXPECT_EQ(text(Call(&AIAPI::debug::getPendingShaderList)), "");
        // The first number of an entry decides the list: 3 and 4 count as compiled, -1 as pending.
        // The table picks the letter G or S and the ending, and the key is written as 16 hex
        // digits, so 0x18 here becomes G0000000000000018.vps.
        device.GenericVertexPrograms.Add(0x18, {3, nullptr, 0});
        device.SpecialVertexPrograms.Add(0x3a, {4, nullptr, 0});
        device.SpecialFragmentPrograms.Add(0x5d, {-1, nullptr});
        EXPECT_EQ(text(Call(&AIAPI::debug::getCompiledShaderList)), "G0000000000000018.vps S000000000000003a.vps");
        EXPECT_EQ(text(Call(&AIAPI::debug::getPendingShaderList)), "S000000000000005d.fps");

        struct Case {
            Value list;
            const char* variants;
        };
        // The key 0x18 is the two bits 0x10 and 0x08. The variants are the program itself, then
        // the keys with fewer of those bits: 0x00, 0x08 and 0x10. A special program has itself as
        // its one variant, and a list that isn't text gives an empty text.
        const Case cases[] = {
            {Value::MakeString("G0000000000000018.vps"),
             "G0000000000000018.vps G0000000000000000.vps G0000000000000008.vps G0000000000000010.vps"},
            {Value::MakeString("S000000000000005d.fps"), "S000000000000005d.fps"},
            {Value::MakeString(""), ""},
            {Value::MakeNumber(5), ""},
            {Value::MakeNil(), ""},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(text(Call(&AIAPI::debug::getShaderVariantList, {c.list})), c.variants);
        }
        // The tables hold no GL objects: forget them without deleting.
        device.ReleaseShaderPrograms(false);
    }
    // Without a device every list is empty.
    EXPECT_EQ(text(Call(&AIAPI::debug::getCompiledShaderList)), "");
    EXPECT_EQ(text(Call(&AIAPI::debug::getShaderVariantList, {Value::MakeString("G0000000000000018.vps")})), "");
    // Without a device the compile request must return quietly with no results.
    EXPECT_EQ(Call(&AIAPI::debug::compileShaderList, {Value::MakeString("S000000000000003a.vps")}).count, 0);
}

TEST(ScriptAPIDebugFamily, DrawLineDrawsNothing) {
    GFXDevice device;
    DeviceInKernel installed(&device);
    std::vector<Value> line;
    // Ten numbers as arguments; the call must accept them, give no result and leave both draw
    // counters at zero.
    for (int i = 0; i < 10; ++i) {
        line.push_back(Value::MakeNumber(static_cast<float>(i)));
    }
    EXPECT_EQ(Call(&AIAPI::debug::drawLine, line).count, 0);
    EXPECT_EQ(device.DrawCallCount, 0u);
    EXPECT_EQ(device.VertexCount, 0u);
}

// Compiling through the GL recorder's fake driver.
using ScriptAPIDebugShaders = ProgramTextsFixture;

TEST_F(ScriptAPIDebugShaders, CompileShaderListMakesOnlyWhatIsMissing) {
    // Text results go to the script string pool, which may not exist yet.
    ASSERT_TRUE(Value::ResetStringPool(4096));
    GFXDevice* device = Device();
    // The fixture's device may have compiled shaders already, so the test measures from this
    // count.
    const u32 start = device->ShadersCompiled;
    Call(&AIAPI::debug::compileShaderList, {Value::MakeString("S0000000000000005.vps S0000000000000067.fps")});
    const std::string compiled = Call(&AIAPI::debug::getCompiledShaderList).values[0].ToString();
    EXPECT_EQ(compiled, "S0000000000000005.vps S0000000000000067.fps");
    const u32 shaders = device->ShadersCompiled;
    EXPECT_EQ(shaders, start + 2);
    // The list just read back is fed in again: both programs exist, so the count must stay at
    // start + 2. Nothing is linked either, as linking isn't part of compiling the list.
    Call(&AIAPI::debug::compileShaderList, {Value::MakeString(compiled.c_str())});
    EXPECT_EQ(device->ShadersCompiled, shaders);
    EXPECT_EQ(device->ProgramsLinked, 0u);
}

TEST(ScriptAPIDebugFamily, OnlyRenderOptionOneMakesTheMainRenderer) {
    kd::Maker maker;
    kd::ScopedServiceMaker installed(&maker);
    Kernel* kernel = Kernel::GetInstance();
    ASSERT_TRUE(kernel->Init(1));
    // Counts journal entries instead of asking the kernel for its renderer, because asking could
    // itself make one.
    auto rendererMade = [] {
        const std::vector<std::string>& journal = kd::Journal();
        return std::count(journal.begin(), journal.end(), "make Renderer");
    };
    const auto before = rendererMade();
    for (const Value& option : {Value::MakeNumber(2), Value::MakeNumber(0), Value::MakeNumber(-1), Value::MakeNil()}) {
        EXPECT_EQ(Call(&AIAPI::debug::setRenderOption, {option, Value::MakeBoolean(true)}).count, 0);
    }
    EXPECT_EQ(rendererMade(), before);
    // The option is cut to a whole number, so 1.5 acts as 1 and makes the renderer.
    Call(&AIAPI::debug::setRenderOption, {Value::MakeNumber(1.5f), Value::MakeBoolean(true)});
    EXPECT_EQ(rendererMade(), before + 1);
    Renderer* renderer = kernel->GetRenderer();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->occlusion, nullptr);
    EXPECT_EQ(renderer->occlusion->showBoxes, 1);
    // The renderer exists now, but option 2 must still leave its boxes switched on.
    Call(&AIAPI::debug::setRenderOption, {Value::MakeNumber(2), Value::MakeBoolean(false)});
    EXPECT_EQ(renderer->occlusion->showBoxes, 1);
    // Nil counts as false and switches the boxes off, on the renderer made earlier and not on a
    // second one.
    Call(&AIAPI::debug::setRenderOption, {Value::MakeNumber(1), Value::MakeNil()});
    EXPECT_EQ(renderer->occlusion->showBoxes, 0);
    EXPECT_EQ(rendererMade(), before + 1);
    kernel->Shutdown();
}

TEST(ScriptAPIDebugFamily, MemoryInUseIsTheAllocatorsCount) {
    const float before = Read(&AIAPI::debug::getTotalMemoryUsed);
    void* block = MEM_ALLOC(1u << 20, kMemoryTagMisc);
    const float during = Read(&AIAPI::debug::getTotalMemoryUsed);
    Memory::Free(block, 1u << 20);
    // A float holds 24 significant bits, so a total above 16777216 bytes is rounded when read. The
    // margin of one percent, about 10486 bytes of the 1048576, absorbs that. The test has no upper
    // bound, so allocator overhead can't fail it.
    EXPECT_GE(during - before, static_cast<float>(1u << 20) * 0.99f);
}
