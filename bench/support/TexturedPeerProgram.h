#pragma once

// The peer side of the device pass benchmarks: a plain GLES2 program that
// draws textured, coloured vertices, compiled without the engine.

#include <GLES2/gl2.h>

#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"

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

// The peer's whole set-up: the program with a pixel projection over a
// size × size window, a white 4 × 4 texture, a ring buffer of the given
// vertex count bound with its three streams, alpha blending and depth test.
struct TexturedPeer {
    GLuint program = 0;
    GLuint texture = 0;
    GLuint buffer = 0;
};

inline TexturedPeer MakeTexturedPeer(u16 size, u32 ringVertices) {
    TexturedPeer peer;
    peer.program = glCreateProgram();
    glAttachShader(peer.program, Compile(GL_VERTEX_SHADER, kPeerVertex));
    glAttachShader(peer.program, Compile(GL_FRAGMENT_SHADER, kPeerFragment));
    glBindAttribLocation(peer.program, 0, "aPosition");
    glBindAttribLocation(peer.program, 1, "aColor");
    glBindAttribLocation(peer.program, 2, "aTexCoord0");
    glLinkProgram(peer.program);
    glUseProgram(peer.program);
    const float side = static_cast<float>(size);
    const float projection[16] = {2.0f / side, 0, 0, 0, 0, 2.0f / side, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(peer.program, "uProjection"), 1, GL_FALSE, projection);
    glUniform1i(glGetUniformLocation(peer.program, "uTexture"), 0);
    glGenTextures(1, &peer.texture);
    glBindTexture(GL_TEXTURE_2D, peer.texture);
    const std::vector<u8> texels(4 * 4 * 4, 0xFF);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glGenBuffers(1, &peer.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, peer.buffer);
    glBufferData(GL_ARRAY_BUFFER, ringVertices * sizeof(PeerVertex), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PeerVertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PeerVertex), reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(PeerVertex), reinterpret_cast<void*>(16));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    return peer;
}

inline void ReleaseTexturedPeer(const TexturedPeer& peer) {
    glDeleteBuffers(1, &peer.buffer);
    glDeleteTextures(1, &peer.texture);
    glDeleteProgram(peer.program);
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // GL was called directly: GLApi must not trust what it last set.
    GLApi::ForgetState();
}

}  // namespace bench_peer
