// The visible set of one view: objects that pass the admission, sector,
// fade, frustum and occlusion tests, the light records, and the sorted
// draw-item lists the passes consume.
//
//  [SECTION] Object chain tests
//  [SECTION] Member objects
//  [SECTION] Collection
//  [SECTION] Draw items
//  [SECTION] View tests
//  [SECTION] Comparators

#include <algorithm>
#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectProjectorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererOcclusion.h"
#include "EngineCore/HighLevel/Rendering/RendererShadows.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubsetTree.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

// Object state bits not named by Object.
constexpr u32 kStateAlwaysVisible = 0x800;

// Light attribute flags.
constexpr u32 kLightDynamic = 0x1;
constexpr u32 kLightCastsShadows = 0x2;
// Collection needs this bit together with kLightDynamic; a light with only one of the two is left
// out.
constexpr u32 kLightActive = 0x4;
// These bits are copied unchanged into the light record. The highest is 0x400, so the cast to 16
// bits loses nothing.
constexpr u32 kLightRecordFlags = 0x100 | 0x200 | 0x400;

// Mesh instance options and flags.
constexpr u32 kOptionDrawnFirst = 0x1;
// Either bit exempts an instance from the per-subset frustum test in BuildMeshDrawItems.
constexpr u32 kOptionBillboards = 0x2 | 0x10;
// A hidden shape normally stays a shadow caster, since its shadow may fall where the camera can
// see it. This option and the next one turn that off for occluded shapes and for shapes outside
// the view.
constexpr u32 kOptionNoShadowWhenOccluded = 0x20;
constexpr u32 kOptionNoShadowOutsideView = 0x40;

// Slightly under 1, so that a product of full fade and full opacity still counts as opaque after
// rounding.
constexpr float kOpaqueThreshold = 0.999999f;

// [SECTION] Object chain tests

bool IsParented(const Object* object) {
    // Both the state bit and the pointer are required, so a parent pointer without the bit ends
    // the chain.
    return (object->GetStateFlags() & Object::kStateHasParent) != 0 && object->GetParent() != nullptr;
}

// The loops built on this have no depth limit and end only at an object without a parent, so a
// parent chain must never form a ring.
const Object* NextInChain(const Object* object) {
    return IsParented(object) ? object->GetParent() : nullptr;
}

// The nearest object of the chain with distance fade, or null.
const Object* FindFadingObject(const Object* object) {
    for (const Object* o = object; o != nullptr; o = NextInChain(o)) {
        if ((o->GetStateFlags() & Object::kStateDistanceFade) != 0) {
            return o;
        }
    }
    return nullptr;
}

// Takes the factor of the nearest fading object only and does not multiply along the chain. A
// child at 0.5 under a parent at 0.2 is drawn at 0.5, and a chain without fading gives 1.
float ChainFadeFactor(const Object* object) {
    const Object* fading = FindFadingObject(object);
    return fading != nullptr ? fading->GetFadeFactor() : 1.0f;
}

// Unlike ChainFadeFactor this looks at the whole chain: one ancestor faded below 1e-6 removes the
// object even if its own factor is 1. The negated comparison makes a NaN factor count as faded
// out.
bool IsFadedOut(const Object* object) {
    for (const Object* o = object; o != nullptr; o = NextInChain(o)) {
        if ((o->GetStateFlags() & Object::kStateDistanceFade) != 0 && !(o->GetFadeFactor() >= 1e-6f)) {
            return true;
        }
    }
    return false;
}

bool IsAlwaysVisible(const Object* object) {
    return (object->GetStateFlags() & kStateAlwaysVisible) != 0;
}

// The object's own bit is checked first; a parented object also needs its parent to be visible in
// the hierarchy.
bool IsShown(const Object* object) {
    if ((object->GetStateFlags() & Object::kStateVisible) == 0) {
        return false;
    }
    return !IsParented(object) || Object::IsVisibleInHierarchy(object->GetParent());
}

// The exclusion bits matter only while their pass is running, so the ordinary view ignores them. A
// child is also excluded when its parent cannot be reflected or refracted, whatever its own bits
// say.
bool PassesPassExclusion(const Renderer& renderer, const Object* object) {
    const u32 state = object->GetStateFlags();
    if (renderer.reflectionPass != 0) {
        if ((state & Object::kStateNoReflection) != 0 ||
            (IsParented(object) && !Object::CanBeReflected(object->GetParent()))) {
            return false;
        }
    }
    if (renderer.refractionPass != 0) {
        if ((state & Object::kStateNoRefraction) != 0 ||
            (IsParented(object) && !Object::CanBeRefracted(object->GetParent()))) {
            return false;
        }
    }
    return true;
}

// Objects marked always visible bypass the sector sets, and without a sector manager nothing is
// hidden.
bool IsHiddenBySectors(const SceneSectorManager* sectors, i32 cameraSector, const Object* object) {
    return sectors != nullptr && !IsAlwaysVisible(object) &&
           sectors->IsObjectHiddenBySets(cameraSector, object->GetSector());
}

// The common admission test: shown, not excluded from the pass, not hidden
// by the camera sector's visibility set, not faded out.
bool IsAdmitted(const Renderer& renderer, const SceneSectorManager* sectors, i32 cameraSector, const Object* object) {
    // Shapes and effects are admitted here. Lights and projectors run their own selection of these
    // tests in CollectVisibleSet, without the sector sets.
    return IsShown(object) && PassesPassExclusion(renderer, object) &&
           !IsHiddenBySectors(sectors, cameraSector, object) && !IsFadedOut(object);
}

// Guards the occlusion offers: when the camera is inside an object's box, the box surrounds the
// viewer and testing whether it is hidden would tell nothing useful.
bool CameraIsOutside(const Vector3& camera, const Object* object) {
    return !object->GetBoundingBox().ContainsPoint(camera);
}

// The square root is left out because the comparators need only the order of distances, which
// squaring keeps.
float DistanceSquared(const Vector3& a, const Vector3& b) {
    return (a - b).LengthSquared();
}

// Screen-size factor: box diagonal over the distance to the box centre,
// times the camera's level-of-detail scale, within [0, 1].
float ScreenSizeFactor(const Object* object, const Vector3& camera, float detailScale) {
    const Box& box = object->GetBoundingBox();
    const float diagonal = (box.max - box.min).Length();
    const float distance = (box.Center() - camera).Length();
    // A diagonal of 3 at a distance of 12 with detail scale 2 gives 0.5.
    const float s = diagonal * Math::SafeInverse(distance) * detailScale;
    // The negated test also catches NaN, which becomes 0 and so never reaches a draw item.
    if (!(s > 0.0f)) {
        return 0.0f;
    }
    return s < 1.0f ? s : 1.0f;
}

// Each byte of the colour times the fade factor; b / 255 x f x 255 is
// taken as b x f so that halves land on whole bytes.
u32 FadeColor(u32 color, float factor) {
    // All four bytes are scaled, not just three colour channels. At a factor of 0.5 a byte of 128
    // becomes 64, and 255 becomes 127 because the cast drops the fraction.
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        const float scaled = static_cast<float>((color >> shift) & 0xFFu) * factor;
        u32 byte = 0;
        // The limits come before the cast because converting a float outside the integer's range
        // is undefined. NaN fails both tests and leaves the byte at 0.
        if (scaled > 255.0f) {
            byte = 255;
        } else if (scaled > 0.0f) {
            byte = static_cast<u32>(scaled);
        }
        out |= byte << shift;
    }
    return out;
}

LightRecord MakeLightRecord(Object* object, const ObjectLightAttributes* light, float fade) {
    LightRecord record = {};
    record.Type = light->GetType();
    record.Flags = static_cast<u16>(light->GetFlags() & kLightRecordFlags);
    Vector3 v;
    // A directional light has no useful position, so the record's position fields hold its
    // reversed global Z axis instead. Readers must check the type before using them.
    if (record.Type == LightRecord::kTypeDirectional) {
        object->GetTransform().GetGlobalZAxis(v);
        v = -v;
    } else {
        v = object->GetGlobalPosition();
    }
    record.Position[0] = v.x;
    record.Position[1] = v.y;
    record.Position[2] = v.z;
    record.InverseRange = Math::SafeInverse(light->GetScaledRange());
    // The fade is worked into the colour here, so whoever reads the record needs no separate fade
    // value.
    record.Color = FadeColor(light->GetColor(), fade);
    return record;
}

template <typename List, typename Item>
void Append(List& list, const Item& item) {
    // A failed growth drops the item.
    (void)list.Add(item);
}

}  // namespace

// [SECTION] Member objects
//
// What the visible set asks of the occlusion and shadow members. While a
// member is absent it answers "nothing occluded" and "shadows off".

static ObjectCameraAttributes* CameraAttributesOf(Object* camera) {
    return camera != nullptr ? static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))
                             : nullptr;
}

// Called at the start of a main-view collection, so that the occlusion tests that follow can use
// the collected results. A null camera is passed on as null attributes.
static void OcclusionCollectResults(RendererOcclusion* occlusion, Object* camera) {
    if (occlusion != nullptr) {
        occlusion->CollectResults(CameraAttributesOf(camera));
    }
}

// Candidates and occluder flags live in the camera's occlusion record;
// only a device with query support turns them into hidden objects.
static void OcclusionOffer(RendererOcclusion* occlusion, Object* camera, Object* object) {
    if (occlusion != nullptr) {
        occlusion->Offer(CameraAttributesOf(camera), object);
    }
}

static void OcclusionFlagOccluders(RendererOcclusion* occlusion, Object* camera) {
    if (occlusion != nullptr) {
        occlusion->FlagOccluders(CameraAttributesOf(camera));
    }
}

static bool OcclusionIsOccluded(RendererOcclusion* occlusion, Object* camera, Object* object) {
    return occlusion != nullptr && occlusion->IsOccluded(CameraAttributesOf(camera), object);
}

static bool ShadowsEnabled(const RendererShadows* shadows) {
    return shadows != nullptr && shadows->IsEnabled();
}

// The result of the add is ignored here and in the two helpers below: if the list cannot grow, the
// object is missing from the shadow lists but stays in the visible set.
static void ShadowsAddReceiver(RendererShadows* shadows, Object* object) {
    if (shadows != nullptr) {
        (void)shadows->receivers.Add(object);
    }
}

static void ShadowsAddCaster(RendererShadows* shadows, Object* object) {
    if (shadows != nullptr) {
        (void)shadows->casters.Add(object);
    }
}

static void ShadowsAddLight(RendererShadows* shadows, Object* object) {
    if (shadows != nullptr) {
        (void)shadows->lights.Add(object);
    }
}

// Empties the shadow lists and copies the scene's caster size, shadow
// distance and fade start.
static void ShadowsBeginCollection(RendererShadows* shadows, Scene* scene) {
    if (shadows == nullptr) {
        return;
    }
    shadows->ClearLists();
    // The scene keeps no caster size of its own: its default holds.
    shadows->minScreenSize = 0.05f;
    // Without a scene, the fade start and distance of the previous collection stay in place.
    if (scene != nullptr) {
        shadows->fadeStart = scene->GetEnvironment().ParameterF;
        shadows->maxDistance = scene->GetEnvironment().ParameterG;
    }
}

// [SECTION] Collection

// The occlusion step of an object outside the always-visible set: offered
// as a candidate when the camera is outside its box (main view), then
// dropped when occluded.
static bool SurvivesOcclusion(Renderer& renderer, Object* camera, const Vector3& eye, Object* object, bool mainView) {
    if (IsAlwaysVisible(object)) {
        return true;
    }
    // Only the main view offers candidates, but the occlusion test below applies to every view.
    if (mainView && CameraIsOutside(eye, object)) {
        OcclusionOffer(renderer.occlusion, camera, object);
    }
    return !OcclusionIsOccluded(renderer.occlusion, camera, object);
}

// Rebuilds the lists in the order shapes, effects, lights, projectors, then turns shapes and
// effects into draw items. The view tests read the frustum stored in the renderer, so it must
// already belong to this camera. Without a scene all lists end up empty.
bool Renderer::CollectVisibleSet(Object* camera, bool mainView) {
    visibleShapes.Clear(false);
    visibleEffects.Clear(false);
    visibleLights.Clear(false);
    lightRecords.Clear(false);
    visibleProjectors.Clear(false);
    projectorOpacities.Clear(false);

    if (mainView) {
        // Must come before the loops below, whose OcclusionIsOccluded calls depend on the results
        // being in.
        OcclusionCollectResults(occlusion, camera);
    }
    const Vector3 eye = camera != nullptr ? camera->GetGlobalPosition() : Vector3{0.0f, 0.0f, 0.0f};
    const SceneSectorManager* sectors = scene != nullptr ? scene->GetSectorManager() : nullptr;
    const i32 cameraSector = sectors != nullptr ? sectors->FindCameraSector(eye) : -1;

    if (scene != nullptr) {
        if (mainView && occlusion != nullptr) {
            // Objects of kind 8 join no visible list here; they are only offered as occlusion
            // candidates. That is why this loop runs just for the main view with an occlusion
            // member present.
            const SceneObjectList& maps = scene->GetKindSet(8);
            for (u32 i = 0; i < maps.GetCount(); ++i) {
                Object* object = maps[i];
                if (IsShown(object) && !IsAlwaysVisible(object) && !IsFadedOut(object) && IsObjectInView(object) &&
                    CameraIsOutside(eye, object)) {
                    OcclusionOffer(occlusion, camera, object);
                }
            }
        }

        // Shapes feed the shadow lists from the main view only. A secondary view would otherwise
        // add the same casters a second time.
        const bool shadowsOn = mainView && ShadowsEnabled(shadows);
        const SceneObjectList& shapes = scene->GetKindSet(4);
        for (u32 i = 0; i < shapes.GetCount(); ++i) {
            Object* object = shapes[i];
            if (!IsAdmitted(*this, sectors, cameraSector, object)) {
                continue;
            }
            const auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
            GFXMeshInstance* instance = shape != nullptr ? shape->GetMeshInstance() : nullptr;
            const GFXMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
            // A shape outside the view is not skipped at once, because it can still cast a shadow
            // into the view.
            const bool inView = IsObjectInView(object);
            // Both flags stay false for a shape outside the view: it can then not become a
            // receiver, and the occluded condition for casters does not apply to it.
            bool appended = false;
            bool occluded = false;
            if (inView) {
                const bool alwaysVisible = IsAlwaysVisible(object);
                if (mainView && !alwaysVisible) {
                    // An instance drawn first is not offered as a candidate; meeting one makes the
                    // occlusion member flag its occluders instead.
                    if (instance != nullptr && (instance->GetOptions() & kOptionDrawnFirst) != 0) {
                        OcclusionFlagOccluders(occlusion, camera);
                    } else if (CameraIsOutside(eye, object)) {
                        OcclusionOffer(occlusion, camera, object);
                    }
                }
                occluded = !alwaysVisible && OcclusionIsOccluded(occlusion, camera, object);
                if (!occluded) {
                    Append(visibleShapes, object);
                    appended = true;
                }
            }
            // The mesh test also protects the instance calls below, since a mesh was found only
            // through a non-null instance. An opacity of 0 ends here, while 1 gives about 0.0039
            // and goes on.
            if (!shadowsOn || mesh == nullptr || !(instance->GetOpacity() / 255.0f > 1e-6f)) {
                continue;
            }
            // Receivers must have reached the visible list, since a shadow on an undrawn surface
            // cannot be seen. Casters have no such requirement.
            if (appended && instance->GetFlag0x4000MaterialCount() != 0) {
                ShadowsAddReceiver(shadows, object);
            }
            const u32 options = instance->GetOptions();
            // A shape outside the view casts unless option 0x40 is set, and one in view but
            // occluded casts unless 0x20 is set. Neither option affects a shape that is plainly
            // visible.
            if (instance->GetCastShadowMaterialCount() != 0 &&
                (inView || (options & kOptionNoShadowOutsideView) == 0) &&
                (!occluded || (options & kOptionNoShadowWhenOccluded) == 0)) {
                ShadowsAddCaster(shadows, object);
            }
        }

        const SceneObjectList& effects = scene->GetKindSet(3);
        for (u32 i = 0; i < effects.GetCount(); ++i) {
            Object* object = effects[i];
            if (!IsAdmitted(*this, sectors, cameraSector, object)) {
                continue;
            }
            const auto* sfx = static_cast<ObjectSfxAttributes*>(object->GetAttributes(Object::kAttributeSfx));
            if (sfx == nullptr || sfx->HasContent() == 0 || !IsObjectInView(object)) {
                continue;
            }
            if (SurvivesOcclusion(*this, camera, eye, object, mainView)) {
                Append(visibleEffects, object);
            }
        }

        const SceneObjectList& lights = scene->GetKindSet(2);
        for (u32 i = 0; i < lights.GetCount(); ++i) {
            Object* object = lights[i];
            if (!IsShown(object) || IsFadedOut(object)) {
                continue;
            }
            const auto* light = static_cast<ObjectLightAttributes*>(object->GetAttributes(Object::kAttributeLight));
            // Masking with 0x5 and comparing with 0x5 demands both bits; testing for non-zero
            // would let a light through with either one.
            if (light == nullptr ||
                (light->GetFlags() & (kLightDynamic | kLightActive)) != (kLightDynamic | kLightActive) ||
                !PassesPassExclusion(*this, object)) {
                continue;
            }
            const bool directional = light->GetType() == LightRecord::kTypeDirectional;
            // A directional light reaches everywhere, so neither its bounds nor an occlusion
            // result may remove it.
            if (!directional && !IsObjectInView(object)) {
                continue;
            }
            const Object* fading = FindFadingObject(object);
            if (fading != nullptr && !(fading->GetFadeFactor() > 0.0f)) {
                continue;
            }
            const float fade = fading != nullptr ? fading->GetFadeFactor() : 1.0f;
            if (!IsAlwaysVisible(object)) {
                if (mainView && CameraIsOutside(eye, object)) {
                    OcclusionOffer(occlusion, camera, object);
                }
                if (!directional && OcclusionIsOccluded(occlusion, camera, object)) {
                    continue;
                }
            }
            // The two lists stay entry for entry.
            if (visibleLights.Add(object) < 0) {
                continue;
            }
            if (lightRecords.Add(MakeLightRecord(object, light, fade)) < 0) {
                // Light i and record i must describe the same light, so the object just added is
                // taken out again when its record cannot be stored.
                visibleLights.RemoveLast();
                continue;
            }
            if ((light->GetFlags() & kLightCastsShadows) != 0 && ShadowsEnabled(shadows)) {
                ShadowsAddLight(shadows, object);
            }
        }

        const SceneObjectList& projectors = scene->GetKindSet(9);
        for (u32 i = 0; i < projectors.GetCount(); ++i) {
            Object* object = projectors[i];
            if (!IsShown(object) || !PassesPassExclusion(*this, object)) {
                continue;
            }
            const Object* fading = FindFadingObject(object);
            // Only the nearest fading object is asked here, while the loops above also test the
            // rest of the chain through IsFadedOut.
            if (fading != nullptr && !(fading->GetFadeFactor() > 0.0f)) {
                continue;
            }
            const auto* projector =
                static_cast<ObjectProjectorAttributes*>(object->GetAttributes(Object::kAttributeProjector));
            // A projector without a map, or with a zero low byte in its colour, is dropped before
            // the more costly view test.
            if (projector == nullptr || (projector->GetColor() & 0xFFu) == 0 ||
                projector->GetMapKind() == ObjectProjectorAttributes::kMapNone || !IsObjectInView(object)) {
                continue;
            }
            if (!SurvivesOcclusion(*this, camera, eye, object, mainView)) {
                continue;
            }
            if (visibleProjectors.Add(object) < 0) {
                continue;
            }
            // Opacity i belongs to projector i, so a failed second add undoes the first.
            if (projectorOpacities.Add(fading != nullptr ? fading->GetFadeFactor() : 1.0f) < 0) {
                visibleProjectors.RemoveLast();
            }
        }
    }

    // Runs after collection because it reads the finished visibleShapes list. Shapes kept only as
    // shadow casters are not in that list and get no draw items.
    BuildMeshDrawItems(camera);
    BuildEffectDrawItems(camera);
    return true;
}

// Empties the shadow lists that CollectVisibleSet fills, so it has to run before that call;
// afterwards it would throw away the receivers, casters and lights just gathered. With shadows off
// it changes nothing and still returns true.
bool Renderer::CollectShadowObjects(Object* camera) {
    (void)camera;
    if (!ShadowsEnabled(shadows)) {
        return true;
    }
    ShadowsBeginCollection(shadows, scene);
    // Terrain chunks join the shadow lists once chunks carry their objects.
    return true;
}

// [SECTION] Draw items

namespace {

// Pixel format codes treated as carrying alpha. IsOpaque depends on this list, so a format left
// out of it does not move a subset to the transparent items.
constexpr u8 kAlphaFormats[] = {3, 5, 7, 9, 12, 13, 20, 21, 26, 27, 28};

bool HasAlphaFormat(const GFXTexture* texture) {
    if (texture == nullptr) {
        return false;
    }
    const u8 format = texture->GetPixelFormat();
    for (u8 f : kAlphaFormats) {
        if (f == format) {
            return true;
        }
    }
    return false;
}

// Both ends count: modes 6, 7 and 8 block batching. A missing modifier blocks nothing.
bool IsModifierBlockingBatch(const TextureCoordinateModifier* modifier) {
    return modifier != nullptr && modifier->mode >= 6 && modifier->mode <= 8;
}

// Any single failed test rules the subset out. What remains is small, unlit, unskinned and
// unfaded, with one of four vertex formats and no special per-instance data.
bool IsBatchable(const Renderer& renderer, const GFXMeshInstance* instance, u32 subset, const GFXMaterial* material,
                 const GFXVertexBuffer* vertices, float fade) {
    const u32 flags = material->GetMaterialFlags();
    const u8 format = vertices->GetFormatCode();
    const u8 instanceFlags = instance->GetFlags();
    // A subset with exactly batchMaxSubsetVertices vertices still qualifies.
    if (vertices->GetCount() > renderer.batchMaxSubsetVertices ||
        !(format == 1 || format == 15 || format == 17 || format == 18)) {
        return false;
    }
    if ((flags & GFXMaterial::kFlagLit) != 0 || (flags & 0x100004u) != 0 || material->GetEffectMapMode() == 10) {
        return false;
    }
    // Both lightmap bits must be set and this subset must really have its own lightmap
    // coordinates; a lightmap flag alone does not prevent batching.
    if ((instanceFlags & (GFXMeshInstance::kFlagLightmap | GFXMeshInstance::kFlagLightmapUVs)) ==
            (GFXMeshInstance::kFlagLightmap | GFXMeshInstance::kFlagLightmapUVs) &&
        instance->GetSubsetLightmapUVs(subset) != nullptr) {
        return false;
    }
    if ((instanceFlags & GFXMeshInstance::kFlagOverrides) != 0) {
        const GFXMeshInstanceOverride* record = instance->GetSubsetOverride(subset);
        // Override bits inside 0x1800 are tolerated: flags of 0x0800 pass, 0x0801 do not. On an
        // instance with overrides any effect map 0 modifier blocks batching, not just modes 6 to
        // 8.
        if ((record != nullptr && (record->flags & ~0x1800u) != 0) ||
            (flags & GFXMaterial::kFlagEffectMap0Modifier) != 0) {
            return false;
        }
    }
    if ((instanceFlags & GFXMeshInstance::kFlagSkinned) != 0) {
        return false;
    }
    if ((flags & GFXMaterial::kFlagEffectMap0Modifier) != 0 &&
        IsModifierBlockingBatch(material->GetEffectMap0Modifier())) {
        return false;
    }
    if ((flags & GFXMaterial::kFlagEffectMap1Modifier) != 0 &&
        IsModifierBlockingBatch(material->GetEffectMap1Modifier())) {
        return false;
    }
    return fade > kOpaqueThreshold;
}

bool IsOpaque(const GFXMeshInstance* instance, u32 subset, const GFXMaterial* material, float fade, float time) {
    // An instance opacity of 254 at full fade gives about 0.996 and so counts as transparent. The
    // negated comparison sends a NaN fade the same way. The material's own opacity must be exactly
    // 255.
    if (!(fade * (instance->GetOpacity() / 255.0f) >= kOpaqueThreshold) || material->GetOpacity() != 255) {
        return false;
    }
    const u32 flags = material->GetMaterialFlags();
    const u32 flags2 = material->GetMaterialFlags2();
    if (material->GetEffectMapMode() != 0 &&
        ((flags & (0x1u | 0x2020000u | 0x8000000u)) != 0 || (flags2 & 0x12u) != 0)) {
        const GFXTexture* map = material->GetEffectMap0Texture(time);
        // A map with an alpha format makes the subset transparent, unless the material sets
        // kFlagTextureAlphaMode.
        if (map != nullptr && HasAlphaFormat(map) && (flags & GFXMaterial::kFlagTextureAlphaMode) == 0) {
            return false;
        }
    }
    // Any one of these bits sends the subset to the transparent list, however opaque its colour
    // and textures are.
    if ((flags & 0x40000040u) != 0 || (flags & 0x80000000u) != 0 || (flags2 & 0x20u) != 0) {
        return false;
    }
    // An override texture with alpha decides on its own; the kFlagTextureAlphaMode exception for
    // the material's map does not apply here.
    if (HasAlphaFormat(instance->GetSubsetEffectMap0OverrideTexture(subset, time))) {
        return false;
    }
    if ((instance->GetFlags() & GFXMeshInstance::kFlagOverrides) != 0) {
        const GFXMeshInstanceOverride* record = instance->GetSubsetOverride(subset);
        // The override's opacity counts only when it has weight: opacity 0.5 with weight 0 leaves
        // the subset opaque.
        if (record != nullptr && record->opacityWeight > 1e-6f && record->opacity < kOpaqueThreshold) {
            return false;
        }
    }
    return true;
}

// Draws the subset's triangles that the frustum sees into the instance's
// culling buffer; false when nothing is left or the cull cannot run.
bool CullSubsetTriangles(const Plane planes[6], Object* object, GFXMeshInstance* instance, const GFXMeshSubset* subset,
                         u32 index) {
    GFXIndexBuffer* output = instance->GetSubsetCullingIndexBuffer(index);
    const GFXMeshSubsetTree* tree = subset->GetCullingData();
    if (output == nullptr || tree == nullptr) {
        return false;
    }
    Frustum frustum;
    for (u32 i = 0; i < Frustum::kPlaneCount; ++i) {
        frustum.planes[i] = planes[i];
    }
    // The inverse matrix is handed over so the tree can relate the global frustum planes to the
    // subset's local space without transforming its triangles.
    const Matrix44& toLocal = object->GetTransform().GetInverseGlobalMatrix();
    return tree->CollectVisibleIndices(output, frustum, &toLocal) && output->GetDrawCount() > 0;
}

bool SortsBefore(const DrawItem& a, const DrawItem& b, int (*compare)(const DrawItem*, const DrawItem*)) {
    return compare(&a, &b) < 0;
}

template <typename List>
void SortItems(List& list, int (*compare)(const DrawItem*, const DrawItem*)) {
    // std::sort needs a strict ordering and does not keep the order of equal items, so the
    // comparators add serials after the main keys. Lists of fewer than two items are left as they
    // are.
    DrawItem* first = list.GetItems();
    if (first == nullptr || list.GetCount() < 2) {
        return;
    }
    std::sort(first, first + list.GetCount(),
              [compare](const DrawItem& a, const DrawItem& b) { return SortsBefore(a, b, compare); });
}

}  // namespace

// Turns each visible shape into one item per drawable subset, sent to the opaque or transparent
// list, plus one item per curve. Fade, distance and size are worked out once per object and shared
// by its subsets.
void Renderer::BuildMeshDrawItems(Object* camera) {
    opaqueItems.Clear(false);
    transparentItems.Clear(false);
    curveItems.Clear(false);

    const Vector3 eye = camera != nullptr ? camera->GetGlobalPosition() : Vector3{0.0f, 0.0f, 0.0f};
    const auto* lens = camera != nullptr
                           ? static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))
                           : nullptr;
    // Without camera attributes the scale is 2 here, whereas the terrain code uses 1.
    const float detailScale = lens != nullptr ? lens->GetLevelOfDetailScale() : 2.0f;
    const float time = device != nullptr ? device->DeviceTime : 0.0f;

    for (u32 i = 0; i < visibleShapes.GetCount(); ++i) {
        Object* object = visibleShapes[i];
        auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
        if (shape == nullptr) {
            continue;
        }
        GFXMeshInstance* instance = shape->GetMeshInstance();
        const GFXMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
        // A shape without a mesh is kept when it has curves; its subset count is then 0 and only
        // the curve loop runs.
        if (mesh == nullptr && shape->GetCurveCount() == 0) {
            continue;
        }
        const float distanceSq = DistanceSquared(eye, object->GetBoundingSphere().center);
        const float sizeFactor = ScreenSizeFactor(object, eye, detailScale);
        const float fade = ChainFadeFactor(object);

        const u32 subsetCount = mesh != nullptr ? mesh->GetSubsetCount() : 0;
        for (u32 j = 0; j < subsetCount; ++j) {
            const GFXMeshSubset* subset = mesh->GetSubset(j);
            // An instance may hold fewer materials than the mesh has subsets, so the index is
            // checked before the lookup.
            GFXMaterial* material = j < instance->GetSubsetMaterialCount() ? instance->GetSubsetMaterial(j) : nullptr;
            const GFXVertexBuffer* vertices = instance->GetSubsetVertexBuffer(j);
            if (subset == nullptr || vertices == nullptr || vertices->GetCount() == 0) {
                continue;
            }
            const u8 instanceFlags = instance->GetFlags();
            const u32 options = instance->GetOptions();
            // Skinned subsets and billboards are not drawn where their stored box lies, so testing
            // that box could remove something visible. They rely on the object test made during
            // collection.
            if ((instanceFlags & GFXMeshInstance::kFlagSkinned) == 0 && (options & kOptionBillboards) == 0 &&
                !IsSubsetInView(&subset->GetBoundingBox(), &object->GetTransform())) {
                continue;
            }
            // The replacement material may be null as well, so a second test drops the subset in
            // that case.
            if (material == nullptr) {
                material = missingMaterial;
            }
            if (material == nullptr) {
                continue;
            }
            // Triangles are culled only for instances that carry culling buffers and fill the
            // screen. The size factor never exceeds 1, so the comparison means exactly 1. A subset
            // with no triangles left is dropped.
            if ((instanceFlags & GFXMeshInstance::kFlagCullingBuffers) != 0 &&
                instance->GetSubsetCullingIndexBuffer(j) != nullptr && sizeFactor >= 1.0f &&
                !CullSubsetTriangles(frustum, object, instance, subset, j)) {
                continue;
            }
            const bool batchable = IsBatchable(*this, instance, j, material, vertices, fade);
            const bool colorStream = (instanceFlags & GFXMeshInstance::kFlagVertexColors) != 0 &&
                                     instance->GetSubsetVertexColors(j) != nullptr;
            DrawItem item = {};
            item.kind = static_cast<u8>((batchable ? DrawItem::kKindBatchable : 0) |
                                        (colorStream ? DrawItem::kKindColorStream : 0));
            item.vertexFormat = vertices->GetFormatCode();
            item.object = object;
            item.material = material;
            item.instance = instance;
            item.subset = j;
            item.distanceSq = distanceSq;
            item.sizeFactor = sizeFactor;
            item.opacity = fade;
            const u16 order = material->GetParameterA();
            if (IsOpaque(instance, j, material, fade, time)) {
                // The extra 0x100 puts drawn-first items ahead, since groups sort in descending
                // order: order 5 becomes 261 and precedes a plain 5. This holds as long as
                // ordinary orders stay below 256.
                item.group = static_cast<u16>(((options & kOptionDrawnFirst) != 0 ? 0x100 : 0) + order);
                Append(opaqueItems, item);
            } else {
                item.group = order;
                Append(transparentItems, item);
            }
        }

        // Curves get no frustum test of their own and stay in collection order, as curveItems is
        // not sorted.
        for (u32 c = 0; c < shape->GetCurveCount(); ++c) {
            CurveItem item = {};
            item.object = object;
            item.curve = shape->GetCurveAt(c);
            item.sizeFactor = sizeFactor;
            item.opacity = fade;
            Append(curveItems, item);
        }
    }

    // This device draws opaque items in material order.
    SortItems(opaqueItems, &Renderer::CompareOpaqueItemsByMaterial);
    // Transparent items are sorted far to near within a group, because blending needs what lies
    // behind to be drawn first.
    SortItems(transparentItems, &Renderer::CompareTransparentItems);
}

// Builds particle and trail items from visibleEffects and divides them by the water surface, so
// that the passes can draw the two sides separately.
void Renderer::BuildEffectDrawItems(Object* camera) {
    farParticleItems.Clear(false);
    nearParticleItems.Clear(false);
    farTrailItems.Clear(false);
    nearTrailItems.Clear(false);

    const Vector3 eye = camera != nullptr ? camera->GetGlobalPosition() : Vector3{0.0f, 0.0f, 0.0f};
    bool split = false;
    bool cameraAbove = false;
    float height = 0.0f;
    // The split applies only when the ocean takes its refraction from the frame. Otherwise every
    // effect goes to the near lists and the far lists stay empty.
    if (scene != nullptr && scene->HasOcean() &&
        (scene->GetOceanSettings().Flags & SceneOceanSettings::kFlagRefractionFromFrame) != 0) {
        split = true;
        height = scene->GetOceanSettings().WaveHeight;
        cameraAbove = height < eye.y;
    }

    for (u32 i = 0; i < visibleEffects.GetCount(); ++i) {
        Object* object = visibleEffects[i];
        const auto* sfx = static_cast<ObjectSfxAttributes*>(object->GetAttributes(Object::kAttributeSfx));
        if (sfx == nullptr) {
            continue;
        }
        const float fade = ChainFadeFactor(object);
        const Vector3& centre = object->GetBoundingSphere().center;
        // Far means on the other side of the surface from the camera. With the surface at 2 and
        // the camera at 10, an effect at -3 is far; with the camera at -5, one at 6 is far. A
        // centre exactly at the surface counts as near.
        const bool farSide = split && (cameraAbove ? centre.y < height : height < centre.y);
        const float distanceSq = DistanceSquared(eye, centre);

        // One item is filled with the object's shared values and reused; the loops below change
        // only its instance and group.
        DrawItem item = {};
        item.object = object;
        item.distanceSq = distanceSq;
        item.opacity = fade;
        for (u32 e = 0; e < sfx->GetParticleSystemCount(); ++e) {
            GFXParticleSystemInstance* emitter = sfx->GetParticleSystemAt(e);
            if (emitter == nullptr || emitter->GetParticleSystem() == nullptr) {
                continue;
            }
            item.instance = emitter;
            // The low byte of the system's flags is its draw group, and higher values are drawn
            // first.
            item.group = static_cast<u16>(emitter->GetParticleSystem()->GetSystemFlags() & 0xFFu);
            Append(farSide ? farParticleItems : nearParticleItems, item);
        }
        for (u32 t = 0; t < sfx->GetPolygonTrailCount(); ++t) {
            GFXPolygonTrailInstance* trail = sfx->GetPolygonTrailAt(t);
            if (trail == nullptr || trail->GetTrail() == nullptr) {
                continue;
            }
            item.instance = trail;
            // All trails share one group, so CompareTrailItems in effect orders them by their
            // object's creation serial.
            item.group = 127;
            Append(farSide ? farTrailItems : nearTrailItems, item);
        }
    }

    SortItems(farParticleItems, &Renderer::CompareParticleItems);
    SortItems(nearParticleItems, &Renderer::CompareParticleItems);
    SortItems(farTrailItems, &Renderer::CompareTrailItems);
    SortItems(nearTrailItems, &Renderer::CompareTrailItems);
}

// [SECTION] View tests

bool Renderer::IsObjectInView(Object* object) const {
    // Runs from cheap to exact: the sector stamp, then the sphere against each plane, then the
    // box.
    const SceneSectorManager* sectors = scene != nullptr ? scene->GetSectorManager() : nullptr;
    if (sectors != nullptr && sectors->IsObjectOutsideStamp(object->GetSector())) {
        return false;
    }
    const Sphere& sphere = object->GetBoundingSphere();
    for (const Plane& plane : frustum) {
        // A sphere that just touches a plane from behind is already out: with radius 5, a distance
        // of -5 is rejected and -4.9 goes on to the box test.
        if (plane.Distance(sphere.center) <= -sphere.radius) {
            return false;
        }
    }
    Frustum planes;
    for (u32 i = 0; i < Frustum::kPlaneCount; ++i) {
        planes.planes[i] = frustum[i];
    }
    return planes.IsBoxVisible(object->GetBoundingBox());
}

// Accepts at once when the transformed box centre lies inside all planes. Only otherwise are the
// eight corners transformed and tested as a box.
bool Renderer::IsSubsetInView(const Box* subsetBox, Transform* objectTransform) const {
    Vector3 centre = subsetBox->Center();
    objectTransform->LocalToGlobal(centre, true, true, true, true);
    bool inside = true;
    for (const Plane& plane : frustum) {
        // Written as a negation so that a NaN distance leads to the full test instead of being
        // accepted.
        if (!(plane.Distance(centre) >= 0.0f)) {
            inside = false;
            break;
        }
    }
    if (inside) {
        return true;
    }
    Box bounds = {};
    for (u32 corner = 0; corner < 8; ++corner) {
        // The three bits of the corner number choose max or min per axis: corner 5, binary 101,
        // takes max x, min y and max z.
        Vector3 p = {(corner & 1) != 0 ? subsetBox->max.x : subsetBox->min.x,
                     (corner & 2) != 0 ? subsetBox->max.y : subsetBox->min.y,
                     (corner & 4) != 0 ? subsetBox->max.z : subsetBox->min.z};
        objectTransform->LocalToGlobal(p, true, true, true, true);
        if (corner == 0) {
            // The first corner starts the box. Growing it from the zeroed value would always
            // include the origin and make the box too large.
            bounds.min = bounds.max = p;
        } else {
            bounds.AddPoint(p);
        }
    }
    Frustum planes;
    for (u32 i = 0; i < Frustum::kPlaneCount; ++i) {
        planes.planes[i] = frustum[i];
    }
    // The axis-aligned box around the rotated corners is at least as large as the subset's own
    // box, so a subset just outside may be kept.
    return planes.IsBoxVisible(bounds);
}

// [SECTION] Comparators
//
// Materials and objects are ordered by creation serial, not address, so a
// frame sorts the same way run to run. A distance that is not finite sorts
// as +infinity (NaN would break the ordering).

namespace {

// Compares instead of subtracting, because an unsigned difference wraps: 1 - 3 would be 4294967294
// and read as the wrong sign.
int Order(u32 a, u32 b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

float DistanceKey(float d) {
    return std::isfinite(d) ? d : HUGE_VALF;
}

// Two distances that are not finite compare as equal, which leaves the decision to the next key.
int OrderDistance(float a, float b) {
    const float ka = DistanceKey(a);
    const float kb = DistanceKey(b);
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

// The arguments are swapped to get descending order, so group 261 comes before group 5.
int OrderGroupDescending(const DrawItem* a, const DrawItem* b) {
    return Order(b->group, a->group);
}

// A null pointer gets serial 0, which keeps the comparison defined when an item has no object or
// material.
u32 SerialOf(const Object* object) {
    return object != nullptr ? object->GetCreationSerial() : 0;
}

u32 SerialOf(const GFXMaterial* material) {
    return material != nullptr ? material->GetCreationSerial() : 0;
}

}  // namespace

// Within a group, items of one material stay together, which saves material changes. Inside such a
// run nearer items come first, so the depth test can reject what they cover. Object serial and
// subset number settle the remaining ties.
int Renderer::CompareOpaqueItemsByMaterial(const DrawItem* a, const DrawItem* b) {
    int r = OrderGroupDescending(a, b);
    if (r == 0) {
        r = Order(SerialOf(a->material), SerialOf(b->material));
    }
    if (r == 0) {
        r = OrderDistance(a->distanceSq, b->distanceSq);
    }
    if (r == 0) {
        r = Order(SerialOf(a->object), SerialOf(b->object));
    }
    return r != 0 ? r : Order(a->subset, b->subset);
}

// Puts distance directly after the group, so near items come first even when that makes materials
// alternate.
int Renderer::CompareOpaqueItems(const DrawItem* a, const DrawItem* b) {
    int r = OrderGroupDescending(a, b);
    if (r == 0) {
        r = OrderDistance(a->distanceSq, b->distanceSq);
    }
    if (r == 0) {
        r = Order(SerialOf(a->object), SerialOf(b->object));
    }
    return r != 0 ? r : Order(a->subset, b->subset);
}

// The distances are swapped to draw from far to near: a squared distance of 400 comes before 25.
// Subsets of one object share their distance, so the subset number orders them.
int Renderer::CompareTransparentItems(const DrawItem* a, const DrawItem* b) {
    int r = OrderGroupDescending(a, b);
    if (r == 0) {
        r = OrderDistance(b->distanceSq, a->distanceSq);
    }
    if (r == 0) {
        r = Order(SerialOf(a->object), SerialOf(b->object));
    }
    return r != 0 ? r : Order(a->subset, b->subset);
}

// Orders far to near like the transparent items but ends at the object serial. Two systems of one
// object with the same group compare as equal, and their relative order is not fixed.
int Renderer::CompareParticleItems(const DrawItem* a, const DrawItem* b) {
    int r = OrderGroupDescending(a, b);
    if (r == 0) {
        r = OrderDistance(b->distanceSq, a->distanceSq);
    }
    return r != 0 ? r : Order(SerialOf(a->object), SerialOf(b->object));
}

// Distance plays no part here: trails of one group follow the creation order of their objects, so
// moving the camera does not reorder them.
int Renderer::CompareTrailItems(const DrawItem* a, const DrawItem* b) {
    const int r = OrderGroupDescending(a, b);
    return r != 0 ? r : Order(SerialOf(a->object), SerialOf(b->object));
}
