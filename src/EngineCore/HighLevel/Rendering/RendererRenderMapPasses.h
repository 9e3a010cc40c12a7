#pragma once

// RendererRenderMapPasses: the extra scene passes of a view that draw into
// render maps (reflections, refractions) before the view itself.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

class Object;
class ObjectRenderMapAttributes;
class Renderer;

class RendererRenderMapPasses {
public:
    // Creates the pass camera.
    RendererRenderMapPasses();
    // Releases the pass camera.
    ~RendererRenderMapPasses();
    RendererRenderMapPasses(const RendererRenderMapPasses&) = delete;
    RendererRenderMapPasses& operator=(const RendererRenderMapPasses&) = delete;

    void SetRenderer(Renderer* owner) { renderer = owner; }
    // Selects the surfaces of the current view and renders their
    // reflection and refraction maps; true.
    bool Run();

    Renderer* renderer = nullptr;
    // The surfaces selected by the last run (not referenced).
    Array<Object*> surfaces;
    Array<Object*> spare;
    // The camera of every pass; belongs to no scene.
    Object* passCamera = nullptr;

private:
    // The view's window and viewport, taken once a run.
    struct View {
        float windowW, windowH;
        float viewAspectInverse;
        float scaleRatio;
    };
    void SelectSurfaces(Object* camera);
    // reflection: mirrored camera, else the camera as it is.
    void RunPass(Object* camera, ObjectRenderMapAttributes* att, const Plane& plane, bool reflection, const View& view);
};
