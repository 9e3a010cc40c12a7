// The light family: kind, switches, colour and affected layers of an
// object's light attribute. Objects without a light are left alone.

#include <cmath>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::BadArgument;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// 1/255, the inverse of the scale in ColorByte, so that a byte of 255 reads back as 1.
constexpr float kByteToUnit = 0.003921569f;
// One layer for each bit of the 16-bit layer mask; the two widths have to stay in step.
constexpr u32 kLayerCount = 16;

ObjectLightAttributes* Light(const ScriptAPIArguments& args) {
    // Null stands for two cases, no object behind the handle and an object without a light, so
    // callers need a single test. The cast relies on kAttributeLight selecting attributes of
    // exactly this type.
    const Object* object = args.ObjectOf<Object>(0, AIModelManager::kHandleObject);
    return object != nullptr ? static_cast<ObjectLightAttributes*>(object->GetAttributes(Object::kAttributeLight))
                             : nullptr;
}

// x 255, truncated, saturated to 0..255; NaN (reported) gives 0.
u32 ColorByte(const ScriptAPIArguments& args, u32 index) {
    const float value = args.Number(index);
    // The report does not stop the conversion; NaN carries on to the test below.
    if (std::isnan(value)) {
        args.Report(index, BadArgument::kNotFinite);
    }
    const float scaled = value * 255.0f;
    // Written as a negated comparison so that NaN, which fails every ordered comparison, leaves
    // here along with zero and the negatives.
    if (!(scaled > 0.0f)) {
        return 0;
    }
    // The upper bound is tested before the cast, because converting a float beyond the integer's
    // range is undefined. 0.5 scales to 127.5 and gives 127; 2.0 and infinity give 255.
    return scaled >= 255.0f ? 255u : static_cast<u32>(scaled);
}

}  // namespace

i32 AIAPI::light::getType(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::light_getType, argc, arguments);
    ScriptAPIResults out(results);
    if (const ObjectLightAttributes* light = Light(args)) {
        out.Unsigned(light->GetType());
    } else {
        // Nil keeps "no light" apart from every type number.
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::light::isDynamic(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::light_isDynamic, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectLightAttributes* light = Light(args);
    // False covers both a light without the flag and an object without a light.
    out.Boolean(light != nullptr && (light->GetFlags() & ObjectLightAttributes::kFlagDynamic) != 0);
    return out.Done();
}

i32 AIAPI::light::isActive(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::light_isActive, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectLightAttributes* light = Light(args);
    out.Boolean(light != nullptr && (light->GetFlags() & ObjectLightAttributes::kFlagActive) != 0);
    return out.Done();
}

i32 AIAPI::light::setActive(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::light_setActive, argc, arguments);
    if (ObjectLightAttributes* light = Light(args)) {
        const u32 flags = light->GetFlags();
        // The flags share one word, so it is read, changed in one bit and written back; the
        // dynamic flag and the others survive.
        light->SetFlags(args.Boolean(1) ? flags | ObjectLightAttributes::kFlagActive
                                        : flags & ~static_cast<u32>(ObjectLightAttributes::kFlagActive));
    }
    return 0;
}

i32 AIAPI::light::setColor(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::light_setColor, argc, arguments);
    if (ObjectLightAttributes* light = Light(args)) {
        // Arguments 1 to 3 fill the word from the top byte down and the lowest byte is fixed at
        // 0xFF: 1, 0.5 and 0 give 0xFF7F00FF. The operands may be evaluated in any order, so
        // reports for several NaN arguments have no fixed order.
        light->SetColor(ColorByte(args, 1) << 24 | ColorByte(args, 2) << 16 | ColorByte(args, 3) << 8 | 0xFFu);
    }
    return 0;
}

i32 AIAPI::light::getColor(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::light_getColor, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectLightAttributes* light = Light(args);
    // Without a light the colour is 0, and the script still gets three numbers, all 0.
    const u32 color = light != nullptr ? light->GetColor() : 0u;
    // Same byte order as in setColor; the lowest byte is not returned. The trip through bytes
    // loses precision: 0.5 is stored as 127 and comes back as about 0.498.
    for (u32 shift : {24u, 16u, 8u}) {
        out.Number(static_cast<float>((color >> shift) & 0xFFu) * kByteToUnit);
    }
    return out.Done();
}

i32 AIAPI::light::setAffectedLayer(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::light_setAffectedLayer, argc, arguments);
    ObjectLightAttributes* light = Light(args);
    const u32 layer = args.Unsigned(1);
    // Layers are 0 to 15. The test comes before the shift below, where a larger number would lose
    // its bit in the 16-bit cast or shift past the word.
    if (light == nullptr || layer >= kLayerCount) {
        return 0;
    }
    const u16 bit = static_cast<u16>(1u << layer);
    const u16 mask = light->GetLayerMask();
    // The other layers keep their bits: clearing layer 3 of 0x000F leaves 0x0007. The inversion
    // works on a promoted int, hence the cast back to 16 bits.
    light->SetLayerMask(args.Boolean(2) ? static_cast<u16>(mask | bit) : static_cast<u16>(mask & ~bit));
    return 0;
}

i32 AIAPI::light::isLayerAffected(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::light_isLayerAffected, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectLightAttributes* light = Light(args);
    const u32 layer = args.Unsigned(1);
    // The order of the tests matters: the range check keeps the shift defined, since shifting by
    // 32 or more is not. A layer out of range reads as unaffected.
    out.Boolean(light != nullptr && layer < kLayerCount && (light->GetLayerMask() & (1u << layer)) != 0);
    return out.Done();
}
