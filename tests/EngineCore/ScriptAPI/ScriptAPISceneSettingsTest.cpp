#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneEnvironment.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "support/AIProbeModel.h"
#include "support/MapResourceDoubles.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// A texture that loads when its name is present; names starting with
// "lut" are volume textures.
class NamedTexture : public GFXTexture {
public:
    bool Load() override {
        const std::string name = GetName().GetText();
        // Searching backwards from position 0 makes this a pure prefix test: "lutA" gets depth 16
        // and "sky" depth 1. The depth is what lets the colour grading setter tell a volume
        // texture from a flat one.
        SetDepth(name.rfind("lut", 0) == 0 ? 16 : 1);
        return map_doubles::MapResourceScope::present.count(name) > 0;
    }
};

Resource* MakeTexture() {
    return MEM_NEW(kMemoryTagResources, NamedTexture);
}

class ScriptAPISceneSettings : public ::testing::Test {
protected:
    void SetUp() override {
        // Done before any name is looked up, so that textures requested by the setters are created
        // as NamedTexture and need no real resource files.
        ResourceFactory::RegisterClass(GFXTexture::kType, &MakeTexture);
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        scene->SetID(12);
    }
    void TearDown() override {
        scene->Release();
        scene = nullptr;
    }
    // Inserts the scene as script argument 1, so the first value in the list is argument 2. That
    // is why the expected warnings speak of argument 2 for single-value setters. A Host::Scope
    // must be open, as a handle is made on each call.
    Host::CallResult Call(Slot slot, std::vector<Value> arguments) {
        arguments.insert(arguments.begin(), host.H(AIModelManager::kHandleScene, scene));
        return host.Call(slot, arguments);
    }
    // For getters whose results are numbers. Where nil is a possible answer, the tests use Call
    // and look at the result's type instead.
    std::vector<float> Numbers(Slot slot, std::vector<Value> arguments = {}) {
        return Call(slot, std::move(arguments)).Numbers();
    }
    // Refers to the live environment, so later calls show through it. Copy a value or pointer out
    // when it has to be compared with a later state.
    const SceneEnvironment& Env() const { return scene->GetEnvironment(); }

    Host host;
    map_doubles::MapResourceScope maps;
    Scene* scene = nullptr;
};

// Red sits in the highest byte and opacity in the lowest: 51, 254, 0, 255 give 0x33FE00FF. The
// parts are not masked, so each must lie within 0 to 255.
u32 Bytes(u32 r, u32 g, u32 b, u32 a) {
    return r << 24 | g << 16 | b << 8 | a;
}

}  // namespace

TEST_F(ScriptAPISceneSettings, ClampedValuesFollowTheirRangesAndNaNTakesTheLowBound) {
    Host::Scope scope(host);
    struct Case {
        Slot setter;
        Slot getter;
        float in;
        float stored;
    };
    // Each row sets one value and reads it back. Bloom intensity is held to 0 to 3, so 5 gives 3
    // and -1 gives 0. Factor 9 has its low bound at -1, so NaN must give -1 there and not 0. The
    // last four rows are settings without a clamp at these values and come back unchanged.
    const Case cases[] = {
        {Slot::scene_setBloomIntensity, Slot::scene_getBloomIntensity, 5, 3},
        {Slot::scene_setBloomIntensity, Slot::scene_getBloomIntensity, -1, 0},
        {Slot::scene_setBloomThreshold, Slot::scene_getBloomThreshold, 1.5f, 1},
        {Slot::scene_setBloomParameter3, Slot::scene_getBloomParameter3, kNaN, 0},
        {Slot::scene_setBloomParameter4, Slot::scene_getBloomParameter4, 0.4f, 0.4f},
        {Slot::scene_setPostEffect9Factor, Slot::scene_getPostEffect9Factor, -5, -1},
        {Slot::scene_setPostEffect9Factor, Slot::scene_getPostEffect9Factor, kNaN, -1},
        {Slot::scene_setPostEffect14Factor, Slot::scene_getPostEffect14Factor, 1000, 100},
        {Slot::scene_setPostEffect15Intensity, Slot::scene_getPostEffect15Intensity, 2, 1},
        {Slot::scene_setFogDensity, Slot::scene_getFogDensity, 7.5f, 7.5f},
        {Slot::scene_setFogParameterB, Slot::scene_getFogParameterB, -3, -3},
        {Slot::scene_setParameterH, Slot::scene_getParameterH, 123456, 123456},
        {Slot::scene_setParameterC, Slot::scene_getParameterC, -0.5f, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ScriptAPI::kNames[static_cast<u32>(c.setter)]) + " " + std::to_string(c.in));
        Call(c.setter, {Host::N(c.in)});
        // Exact comparison works because the value is stored and returned without arithmetic.
        EXPECT_EQ(Numbers(c.getter), std::vector<float>{c.stored});
    }
    bool warned = false;
    // The host's log holds the lines of the whole table, so one match anywhere is enough. It
    // belongs to the NaN row of bloom parameter 3.
    for (const std::string& line : host.LogTexts()) {
        warned |= line == "scene.setBloomParameter3 : invalid argument 2 (not finite)";
    }
    EXPECT_TRUE(warned);
}

// Repeats the same bad calls three times on two scenes, so a warning given per call, or once for
// both scenes together, would change the counts below.
TEST_F(ScriptAPISceneSettings, ANaNIsReportedOncePerSceneAndSetter) {
    Host::Scope scope(host);
    Scene* other = MEM_NEW(kMemoryTagObjects, Scene);
    other->SetID(13);
    const Value otherScene = host.H(AIModelManager::kHandleScene, other);
    for (int i = 0; i < 3; ++i) {
        Call(Slot::scene_setFogParameterB, {Host::N(kNaN)});  // not clamped: not checked
        Call(Slot::scene_setBloomIntensity, {Host::N(kNaN)});
        // Goes through the host directly, since the fixture's Call would put its own scene in
        // front.
        host.Call(Slot::scene_setBloomIntensity, {otherScene, Host::N(kNaN)});
        // The NaN is the green part. With the scene as argument 1 it is argument 3, the number the
        // expected warning names.
        Call(Slot::scene_setBackgroundColor, {Host::N(0), Host::N(kNaN), Host::N(1)});
    }
    int bloom = 0;
    int background = 0;
    int fog = 0;
    for (const std::string& line : host.LogTexts()) {
        bloom += line == "scene.setBloomIntensity : invalid argument 2 (not finite)" ? 1 : 0;
        background += line == "scene.setBackgroundColor : invalid argument 3 (not finite)" ? 1 : 0;
        // Matches by prefix, so a warning of whatever wording from this setter would be counted.
        fog += line.rfind("scene.setFogParameterB", 0) == 0 ? 1 : 0;
    }
    // Three rounds on two scenes give six bad bloom calls but two lines, one for each scene. The
    // background was set on one scene and gives a single line.
    EXPECT_EQ(bloom, 2);
    EXPECT_EQ(background, 1);
    EXPECT_EQ(fog, 0);
    // The reported value is still replaced by the low bound, so no NaN reaches the environment.
    EXPECT_EQ(other->GetEnvironment().BloomIntensity, 0.0f);
    other->Release();
}

TEST_F(ScriptAPISceneSettings, PostEffectsStoreTheirValuesAndEnableByTheirRules) {
    Host::Scope scope(host);
    // The four values have separate limits: 1.5 is kept, 3 is cut to 2, -1 is raised to 0 and 0.5
    // is kept. In effect 2 below, the first value has the tighter limit of 1, so the same 1.5
    // becomes 1.
    Call(Slot::scene_setPostEffect1Parameters, {Host::N(1.5f), Host::N(3), Host::N(-1), Host::N(0.5f)});
    EXPECT_EQ(Numbers(Slot::scene_getPostEffect1Parameters), (std::vector<float>{1.5f, 2, 0, 0.5f}));
    Call(Slot::scene_setPostEffect2Parameters, {Host::N(1.5f), Host::N(0.25f), Host::N(kNaN), Host::N(9)});
    EXPECT_EQ(Numbers(Slot::scene_getPostEffect2Parameters), (std::vector<float>{1, 0.25f, 0, 1}));
    Call(Slot::scene_setPostEffect4Parameters, {Host::N(0.1f), Host::N(0.2f), Host::N(0.3f), Host::N(-2)});
    EXPECT_EQ(Numbers(Slot::scene_getPostEffect4Parameters), (std::vector<float>{0.1f, 0.2f, 0.3f, 0}));

    // Threshold 1 turns bloom off at any intensity; 9 at -1 is on; 14 at 1
    // is its neutral value.
    Call(Slot::scene_setBloomIntensity, {Host::N(2)});
    Call(Slot::scene_setBloomThreshold, {Host::N(1)});
    Call(Slot::scene_setPostEffect9Factor, {Host::N(-5)});
    Call(Slot::scene_setPostEffect14Factor, {Host::N(1)});
    ScenePostEffects effects;
    // Takes a snapshot of the environment: later setter calls do not alter these effects, which is
    // why Compute runs again after the threshold changes. Effect 9 was given -5, stored as its low
    // bound -1, and counts as on there.
    ScenePostEffects::Compute(Env(), 0.1f, 100.0f, effects);
    EXPECT_FALSE(effects.Find(0)->on);
    EXPECT_TRUE(effects.Find(1)->on);
    EXPECT_TRUE(effects.Find(9)->on);
    EXPECT_FALSE(effects.Find(14)->on);
    Call(Slot::scene_setBloomThreshold, {Host::N(0.5f)});
    ScenePostEffects::Compute(Env(), 0.1f, 100.0f, effects);
    // The intensity is still 2 from above; lowering the threshold from 1 to 0.5 alone brings bloom
    // back.
    EXPECT_TRUE(effects.Find(0)->on);
}

// Colours are stored as bytes, so the values read back are steps of 1/255 and can differ from
// those passed in.
TEST_F(ScriptAPISceneSettings, ColoursSaturateAndTheBackgroundKeepsItsOpacity) {
    Host::Scope scope(host);
    Call(Slot::scene_setBackgroundOpacity, {Host::N(0.5f)});
    Call(Slot::scene_setBackgroundColor, {Host::N(1), Host::N(0.5f), Host::N(2)});
    // 0.5 times 255 is 127.5 and is cut to 127, for green as well as for opacity; the red and blue
    // inputs 1 and 2 both end at 255. The opacity was set first, so a colour setter that wrote its
    // own alpha would show here.
    EXPECT_EQ(Env().BackgroundColor, Bytes(255, 127, 255, 127));
    EXPECT_EQ(Numbers(Slot::scene_getBackgroundColor), (std::vector<float>{1, 127.0f / 255.0f, 1}));
    EXPECT_EQ(Numbers(Slot::scene_getBackgroundOpacity), std::vector<float>{127.0f / 255.0f});

    struct Case {
        Slot setter;
        Slot getter;
        // A pointer to the environment's field lets one loop check the stored bytes next to the
        // getter. The table also records which field lies behind colour parameters A and B.
        u32 SceneEnvironment::*member;
    };
    const Case cases[] = {
        {Slot::scene_setAmbientColor, Slot::scene_getAmbientColor, &SceneEnvironment::AmbientColor},
        {Slot::scene_setFogColor, Slot::scene_getFogColor, &SceneEnvironment::FogColor},
        {Slot::scene_setColorParameterA, Slot::scene_getColorParameterA, &SceneEnvironment::SkyBoxColor},
        {Slot::scene_setColorParameterB, Slot::scene_getColorParameterB, &SceneEnvironment::ShadowColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ScriptAPI::kNames[static_cast<u32>(c.setter)]);
        Call(c.setter, {Host::N(-300), Host::N(kNaN), Host::N(1000)});
        // Negative and NaN parts become 0 and large ones 255. Unlike the background, these colours
        // get full opacity.
        EXPECT_EQ(Env().*c.member, Bytes(0, 0, 255, 255));
        Call(c.setter, {Host::N(0.2f), Host::N(0.999f), Host::N(0)});
        // 0.2 times 255 is 51, and 0.999 times 255 is about 254.7, cut to 254. Rounding would give
        // 255 and fail.
        EXPECT_EQ(Env().*c.member, Bytes(51, 254, 0, 255));
        EXPECT_EQ(Numbers(c.getter), (std::vector<float>{51.0f / 255.0f, 254.0f / 255.0f, 0}));
    }
}

TEST_F(ScriptAPISceneSettings, AnInvalidHandleGivesTheFailureResults) {
    Host::Scope scope(host);
    // A plain number where the scene handle belongs. Getters still return their usual count and
    // types of results, so a script unpacking three colour parts does not come up short: opacity
    // answers 1, the others shown 0 or false.
    const Value bad = Host::N(0);
    EXPECT_EQ(host.Call(Slot::scene_getBackgroundOpacity, {bad}).results[0].GetNumber(), 1.0f);
    const Host::CallResult color = host.Call(Slot::scene_getFogColor, {bad});
    ASSERT_EQ(color.count, 3);
    EXPECT_EQ(color.results[2].GetNumber(), 0.0f);
    EXPECT_EQ(host.Call(Slot::scene_getPostEffect14Factor, {bad}).results[0].GetNumber(), 0.0f);
    const Host::CallResult paused = host.Call(Slot::scene_getParameterI, {bad});
    EXPECT_EQ(paused.results[0].type, Value::kTypeBoolean);
    EXPECT_FALSE(paused.results[0].GetBoolean());
    // Not a scene: an object handle.
    host.Call(Slot::scene_setBloomIntensity, {host.AnyOfKind(AIModelManager::kHandleObject), Host::N(2)});
    EXPECT_EQ(Env().BloomIntensity, 0.0f);
}

TEST_F(ScriptAPISceneSettings, TexturesLoadByNameAndKeepOneReference) {
    maps.Allow("sky");
    maps.Allow("lutA");
    maps.Allow("lutB");
    maps.Allow("flat");
    Host::Scope scope(host);
    Call(Slot::scene_setBackgroundTexture, {host.S("sky")});
    GFXTexture* sky = Env().BackgroundTexture;
    ASSERT_NE(sky, nullptr);
    // The environment's reference is the single one left: the setter keeps none besides it, so
    // clearing the texture can free it.
    EXPECT_EQ(sky->GetRefCount(), 1);
    // A name that does not load keeps it; "" and nil clear it.
    Call(Slot::scene_setBackgroundTexture, {host.S("absent")});
    EXPECT_EQ(Env().BackgroundTexture, sky);
    Call(Slot::scene_setBackgroundTexture, {host.S("")});
    EXPECT_EQ(Env().BackgroundTexture, nullptr);

    // Faces 0-5 take the lookup's result, failed or not; face 6 nothing.
    Call(Slot::scene_setTextureParameter, {Host::N(5), host.S("sky")});
    // Face 5 is the last valid one. Setting face 6 must not spill over to another face, hence the
    // loop over the lower ones.
    ASSERT_NE(scene->GetSkyBoxTexture(5), nullptr);
    Call(Slot::scene_setTextureParameter, {Host::N(6), host.S("flat")});
    for (u32 face = 0; face < 5; ++face) {
        EXPECT_EQ(scene->GetSkyBoxTexture(face), nullptr);
    }
    // Unlike the background texture, a face is cleared by a name that fails to load.
    Call(Slot::scene_setTextureParameter, {Host::N(5), host.S("absent")});
    EXPECT_EQ(scene->GetSkyBoxTexture(5), nullptr);

    // Grading tables: a flat texture is refused with the warning; clearing
    // moves the current one to the previous slot.
    Call(Slot::scene_setPostEffect15Texture, {host.S("lutA")});
    GFXTexture* lutA = Env().ColorGradingLUT;
    ASSERT_NE(lutA, nullptr);
    const Host::CallResult flat = Call(Slot::scene_setPostEffect15Texture, {host.S("flat")});
    EXPECT_EQ(Env().ColorGradingLUT, lutA);
    bool warned = false;
    for (const std::string& line : flat.log) {
        warned |= line == "Volume texture required for color grading LUT, ignoring this one: flat";
    }
    EXPECT_TRUE(warned);
    // The new table becomes the current one and lutA moves to the previous slot. Clearing with nil
    // then moves lutB there in turn and leaves no current table.
    Call(Slot::scene_setPostEffect15Texture, {host.S("lutB")});
    EXPECT_EQ(Env().PreviousColorGradingLUT, lutA);
    EXPECT_EQ(Env().ColorGradingLUT->GetName().GetText(), std::string("lutB"));
    Call(Slot::scene_setPostEffect15Texture, {Host::Nil()});
    EXPECT_EQ(Env().ColorGradingLUT, nullptr);
    EXPECT_EQ(Env().PreviousColorGradingLUT->GetName().GetText(), std::string("lutB"));
    // Moving between the slots hands the reference over: with the current slot empty, exactly one
    // remains.
    EXPECT_EQ(Env().PreviousColorGradingLUT->GetRefCount(), 1);

    // Stored in one byte without a clamp: 258 minus 256 leaves 2. The addressing modes below
    // behave differently: 3.9 is cut to 3 and -1 becomes 0.
    Call(Slot::scene_setPostEffect15Parameter, {Host::N(258)});
    EXPECT_EQ(Numbers(Slot::scene_getPostEffect15Parameter), std::vector<float>{2});
    Call(Slot::scene_setBackgroundTextureAddressingMode, {Host::N(3.9f), Host::N(-1)});
    EXPECT_EQ(Env().BackgroundTextureAddressingU, 3);
    EXPECT_EQ(Env().BackgroundTextureAddressingV, 0);
}

// Uses its own host rather than the fixture, as the objects and the scene must belong to the
// host's game for its frames to deliver their messages.
TEST(ScriptAPISceneSettingsPause, HeldMessagesAreThisScenesOnlyAndComeBackOnce) {
    ai_probe::Reset();
    Host host;
    ::Object* ship = host.AddObject(5, 2);
    ::Object* boat = host.AddObject(6, 3);
    host.Attach(ship, ai_probe::kName);
    host.Attach(boat, ai_probe::kName);
    // The second argument of AddObject picks the scene: the ship is in "HostScene2", while the
    // boat is in another one that keeps running.
    Scene* sea = host.GetGame()->FindReferencedScene(Game::GetSceneKey(String("HostScene2")));
    ASSERT_NE(sea, nullptr);
    // Opens a scope for each call, so no handle has to last across the frames run in between. The
    // value returned is a boolean and not a handle, so it can be read after the scope has closed.
    const auto pause = [&](bool on) {
        Host::Scope scope(host);
        host.Call(Slot::scene_setRenderSwitch, {host.H(AIModelManager::kHandleScene, sea), Host::B(on)});
        return host.Call(Slot::scene_getParameterI, {host.H(AIModelManager::kHandleScene, sea)}).results[0];
    };
    host.PostEvent(ship, "Probe", "onX", {Host::Arg::Number(1)});
    // Delayed by half a second, so it falls due while the scene is paused. The test thereby covers
    // a message that is ready at once and one that is still waiting.
    host.PostEvent(ship, "Probe", "onX", {Host::Arg::Number(2)}, 0.5f);
    host.PostEvent(boat, "Probe", "onY", {Host::Arg::Number(3)});
    EXPECT_TRUE(pause(true).GetBoolean());
    // Pausing again, and updating the paused scene twice below, must neither lose the held
    // messages nor hold them a second time.
    EXPECT_TRUE(pause(true).GetBoolean());
    sea->Update(1.0f / 60.0f, -1);
    sea->Update(1.0f / 60.0f, -1);
    // Two frames of 0.5 seconds go past the delay of the second message, so its absence comes from
    // the pause and not from the clock.
    host.RunFrames(2, 0.5f);
    // The other scene's object is not held back.
    EXPECT_EQ(ai_probe::Events(), (std::vector<std::string>{"onY(n:3)"}));

    EXPECT_FALSE(pause(false).GetBoolean());
    // Held messages leave the scene as soon as it resumes, before another frame runs. The frames
    // that follow deliver them once each, in the order they were posted.
    EXPECT_EQ(sea->GetHeldMessages().GetSize(), 0u);
    host.RunFrames(3, 0.5f);
    EXPECT_EQ(ai_probe::Events(), (std::vector<std::string>{"onY(n:3)", "onX(n:1)", "onX(n:2)"}));
}

namespace {

// Ground over x, z in [-10, 10]: height x + z, normal (0, 0, 1), three
// layers whose settings are recorded.
class Ground : public Terrain {
public:
    // Outside the square the height is left untouched and false is returned, which the script
    // function turns into nil.
    bool GetHeightAt(float x, float z, float* height) const override {
        if (!Inside(x, z)) {
            return false;
        }
        *height = x + z;
        return true;
    }
    // Writes nothing outside the square. The caller's preset normal survives there, and this is
    // how the test can tell the default (0, 1, 0) from this terrain's (0, 0, 1).
    void GetNormalAt(float x, float z, Vector3* normal) const override {
        if (Inside(x, z)) {
            *normal = {0.0f, 0.0f, 1.0f};
        }
    }
    u32 GetVegetationLayerCount() const override { return 3; }
    // The flag is recorded as 1 or 0, so hiding layer 2 reads "hidden 2 1".
    void SetVegetationLayerHidden(u32 layer, bool hidden) override { calls.push_back("hidden " + Pair(layer, hidden)); }
    void SetVegetationLayerParameterA(u32 layer, u32 value) override { calls.push_back("A " + Pair(layer, value)); }
    void SetVegetationLayerParameterB(u32 layer, u8 value) override { calls.push_back("B " + Pair(layer, value)); }

    mutable std::vector<std::string> calls;

private:
    // The edges count as inside. A NaN coordinate fails both comparisons and is outside.
    static bool Inside(float x, float z) { return std::fabs(x) <= 10.0f && std::fabs(z) <= 10.0f; }
    static std::string Pair(u32 layer, u32 value) { return std::to_string(layer) + " " + std::to_string(value); }
};

Terrain* MakeGround() {
    return MEM_NEW(kMemoryTagTerrain, Ground);
}

}  // namespace

// The normal is asked for without coordinates and still answers straight up. The threshold getter
// gives -1 even after the setter ran, so a script can tell a missing terrain from one that is not
// ready, which gives 0.
TEST_F(ScriptAPISceneSettings, WithoutTerrainTheQueriesAnswerTheirDefaults) {
    Host::Scope scope(host);
    ASSERT_EQ(scene->GetTerrain(), nullptr);
    EXPECT_EQ(Call(Slot::scene_getTerrainHeight, {Host::N(0), Host::N(0)}).results[0].type, Value::kTypeNil);
    EXPECT_EQ(Numbers(Slot::scene_getTerrainNormal), (std::vector<float>{0, 1, 0}));
    Call(Slot::scene_setTerrainLODSwitchThreshold, {Host::N(0.8f)});
    EXPECT_EQ(Numbers(Slot::scene_getTerrainLODSwitchThreshold), std::vector<float>{-1});
    EXPECT_EQ(Numbers(Slot::scene_getTerrainLayerCount), std::vector<float>{0});
}

TEST_F(ScriptAPISceneSettings, TerrainQueriesAndLayerSettingsReachTheTerrain) {
    Scene::ManagerMakers makers;
    makers.terrain = &MakeGround;
    // The makers are shared by all scenes, so the earlier set is kept and put back once this
    // terrain exists.
    const Scene::ManagerMakers previous = Scene::SetManagerMakers(makers);
    ASSERT_TRUE(scene->CreateTerrain());
    Scene::SetManagerMakers(previous);
    // The cast holds because CreateTerrain was given MakeGround, which makes a Ground.
    Ground* ground = static_cast<Ground*>(scene->GetTerrain());
    Host::Scope scope(host);

    // Height is x + z, so 2 and 3 give 5. With x at 20 the point lies outside the square, and the
    // answer is nil.
    EXPECT_EQ(Numbers(Slot::scene_getTerrainHeight, {Host::N(2), Host::N(3)}), std::vector<float>{5});
    EXPECT_EQ(Call(Slot::scene_getTerrainHeight, {Host::N(20), Host::N(3)}).results[0].type, Value::kTypeNil);
    EXPECT_EQ(Numbers(Slot::scene_getTerrainNormal, {Host::N(2), Host::N(3)}), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(Numbers(Slot::scene_getTerrainNormal, {Host::N(20), Host::N(3)}), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(Numbers(Slot::scene_getTerrainLayerCount), std::vector<float>{3});

    // The getter answers the texture completeness, 0 before the first frame.
    EXPECT_EQ(Numbers(Slot::scene_getTerrainLODSwitchThreshold), std::vector<float>{0.0f});
    Call(Slot::scene_setTerrainLODSwitchThreshold, {Host::N(0.8f)});
    // Setter and getter do not mirror each other: 0.8 reaches the terrain, while the script still
    // reads the completeness, 0 until a frame has been processed. A test of the setter must
    // therefore look at the terrain itself.
    EXPECT_EQ(Numbers(Slot::scene_getTerrainLODSwitchThreshold), std::vector<float>{0.0f});
    EXPECT_EQ(ground->GetLODSwitchThreshold(), 0.8f);
    EXPECT_EQ(ground->GetStoredLODSwitchThreshold(), 0.8f);
    // 1 once a frame's cut has all its textures (a chunk naming none).
    u32 chunk = 0;
    ASSERT_TRUE(ground->AddChunk(chunk));
    // The chunk gets its box before the tree is built over the chunks, and the camera update comes
    // last, since that is what works out the completeness.
    ground->GetChunkAt(chunk).SetBox({{-10.0f, 0.0f, -10.0f}, {10.0f, 0.0f, 10.0f}});
    ASSERT_TRUE(ground->BuildChunkTree());
    ObjectFactory objects;
    Object* camera = objects.CreateObject(Object::kAttributeCamera, 0);
    ground->UpdateVegetation(&camera, 1);
    camera->Release();
    EXPECT_EQ(Numbers(Slot::scene_getTerrainLODSwitchThreshold), std::vector<float>{1.0f});
    Call(Slot::scene_setTerrainSecondaryLODThreshold, {Host::N(-3)});
    EXPECT_EQ(ground->GetSecondaryLODThreshold(), 0);
    // Values below 0 become 0, but large ones wrap: 259.7 is cut to 259, and 259 minus 256 leaves
    // 3.
    Call(Slot::scene_setTerrainSecondaryLODThreshold, {Host::N(259.7f)});
    EXPECT_EQ(ground->GetSecondaryLODThreshold(), 3);

    // Layer 3 is the count: nothing; -1 reads as layer 0.
    Call(Slot::scene_setTerrainLayerSwitch, {Host::N(3), Host::B(false)});
    // The script passes whether the layer is on, the terrain receives whether it is hidden, so
    // false is recorded as 1. The string "on" in the next call counts as true and is recorded as
    // 0.
    Call(Slot::scene_setTerrainLayerSwitch, {Host::N(2), Host::B(false)});
    Call(Slot::scene_setTerrainLayerSwitch, {Host::N(-1), host.S("on")});
    Call(Slot::scene_setTerrainLayerParameterA, {Host::N(1), Host::N(-4)});
    Call(Slot::scene_setTerrainLayerParameterB, {Host::N(1), Host::N(6.9f)});
    Call(Slot::scene_setTerrainLayerParameterB, {Host::N(40), Host::N(6.9f)});
    // Six calls leave four entries, as layers 3 and 40 do not exist. Parameter A turns -4 into 0,
    // and parameter B cuts 6.9 to 6.
    EXPECT_EQ(ground->calls, (std::vector<std::string>{"hidden 2 1", "hidden 0 0", "A 1 0", "B 1 6"}));
}

TEST_F(ScriptAPISceneSettings, DynamicsSettingsAreClampedAndNonFiniteValuesRefused) {
    SceneDynamicsManager* dynamics = scene->GetDynamicsManager();
    ASSERT_NE(dynamics, nullptr);
    Host::Scope scope(host);
    struct Case {
        float in;
        float stored;
    };
    // The count is cut to a whole number and held to 1 to 100: 7.9 gives 7, 250 gives 100, and
    // both 0 and -2 give 1.
    for (const Case& c : {Case{0, 1}, Case{250, 100}, Case{7.9f, 7}, Case{-2, 1}}) {
        Call(Slot::scene_setDynamicsIterationsPerStep, {Host::N(c.in)});
        EXPECT_EQ(Numbers(Slot::scene_getDynamicsIterationsPerStep), std::vector<float>{c.stored}) << c.in;
    }
    Call(Slot::scene_setDynamicsTimeStep, {Host::N(0.02f)});
    // Infinity and NaN are refused rather than clamped, so the 0.02 set before must still be
    // there.
    Call(Slot::scene_setDynamicsTimeStep, {Host::N(std::numeric_limits<float>::infinity())});
    Call(Slot::scene_setDynamicsTimeStep, {Host::N(kNaN)});
    EXPECT_EQ(Numbers(Slot::scene_getDynamicsTimeStep), std::vector<float>{0.02f});

    Call(Slot::scene_setDynamicsGravity, {Host::N(0), Host::N(-5), Host::N(1)});
    // One bad part refuses the whole vector. Storing the good parts alone would leave a gravity
    // nobody asked for.
    Call(Slot::scene_setDynamicsGravity, {Host::N(0), Host::N(kNaN), Host::N(1)});
    EXPECT_EQ(Numbers(Slot::scene_getDynamicsGravity), (std::vector<float>{0, -5, 1}));
    // This part needs a physics world and is skipped when the manager has none.
    if (dynamics->GetWorld() != nullptr) {
        // The current gravity again does not reach the world.
        dWorldSetGravity(dynamics->GetWorld(), 0, -1, 0);
        // The world's gravity was changed behind the manager's back to -1. Passing the value the
        // manager already holds leaves it so, which shows that equal settings are not forwarded;
        // -2 differs and does get through.
        Call(Slot::scene_setDynamicsGravity, {Host::N(0), Host::N(-5), Host::N(1)});
        dVector3 g;
        dWorldGetGravity(dynamics->GetWorld(), g);
        EXPECT_EQ(g[1], -1.0);
        Call(Slot::scene_setDynamicsGravity, {Host::N(0), Host::N(-2), Host::N(1)});
        dWorldGetGravity(dynamics->GetWorld(), g);
        EXPECT_EQ(g[1], -2.0);
    }
    // With no valid scene the getters answer fixed values, a step of 1/120 and 10 iterations, not
    // the 0.02 set on the fixture's scene above.
    EXPECT_EQ(host.Call(Slot::scene_getDynamicsTimeStep, {Host::N(0)}).results[0].GetNumber(), 1.0f / 120.0f);
    EXPECT_EQ(host.Call(Slot::scene_getDynamicsIterationsPerStep, {Host::N(0)}).results[0].GetNumber(), 10.0f);
}
