// The scene family, part two: environment and rendering settings, the
// pause switch, the ocean, the terrain and the physics world's settings.
//
// Sections: helpers; environment; pause; ocean; terrain; dynamics.

#include <cmath>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// [SECTION] helpers

Scene* SceneArgument(const ScriptAPIArguments& args) {
    // In this half of the family the scene is argument 0 in each call, so the index is fixed here
    // and settings start at argument 1.
    return args.ObjectOf<Scene>(0, AIModelManager::kHandleScene);
}

// The number; NaN is reported (once per setter and scene: a setting
// belongs to its scene) and then fails every comparison.
float Checked(const ScriptAPIArguments& args, u32 index, Scene* scene) {
    // Only NaN is reported; an infinity passes without a word and is cut to a bound by the caller.
    // NaN is returned as it is, so the result must go through Limit or ColorByte, which both turn
    // it into a number.
    const float value = args.Number(index);
    // The NaN test comes first, so a good value does not use up the scene's one report for this
    // setter. The scene must not be null here; callers check it before.
    if (std::isnan(value) && scene->TakeFirstSettingReport(ScriptAPI::SlotIndex(args.GetSlot()))) {
        ScriptAPI::LogBadArgument(args.GetSlot(), index + 1, BadArgument::kNotFinite);
    }
    return value;
}

// Written so that NaN takes the low bound.
float Limit(float value, float low, float high) {
    // For bounds 0 and 3, a value of 5 gives 3 and -2 gives 0. NaN > low is false, which sends NaN
    // to the low bound; turning the comparison round would let NaN through.
    return value > low ? (value < high ? value : high) : low;
}

// x 255, truncated, saturated to 0..255.
u32 ColorByte(float value) {
    // 0.5 gives 127.5 and so 127, 1.0 gives 255, and 2.0 gives 510, which is cut to 255.
    const float scaled = value * 255.0f;
    // The negated test catches NaN along with zero and negative numbers. Both limits have to be
    // handled before the cast, because converting a float outside the range of u32 is undefined.
    if (!(scaled > 0.0f)) {
        return 0;
    }
    return scaled >= 255.0f ? 255u : static_cast<u32>(scaled);
}

// R, G, B from three arguments, in the top three bytes.
u32 ColorArguments(const ScriptAPIArguments& args, u32 first, Scene* scene) {
    // The low byte stays 0 for the caller to fill with an alpha. The arguments 1, 0.5 and 0 give
    // 0xFF7F0000.
    return ColorByte(Checked(args, first, scene)) << 24 | ColorByte(Checked(args, first + 1, scene)) << 16 |
           ColorByte(Checked(args, first + 2, scene)) << 8;
}

// Writes three numbers whether valid or not, so the result count does not depend on the handle. A
// separate flag is needed because 0 is also a real colour.
void PutColor(ScriptAPIResults& out, u32 color, bool valid) {
    for (u32 shift : {24u, 16u, 8u}) {
        // The way back through bytes is not exact: 0.5 was stored as 127 and is read as about
        // 0.498.
        out.Number(valid ? static_cast<float>((color >> shift) & 0xFFu) / 255.0f : 0.0f);
    }
}

// The resource of the name argument, resolved against the running model's
// folders, with one reference for the caller. *named is false for nil,
// booleans, handles and "".
Resource* FetchNamed(const ScriptAPIArguments& args, u32 index, i32 type, bool* named) {
    // The result and *named together tell three cases apart: no name given, a name that did not
    // load (null with *named true), and a loaded resource. Callers that keep the old resource
    // after a failed load depend on that difference.
    const char* text = args.Text(index);
    *named = text != nullptr && text[0] != '\0';
    if (!*named) {
        return nullptr;
    }
    // The name is read a second time through SafeName. If that gives null, the caller sees the
    // same as for a failed load, because *named is already true.
    const char* name = args.SafeName(index);
    ResourceFactory* factory = ResourceFactory::GetInstance();
    if (name == nullptr || factory == nullptr) {
        return nullptr;
    }
    const AIModelInstance* running = AIModelInstance::GetRunning();
    String resolved;
    AIModel::ResolveResourceName(resolved, WrappedString(name).Get(),
                                 running != nullptr ? running->GetModel() : nullptr);
    // The caller has to release the result once it has passed it on. It may cast it to the class
    // that belongs to the type it asked for, so the type and the cast must be changed together.
    return factory->GetResource(type, resolved);
}

// The plain float settings: member, clamp (none when low > high), and the
// getter's result for a handle that does not resolve.
struct FloatSetting {
    // A pointer to member lets SetFloat and GetFloat serve each of these settings with one body.
    float SceneEnvironment::*member;
    float low;
    float high;
    float failure;
};

// Used together as low and high these two mean "no clamp": 1 <= -1 is false, so SetFloat skips the
// limits. They are a marker and not a range.
constexpr float kFree = 1.0f;
constexpr float kBound = -1.0f;

// The values index kSettings, so both lists must keep the same order, and a new setting goes into
// both at the same place. kBloomThreshold is 5 and picks the sixth row, clamped to 0..1. Some
// fields have other names than their entry, such as ColorGradingIntensity for
// kPostEffect15Intensity.
enum Setting : u32 {
    kFogDensity,
    kFogParameterA,
    kFogParameterB,
    kFogParameterC,
    kBloomIntensity,
    kBloomThreshold,
    kBloomParameter3,
    kBloomParameter4,
    kPostEffect9Factor,
    kPostEffect14Factor,
    kPostEffect15Intensity,
    kParameterA,
    kParameterB,
    kParameterC,
    kParameterD,
    kParameterE,
    kParameterF,
    kParameterG,
    kParameterH,
};

// The row decides what a bad number becomes. NaN falls to the low bound, which is 0 for the
// clamped rows except PostEffect9Factor, where it is -1.
constexpr FloatSetting kSettings[] = {
    {&SceneEnvironment::FogDensity, kFree, kBound, 0.0f},
    {&SceneEnvironment::FogParameterA, kFree, kBound, 0.0f},
    {&SceneEnvironment::FogParameterB, kFree, kBound, 0.0f},
    {&SceneEnvironment::FogParameterC, kFree, kBound, 0.0f},
    {&SceneEnvironment::BloomIntensity, 0.0f, 3.0f, 0.0f},
    {&SceneEnvironment::BloomThreshold, 0.0f, 1.0f, 0.0f},
    {&SceneEnvironment::BloomParameterB, 0.0f, 1.0f, 0.0f},
    {&SceneEnvironment::BloomParameterC, 0.0f, 1.0f, 0.0f},
    {&SceneEnvironment::PostEffect9Factor, -1.0f, 100.0f, 0.0f},
    {&SceneEnvironment::PostEffect14Factor, 0.0f, 100.0f, 0.0f},
    {&SceneEnvironment::ColorGradingIntensity, 0.0f, 1.0f, 0.0f},
    {&SceneEnvironment::ParameterA, kFree, kBound, 0.0f},
    {&SceneEnvironment::ParameterB, kFree, kBound, 0.0f},
    {&SceneEnvironment::ParameterC, kFree, kBound, 0.0f},
    {&SceneEnvironment::ParameterD, kFree, kBound, 0.0f},
    {&SceneEnvironment::ParameterE, kFree, kBound, 0.0f},
    {&SceneEnvironment::ParameterF, kFree, kBound, 0.0f},
    {&SceneEnvironment::ParameterG, kFree, kBound, 0.0f},
    {&SceneEnvironment::ParameterH, kFree, kBound, 0.0f},
};

i32 SetFloat(Slot slot, Setting setting, i32 argc, const Value* arguments) {
    ScriptAPIArguments args(slot, argc, arguments);
    Scene* scene = SceneArgument(args);
    // A handle that does not resolve makes the setter a no-op; EditEnvironment is reached only
    // with a scene.
    if (scene == nullptr) {
        return 0;
    }
    const FloatSetting& s = kSettings[setting];
    const bool clamped = s.low <= s.high;
    // A bloom intensity of 5 is stored as 3. Settings without a clamp are stored as read and skip
    // Checked, since no Limit follows there to replace a NaN.
    const float value = clamped ? Limit(Checked(args, 1, scene), s.low, s.high) : args.Number(1);
    // The dot and the call bind tighter than .*, so this reads as the environment's member named
    // by s.member.
    scene->EditEnvironment().*s.member = value;
    return 0;
}

i32 GetFloat(Slot slot, Setting setting, i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args);
    // Reads the same row as the setter, so a script gets the stored value and not the one it
    // passed: after setting a bloom intensity of 5, this gives 3.
    out.Number(scene != nullptr ? scene->GetEnvironment().*kSettings[setting].member : kSettings[setting].failure);
    return out.Done();
}

// Colour settings: the RGB bytes from the arguments and alpha 255.
i32 SetColor(Slot slot, u32 SceneEnvironment::*member, i32 argc, const Value* arguments) {
    ScriptAPIArguments args(slot, argc, arguments);
    if (Scene* scene = SceneArgument(args)) {
        // The alpha is fixed at 255 here. The background colour needs its own setter because its
        // low byte holds the opacity.
        scene->EditEnvironment().*member = ColorArguments(args, 1, scene) | 0xFFu;
    }
    return 0;
}

i32 GetColor(Slot slot, u32 SceneEnvironment::*member, i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args);
    // Gives red, green and blue only; the low byte is not among the results, so the background
    // colour can share this getter.
    PutColor(out, scene != nullptr ? scene->GetEnvironment().*member : 0u, scene != nullptr);
    return out.Done();
}

// The four-value post effects: three values and the enabling intensity.
struct PostEffect {
    float SceneEnvironment::*intensity;
    // A pointer to a member array of three floats. The intensity lies in a separate member, so the
    // two are addressed apart.
    float (SceneEnvironment::*values)[3];
    float valueHigh;
};

// Only this effect lets its three values go up to 2; the two below stop at 1. The low bound is 0
// for all of them.
constexpr PostEffect kPostEffect1 = {&SceneEnvironment::PostEffect1Intensity, &SceneEnvironment::PostEffect1Color,
                                     2.0f};
constexpr PostEffect kPostEffect2 = {&SceneEnvironment::PostEffect2Intensity, &SceneEnvironment::PostEffect2Color,
                                     1.0f};
constexpr PostEffect kPostEffect4 = {&SceneEnvironment::PostEffect4Intensity, &SceneEnvironment::PostEffect4Color,
                                     1.0f};

i32 SetPostEffect(Slot slot, const PostEffect& effect, i32 argc, const Value* arguments) {
    ScriptAPIArguments args(slot, argc, arguments);
    Scene* scene = SceneArgument(args);
    if (scene == nullptr) {
        return 0;
    }
    SceneEnvironment& environment = scene->EditEnvironment();
    // Arguments 1 to 3 are the values and argument 4 is the intensity. Each is stored as soon as
    // it is read, and a NaN becomes 0 without stopping the others.
    for (u32 i = 0; i < 3; ++i) {
        (environment.*effect.values)[i] = Limit(Checked(args, 1 + i, scene), 0.0f, effect.valueHigh);
    }
    // The intensity has the fixed range 0..1, whatever the effect's valueHigh is.
    environment.*effect.intensity = Limit(Checked(args, 4, scene), 0.0f, 1.0f);
    return 0;
}

i32 GetPostEffect(Slot slot, const PostEffect& effect, i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args);
    // Four numbers in the order the setter takes them, and four zeros for a scene that does not
    // resolve.
    for (u32 i = 0; i < 3; ++i) {
        out.Number(scene != nullptr ? (scene->GetEnvironment().*effect.values)[i] : 0.0f);
    }
    out.Number(scene != nullptr ? scene->GetEnvironment().*effect.intensity : 0.0f);
    return out.Done();
}

}  // namespace

// [SECTION] environment

#define KORVA_SCENE_FLOAT(setter, getter, setting)                                \
    i32 AIAPI::scene::setter(i32 argc, const Value* arguments, Value*) {          \
        return SetFloat(Slot::scene_##setter, setting, argc, arguments);          \
    }                                                                             \
    i32 AIAPI::scene::getter(i32 argc, const Value* arguments, Value* results) {  \
        return GetFloat(Slot::scene_##getter, setting, argc, arguments, results); \
    }

// Each line defines one setter and one getter. The names are also pasted into the slot, so
// setFogDensity becomes Slot::scene_setFogDensity; a new pair needs both slots, both declarations,
// an entry in Setting and its row in kSettings.
KORVA_SCENE_FLOAT(setFogDensity, getFogDensity, kFogDensity)
KORVA_SCENE_FLOAT(setFogParameterA, getFogParameterA, kFogParameterA)
KORVA_SCENE_FLOAT(setFogParameterB, getFogParameterB, kFogParameterB)
KORVA_SCENE_FLOAT(setFogParameterC, getFogParameterC, kFogParameterC)
KORVA_SCENE_FLOAT(setBloomIntensity, getBloomIntensity, kBloomIntensity)
KORVA_SCENE_FLOAT(setBloomThreshold, getBloomThreshold, kBloomThreshold)
KORVA_SCENE_FLOAT(setBloomParameter3, getBloomParameter3, kBloomParameter3)
KORVA_SCENE_FLOAT(setBloomParameter4, getBloomParameter4, kBloomParameter4)
KORVA_SCENE_FLOAT(setPostEffect9Factor, getPostEffect9Factor, kPostEffect9Factor)
KORVA_SCENE_FLOAT(setPostEffect14Factor, getPostEffect14Factor, kPostEffect14Factor)
KORVA_SCENE_FLOAT(setPostEffect15Intensity, getPostEffect15Intensity, kPostEffect15Intensity)
KORVA_SCENE_FLOAT(setParameterA, getParameterA, kParameterA)
KORVA_SCENE_FLOAT(setParameterB, getParameterB, kParameterB)
KORVA_SCENE_FLOAT(setParameterC, getParameterC, kParameterC)
KORVA_SCENE_FLOAT(setParameterD, getParameterD, kParameterD)
KORVA_SCENE_FLOAT(setParameterE, getParameterE, kParameterE)
KORVA_SCENE_FLOAT(setParameterF, getParameterF, kParameterF)
KORVA_SCENE_FLOAT(setParameterG, getParameterG, kParameterG)
KORVA_SCENE_FLOAT(setParameterH, getParameterH, kParameterH)
#undef KORVA_SCENE_FLOAT

#define KORVA_SCENE_COLOR(setter, getter, member)                                                   \
    i32 AIAPI::scene::setter(i32 argc, const Value* arguments, Value*) {                            \
        return SetColor(Slot::scene_##setter, &SceneEnvironment::member, argc, arguments);          \
    }                                                                                               \
    i32 AIAPI::scene::getter(i32 argc, const Value* arguments, Value* results) {                    \
        return GetColor(Slot::scene_##getter, &SceneEnvironment::member, argc, arguments, results); \
    }

KORVA_SCENE_COLOR(setColorParameterA, getColorParameterA, SkyBoxColor)
KORVA_SCENE_COLOR(setAmbientColor, getAmbientColor, AmbientColor)
KORVA_SCENE_COLOR(setColorParameterB, getColorParameterB, ShadowColor)
KORVA_SCENE_COLOR(setFogColor, getFogColor, FogColor)
#undef KORVA_SCENE_COLOR

#define KORVA_SCENE_POST_EFFECT(setter, getter, effect)                               \
    i32 AIAPI::scene::setter(i32 argc, const Value* arguments, Value*) {              \
        return SetPostEffect(Slot::scene_##setter, effect, argc, arguments);          \
    }                                                                                 \
    i32 AIAPI::scene::getter(i32 argc, const Value* arguments, Value* results) {      \
        return GetPostEffect(Slot::scene_##getter, effect, argc, arguments, results); \
    }

KORVA_SCENE_POST_EFFECT(setPostEffect1Parameters, getPostEffect1Parameters, kPostEffect1)
KORVA_SCENE_POST_EFFECT(setPostEffect2Parameters, getPostEffect2Parameters, kPostEffect2)
KORVA_SCENE_POST_EFFECT(setPostEffect4Parameters, getPostEffect4Parameters, kPostEffect4)
#undef KORVA_SCENE_POST_EFFECT

i32 AIAPI::scene::setBackgroundColor(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setBackgroundColor, argc, arguments);
    if (Scene* scene = SceneArgument(args)) {
        // Colour and opacity share one u32. Only the top three bytes are replaced: setting red (1,
        // 0, 0) over 0x00000080 gives 0xFF000080, so the opacity survives.
        u32& color = scene->EditEnvironment().BackgroundColor;
        color = ColorArguments(args, 1, scene) | (color & 0xFFu);
    }
    return 0;
}

i32 AIAPI::scene::getBackgroundColor(i32 argc, const Value* arguments, Value* results) {
    // The shared getter is enough, as it leaves out the low byte; getBackgroundOpacity reads that
    // one.
    return GetColor(Slot::scene_getBackgroundColor, &SceneEnvironment::BackgroundColor, argc, arguments, results);
}

i32 AIAPI::scene::setBackgroundOpacity(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setBackgroundOpacity, argc, arguments);
    if (Scene* scene = SceneArgument(args)) {
        u32& color = scene->EditEnvironment().BackgroundColor;
        // The counterpart of setBackgroundColor: clears the low byte and keeps the colour. An
        // opacity of 0.5 over 0xFF0000FF gives 0xFF00007F.
        color = (color & ~0xFFu) | ColorByte(Checked(args, 1, scene));
    }
    return 0;
}

i32 AIAPI::scene::getBackgroundOpacity(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getBackgroundOpacity, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args);
    // A scene that does not resolve reads as fully opaque, 1, and not as 0.
    out.Number(scene != nullptr ? static_cast<float>(scene->GetEnvironment().BackgroundColor & 0xFFu) / 255.0f : 1.0f);
    return out.Done();
}

i32 AIAPI::scene::setBackgroundTexture(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setBackgroundTexture, argc, arguments);
    Scene* scene = SceneArgument(args);
    if (scene == nullptr) {
        return 0;
    }
    bool named = false;
    Resource* texture = FetchNamed(args, 1, GFXTexture::kType, &named);
    // No name clears the texture and a loaded one replaces it. A name that fails to load does
    // neither, so the scene keeps the background it had.
    if (!named || texture != nullptr) {
        scene->SetBackgroundTexture(static_cast<GFXTexture*>(texture));
    }
    // FetchNamed's reference belongs to this function and is given back after the scene has been
    // handed the texture; releasing it earlier could leave the setter with a dead pointer.
    if (texture != nullptr) {
        texture->Release();
    }
    return 0;
}

i32 AIAPI::scene::setBackgroundTextureUVOffset(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setBackgroundTextureUVOffset, argc, arguments);
    if (Scene* scene = SceneArgument(args)) {
        // Both numbers go to the scene as they were read, without the clamp and the NaN report
        // that the environment settings get.
        scene->SetBackgroundTextureUVOffset(args.Number(1), args.Number(2));
    }
    return 0;
}

i32 AIAPI::scene::setBackgroundTextureUVScale(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setBackgroundTextureUVScale, argc, arguments);
    if (Scene* scene = SceneArgument(args)) {
        scene->SetBackgroundTextureUVScale(args.Number(1), args.Number(2));
    }
    return 0;
}

i32 AIAPI::scene::setBackgroundTextureAddressingMode(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setBackgroundTextureAddressingMode, argc, arguments);
    if (Scene* scene = SceneArgument(args)) {
        // The two directions are set separately, U from argument 1 and V from argument 2. With one
        // argument fewer than that, V still gets set, from whatever Byte reads at position 2.
        scene->SetBackgroundTextureAddressingU(args.Byte(1));
        scene->SetBackgroundTextureAddressingV(args.Byte(2));
    }
    return 0;
}

i32 AIAPI::scene::setBackgroundTextureFilteringMode(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setBackgroundTextureFilteringMode, argc, arguments);
    if (Scene* scene = SceneArgument(args)) {
        scene->SetBackgroundTextureFiltering(args.Byte(1));
    }
    return 0;
}

i32 AIAPI::scene::setTextureParameter(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setTextureParameter, argc, arguments);
    Scene* scene = SceneArgument(args);
    const u8 face = args.Byte(1);
    // The face selects one of the sky box's textures, so it is tested against the count before any
    // name is looked up or loaded.
    if (scene == nullptr || face >= SceneEnvironment::kSkyBoxFaceCount) {
        return 0;
    }
    // A failed lookup clears the face too.
    bool named = false;
    Resource* texture = FetchNamed(args, 2, GFXTexture::kType, &named);
    // The pointer alone decides here and named is not looked at, which is why the rule differs
    // from setBackgroundTexture.
    scene->SetSkyBoxTexture(face, static_cast<GFXTexture*>(texture));
    if (texture != nullptr) {
        texture->Release();
    }
    return 0;
}

i32 AIAPI::scene::setTextureParameterB(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setTextureParameterB, argc, arguments);
    Scene* scene = SceneArgument(args);
    if (scene == nullptr) {
        return 0;
    }
    bool named = false;
    Resource* map = FetchNamed(args, 1, GFXPixelMap::kResourceType, &named);
    // Follows setBackgroundTexture with a pixel map in place of a texture: no name clears, a
    // failed load keeps the current map.
    if (!named || map != nullptr) {
        scene->SetBackgroundPixelMap(static_cast<GFXPixelMap*>(map));
    }
    if (map != nullptr) {
        map->Release();
    }
    return 0;
}

i32 AIAPI::scene::setPostEffect15Parameter(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setPostEffect15Parameter, argc, arguments);
    if (Scene* scene = SceneArgument(args)) {
        // Goes through a setter of the scene, while the getter below reads the
        // ColorGradingParameter field directly.
        scene->SetColorGradingParameter(args.Byte(1));
    }
    return 0;
}

i32 AIAPI::scene::getPostEffect15Parameter(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getPostEffect15Parameter, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args);
    out.Unsigned(scene != nullptr ? scene->GetEnvironment().ColorGradingParameter : 0u);
    return out.Done();
}

i32 AIAPI::scene::setPostEffect15Texture(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setPostEffect15Texture, argc, arguments);
    Scene* scene = SceneArgument(args);
    if (scene == nullptr) {
        return 0;
    }
    // No name fades the current table out; the scene refuses flat textures.
    bool named = false;
    Resource* texture = FetchNamed(args, 1, GFXTexture::kType, &named);
    // A name that does not load is left out, so a mistyped name does not fade out the table in
    // use.
    if (!named || texture != nullptr) {
        scene->SetColorGradingLUT(static_cast<GFXTexture*>(texture));
    }
    if (texture != nullptr) {
        texture->Release();
    }
    return 0;
}

// [SECTION] pause

// The slot keeps its older name; scripts know it as scene.setPaused too.
i32 AIAPI::scene::setRenderSwitch(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setRenderSwitch, argc, arguments);
    if (Scene* scene = SceneArgument(args)) {
        // True suspends the scene and false lets it go on, so the argument means "paused" and not
        // "rendering on". getParameterI reads the same state back.
        scene->SetSuspended(args.Boolean(1));
    }
    return 0;
}

i32 AIAPI::scene::getParameterI(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getParameterI, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args);
    // A scene that does not resolve reads as not suspended.
    out.Boolean(scene != nullptr && scene->IsSuspended());
    return out.Done();
}

// [SECTION] ocean

namespace {

// The finite number, or false (reported).
bool Finite(const ScriptAPIArguments& args, u32 index, float* out) {
    // Stricter than Checked: infinities fail as well as NaN, and the caller leaves the setting
    // alone instead of storing a bound.
    return args.FiniteNumber(index, out);
}

i32 SetOceanFloat(Slot slot, float SceneOceanSettings::*member, i32 argc, const Value* arguments) {
    ScriptAPIArguments args(slot, argc, arguments);
    if (Scene* scene = SceneArgument(args)) {
        // Stored as read, with no clamp. Settings that need a range or more than a plain write
        // have their own setters, such as setOceanParameterL with its limit and setOceanHeight
        // with its call into the scene.
        scene->EditOceanSettings().*member = args.Number(1);
    }
    return 0;
}

// The failure value is a parameter because one getter does not answer 0: getOceanParameterM passes
// 9999.
i32 GetOceanFloat(Slot slot, float SceneOceanSettings::*member, float failure, i32 argc, const Value* arguments,
                  Value* results) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args);
    out.Number(scene != nullptr ? scene->GetOceanSettings().*member : failure);
    return out.Done();
}

i32 SetOceanPair(Slot slot, float (SceneOceanSettings::*member)[2], i32 argc, const Value* arguments) {
    ScriptAPIArguments args(slot, argc, arguments);
    // The parentheses around the member access are needed: [] binds tighter than .*, so without
    // them the index would apply to the member pointer itself.
    if (Scene* scene = SceneArgument(args)) {
        (scene->EditOceanSettings().*member)[0] = args.Number(1);
        (scene->EditOceanSettings().*member)[1] = args.Number(2);
    }
    return 0;
}

i32 GetOceanPair(Slot slot, float (SceneOceanSettings::*member)[2], i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args);
    // Each number has its own fallback, so the script gets two results even when the scene does
    // not resolve.
    out.Number(scene != nullptr ? (scene->GetOceanSettings().*member)[0] : 0.0f);
    out.Number(scene != nullptr ? (scene->GetOceanSettings().*member)[1] : 0.0f);
    return out.Done();
}

}  // namespace

// The failure value is fixed at 0 here, so a getter that has to answer something else must be
// written out by hand.
#define KORVA_OCEAN_FLOAT(setter, getter, member)                                                                \
    i32 AIAPI::scene::setter(i32 argc, const Value* arguments, Value*) {                                         \
        return SetOceanFloat(Slot::scene_##setter, &SceneOceanSettings::member, argc, arguments);                \
    }                                                                                                            \
    i32 AIAPI::scene::getter(i32 argc, const Value* arguments, Value* results) {                                 \
        return GetOceanFloat(Slot::scene_##getter, &SceneOceanSettings::member, 0.0f, argc, arguments, results); \
    }

// The script names carry only letters; the third argument tells which field is meant.
// setOceanParameterB, for example, writes TimeScale.
KORVA_OCEAN_FLOAT(setOceanParameterB, getOceanParameterB, TimeScale)
KORVA_OCEAN_FLOAT(setOceanParameterC, getOceanParameterC, ReflectionOffset)
KORVA_OCEAN_FLOAT(setOceanParameterE, getOceanParameterE, NormalMapTiling)
KORVA_OCEAN_FLOAT(setOceanParameterF, getOceanParameterF, FoamMapTiling)
KORVA_OCEAN_FLOAT(setOceanParameterG, getOceanParameterG, FresnelPower)
KORVA_OCEAN_FLOAT(setOceanParameterH, getOceanParameterH, FresnelBias)
KORVA_OCEAN_FLOAT(setOceanParameterI, getOceanParameterI, ReflectionDistortion)
KORVA_OCEAN_FLOAT(setOceanParameterJ, getOceanParameterJ, RefractionDistortion)
#undef KORVA_OCEAN_FLOAT

i32 AIAPI::scene::setOceanVectorParameterA(i32 argc, const Value* arguments, Value*) {
    // Vector A is the scroll speed of the foam map and vector B that of the normal map; the
    // setters and getters must keep the same pairing.
    return SetOceanPair(Slot::scene_setOceanVectorParameterA, &SceneOceanSettings::FoamMapScrollSpeed, argc, arguments);
}

i32 AIAPI::scene::getOceanVectorParameterA(i32 argc, const Value* arguments, Value* results) {
    return GetOceanPair(Slot::scene_getOceanVectorParameterA, &SceneOceanSettings::FoamMapScrollSpeed, argc, arguments,
                        results);
}

i32 AIAPI::scene::setOceanVectorParameterB(i32 argc, const Value* arguments, Value*) {
    return SetOceanPair(Slot::scene_setOceanVectorParameterB, &SceneOceanSettings::NormalMapScrollSpeed, argc,
                        arguments);
}

i32 AIAPI::scene::getOceanVectorParameterB(i32 argc, const Value* arguments, Value* results) {
    return GetOceanPair(Slot::scene_getOceanVectorParameterB, &SceneOceanSettings::NormalMapScrollSpeed, argc,
                        arguments, results);
}

i32 AIAPI::scene::createOcean(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_createOcean, argc, arguments);
    ScriptAPIResults out(results);
    Scene* scene = SceneArgument(args);
    // The two sizes are read before the grid count, though they come after it in the argument
    // list, so that a bad size ends the call before anything is built.
    float cellSize = 0.0f;
    float patchLength = 0.0f;
    // Non-finite sizes change nothing: the current ocean stays.
    if (scene == nullptr || !Finite(args, 2, &cellSize) || !Finite(args, 3, &patchLength)) {
        out.Boolean(false);
        return out.Done();
    }
    // A count past 16 bits is no power of two the scene takes.
    const u32 resolution = args.Unsigned(1);
    // Saturating matters because a plain cast would keep only the low 16 bits: 65600 would turn
    // into 64, a power of two that looks like a proper grid size. 65535 is no power of two, so it
    // cannot be mistaken for one.
    const u16 gridSize = resolution > 0xFFFFu ? static_cast<u16>(0xFFFFu) : static_cast<u16>(resolution);
    // CreateOcean runs first, and the scene is then asked whether an ocean is really there; the
    // script gets true only if both agree.
    out.Boolean(scene->CreateOcean(gridSize, cellSize, patchLength) && scene->HasOcean());
    return out.Done();
}

i32 AIAPI::scene::destroyOcean(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_destroyOcean, argc, arguments);
    if (Scene* scene = SceneArgument(args)) {
        scene->DestroyOcean(true);
    }
    return 0;
}

i32 AIAPI::scene::setOceanHeight(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setOceanHeight, argc, arguments);
    if (Scene* scene = SceneArgument(args)) {
        // Uses the scene's method and not a write to the settings. The getter reads WaveHeight
        // directly, so that field has to go on holding the height.
        scene->SetOceanWaveHeight(args.Number(1));
    }
    return 0;
}

i32 AIAPI::scene::getOceanHeight(i32 argc, const Value* arguments, Value* results) {
    return GetOceanFloat(Slot::scene_getOceanHeight, &SceneOceanSettings::WaveHeight, 0.0f, argc, arguments, results);
}

i32 AIAPI::scene::setOceanParameterA(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setOceanParameterA, argc, arguments);
    Scene* scene = SceneArgument(args);
    float level = 0.0f;
    // Only the vertical coordinate of the centre changes; x and z stay. A number that is not
    // finite leaves the old level in place.
    if (scene != nullptr && Finite(args, 1, &level)) {
        scene->EditOceanSettings().Center.y = level;
    }
    return 0;
}

i32 AIAPI::scene::getOceanParameterA(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getOceanParameterA, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args);
    out.Number(scene != nullptr ? scene->GetOceanSettings().Center.y : 0.0f);
    return out.Done();
}

i32 AIAPI::scene::setOceanParameterD(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setOceanParameterD, argc, arguments);
    if (Scene* scene = SceneArgument(args)) {
        // Like the height, this value goes through a method of the scene, while its getter reads
        // the FogDensity field.
        scene->SetOceanFogDensity(args.Number(1));
    }
    return 0;
}

i32 AIAPI::scene::getOceanParameterD(i32 argc, const Value* arguments, Value* results) {
    return GetOceanFloat(Slot::scene_getOceanParameterD, &SceneOceanSettings::FogDensity, 0.0f, argc, arguments,
                         results);
}

i32 AIAPI::scene::setOceanColorParameterA(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setOceanColorParameterA, argc, arguments);
    if (Scene* scene = SceneArgument(args)) {
        // The alpha is fixed at 255, as in SetColor. A scene method is used here because the
        // colour lies in the ocean settings, which SetColor cannot reach.
        scene->SetOceanWaterColor(ColorArguments(args, 1, scene) | 0xFFu);
    }
    return 0;
}

i32 AIAPI::scene::getOceanColorParameterA(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getOceanColorParameterA, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args);
    PutColor(out, scene != nullptr ? scene->GetOceanSettings().WaterColor : 0u, scene != nullptr);
    return out.Done();
}

// The water object's colour and opacity only exist with the water object.
i32 AIAPI::scene::setOceanColor(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setOceanColor, argc, arguments);
    Scene* scene = SceneArgument(args);
    // Without the object the call changes nothing, so a script has to create the ocean first and
    // set the colour afterwards.
    if (scene != nullptr && scene->GetOceanReflectionObject() != nullptr) {
        // The low byte is carried over from the current colour, so changing the colour does not
        // touch the opacity.
        scene->SetOceanColor(ColorArguments(args, 1, scene) | (scene->GetOceanSettings().Color & 0xFFu));
    }
    return 0;
}

i32 AIAPI::scene::getOceanColor(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getOceanColor, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args);
    // One flag serves for the value and for its validity, so a missing scene and a scene without
    // the water object both give three zeros.
    const bool water = scene != nullptr && scene->GetOceanReflectionObject() != nullptr;
    PutColor(out, water ? scene->GetOceanSettings().Color : 0u, water);
    return out.Done();
}

i32 AIAPI::scene::setOceanOpacity(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setOceanOpacity, argc, arguments);
    Scene* scene = SceneArgument(args);
    if (scene != nullptr && scene->GetOceanReflectionObject() != nullptr) {
        // Replaces the low byte only: an opacity of 0.5 over 0x336699FF gives 0x3366997F. The
        // argument is read only when the object exists, so no NaN is reported without it.
        scene->SetOceanColor((scene->GetOceanSettings().Color & ~0xFFu) | ColorByte(Checked(args, 1, scene)));
    }
    return 0;
}

i32 AIAPI::scene::getOceanOpacity(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getOceanOpacity, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args);
    const bool water = scene != nullptr && scene->GetOceanReflectionObject() != nullptr;
    // With no water object the opacity is 0, while getBackgroundOpacity falls back to 1.
    out.Number(water ? static_cast<float>(scene->GetOceanSettings().Color & 0xFFu) / 255.0f : 0.0f);
    return out.Done();
}

i32 AIAPI::scene::setOceanParameterK(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setOceanParameterK, argc, arguments);
    Scene* scene = SceneArgument(args);
    // The distance is taken only while an ocean exists; a value set before createOcean is dropped
    // and not remembered.
    if (scene != nullptr && scene->HasOcean()) {
        scene->EditOceanSettings().OpaqueDistance = args.Number(1);
    }
    return 0;
}

i32 AIAPI::scene::getOceanParameterK(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getOceanParameterK, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args);
    // The same condition as in the setter, so without an ocean this gives 0 even if the field
    // holds something else.
    out.Number(scene != nullptr && scene->HasOcean() ? scene->GetOceanSettings().OpaqueDistance : 0.0f);
    return out.Done();
}

i32 AIAPI::scene::getOceanHeightAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getOceanHeightAt, argc, arguments);
    ScriptAPIResults out(results);
    Scene* scene = SceneArgument(args);
    // The two coordinates are read only when there is an ocean to ask; otherwise the height is 0.
    out.Number(scene != nullptr && scene->HasOcean() ? scene->GetOceanHeightAt(args.Number(1), args.Number(2)) : 0.0f);
    return out.Done();
}

i32 AIAPI::scene::getOceanNormalAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getOceanNormalAt, argc, arguments);
    ScriptAPIResults out(results);
    Scene* scene = SceneArgument(args);
    // With no ocean the normal points straight up, as on flat water. It has length 1, so a script
    // can use it without a special case.
    const Vector3 normal = scene != nullptr && scene->HasOcean()
                               ? scene->GetOceanNormalAt(args.Number(1), args.Number(2))
                               : Vector3{0.0f, 1.0f, 0.0f};
    out.Number(normal.x);
    out.Number(normal.y);
    out.Number(normal.z);
    return out.Done();
}

i32 AIAPI::scene::setOceanTexture(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setOceanTexture, argc, arguments);
    Scene* scene = SceneArgument(args);
    if (scene == nullptr) {
        return 0;
    }
    // No name and a name that does not load both clear it.
    bool named = false;
    Resource* texture = FetchNamed(args, 1, GFXTexture::kType, &named);
    // The result of the lookup is passed on even when it is null, unlike in setBackgroundTexture,
    // where a failed load keeps the old texture.
    scene->SetOceanFoamTexture(static_cast<GFXTexture*>(texture));
    if (texture != nullptr) {
        texture->Release();
    }
    return 0;
}

i32 AIAPI::scene::setOceanParameterL(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setOceanParameterL, argc, arguments);
    if (Scene* scene = SceneArgument(args)) {
        // 40 is stored as 32 and -1 as 0. A NaN also becomes 0 and is reported once for the scene.
        scene->EditOceanSettings().EdgeFadeDepth = Limit(Checked(args, 1, scene), 0.0f, 32.0f);
    }
    return 0;
}

i32 AIAPI::scene::getOceanParameterL(i32 argc, const Value* arguments, Value* results) {
    return GetOceanFloat(Slot::scene_getOceanParameterL, &SceneOceanSettings::EdgeFadeDepth, 0.0f, argc, arguments,
                         results);
}

i32 AIAPI::scene::setOceanParameterM(i32 argc, const Value* arguments, Value*) {
    // A plain write without limits; only the getter's fallback sets this value apart from the ones
    // made by the macro, so it is written out.
    return SetOceanFloat(Slot::scene_setOceanParameterM, &SceneOceanSettings::ParameterM, argc, arguments);
}

i32 AIAPI::scene::getOceanParameterM(i32 argc, const Value* arguments, Value* results) {
    // The fallback is 9999 and not 0 when the scene does not resolve.
    return GetOceanFloat(Slot::scene_getOceanParameterM, &SceneOceanSettings::ParameterM, 9999.0f, argc, arguments,
                         results);
}

i32 AIAPI::scene::setOceanSwitch(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setOceanSwitch, argc, arguments);
    if (Scene* scene = SceneArgument(args)) {
        // The scene keeps this switch as one bit of the ocean's Flags; the setter leaves the
        // change to the scene, and getOceanSwitch tests that bit.
        scene->SetOceanRefractionFromFrame(args.Boolean(1));
    }
    return 0;
}

i32 AIAPI::scene::getOceanSwitch(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getOceanSwitch, argc, arguments);
    ScriptAPIResults out(results);
    const Scene* scene = SceneArgument(args);
    // The bit is compared with 0 to make a proper boolean, and the null test comes first so that
    // an unresolved scene reads as off.
    out.Boolean(scene != nullptr &&
                (scene->GetOceanSettings().Flags & SceneOceanSettings::kFlagRefractionFromFrame) != 0);
    return out.Done();
}

// [SECTION] terrain

namespace {

// A missing scene and a scene without terrain both come out as null, so the terrain calls need
// only one test.
Terrain* TerrainOf(const Scene* scene) {
    return scene != nullptr ? scene->GetTerrain() : nullptr;
}

// The terrain when the layer argument names one of its layers.
Terrain* LayerTerrain(const ScriptAPIArguments& args, u32* layer) {
    // The layer is written even when the result is null, so callers may use it only inside the
    // branch where they got a terrain. Layers count from 0: with 3 of them, 2 passes and 3 gives
    // null.
    Terrain* terrain = TerrainOf(SceneArgument(args));
    *layer = args.Unsigned(1);
    return terrain != nullptr && *layer < terrain->GetVegetationLayerCount() ? terrain : nullptr;
}

}  // namespace

i32 AIAPI::scene::getTerrainHeight(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getTerrainHeight, argc, arguments);
    ScriptAPIResults out(results);
    const Terrain* terrain = TerrainOf(SceneArgument(args));
    float height = 0.0f;
    // Nil stands for "no height here", either because there is no terrain or because GetHeightAt
    // refused the position. It cannot be 0, since that is a possible height.
    if (terrain != nullptr && terrain->GetHeightAt(args.Number(1), args.Number(2), &height)) {
        out.Number(height);
    } else {
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::scene::getTerrainNormal(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getTerrainNormal, argc, arguments);
    ScriptAPIResults out(results);
    const Terrain* terrain = TerrainOf(SceneArgument(args));
    // Set to straight up beforehand, so there is a usable normal without a terrain too. The result
    // of GetNormalAt is not tested.
    Vector3 normal = {0.0f, 1.0f, 0.0f};
    if (terrain != nullptr) {
        terrain->GetNormalAt(args.Number(1), args.Number(2), &normal);
    }
    out.Number(normal.x);
    out.Number(normal.y);
    out.Number(normal.z);
    return out.Done();
}

i32 AIAPI::scene::getTerrainLODSwitchThreshold(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getTerrainLODSwitchThreshold, argc, arguments);
    ScriptAPIResults out(results);
    // Answers how complete the terrain's textures are (the loading screen
    // waits for 1).
    const Terrain* terrain = TerrainOf(SceneArgument(args));
    // -1 means that there is no terrain, which keeps it apart from 0, a terrain with nothing
    // complete yet. A script that waits for 1 would wait forever on a scene without terrain. The
    // value set by setTerrainLODSwitchThreshold cannot be read back here.
    out.Number(terrain != nullptr ? terrain->GetTextureCompleteness() : -1.0f);
    return out.Done();
}

i32 AIAPI::scene::setTerrainLODSwitchThreshold(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setTerrainLODSwitchThreshold, argc, arguments);
    if (Terrain* terrain = TerrainOf(SceneArgument(args))) {
        terrain->SetLODSwitchThreshold(args.Number(1));
    }
    return 0;
}

i32 AIAPI::scene::setTerrainSecondaryLODThreshold(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setTerrainSecondaryLODThreshold, argc, arguments);
    if (Terrain* terrain = TerrainOf(SceneArgument(args))) {
        // This threshold is read as a byte, while the first one is a float, so a fraction cannot
        // be passed on here.
        terrain->SetSecondaryLODThreshold(args.Byte(1));
    }
    return 0;
}

i32 AIAPI::scene::setTerrainLayerParameterA(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setTerrainLayerParameterA, argc, arguments);
    u32 layer = 0;
    // LayerTerrain has already checked the layer against the count, so the index can go on as it
    // is. A layer out of range changes nothing.
    if (Terrain* terrain = LayerTerrain(args, &layer)) {
        terrain->SetVegetationLayerParameterA(layer, args.Unsigned(2));
    }
    return 0;
}

i32 AIAPI::scene::setTerrainLayerSwitch(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setTerrainLayerSwitch, argc, arguments);
    u32 layer = 0;
    if (Terrain* terrain = LayerTerrain(args, &layer)) {
        // The script says whether the layer is shown and the terrain stores whether it is hidden,
        // so the value is turned round: true from the script clears the hidden state.
        terrain->SetVegetationLayerHidden(layer, !args.Boolean(2));
    }
    return 0;
}

i32 AIAPI::scene::setTerrainLayerParameterB(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setTerrainLayerParameterB, argc, arguments);
    u32 layer = 0;
    // Values above 255 wrap and are not cut to the limit: 256 becomes 0 and 257 becomes 1.
    if (Terrain* terrain = LayerTerrain(args, &layer)) {
        // The low byte of the whole number.
        terrain->SetVegetationLayerParameterB(layer, static_cast<u8>(args.Unsigned(2)));
    }
    return 0;
}

i32 AIAPI::scene::getTerrainLayerCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getTerrainLayerCount, argc, arguments);
    ScriptAPIResults out(results);
    const Terrain* terrain = TerrainOf(SceneArgument(args));
    // The bound for the layer argument of the setters above; 0 without a terrain, so a loop over
    // the layers does not run.
    out.Unsigned(terrain != nullptr ? terrain->GetVegetationLayerCount() : 0u);
    return out.Done();
}

// [SECTION] dynamics

namespace {

// Null for a missing scene as well as for a scene without a physics world. The setters then do
// nothing, and the getters answer with a fallback.
SceneDynamicsManager* DynamicsOf(const Scene* scene) {
    return scene != nullptr ? scene->GetDynamicsManager() : nullptr;
}

}  // namespace

i32 AIAPI::scene::setDynamicsTimeStep(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setDynamicsTimeStep, argc, arguments);
    SceneDynamicsManager* dynamics = DynamicsOf(SceneArgument(args));
    float seconds = 0.0f;
    // The manager is tested first, so a bad number is reported only when there is a world it could
    // have changed. A number that is not finite leaves the current step time as it is.
    if (dynamics != nullptr && Finite(args, 1, &seconds)) {
        dynamics->SetStepTime(seconds);
    }
    return 0;
}

i32 AIAPI::scene::getDynamicsTimeStep(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getDynamicsTimeStep, argc, arguments);
    ScriptAPIResults out(results);
    const SceneDynamicsManager* dynamics = DynamicsOf(SceneArgument(args));
    // Without a manager the script gets the default step time and not 0, so dividing by the answer
    // still works if that default is not 0.
    out.Number(dynamics != nullptr ? dynamics->GetStepTime() : SceneDynamicsManager::kDefaultStepTime);
    return out.Done();
}

i32 AIAPI::scene::setDynamicsIterationsPerStep(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setDynamicsIterationsPerStep, argc, arguments);
    if (SceneDynamicsManager* dynamics = DynamicsOf(SceneArgument(args))) {
        // The count goes to the manager as read; any limit on it is not applied in this call.
        dynamics->SetIterationsPerStep(args.Unsigned(1));
    }
    return 0;
}

i32 AIAPI::scene::getDynamicsIterationsPerStep(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getDynamicsIterationsPerStep, argc, arguments);
    ScriptAPIResults out(results);
    const SceneDynamicsManager* dynamics = DynamicsOf(SceneArgument(args));
    // Falls back to the manager's default count, in line with getDynamicsTimeStep.
    out.Unsigned(dynamics != nullptr ? dynamics->GetIterationsPerStep() : SceneDynamicsManager::kDefaultIterations);
    return out.Done();
}

i32 AIAPI::scene::setDynamicsGravity(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::scene_setDynamicsGravity, argc, arguments);
    SceneDynamicsManager* dynamics = DynamicsOf(SceneArgument(args));
    Vector3 gravity = {0.0f, 0.0f, 0.0f};
    // The three numbers are collected in a local vector and set together: if the third is not
    // finite, the first two are dropped too and the old gravity stays whole. The chain stops at
    // the first bad one, so only that one is checked and reported.
    if (dynamics != nullptr && Finite(args, 1, &gravity.x) && Finite(args, 2, &gravity.y) &&
        Finite(args, 3, &gravity.z)) {
        dynamics->SetGravity(gravity);
    }
    return 0;
}

i32 AIAPI::scene::getDynamicsGravity(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::scene_getDynamicsGravity, argc, arguments);
    ScriptAPIResults out(results);
    const SceneDynamicsManager* dynamics = DynamicsOf(SceneArgument(args));
    // Without a physics world the answer is zero gravity; unlike the step time and the iteration
    // count, no default of the manager is used.
    const Vector3 gravity = dynamics != nullptr ? dynamics->GetGravity() : Vector3{0.0f, 0.0f, 0.0f};
    out.Number(gravity.x);
    out.Number(gravity.y);
    out.Number(gravity.z);
    return out.Done();
}
