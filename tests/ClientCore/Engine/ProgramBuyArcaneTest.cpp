// The buy path in the korvagame program: on a save where the Earth arcane
// is not owned, BuyArcaneTouches.txt chooses Earth on the first mission's
// arcane screen, taps its offer's buy button and the shop confirmation's
// buy button, then chooses Air and leaves by OK. The run is made once and
// read by every test: the purchase in the log and in the save it leaves,
// and the arcane screen's frames before and after it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "EngineCore/LowLevel/Core/Files/Compression.h"
#include "EngineCore/LowLevel/Core/Text/TextScrambler.h"
#include "SamplePack.h"
#include "support/PNGImage.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using program_run::CountOf;
using program_run::FlatShare;
using program_run::Places;

// Earth's offer at 7.0 s, the purchase at 8.1 s, Air at 9.2 s, OK at
// 10.2 s; the passive screen slides in before the last frame.
constexpr int kBuyFrames = 660;
constexpr int kBuyOfferFrame = 420;
constexpr int kBuyBoughtFrame = 600;

// The stored settings of the save, as the game writes them: only the
// in-app purchases' Earth arcane, not owned. The game's first save adds
// every other entry from the sample's defaults (500 Korvas, the other
// three arcanes owned).
constexpr const char* kBuyStoredSettings =
    "<xml><Dictionaries>\n<Dictionary>\n<NestedDictionaries/>\n<Data>\n"
    "<Entry Name=\"ArcaneEarth\" Type=\"Bool\">false</Entry>\n</Data>\n</Dictionary>\n</Dictionaries>\n"
    "<NestedDictionaries>\n<Entry Name=\"InApp\" Index=\"0\"/>\n</NestedDictionaries></xml>";

void BuyAppendU32(std::string* bytes, u32 value) {
    for (int i = 0; i < 4; ++i) {
        bytes->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void BuyAppendText(std::string* bytes, const std::string& text) {
    BuyAppendU32(bytes, static_cast<u32>(text.size() + 1));
    bytes->append(text).push_back('\0');
}

u32 BuyReadU32(const std::string& bytes, size_t at) {
    u32 value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<u8>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}

// Writes folder/Saves/KorvaData.sts as the game stores a player's
// environment (format 2, the record's length, the record compressed): one
// string variable, "UserSettings", the stored settings scrambled.
bool BuyWriteSave(const std::string& folder) {
    std::string record;
    BuyAppendU32(&record, 1);
    BuyAppendText(&record, "UserSettings");
    record.push_back(static_cast<char>(AIVariable::kTypeString));
    BuyAppendText(&record, TextScrambler::Encode(kBuyStoredSettings, TextScrambler::kDefaultKey));
    u32 capacity = static_cast<u32>(record.size()) + 64;
    std::string compressed(capacity, '\0');
    if (!Compression::Compress(record.data(), static_cast<u32>(record.size()), compressed.data(), &capacity)) {
        return false;
    }
    compressed.resize(capacity);
    std::string file(1, '\x02');
    BuyAppendU32(&file, static_cast<u32>(record.size()));
    std::filesystem::create_directories(folder + "/Saves");
    std::ofstream out(folder + "/Saves/KorvaData.sts", std::ios::binary);
    out << file << compressed;
    return static_cast<bool>(out);
}

// The stored settings of the save the run left, "" when they cannot be
// read.
std::string BuySavedSettings(const std::string& folder) {
    const std::string file = TempDir::Read(folder + "/Saves/KorvaData.sts");
    if (file.size() < 5 || file[0] != '\x02') {
        return "";
    }
    u32 length = BuyReadU32(file, 1);
    std::string record(length, '\0');
    if (length > (1u << 20) ||
        !Compression::Uncompress(file.data() + 5, static_cast<u32>(file.size() - 5), record.data(), &length)) {
        return "";
    }
    record.resize(length);
    const std::string name = std::string("UserSettings", 13);
    const size_t at = record.find(name);
    if (at == std::string::npos || at + name.size() + 5 > record.size() ||
        record[at + name.size()] != static_cast<char>(AIVariable::kTypeString)) {
        return "";
    }
    const size_t size = BuyReadU32(record, at + name.size() + 1);
    const size_t text = at + name.size() + 5;
    if (size == 0 || text + size > record.size()) {
        return "";
    }
    return TextScrambler::Decode(record.substr(text, size - 1), TextScrambler::kDefaultKey);
}

class ProgramBuyArcaneRun : public program_run::TouchRunTest<ProgramBuyArcaneRun> {
public:
    static void Start(program_run::TouchRun* run) {
        run->folder = std::filesystem::canonical(run->dir.Path()).string();
        if (!program_run::WritePack(PACKBUILDER_PATH, run->folder) || !BuyWriteSave(run->folder)) {
            run->errors = "the pack or the save could not be written";
            return;
        }
        run->status = program_run::Run(KORVAGAME_PATH, run->folder,
                                       "--data '" + run->folder + "' --frames " + std::to_string(kBuyFrames) +
                                           " --fixed-fps 60 --date " + sample_pack::kSampleDay + " --touches '" +
                                           KORVA_BUY_TOUCHES + "' --capture frames " + program_run::kRunOptions,
                                       &run->errors);
        run->log = TempDir::Read(run->folder + "/OVXClient.log");
    }
};

bool BuyGreen(const u8* p) {
    return p[1] > p[0] + 80 && p[1] > p[2] + 80;
}

TEST_F(ProgramBuyArcaneRun, TheTapsBuyEarthThroughItsOfferAndTheShopsConfirmation) {
    const std::vector<std::string> texts = {
        "[LOADING SAVED GAME] Saved data successfully loaded.",
        "[HUD] clicking button HUDMenuArcanes.CommonTablet_Button_Earth_Idle",
        "[HUD] clicking button HUDMenuArcanes.MenuArcanesTablet_ButtonPct_Buy_Idle_Arc1",
        "[FreemiumGameplayManagerAI] -> Result OK, Pack_ArcaneEarth is buyable",
        "[HUD] clicking button HUDPopupMenu.CommonTablet_Button_Text_Idle_BuyImmediatly",
        "[PeltoShop] Pack Pack_ArcaneEarth is now accessible!",
        "[ArcaneMenu] Refresh menu arcanes because a product has been purchased.",
        "[HUD] clicking button HUDMenuArcanes.CommonTablet_Button_Air_Idle",
        "[HUD] clicking button HUDMenuArcanes.CommonTablet_Button_EmptyBtn_Idle",
        "[HUD] Starting HUD on button HUDMenuPassif.",
    };
    const std::vector<size_t> places = Places(sRun->log, texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(places[i], std::string::npos) << "missing in order: " << texts[i];
    }
    EXPECT_EQ(CountOf(sRun->log, "is now accessible!"), 1);
}

// The save keeps the purchase: Earth owned, its pack bought, its 400
// Korvas taken from the 500 of the first save.
TEST_F(ProgramBuyArcaneRun, TheSaveKeepsThePurchaseAndItsPrice) {
    const std::string settings = BuySavedSettings(sRun->folder);
    ASSERT_FALSE(settings.empty());
    for (const char* entry : {"<Entry Name=\"ArcaneEarth\" Type=\"Bool\">true</Entry>",
                              "<Entry Name=\"Pack_ArcaneEarth\" Type=\"Bool\">true</Entry>",
                              "<Entry Name=\"ArcaneAir\" Type=\"Bool\">true</Entry>",
                              "<Entry Name=\"Korvas\" Type=\"Float\">100</Entry>"}) {
        EXPECT_NE(settings.find(entry), std::string::npos) << entry << "\n" << settings;
    }
}

// Before the purchase Earth's first place shows its offer with its green
// price button; after it, the offer is gone, Earth and Air hold the two
// places and the screen's green OK button shows.
TEST_F(ProgramBuyArcaneRun, TheArcaneScreenShowsTheOfferThenEarthOwned) {
    const PNGImage offer = Frame(kBuyOfferFrame);
    const PNGImage bought = Frame(kBuyBoughtFrame);
    ASSERT_EQ(offer.width, 1024u);
    ASSERT_EQ(bought.width, 1024u);
    // The price button's left end, beside its "400".
    EXPECT_GT(FlatShare(offer, 352, 244, 384, 268), 0.98);
    EXPECT_TRUE(BuyGreen(offer.Pixel(368, 256)));
    EXPECT_FALSE(BuyGreen(offer.Pixel(850, 540))) << "no OK with one arcane";
    // The offer's panel is bare background now.
    EXPECT_GT(FlatShare(bought, 344, 96, 500, 280), 0.98);
    EXPECT_FALSE(BuyGreen(bought.Pixel(368, 256)));
    EXPECT_GT(FlatShare(bought, 770, 522, 810, 556), 0.98);
    EXPECT_TRUE(BuyGreen(bought.Pixel(790, 540)));
    // Earth's light-green disc in the first place, Air's white one in the
    // second.
    const u8* earth = bought.Pixel(270, 165);
    EXPECT_GT(earth[1], 200);
    EXPECT_LT(earth[2], 160);
    const u8* air = bought.Pixel(753, 165);
    EXPECT_GT(air[0], 230);
    EXPECT_GT(air[2], 230);
}

TEST_F(ProgramBuyArcaneRun, TheLogHasNoWarningOrErrorOfItsOwn) {
    EXPECT_EQ(program_run::UnexpectedLogLines(sRun->log, {}), "");
}

}  // namespace
