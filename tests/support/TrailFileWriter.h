#pragma once

// Bytes of polygon trail files (".tra", class version 1) and of the trail
// instance chunk an object's effects attribute stores.

#include <string>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

struct TrailFileFields {
    u32 flags = 0;
    u16 maxSections = 32;
    float lifeTime = 1.0f;
    u8 middlePosition = 127;
    float period = 0.1f;
    u32 startColor = 0x80808080u;
    u32 middleColor = 0x80808040u;
    u32 endColor = 0x80808000u;
    float endWidth = 0.0f;
    std::string texture;
};

// The resource header, then the fields in file order.
std::string TrailFileBytes(const TrailFileFields& fields);
// A chunk: its byte size, version 1, the trail's name, both edge points.
std::string TrailInstanceChunkBytes(const std::string& trail, const Vector3& a, const Vector3& b);
