// GFXDevice's per-draw bindings: material, vertex and index buffers and the
// extra streams. Rebinding the bound value touches no reference count.

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

// Moves the slot's reference to value; nothing when it is already bound.
template <typename T>
void Rebind(T*& slot, T* value) {
    if (slot == value) {
        return;
    }
    if (value != nullptr) {
        value->AddRef();
    }
    T* previous = slot;
    slot = value;
    if (previous != nullptr) {
        previous->Release();
    }
}

}  // namespace

bool GFXDevice::SetMaterial(GFXMaterial* material) {
    Rebind(BoundMaterial, material);
    return true;
}

bool GFXDevice::SetVertexBuffer(GFXVertexBuffer* buffer) {
    Rebind(BoundVertexBuffer, buffer);
    return true;
}

bool GFXDevice::SetIndexBuffer(GFXIndexBuffer* buffer) {
    Rebind(BoundIndexBuffer, buffer);
    return true;
}

bool GFXDevice::SetColorStream(GFXVertexBuffer* buffer) {
    Rebind(BoundColorStream, buffer);
    return true;
}

bool GFXDevice::SetTangentStream(GFXVertexBuffer* buffer) {
    Rebind(BoundTangentStream, buffer);
    return true;
}

bool GFXDevice::SetLightmapStream(GFXVertexBuffer* buffer) {
    Rebind(BoundLightmapStream, buffer);
    return true;
}

bool GFXDevice::SetLightmapTexture(GFXTexture* texture) {
    Rebind(BoundLightmapTexture, texture);
    return true;
}

bool GFXDevice::ReleaseSecondVertexBuffer() {
    Rebind(BoundColorStream, static_cast<GFXVertexBuffer*>(nullptr));
    return true;
}
