/*
 * Holds small GLSL programs for drawing overlays and hands them to the graphics device under fixed
 * numbers. The vertex program passes vTexCoord0 and vColor on, so both fragment programs must
 * declare them with the same names and types. InstallOverlayProgramTexts leaves the device alone
 * when UseProductProgramTexts answers true.
 */
#include "support/OverlayProgramTexts.h"

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "support/ProductProgramTexts.h"

namespace {

// Each dot product with a matrix row gives one clip coordinate. Texture coordinates are scaled
// first, then shifted: 1.0 with scale 0.5 and shift 0.25 gives 0.75.
const char* const kVertex =
    "attribute vec3 aPosition;\n"
    "attribute vec2 aTexCoord0;\n"
    "uniform vec4 uVPModelViewProjRow0;\n"
    "uniform vec4 uVPModelViewProjRow1;\n"
    "uniform vec4 uVPModelViewProjRow2;\n"
    "uniform vec4 uVPModelViewProjRow3;\n"
    "uniform vec4 uVPCustom0;\n"
    "uniform vec4 uVPCustom1;\n"
    "uniform vec4 uVPEmissive;\n"
    "varying vec2 vTexCoord0;\n"
    "varying vec4 vColor;\n"
    "void main() {\n"
    "  vec4 p = vec4(aPosition, 1.0);\n"
    "  gl_Position = vec4(dot(p, uVPModelViewProjRow0), dot(p, uVPModelViewProjRow1),\n"
    "                     dot(p, uVPModelViewProjRow2), dot(p, uVPModelViewProjRow3));\n"
    "  vTexCoord0 = aTexCoord0 * uVPCustom1.xy + uVPCustom0.xy;\n"
    "  vColor = uVPEmissive;\n"
    "}\n";

// Colour is doubled, so a vertex colour of 0.5 leaves the texture as it is; alpha is not doubled.
const char* const kFragment =
    "precision mediump float;\n"
    "uniform sampler2D uFPTexture0;\n"
    "varying vec2 vTexCoord0;\n"
    "varying vec4 vColor;\n"
    "void main() {\n"
    "  vec4 t = texture2D(uFPTexture0, vTexCoord0);\n"
    "  gl_FragColor = vec4(t.rgb * vColor.rgb * 2.0, t.a * vColor.a);\n"
    "}\n";

// Fades towards white as alpha falls, so that under a multiplying blend a clear texel changes
// nothing. A colour of 0.4 at alpha 0.5 comes out as 0.7.
const char* const kFragmentMultiply =
    "precision mediump float;\n"
    "uniform sampler2D uFPTexture0;\n"
    "varying vec2 vTexCoord0;\n"
    "varying vec4 vColor;\n"
    "void main() {\n"
    "  vec4 t = texture2D(uFPTexture0, vTexCoord0);\n"
    "  float a = t.a * vColor.a;\n"
    "  gl_FragColor = vec4(mix(vec3(1.0), t.rgb * vColor.rgb * 2.0, a), a);\n"
    "}\n";

}  // namespace

void InstallOverlayProgramTexts() {
    if (UseProductProgramTexts()) {
        return;
    }
    // The first argument is false for the vertex text and true for fragment texts.
    GFXDevice::SetSpecialProgramText(false, 7, kVertex);
    GFXDevice::SetSpecialProgramText(true, 60, kFragment);
    GFXDevice::SetSpecialProgramText(true, 61, kFragment);
    GFXDevice::SetSpecialProgramText(true, 84, kFragmentMultiply);
    GFXDevice::SetSpecialProgramText(true, 85, kFragmentMultiply);
}

// Returns the built-in text even when the product's programs are in use.
const char* OverlayVertexProgramText() {
    return kVertex;
}

const char* OverlayFragmentProgramText() {
    return kFragment;
}
