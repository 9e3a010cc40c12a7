// GFXDevice's bound geometry and its draw through the OpenGL ES 2 driver.

#include <cstring>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {


void SetStream(VertexStream& stream, const GFXVertexBuffer* buffer, i8 offset) {
    if (buffer == nullptr || offset < 0 || (buffer->GetDeviceBuffer() == 0 && buffer->GetData() == nullptr)) {
        stream = {};
        return;
    }
    stream.Buffer = buffer->GetDeviceBuffer();
    stream.ClientPointer = stream.Buffer != 0 ? nullptr : buffer->GetData();
    stream.Stride = buffer->GetStride();
    stream.Offset = static_cast<u32>(offset);
}

}  // namespace

bool GFXDevice::SetBoundVertexBuffer(GFXVertexBuffer* buffer) {
    return SetVertexBuffer(buffer);
}

bool GFXDevice::SetBoundIndexBuffer(GFXIndexBuffer* buffer) {
    return SetIndexBuffer(buffer);
}

bool GFXDevice::BindVertexAttributes() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    const GFXVertexBuffer* vb = BoundVertexBuffer;
    VertexStream* streams = driver->VertexStreams;
    if (vb == nullptr) {
        std::memset(static_cast<void*>(streams), 0, sizeof(driver->VertexStreams));
        driver->SetPendingState(GFXDeviceGLES2::kVertexColorEnable, 0);
        return true;
    }
    const GFXVertexFormat& f = vb->GetLayout();
    const i8 lightmap[3] = {-1, f.texCoord1, f.texCoord2};
    SetStream(streams[GFXDeviceGLES2::kStreamPosition], vb, f.position);
    SetStream(streams[GFXDeviceGLES2::kStreamNormal], vb, f.normal);
    SetStream(streams[GFXDeviceGLES2::kStreamColor], vb, f.color);
    SetStream(streams[GFXDeviceGLES2::kStreamTexCoord0], vb, f.texCoord0);
    SetStream(streams[GFXDeviceGLES2::kStreamTexCoord1], vb, f.texCoord1);
    SetStream(streams[GFXDeviceGLES2::kStreamLightmap], vb, vb->GetLightmapSet() <= 2 ? lightmap[vb->GetLightmapSet()] : -1);
    SetStream(streams[GFXDeviceGLES2::kStreamWeights], vb, f.skinWeights);
    SetStream(streams[GFXDeviceGLES2::kStreamMatrixIndices], vb, f.skinJoints);
    SetStream(streams[GFXDeviceGLES2::kStreamTangent], vb, f.tangent);
    // Separate streams bound beside the vertices take their element's place.
    bool colors = f.color >= 0;
    if (const GFXVertexBuffer* stream = BoundColorStream; stream != nullptr && stream->GetLayout().color >= 0) {
        SetStream(streams[GFXDeviceGLES2::kStreamColor], stream, stream->GetLayout().color);
        colors = true;
    }
    if (const GFXVertexBuffer* stream = BoundTangentStream; stream != nullptr && stream->GetLayout().tangent >= 0) {
        SetStream(streams[GFXDeviceGLES2::kStreamTangent], stream, stream->GetLayout().tangent);
    }
    if (const GFXVertexBuffer* stream = BoundLightmapStream; stream != nullptr && stream->GetLayout().texCoord0 >= 0) {
        SetStream(streams[GFXDeviceGLES2::kStreamLightmap], stream, stream->GetLayout().texCoord0);
    }
    driver->SetPendingState(GFXDeviceGLES2::kVertexColorEnable, colors ? 1u : 0u);
    return true;
}

bool GFXDevice::CommitTransformConstants() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::For(this);
    if (driver == nullptr) {
        return false;
    }
    driver->ProjectionMatrix = ProjectionMatrix;
    driver->ViewMatrix = ViewMatrix;
    driver->WorldMatrix = WorldMatrix;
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
