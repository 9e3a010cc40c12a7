#pragma once

// ShapeCurve: one curve of an object's shape, with the packed RGBA colours
// (R<<24 | G<<16 | B<<8 | A) of its start and its end, both opaque white
// when made. Destroying it frees each point's samples with the points.

#include "EngineCore/LowLevel/Core/Math/Curve.h"
#include "EngineCore/LowLevel/Graphics/GFXInstance.h"

class ShapeCurve : public GFXInstance {
public:
    ShapeCurve() = default;
    ShapeCurve(const ShapeCurve&) = default;
    ShapeCurve& operator=(const ShapeCurve&) = default;

    Curve& GetCurve() { return mCurve; }
    const Curve& GetCurve() const { return mCurve; }
    u32 GetStartColor() const { return mStartColor; }
    void SetStartColor(u32 color) { mStartColor = color; }
    u32 GetEndColor() const { return mEndColor; }
    void SetEndColor(u32 color) { mEndColor = color; }

private:
    Curve mCurve;
    u32 mStartColor = 0xFFFFFFFFu;
    u32 mEndColor = 0xFFFFFFFFu;
    u8 mReserved[2] = {};
};
