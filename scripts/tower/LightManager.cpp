// LightManager: the lighting of a level and its light effects.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Configurations
// [SECTION] Blending
// [SECTION] Effects
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Debug displays and toggles

#include "tower/LightManager.h"

#include <cfloat>
#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::light;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::shape;
using OVXX::table;
using OVXX::user;
using OVXX::xml;

namespace {

using namespace model_helpers;

// A configuration is a row of consecutive numbers in a flat table: 0 to 2 ambient, 3 to 5 sun, 6
// to 8 fog colour, 9 fog density, 10 bloom, 11 to 13 sky dome colour, 14 sky dome intensity, 15
// sky dome weight. The code that appends, captures and blends rows relies on this order, so a
// change has to be made in all of them together.
constexpr int kRow = LightManager::kRowLength;
// Marks a sky dome value that a row does not have, and fills tooth slots not yet drawn. It is
// compared exactly, so it has to be stored as is and not computed.
constexpr float kNoValue = -1.0f;
// Engine options of the dynamic shadows.
constexpr float kOptionShadowBufferCount = 16.0f;
constexpr float kOptionShadowBufferSize = 17.0f;
constexpr float kOptionShadowScreenSpaceBlur = 18.0f;
constexpr float kOptionShadowSampleCount = 19.0f;
constexpr float kOptionShadowSwitch = 20.0f;

bool IsNil(const AIVariable& value) {
    return value.type == AIVariable::kTypeNil;
}

float Clamp01(float f) {
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

// x + (y - x) * f with f clamped to [0, 1], as math.interpolate does.
float Blend(float x, float y, float f) {
    // Blend(0.2, 0.6, 0.25) gives 0.3. A factor past the end, such as 1.7 after a long frame,
    // gives y and does not overshoot.
    const float c = Clamp01(f);
    return x + (y - x) * c;
}

// The attribute's value, or nil.
AIVariable Attribute(const AIVariable& element, const char* name) {
    const AIVariable attribute = xml.getElementAttributeWithName(element, S(name));
    return IsNil(attribute) ? OVXX::kNil : xml.getAttributeValue(attribute);
}

// The attribute as a number; 0 when the element or the attribute is absent.
float NumberAttribute(const AIVariable& element, const char* name) {
    const AIVariable value = Attribute(element, name);
    return IsNil(value) ? 0.0f : OVXX::string.toNumber(value).ToNumber();
}

AIVariable Child(const AIVariable& element, const char* name) {
    return xml.getElementFirstChildWithName(element, S(name));
}

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// Red, Green and Blue of the element, each / 256.
Color ElementColor(const AIVariable& element) {
    // Dividing by 256 means that a channel of 255 becomes about 0.996, just short of 1.
    constexpr float kScale = 1.0f / 256.0f;
    return {NumberAttribute(element, "Red") * kScale, NumberAttribute(element, "Green") * kScale,
            NumberAttribute(element, "Blue") * kScale};
}

Color ResultColor(const OVXX::AIResults<3>& values) {
    return {values[0].ToNumber(), values[1].ToNumber(), values[2].ToNumber()};
}

void AddNumber(const AIVariable& t, float value) {
    table.add(t, N(value));
}

void AddColor(const AIVariable& t, const Color& c) {
    AddNumber(t, c.r);
    AddNumber(t, c.g);
    AddNumber(t, c.b);
}

// a + k * (b - a), k not clamped.
float Extrapolate(float a, float b, float k) {
    return a + k * (b - a);
}

// A factor above 1 goes past b: from 0.4 towards 0.6 with k = 1.5 the channel becomes 0.7. Derived
// settings with a percentage over 100 depend on this.
Color ExtrapolateColor(const Color& a, const Color& b, float k) {
    return {Extrapolate(a.r, b.r, k), Extrapolate(a.g, b.g, k), Extrapolate(a.b, b.b, k)};
}

// ---- colour spaces (all values 0 to 1) ----

struct HSL {
    // The hue is a fraction of the full circle: 0 is red, 1/3 green and 2/3 blue.
    float h = 0.0f;
    float s = 0.0f;
    float l = 0.0f;
};

// Example: (1, 0.5, 0) has mn 0, mx 1 and d 1, so l = 0.5 and s = 1. Red is the largest channel,
// so h = db - dg = 0.667 - 0.583 = 0.083, an orange.
HSL ToHSL(const Color& c) {
    const float mn = std::fmin(c.r, std::fmin(c.g, c.b));
    const float mx = std::fmax(c.r, std::fmax(c.g, c.b));
    const float d = mx - mn;
    HSL out;
    out.l = (mx + mn) / 2.0f;
    // A grey has no hue, and the divisions by d below would divide by zero. Hue and saturation
    // stay 0, which ToRGB turns back into the same grey.
    if (d == 0.0f) {
        return out;
    }
    out.s = out.l < 0.5f ? d / (mx + mn) : d / (2.0f - mx - mn);
    const float dr = ((mx - c.r) / 6.0f + d / 2.0f) / d;
    const float dg = ((mx - c.g) / 6.0f + d / 2.0f) / d;
    const float db = ((mx - c.b) / 6.0f + d / 2.0f) / d;
    // The exact comparison works because mx is a copy of one of the channels. On a tie the earlier
    // branch wins.
    if (c.r == mx) {
        out.h = db - dg;
    } else if (c.g == mx) {
        out.h = 1.0f / 3.0f + dr - db;
    } else if (c.b == mx) {
        out.h = 2.0f / 3.0f + dg - dr;
    }
    // Reds that lean to blue come out negative: (1, 0, 0.5) gives -0.083, which wraps to 0.917.
    if (out.h < 0.0f) {
        out.h += 1.0f;
    }
    if (out.h > 1.0f) {
        out.h -= 1.0f;
    }
    return out;
}

// One channel as a function of the hue t: it rises from p to q over the first sixth, stays at q up
// to one half, falls back to p by two thirds and stays there. ToRGB calls it with the hue shifted
// by a third for red and blue, so t can leave the range 0 to 1 by up to a third and is wrapped
// first.
float HueChannel(float p, float q, float t) {
    if (t < 0.0f) {
        t += 1.0f;
    }
    if (t > 1.0f) {
        t -= 1.0f;
    }
    if (6.0f * t < 1.0f) {
        return p + (q - p) * 6.0f * t;
    }
    if (2.0f * t < 1.0f) {
        return q;
    }
    if (3.0f * t < 2.0f) {
        return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    }
    return p;
}

// Inverse of ToHSL. For h = 0.083, s = 1, l = 0.5: q = 1 and p = 0; red looks up 0.417 and gets q,
// green looks up 0.083 and gets 0.5, blue looks up -0.25, wrapped to 0.75, and gets p. The result
// is (1, 0.5, 0) again.
Color ToRGB(const HSL& c) {
    if (c.s == 0.0f) {
        return {c.l, c.l, c.l};
    }
    const float q = c.l < 0.5f ? c.l * (1.0f + c.s) : c.l + c.s - c.l * c.s;
    const float p = 2.0f * c.l - q;
    return {HueChannel(p, q, c.h + 1.0f / 3.0f), HueChannel(p, q, c.h), HueChannel(p, q, c.h - 1.0f / 3.0f)};
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* LightManager::GetStates() {
    // SendStateChange names these states by string, and onAddEffect compares the current state
    // with "effectOut", so renaming one here means changing those strings too.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<LightManager, &LightManager::idle_onEnter>,
         &OVXX::Thunk<LightManager, &LightManager::idle_onLoop>,
         &OVXX::Thunk<LightManager, &LightManager::idle_onLeave>},
        {"effectIn", &OVXX::Thunk<LightManager, &LightManager::effectIn_onEnter>,
         &OVXX::Thunk<LightManager, &LightManager::effectIn_onLoop>,
         &OVXX::Thunk<LightManager, &LightManager::effectIn_onLeave>},
        {"effectOut", &OVXX::Thunk<LightManager, &LightManager::effectOut_onEnter>,
         &OVXX::Thunk<LightManager, &LightManager::effectOut_onLoop>,
         &OVXX::Thunk<LightManager, &LightManager::effectOut_onLeave>},
        {"sawToothEffect", &OVXX::Thunk<LightManager, &LightManager::sawToothEffect_onEnter>,
         &OVXX::Thunk<LightManager, &LightManager::sawToothEffect_onLoop>,
         &OVXX::Thunk<LightManager, &LightManager::sawToothEffect_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* LightManager::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<LightManager, &LightManager::onInit>},
        {"onLoad", &OVXX::Thunk<LightManager, &LightManager::onLoad>},
        {"onReset", &OVXX::Thunk<LightManager, &LightManager::onReset>},
        {"onAddEffect", &OVXX::Thunk<LightManager, &LightManager::onAddEffect>},
        {"onStopEffect", &OVXX::Thunk<LightManager, &LightManager::onStopEffect>},
        {"onEnableShadows", &OVXX::Thunk<LightManager, &LightManager::onEnableShadows>},
        {"onEnableSaturation", &OVXX::Thunk<LightManager, &LightManager::onEnableSaturation>},
        {"onDisplayCurrentValues", &OVXX::Thunk<LightManager, &LightManager::onDisplayCurrentValues>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* LightManager::GetVariables() {
    // Var, Num and Set reach these variables by string, so a name has to match its uses below
    // exactly.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nSpeed", kNumber},
                                                              {"nFactor", kNumber},
                                                              {"hSkyDome", kObject},
                                                              {"hSunLight", kObject},
                                                              {"nSpeedOut", kNumber},
                                                              {"bDisableFog", kBoolean},
                                                              {"tFromConfig", kTable},
                                                              {"tConfigTable", kTable},
                                                              {"bDisableBloom", kBoolean},
                                                              {"bDisableShadow", kBoolean},
                                                              {"tSceneSaturation", kTable},
                                                              {"nAimedConfigIndex", kNumber},
                                                              {"nShadowBufferSize", kNumber},
                                                              {"tSawToothSettings", kTable},
                                                              {"bDisableSaturation", kBoolean},
                                                              {"nNextSawToothIndex", kNumber},
                                                              {"bSkyDomeUseEmissive", kBoolean},
                                                              {"htConfigIndexByName", kHashtable},
                                                              {"nNbElementsPerConfig", kNumber},
                                                              {"nCurrentSawToothIndex", kNumber},
                                                              {"nCurrentSawToothState", kNumber},
                                                              {"tCurrentRunningEffect", kTable},
                                                              {"nShadowsPCFSampleCount", kNumber},
                                                              {"sCurrentSawToothEffect", kString},
                                                              {"tLinearEffectsSettings", kTable},
                                                              {"htLinkedEffectsByPreset", kHashtable},
                                                              {"htSawEffectsIndexByName", kHashtable},
                                                              {"bSkyDomeUseEffectIntensity", kBoolean},
                                                              {"htLinearEffectsIndexByName", kHashtable},
                                                              {"tSawTeethTimeAndFactorIndex", kTable},
                                                              {"tSawTeethTimeAndFactorPerEffect", kTable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(LightManager)

// [SECTION] Helpers

AIVariable LightManager::Scene() {
    return object.getScene(GetLinkedObject());
}

AIVariable LightManager::Var(const char* name) {
    return GetVariable(S(name));
}

float LightManager::Num(const char* name) {
    return GetVariable(S(name)).ToNumber();
}

void LightManager::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// The settings document belongs to MainAI on user 0, so it has to be there before onLoad, and
// before onInit when bloom gets compensated.
AIVariable LightManager::LightSettingsRoot() {
    const AIVariable settings = user.getAIVariable(application.getUserAt(N(0.0f)), S("MainAI"), S("xLightSettings"));
    return xml.getRootElement(settings);
}

// Adds or overwrites, so with a repeated key the last value wins.
void LightManager::Put(const AIVariable& map, const AIVariable& key, const AIVariable& value) {
    if (hashtable.contains(map, key).IsTrue()) {
        hashtable.set(map, key, value);
    } else {
        hashtable.add(map, key, value);
    }
}

// Counterpart of setting the shadow buffer count to 0, which is how onInit and onEnableShadows
// turn the shadows off. Size and sample count come from the model's variables on each call, so a
// changed value takes effect the next time shadows are enabled.
void LightManager::enableShadows() {
    application.setOption(N(kOptionShadowBufferCount), N(1.0f));
    application.setOption(N(kOptionShadowBufferSize), Var("nShadowBufferSize"));
    application.setOption(N(kOptionShadowSwitch), N(1.0f));
    application.setOption(N(kOptionShadowSampleCount), Var("nShadowsPCFSampleCount"));
    application.setOption(N(kOptionShadowScreenSpaceBlur), N(0.0f));
}

// Brightens the ambient light to make up for bloom that onInit has just turned off. The change is
// made in HSL so that the hue is kept while only the lightness moves.
void LightManager::compensateBloom(const AIVariable& hScene) {
    const AIVariable root = LightSettingsRoot();
    const AIVariable lightElement = Child(root, "Light");
    // Without a Light element the amount is 30; with the element but no LuminenceAdd attribute it
    // is 0, which leaves the lightness as it is.
    const float amount = IsNil(lightElement) ? 30.0f : NumberAttribute(lightElement, "LuminenceAdd");
    HSL hsl = ToHSL(ResultColor(scene.getAmbientColor(hScene)));
    // The amount is on a scale of 241 steps: 30 adds about 0.124, so a grey ambient of 0.3 becomes
    // about 0.424.
    hsl.l += amount / 241.0f;
    const Color c = ToRGB(hsl);
    scene.setAmbientColor(hScene, N(c.r), N(c.g), N(c.b));
}

// [SECTION] Configurations

void LightManager::appendSceneRow(const AIVariable& hScene, float startFog, float startBloom) {
    // Appends one full row made of the scene's present light. It has no sky dome colour or
    // intensity and a weight of 0, so blending towards it leaves the dome without an override.
    const AIVariable t = Var("tConfigTable");
    AddColor(t, ResultColor(scene.getAmbientColor(hScene)));
    AddColor(t, ResultColor(light.getColor(Var("hSunLight"))));
    AddColor(t, ResultColor(scene.getFogColor(hScene)));
    AddNumber(t, startFog);
    AddNumber(t, startBloom);
    for (int i = 0; i < 4; ++i) {
        AddNumber(t, kNoValue);
    }
    AddNumber(t, 0.0f);
}

// Appends one row per Setting and records where it starts, so the third setting starts at 32 with
// rows of 16. Since i counts from 0, the table has to be empty beforehand, and each path through
// the loop must append exactly one row and advance i, or the later offsets point into the wrong
// row.
void LightManager::loadConfigurations(const AIVariable& xSettings) {
    const AIVariable hScene = Scene();
    const AIVariable t = Var("tConfigTable");
    const AIVariable index = Var("htConfigIndexByName");
    const float startFog = scene.getFogDensity(hScene).ToNumber();
    const float startBloom = scene.getBloomIntensity(hScene).ToNumber();
    float i = 0.0f;
    for (AIVariable setting = Child(xSettings, "Setting"); !IsNil(setting);
         setting = xml.getElementNextSiblingWithName(setting, S("Setting"))) {
        const AIVariable name = Attribute(setting, "Name");
        Put(index, IsNil(name) ? S("") : name, N(i * kRow));
        const AIVariable from = Attribute(setting, "SettingFrom");
        // A setting that derives from no other is stored as written. Missing colours become black,
        // while a missing fog density or bloom falls back to the scene's starting value. Its dome
        // weight is 1.
        if (IsNil(from)) {
            const AIVariable fog = Child(setting, "FogColor");
            const AIVariable bloom = Child(setting, "Bloom");
            const AIVariable sky = Child(setting, "SkyDome");
            AddColor(t, ElementColor(Child(setting, "Ambient")));
            AddColor(t, ElementColor(Child(setting, "SunLight")));
            AddColor(t, ElementColor(fog));
            AddNumber(t, IsNil(Attribute(fog, "Density")) ? startFog : NumberAttribute(fog, "Density"));
            AddNumber(t, IsNil(bloom) ? startBloom : NumberAttribute(bloom, "Intensity"));
            AddColor(t, ElementColor(sky));
            AddNumber(t, NumberAttribute(sky, "Intensity"));
            AddNumber(t, 1.0f);
            i += 1.0f;
            continue;
        }
        const AIVariable percentage = Attribute(setting, "Percentage");
        // A missing percentage counts as 100, which copies the source. 50 stops halfway between
        // the scene's light and the source, 150 goes past the source.
        const float k = (IsNil(percentage) ? 100.0f : OVXX::string.toNumber(percentage).ToNumber()) / 100.0f;
        AIVariable source = Child(xSettings, "Setting");
        // The search covers the whole list from the start, so the source may stand after the
        // setting that uses it. Its XML element is read, not its stored row, so if the source is
        // itself derived, its own percentage plays no part. With duplicate names the first match
        // is used.
        while (!IsNil(source) && Attribute(source, "Name") != from) {
            source = xml.getElementNextSiblingWithName(source, S("Setting"));
        }
        if (IsNil(source)) {
            OVXX::log.warning(S("[LIGHT] LightManager: setting "), IsNil(name) ? S("") : name,
                              S(" derives from the unknown setting "), from, S(": the scene's light is stored"));
            // A row is still appended for an unknown source, so the offsets of the following
            // settings stay right.
            appendSceneRow(hScene, startFog, startBloom);
            i += 1.0f;
            continue;
        }
        const AIVariable fog = Child(source, "FogColor");
        const AIVariable bloom = Child(source, "Bloom");
        const AIVariable sky = Child(source, "SkyDome");
        AddColor(
            t, ExtrapolateColor(ResultColor(scene.getAmbientColor(hScene)), ElementColor(Child(source, "Ambient")), k));
        AddColor(t, ExtrapolateColor(ResultColor(light.getColor(Var("hSunLight"))),
                                     ElementColor(Child(source, "SunLight")), k));
        AddColor(t, ExtrapolateColor(ResultColor(scene.getFogColor(hScene)), ElementColor(fog), k));
        // With a starting density of 0.02, a source density of 0.06 and k = 0.5 the stored density
        // is 0.04.
        AddNumber(
            t, IsNil(Attribute(fog, "Density")) ? startFog : Extrapolate(startFog, NumberAttribute(fog, "Density"), k));
        AddNumber(t, IsNil(bloom) ? startBloom : Extrapolate(startBloom, NumberAttribute(bloom, "Intensity"), k));
        // The dome has no starting colour to extrapolate from, so the source's values are stored
        // unchanged and k goes into the weight slot, where it scales the strength of the override.
        AddColor(t, ElementColor(sky));
        AddNumber(t, NumberAttribute(sky, "Intensity"));
        AddNumber(t, k);
        i += 1.0f;
    }
    // The scene's own light comes last under "InGame", the row that onReset and the end of the
    // last effect return to. A Setting with the same name loses its index entry to this one.
    Put(index, S("InGame"), N(i * kRow));
    appendSceneRow(hScene, startFog, startBloom);
}

// An unknown name leaves the previous aim in place, so nAimedConfigIndex keeps pointing at the
// start of a row.
void LightManager::setAimedConfiguration(const AIVariable& sName) {
    const AIVariable at = hashtable.get(Var("htConfigIndexByName"), sName);
    if (!IsNil(at)) {
        Set("nAimedConfigIndex", at);
    }
}

// Builds the starting row from scratch: 11 values from "InGame", four empty sky dome slots and a
// weight of 0. It needs loadConfigurations to have stored "InGame", and it gives the table its
// full length, so captureCurrentLight can overwrite slots in place.
void LightManager::resetFromConfiguration() {
    const AIVariable from = Var("tFromConfig");
    table.empty(from);
    const AIVariable at = hashtable.get(Var("htConfigIndexByName"), S("InGame"));
    const OVXX::AIResults<OVXX::kMaxRangeResults> row = table.getRangeAt(Var("tConfigTable"), at, N(11.0f));
    for (int i = 0; i < 11; ++i) {
        AddNumber(from, row[i].ToNumber());
    }
    for (int i = 0; i < 4; ++i) {
        AddNumber(from, kNoValue);
    }
    AddNumber(from, 0.0f);
}

// [SECTION] Blending

void LightManager::captureCurrentLight() {
    // Makes the light as it is now, even halfway through a blend, the starting point of the next
    // one. That is what keeps the light from jumping when one effect interrupts another.
    const AIVariable hScene = Scene();
    const AIVariable from = Var("tFromConfig");
    const OVXX::AIResults<3> ambient = scene.getAmbientColor(hScene);
    const OVXX::AIResults<3> sun = light.getColor(Var("hSunLight"));
    const OVXX::AIResults<3> fog = scene.getFogColor(hScene);
    table.setRangeAt(from, N(0.0f), ambient[0], ambient[1], ambient[2], sun[0], sun[1], sun[2], fog[0], fog[1], fog[2],
                     scene.getFogDensity(hScene), scene.getBloomIntensity(hScene));
    const AIVariable dome = Var("hSkyDome");
    // Without a dome the sky slots keep what they held; applyFactor skips the dome in that case
    // too.
    if (IsNil(dome)) {
        return;
    }
    const OVXX::AIResults<4> over = shape.getMeshSubsetMaterialAmbientOverride(dome, N(0.0f));
    const OVXX::AIResults<2> pair = shape.getMeshSubsetMaterialFactorsCOverride(dome, N(0.0f));
    // The fourth value is the weight of the override. At 0 no override is in force, so the colour
    // is marked as missing and the next blend takes the target's colour from its first frame
    // instead of fading from a meaningless one.
    if (over[3].ToNumber() == 0.0f) {
        table.setRangeAt(from, N(11.0f), N(kNoValue), N(kNoValue), N(kNoValue), N(kNoValue));
    } else {
        // Slot 15 is left alone here, so the weight of the starting row stays at the 0 set by
        // resetFromConfiguration.
        table.setRangeAt(from, N(11.0f), over[0], over[1], over[2], pair[0]);
    }
}

// A record of one row only: the blend runs every frame of an effect.
LightManager::Row LightManager::ReadRow(const AIVariable& t, const AIVariable& first) {
    return OVXX::InvokeScriptAPI<kRowLength>(OVXX::Slot::table_getRangeAt, t, first, N(static_cast<float>(kRowLength)));
}

// Puts the light at f between the captured row and the aimed row. Both ends are fixed during a
// blend, so the result depends on f alone and rounding does not build up from frame to frame.
// nFactor keeps the f it was given, while the blends clamp it.
void LightManager::applyFactor(float f) {
    Set("nFactor", N(f));
    const AIVariable hScene = Scene();
    const Row a = ReadRow(Var("tFromConfig"), N(0.0f));
    const Row b = ReadRow(Var("tConfigTable"), Var("nAimedConfigIndex"));
    const auto at = [&](int i) { return N(Blend(a[i].ToNumber(), b[i].ToNumber(), f)); };
    scene.setAmbientColor(hScene, at(0), at(1), at(2));
    light.setColor(Var("hSunLight"), at(3), at(4), at(5));
    // With fog or bloom disabled the scene's value is left untouched, not set to 0.
    if (!Var("bDisableFog").IsTrue()) {
        scene.setFogColor(hScene, at(6), at(7), at(8));
        scene.setFogDensity(hScene, at(9));
    }
    if (!Var("bDisableBloom").IsTrue()) {
        scene.setBloomIntensity(hScene, at(10));
    }
    const AIVariable dome = Var("hSkyDome");
    if (!IsNil(dome)) {
        blendSkyDome(dome, a, b, f);
    }
}

// Moves the dome alone to f, without changing nFactor or the scene's light. It uses hSkyDome
// directly, so the dome must have been found first.
void LightManager::applySkyDome(float f) {
    const Row a = ReadRow(Var("tFromConfig"), N(0.0f));
    const Row b = ReadRow(Var("tConfigTable"), Var("nAimedConfigIndex"));
    blendSkyDome(Var("hSkyDome"), a, b, f);
}

void LightManager::blendSkyDome(const AIVariable& dome, const Row& a, const Row& b, float f) {
    // The blended weight is multiplied by f once more, so the override fades in gently. From
    // weight 0 to weight 1, f = 0.5 gives 0.5 * 0.5 = 0.25 and f = 1 gives 1.
    const float w = Blend(a[15].ToNumber(), b[15].ToNumber(), f) * f;
    // The first channel speaks for all three, as the marker is written to the three of them
    // together.
    const bool noFrom = a[11].ToNumber() == kNoValue;
    const bool noTo = b[11].ToNumber() == kNoValue;
    float c[3];
    for (int i = 0; i < 3; ++i) {
        const float from = a[11 + i].ToNumber();
        const float to = b[11 + i].ToNumber();
        // If one side has no colour, the other side's is used unblended and just the weight fades.
        // If neither has one, the marker itself gets through, but such rows have weight 0, so it
        // does not show.
        c[i] = noFrom ? to : (noTo ? from : Blend(from, to, f));
    }
    if (Var("bSkyDomeUseEmissive").IsTrue()) {
        shape.overrideMeshMaterialEmissive(dome, N(c[0]), N(c[1]), N(c[2]), N(w));
    } else {
        shape.overrideMeshMaterialAmbient(dome, N(c[0]), N(c[1]), N(c[2]), N(w));
    }
    if (Var("bSkyDomeUseEffectIntensity").IsTrue()) {
        const float x = a[14].ToNumber();
        const float y = b[14].ToNumber();
        // The intensity has its own marker test, with the same rule as the colour: a missing side
        // is replaced by the other.
        const float value = x == kNoValue ? y : (y == kNoValue ? x : Blend(x, y, f));
        shape.overrideMeshSubsetMaterialFactorsC(dome, N(0.0f), N(value), N(w));
    }
}

// [SECTION] Effects

void LightManager::loadEffects(const AIVariable& xEffects) {
    // Effects are checked against the configuration names, so loadConfigurations has to run first;
    // otherwise each effect would be dropped as aiming at nothing.
    const AIVariable configurations = Var("htConfigIndexByName");
    const auto known = [&configurations](const AIVariable& name) {
        return !IsNil(name) && hashtable.contains(configurations, name).IsTrue();
    };
    const AIVariable linear = Var("tLinearEffectsSettings");
    // Counts the effects that are kept. A dropped one does not advance it, so effect n has its
    // target at 2n and its speed at 2n + 1.
    float ordinal = 0.0f;
    for (AIVariable e = Child(xEffects, "Linear"); !IsNil(e); e = xml.getElementNextSiblingWithName(e, S("Linear"))) {
        const AIVariable name = Attribute(e, "Name");
        const AIVariable to = Attribute(e, "To");
        if (!known(to)) {
            OVXX::log.warning(S("[LIGHT] LightManager: linear effect "), IsNil(name) ? S("") : name,
                              S(" aims at no configuration, dropped"));
            continue;
        }
        // The speed is the factor gained per second: a duration of 4 gives 0.25. The huge speed of
        // an instant effect carries the factor past 1 in the first frame that has any length.
        const float duration = NumberAttribute(e, "Duration");
        // A duration of 0 or below (or none) makes the effect instant.
        const float speed = duration > 0.0f ? 1.0f / duration : FLT_MAX;
        hashtable.add(Var("htLinearEffectsIndexByName"), IsNil(name) ? S("") : name, N(ordinal));
        table.add(linear, to);
        AddNumber(linear, speed);
        ordinal += 1.0f;
    }
    const AIVariable saw = Var("tSawToothSettings");
    const AIVariable teeth = Var("tSawTeethTimeAndFactorPerEffect");
    ordinal = 0.0f;
    // Offset of the effect's first tooth in the shared teeth table, where a tooth takes two slots,
    // its time and its peak factor.
    float p = 0.0f;
    for (AIVariable e = Child(xEffects, "SawTooth"); !IsNil(e);
         e = xml.getElementNextSiblingWithName(e, S("SawTooth"))) {
        const AIVariable name = IsNil(Attribute(e, "Name")) ? S("") : Attribute(e, "Name");
        const AIVariable from = Attribute(e, "From");
        const AIVariable to = Attribute(e, "To");
        if (!known(from) || !known(to)) {
            OVXX::log.warning(S("[LIGHT] LightManager: saw-tooth effect "), name,
                              S(" names no configuration, dropped"));
            continue;
        }
        // The count is rounded down and kept between 0 and kMaxTeeth, so 2.7 gives 2 teeth and a
        // missing or negative number gives none.
        float number = std::floor(NumberAttribute(e, "Number"));
        number = number > 0.0f ? (number < kMaxTeeth ? number : static_cast<float>(kMaxTeeth)) : 0.0f;
        hashtable.add(Var("htSawEffectsIndexByName"), name, N(ordinal));
        // Links the saw-tooth to the configuration it starts from: when a linear effect has
        // arrived there, this effect starts by itself. If two saw-tooth effects share a From, the
        // later one is linked.
        Put(Var("htLinkedEffectsByPreset"), from, name);
        // Six values per effect, in the order target, tooth count, lowest peak, speed in, speed
        // out, duration. The readers use ordinal * 6 plus the position, so the order matters.
        table.add(saw, to);
        AddNumber(saw, number);
        AddNumber(saw, NumberAttribute(e, "FactorMin"));
        AddNumber(saw, NumberAttribute(e, "SpeedIn"));
        AddNumber(saw, NumberAttribute(e, "SpeedOut"));
        AddNumber(saw, NumberAttribute(e, "Duration"));
        // Reserves the slots now so that startSawToothEffect can overwrite them in place each time
        // the effect starts.
        for (int i = 0; i < SaturateCast<int>(number) * 2; ++i) {
            AddNumber(teeth, kNoValue);
        }
        AddNumber(Var("tSawTeethTimeAndFactorIndex"), p);
        // Two effects with 3 and 2 teeth get the offsets 0 and 6, and the teeth table ends with 10
        // slots.
        p += 2.0f * number;
        ordinal += 1.0f;
    }
}

// Returns the position in the stack of running effects, or -1. The search goes from the bottom, so
// if a name was added twice the older entry is found.
float LightManager::findRunningEffect(const AIVariable& sName) {
    const AIVariable stack = Var("tCurrentRunningEffect");
    const int size = SaturateCast<int>(table.getSize(stack).ToNumber());
    for (int i = 0; i < size; ++i) {
        if (table.getAt(stack, N(static_cast<float>(i))) == sName) {
            return static_cast<float>(i);
        }
    }
    return -1.0f;
}

// Name of the configuration the effect aims at, or nil for an unknown effect, which the callers
// treat as having nothing to link to.
AIVariable LightManager::getLinearEffectTarget(const AIVariable& sName) {
    const AIVariable ordinal = hashtable.get(Var("htLinearEffectsIndexByName"), sName);
    return IsNil(ordinal) ? OVXX::kNil : table.getAt(Var("tLinearEffectsSettings"), ordinal * 2.0f);
}

float LightManager::getLinearEffectSpeed(const AIVariable& sName) {
    const AIVariable ordinal = hashtable.get(Var("htLinearEffectsIndexByName"), sName);
    return IsNil(ordinal) ? 0.0f : table.getAt(Var("tLinearEffectsSettings"), ordinal * 2.0f + 1.0f).ToNumber();
}

// Draws new times and peaks for the teeth, so the effect plays differently on each start. The
// present light becomes the base that the factor falls back to between teeth.
void LightManager::startSawToothEffect(const AIVariable& sName) {
    const AIVariable ordinal = hashtable.get(Var("htSawEffectsIndexByName"), sName);
    // The names passed in come from htLinkedEffectsByPreset, and loadEffects indexes a name before
    // linking it, so the lookup is expected to succeed. An unknown name changes nothing, not even
    // the state.
    if (IsNil(ordinal)) {
        return;
    }
    Set("sCurrentSawToothEffect", sName);
    const float now = korvaGame::getElapsedInGameTime(B(true), B(true)).ToNumber();
    captureCurrentLight();
    const OVXX::AIResults<OVXX::kMaxRangeResults> settings =
        table.getRangeAt(Var("tSawToothSettings"), ordinal * 6.0f, N(6.0f));
    setAimedConfiguration(settings[0]);
    const float number = settings[1].ToNumber();
    const float factorMin = settings[2].ToNumber();
    const float duration = settings[5].ToNumber();
    const float p = table.getAt(Var("tSawTeethTimeAndFactorIndex"), ordinal).ToNumber();
    const AIVariable teeth = Var("tSawTeethTimeAndFactorPerEffect");
    // The duration is split into equal windows, one per tooth, and the test avoids dividing by
    // zero when there are none. A duration of 12 with 4 teeth gives a step of 3, and tooth 1 falls
    // somewhere between 1.5 and 4.5 seconds from now.
    const float step = number > 0.0f ? duration / number : 0.0f;
    for (int i = 0; i < SaturateCast<int>(number); ++i) {
        const float centre = static_cast<float>(i) * step;
        // The window of tooth 0 is centred on the present, so its time may already be past;
        // findNextTooth then passes over it.
        const float time = now + OVXX::math.random(N(centre - step / 2.0f), N(centre + step / 2.0f)).ToNumber();
        const AIVariable peak = OVXX::math.random(N(factorMin), N(1.0f));
        table.setRangeAt(teeth, N(p + 2.0f * static_cast<float>(i)), N(time), peak);
    }
    // Has to come after the times are written and sCurrentSawToothEffect is set, since
    // findNextTooth reads both.
    const float next = findNextTooth();
    Set("nNextSawToothIndex", N(next));
    Set("nSpeed", settings[3]);
    Set("nSpeedOut", settings[4]);
    // With no tooth left in the future there is nothing to wait for.
    SendStateChange(S(next < 0.0f ? "idle" : "sawToothEffect"));
}

// Returns the slot of the earliest tooth still to come, or -1 when none is left. It is the slot of
// the time; the peak is in the one after it. It compares the times of all the effect's teeth and
// does not rely on their being in order.
float LightManager::findNextTooth() {
    const float now = korvaGame::getElapsedInGameTime(B(true), B(true)).ToNumber();
    const AIVariable ordinal = hashtable.get(Var("htSawEffectsIndexByName"), Var("sCurrentSawToothEffect"));
    if (IsNil(ordinal)) {
        return -1.0f;
    }
    const int number = SaturateCast<int>(table.getAt(Var("tSawToothSettings"), ordinal * 6.0f + 1.0f).ToNumber());
    const float p = table.getAt(Var("tSawTeethTimeAndFactorIndex"), ordinal).ToNumber();
    const AIVariable teeth = Var("tSawTeethTimeAndFactorPerEffect");
    float best = FLT_MAX;
    float found = -1.0f;
    for (int i = 0; i < number; ++i) {
        const float position = p + 2.0f * static_cast<float>(i);
        const float time = table.getAt(teeth, N(position)).ToNumber();
        if (time > now && time < best) {
            best = time;
            found = position;
        }
    }
    return found;
}

// Ends the fade of the effect on top of the stack and decides what shows next: the saw-tooth
// linked to the target of the effect now on top, or idle if there is none.
void LightManager::finishEffectOut() {
    const AIVariable stack = Var("tCurrentRunningEffect");
    // Removing the last entry is right because onStopEffect starts a fade out just for the top
    // effect, and onAddEffect finishes a running fade before it pushes a new one.
    table.removeLast(stack);
    if (table.isEmpty(stack).IsTrue()) {
        SendStateChange(S("idle"));
        return;
    }
    const AIVariable target = getLinearEffectTarget(table.getLast(stack));
    const AIVariable linked = IsNil(target) ? OVXX::kNil : hashtable.get(Var("htLinkedEffectsByPreset"), target);
    if (IsNil(linked)) {
        SendStateChange(S("idle"));
    } else {
        startSawToothEffect(linked);
    }
}

// [SECTION] States

int LightManager::idle_onEnter() {
    return 0;
}

int LightManager::idle_onLoop() {
    return 0;
}

int LightManager::idle_onLeave() {
    return 0;
}

int LightManager::effectIn_onEnter() {
    return 0;
}

// Raises the factor by speed times frame time: with speed 0.5 and frames of 0.1 s it gains 0.05 a
// frame and arrives after about 2 seconds.
int LightManager::effectIn_onLoop() {
    const float f = Num("nFactor") + application.getLastFrameTime().ToNumber() * Num("nSpeed");
    if (f <= 1.0f) {
        applyFactor(f);
        return 0;
    }
    // The last step is applied at exactly 1, so the light ends on the target however long the
    // frame was. It comes before startSawToothEffect, which captures the scene's light as its
    // base.
    applyFactor(1.0f);
    const AIVariable stack = Var("tCurrentRunningEffect");
    const AIVariable target = table.isEmpty(stack).IsTrue() ? OVXX::kNil : getLinearEffectTarget(table.getLast(stack));
    const AIVariable linked = IsNil(target) ? OVXX::kNil : hashtable.get(Var("htLinkedEffectsByPreset"), target);
    // With no saw-tooth linked to the configuration reached, the light simply holds there in idle;
    // the effect stays on the stack until it is stopped.
    if (IsNil(linked)) {
        SendStateChange(S("idle"));
    } else {
        startSawToothEffect(linked);
    }
    return 0;
}

int LightManager::effectIn_onLeave() {
    return 0;
}

int LightManager::effectOut_onEnter() {
    return 0;
}

// Fading out also runs from 0 to 1: onStopEffect has captured the present light and aimed at what
// lies underneath, so 1 means the effect is gone.
int LightManager::effectOut_onLoop() {
    const float f = Num("nFactor") + application.getLastFrameTime().ToNumber() * Num("nSpeed");
    if (f >= 1.0f) {
        applyFactor(1.0f);
        // Called after the final blend, since it may start a saw-tooth that takes the finished
        // light as its base.
        finishEffectOut();
    } else {
        applyFactor(f);
    }
    return 0;
}

int LightManager::effectOut_onLeave() {
    return 0;
}

// Phase 0 waits for a tooth, 1 rises to its peak and 2 falls back. Factor 0 is the light captured
// by startSawToothEffect, so entering the state changes nothing on screen.
int LightManager::sawToothEffect_onEnter() {
    Set("nCurrentSawToothState", N(0.0f));
    Set("nFactor", N(0.0f));
    return 0;
}

int LightManager::sawToothEffect_onLoop() {
    const AIVariable teeth = Var("tSawTeethTimeAndFactorPerEffect");
    const float next = Num("nNextSawToothIndex");
    // When a tooth's time has come it becomes the current one, even if the previous tooth is still
    // rising or falling; the factor goes on from where it is. Teeth whose times have all passed
    // within one long frame are skipped, as the next one is searched from the present time.
    if (next != -1.0f &&
        korvaGame::getElapsedInGameTime(B(true), B(true)).ToNumber() > table.getAt(teeth, N(next)).ToNumber()) {
        Set("nCurrentSawToothIndex", N(next));
        Set("nNextSawToothIndex", N(findNextTooth()));
        Set("nCurrentSawToothState", N(1.0f));
    }
    const float state = Num("nCurrentSawToothState");
    // While waiting, the scene's light is not written at all.
    if (state != 1.0f && state != 2.0f) {
        return 0;
    }
    const float dt = application.getLastFrameTime().ToNumber();
    float f = Num("nFactor");
    if (state == 1.0f) {
        f += dt * Num("nSpeed");
        const float peak = table.getAt(teeth, N(Num("nCurrentSawToothIndex") + 1.0f)).ToNumber();
        // The factor is held at the tooth's peak before it turns. If a new tooth with peak 0.6
        // starts while the factor is still 0.9, it drops to 0.6 at once and falls from there.
        if (f > peak) {
            f = peak;
            Set("nCurrentSawToothState", N(2.0f));
        }
    } else {
        // The way down has its own speed: from a peak of 0.8 with a speed out of 2 it takes 0.4
        // seconds.
        f -= dt * Num("nSpeedOut");
        if (f < 0.0f) {
            f = 0.0f;
            Set("nCurrentSawToothState", N(0.0f));
            // The effect ends once the last tooth has fallen back to 0. The blend below still runs
            // in that frame and puts the light exactly back on its base.
            if (Num("nNextSawToothIndex") == -1.0f) {
                SendStateChange(S("idle"));
            }
        }
    }
    applyFactor(f);
    return 0;
}

int LightManager::sawToothEffect_onLeave() {
    return 0;
}

// [SECTION] Handlers

int LightManager::onInit(int, const AIVariable*) {
    const AIVariable hScene = Scene();
    // An object in no scene has a handle naming no scene.
    const AIVariable sceneName = IsNil(hScene) ? OVXX::kNil : scene.getName(hScene);
    // Without a named scene there is no light to set up, so nothing is changed.
    if (IsNil(sceneName) || sceneName == "") {
        return 0;
    }
    Set("hSunLight", scene.getTaggedObject(hScene, S("LightDir01")));
    if (Var("bDisableShadow").IsTrue()) {
        application.setOption(N(kOptionShadowBufferCount), N(0.0f));
    } else {
        enableShadows();
    }
    bool bloomSwitchedOff = false;
    if (Var("bDisableBloom").IsTrue()) {
        // Remembers whether there was bloom to lose. In a scene that had none the ambient light
        // must not be raised. It has to be read before the intensity is set to 0.
        bloomSwitchedOff = scene.getBloomIntensity(hScene).ToNumber() > 0.0f;
        scene.setBloomIntensity(hScene, N(0.0f));
    }
    // The scene's four values are stored before they may be zeroed, so that onEnableSaturation can
    // bring them back.
    const OVXX::AIResults<4> saturation = scene.getPostEffect2Parameters(hScene);
    const AIVariable kept = Var("tSceneSaturation");
    for (int i = 0; i < 4; ++i) {
        // Overwrites existing entries and adds missing ones, so a repeated onInit still leaves
        // four values in the table.
        if (table.getSize(kept).ToNumber() > static_cast<float>(i)) {
            table.setAt(kept, N(static_cast<float>(i)), saturation[i]);
        } else {
            table.add(kept, saturation[i]);
        }
    }
    if (Var("bDisableSaturation").IsTrue()) {
        scene.setPostEffect2Parameters(hScene, N(0.0f), N(0.0f), N(0.0f), N(0.0f));
    }
    if (bloomSwitchedOff) {
        // Changes the scene's ambient colour itself, so when onLoad follows, the brighter colour
        // is what goes into the "InGame" row.
        compensateBloom(hScene);
    }
    // The fog switch is taken from SceneManagerAI on the same object and replaces any value set on
    // this model.
    Set("bDisableFog", object.getAIVariable(GetLinkedObject(), S("SceneManagerAI"), S("bDisableFog")));
    return 0;
}

// The order matters: effects are checked against the configurations, and the starting row is
// copied from "InGame", which loadConfigurations stores last.
int LightManager::onLoad(int, const AIVariable*) {
    const AIVariable root = LightSettingsRoot();
    loadConfigurations(Child(root, "Settings"));
    loadEffects(Child(root, "Effets"));
    // A dome that is already assigned is kept; the tag lookup is just the fallback.
    if (IsNil(Var("hSkyDome"))) {
        Set("hSkyDome", scene.getTaggedObject(Scene(), S("SkyDome")));
    }
    resetFromConfiguration();
    return 0;
}

// Goes straight back to the scene's own light without a fade. If onLoad has not stored "InGame"
// yet, the scene's colours are left alone, but the dome and the running effects are still cleared.
int LightManager::onReset(int, const AIVariable*) {
    const AIVariable at = hashtable.get(Var("htConfigIndexByName"), S("InGame"));
    if (!IsNil(at)) {
        const AIVariable hScene = Scene();
        const OVXX::AIResults<OVXX::kMaxRangeResults> row = table.getRangeAt(Var("tConfigTable"), at, N(11.0f));
        scene.setAmbientColor(hScene, row[0], row[1], row[2]);
        light.setColor(Var("hSunLight"), row[3], row[4], row[5]);
        scene.setFogColor(hScene, row[6], row[7], row[8]);
        scene.setFogDensity(hScene, row[9]);
        if (!Var("bDisableBloom").IsTrue()) {
            scene.setBloomIntensity(hScene, row[10]);
        }
    }
    const AIVariable dome = Var("hSkyDome");
    if (!IsNil(dome)) {
        // A weight of 0 takes the override off the dome, which also makes the next
        // captureCurrentLight mark the dome's colour as missing.
        shape.overrideMeshMaterialAmbient(dome, N(0.0f), N(0.0f), N(0.0f), N(0.0f));
        shape.overrideMeshSubsetMaterialFactorsC(dome, N(0.0f), N(0.0f), N(0.0f));
    }
    // With the stack empty, a later onStopEffect for an earlier effect finds nothing and is
    // ignored.
    table.empty(Var("tCurrentRunningEffect"));
    Set("sCurrentSawToothEffect", S(""));
    SendStateChange(S("idle"));
    return 0;
}

// Pushes a linear effect and fades to its target from the light of the moment. Names that are not
// linear effects are ignored, so a saw-tooth cannot be started from here. The same name may be on
// the stack more than once.
int LightManager::onAddEffect(int count, const AIVariable* arguments) {
    const AIVariable name = Arg(count, arguments, 0);
    if (IsNil(hashtable.get(Var("htLinearEffectsIndexByName"), name))) {
        return 0;
    }
    // The effect fading out is still on top of the stack. It has to be popped before the new one
    // is pushed, or finishEffectOut would never get to remove it. That call may also start a
    // saw-tooth and change speed and aim, which is why they are set after it.
    if (object.getAIState(GetLinkedObject(), S("LightManager")) == "effectOut") {
        finishEffectOut();
    }
    table.add(Var("tCurrentRunningEffect"), name);
    captureCurrentLight();
    Set("nFactor", N(0.0f));
    Set("nSpeed", N(getLinearEffectSpeed(name)));
    setAimedConfiguration(getLinearEffectTarget(name));
    SendStateChange(S("effectIn"));
    return 0;
}

// Stops a running linear effect. The effects below it stay on the stack, so their light can come
// back.
int LightManager::onStopEffect(int count, const AIVariable* arguments) {
    const AIVariable name = Arg(count, arguments, 0);
    if (IsNil(hashtable.get(Var("htLinearEffectsIndexByName"), name))) {
        return 0;
    }
    const float i = findRunningEffect(name);
    if (i < 0.0f) {
        return 0;
    }
    const AIVariable stack = Var("tCurrentRunningEffect");
    // An effect below the top is not what the light shows, so it is removed without a fade.
    if (i != table.getSize(stack).ToNumber() - 1.0f) {
        table.removeAt(stack, N(i));
        return 0;
    }
    captureCurrentLight();
    // With A and B running, stopping B fades to A's target; stopping A when it is alone fades to
    // "InGame". The fade uses the speed of the effect being stopped, and that effect stays on the
    // stack until finishEffectOut removes it.
    if (i == 0.0f) {
        setAimedConfiguration(S("InGame"));
    } else {
        setAimedConfiguration(getLinearEffectTarget(table.getAt(stack, N(i - 1.0f))));
    }
    Set("nSpeed", N(getLinearEffectSpeed(name)));
    SendStateChange(S("effectOut"));
    Set("nFactor", N(0.0f));
    return 0;
}

// [SECTION] Debug displays and toggles

int LightManager::onDisplayCurrentValues(int, const AIVariable*) {
    // Logs what the engine reports at the moment, not the stored rows, so it shows the real result
    // of a blend.
    const AIVariable hScene = Scene();
    const AIVariable slash = S("/");
    OVXX::log.message(S("LightManager::onDisplayCurrentValues! "));
    const OVXX::AIResults<3> ambient = scene.getAmbientColor(hScene);
    OVXX::log.message(S("LightManager::Ambient : "), ambient[0], slash, ambient[1], slash, ambient[2]);
    const OVXX::AIResults<3> sun = light.getColor(Var("hSunLight"));
    OVXX::log.message(S("LightManager::SunLight : "), sun[0], slash, sun[1], slash, sun[2]);
    const OVXX::AIResults<3> fog = scene.getFogColor(hScene);
    OVXX::log.message(S("LightManager::Fog : "), fog[0], slash, fog[1], slash, fog[2]);
    OVXX::log.message(S("LightManager::FogDensity : "), scene.getFogDensity(hScene));
    OVXX::log.message(S("LightManager::Bloom : "), scene.getBloomIntensity(hScene));
    const AIVariable dome = Var("hSkyDome");
    const OVXX::AIResults<4> over = shape.getMeshSubsetMaterialAmbientOverride(dome, N(0.0f));
    OVXX::log.message(S("LightManager::SkyDome Ambient : "), over[0], slash, over[1], slash, over[2], slash, over[3]);
    const OVXX::AIResults<2> pair = shape.getMeshSubsetMaterialFactorsCOverride(dome, N(0.0f));
    OVXX::log.message(S("LightManager::SkyDome Intensity effect : "), pair[0], slash, pair[1]);
    return 0;
}

// Works as a toggle: each call flips bDisableShadow, and off holds the new value.
int LightManager::onEnableShadows(int, const AIVariable*) {
    const bool off = !Var("bDisableShadow").IsTrue();
    Set("bDisableShadow", B(off));
    if (off) {
        application.setOption(N(kOptionShadowBufferCount), N(0.0f));
    } else {
        enableShadows();
    }
    user.sendEvent(application.getUserAt(N(0.0f)), S("GenericPopupAI"), S("onCreatePopup"),
                   korvaConstants::kPopupTypeInfo, S(off ? "Shadows disabled" : "Shadows enabled"), N(1.0f), N(3.0f));
    return 0;
}

// Also a toggle. on is the state after the call: it is true when saturation was disabled until
// now.
int LightManager::onEnableSaturation(int, const AIVariable*) {
    const AIVariable hScene = Scene();
    const bool on = Var("bDisableSaturation").IsTrue();
    Set("bDisableSaturation", B(!on));
    if (on) {
        // Restores the four values that onInit stored, so onInit must have run in a named scene;
        // changes made to the scene's parameters since then are not kept.
        const AIVariable kept = Var("tSceneSaturation");
        scene.setPostEffect2Parameters(hScene, table.getAt(kept, N(0.0f)), table.getAt(kept, N(1.0f)),
                                       table.getAt(kept, N(2.0f)), table.getAt(kept, N(3.0f)));
    } else {
        scene.setPostEffect2Parameters(hScene, N(0.0f), N(0.0f), N(0.0f), N(0.0f));
    }
    user.sendEvent(application.getUserAt(N(0.0f)), S("GenericPopupAI"), S("onCreatePopup"),
                   korvaConstants::kPopupTypeInfo, S(on ? "Saturation true" : "Saturation false"), N(1.0f), N(3.0f));
    return 0;
}
