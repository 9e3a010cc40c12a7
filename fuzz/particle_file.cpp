// Bytes as a particle system: a u32 length, that many bytes of ".par" file
// (any version the header names), then a particle instance chunk naming
// "fuzz" (or anything else), then one byte a step: low two bits 0 update
// (by the high six bits in 60ths of a second), 1 pause, 2 start, 3 reset.
// Every published particle must lie within the buffer and be finite where
// the file's numbers are. The published particles are then drawn through
// the particle pass on the GL recorder's fake.

#include <cstdint>
#include <cstring>
#include <string>

#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/FuzzDrawingKernel.h"
#include "support/MemoryFile.h"

namespace {

// The steps run on the calling thread.
class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, FuzzReadyDevice); }
    GFXParticleSystemUpdaterThread* MakeParticleUpdater() override { return nullptr; }
};

constexpr u32 kMaxSteps = 64;

using Engine = FuzzDrawingKernel<Maker>;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    if (size < 4 || size > (1u << 16)) {
        return 0;
    }
    u32 parSize = 0;
    std::memcpy(&parSize, data, 4);
    const std::string rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    if (parSize > rest.size()) {
        parSize = static_cast<u32>(rest.size());
    }
    GFXParticleSystem* system = static_cast<GFXParticleSystem*>(GFXParticleSystem::Allocate());
    if (system == nullptr) {
        return 0;
    }
    system->SetName(String("fuzz"));
    {
        MemoryOpenScope scope(rest.substr(0, parSize));
        system->Load();
    }
    // Big systems cost time, not coverage.
    if (system->GetMaxParticles() > 2048) {
        system->SetMaxParticles(2048);
    }
    ResourceFactory* factory = ResourceFactory::GetInstance();
    factory->RegisterResource(system);

    GFXParticleSystemInstance* instance = MEM_NEW(kMemoryTagParticles, GFXParticleSystemInstance);
    File chunk;
    if (OpenMemoryFile(chunk, rest.substr(parSize)) && instance->Load(chunk)) {
        FuzzCheck(instance->GetParticleSystem() == system);
        u32 at = chunk.GetPosition();
        for (u32 step = 0; step < kMaxSteps && at < chunk.GetSize(); ++step, ++at) {
            const u8 op = static_cast<u8>(rest[parSize + at]);
            switch (op & 3) {
                case 0: instance->Update(static_cast<float>(op >> 2) / 60.0f, nullptr); break;
                case 1: instance->Pause(); break;
                case 2: instance->Start(); break;
                default: instance->Reset(); break;
            }
            FuzzCheck(instance->GetParticleCount() <= instance->GetCapacity());
            for (u32 i = 0; i < instance->GetParticleCount(); ++i) {
                FuzzCheck(instance->GetParticles()[i].angle < 65535);
            }
        }
        GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
        engine.recorder.Clear();
        if (device->BeginParticles(nullptr, 1.0f, 100.0f, (rest.size() & 1) != 0)) {
            using S = GFXParticleSystem;
            const bool drawn = device->DrawParticles(
                instance->GetParticles(), instance->GetParticleCount(), system->GetTexture(),
                system->HasSystemFlag(S::kFlagAdditive), system->HasSystemFlag(S::kFlagLocalSpace), 0.5f,
                system->HasSystemFlag(S::kFlagHorizontal), system->GetRotationSpeed() > 0,
                system->HasSystemFlag(S::kFlagAlignToVelocity), system->HasSystemFlag(S::kFlagStretchByVelocity),
                system->GetSoftFadeDistance(), system->GetFrameColumns(), system->GetFrameRows());
            FuzzCheck(drawn);
            FuzzCheck(engine.recorder.CallsStartingWith("glDraw").size() <= 1);
            device->EndParticles();
        }
    }
    GFXParticleSystemInstance::Destroy(instance);
    factory->UnregisterResource(system);
    system->Release();
    return 0;
}
