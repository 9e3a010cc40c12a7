/*
 * Runs the HUD appearance script functions on a new label and checks what they store and what the
 * matching getters return. SetUp makes the label and its script handle h. The tests then call
 * setters through host and read back with One for a single result or Numbers for several.
 * Arguments out of range and components that are no handle are passed too, so the conversions and
 * the fallback results are pinned down as well.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "ScriptAPIHUDFixture.h"
#include "support/ScriptTestHost.h"
#include "support/TempDir.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// A new label of the current user's tree, in one scope.
class ScriptAPIHUDAppearance : public ScriptAPIHUDFixture {
protected:
    void SetUp() override {
        ScriptAPIHUDFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check New would run on a fixture that is not ready.
        if (HasFatalFailure()) {
            return;
        }
        element = New(HUDElement::kTypeLabel);
        // When this fails, gtest skips the test body but still runs TearDown, so h is never made
        // from a null element.
        ASSERT_NE(element, nullptr);
        h = C(element);
    }
    // Also runs after an assertion has ended a test early, so references in held are given back on
    // that path too, newest first.
    void TearDown() override {
        for (auto it = held.rbegin(); it != held.rend(); ++it) {
            (*it)->Release();
        }
    }
    // Returns all results of a getter at once, so comparing with a whole vector also catches a
    // wrong number of results.
    std::vector<float> Numbers(Slot slot, const Value& component) { return host.Call(slot, {component}).Numbers(); }

    HUDElement* element = nullptr;
    Value h;
    // References owned by the test. Add a resource right after its null check, since TearDown
    // calls Release on each entry unchecked.
    std::vector<Resource*> held;
};

}  // namespace

TEST_F(ScriptAPIHUDAppearance, ColoursKeepTheLowByteOfEachChannel) {
    struct Case {
        Slot set;
        Slot get;
        // A pointer to member lets one loop check the stored word of three different fields, next
        // to what the getter reports.
        u32 HUDElement::*field;
        float values[4];
        std::vector<float> read;
        // The first channel is in the top byte and the fourth in the lowest: 1, 2, 3, 4 packs to
        // 0x01020304.
        u32 word;
    };
    const float nan = std::nanf("");
    // The fraction is dropped and the low byte kept: 256 gives 0, 300 gives 300 - 256 = 44 (0x2C)
    // and 12.9 gives 12. A negative channel becomes 0 instead of wrapping, as -4 would otherwise
    // read 252.
    const Case cases[] = {
        {Slot::hud_setComponentBackgroundColor,
         Slot::hud_getComponentBackgroundColor,
         &HUDElement::backgroundColor,
         {255, 128, 0, 256},
         {255, 128, 0, 0},
         0xFF800000u},
        {Slot::hud_setComponentForegroundColor,
         Slot::hud_getComponentForegroundColor,
         &HUDElement::foregroundColor,
         {300, 12.9f, -4, nan},
         {44, 12, 0, 0},
         0x2C0C0000u},
        {Slot::hud_setComponentBorderColor,
         Slot::hud_getComponentBorderColor,
         &HUDElement::borderColor,
         {1, 2, 3, 4},
         {1, 2, 3, 4},
         0x01020304u},
    };
    for (const Case& c : cases) {
        host.Call(c.set, {h, Host::N(c.values[0]), Host::N(c.values[1]), Host::N(c.values[2]), Host::N(c.values[3])});
        EXPECT_EQ(element->*c.field, c.word);
        EXPECT_EQ(Numbers(c.get, h), c.read);
        // A nil component still yields four zeros, not an empty result.
        EXPECT_EQ(Numbers(c.get, Host::Nil()), (std::vector<float>{0, 0, 0, 0}));
    }
    // NaN reads 0, with the warning.
    bool warned = false;
    // The component counts as argument 1, so the fourth channel is reported as argument 5.
    for (const std::string& line : host.LogTexts()) {
        warned |= line == "hud.setComponentForegroundColor : invalid argument 5 (not finite)";
    }
    EXPECT_TRUE(warned);
}

TEST_F(ScriptAPIHUDAppearance, ByteModesAndCornerRadius) {
    // Pairs of input and expected read. The byte cut comes before the limit of 50: 300 becomes 44
    // and stays, while 80 is limited to 50. A negative radius reads 0.
    const float radius[][2] = {{12.9f, 12}, {80, 50}, {300, 44}, {-3, 0}, {50, 50}};
    for (const auto& c : radius) {
        host.Call(Slot::hud_setComponentShapeRoundRectangleCornerRadius, {h, Host::N(c[0])});
        EXPECT_NEAR(One(Slot::hud_getComponentShapeRoundRectangleCornerRadius, {h}).GetNumber(), c[1], 1e-4f) << c[0];
    }
    // The last row set 50, which is stored as the fraction 0.5. That scaling is why the reads
    // above allow a small tolerance.
    EXPECT_NEAR(element->cornerRadius, 0.5f, 1e-6f);
    struct Case {
        Slot set;
        Slot get;
        float value;
        float read;
    };
    // These share the byte rule: 300 reads 44, 257 reads 1 and 2.7 reads 2.
    const Case cases[] = {
        {Slot::hud_setComponentOpacity, Slot::hud_getComponentOpacity, 300, 44},
        {Slot::hud_setComponentFillMode, Slot::hud_getComponentFillMode, 257, 1},
        {Slot::hud_setComponentBlendMode, Slot::hud_getComponentBlendMode, 2, 2},
        {Slot::hud_setComponentShapeType, Slot::hud_getComponentShapeType, 2.7f, 2},
        {Slot::hud_setComponentBackgroundImageFilteringMode, Slot::hud_getComponentBackgroundImageFilteringMode, 3, 3},
    };
    for (const Case& c : cases) {
        host.Call(c.set, {h, Host::N(c.value)});
        EXPECT_EQ(One(c.get, {h}).GetNumber(), c.read) << ScriptAPI::kNames[static_cast<u32>(c.set)];
    }
    host.Call(Slot::hud_setComponentBackgroundImageAddressingMode, {h, Host::N(0), Host::N(258)});
    EXPECT_EQ(Numbers(Slot::hud_getComponentBackgroundImageAddressingMode, h), (std::vector<float>{0, 2}));
}

TEST_F(ScriptAPIHUDAppearance, DefaultsOfANewComponentAndFailureResults) {
    // Angles are held in radians and converted back to degrees, so this read needs a tolerance.
    EXPECT_NEAR(One(Slot::hud_getComponentShapeEllipseEndAngle, {h}).GetNumber(), 360.0f, 1e-3f);
    EXPECT_EQ(One(Slot::hud_getComponentShapeEllipseStartAngle, {h}).GetNumber(), 0.0f);
    EXPECT_EQ(Numbers(Slot::hud_getComponentBackgroundColor, h), (std::vector<float>{68, 68, 68, 204}));
    EXPECT_EQ(One(Slot::hud_getComponentOpacity, {h}).GetNumber(), 255.0f);
    EXPECT_NEAR(One(Slot::hud_getComponentShapeRoundRectangleCornerRadius, {h}).GetNumber(), 5.0f, 1e-4f);
    EXPECT_TRUE(One(Slot::hud_isComponentVisible, {h}).GetBoolean());
    EXPECT_FALSE(One(Slot::hud_isComponentActive, {h}).GetBoolean());  // a label

    // A plain number is no component handle. The getters then answer with fixed values instead of
    // failing, and some differ from a new component's: visible is false here but true above.
    const Value bad = Host::N(3);
    EXPECT_EQ(Numbers(Slot::hud_getComponentBackgroundImageUVOffset, bad), (std::vector<float>{1, 1}));
    EXPECT_EQ(Numbers(Slot::hud_getComponentBackgroundImageUVScale, bad), (std::vector<float>{1, 1}));
    EXPECT_EQ(Numbers(Slot::hud_getComponentBackgroundImageAddressingMode, bad), (std::vector<float>{1, 1}));
    EXPECT_EQ(One(Slot::hud_getComponentBackgroundImageFilteringMode, {bad}).GetNumber(), 4.0f);
    EXPECT_EQ(One(Slot::hud_getComponentShapeEllipseEndAngle, {bad}).GetNumber(), 360.0f);
    EXPECT_FALSE(One(Slot::hud_isComponentVisible, {bad}).GetBoolean());
    EXPECT_STREQ(One(Slot::hud_getComponentBackgroundImageName, {bad}).ToString(), "");

    // Offset and scale are kept as floats, so fractions and negative values come back unchanged.
    host.Call(Slot::hud_setComponentBackgroundImageUVOffset, {h, Host::N(0.25f), Host::N(-2)});
    host.Call(Slot::hud_setComponentBackgroundImageUVScale, {h, Host::N(3), Host::N(0.5f)});
    EXPECT_EQ(Numbers(Slot::hud_getComponentBackgroundImageUVOffset, h), (std::vector<float>{0.25f, -2}));
    EXPECT_EQ(Numbers(Slot::hud_getComponentBackgroundImageUVScale, h), (std::vector<float>{3, 0.5f}));
    host.Call(Slot::hud_setComponentShapeEllipseStartAngle, {h, Host::N(450)});
    // 450 degrees times pi / 180 is 7.853982, more than a full turn.
    EXPECT_NEAR(element->ellipseStartAngle, 7.853982f, 1e-5f);  // not wrapped
    EXPECT_NEAR(One(Slot::hud_getComponentShapeEllipseStartAngle, {h}).GetNumber(), 450.0f, 1e-3f);
}

TEST_F(ScriptAPIHUDAppearance, FlagsTakeTheTruthOfTheArgument) {
    struct Case {
        Slot set;
        u32 flag;
    };
    const Case cases[] = {
        {Slot::hud_setComponentVisible, HUDElement::kFlagVisible},
        {Slot::hud_setComponentActive, HUDElement::kFlagActive},
        {Slot::hud_setComponentIgnoredByPointer, HUDElement::kFlagIgnoredByPointer},
        {Slot::hud_setComponentPixelAligned, HUDElement::kFlagPixelAligned},
    };
    for (const Case& c : cases) {
        // The steps false, 0 and nil need the flag to be clear, set and clear again, so a setter
        // that did nothing would fail whatever the flag's starting state.
        host.Call(c.set, {h, Host::B(false)});
        EXPECT_FALSE(element->HasFlags(c.flag)) << ScriptAPI::kNames[static_cast<u32>(c.set)];
        host.Call(c.set, {h, Host::N(0)});  // a number is true
        EXPECT_TRUE(element->HasFlags(c.flag)) << ScriptAPI::kNames[static_cast<u32>(c.set)];
        host.Call(c.set, {h, Host::Nil()});
        EXPECT_FALSE(element->HasFlags(c.flag)) << ScriptAPI::kNames[static_cast<u32>(c.set)];
    }
    // The loop left this flag cleared by nil, so the true read below must come from this call.
    host.Call(Slot::hud_setComponentIgnoredByPointer, {h, host.S("")});
    EXPECT_TRUE(One(Slot::hud_isComponentIgnoredByPointer, {h}).GetBoolean());
    host.Call(Slot::hud_setComponentOpacityWaveModifier,
              {h, Host::N(257), Host::N(1), Host::N(0.5f), Host::N(0.25f), Host::N(2)});
    // Only the presence of a wave is checked, not the five numbers passed for it.
    ASSERT_NE(element->GetOpacityWave(), nullptr);
}

TEST_F(ScriptAPIHUDAppearance, BackgroundImageByName) {
    // Creating the texture under this name is what lets the setter find it by "tex" and return the
    // same object.
    Resource* texture = ResourceFactory::GetInstance()->NewResource(GFXTexture::kType, String("tex"));
    ASSERT_NE(texture, nullptr);
    held.push_back(texture);
    EXPECT_TRUE(One(Slot::hud_setComponentBackgroundImage, {h, host.S("tex")}).GetBoolean());
    EXPECT_EQ(element->GetBackgroundImage(), texture);
    EXPECT_STREQ(One(Slot::hud_getComponentBackgroundImageName, {h}).ToString(), "tex");
    // A texture that cannot be had leaves the image; an unsafe name is
    // refused before it reaches the files.
    EXPECT_FALSE(One(Slot::hud_setComponentBackgroundImage, {h, host.S("missing")}).GetBoolean());
    const Host::CallResult unsafe = host.Call(Slot::hud_setComponentBackgroundImage, {h, host.S("../tex")});
    EXPECT_FALSE(unsafe.results[0].GetBoolean());
    // Checked after both refused names, so neither may have replaced or cleared the image.
    EXPECT_EQ(element->GetBackgroundImage(), texture);
    EXPECT_TRUE(One(Slot::hud_setComponentBackgroundImage, {h, host.S("")}).GetBoolean());
    EXPECT_EQ(element->GetBackgroundImage(), nullptr);
    EXPECT_STREQ(One(Slot::hud_getComponentBackgroundImageName, {h}).ToString(), "");
    // Puts the image back first; otherwise the null check after the next call would prove nothing.
    EXPECT_TRUE(One(Slot::hud_setComponentBackgroundImage, {h, host.S("tex")}).GetBoolean());
    // A boolean is not taken as a name: it removes the image, and the call still reports success.
    EXPECT_TRUE(One(Slot::hud_setComponentBackgroundImage, {h, Host::B(true)}).GetBoolean());
    EXPECT_EQ(element->GetBackgroundImage(), nullptr);
}
