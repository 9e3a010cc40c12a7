// The positioned sounds' emitter and its tones (SampleSounds.h).

#include "SampleSounds.h"

#include "SampleBuild.h"

#include <cmath>
#include <cstdio>

#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "support/OggFixtures.h"

namespace sample_pack {

std::string ToneName(u32 index) {
    char name[16];
    // Two digits at least, so index 7 gives "PowerTone07".
    std::snprintf(name, sizeof name, "PowerTone%02u", index);
    return name;
}

PackFiles SoundFiles(std::string* error) {
    // Stays alive for the whole call and comes before the current factory is asked for.
    const ObjectFactories factories;
    ObjectModelFactory* models = ObjectModelFactory::GetCurrent();
    Held<SoundBank> bank(static_cast<SoundBank*>(SoundBank::Create()));
    if (models == nullptr || bank == nullptr) {
        *error = "cannot make the sound bank";
        return {};
    }
    bank->SetName(String(kToneBankName));
    PackFiles files;
    // The cast drops the half frame: 0.25 s at 22050 Hz is 5512.5, so each tone has 5512 frames.
    const u32 frames = static_cast<u32>(kToneSeconds * static_cast<float>(kToneRate));
    for (u32 i = 0; i < kToneCount; ++i) {
        const std::string name = ToneName(i);
        // Twelve steps double the frequency: tone 12 is 440 Hz and tone 26, the last, about 988
        // Hz.
        const float frequency = kFirstToneFrequency * std::pow(2.0f, static_cast<float>(i) / 12.0f);
        const std::vector<uint8_t> tone = OggFixtures::MakeOggTone(kToneRate, 1, frames, frequency);
        Held<SNDSound> sound(static_cast<SNDSound*>(SNDSound::Create()));
        if (tone.empty() || sound == nullptr) {
            *error = "cannot make the tone " + name;
            return {};
        }
        sound->SetName(String(name.c_str()));
        // The bank index is the tone's number, so index and file name stay in step.
        if (!bank->SetSound(i, sound.get())) {
            *error = "cannot add the tone " + name;
            return {};
        }
        // The samples go into the pack straight from the generator; the sound object only carries
        // the name into the bank.
        files.push_back({"Resources/Sounds/" + name + ".snd", std::vector<u8>(tone.begin(), tone.end())});
    }
    // Written after the loop, when all the tones are in the bank.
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
    // The bank must be set before ModelBytes saves the emitter, or the saved model would lack it.
    controller->SetSoundBank(bank.get());
    const std::string emitterBytes = ModelBytes(*emitter);
    if (emitterBytes.empty()) {
        *error = std::string("cannot write the model ") + kSoundEmitterModel;
        return {};
    }
    // Two inserts at the front put the emitter model first, then the bank, then the 27 tones: 29
    // files in all.
    files.insert(files.begin(), {std::string("Resources/SoundBanks/") + kToneBankName + ".snb", ToBytes(bankBytes)});
    files.insert(files.begin(), {std::string("Models/") + kSoundEmitterModel + ".mdo", ToBytes(emitterBytes)});
    return files;
}

}  // namespace sample_pack
