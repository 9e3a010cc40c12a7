// GFXDevice's distortion passes: an animated wave of sines and cosines
// that fades out towards the image's edges, and offsets read from a map.
//
//  [SECTION] Wave
//  [SECTION] Offset map

#include <cmath>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceEffects.h"

using namespace effect_pass;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr double kSecondsPerDay = 86400.0;

}  // namespace

// [SECTION] Wave

bool GFXDevice::DrawWaveDistortionPass(const GFXTexture* texture, i32 mode, float alpha, float strength, float speed,
                                       float frequency) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (texture == nullptr || driver == nullptr || !ProgramsEnabled(this) ||
        !BindPair(this, 58, TexelMode(this, texture) ? 29 : 28)) {
        return false;
    }
    alpha = Finite(alpha, 0.0f);
    // The ranges keep the wave bounded: strength ends between 0 and 1, speed between 0 and 10, and
    // frequency stays at 0.1 or more, so it cannot reach zero.
    strength = Clamp(strength, 0.0f, 1.0f);
    speed = Clamp(speed, 0.0f, 10.0f);
    frequency = Clamp(frequency, 0.1f, 1000.0f);
    // Wrapped at a day like the device time, so the phase keeps its
    // precision in a long session.
    const float time = static_cast<float>(std::fmod(DeviceClock.GetElapsedSeconds(), kSecondsPerDay));
    VertexParam(driver, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    VertexParam(driver, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    // Speed counts full turns per second: speed 0.5 after 3 seconds is 1.5 turns, a phase of about
    // 9.42.
    FragmentParam(driver, 0, frequency, frequency, speed * kTwoPi * time, strength);
    // The 2 and -1 move a coordinate from 0 to 1 into -1 to 1, with the image's centre at 0 and
    // its edges at the ends.
    FragmentParam(driver, 1, 2.0f, -1.0f, 1.0f, 5.0f);
    FragmentParam(driver, 2, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()), 0.0f,
                  0.0f);
    BindUnit(driver, 0, texture);
    // Alpha is not among the program's parameters here; it goes only to the preset, where it
    // decides in modes 0 and 1 whether blending is on.
    SetEffectBlendMode(mode, alpha);
    DrawQuad(this);
    return true;
}

// [SECTION] Offset map

bool GFXDevice::DrawMapDistortionPass(const GFXTexture* texture, i32 mode, float alpha, float strength,
                                      const GFXTexture* map, float offsetU, float offsetV, float scaleU, float scaleV,
                                      u8 clampU, u8 clampV) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (texture == nullptr || map == nullptr || driver == nullptr || !ProgramsEnabled(this) ||
        !BindPair(this, 8, TexelMode(this, texture) ? 31 : 30)) {
        return false;
    }
    alpha = Finite(alpha, 0.0f);
    VertexParam(driver, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    VertexParam(driver, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    // Offset and scale have their own vertex parameters, so the map can be moved or tiled over the
    // image independently of the image's coordinates.
    VertexParam(driver, 2, Finite(offsetU, 0.0f), Finite(offsetV, 0.0f), 0.0f, 0.0f);
    VertexParam(driver, 3, Finite(scaleU, 0.0f), Finite(scaleV, 0.0f), 1.0f, 1.0f);
    FragmentParam(driver, 0, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()),
                  Finite(strength, 0.0f), 0.0f);
    // Turns a map channel into a signed offset with 127 as the rest value: 2 * 127 / 255 -
    // 0.99607843 = 0. Byte 0 gives about -0.996 and byte 255 about 1.004.
    FragmentParam(driver, 1, 2.0f, -0.99607843f, 0.0f, 0.0f);
    BindUnit(driver, 0, texture);
    BindUnit(driver, 1, map);
    // Only the value 1 clamps; every other value repeats the map on that axis.
    Wrap(driver, 1, clampU == 1 ? kWrapClamp : kWrapRepeat, clampV == 1 ? kWrapClamp : kWrapRepeat);
    SetEffectBlendMode(mode, alpha);
    DrawQuad(this);
    UnbindUnit(driver, 1);
    // Puts back the clamp that BeginEffectPass gives each unit, since later passes that use unit 1
    // do not set the wrap themselves.
    Wrap(driver, 1, kWrapClamp, kWrapClamp);
    return true;
}
