/*
 * Backs the doubles with one process-wide list of strings and builds the objects that a Maker
 * hands out. Each Make method adds its entry before it constructs the double, so the journal keeps
 * the order in which services were asked for. Draws also go into the renderer's own list, with the
 * scene and viewport that the text entry leaves out.
 */
#include "support/KernelDoubles.h"

#include <cstdio>

#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace kernel_doubles {

std::vector<std::string>& Journal() {
    // Built on the first call, so notes from static objects find it ready too. Entries stay from
    // one test to the next until somebody clears them through the reference.
    static std::vector<std::string> journal;
    return journal;
}

void Note(const std::string& entry) {
    Journal().push_back(entry);
}

RecordingRenderer* RecordingRenderer::last = nullptr;
RenderTarget* RecordingRenderer::watched = nullptr;

void RecordingRenderer::Record(Scene* scene, bool clear, bool stereo) {
    Draw draw{scene, clear, stereo, {0, 0, 0, 0}};
    // Copied at once, because the target's viewport may change before the test looks. Without a
    // watched target the four zeros stay.
    if (watched != nullptr) {
        watched->GetViewport(draw.viewport);
    }
    draws.push_back(draw);
    Note(stereo ? "render stereo" : "render scene");
}

void Sound::Update(const float* position, const float* forward, const float* up) {
    char text[160];
    // %g drops trailing zeros, so a position of 1, 2.5, 0 reads "(1, 2.5, 0)". Longer text is cut
    // at 159 characters.
    snprintf(text, sizeof(text), "listener (%g, %g, %g) (%g, %g, %g) (%g, %g, %g)", position[0], position[1],
             position[2], forward[0], forward[1], forward[2], up[0], up[1], up[2]);
    Note(text);
}

// #Base puts the service's name into the journal, not the double's: MakeSoundDevice notes "make
// SNDDevice" and returns a Sound. With makeNothing set, the result is null and nothing is noted.
#define KERNEL_MAKE(Method, Base, Double)         \
    Base* Maker::Method() {                       \
        if (makeNothing) {                        \
            return nullptr;                       \
        }                                         \
        Note("make " #Base);                      \
        return MEM_NEW(kMemoryTagDebug0, Double); \
    }

KERNEL_MAKE(MakeObjectFactory, ObjectFactory, Objects)
KERNEL_MAKE(MakeObjectModelFactory, ObjectModelFactory, Models)
KERNEL_MAKE(MakeResourceFactory, ResourceFactory, Resources)
KERNEL_MAKE(MakeSceneFactory, SceneFactory, Scenes)
KERNEL_MAKE(MakeGameFactory, GameFactory, Games)
KERNEL_MAKE(MakeGraphicsDevice, GFXDevice, Device)
KERNEL_MAKE(MakeInputDevice, INPDevice, Input)
KERNEL_MAKE(MakeSoundDevice, SNDDevice, Sound)
KERNEL_MAKE(MakeMoviePlayer, MOVPlayer, Movies)
KERNEL_MAKE(MakeVideoDevice, VIDDevice, Video)
KERNEL_MAKE(MakeParticleUpdater, GFXParticleSystemUpdaterThread, Particles)
KERNEL_MAKE(MakeOceanUpdater, SceneOceanUpdaterThread, Ocean)
KERNEL_MAKE(MakeScriptIdentifierList, ScriptIdentifierList, Identifiers)
KERNEL_MAKE(MakeScriptAPITable, ScriptAPITable, APITable)
KERNEL_MAKE(MakeFileManager, FileManager, Files)
KERNEL_MAKE(MakeLocationDevice, LocationDevice, Location)
KERNEL_MAKE(MakeLocalizationTable, LocalizationTable, Localization)

#undef KERNEL_MAKE

Renderer* Maker::MakeRenderer() {
    if (makeNothing) {
        return nullptr;
    }
    Note("make Renderer");
    RecordingRenderer* renderer = MEM_NEW(kMemoryTagDebug0, RecordingRenderer);
    // Lets a test reach the draws of the renderer made last; the next one made replaces it.
    RecordingRenderer::last = renderer;
    return renderer;
}

}  // namespace kernel_doubles
