#pragma once

// What the geometry draw reads besides its bound objects: the renderer's
// light records, the projector items of the frame, per-draw texture
// coordinate modifiers and the program binding of a pass.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"

class GFXDevice;
class Resource;

// A light as the renderer keeps it; the device stores only pointers.
struct GFXLightRecord {
    enum Type : u16 { kTypePoint = 1, kTypeDirectional = 2 };
    enum Flag : u16 {
        kFlagThirdList = 0x100,  // the flagged point list
        kFlagFront = 0x200,      // first in its list
        kFlagSecondSet = 0x400,  // light set 1
    };

    u16 Type;
    u16 Flags;
    float Position[3];  // direction for directional lights
    float InverseRange;
    u32 Color;  // 0xRRGGBBAA; below 256 counts as black
};

// The three light lists of a set or a pass.
enum GFXLightList : u32 { kLightListDirectional = 0, kLightListPoint, kLightListFlaggedPoint, kLightListCount };

// A projector of the frame. The map is the caller's: no reference is held.
struct GFXProjectorItem {
    float Box[6];  // minimum x, y, z, maximum x, y, z
    Matrix44 View;
    Matrix44 Projection;
    float Near;
    float Far;
    u32 Color;
    u8 Kind;
    u8 MapKind;  // a material layer kind
    Resource* Map;
};

// Per-layer texture coordinate override; neutral is offsets 0, scales 1,
// no rotation.
struct GFXTexCoordModifier {
    float OffsetU;
    float OffsetV;
    float ScaleU;
    float ScaleV;
    float Rotation;
};

// The program binding of one pass, in the order the passes call it. Tests
// install one on the device to record or stand in for the steps; without
// it the device runs its own.
class GFXProgramBinder {
public:
    virtual ~GFXProgramBinder() = default;
    virtual bool CommitRenderState(GFXDevice* device) = 0;
    virtual bool PrepareVertexStage(GFXDevice* device) = 0;
    virtual bool PrepareFragmentStage(GFXDevice* device) = 0;
    virtual bool BindDrawProgram(GFXDevice* device) = 0;
};
