#pragma once

// Scene: the camera fields the kernel's render sets.

class Object;

class Scene {
public:
    virtual ~Scene() = default;
    // Takes a reference on the camera and releases the previous one.
    virtual void SetActiveCamera(Object* camera) { (void)camera; }
    virtual void ClearExtraCameras() {}
    virtual void AddExtraCamera(Object* camera) { (void)camera; }
};
