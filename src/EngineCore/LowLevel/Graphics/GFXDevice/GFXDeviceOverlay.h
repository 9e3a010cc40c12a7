#pragma once

// What the overlay draws share (GFXDevice_Overlay.cpp): the driver, the
// steps every draw repeats, and the overlay ring's reservations.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"

class GFXDevice;
class GFXDeviceGLES2;
class GFXTexture;

namespace gfx_overlay {


// Texel coordinates: a texture whose size is not a power of two on a
// device without full support for such textures.
bool UsesTexelCoordinates(const GFXDevice* device, const GFXTexture* texture);

// Identity, or the turn by rotation about (cx, cy) that keeps its angle in
// pixels whatever the viewport's aspect.
void RotationAbout(const GFXDevice* device, float cx, float cy, float rotation, Matrix44* out);

// Texture unit 0: the texture (or the white one) with its sampling; only
// changed values raise change bits.
void SetUnit0(GFXDevice* device, GFXDeviceGLES2* driver, const GFXTexture* texture, u32 wrapS, u32 wrapT,
              u32 minFilter, u32 magFilter);

// Blending on with the mode's factors (modes 0-2; others keep them).
void SetBlendMode(GFXDeviceGLES2* driver, u8 mode);

// The overlay pair for the blend mode and coordinates, with the two
// vertex parameters; false when it cannot be bound.
bool BindProgram(GFXDevice* device, GFXDeviceGLES2* driver, u8 blendMode, bool texel);

// The colour into its three slots.
void SetColor(GFXDeviceGLES2* driver, u32 color);

// A locked range of n ring vertices: behind the range end when it fits,
// else from vertex 0 with the buffer's old contents dropped.
struct RingWrite {
    u8* data;
    u32 stride;
    u32 position;  // byte offsets in a vertex
    u32 texCoord;
    u32 start;
    u32 count;
};
bool LockRing(GFXDevice* device, u32 n, RingWrite* write);
// Unlocks; the range end moves behind the written vertices.
void UnlockRing(GFXDevice* device, const RingWrite& write);
void PutVertex(const RingWrite& write, u32 index, float x, float y, float u, float v);
void PutPosition(const RingWrite& write, u32 index, float x, float y);

bool Finite(float v);

}  // namespace gfx_overlay
