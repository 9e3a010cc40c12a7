#include "EngineCore/HighLevel/Rendering/Renderer.h"

void Renderer::SetObjectWorldMatrices(Object* camera, Object* object, GFXMeshInstance* instance) {
    (void)camera;
    (void)object;
    (void)instance;
}

void Renderer::PrepareSubsetSkinning(GFXMesh* mesh, GFXMeshInstance* instance, GFXMeshSubset* subset) {
    (void)mesh;
    (void)instance;
    (void)subset;
}

bool Renderer::AddObjectLights(Object* object, GFXMeshSubset* subset, u16 lightMask) {
    (void)object;
    (void)subset;
    (void)lightMask;
    return true;
}

bool Renderer::AddBoxLights(const Box* worldBox) {
    (void)worldBox;
    return true;
}

bool Renderer::AddObjectProjectors(Object* object, u16 projectorMask) {
    (void)object;
    (void)projectorMask;
    return false;
}

bool Renderer::AddBoxProjectors(const Box* worldBox) {
    (void)worldBox;
    return false;
}
