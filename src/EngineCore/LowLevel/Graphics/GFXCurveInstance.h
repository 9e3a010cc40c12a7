#pragma once

// GFXCurveInstance: a curve an object shows, with the packed RGBA colours
// (R<<24 | G<<16 | B<<8 | A) of its start and its end.

#include "EngineCore/LowLevel/Core/Math/Curve.h"
#include "EngineCore/LowLevel/Graphics/GFXInstance.h"

class GFXCurveInstance : public GFXInstance {
public:
    GFXCurveInstance() = default;
    GFXCurveInstance(const GFXCurveInstance&) = default;
    GFXCurveInstance& operator=(const GFXCurveInstance&) = default;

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
