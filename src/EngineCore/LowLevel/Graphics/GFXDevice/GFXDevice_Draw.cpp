// GFXDevice's bound geometry and its draw through the OpenGL ES 2 driver.

#include <cstring>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

// Passes on the result of SetVertexBuffer unchanged, so a failure there reaches the caller.
bool GFXDevice::SetBoundVertexBuffer(GFXVertexBuffer* buffer) {
    return SetVertexBuffer(buffer);
}

bool GFXDevice::SetBoundIndexBuffer(GFXIndexBuffer* buffer) {
    return SetIndexBuffer(buffer);
}

// False means that the device has no driver record. True says that the draw was handed over, not
// that GL accepted it.
bool GFXDevice::DrawPrimitives() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    driver->DrawPrimitives();
    return true;
}
