// Bytes as a polygon trail: a u32 length, that many bytes of ".tra" file,
// then a trail instance chunk naming "fuzz" (or anything else), then one
// byte a step: low two bits 0 update (by the high six bits in 60ths of a
// second), 1 pause, 2 start, 3 stop. The instance is then drawn through
// the trail pass on the GL recorder's fake.

#include <cstdint>
#include <cstring>
#include <string>

#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "support/FuzzDrawingKernel.h"
#include "support/MemoryFile.h"

namespace {

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, FuzzReadyDevice); }
};

constexpr u32 kMaxSteps = 64;

using Engine = FuzzDrawingKernel<Maker>;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    if (size < 4 || size > (1u << 16)) {
        return 0;
    }
    u32 traSize = 0;
    std::memcpy(&traSize, data, 4);
    const std::string rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    if (traSize > rest.size()) {
        traSize = static_cast<u32>(rest.size());
    }
    GFXPolygonTrail* trail = static_cast<GFXPolygonTrail*>(GFXPolygonTrail::Allocate());
    if (trail == nullptr) {
        return 0;
    }
    trail->SetName(String("fuzz"));
    {
        const std::string tra = rest.substr(0, traSize);
        MemoryOpenScope scope(tra);
        trail->Load();
    }
    ResourceFactory* factory = ResourceFactory::GetInstance();
    factory->RegisterResource(trail);

    GFXPolygonTrailInstance* instance = MEM_NEW(kMemoryTagTrails, GFXPolygonTrailInstance);
    File chunk;
    if (OpenMemoryFile(chunk, rest.substr(traSize)) && instance->Load(chunk)) {
        FuzzCheck(instance->GetTrail() == trail);
        u32 at = chunk.GetPosition();
        for (u32 step = 0; step < kMaxSteps && at < chunk.GetSize(); ++step, ++at) {
            const u8 op = static_cast<u8>(rest[traSize + at]);
            switch (op & 3) {
                case 0: instance->Update(static_cast<float>(op >> 2) / 60.0f); break;
                case 1: instance->Pause(); break;
                case 2: instance->Start(); break;
                default: instance->Stop(); break;
            }
            FuzzCheck(instance->GetLiveSectionCount() <= instance->GetCapacity());
        }
        GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
        engine.recorder.Clear();
        if (device->BeginPolygonTrails()) {
            device->DrawPolygonTrail(instance, 0.5f);
            device->EndPolygonTrails();
        }
    }
    MEM_DELETE(instance);
    factory->UnregisterResource(trail);
    trail->Release();
    return 0;
}
