#include "EngineCore/HighLevel/Rendering/Renderer.h"

bool Renderer::CollectVisibleSet(Object* camera, bool mainView) {
    (void)camera;
    (void)mainView;
    return true;
}

bool Renderer::CollectShadowObjects(Object* camera) {
    (void)camera;
    return true;
}

void Renderer::BuildMeshDrawItems(Object* camera) {
    (void)camera;
}

void Renderer::BuildEffectDrawItems(Object* camera) {
    (void)camera;
}

bool Renderer::IsObjectInView(Object* object) const {
    (void)object;
    return false;
}

bool Renderer::IsSubsetInView(const Box* subsetBox, Transform* objectTransform) const {
    (void)subsetBox;
    (void)objectTransform;
    return false;
}

int Renderer::CompareOpaqueItemsByMaterial(const DrawItem* a, const DrawItem* b) {
    (void)a;
    (void)b;
    return 0;
}

int Renderer::CompareOpaqueItems(const DrawItem* a, const DrawItem* b) {
    (void)a;
    (void)b;
    return 0;
}

int Renderer::CompareTransparentItems(const DrawItem* a, const DrawItem* b) {
    (void)a;
    (void)b;
    return 0;
}

int Renderer::CompareParticleItems(const DrawItem* a, const DrawItem* b) {
    (void)a;
    (void)b;
    return 0;
}

int Renderer::CompareTrailItems(const DrawItem* a, const DrawItem* b) {
    (void)a;
    (void)b;
    return 0;
}
