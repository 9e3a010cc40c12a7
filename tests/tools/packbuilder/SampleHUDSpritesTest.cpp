// The sample pack's HUD sprites: the tile bank "HUDSprites" read by
// TilesManagerAI, its atlas, the shop's icon sheet and its regions, and a
// 2D particle emitter of 20 particles drawing its sprites from that bank at
// 1024 x 600 through the flow host's headless HUD draw, against its
// reference image.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/Kernel/Kernel.h"
#include "SDK/OVXXSDK.h"
#include "SamplePack.h"
#include "SamplePackFiles.h"
#include "support/FlowModelHost.h"
#include "support/PNGImage.h"

namespace {

using Arg = ScriptTestHost::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

// A host with the tile manager loaded from the sample bank; the tile
// objects are host objects made by alias.
class SpriteBank {
public:
    // The resource and the aliases are set up before "onLoad" is sent, because handling that
    // message reads the document and makes the tile objects through the aliases.
    SpriteBank() {
        flow.AddXMLResource("HUDSprites", Document("HUDSprites"));
        manager = flow.AddSceneObject(100);
        for (const sample_pack::TileObjectModel& m : sample_pack::kTileObjectModels) {
            // Copied into a string that the lambda then holds by value, so the alias still has its
            // model name after the loop has ended.
            const std::string model = m.ai;
            flow.DefineAlias(m.model, [this, model] {
                Object* o = flow.AddSceneObject(next++);
                flow.Attach(model, o);
                // Kept by id, because Tile() gets only an id back from the manager's table. The
                // lambda writes through this, so the bank must stay where it was built.
                made[o->GetID()] = o;
                return o;
            });
        }
        flow.Attach("TilesManagerAI", manager);
        flow.Tick();
        flow.SendTo(manager, "TilesManagerAI", "onLoad", {Arg::Text("HUDSprites")});
        flow.Flush();
    }
    // Finds a tile through the manager's own "htTiles" table, so a tile the script did not
    // register is not found, even if its object was made.
    Object* Tile(const std::string& name) {
        const std::string described = flow.AtOf(manager, "TilesManagerAI", "htTiles", name);
        // The text is one leading character followed by the decimal object id, so anything shorter
        // than two characters names no object.
        if (described.size() < 2) {
            return nullptr;
        }
        // Skips the leading character and reads the rest, so a text ending in 201 after it gives
        // id 201. An id that was never made yields null, as the map's index operator adds an empty
        // entry.
        return made[static_cast<u32>(std::strtoul(described.c_str() + 1, nullptr, 10))];
    }
    // Counts lines holding the part, not occurrences: a line with the part twice adds one.
    int Logged(const std::string& part) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    FlowModelHost flow;
    Object* manager = nullptr;
    // Tile ids start at 201, clear of the manager's 100, so the two cannot meet in the host.
    u32 next = 201;
    std::map<u32, Object*> made;
};

TEST(HUDSpriteSample, TheBankHoldsTwoFourFrameAnimations) {
    SpriteBank bank;
    Object* tile = bank.Tile(sample_pack::kHUDSpritesTile);
    ASSERT_NE(tile, nullptr);
    std::vector<std::string> animations = bank.flow.KeysOf(tile, "TilesAI", "htAnimationData");
    // Sorted because the keys come from a table, whose order the test should not depend on.
    std::sort(animations.begin(), animations.end());
    EXPECT_EQ(animations, (std::vector<std::string>{"Sparkle", "Spin"}));
    // Two animations of four frames each make eight entries.
    EXPECT_EQ(bank.flow.ItemsOf(tile, "TilesAI", "tTilesEntries").size(), 8u);
    // Host texts carry a type mark in front of the value, here "s:" for a string.
    EXPECT_EQ(bank.flow.VarOf(tile, "TilesAI", "sDefaultAnimation"), "s:Sparkle");
    EXPECT_EQ(bank.flow.AtOf(bank.manager, "TilesManagerAI", "htAtlases", sample_pack::kHUDSpritesAtlas),
              std::string("s:") + sample_pack::kHUDSpritesAtlas);
    EXPECT_EQ(bank.Logged("[TILES]"), 0);
    const sample_pack::PackFiles files = sample_pack::HUDSpritesAtlasFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].first, std::string("Resources/Textures/") + sample_pack::kHUDSpritesAtlas + ".tga");
    // An 18 byte TGA header and four bytes a pixel: 18 + 128 * 64 * 4 = 32786. Asserted, since the
    // header bytes are read next.
    ASSERT_EQ(files[0].second.size(), 18u + 128u * 64u * 4u);
    // TGA stores its width in bytes 12 and 13 and its height in 14 and 15, low byte first: 128 is
    // 128, 0.
    EXPECT_EQ(files[0].second[12] | (files[0].second[13] << 8), 128);
    EXPECT_EQ(files[0].second[14] | (files[0].second[15] << 8), 64);
}

TEST(ShopIconSample, TheSheetHoldsOneIconACellAndTheDocumentCutsThem) {
    const sample_pack::PackFiles files = sample_pack::ShopIconsAtlasFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].first, "Resources/Textures/HUDPeltoShopIconGUI.tga");
    constexpr u32 kCell = sample_pack::kShopIconCell;
    constexpr u32 kColumns = sample_pack::kShopIconColumns;
    constexpr u32 kRows = sample_pack::kShopIconRows;
    constexpr u32 kWidth = kCell * kColumns;
    const std::vector<u8>& bytes = files[0].second;
    // Must hold before the alpha lambda below indexes the pixels, as it does no range check.
    ASSERT_EQ(bytes.size(), 18u + kWidth * kCell * kRows * 4u);
    EXPECT_EQ(bytes[12] | (bytes[13] << 8), 512);
    EXPECT_EQ(bytes[14] | (bytes[15] << 8), 512);
    // The alpha of pixel (x, y) of the sheet, rows from the top.
    const auto alpha = [&bytes](u32 x, u32 y) { return bytes[18 + (y * kWidth + x) * 4u + 3u]; };
    const u32 count = static_cast<u32>(std::size(sample_pack::kShopIcons));
    for (u32 cell = 0; cell < kColumns * kRows; ++cell) {
        // Cells count along a row first, so cell kColumns is the first one of the second row.
        const u32 x0 = (cell % kColumns) * kCell;
        const u32 y0 = (cell / kColumns) * kCell;
        u32 opaque = 0;
        for (u32 y = 0; y < kCell; ++y) {
            for (u32 x = 0; x < kCell; ++x) {
                opaque += alpha(x0 + x, y0 + y) == 255 ? 1u : 0u;
            }
        }
        // Drawn cells hold a shape inside their corners; the others nothing.
        EXPECT_EQ(opaque > 0, cell < count) << cell;
        // One pixel in from the cell's top left corner must be fully transparent, in drawn cells
        // too, so a shape that fills its cell or spills in from a neighbour fails.
        EXPECT_EQ(alpha(x0 + 1, y0 + 1), 0) << cell;
    }

    // The icon document: one region a drawn cell, in order, named with
    // "_Ctr" and cutting its cell (v from the bottom).
    FlowModelHost flow;
    flow.AddXMLResource("PeltoShopIcon", Document("PeltoShopIcon"));
    ASSERT_NE(flow.Attach("HUDPeltoShopAI"), nullptr);
    // The xml calls and the variable "xIconFile" need a running model, so the checks are made
    // inside the shop model's context.
    flow.RunAs("HUDPeltoShopAI", [&] {
        OVXX::AIModel self;
        const Value document = self.GetVariable(OVXX::S("xIconFile"));
        ASSERT_TRUE(OVXX::xml.createFromResource(document, OVXX::S("PeltoShopIcon")).IsTrue());
        const Value root = OVXX::xml.getRootElement(document);
        // Asserted so that the loop asks only for children that exist.
        ASSERT_EQ(OVXX::xml.getElementChildCount(root).ToNumber(), static_cast<float>(count));
        for (u32 k = 0; k < count; ++k) {
            const Value region = OVXX::xml.getElementChildAt(root, OVXX::N(static_cast<float>(k)));
            const auto attribute = [&region](const char* name) {
                return OVXX::xml.getAttributeValue(OVXX::xml.getElementAttributeWithName(region, OVXX::S(name)));
            };
            SCOPED_TRACE(sample_pack::kShopIcons[k].name);
            EXPECT_EQ(std::string(attribute("name").ToString()), std::string(sample_pack::kShopIcons[k].name) + "_Ctr");
            EXPECT_FLOAT_EQ(attribute("width").ToNumber(), static_cast<float>(kCell));
            EXPECT_FLOAT_EQ(attribute("height").ToNumber(), static_cast<float>(kCell));
            EXPECT_FLOAT_EQ(attribute("scalex").ToNumber(), 1.0f / kColumns);
            EXPECT_FLOAT_EQ(attribute("scaley").ToNumber(), 1.0f / kRows);
            EXPECT_NEAR(attribute("offsetx").ToNumber(), static_cast<float>(k % kColumns) / kColumns, 1e-6f);
            // The division k / kColumns is whole, giving the row from the top. The first row gets
            // 1 - 1 / kRows and the last one 0, because v runs upwards from the bottom.
            EXPECT_NEAR(attribute("offsety").ToNumber(), 1.0f - static_cast<float>(k / kColumns + 1) / kRows, 1e-6f);
        }
    });
}

// 20 particles thrown in a fan from the emitter at (512, 120), each living
// 0.8 s and born 0.04 s after the one before, growing as they rise; the
// emitter's sprites play "Sparkle" from each rebirth. After 1 s of 0.05 s
// ticks.
TEST(Particle2DDraw, TwentyParticlesOverTheSpriteAtlas) {
    SpriteBank bank;
    FlowModelHost& flow = bank.flow;
    ASSERT_TRUE(flow.SetViewport(1024, 600));
    const std::filesystem::path root(Kernel::GetInstance()->GetRootFolder().GetText());
    // The atlas is written under the kernel's root folder. Each stream is a temporary that closes
    // at the end of its statement, so the bytes are on disk before the first draw.
    for (const auto& [path, bytes] : sample_pack::HUDSpritesAtlasFiles()) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The first draw registers the texture class the sprites' atlas needs.
    PNGImage image;
    ASSERT_TRUE(flow.DrawHUD(&image));

    constexpr int kParticles = 20;
    constexpr float kLife = 0.8f;
    float now = 0.0f;
    auto particle = [&now](size_t i) {
        // The 20 offsets of 0.04 s span exactly one life of 0.8 s, so the ages are spread evenly
        // at all times. With now at 1.0, particle 0 has age 0.2 and particle 19 has 1.76 less two
        // lives, 0.16.
        const float age = std::fmod(now + 0.04f * static_cast<float>(i), kLife);
        // From 30 to 150 degrees in radians, even about the vertical. Dividing by kParticles - 1
        // makes the last particle reach the far edge: 0.5236 + 2.0944 = 2.618.
        const float angle = 0.5236f + 2.0944f * static_cast<float>(i) / static_cast<float>(kParticles - 1);
        // Holds x, y, z and size. Particle 0 at age 0.2 stands at about (584.7, 172) with size 0.3
        // + 0.5 * 0.25 = 0.425.
        return std::array<float, 4>{512.0f + 420.0f * age * std::cos(angle), 120.0f + 520.0f * age * std::sin(angle),
                                    0.0f, 0.3f + 0.5f * age / kLife};
    };
    Object* emitter = flow.AddSceneObject(0x20);
    flow.PlaceObject(emitter, 512, 120, 0);
    // An override writes its results to r and returns how many it wrote. These stand in for a real
    // emitter: one emitter with 20 particles that are all alive.
    flow.OverrideSlot(Slot::sfx_getParticleEmitterCount, [](i32, const Value*, Value* r) {
        r[0] = OVXX::N(1.0f);
        return 1;
    });
    flow.OverrideSlot(Slot::sfx_getParticleEmitterAliveParticleCountAt, [](i32, const Value*, Value* r) {
        r[0] = OVXX::N(static_cast<float>(kParticles));
        return 1;
    });
    // The third argument is the particle's index; a call without it gets particle 0. The lambda
    // captures by reference, so it sees the current value of now.
    flow.OverrideSlot(Slot::sfx_getParticlePositionAt, [&](i32 count, const Value* a, Value* r) {
        const std::array<float, 4> p = particle(count > 2 ? static_cast<size_t>(a[2].ToNumber()) : 0);
        for (int k = 0; k < 3; ++k) {
            r[k] = OVXX::N(p[static_cast<size_t>(k)]);
        }
        return 3;
    });
    flow.OverrideSlot(Slot::sfx_getParticleSizeAt, [&](i32 count, const Value* a, Value* r) {
        r[0] = OVXX::N(particle(count > 2 ? static_cast<size_t>(a[2].ToNumber()) : 0)[3]);
        return 1;
    });
    flow.OverrideSlot(Slot::sfx_setParticleEmitterSpeedFactorAt, [](i32, const Value*, Value*) { return 0; });
    flow.OverrideSlot(Slot::sfx_startAllParticleEmitters, [](i32, const Value*, Value*) { return 0; });
    std::vector<Object*> sprites;
    flow.OverrideSlot(Slot::scene_createRuntimeObject, [&](i32, const Value*, Value* r) {
        // Ids from 0x1000 stay clear of the emitter's 0x20 and the tiles' 201 and up. Counting the
        // sprites made so far keeps each id unique.
        Object* made = flow.AddSceneObject(0x1000 + static_cast<u32>(sprites.size()));
        sprites.push_back(made);
        r[0] = flow.Host().H(AIModelManager::kHandleObject, made);
        return 1;
    });
    // The host's objects take compiled models through the host.
    flow.OverrideSlot(Slot::object_addAIModel, [&](i32 count, const Value* a, Value* r) {
        const HandleEntry* entry = count > 1 ? flow.Host().GetManager()->ResolveHandle(a[0]) : nullptr;
        Object* object = entry != nullptr ? static_cast<Object*>(entry->object) : nullptr;
        const char* model = count > 1 ? a[1].ToString() : nullptr;
        // The tests run left to right, so Attach is reached only with a resolved object and a
        // model name. Any failure is answered to the script as false.
        r[0] = OVXX::B(object != nullptr && model != nullptr && flow.Attach(model, object) != nullptr);
        return 1;
    });
    flow.Attach("Particle2DEmitter", emitter);
    flow.Tick();
    // The emitter is given the bank's manager and the tile name before it is started, as its
    // sprites are drawn from that tile.
    flow.SendTo(emitter, "Particle2DEmitter", "onCreate",
                {Arg::ObjectRef(bank.manager), Arg::Text(sample_pack::kHUDSpritesTile), Arg::Number(1)});
    flow.SendTo(emitter, "Particle2DEmitter", "onStart", {Arg::Text("Sparkle")});
    flow.Flush();
    for (int frame = 0; frame < 20; ++frame) {
        // The clock moves before the tick, so the scripts read the positions of the frame being
        // run. Twenty steps of 0.05 s end at 1 s.
        now += 0.05f;
        flow.Tick(0.05f);
    }
    // One sprite a particle, although by 1 s each particle has been reborn at least once: a
    // rebirth must reuse its sprite, not make another.
    EXPECT_EQ(sprites.size(), static_cast<size_t>(kParticles));
    EXPECT_EQ(bank.Logged("has not been found"), 0);
    EXPECT_EQ(bank.Logged("Could not find the animation"), 0);
    ASSERT_TRUE(flow.DrawHUD(&image));
    std::string why;
    EXPECT_TRUE(MatchReference("tools/packbuilder/references/particles-2d.png", image, &why)) << why;
}

}  // namespace
