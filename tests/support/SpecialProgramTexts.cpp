/*
 * Holds small GLSL ES programs as string constants and registers them with GFXDevice under numeric
 * keys, for tests that draw. A text is written once and may serve several keys. Installing and
 * removing both ask UseProductProgramTexts first: when it answers true, the texts here are not
 * registered and removal resets the device's table, otherwise removal clears it. A vertex and a
 * fragment text fit together through the varyings vTexCoord0 and vColor, whose names and types
 * must match.
 */
#include "support/SpecialProgramTexts.h"

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "support/ProductProgramTexts.h"

namespace {

// Adjacent literals join, so each vertex text starts with these declarations and adds its own
// main. Project gives one clip coordinate per row: with p = (2, 0, 0, 1) and row 0 = (0.5, 0, 0,
// 1), x is 2 x 0.5 + 1 = 2.
#define KORVA_MVP_ROWS                   \
    "attribute vec3 aPosition;\n"        \
    "uniform vec4 uVPModelViewProjRow0;\n" \
    "uniform vec4 uVPModelViewProjRow1;\n" \
    "uniform vec4 uVPModelViewProjRow2;\n" \
    "uniform vec4 uVPModelViewProjRow3;\n" \
    "vec4 Project() {\n"                 \
    "  vec4 p = vec4(aPosition, 1.0);\n" \
    "  return vec4(dot(p, uVPModelViewProjRow0), dot(p, uVPModelViewProjRow1),\n" \
    "              dot(p, uVPModelViewProjRow2), dot(p, uVPModelViewProjRow3));\n" \
    "}\n"

const char* const kVertexOverlay = KORVA_MVP_ROWS
    "attribute vec2 aTexCoord0;\n"
    "attribute vec4 aColor;\n"
    "varying vec2 vTexCoord0;\n"
    "varying vec4 vColor;\n"
    "void main() { gl_Position = Project(); vTexCoord0 = aTexCoord0; vColor = aColor; }\n";

const char* const kVertexPosition = KORVA_MVP_ROWS
    "void main() { gl_Position = Project(); }\n";

// Puts the uniform into vColor, so kFragmentColor can follow it without an aColor attribute in the
// mesh.
const char* const kVertexEmissive = KORVA_MVP_ROWS
    "uniform vec4 uVPEmissive;\n"
    "varying vec4 vColor;\n"
    "void main() { gl_Position = Project(); vColor = uVPEmissive; }\n";

#undef KORVA_MVP_ROWS

// GLSL ES gives fragment shaders no default float precision, so each fragment text has to state
// one.
const char* const kFragmentTextureColor =
    "precision mediump float;\n"
    "uniform sampler2D uFPTexture0;\n"
    "varying vec2 vTexCoord0;\n"
    "varying vec4 vColor;\n"
    "void main() { gl_FragColor = texture2D(uFPTexture0, vTexCoord0) * vColor; }\n";

const char* const kFragmentColor =
    "precision mediump float;\n"
    "varying vec4 vColor;\n"
    "void main() { gl_FragColor = vColor; }\n";

const char* const kFragmentWhite =
    "precision mediump float;\n"
    "void main() { gl_FragColor = vec4(1.0); }\n";

const char* const kFragmentTexture =
    "precision mediump float;\n"
    "uniform sampler2D uFPTexture0;\n"
    "varying vec2 vTexCoord0;\n"
    "void main() { gl_FragColor = texture2D(uFPTexture0, vTexCoord0); }\n";

// Texture 0 times the colour, its alpha faded by the distance between the
// fragment and the scene depth in texture 1: distances from window depths
// by 1 / (c0.x + z c0.y), the fade scale in c4.x.
const char* const kFragmentSoftParticle =
    "precision mediump float;\n"
    "uniform sampler2D uFPTexture0;\n"
    "uniform sampler2D uFPTexture1;\n"
    "uniform vec4 uFPCustom0;\n"
    "uniform vec4 uFPCustom1;\n"
    "uniform vec4 uFPCustom4;\n"
    "varying vec2 vTexCoord0;\n"
    "varying vec4 vColor;\n"
    "float Distance(float z) { return 1.0 / (uFPCustom0.x + z * uFPCustom0.y); }\n"
    "void main() {\n"
    "  float scene = Distance(texture2D(uFPTexture1, gl_FragCoord.xy / uFPCustom1.xy).r);\n"
    "  float fade = clamp((scene - Distance(gl_FragCoord.z)) * uFPCustom4.x, 0.0, 1.0);\n"
    "  vec4 c = texture2D(uFPTexture0, vTexCoord0) * vColor;\n"
    "  gl_FragColor = vec4(c.rgb, c.a * fade);\n"
    "}\n";

}  // namespace

void InstallSpecialProgramTexts() {
    if (UseProductProgramTexts()) {
        return;
    }
    // The first argument is false for vertex texts and true for fragment texts.
    GFXDevice::SetSpecialProgramText(false, 5, kVertexOverlay);
    GFXDevice::SetSpecialProgramText(false, 6, kVertexOverlay);
    GFXDevice::SetSpecialProgramText(false, 7, kVertexOverlay);
    GFXDevice::SetSpecialProgramText(false, 9, kVertexPosition);
    GFXDevice::SetSpecialProgramText(false, 59, kVertexEmissive);
    GFXDevice::SetSpecialProgramText(true, 60, kFragmentTextureColor);
    GFXDevice::SetSpecialProgramText(true, 62, kFragmentColor);
    GFXDevice::SetSpecialProgramText(true, 64, kFragmentWhite);
    // With a fade scale of 1, a scene distance of 10 and a fragment distance of 9.5 give a fade of
    // 0.5; at or behind the scene it is 0.
    GFXDevice::SetSpecialProgramText(true, 66, kFragmentSoftParticle);
    GFXDevice::SetSpecialProgramText(true, 93, kFragmentTexture);
    GFXDevice::SetSpecialProgramText(true, 103, kFragmentTextureColor);
}

void RemoveSpecialProgramTexts() {
    if (UseProductProgramTexts()) {
        GFXDevice::ResetSpecialProgramTexts();
        return;
    }
    GFXDevice::ClearSpecialProgramTexts();
}
