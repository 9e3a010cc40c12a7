#pragma once

// MOVMovie: the movie resource (type 16). A material layer binds the
// texture of its current frame; decoding belongs to the class that
// implements it.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXTexture;

class MOVMovie : public Resource {
public:
    static constexpr i32 kResourceType = 16;

    MOVMovie() : Resource(kResourceType) {}

    // Decodes the frames that are due, then answers the texture holding
    // the current frame (null when there is none).
    virtual GFXTexture* GetFrameTexture() = 0;
};
