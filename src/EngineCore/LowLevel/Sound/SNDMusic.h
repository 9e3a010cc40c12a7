#pragma once

// SNDMusic: resource type 13, a streamed music ("Musics/", "mus"). The
// device streams it from its file; the resource itself only checks that
// the file is there and keeps its name.

#include "EngineCore/Kernel/Resource.h"

class SNDMusic : public Resource {
public:
    static constexpr i32 kType = 13;

    SNDMusic();

    // Factory entry for the type; null (and an error line) when out of memory.
    static Resource* Create();

    void Release() override { DropReference(); }
    // True when the music file opens.
    bool Load() override;
    bool Reload() override { return Load(); }
    // Writes nothing.
    bool Save() override { return true; }
};
