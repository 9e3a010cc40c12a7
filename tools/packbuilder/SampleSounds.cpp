// The positioned sounds' emitter and its tones (SampleSounds.h).

#include "SampleSounds.h"

#include "SampleBuild.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Animation/AnimController.h"
#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectProjectorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunkTree.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Text/TextScrambler.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshGenerator.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "support/CameraSettingsCheck.h"
#include "support/FontFileWriter.h"
#include "support/GameFileWriter.h"
#include "support/HudTemplateText.h"
#include "support/MemoryFile.h"
#include "support/MenuSettingsCheck.h"
#include "support/ModelDefaults.h"
#include "support/OggFixtures.h"
#include "support/PackWriter.h"
#include "support/PowerSettingsCheck.h"
#include "support/SampleHUD.h"
#include "support/SampleTerrain.h"
#include "support/TempDir.h"
#include "support/TheoraClipWriter.h"
#include "support/UnitSettingsCheck.h"

namespace sample_pack {

std::string ToneName(u32 index) {
    char name[16];
    std::snprintf(name, sizeof name, "PowerTone%02u", index);
    return name;
}

PackFiles SoundFiles(std::string* error) {
    const ObjectFactories factories;
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    Held<SoundBank> bank(static_cast<SoundBank*>(SoundBank::Create()));
    if (models == nullptr || bank == nullptr) {
        *error = "cannot make the sound bank";
        return {};
    }
    bank->SetName(String(kToneBankName));
    PackFiles files;
    const u32 frames = static_cast<u32>(kToneSeconds * static_cast<float>(kToneRate));
    for (u32 i = 0; i < kToneCount; ++i) {
        const std::string name = ToneName(i);
        const float frequency = kFirstToneFrequency * std::pow(2.0f, static_cast<float>(i) / 12.0f);
        const std::vector<uint8_t> tone = OggFixtures::MakeOggTone(kToneRate, 1, frames, frequency);
        Held<SNDSound> sound(static_cast<SNDSound*>(SNDSound::Create()));
        if (tone.empty() || sound == nullptr) {
            *error = "cannot make the tone " + name;
            return {};
        }
        sound->SetName(String(name.c_str()));
        if (!bank->SetSound(i, sound.get())) {
            *error = "cannot add the tone " + name;
            return {};
        }
        files.push_back({"Resources/Sounds/" + name + ".snd", std::vector<u8>(tone.begin(), tone.end())});
    }
    const std::string bankBytes = WriteToMemory([&](File& file) { return bank->WriteFile(file); });
    Held<ObjectModel> emitter(NewModel(*models, 0, kSoundEmitterModel));
    SoundController* controller = emitter != nullptr ? emitter->GetDefaultObject()->CreateSoundController() : nullptr;
    if (bankBytes.empty()) {
        *error = "cannot write the sound bank";
        return {};
    }
    if (controller == nullptr) {
        *error = "cannot make the sound emitter model";
        return {};
    }
    controller->SetSoundBank(bank.get());
    const std::string emitterBytes = ModelBytes(*emitter);
    if (emitterBytes.empty()) {
        *error = std::string("cannot write the model ") + kSoundEmitterModel;
        return {};
    }
    files.insert(files.begin(), {std::string("Resources/SoundBanks/") + kToneBankName + ".snb", ToBytes(bankBytes)});
    files.insert(files.begin(), {std::string("Models/") + kSoundEmitterModel + ".mdo", ToBytes(emitterBytes)});
    return files;
}

}  // namespace sample_pack
