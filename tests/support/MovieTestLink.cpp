/*
 * Gives the movie code a graphics link of five plain functions and points the kernel's device and
 * movie player at test ones while a Scope lives. Textures asked for through the link come from the
 * ResourceFactory, so the class registrations in the constructor must stand before a movie asks
 * for one. The link's functions take no context pointer, which is why the two counters are static
 * and shared by all Scopes.
 */
#include "support/MovieTestLink.h"

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Movie/MOVGraphicsLink.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"

namespace movie_test {

std::atomic<int> Scope::windowClears{0};
std::atomic<int> Scope::texturesReleased{0};

namespace {

GFXTexture* Create(u16 width, u16 height, const u8* pixels) {
    auto* texture =
        static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
    if (texture == nullptr) {
        return nullptr;
    }
    if (!texture->CreateRGBA(width, height, 1, GFXTexture::kUsageUpdatable, 0, 0, pixels, GFXTexture::kPixelFormatRGBA,
                             1)) {
        // Calls the texture's own Release, not the link's, so a failed creation does not add to
        // texturesReleased.
        texture->Release();
        return nullptr;
    }
    return texture;
}

void Update(GFXTexture* texture, const u8* pixels, u16 width, u16 height) {
    texture->UpdateImage(pixels, 0, 0, width, height, 1);
}

void Release(GFXTexture* texture) {
    ++Scope::texturesReleased;
    texture->Release();
}

u32 MaxSize() {
    return 4096;
}

void ClearWindow() {
    ++Scope::windowClears;
}

const MOVGraphicsLink kLink{&Create, &Update, &Release, &MaxSize, &ClearWindow};

}  // namespace

Scope::Scope(MOVPlayer* player)
    : mPreviousDevice(Kernel::GetInstance()->GetGraphicsDevice()),
      mPreviousPlayer(Kernel::GetInstance()->GetMoviePlayer()) {
    Kernel::GetInstance()->SetGraphicsDeviceForTests(&mDevice);
    Kernel::GetInstance()->SetMoviePlayerForTests(player);
    ResourceFactory::RegisterClass(GFXTexture::kType, &GFXTexture::Allocate);
    ResourceFactory::RegisterClass(MOVMovie::kType, &MOVMovie::Create);
    MOVSetGraphicsLink(&kLink);
    // The counts start again with each Scope, so a test sees only its own.
    windowClears = 0;
    texturesReleased = 0;
}

// Undoes the constructor's steps in reverse. The body runs before mFactory and mDevice are
// destroyed, so the kernel no longer points at mDevice when it goes.
Scope::~Scope() {
    MOVSetGraphicsLink(nullptr);
    ResourceFactory::RegisterClass(MOVMovie::kType, nullptr);
    ResourceFactory::RegisterClass(GFXTexture::kType, nullptr);
    Kernel::GetInstance()->SetMoviePlayerForTests(mPreviousPlayer);
    Kernel::GetInstance()->SetGraphicsDeviceForTests(mPreviousDevice);
}

}  // namespace movie_test
