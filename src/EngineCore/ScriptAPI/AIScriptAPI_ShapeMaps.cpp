// The shape family's map functions: per-subset overrides of the effect,
// normal and specular maps, the maps a subset's material uses, the texture
// coordinate modifiers of the two effect maps, and the movie shown as
// effect map 0.
//
//  [SECTION] Map overrides
//  [SECTION] Material maps
//  [SECTION] Texture coordinates
//  [SECTION] Effect map 0 movie

#include <cmath>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXTextureClip.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "EngineCore/ScriptAPI/ScriptAPIPoints.h"
#include "EngineCore/ScriptAPI/ScriptAPIShape.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using Record = GFXMeshInstanceOverride;
using namespace ShapeLookup;

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

using MapSetter = void (GFXMeshInstance::*)(u32, u8, Resource*);

// Resource type of each script map kind 1-5.
i32 TypeOfKind(u32 kind) {
    // Pairs the kind number a script passes with the resource type to fetch. Kinds without a case,
    // kKindNone among them, give -1, which SetMap treats as a reason to stop.
    switch (kind) {
        case Record::kKindTexture:
            return GFXTexture::kType;
        case Record::kKindTextureClip:
            return GFXTextureClip::kResourceType;
        case Record::kKindRenderMap:
            return GFXRenderMap::kResourceType;
        case Record::kKindMovie:
            return MOVMovie::kType;
        case Record::kKindPixelMap:
            return GFXPixelMap::kResourceType;
        default:
            return -1;
    }
}

// Sets or clears a map override: on record argument 1 (first = 2) or on
// every subset of the mesh (first = 1). The kind is read only when it is
// the last argument.
void SetMap(const ScriptAPIArguments& args, u32 first, MapSetter setter) {
    GFXMeshInstance* instance = InstanceOf(args);
    if (instance == nullptr) {
        return;
    }
    // first is the position of the map name and also selects the mode: at 1 there is no subset
    // argument in front of the name, so the whole mesh is meant.
    const bool all = first == 1;
    const GFXMesh* mesh = instance->GetMesh();
    // The mesh matters only for the whole-mesh form, which needs its subset count. The
    // single-subset form never looks at it.
    if (all && (mesh == nullptr || mesh->GetSubsetCount() == 0)) {
        return;
    }
    const u32 from = all ? 0 : args.Unsigned(1);
    // Half-open range shared by both loops below. Subset 3 gives 3 to 4 and so one pass; a mesh
    // with five subsets gives 0 to 5. The largest u32 as a subset wraps to 0 here and makes the
    // range empty.
    const u32 to = all ? mesh->GetSubsetCount() : from + 1;
    // Handled before the kind and the resource are looked at, so clearing an override needs
    // neither of them.
    if (NoName(args, first)) {
        for (u32 i = from; i < to; ++i) {
            (instance->*setter)(i, Record::kKindNone, nullptr);
        }
        return;
    }
    // With first = 2 the kind counts only when exactly four arguments came in: object, subset,
    // name, kind. With first = 1 it takes three. Any other count means a plain texture.
    const u32 kind = args.GetCount() == first + 2 ? args.Unsigned(first + 1) : static_cast<u32>(Record::kKindTexture);
    const i32 type = TypeOfKind(kind);
    // An unknown kind ends the call before anything is fetched, and the overrides already set stay
    // in place.
    if (type < 0) {
        return;
    }
    Resource* map = FetchResource(args, first, type);
    // A map that cannot be fetched changes nothing; only a missing name clears.
    if (map == nullptr) {
        return;
    }
    // The same resource goes to each subset in the range. Narrowing the kind to u8 loses nothing,
    // because TypeOfKind let only its five known kinds through.
    for (u32 i = from; i < to; ++i) {
        (instance->*setter)(i, static_cast<u8>(kind), map);
    }
    // Gives back the reference from FetchResource. This has to come after the loop, which passes
    // the pointer on in each pass.
    map->Release();
}

// Name and kind of an override slot, or "" and 0.
void PutOverride(ScriptAPIResults& out, const ScriptAPIArguments& args, u8 slot, bool withKind) {
    const Record* record = RecordOf(InstanceOf(args), args.Unsigned(1));
    // No record and an empty slot end the same way, as a null map.
    const Resource* map = record != nullptr ? record->map[slot] : nullptr;
    if (map != nullptr) {
        out.EngineText(map->GetName());
    } else {
        out.Text("");
    }
    // The number of results depends on this flag: two for effect map 0, only the name for the
    // other three slots.
    if (withKind) {
        // A non-null map implies a non-null record, so mapKind can be read without a further test.
        out.Unsigned(map != nullptr ? record->mapKind[slot] : 0u);
    }
}

// The material of entry argument 1, or null.
const GFXMaterial* MaterialOf(const ScriptAPIArguments& args) {
    const GFXMeshInstance* instance = InstanceOf(args);
    return instance != nullptr ? instance->GetSubsetMaterial(args.Unsigned(1)) : nullptr;
}

// Puts two results in either case. A null resource forces the kind to 0 whatever the caller
// passed, so a script never sees a kind without a map.
void PutNamed(ScriptAPIResults& out, const Resource* resource, u32 kind) {
    if (resource == nullptr) {
        out.Text("");
        out.Unsigned(0);
        return;
    }
    out.EngineText(resource->GetName());
    out.Unsigned(kind);
}

// An effect map of the material: the resource of a clip, render map, movie
// or pixel map, the texture in use at time 0 for a plain texture.
void PutEffectMap(ScriptAPIResults& out, const ScriptAPIArguments& args, GFXMaterial::Layer layer) {
    const GFXMaterial* material = MaterialOf(args);
    if (material == nullptr) {
        PutNamed(out, nullptr, 0);
        return;
    }
    // Fetched ahead of the switch for the four cases that report the layer's object itself. The
    // texture case asks the material for its texture instead.
    const Resource* object = material->GetLayerObject(layer);
    // The material's kinds and the record's kinds are separate sets of constants. Each case
    // translates by name, so scripts get the same numbers here as they pass to the override
    // functions.
    switch (material->GetLayerKind(layer)) {
        case GFXMaterial::kKindTexture: {
            // Each effect map has its own getter that takes a time; 0.0f makes the answer
            // independent of when the script asks.
            const GFXTexture* texture = layer == GFXMaterial::kLayerEffectMap0 ? material->GetEffectMap0Texture(0.0f)
                                                                               : material->GetEffectMap1Texture(0.0f);
            PutNamed(out, texture, Record::kKindTexture);
            return;
        }
        case GFXMaterial::kKindTextureClip:
            PutNamed(out, object, Record::kKindTextureClip);
            return;
        case GFXMaterial::kKindRenderMap:
            PutNamed(out, object, Record::kKindRenderMap);
            return;
        case GFXMaterial::kKindMovie:
            PutNamed(out, object, Record::kKindMovie);
            return;
        case GFXMaterial::kKindPixelMap:
            PutNamed(out, object, Record::kKindPixelMap);
            return;
        // A layer of any other kind is reported like a missing material: an empty name and 0.
        default:
            PutNamed(out, nullptr, 0);
            return;
    }
}

// The normal or specular map: a clip's name and 2, else the texture's and 1.
void PutSurfaceMap(ScriptAPIResults& out, const ScriptAPIArguments& args, GFXMaterial::Layer layer) {
    const GFXMaterial* material = MaterialOf(args);
    if (material == nullptr) {
        PutNamed(out, nullptr, 0);
        return;
    }
    // The clip is tested first because it is named through the layer object, while a plain texture
    // comes from the map getters further down.
    if (material->GetLayerKind(layer) == GFXMaterial::kKindTextureClip) {
        PutNamed(out, material->GetLayerObject(layer), Record::kKindTextureClip);
        return;
    }
    // Normal and specular maps report clips and textures only. Any other layer kind gives an empty
    // name and 0.
    if (material->GetLayerKind(layer) != GFXMaterial::kKindTexture) {
        PutNamed(out, nullptr, 0);
        return;
    }
    const GFXTexture* texture =
        layer == GFXMaterial::kLayerNormalMap ? material->GetNormalMap() : material->GetSpecularMap();
    PutNamed(out, texture, Record::kKindTexture);
}

using PairSetter = void (GFXMeshInstance::*)(u32, float, float);
using TripleSetter = void (GFXMeshInstance::*)(u32, float, float, float);

// Two finite numbers from argument 2 on record argument 1.
void SetPair(const ScriptAPIArguments& args, PairSetter setter) {
    GFXMeshInstance* instance = InstanceOf(args);
    float v[2];
    // Both numbers are checked before the setter runs, so one bad value leaves the stored pair
    // whole instead of half changed. Without a mesh instance the arguments are not examined.
    if (instance != nullptr && ScriptAPI::FiniteArguments(args, 2, 2, v)) {
        (instance->*setter)(args.Unsigned(1), v[0], v[1]);
    }
}

// Centre and angle in degrees, stored in radians.
void SetRotation(const ScriptAPIArguments& args, TripleSetter setter) {
    GFXMeshInstance* instance = InstanceOf(args);
    float v[3];
    // Only the third number is converted: a centre of (0.5, 0.5) is stored as given, and an angle
    // of 90 becomes about 1.5708.
    if (instance != nullptr && ScriptAPI::FiniteArguments(args, 2, 3, v)) {
        (instance->*setter)(args.Unsigned(1), v[0], v[1], v[2] * kRadiansPerDegree);
    }
}

// The pointer to member picks which pair of the record to read, so offsets and scales of both
// effect maps share this code. missing is what the script gets for both numbers when there is no
// record.
i32 PutPair(ScriptAPIResults& out, const ScriptAPIArguments& args, float const (Record::*field)[2], float missing) {
    const Record* record = RecordOf(InstanceOf(args), args.Unsigned(1));
    out.Number(record != nullptr ? (record->*field)[0] : missing);
    out.Number(record != nullptr ? (record->*field)[1] : missing);
    return out.Done();
}

i32 PutRotation(ScriptAPIResults& out, const ScriptAPIArguments& args, float const (Record::*field)[3]) {
    const Record* record = RecordOf(InstanceOf(args), args.Unsigned(1));
    out.Number(record != nullptr ? (record->*field)[0] : 0.0f);
    out.Number(record != nullptr ? (record->*field)[1] : 0.0f);
    // Divides by the same constant SetRotation multiplies by, so an angle set as 90 reads back as
    // 90 up to rounding.
    out.Number(record != nullptr ? (record->*field)[2] / kRadiansPerDegree : 0.0f);
    return out.Done();
}

// The movie shown as effect map 0 of subset argument 1: the record's movie
// override first, else the material's movie; null without a material.
MOVMovie* MovieOf(const ScriptAPIArguments& args) {
    const GFXMeshInstance* instance = InstanceOf(args);
    const u32 subset = args.Unsigned(1);
    const GFXMaterial* material = instance != nullptr ? instance->GetSubsetMaterial(subset) : nullptr;
    // The material is required even when the record holds a movie override, so a subset without
    // one has no movie to control.
    if (material == nullptr) {
        return nullptr;
    }
    const Record* record = RecordOf(instance, subset);
    // The kind must be tested before the cast: the slot holds a plain Resource pointer, and only
    // kKindMovie says that it points to a MOVMovie.
    if (record != nullptr && record->mapKind[Record::kSlotEffectMap0] == Record::kKindMovie) {
        return static_cast<MOVMovie*>(record->map[Record::kSlotEffectMap0]);
    }
    // Also reached when the record overrides the map with something other than a movie. The
    // material's own movie is then still the one returned.
    if (material->GetLayerKind(GFXMaterial::kLayerEffectMap0) == GFXMaterial::kKindMovie) {
        return static_cast<MOVMovie*>(material->GetLayerObject(GFXMaterial::kLayerEffectMap0));
    }
    return nullptr;
}

// x 255, the fraction dropped, saturated to 0..255; NaN gives 0.
u32 KeyByte(float value) {
    const float scaled = value * 255.0f;
    // NaN fails the comparison and lands here with zero and the negatives, before the cast below
    // could meet a value that u32 cannot represent.
    if (!(scaled > 0.0f)) {
        return 0;
    }
    // 0.5 gives 127.5 and so 127; 1.0 and above give 255.
    return scaled >= 255.0f ? 255u : static_cast<u32>(scaled);
}

}  // namespace

// [SECTION] Map overrides

i32 AIAPI::shape::overrideMeshSubsetMaterialEffectMap0(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshSubsetMaterialEffectMap0, argc, arguments);
    // 2 is the position of the map name: object, subset, name and an optional kind. The per-subset
    // functions for the other maps use the same layout and differ only in the setter they pass.
    SetMap(args, 2, &GFXMeshInstance::SetSubsetEffectMap0Override);
    return 0;
}

i32 AIAPI::shape::overrideMeshMaterialEffectMap0(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshMaterialEffectMap0, argc, arguments);
    // 1 is the position of the map name, as there is no subset argument. SetMap then walks all
    // subsets of the mesh with the same setter as the per-subset form.
    SetMap(args, 1, &GFXMeshInstance::SetSubsetEffectMap0Override);
    return 0;
}

i32 AIAPI::shape::overrideMeshSubsetMaterialEffectMap1(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshSubsetMaterialEffectMap1, argc, arguments);
    SetMap(args, 2, &GFXMeshInstance::SetSubsetEffectMap1Override);
    return 0;
}

i32 AIAPI::shape::overrideMeshMaterialEffectMap1(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshMaterialEffectMap1, argc, arguments);
    SetMap(args, 1, &GFXMeshInstance::SetSubsetEffectMap1Override);
    return 0;
}

i32 AIAPI::shape::overrideMeshSubsetMaterialNormalMap(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshSubsetMaterialNormalMap, argc, arguments);
    // Normal maps go through the same kind handling as effect maps, so a kind argument is accepted
    // here too.
    SetMap(args, 2, &GFXMeshInstance::SetSubsetNormalMapOverride);
    return 0;
}

i32 AIAPI::shape::overrideMeshMaterialNormalMap(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshMaterialNormalMap, argc, arguments);
    SetMap(args, 1, &GFXMeshInstance::SetSubsetNormalMapOverride);
    return 0;
}

i32 AIAPI::shape::overrideMeshSubsetMaterialSpecularMap(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshSubsetMaterialSpecularMap, argc, arguments);
    SetMap(args, 2, &GFXMeshInstance::SetSubsetSpecularMapOverride);
    return 0;
}

i32 AIAPI::shape::overrideMeshMaterialSpecularMap(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_overrideMeshMaterialSpecularMap, argc, arguments);
    SetMap(args, 1, &GFXMeshInstance::SetSubsetSpecularMapOverride);
    return 0;
}

i32 AIAPI::shape::getMeshSubsetMaterialEffectMap0Override(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialEffectMap0Override, argc, arguments);
    ScriptAPIResults out(results);
    // true adds the kind as a second result, the value a script can hand back to the override
    // function.
    PutOverride(out, args, Record::kSlotEffectMap0, true);
    return out.Done();
}

i32 AIAPI::shape::getMeshSubsetMaterialEffectMap1Override(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialEffectMap1Override, argc, arguments);
    ScriptAPIResults out(results);
    // Name only. A script that needs the kind of this override gets no second result.
    PutOverride(out, args, Record::kSlotEffectMap1, false);
    return out.Done();
}

i32 AIAPI::shape::getMeshSubsetMaterialNormalMapOverride(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialNormalMapOverride, argc, arguments);
    ScriptAPIResults out(results);
    PutOverride(out, args, Record::kSlotNormalMap, false);
    return out.Done();
}

i32 AIAPI::shape::getMeshSubsetMaterialSpecularMapOverride(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialSpecularMapOverride, argc, arguments);
    ScriptAPIResults out(results);
    PutOverride(out, args, Record::kSlotSpecularMap, false);
    return out.Done();
}

// [SECTION] Material maps

i32 AIAPI::shape::getMeshSubsetMaterialEffectMap0(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialEffectMap0, argc, arguments);
    ScriptAPIResults out(results);
    // Reports what the material itself uses. An override on the same subset does not show up here;
    // the override getters read the record instead.
    PutEffectMap(out, args, GFXMaterial::kLayerEffectMap0);
    return out.Done();
}

i32 AIAPI::shape::getMeshSubsetMaterialEffectMap1(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialEffectMap1, argc, arguments);
    ScriptAPIResults out(results);
    PutEffectMap(out, args, GFXMaterial::kLayerEffectMap1);
    return out.Done();
}

i32 AIAPI::shape::getMeshSubsetMaterialNormalMap(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialNormalMap, argc, arguments);
    ScriptAPIResults out(results);
    // Also answers from the material alone, with a name and a kind, and never gives a kind other
    // than 0, clip or texture.
    PutSurfaceMap(out, args, GFXMaterial::kLayerNormalMap);
    return out.Done();
}

i32 AIAPI::shape::getMeshSubsetMaterialSpecularMap(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialSpecularMap, argc, arguments);
    ScriptAPIResults out(results);
    PutSurfaceMap(out, args, GFXMaterial::kLayerSpecularMap);
    return out.Done();
}

// [SECTION] Texture coordinates

i32 AIAPI::shape::setMeshSubsetMaterialEffectMap0UVOffset(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setMeshSubsetMaterialEffectMap0UVOffset, argc, arguments);
    // Offsets and scales of both effect maps take this route: two numbers from argument 2 on,
    // applied to the subset in argument 1.
    SetPair(args, &GFXMeshInstance::SetSubsetEffectMap0UVOffset);
    return 0;
}

i32 AIAPI::shape::setMeshSubsetMaterialEffectMap0UVScale(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setMeshSubsetMaterialEffectMap0UVScale, argc, arguments);
    SetPair(args, &GFXMeshInstance::SetSubsetEffectMap0UVScale);
    return 0;
}

i32 AIAPI::shape::setMeshSubsetMaterialEffectMap0UVRotation(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setMeshSubsetMaterialEffectMap0UVRotation, argc, arguments);
    // Takes three numbers, the centre and then the angle, and leaves the conversion to radians to
    // SetRotation.
    SetRotation(args, &GFXMeshInstance::SetSubsetEffectMap0UVRotation);
    return 0;
}

i32 AIAPI::shape::setMeshSubsetMaterialEffectMap1UVOffset(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setMeshSubsetMaterialEffectMap1UVOffset, argc, arguments);
    SetPair(args, &GFXMeshInstance::SetSubsetEffectMap1UVOffset);
    return 0;
}

i32 AIAPI::shape::setMeshSubsetMaterialEffectMap1UVScale(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setMeshSubsetMaterialEffectMap1UVScale, argc, arguments);
    SetPair(args, &GFXMeshInstance::SetSubsetEffectMap1UVScale);
    return 0;
}

i32 AIAPI::shape::setMeshSubsetMaterialEffectMap1UVRotation(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setMeshSubsetMaterialEffectMap1UVRotation, argc, arguments);
    SetRotation(args, &GFXMeshInstance::SetSubsetEffectMap1UVRotation);
    return 0;
}

i32 AIAPI::shape::getMeshSubsetMaterialEffectMap0UVOffset(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialEffectMap0UVOffset, argc, arguments);
    ScriptAPIResults out(results);
    // Without a record the offset reads as (0, 0), the value that shifts nothing.
    return PutPair(out, args, &Record::effectMap0UVOffset, 0.0f);
}

i32 AIAPI::shape::getMeshSubsetMaterialEffectMap0UVScale(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialEffectMap0UVScale, argc, arguments);
    ScriptAPIResults out(results);
    // Without a record the scale reads as (1, 1). A fallback of 0 would describe a map shrunk to
    // nothing rather than an unchanged one.
    return PutPair(out, args, &Record::effectMap0UVScale, 1.0f);
}

i32 AIAPI::shape::getMeshSubsetMaterialEffectMap0UVRotation(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialEffectMap0UVRotation, argc, arguments);
    ScriptAPIResults out(results);
    // Without a record all three numbers are 0, which means no rotation.
    return PutRotation(out, args, &Record::effectMap0UVRotation);
}

i32 AIAPI::shape::getMeshSubsetMaterialEffectMap1UVOffset(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialEffectMap1UVOffset, argc, arguments);
    ScriptAPIResults out(results);
    return PutPair(out, args, &Record::effectMap1UVOffset, 0.0f);
}

i32 AIAPI::shape::getMeshSubsetMaterialEffectMap1UVScale(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialEffectMap1UVScale, argc, arguments);
    ScriptAPIResults out(results);
    return PutPair(out, args, &Record::effectMap1UVScale, 1.0f);
}

i32 AIAPI::shape::getMeshSubsetMaterialEffectMap1UVRotation(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialEffectMap1UVRotation, argc, arguments);
    ScriptAPIResults out(results);
    return PutRotation(out, args, &Record::effectMap1UVRotation);
}

// [SECTION] Effect map 0 movie

i32 AIAPI::shape::playMeshSubsetMaterialEffectMap0Movie(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_playMeshSubsetMaterialEffectMap0Movie, argc, arguments);
    // The call acts on the movie object that the record or the material points to, so anything
    // else using the same object is affected as well. Without a movie nothing happens, and the
    // same holds for pause and stop.
    if (MOVMovie* movie = MovieOf(args)) {
        movie->Play();
    }
    return 0;
}

i32 AIAPI::shape::pauseMeshSubsetMaterialEffectMap0Movie(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_pauseMeshSubsetMaterialEffectMap0Movie, argc, arguments);
    if (MOVMovie* movie = MovieOf(args)) {
        movie->Pause();
    }
    return 0;
}

i32 AIAPI::shape::stopMeshSubsetMaterialEffectMap0Movie(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_stopMeshSubsetMaterialEffectMap0Movie, argc, arguments);
    if (MOVMovie* movie = MovieOf(args)) {
        movie->Stop();
    }
    return 0;
}

i32 AIAPI::shape::getMeshSubsetMaterialEffectMap0MovieBufferingProgress(i32 argc, const Value* arguments,
                                                                        Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialEffectMap0MovieBufferingProgress, argc, arguments);
    ScriptAPIResults out(results);
    const MOVMovie* movie = MovieOf(args);
    // -1 marks the absence of a movie, which keeps it apart from a movie whose progress is 0.
    out.Number(movie != nullptr ? movie->GetBufferingProgress() : -1.0f);
    return out.Done();
}

i32 AIAPI::shape::getMeshSubsetMaterialEffectMap0MoviePlaybackProgress(i32 argc, const Value* arguments,
                                                                       Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialEffectMap0MoviePlaybackProgress, argc, arguments);
    ScriptAPIResults out(results);
    const MOVMovie* movie = MovieOf(args);
    out.Number(movie != nullptr ? movie->GetPlaybackProgress() : -1.0f);
    return out.Done();
}

i32 AIAPI::shape::getMeshSubsetMaterialEffectMap0MoviePlaybackCursor(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getMeshSubsetMaterialEffectMap0MoviePlaybackCursor, argc, arguments);
    ScriptAPIResults out(results);
    const MOVMovie* movie = MovieOf(args);
    // The cursor uses the same -1 as the two progress getters, so a script can test all three
    // alike.
    out.Number(movie != nullptr ? movie->GetPlaybackCursor() : -1.0f);
    return out.Done();
}

i32 AIAPI::shape::setMeshSubsetMaterialEffectMap0MovieTransparentColor(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setMeshSubsetMaterialEffectMap0MovieTransparentColor, argc, arguments);
    MOVMovie* movie = MovieOf(args);
    if (movie == nullptr) {
        return 0;
    }
    const float tolerance = args.Number(5);
    // A negative tolerance switches transparency off, and the negated test sends NaN the same way.
    // 0 is still a valid tolerance and sets the colour. The colour arguments are not read on this
    // path.
    if (!(tolerance >= 0.0f)) {
        movie->ClearTransparency();
        return 0;
    }
    // Packs the key colour into the upper three bytes and the tolerance into the lowest, where a
    // colour word would hold opacity. Colour (0, 1, 0) with tolerance 0.1 gives 0x00FF0019, as
    // 25.5 is cut to 25.
    movie->SetTransparentColor(KeyByte(args.Number(2)) << 24 | KeyByte(args.Number(3)) << 16 |
                               KeyByte(args.Number(4)) << 8 | KeyByte(tolerance));
    return 0;
}
