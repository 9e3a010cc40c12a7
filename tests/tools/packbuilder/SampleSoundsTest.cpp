// The sample's sounds: the emitter model SoundManagerAI creates, its sound
// bank and the generated tones.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/HighLevel/Sound/SoundController.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "SamplePack.h"
#include "SamplePackFiles.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace {

// Reads the little-endian integers and length-prefixed strings the engine
// writes.
struct SoundReader {
    // Held by reference, so the vector must outlive the reader.
    const std::vector<u8>& bytes;
    size_t at = 0;
    // Once false it stays false, since no method sets it back; a run of reads can therefore be
    // checked once at the end.
    bool ok = true;
    u32 U32() {
        // The bounds are checked before the read. A short read returns 0 and leaves the position
        // where it was.
        if (at + 4 > bytes.size()) {
            ok = false;
            return 0;
        }
        // Lowest byte first: 1B 00 00 00 reads as 27. The top byte is cast before its shift
        // because a value of 80 or more, shifted by 24 as a plain int, would run into the sign
        // bit.
        const u32 value =
            bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<u32>(bytes[at + 3]) << 24);
        at += 4;
        return value;
    }
    u8 U8() {
        if (at + 1 > bytes.size()) {
            ok = false;
            return 0;
        }
        return bytes[at++];
    }
    std::string Text() {
        const u32 length = U32();
        // Stops both when the length itself could not be read and when it points past the end. In
        // the second case the four length bytes have already been consumed.
        if (!ok || at + length > bytes.size()) {
            ok = false;
            return {};
        }
        std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        return text;
    }
};

TEST(SampleSounds, TheBankHoldsTheTonesAtIndexesZeroToTwentySix) {
    std::string error;
    const sample_pack::PackFiles files = sample_pack::SoundFiles(&error);
    // One file per tone and two more, the bank being one of those two.
    ASSERT_EQ(files.size(), 2u + sample_pack::kToneCount) << error;
    const std::vector<u8>* bank =
        FileAt(files, std::string("Resources/SoundBanks/") + sample_pack::kToneBankName + ".snb");
    ASSERT_NE(bank, nullptr);
    SoundReader in{*bank};
    // Read just to move past it; its content is not compared, but a failed read still shows in the
    // check of ok below.
    in.Text();  // the format tag
    EXPECT_EQ(in.U8(), SoundBank::kVersion);
    ASSERT_EQ(in.U32(), sample_pack::kToneCount);
    for (u32 i = 0; i < sample_pack::kToneCount; ++i) {
        // Each entry is its index followed by its name. Both must be read on every turn, or the
        // reads that follow start at the wrong byte.
        EXPECT_EQ(in.U32(), i);
        EXPECT_EQ(in.Text(), sample_pack::ToneName(i));
    }
    EXPECT_TRUE(in.ok);
    // Together with ok this pins the length from both sides: nothing was missing and no bytes are
    // left over after the last entry.
    EXPECT_EQ(in.at, bank->size());
    EXPECT_EQ(sample_pack::ToneName(26), "PowerTone26");

    // Each tone is an Ogg Vorbis stream of its own.
    std::set<std::vector<u8>> tones;
    for (u32 i = 0; i < sample_pack::kToneCount; ++i) {
        const std::vector<u8>* tone = FileAt(files, "Resources/Sounds/" + sample_pack::ToneName(i) + ".snd");
        ASSERT_NE(tone, nullptr) << i;
        // Must come before the comparison, which reads four bytes from the data.
        ASSERT_GT(tone->size(), 4u) << i;
        EXPECT_EQ(std::memcmp(tone->data(), "OggS", 4), 0) << i;
        // The set keeps one copy of equal contents, so two tones with the same bytes leave it
        // smaller than the tone count.
        tones.insert(*tone);
    }
    EXPECT_EQ(tones.size(), sample_pack::kToneCount);
}

TEST(SampleSounds, TheEmitterModelPlaysFromTheBank) {
    std::string error;
    const sample_pack::PackFiles files = sample_pack::SoundFiles(&error);
    ASSERT_FALSE(files.empty()) << error;
    TempDir dir;
    for (const auto& [path, bytes] : files) {
        std::filesystem::create_directories(std::filesystem::path(dir.File(path)).parent_path());
        // The string is built from a byte range rather than a C string, so zero bytes in the
        // binary files are kept.
        dir.Write(path, std::string(bytes.begin(), bytes.end()));
    }
    ResourceFactory::RegisterClass(SoundBank::kType, &SoundBank::Create);
    Kernel* kernel = Kernel::GetInstance();
    // The kernel is shared with the other tests in the process, so its root folder is noted before
    // it is pointed at the temporary directory and put back at the end.
    String previous;
    previous.Set(kernel->GetRootFolder());
    kernel->SetRootFolder(String((dir.Path().string() + "/").c_str()));
    {
        // The inner scope makes the factories go away while the root folder and the sound bank
        // class are still in place.
        LogRecorder log;
        ResourceFactory resources;
        ObjectFactory objects;
        ObjectModelFactory models;
        ObjectModel* model = models.GetModel(String(sample_pack::kSoundEmitterModel));
        ASSERT_NE(model, nullptr);
        Object* emitter = objects.CreateObjectFromModel(model, 0);
        // Released before the emitter is checked, so the model's reference is given back even when
        // the assertion below ends the test.
        model->Release();
        ASSERT_NE(emitter, nullptr);
        // The emitter is expected to have no attribute kinds at all, yet still a sound controller.
        EXPECT_EQ(emitter->GetAttributeKinds(), 0u);
        const SoundController* sounds = emitter->GetSoundController();
        ASSERT_NE(sounds, nullptr);
        ASSERT_NE(sounds->GetSoundBank(), nullptr);
        EXPECT_STREQ(sounds->GetSoundBank()->GetName().GetText(), sample_pack::kToneBankName);
        emitter->Release();
    }
    kernel->SetRootFolder(previous);
    // Takes back the registration made above, so the bank class does not stay registered for later
    // tests.
    ResourceFactory::RegisterClass(SoundBank::kType, nullptr);
}

}  // namespace
