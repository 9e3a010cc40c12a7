/*
 * Builds the engine's service objects with MEM_NEW, each under a memory tag, and returns them as
 * raw pointers for the caller to hold. Two makers do extra wiring: the resource factory maker
 * first registers the creation function of each resource class and installs the movie graphics
 * link, and the movie player maker attaches the sound link. Both links are sets of plain functions
 * in unnamed namespaces, which let the movie code reach textures, the window and sound through
 * callbacks. Those functions look up the Kernel singleton or the ResourceFactory when called, so
 * they can be installed before the devices exist.
 */
#include "EngineCore/Startup/KernelServiceMaker.h"

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "EngineCore/HighLevel/Animation/AnimBank.h"
#include "EngineCore/HighLevel/Animation/AnimClip.h"
#include "EngineCore/HighLevel/Game/GameFactory.h"
#include "EngineCore/HighLevel/Game/LocalizationTable.h"
#include "EngineCore/HighLevel/HUD/HUDCursor.h"
#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/SceneFactory.h"
#include "EngineCore/HighLevel/Scene/SceneOceanUpdaterThread.h"
#include "EngineCore/HighLevel/Scripting/Script.h"
#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/HighLevel/Terrain/LocationDevice.h"
#include "EngineCore/HighLevel/Terrain/TerrainHeightMap.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/Kernel/XMLTemplate.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemUpdaterThread.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXTextureClip.h"
#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"
#include "EngineCore/LowLevel/Sound/SNDMusic.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "EngineCore/LowLevel/Video/VIDDevice.h"
// Movies: the player and its link to the sound device.
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Movie/MOVGraphicsLink.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "EngineCore/LowLevel/Movie/MOVPlayer.h"

// Movies: the textures and the overlay's window clear come from the
// graphics side.
namespace {
// Returns a one-level updatable RGBA texture filled from the pixels, or null on failure. The
// caller owns the result and gives it back through ReleaseMovieTexture.
GFXTexture* CreateMovieTexture(u16 width, u16 height, const u8* pixels) {
    ResourceFactory* factory = ResourceFactory::GetInstance();
    Resource* made = factory != nullptr ? factory->CreateTemporaryResource(GFXTexture::kType) : nullptr;
    // A dynamic_cast of null yields null, so a missing factory, a failed creation and a resource
    // of another type all reach the same failure branch below.
    GFXTexture* texture = dynamic_cast<GFXTexture*>(made);
    if (texture == nullptr || !texture->CreateRGBA(width, height, 1, GFXTexture::kUsageUpdatable, 0, 0, pixels,
                                                   GFXTexture::kPixelFormatRGBA, 1)) {
        // Release goes through the base pointer because the cast may have failed while a resource
        // was still made. With no factory, for example, made is null and there is nothing to
        // release.
        if (made != nullptr) {
            made->Release();
        }
        return nullptr;
    }
    return texture;
}
// Overwrites the texture from its top corner, offset 0, 0, and relies on the updatable usage
// chosen at creation. The texture must not be null, since it is used unchecked.
void UpdateMovieTexture(GFXTexture* texture, const u8* pixels, u16 width, u16 height) {
    texture->UpdateImage(pixels, 0, 0, width, height, 1);
}
void ReleaseMovieTexture(GFXTexture* texture) {
    texture->Release();
}
// Gives 0 when there is no kernel or graphics device yet, so a caller must read 0 as "limit
// unknown" and not as a real size.
u32 MovieTextureLimit() {
    Kernel* kernel = Kernel::GetInstance();
    const GFXDevice* device = kernel != nullptr ? kernel->GetGraphicsDevice() : nullptr;
    return device != nullptr ? device->GetMaxTextureSize() : 0;
}
// Does nothing without a graphics device. Otherwise it ends a frame of its own, so calling it
// halfway through drawing would close that frame early.
void ClearWindowForOverlay() {
    Kernel* kernel = Kernel::GetInstance();
    GFXDevice* device = kernel != nullptr ? kernel->GetGraphicsDevice() : nullptr;
    if (device != nullptr) {
        // Colour writes go on before the clear so that a mask left by earlier drawing cannot hold
        // it back. This setting and the clear colour stay changed after the return.
        device->SetColorWrite(true);
        device->ClearColor = 0;
        device->Clear(true, true, true, false, 0, true, true, true, true);
        device->EndFrame();
    }
}
MOVGraphicsLink MakeMovieGraphicsLink() {
    MOVGraphicsLink link;
    link.createTexture = &CreateMovieTexture;
    link.updateTexture = &UpdateMovieTexture;
    link.releaseTexture = &ReleaseMovieTexture;
    link.maxTextureSize = &MovieTextureLimit;
    link.clearWindow = &ClearWindowForOverlay;
    return link;
}
// Kept at namespace scope because its address is passed to MOVSetGraphicsLink, and the pointer has
// to stay valid after MakeResourceFactory returns.
const MOVGraphicsLink sMovieGraphicsLink = MakeMovieGraphicsLink();
}  // namespace

// Registration uses static calls and comes before the factory is allocated, so the returned
// factory can already create each of these types. A new resource class needs its own line here,
// pairing its type constant with its creation function.
ResourceFactory* KernelServiceMaker::MakeResourceFactory() {
    // The resource classes built so far.
    ResourceFactory::RegisterClass(Script::kType, &Script::Create);
    ResourceFactory::RegisterClass(XMLTemplate::kType, &XMLTemplate::Create);
    ResourceFactory::RegisterClass(AIModel::kType, &AIModel::Create);
    ResourceFactory::RegisterClass(SNDSound::kType, &SNDSound::Create);
    ResourceFactory::RegisterClass(SoundBank::kType, &SoundBank::Create);
    ResourceFactory::RegisterClass(SNDMusic::kType, &SNDMusic::Create);
    ResourceFactory::RegisterClass(GFXTexture::kType, &GFXTexture::Allocate);
    ResourceFactory::RegisterClass(GFXTextureClip::kResourceType, &GFXTextureClip::Allocate);
    ResourceFactory::RegisterClass(GFXTextureCube::kResourceType, &GFXTextureCube::Allocate);
    // Passes the device two static texture functions, one to drop the device objects when the
    // context is lost and one to rebuild them afterwards.
    GFXDevice::SetContextLossHooks(&GFXTexture::ReleaseAllDeviceObjects, &GFXTexture::RestoreAllDeviceObjects);
    ResourceFactory::RegisterClass(GFXFont::kType, &GFXFont::Create);
    ResourceFactory::RegisterClass(AnimClip::kType, &AnimClip::Create);
    ResourceFactory::RegisterClass(AnimBank::kType, &AnimBank::Create);
    ResourceFactory::RegisterClass(GFXMaterial::kResourceType, &GFXMaterial::Create);
    ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
    ResourceFactory::RegisterClass(GFXSkeleton::kResourceType, &GFXSkeleton::Allocate);
    ResourceFactory::RegisterClass(GFXPolygonTrail::kResourceType, &GFXPolygonTrail::Allocate);
    ResourceFactory::RegisterClass(GFXParticleSystem::kResourceType, &GFXParticleSystem::Allocate);
    ResourceFactory::RegisterClass(GFXRenderMap::kResourceType, &GFXRenderMap::Allocate);
    ResourceFactory::RegisterClass(GFXPixelMap::kResourceType, &GFXPixelMap::Allocate);
    ResourceFactory::RegisterClass(HUDTemplate::kType, &HUDTemplate::Create);
    ResourceFactory::RegisterClass(HUDCursor::kType, &HUDCursor::Create);
    ResourceFactory::RegisterClass(TerrainHeightMap::kType, &TerrainHeightMap::CreateResource);
    ResourceFactory::RegisterClass(MOVMovie::kType, &MOVMovie::Create);
    // Installed before the factory is handed out, so the link is in place before a movie can be
    // created through it.
    MOVSetGraphicsLink(&sMovieGraphicsLink);
    return MEM_NEW(kMemoryTagResources, ResourceFactory);
}

// Returns the updater already installed, or null if the allocation gave nothing.
GFXParticleSystemUpdaterThread* KernelServiceMaker::MakeParticleUpdater() {
    GFXParticleSystemUpdaterThread* updater = MEM_NEW(kMemoryTagParticles, GFXParticleSystemUpdaterThread);
    if (updater != nullptr) {
        updater->Install();
    }
    return updater;
}

// Movies: the OpenAL back-end's stream channels carry movie sound.
namespace {
// Null when there is no kernel, no sound device, or a sound device of another type. The lookup is
// repeated on each call, so no stale pointer is kept if the device changes.
SNDDeviceOpenAL* MovieSoundDevice() {
    Kernel* kernel = Kernel::GetInstance();
    return kernel != nullptr ? dynamic_cast<SNDDeviceOpenAL*>(kernel->GetSoundDevice()) : nullptr;
}
// False means the movie got no sound channel, either because no OpenAL device was found or because
// the device refused it.
bool AddMovieSound(MOVMovie* movie) {
    SNDDeviceOpenAL* device = MovieSoundDevice();
    return device != nullptr && device->AddMovie(movie);
}
void RemoveMovieSound(MOVMovie* movie) {
    if (SNDDeviceOpenAL* device = MovieSoundDevice()) {
        device->RemoveMovie(movie);
    }
}
}  // namespace

// No overlay player on this platform: full-screen movies play as movie
// resources (overlayMode 0).
MOVPlayer* KernelServiceMaker::MakeMoviePlayer() {
    MOVPlayer* player = MEM_NEW(kMemoryTagMovies, MOVPlayer, nullptr, static_cast<u8>(0));
    if (player != nullptr) {
        // The callbacks find the sound device only when they run, so the player may be made before
        // MakeSoundDevice is called.
        player->SetSoundLink(&AddMovieSound, &RemoveMovieSound);
    }
    return player;
}

// The concrete type matters: MovieSoundDevice casts to SNDDeviceOpenAL, so returning another
// back-end here would leave movies without sound, with AddMovieSound returning false.
SNDDevice* KernelServiceMaker::MakeSoundDevice() {
    return MEM_NEW(kMemoryTagSounds, SNDDeviceOpenAL);
}

VIDDevice* KernelServiceMaker::MakeVideoDevice() {
    return MEM_NEW(kMemoryTagVideo, VIDDevice);
}

INPDevice* KernelServiceMaker::MakeInputDevice() {
    return MEM_NEW(kMemoryTagNone, INPDevice);
}

ObjectFactory* KernelServiceMaker::MakeObjectFactory() {
    return MEM_NEW(kMemoryTagObjects, ObjectFactory);
}

ObjectModelFactory* KernelServiceMaker::MakeObjectModelFactory() {
    return MEM_NEW(kMemoryTagObjects, ObjectModelFactory);
}

// The object made is an AnimValueSet, which must therefore stay convertible to
// ScriptIdentifierList.
ScriptIdentifierList* KernelServiceMaker::MakeScriptIdentifierList() {
    return MEM_NEW(kMemoryTagAnimations, AnimValueSet);
}

SceneFactory* KernelServiceMaker::MakeSceneFactory() {
    return MEM_NEW(kMemoryTagObjects, SceneFactory);
}

GameFactory* KernelServiceMaker::MakeGameFactory() {
    return MEM_NEW(kMemoryTagObjects, GameFactory);
}

FileManager* KernelServiceMaker::MakeFileManager() {
    return MEM_NEW(kMemoryTagCache, FileManager);
}

LocationDevice* KernelServiceMaker::MakeLocationDevice() {
    return MEM_NEW(kMemoryTagTerrain, LocationDevice);
}

ScriptAPITable* KernelServiceMaker::MakeScriptAPITable() {
    return MEM_NEW(kMemoryTagAI, ScriptAPITable);
}

LocalizationTable* KernelServiceMaker::MakeLocalizationTable() {
    return MEM_NEW(kMemoryTagStrings, LocalizationTable);
}

// Works through a static call, so no font object is needed to run it.
void KernelServiceMaker::ReleaseFontLibrary() {
    GFXFont::Shutdown();
}

// Only constructs the object. Unlike MakeParticleUpdater, it makes no Install call.
SceneOceanUpdaterThread* KernelServiceMaker::MakeOceanUpdater() {
    return MEM_NEW(kMemoryTagOcean, SceneOceanUpdaterThread);
}

// The movie helpers get the device from the kernel and not from here, so until the kernel holds it
// MovieTextureLimit gives 0 and ClearWindowForOverlay does nothing.
GFXDevice* KernelServiceMaker::MakeGraphicsDevice() {
    return MEM_NEW(kMemoryTagNone, GFXDevice);
}

Renderer* KernelServiceMaker::MakeRenderer() {
    return MEM_NEW(kMemoryTagNone, Renderer);
}
