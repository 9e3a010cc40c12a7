#pragma once

// KernelServiceMaker: how Kernel::Init builds its services and how start-up
// and shutdown reach subsystems that keep engine-wide state.
//
// The base class is the product's maker: it builds the services that exist
// and answers null for the others, which the kernel treats as a failed
// creation. Tests derive from it to hand the kernel doubles.

class FileManager;
class GameFactory;
class GFXDevice;
class GFXParticleSystemUpdaterThread;
class INPDevice;
class LocalizationTable;
class MOVPlayer;
class ObjectFactory;
class ObjectModelFactory;
class Renderer;
class ResourceFactory;
class SceneFactory;
class SceneOceanUpdaterThread;
class ScriptAPITable;
class ValueSet;
using ScriptIdentifierList = ValueSet;
class SNDDevice;
class LocationDevice;
class VIDDevice;

class KernelServiceMaker {
public:
    virtual ~KernelServiceMaker() = default;

    virtual ObjectFactory* MakeObjectFactory();
    virtual ObjectModelFactory* MakeObjectModelFactory();
    virtual ResourceFactory* MakeResourceFactory();
    virtual SceneFactory* MakeSceneFactory();
    virtual GameFactory* MakeGameFactory();
    virtual GFXDevice* MakeGraphicsDevice();
    virtual INPDevice* MakeInputDevice();
    virtual SNDDevice* MakeSoundDevice();
    virtual MOVPlayer* MakeMoviePlayer();
    virtual VIDDevice* MakeVideoDevice();
    virtual GFXParticleSystemUpdaterThread* MakeParticleUpdater();
    // Made, not started: the first step posted starts it.
    virtual SceneOceanUpdaterThread* MakeOceanUpdater();
    // The process-wide animation value set.
    virtual ScriptIdentifierList* MakeScriptIdentifierList();
    // The table the games register the script API functions into.
    virtual ScriptAPITable* MakeScriptAPITable();
    virtual FileManager* MakeFileManager();
    virtual LocationDevice* MakeLocationDevice();
    virtual LocalizationTable* MakeLocalizationTable();
    // Asked when the graphics device is ready and no renderer exists yet.
    virtual Renderer* MakeRenderer();

    // Empties the script runtime's stack of running instances.
    virtual void ClearScriptRunningStack() {}
    // Closes the font library's global handle.
    virtual void ReleaseFontLibrary();
};
