// HUD action commands that move a component property to a target over a
// duration along an interpolation curve. Each step starts from the
// property's current value; the command re-reads its operands every run.

#include <cmath>

#include "EngineCore/HighLevel/HUD/HUDAction.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"

namespace {

// Maps a percentage from 0 to 100 onto 0 to 2. Positions then subtract 1 and so run from -1 to 1:
// 50 gives 0 as a position and 1 as a size.
constexpr float kPercent = 0.02f;

u8 StepByte(u8 value, u8 target, float f) {
    // The difference is taken in float because the target may lie below the value: from 200
    // towards 100 with f at 0.25 the step is -25, giving 175.
    const float v = static_cast<float>(value);
    return static_cast<u8>(FloatToU32(v + f * (static_cast<float>(target) - v)) & 0xFF);
}

// Each 8-bit channel is stepped separately, from the top byte down, so a change in one channel
// cannot carry into its neighbour.
u32 StepColor(u32 value, u32 target, float f) {
    u32 packed = 0;
    for (u32 shift = 32; shift != 0;) {
        shift -= 8;
        packed |= static_cast<u32>(StepByte(static_cast<u8>(value >> shift), static_cast<u8>(target >> shift), f))
                  << shift;
    }
    return packed;
}

float StepFloat(float value, float target, float f) {
    return value + f * (target - value);
}

}  // namespace

bool HUDAction::RunInterpolation(u8 code, u32 start, float dt) {
    HUDElement* c = ReadComponent();
    float numbers[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    u32 count = 1;
    // The number of target operands depends on the command. It has to match the program, or the
    // curve and the duration would be read from the wrong bytes.
    if (code == kCommandInterpolateComponentPosition || code == kCommandInterpolateComponentSize) {
        count = 2;
    } else if (code >= kCommandInterpolateComponentBackgroundColor && code <= kCommandInterpolateComponentBorderColor) {
        count = 4;
    }
    for (u32 i = 0; i < count; ++i) {
        numbers[i] = ReadNumber();
    }
    const u8 curve = ToByte(ReadNumber());
    // The operand is scaled by 0.001 to match dt, so 500 becomes 0.5.
    float d = ReadNumber() * 0.001f;
    ReadByte();
    if (!std::isfinite(d)) {
        d = 0.0f;
    }
    // A target that is not finite leaves the property alone.
    bool finite = true;
    for (u32 i = 0; i < count; ++i) {
        finite = finite && std::isfinite(numbers[i]);
    }
    // The elapsed time is cleared on this exit as well, because the next timed command starts
    // counting from the same field.
    if (c == nullptr || !finite) {
        commandTime = 0.0f;
        return true;
    }
    // The small margin absorbs rounding in the summed time steps. A duration of zero or less is
    // true at once, so the target is set on the first run and no factor is computed for it.
    const bool last = commandTime + 0.000001f >= d;
    float f = 1.0f;
    if (!last) {
        const float t1 = commandTime + dt < d ? commandTime + dt : d;
        // The factor is applied to the distance still left from the current value, not to the
        // distance from where the movement began.
        f = GetInterpolationFactor(curve, commandTime, t1, d);
    }
    bool reached = last;
    switch (code) {
        case kCommandInterpolateComponentPosition:
        case kCommandInterpolateComponentSize: {
            const float tx = numbers[0] * kPercent - (code == kCommandInterpolateComponentPosition ? 1.0f : 0.0f);
            const float ty = numbers[1] * kPercent - (code == kCommandInterpolateComponentPosition ? 1.0f : 0.0f);
            const bool isPosition = code == kCommandInterpolateComponentPosition;
            const float vx = isPosition ? c->position[0] : c->GetWidth();
            const float vy = isPosition ? c->position[1] : c->GetHeight();
            // A property already at its target ends the command early, whatever time remains.
            reached = reached || (vx == tx && vy == ty);
            const float nx = reached ? tx : StepFloat(vx, tx, f);
            const float ny = reached ? ty : StepFloat(vy, ty, f);
            if (isPosition) {
                c->position[0] = nx;
                c->position[1] = ny;
            } else {
                c->SetSize(nx, ny);
            }
            break;
        }
        case kCommandInterpolateComponentWidth:
        case kCommandInterpolateComponentHeight: {
            const bool isWidth = code == kCommandInterpolateComponentWidth;
            const float t = numbers[0] * kPercent;
            const float v = isWidth ? c->GetWidth() : c->GetHeight();
            reached = reached || v == t;
            const float n = reached ? t : StepFloat(v, t, f);
            if (isWidth) {
                // Width and height are set together, so the other dimension is passed back
                // unchanged.
                c->SetSize(n, c->GetHeight());
            } else {
                c->SetSize(c->GetWidth(), n);
            }
            break;
        }
        case kCommandInterpolateComponentRotation: {
            // Compared unwrapped: a target past a turn always takes its time.
            const float t = numbers[0] * kDegreesToRadians;
            reached = reached || c->rotation == t;
            const float n = WrapAngle(reached ? t : StepFloat(c->rotation, t, f));
            // A result that is not finite is dropped, and the rotation keeps its last value.
            if (std::isfinite(n)) {
                c->rotation = n;
            }
            break;
        }
        case kCommandInterpolateComponentOpacity:
        case kCommandInterpolateProgressValue: {
            const bool isOpacity = code == kCommandInterpolateComponentOpacity;
            const u8 t = ToByte(numbers[0]);
            const u8 v = isOpacity ? c->GetOpacity() : c->progressValue;
            reached = reached || v == t;
            const u8 n = reached ? t : StepByte(v, t, f);
            if (isOpacity) {
                c->SetOpacity(n);
            } else {
                c->progressValue = n;
            }
            break;
        }
        default: {
            // Bound by reference so that one piece of code can read and write whichever colour the
            // command names; the remaining code means the border.
            u32& field = code == kCommandInterpolateComponentBackgroundColor
                             ? c->backgroundColor
                             : (code == kCommandInterpolateComponentForegroundColor ? c->foregroundColor : c->borderColor);
            u32 t = 0;
            for (u32 i = 0; i < 4; ++i) {
                // The first number ends up in the top byte: bytes 1, 2, 3 and 4 pack to
                // 0x01020304.
                t = (t << 8) | ToByte(numbers[i]);
            }
            reached = reached || field == t;
            field = reached ? t : StepColor(field, t, f);
            break;
        }
    }
    if (reached) {
        commandTime = 0.0f;
        return true;
    }
    // Time stops exactly at the duration. With 0.48 elapsed, a step of 0.03 and a duration of 0.5
    // it becomes 0.5, and the next run then counts as the last and writes the exact target.
    commandTime = commandTime + dt < d ? commandTime + dt : d;
    programCounter = start;
    return false;
}
