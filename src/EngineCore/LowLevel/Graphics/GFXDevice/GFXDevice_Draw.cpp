// GFXDevice's bound geometry and its draw through the OpenGL ES 2 driver.

#include <cstring>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

bool GFXDevice::SetBoundVertexBuffer(GFXVertexBuffer* buffer) {
    if (buffer != nullptr) {
        buffer->AddRef();
    }
    if (BoundVertexBuffer != nullptr) {
        BoundVertexBuffer->Release();
    }
    BoundVertexBuffer = buffer;
    return true;
}

bool GFXDevice::SetBoundIndexBuffer(GFXIndexBuffer* buffer) {
    if (buffer != nullptr) {
        buffer->AddRef();
    }
    if (BoundIndexBuffer != nullptr) {
        BoundIndexBuffer->Release();
    }
    BoundIndexBuffer = buffer;
    return true;
}

bool GFXDevice::DrawPrimitives() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    driver->DrawPrimitives();
    return true;
}
