// The projector family: the projected map by name, its movie, and the
// colour, opacity, frustum and affected layers of an object's projector
// attribute. Objects without a projector are left alone.

#include <cmath>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectProjectorAttributes.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// Gives scripts read and write access to the projector attribute of an object. Each call wraps its
// raw arguments under its own slot, gets the attribute from argument 0 through Projector and works
// on it directly, so nothing is kept here between calls. Colour and opacity share one packed
// 32-bit value, with three colour bytes on top and opacity in the lowest, and each setter keeps
// the other's bits. Without a projector, getters still write their results, as zeros or false. The
// movie calls depend on the map that setMap put in place and act only if its kind is a movie.
constexpr float kByteToUnit = 0.003921569f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
// Equals the number of bits in the u16 layer mask. A larger count would need a wider mask, as the
// casts to u16 in setAffectedLayer would drop the extra bits.
constexpr u32 kLayerCount = 16;

// Null if argument 0 gives no object or the object gives no such attribute. The static_cast checks
// nothing, so the attribute key and the type must stay matched.
ObjectProjectorAttributes* Projector(const ScriptAPIArguments& args) {
    const Object* object = args.ObjectOf<Object>(0, AIModelManager::kHandleObject);
    return object != nullptr
               ? static_cast<ObjectProjectorAttributes*>(object->GetAttributes(Object::kAttributeProjector))
               : nullptr;
}

// The number; NaN is reported.
float Checked(const ScriptAPIArguments& args, u32 index) {
    const float value = args.Number(index);
    // Only NaN is caught; an infinity passes this test. The value is returned even after a report,
    // so each caller decides what NaN turns into.
    if (std::isnan(value)) {
        args.Report(index, BadArgument::kNotFinite);
    }
    return value;
}

// x 255, truncated, saturated to 0..255; NaN gives 0.
u32 ColorByte(float value) {
    // 0.5 gives 127.5, which is cut to 127; 1.0 gives 255.
    const float scaled = value * 255.0f;
    // Negated on purpose: NaN fails every comparison, so it lands here with zero and the negatives
    // and never reaches the cast.
    if (!(scaled > 0.0f)) {
        return 0;
    }
    // Saturation comes before the cast, since converting a float beyond the range of u32 is
    // undefined. An infinity gives 255 this way.
    return scaled >= 255.0f ? 255u : static_cast<u32>(scaled);
}

// The movie a projector holds as its map, or null.
MOVMovie* Movie(const ScriptAPIArguments& args) {
    const ObjectProjectorAttributes* projector = Projector(args);
    // The kind has to be tested before the cast below, because GetMap has one return type for all
    // kinds and static_cast cannot tell a movie from a texture.
    if (projector == nullptr || projector->GetMapKind() != ObjectProjectorAttributes::kMapMovie) {
        return nullptr;
    }
    return static_cast<MOVMovie*>(projector->GetMap());
}

}  // namespace

i32 AIAPI::projector::setColor(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::projector_setColor, argc, arguments);
    if (ObjectProjectorAttributes* projector = Projector(args)) {
        // Arguments 1 to 3 fill bits 31-24, 23-16 and 15-8. For example 1, 0.5 and 0 give
        // 0xFF7F0000, and with an old opacity byte of 0x80 the stored value is 0xFF7F0080. A NaN
        // channel is reported and becomes 0.
        const u32 rgb =
            ColorByte(Checked(args, 1)) << 24 | ColorByte(Checked(args, 2)) << 16 | ColorByte(Checked(args, 3)) << 8;
        projector->SetColor(rgb | (projector->GetColor() & 0xFFu));
    }
    return 0;
}

i32 AIAPI::projector::getColor(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::projector_getColor, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectProjectorAttributes* projector = Projector(args);
    const u32 color = projector != nullptr ? projector->GetColor() : 0u;
    // From the top byte down, so the results follow the argument order of setColor. Truncation
    // shows on the way back: 0.5 was stored as 127 and reads as about 0.498.
    for (u32 shift : {24u, 16u, 8u}) {
        out.Number(static_cast<float>((color >> shift) & 0xFFu) * kByteToUnit);
    }
    return out.Done();
}

i32 AIAPI::projector::setOpacity(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::projector_setOpacity, argc, arguments);
    if (ObjectProjectorAttributes* projector = Projector(args)) {
        // Clears the low byte and fills it anew, leaving the colour alone. An opacity of 0.25
        // gives 63.75, stored as 63; NaN is reported and stored as 0.
        projector->SetColor((projector->GetColor() & ~0xFFu) | ColorByte(Checked(args, 1)));
    }
    return 0;
}

i32 AIAPI::projector::getOpacity(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::projector_getOpacity, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectProjectorAttributes* projector = Projector(args);
    // A stored 63 reads as about 0.247.
    out.Number(projector != nullptr ? static_cast<float>(projector->GetColor() & 0xFFu) * kByteToUnit : 0.0f);
    return out.Done();
}

i32 AIAPI::projector::setFieldOfView(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::projector_setFieldOfView, argc, arguments);
    if (ObjectProjectorAttributes* projector = Projector(args)) {
        // Scripts use degrees and the attribute radians: 90 becomes about 1.5708. NaN survives the
        // multiplication, so testing the product is enough.
        const float radians = Checked(args, 1) * kDegreesToRadians;
        // NaN would reach the projection: it takes the low bound.
        projector->SetFieldOfView(std::isnan(radians) ? ObjectProjectorAttributes::kMinFieldOfView : radians);
    }
    return 0;
}

i32 AIAPI::projector::getFieldOfView(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::projector_getFieldOfView, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectProjectorAttributes* projector = Projector(args);
    out.Number(projector != nullptr ? projector->GetFieldOfView() * kRadiansToDegrees : 0.0f);
    return out.Done();
}

i32 AIAPI::projector::setMinClipDistance(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::projector_setMinClipDistance, argc, arguments);
    if (ObjectProjectorAttributes* projector = Projector(args)) {
        const float distance = Checked(args, 1);
        // NaN, already reported by Checked, is replaced by the low bound. Other values, infinities
        // included, go on unchanged from here.
        projector->SetMinClipDistance(std::isnan(distance) ? ObjectProjectorAttributes::kMinNearDistance : distance);
    }
    return 0;
}

i32 AIAPI::projector::getMinClipDistance(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::projector_getMinClipDistance, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectProjectorAttributes* projector = Projector(args);
    out.Number(projector != nullptr ? projector->GetNearDistance() : 0.0f);
    return out.Done();
}

i32 AIAPI::projector::setMaxClipDistance(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::projector_setMaxClipDistance, argc, arguments);
    ObjectProjectorAttributes* projector = Projector(args);
    // No limit, but NaN is refused rather than fed to the projection.
    const float distance = Checked(args, 1);
    // The argument was read before this test, so NaN is reported even for an object without a
    // projector. With no bound to fall back on, NaN keeps the old distance, unlike in
    // setMinClipDistance.
    if (projector != nullptr && !std::isnan(distance)) {
        projector->SetMaxClipDistance(distance);
    }
    return 0;
}

i32 AIAPI::projector::getMaxClipDistance(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::projector_getMaxClipDistance, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectProjectorAttributes* projector = Projector(args);
    out.Number(projector != nullptr ? projector->GetFarDistance() : 0.0f);
    return out.Done();
}

// Argument 1 names the map and argument 2 gives its kind. A null or empty text clears the map,
// while each later failure returns with the present map untouched.
i32 AIAPI::projector::setMap(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::projector_setMap, argc, arguments);
    ObjectProjectorAttributes* projector = Projector(args);
    if (projector == nullptr) {
        return 0;
    }
    const char* text = args.Text(1);
    // Decided before the kind is read, so clearing works whatever argument 2 holds.
    if (text == nullptr || text[0] == '\0') {
        projector->ClearMap();
        return 0;
    }
    const u8 kind = args.Byte(2);
    const i32 type = ObjectProjectorAttributes::GetMapResourceType(kind);
    // Stops kinds that have no resource type. From here on the type loaded and the kind agree,
    // which the cast in the switch relies on.
    if (kind == ObjectProjectorAttributes::kMapNone || type == 0) {
        return 0;
    }
    // A null from SafeName leaves the map as it is; it does not clear it as an empty text does.
    const char* name = args.SafeName(1);
    ResourceFactory* factory = ResourceFactory::GetInstance();
    if (name == nullptr || factory == nullptr) {
        return 0;
    }
    // The running script's model is handed to the name resolution, or null when no instance is
    // running.
    const AIModelInstance* running = AIModelInstance::GetRunning();
    String resolved;
    AIModel::ResolveResourceName(resolved, WrappedString(name).Get(),
                                 running != nullptr ? running->GetModel() : nullptr);
    // A name that does not load keeps the old map.
    Resource* map = factory->GetResource(type, resolved);
    if (map == nullptr) {
        return 0;
    }
    // The default case casts to GFXPixelMap, so a new kind with a resource type of its own needs a
    // case here.
    switch (kind) {
        case ObjectProjectorAttributes::kMapTexture:
            projector->SetMapTexture(map);
            break;
        case ObjectProjectorAttributes::kMapTextureClip:
            projector->SetMapTextureClip(map);
            break;
        case ObjectProjectorAttributes::kMapRenderMap:
            projector->SetMapRenderMap(map);
            break;
        case ObjectProjectorAttributes::kMapMovie:
            projector->SetMapMovie(map);
            break;
        default:
            projector->SetMapPixelMap(static_cast<GFXPixelMap*>(map));
            break;
    }
    // Released after the setter, so this call's hold on the resource lasts until the projector has
    // been given it. The early returns above have no resource to release.
    map->Release();
    return 0;
}

i32 AIAPI::projector::playMapMovie(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::projector_playMapMovie, argc, arguments);
    if (MOVMovie* movie = Movie(args)) {
        movie->Play();
    }
    return 0;
}

i32 AIAPI::projector::pauseMapMovie(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::projector_pauseMapMovie, argc, arguments);
    if (MOVMovie* movie = Movie(args)) {
        movie->Pause();
    }
    return 0;
}

i32 AIAPI::projector::stopMapMovie(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::projector_stopMapMovie, argc, arguments);
    if (MOVMovie* movie = Movie(args)) {
        movie->Stop();
    }
    return 0;
}

i32 AIAPI::projector::setAffectedLayer(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::projector_setAffectedLayer, argc, arguments);
    ObjectProjectorAttributes* projector = Projector(args);
    const u32 layer = args.Unsigned(1);
    // Valid layers are 0 to 15. The test must precede the shift: 16 to 31 would vanish in the cast
    // to u16, and 32 or more is undefined.
    if (projector == nullptr || layer >= kLayerCount) {
        return 0;
    }
    const u16 bit = static_cast<u16>(1u << layer);
    const u16 mask = projector->GetLayerMask();
    // Layer 3 is bit 0x0008: switching it on turns mask 0x0011 into 0x0019, switching it off turns
    // that back into 0x0011. The other layers keep their state.
    projector->SetLayerMask(args.Boolean(2) ? static_cast<u16>(mask | bit) : static_cast<u16>(mask & ~bit));
    return 0;
}

i32 AIAPI::projector::isLayerAffected(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::projector_isLayerAffected, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectProjectorAttributes* projector = Projector(args);
    const u32 layer = args.Unsigned(1);
    // The order matters: the null test guards GetLayerMask and the range test guards the shift. A
    // layer of 16 or more answers false.
    out.Boolean(projector != nullptr && layer < kLayerCount && (projector->GetLayerMask() & (1u << layer)) != 0);
    return out.Done();
}
