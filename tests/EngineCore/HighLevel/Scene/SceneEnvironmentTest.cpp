/*
 * Checks the environment values of a scene and the post effects worked out from them. A table
 * pairs environment members with their starting and reset values, and one test runs through it
 * before and after a scramble and a Scene::Reset. Another sends out-of-range numbers through the
 * Scene setters and compares what was stored. The rest fill a SceneEnvironment by hand, pass it to
 * ScenePostEffects::Compute and look at which slots are on and which values they carry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneEnvironment.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

using Env = SceneEnvironment;

// Describes one environment member as a float, so that a single loop can check members of
// different types. Integer members are cast in their getter.
struct Row {
    const char* name;
    std::function<float(const Env&)> get;
    // The value in a newly made scene, kept apart from the value after a reset because the two
    // need not agree; the fog colour, checked outside the table, is a case where they differ.
    float initial;
    float reset;
};

// Every member with its default and its reset value; "keep" rows are left
// alone by a reset and carry a changed value through it.
const std::vector<Row>& Rows() {
    // Static, so the table is built on the first call and the same rows serve both loops of the
    // test. A new row also needs its member in Scramble, or the check after the reset would pass
    // without the reset writing anything.
    static const std::vector<Row> rows = {
        {"FogDensity", [](const Env& e) { return e.FogDensity; }, 0, 0},
        {"FogFlags", [](const Env& e) { return float(e.FogFlags); }, 1, 1},
        {"FogParameterA", [](const Env& e) { return e.FogParameterA; }, 0, 0},
        {"FogParameterB", [](const Env& e) { return e.FogParameterB; }, 1, 1},
        {"FogParameterC", [](const Env& e) { return e.FogParameterC; }, 0, 0},
        {"BloomIntensity", [](const Env& e) { return e.BloomIntensity; }, 0, 0},
        {"BloomThreshold", [](const Env& e) { return e.BloomThreshold; }, 0.7f, 0.7f},
        {"BloomParameterA", [](const Env& e) { return e.BloomParameterA; }, 1, 1},
        {"BloomParameterB", [](const Env& e) { return e.BloomParameterB; }, 0.5f, 0.5f},
        {"BloomParameterC", [](const Env& e) { return e.BloomParameterC; }, 0.25f, 0.25f},
        {"PostEffect1Intensity", [](const Env& e) { return e.PostEffect1Intensity; }, 0, 0},
        {"PostEffect1Red", [](const Env& e) { return e.PostEffect1Color[0]; }, 1, 1},
        {"PostEffect1Blue", [](const Env& e) { return e.PostEffect1Color[2]; }, 1, 1},
        {"PostEffect2Intensity", [](const Env& e) { return e.PostEffect2Intensity; }, 0, 0},
        {"PostEffect2Green", [](const Env& e) { return e.PostEffect2Color[1]; }, 0, 0},
        {"ColorGradingIntensity", [](const Env& e) { return e.ColorGradingIntensity; }, 0, 0},
        {"ColorGradingTransitionTime", [](const Env& e) { return e.ColorGradingTransitionTime; }, 1, 1},
        {"ColorGradingTransitionElapsed", [](const Env& e) { return e.ColorGradingTransitionElapsed; }, 0, 0},
        {"ColorGradingParameter", [](const Env& e) { return float(e.ColorGradingParameter); }, 1, 1},
        {"PostEffect4Intensity", [](const Env& e) { return e.PostEffect4Intensity; }, 0, 0},
        {"PostEffect4Red", [](const Env& e) { return e.PostEffect4Color[0]; }, 1, 1},
        {"PostEffect6Intensity", [](const Env& e) { return e.PostEffect6Intensity; }, 0, 0},
        {"PostEffect6ParameterA", [](const Env& e) { return e.PostEffect6ParameterA; }, 0.75f, 0.75f},
        {"PostEffect6ParameterB", [](const Env& e) { return e.PostEffect6ParameterB; }, 16, 16},
        {"PostEffect6ParameterC", [](const Env& e) { return e.PostEffect6ParameterC; }, 0.01f, 0.01f},
        {"PostEffect6Red", [](const Env& e) { return e.PostEffect6Color[0]; }, 0, 0},
        {"PostEffect6DistanceA", [](const Env& e) { return e.PostEffect6DistanceA; }, 900, 900},
        {"PostEffect6DistanceB", [](const Env& e) { return e.PostEffect6DistanceB; }, 1000, 1000},
        {"PostEffect8Intensity", [](const Env& e) { return e.PostEffect8Intensity; }, 0, 0},
        {"PostEffect8Blue", [](const Env& e) { return e.PostEffect8Color[2]; }, 0, 0},
        {"PostEffect8ParameterA", [](const Env& e) { return e.PostEffect8ParameterA; }, 0.1f, 0.1f},
        {"PostEffect8ParameterB", [](const Env& e) { return e.PostEffect8ParameterB; }, 1, 1},
        {"PostEffect8DistanceA", [](const Env& e) { return e.PostEffect8DistanceA; }, 900, 900},
        {"PostEffect8DistanceB", [](const Env& e) { return e.PostEffect8DistanceB; }, 1000, 1000},
        {"ShadowOption", [](const Env& e) { return float(e.ShadowOption); }, 0, 0},
        {"ParameterJ", [](const Env& e) { return e.ParameterJ; }, 0.2f, 0.2f},
        {"ParameterK", [](const Env& e) { return e.ParameterK; }, 0.05f, 0.05f},
        {"ParameterL", [](const Env& e) { return e.ParameterL; }, 0.05f, 0.05f},
        {"ParameterM", [](const Env& e) { return e.ParameterM; }, 0.025f, 0.025f},
        {"ParameterA", [](const Env& e) { return e.ParameterA; }, 0.03f, 0.03f},
        {"ParameterB", [](const Env& e) { return e.ParameterB; }, 0.05f, 0.05f},
        {"ParameterC", [](const Env& e) { return e.ParameterC; }, 0.02f, 0.02f},
        {"ParameterD", [](const Env& e) { return e.ParameterD; }, 0.05f, 0.05f},
        {"ParameterE", [](const Env& e) { return e.ParameterE; }, 0.03f, 0.03f},
        {"ParameterF", [](const Env& e) { return e.ParameterF; }, 900, 900},
        {"ParameterG", [](const Env& e) { return e.ParameterG; }, 1000, 1000},
        {"ParameterH", [](const Env& e) { return e.ParameterH; }, 9999, 9999},
    };
    return rows;
}

// Sets every float member to 123 (and bytes to 7), except textures.
void Scramble(Env& e) {
    // Takes in the float members of the table and some that a reset leaves alone, such as the
    // factors of effects 9 and 14 and the background texture offsets. For those the 123 has to be
    // found again after the reset.
    float* floats[] = {&e.FogDensity,
                       &e.FogParameterA,
                       &e.FogParameterB,
                       &e.FogParameterC,
                       &e.BloomIntensity,
                       &e.BloomThreshold,
                       &e.BloomParameterA,
                       &e.BloomParameterB,
                       &e.BloomParameterC,
                       &e.PostEffect1Intensity,
                       &e.PostEffect1Color[0],
                       &e.PostEffect1Color[2],
                       &e.PostEffect2Intensity,
                       &e.PostEffect2Color[1],
                       &e.ColorGradingIntensity,
                       &e.ColorGradingTransitionTime,
                       &e.ColorGradingTransitionElapsed,
                       &e.PostEffect9Factor,
                       &e.PostEffect14Factor,
                       &e.PostEffect4Intensity,
                       &e.PostEffect4Color[0],
                       &e.PostEffect6Intensity,
                       &e.PostEffect6ParameterA,
                       &e.PostEffect6ParameterB,
                       &e.PostEffect6ParameterC,
                       &e.PostEffect6Color[0],
                       &e.PostEffect6DistanceA,
                       &e.PostEffect6DistanceB,
                       &e.PostEffect8Intensity,
                       &e.PostEffect8Color[2],
                       &e.PostEffect8ParameterA,
                       &e.PostEffect8ParameterB,
                       &e.PostEffect8DistanceA,
                       &e.PostEffect8DistanceB,
                       &e.BackgroundTextureUVOffset[0],
                       &e.BackgroundTextureUVScale[1],
                       &e.ParameterJ,
                       &e.ParameterK,
                       &e.ParameterL,
                       &e.ParameterM,
                       &e.ParameterA,
                       &e.ParameterB,
                       &e.ParameterC,
                       &e.ParameterD,
                       &e.ParameterE,
                       &e.ParameterF,
                       &e.ParameterG,
                       &e.ParameterH};
    for (float* f : floats) {
        *f = 123.0f;
    }
    // The integer members get 7, which is neither their starting nor their reset value, so a reset
    // that skipped one would show.
    e.FogFlags = e.ColorGradingParameter = e.ShadowOption = 7;
    e.BackgroundTextureAddressingU = e.BackgroundTextureAddressingV = e.BackgroundTextureFiltering = 7;
    // A colour that matches none of the expected ones, so each colour compared after the reset
    // must have been written by it.
    e.FogColor = e.SkyBoxColor = e.AmbientColor = e.ShadowColor = e.BackgroundColor = 0x01020304;
}

TEST(SceneEnvironment, DefaultsAndResetValues) {
    Scene scene;
    // The reference is taken once and read again after the reset, so the test relies on Reset
    // changing the environment in place and not swapping it for another object.
    const Env& e = scene.GetEnvironment();
    for (const Row& row : Rows()) {
        EXPECT_FLOAT_EQ(row.get(e), row.initial) << row.name;
    }
    // Colours are packed with red in the highest byte and alpha in the lowest, so 0x303030FF below
    // is (48, 48, 48, 255).
    EXPECT_EQ(e.FogColor, 0x7F7F7FFFu);
    EXPECT_EQ(e.SkyBoxColor, 0x7F7F7FFFu);
    EXPECT_EQ(e.AmbientColor, 0x808080FFu);
    EXPECT_EQ(e.ShadowColor, 0x7F7F7FFFu);
    EXPECT_EQ(e.BackgroundColor, 0x303030FFu) << "(48, 48, 48, 255)";
    EXPECT_EQ(e.PostEffect9Factor, 0.0f);
    EXPECT_EQ(e.PostEffect14Factor, 1.0f);
    EXPECT_EQ(e.BackgroundTextureUVScale[0], 1.0f);
    EXPECT_EQ(e.BackgroundTextureAddressingU, 1);
    EXPECT_EQ(e.BackgroundTextureFiltering, 1);
    EXPECT_EQ(scene.GetEditTool(), nullptr);

    // Several members start with the same value that a reset gives them, such as BloomThreshold
    // with 0.7. Without this step the second loop would pass for them even if Reset did nothing.
    Scramble(scene.EditEnvironment());
    scene.Reset();
    for (const Row& row : Rows()) {
        EXPECT_FLOAT_EQ(row.get(e), row.reset) << row.name;
    }
    // Fog and shadow colours go to 0x808080FF, one step above the 0x7F7F7FFF they start with, and
    // the background changes as well. The sky box and ambient colours return to their starting
    // values.
    EXPECT_EQ(e.FogColor, 0x808080FFu);
    EXPECT_EQ(e.ShadowColor, 0x808080FFu);
    EXPECT_EQ(e.SkyBoxColor, 0x7F7F7FFFu);
    EXPECT_EQ(e.AmbientColor, 0x808080FFu);
    EXPECT_EQ(e.BackgroundColor, 0x8C808CFFu) << "(140, 128, 140, 255)";
    // Not touched by a reset.
    EXPECT_EQ(e.PostEffect9Factor, 123.0f);
    EXPECT_EQ(e.PostEffect14Factor, 123.0f);
    EXPECT_EQ(e.BackgroundTextureUVOffset[0], 123.0f);
    EXPECT_EQ(e.BackgroundTextureUVScale[1], 123.0f);
    EXPECT_EQ(e.BackgroundTextureAddressingU, 7);
    EXPECT_EQ(e.BackgroundTextureAddressingV, 7);
    EXPECT_EQ(e.BackgroundTextureFiltering, 7);
}

TEST(SceneEnvironment, SettersClamp) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Names a setter and the member it writes, with the number passed in and the number that must
    // be stored.
    struct Case {
        const char* name;
        // std::function accepts a pointer to a member function here and calls it on the scene
        // given as first argument, so the table can name the setters directly.
        std::function<void(Scene&, float)> set;
        std::function<float(const Env&)> get;
        float in;
        float out;
    };
    // Out-of-range numbers go to the nearest bound, so bloom 5 becomes 3 and -1 becomes 0. NaN
    // goes to the lower bound, which is 0 for bloom, 1 for bloom parameter A and -1 for the factor
    // of effect 9. Parameter B of effect 6 moves to the nearest multiple of 8 from 8 to 32, with
    // halves going up: 11.99 gives 8, 12 gives 16 and 20 gives 24.
    const Case cases[] = {
        {"bloom 5", &Scene::SetBloomIntensity, [](const Env& e) { return e.BloomIntensity; }, 5, 3},
        {"bloom -1", &Scene::SetBloomIntensity, [](const Env& e) { return e.BloomIntensity; }, -1, 0},
        {"bloom 1.5", &Scene::SetBloomIntensity, [](const Env& e) { return e.BloomIntensity; }, 1.5f, 1.5f},
        {"bloom NaN", &Scene::SetBloomIntensity, [](const Env& e) { return e.BloomIntensity; }, nan, 0},
        {"threshold 2", &Scene::SetBloomThreshold, [](const Env& e) { return e.BloomThreshold; }, 2, 1},
        {"A 0.5", &Scene::SetBloomParameterA, [](const Env& e) { return e.BloomParameterA; }, 0.5f, 1},
        {"A NaN", &Scene::SetBloomParameterA, [](const Env& e) { return e.BloomParameterA; }, nan, 1},
        {"1 red 3", &Scene::SetPostEffect1Red, [](const Env& e) { return e.PostEffect1Color[0]; }, 3, 2},
        {"2 blue 3", &Scene::SetPostEffect2Blue, [](const Env& e) { return e.PostEffect2Color[2]; }, 3, 1},
        {"grading time 9", &Scene::SetColorGradingTransitionTime,
         [](const Env& e) { return e.ColorGradingTransitionTime; }, 9, 8},
        {"9 factor -5", &Scene::SetPostEffect9Factor, [](const Env& e) { return e.PostEffect9Factor; }, -5, -1},
        {"9 factor inf", &Scene::SetPostEffect9Factor, [](const Env& e) { return e.PostEffect9Factor; }, inf, 100},
        {"9 factor NaN", &Scene::SetPostEffect9Factor, [](const Env& e) { return e.PostEffect9Factor; }, nan, -1},
        {"14 factor -2", &Scene::SetPostEffect14Factor, [](const Env& e) { return e.PostEffect14Factor; }, -2, 0},
        {"6 intensity 9", &Scene::SetPostEffect6Intensity, [](const Env& e) { return e.PostEffect6Intensity; }, 9, 8},
        {"6 B 11.99", &Scene::SetPostEffect6ParameterB, [](const Env& e) { return e.PostEffect6ParameterB; }, 11.99f,
         8},
        {"6 B 12", &Scene::SetPostEffect6ParameterB, [](const Env& e) { return e.PostEffect6ParameterB; }, 12, 16},
        {"6 B 20", &Scene::SetPostEffect6ParameterB, [](const Env& e) { return e.PostEffect6ParameterB; }, 20, 24},
        {"6 B 100", &Scene::SetPostEffect6ParameterB, [](const Env& e) { return e.PostEffect6ParameterB; }, 100, 32},
        {"6 B NaN", &Scene::SetPostEffect6ParameterB, [](const Env& e) { return e.PostEffect6ParameterB; }, nan, 8},
        {"6 distance B 1e6", &Scene::SetPostEffect6DistanceB, [](const Env& e) { return e.PostEffect6DistanceB; }, 1e6f,
         9999},
        {"8 B 5", &Scene::SetPostEffect8ParameterB, [](const Env& e) { return e.PostEffect8ParameterB; }, 5, 4},
        {"8 distance A -1", &Scene::SetPostEffect8DistanceA, [](const Env& e) { return e.PostEffect8DistanceA; }, -1,
         0},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so a setter that stored nothing would leave the default and
        // not the result of the case before.
        Scene scene;
        c.set(scene, c.in);
        // The comparison is exact, as the expected numbers are bounds, steps or unchanged input.
        // It also proves that no NaN was stored, because NaN equals nothing, not even itself.
        EXPECT_EQ(c.get(scene.GetEnvironment()), c.out) << c.name;
    }
}

// Gives the tests texture objects to point at. What counts here is their address, which stands for
// a colour grading table being set.
class Table : public GFXTexture {};

TEST(ScenePostEffects, SlotRules) {
    Table current;
    Table previous;
    struct Case {
        const char* name;
        // A std::function and not a plain function pointer, because the cases for slot 15 capture
        // the two textures.
        std::function<void(Env&)> change;
        u8 slot;
        bool on;
    };
    // The rows sit close to the switching points. Effect 9 is on at -1 but off at 0.0005, so a
    // negative factor counts; effect 14 is off at 1 and at 0 but on at 1.5. Bloom turns off
    // between the thresholds 0.998 and 0.999, and an intensity of 0.001 is too weak for it, while
    // 0.00001 is enough for effect 8. With just a previous table, slot 15 stays on while the
    // transition runs and goes off when it has ended.
    const Case cases[] = {
        {"9 on at -1", [](Env& e) { e.PostEffect9Factor = -1; }, 9, true},
        {"9 off at 0.0005", [](Env& e) { e.PostEffect9Factor = 0.0005f; }, 9, false},
        {"14 off at 1", [](Env& e) { e.PostEffect14Factor = 1; }, 14, false},
        {"14 on at 1.5", [](Env& e) { e.PostEffect14Factor = 1.5f; }, 14, true},
        {"14 off at 0", [](Env& e) { e.PostEffect14Factor = 0; }, 14, false},
        {"bloom at 0.999", [](Env& e) { e.BloomIntensity = 3, e.BloomThreshold = 0.999f; }, 0, false},
        {"bloom at 0.998", [](Env& e) { e.BloomIntensity = 3, e.BloomThreshold = 0.998f; }, 0, true},
        {"bloom too faint", [](Env& e) { e.BloomIntensity = 0.001f; }, 0, false},
        {"6 needs A", [](Env& e) { e.PostEffect6Intensity = 1, e.PostEffect6ParameterA = 0; }, 6, false},
        {"8 needs B", [](Env& e) { e.PostEffect8Intensity = 1, e.PostEffect8ParameterB = 0; }, 8, false},
        {"8 on", [](Env& e) { e.PostEffect8Intensity = 0.00001f; }, 8, true},
        {"15 previous only, fading",
         [&](Env& e) {
             e.ColorGradingIntensity = 1, e.PreviousColorGradingLUT = &previous;
             e.ColorGradingTransitionElapsed = 0.5f;
         },
         15, true},
        {"15 previous only, faded",
         [&](Env& e) {
             e.ColorGradingIntensity = 1, e.PreviousColorGradingLUT = &previous;
             e.ColorGradingTransitionElapsed = 1;
         },
         15, false},
        {"15 current", [&](Env& e) { e.ColorGradingIntensity = 1, e.ColorGradingLUT = &current; }, 15, true},
        {"15 no intensity", [&](Env& e) { e.ColorGradingLUT = &current; }, 15, false},
    };
    for (const Case& c : cases) {
        // Each case starts from default values, so its change alone decides whether the slot is
        // on.
        Env e;
        c.change(e);
        ScenePostEffects effects;
        ScenePostEffects::Compute(e, 1, 500, effects);
        const ScenePostEffect* effect = effects.Find(c.slot);
        // An effect that is off still has an entry, marked by its on flag, so a null result here
        // means a missing slot and not a disabled effect.
        ASSERT_NE(effect, nullptr) << c.name;
        EXPECT_EQ(effect->on, c.on) << c.name;
    }
}

TEST(ScenePostEffects, ValuesComeInOrder) {
    Table current;
    Env e;
    e.PostEffect6Intensity = 2;
    e.PostEffect6ParameterB = 24;
    e.PostEffect6Color[0] = 0.25f;
    e.ColorGradingIntensity = 0.5f;
    e.ColorGradingLUT = &current;
    // One second elapsed out of two gives a transition progress of 1 / 2 = 0.5, the second value
    // expected for slot 15 below.
    e.ColorGradingTransitionTime = 2;
    e.ColorGradingTransitionElapsed = 1;
    e.ColorGradingParameter = 3;
    ScenePostEffects effects;
    // The numbers 0.5 and 800 belong to no environment member. They are passed on as the last two
    // values of slot 6.
    ScenePostEffects::Compute(e, 0.5f, 800, effects);
    const ScenePostEffect* six = effects.Find(6);
    ASSERT_EQ(six->valueCount, 11);
    // The order is intensity, parameters A, B and C, distances A and B, the three colour
    // components and then the two numbers given to Compute. Members the test did not set show
    // their defaults, such as 0.75 for A. Code that reads the values by position depends on this
    // order.
    const std::vector<float> expected = {2, 0.75f, 24, 0.01f, 900, 1000, 0.25f, 0, 0, 0.5f, 800};
    EXPECT_EQ(std::vector<float>(six->values, six->values + 11), expected);
    const ScenePostEffect* grading = effects.Find(15);
    ASSERT_EQ(grading->valueCount, 3);
    // Holds the intensity, the progress and the parameter. The first two are both 0.5 here, the
    // progress coming from the elapsed time over the transition time.
    EXPECT_EQ(std::vector<float>(grading->values, grading->values + 3), (std::vector<float>{0.5f, 0.5f, 3}));
    EXPECT_EQ(effects.lut, &current);
    EXPECT_EQ(effects.previousLut, nullptr);
    EXPECT_EQ(effects.Find(3), nullptr) << "slot 3 follows the camera";

    // A transition time of zero must not be used as a divisor. The progress is then 0, although
    // one second has elapsed.
    e.ColorGradingTransitionTime = 0;
    EXPECT_EQ(ScenePostEffects::ColorGradingProgress(e), 0.0f);
}

}  // namespace
