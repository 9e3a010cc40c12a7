/*
 * Maps script arguments to type numbers and packs float colours into bytes.
 */
#include "EngineCore/HighLevel/AI/ScriptAPIHelpers.h"

#include "EngineCore/LowLevel/Core/Base/Convert.h"

i32 OVXX::GetArgumentType(const AIVariable* arguments, u32 index) {
    // Index 0 is rejected before index - 1 can wrap; the caller keeps index within its argument
    // count.
    if (arguments == nullptr || index == 0) {
        return -1;
    }
    switch (arguments[index - 1].type) {
        case AIVariable::kTypeNil:
            return 0;
        case AIVariable::kTypeBoolean:
            return 1;
        case AIVariable::kTypeNumber:
            return 2;
        case AIVariable::kTypeString:
            return 3;
        case AIVariable::kTypeHandle:
            return 4;
        default:
            return -1;
    }
}

u8* PackColorRGBA(u8* out, float r, float g, float b, float a) {
    // For r 1, g 0.5, b 0, a 1, out[0] to out[3] become 255, 0, 127, 255.
    out[3] = SaturateCast<u8>(r * 255.0f);
    out[2] = SaturateCast<u8>(g * 255.0f);
    out[1] = SaturateCast<u8>(b * 255.0f);
    out[0] = SaturateCast<u8>(a * 255.0f);
    return out;
}
