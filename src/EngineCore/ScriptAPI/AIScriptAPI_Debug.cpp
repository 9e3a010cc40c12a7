// The debug family: memory in use, the graphics device's statistics of the
// last frame and its shader program lists, factory dumps and one renderer
// switch.

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererOcclusion.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// The one option number that setRenderOption acts on; it selects the display of the occlusion
// boxes.
constexpr u32 kRenderOptionBoxPass = 1;

// Fetched from the kernel on each call and possibly null, so the callers test it before use.
GFXDevice* Device() {
    return Kernel::GetInstance()->GetGraphicsDevice();
}

// The counter is passed as a pointer to member, which lets one function serve every unsigned
// statistic. It is read from the device at the moment of the call.
i32 PutCount(Value* results, u32 GFXDevice::*counter) {
    ScriptAPIResults out(results);
    const GFXDevice* device = Device();
    // Without a device the count is 0, so a script still receives one number.
    out.Unsigned(device != nullptr ? device->*counter : 0u);
    return out.Done();
}

i32 PutSeconds(Value* results, float GFXDevice::*seconds) {
    ScriptAPIResults out(results);
    const GFXDevice* device = Device();
    // The float twin of PutCount, used for the two shader timings; 0 stands for a missing device.
    out.Number(device != nullptr ? device->*seconds : 0.0f);
    return out.Done();
}

// A list the device built; "" without a device.
i32 PutList(Value* results, String (GFXDevice::*build)() const) {
    ScriptAPIResults out(results);
    const GFXDevice* device = Device();
    // Both branches have to be String objects for the conditional to have one type, hence the
    // explicit empty String.
    out.EngineText(device != nullptr ? (device->*build)() : String(""));
    return out.Done();
}

}  // namespace

i32 AIAPI::debug::drawLine(i32, const Value*, Value*) {
    return 0;
}

i32 AIAPI::debug::getTotalMemoryUsed(i32, const Value*, Value* results) {
    ScriptAPIResults out(results);
    // Comes from the allocator, not from the graphics device, so it works without one.
    out.Unsigned(Memory::GetAllocatedBytes());
    return out.Done();
}

// The script names are neutral letters and the mapping exists only in these functions: A to E are
// counts and go through PutCount, F and G are times and go through PutSeconds. A new letter has to
// pick the helper that fits its field's type.
i32 AIAPI::debug::getRendererCounterA(i32, const Value*, Value* results) {
    return PutCount(results, &GFXDevice::LastDrawCallCount);
}

i32 AIAPI::debug::getRendererCounterB(i32, const Value*, Value* results) {
    return PutCount(results, &GFXDevice::LastTriangleCount);
}

i32 AIAPI::debug::getRendererCounterC(i32, const Value*, Value* results) {
    return PutCount(results, &GFXDevice::LastVertexCount);
}

i32 AIAPI::debug::getRendererCounterD(i32, const Value*, Value* results) {
    return PutCount(results, &GFXDevice::LastShadersCompiled);
}

i32 AIAPI::debug::getRendererCounterE(i32, const Value*, Value* results) {
    return PutCount(results, &GFXDevice::LastProgramsLinked);
}

i32 AIAPI::debug::getRendererCounterF(i32, const Value*, Value* results) {
    return PutSeconds(results, &GFXDevice::LastShaderCompileTime);
}

i32 AIAPI::debug::getRendererCounterG(i32, const Value*, Value* results) {
    return PutSeconds(results, &GFXDevice::LastProgramLinkTime);
}

i32 AIAPI::debug::getPendingShaderList(i32, const Value*, Value* results) {
    // Despite the script name, the list handed out is the device's list of failed programs.
    return PutList(results, &GFXDevice::GetFailedProgramList);
}

i32 AIAPI::debug::getCompiledShaderList(i32, const Value*, Value* results) {
    return PutList(results, &GFXDevice::GetCompiledProgramList);
}

i32 AIAPI::debug::getShaderVariantList(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::debug_getShaderVariantList, argc, arguments);
    ScriptAPIResults out(results);
    const GFXDevice* device = Device();
    const char* list = args.Text(0);
    // Needs both a device and a text argument; if either is missing the result is an empty text,
    // so one value is returned in every case.
    out.EngineText(device != nullptr && list != nullptr ? device->ExpandProgramVariants(list) : String(""));
    return out.Done();
}

i32 AIAPI::debug::compileShaderList(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::debug_compileShaderList, argc, arguments);
    GFXDevice* device = Device();
    const char* list = args.Text(0);
    // The list goes to the device only when both exist. The script is told nothing about the
    // outcome, as the call ends with no values added.
    if (device != nullptr && list != nullptr) {
        device->PreloadPrograms(list);
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::debug::dumpModelFactory(i32, const Value*, Value* results) {
    // The factory is tested before use, so the call does nothing when the kernel has none. The
    // dump itself returns nothing to the script.
    if (ObjectModelFactory* factory = Kernel::GetInstance()->GetObjectModelFactory()) {
        factory->Dump();
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::debug::dumpResourceFactory(i32, const Value*, Value* results) {
    // The same pattern as the model factory dump, on the factory that the kernel holds.
    if (ResourceFactory* factory = Kernel::GetInstance()->GetResourceFactory()) {
        factory->Dump();
    }
    return ScriptAPIResults(results).Done();
}

i32 AIAPI::debug::setRenderOption(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::debug_setRenderOption, argc, arguments);
    // Other option numbers are ignored without a report, and the second argument is read only for
    // this one.
    if (args.Unsigned(0) == kRenderOptionBoxPass) {
        // Made as the render step makes it.
        Renderer* renderer = Kernel::GetInstance()->GetRenderer();
        // The occlusion part can be missing even when the renderer exists, so both are tested; in
        // that case the switch is not remembered for later.
        if (renderer != nullptr && renderer->occlusion != nullptr) {
            renderer->occlusion->SetShowBoxes(args.Boolean(1));
        }
    }
    return ScriptAPIResults(results).Done();
}
