#pragma once

// The movie tests' graphics side: textures made through the kernel's
// graphics device (a TextureMakingDevice) and counted uploads, installed
// as the movies' graphics link and the kernel's services for the scope.

#include <atomic>

#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Movie/MOVPlayer.h"
#include "support/HUDMediaFakes.h"

namespace movie_test {

// Installs a texture device, a resource factory with textures and movies,
// the graphics link and the kernel's movie player (the given one, or none:
// then nothing ticks the movies but the test) while it lives; the kernel's
// device and player are put back after.
class Scope {
public:
    explicit Scope(MOVPlayer* player = nullptr);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    ResourceFactory& Factory() { return mFactory; }
    TextureMakingDevice& Device() { return mDevice; }

    // Window clears asked for by the overlay, and textures released.
    static std::atomic<int> windowClears;
    static std::atomic<int> texturesReleased;

private:
    TextureMakingDevice mDevice;
    GFXDevice* mPreviousDevice;
    MOVPlayer* mPreviousPlayer;
    ResourceFactory mFactory;
};

}  // namespace movie_test
