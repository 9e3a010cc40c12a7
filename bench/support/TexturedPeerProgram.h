#pragma once

// The peer side of the device pass benchmarks: a plain GLES2 program that
// draws textured, coloured vertices, compiled without the engine.

#include <GLES2/gl2.h>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace bench_peer {

struct PeerVertex {
    float position[3];
    u8 color[4];
    float uv[2];
};

inline const char* const kPeerVertex =
    "attribute vec3 aPosition;\n"
    "attribute vec2 aTexCoord0;\n"
    "attribute vec4 aColor;\n"
    "uniform mat4 uProjection;\n"
    "varying vec2 vTexCoord0;\n"
    "varying vec4 vColor;\n"
    "void main() { gl_Position = uProjection * vec4(aPosition, 1.0); vTexCoord0 = aTexCoord0; vColor = aColor; }\n";
inline const char* const kPeerFragment =
    "precision mediump float;\n"
    "uniform sampler2D uTexture;\n"
    "varying vec2 vTexCoord0;\n"
    "varying vec4 vColor;\n"
    "void main() { gl_FragColor = texture2D(uTexture, vTexCoord0) * vColor; }\n";

inline GLuint Compile(GLenum kind, const char* text) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace bench_peer
