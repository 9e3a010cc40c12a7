/*
 * Holds small GLSL texts for a handful of draw programs and hands them to the GFXDevice text
 * table, keyed by shader stage and number. One constant table, kTexts, feeds both the install call
 * and the lookup, so the two agree on what a key means. When UseProductProgramTexts reports true,
 * installing does nothing and removing resets the device's table instead of clearing it.
 */
#include "support/DrawProgramTexts.h"

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "support/ProductProgramTexts.h"

namespace {

// Each matrix row is its own vec4 uniform, so every clip component is the dot product of the point
// with one row. The text that follows must not declare the four row uniforms again.
#define KORVA_PROJECT                                                              \
    "uniform vec4 uVPModelViewProjRow0;\n"                                         \
    "uniform vec4 uVPModelViewProjRow1;\n"                                         \
    "uniform vec4 uVPModelViewProjRow2;\n"                                         \
    "uniform vec4 uVPModelViewProjRow3;\n"                                         \
    "vec4 Project(vec4 p) {\n"                                                     \
    "  return vec4(dot(p, uVPModelViewProjRow0), dot(p, uVPModelViewProjRow1),\n" \
    "              dot(p, uVPModelViewProjRow2), dot(p, uVPModelViewProjRow3));\n" \
    "}\n"

// The shadow coordinate stays homogeneous here; the fragment text divides by w per pixel, which
// keeps it correct under a perspective projection.
const char* const kVertexShadow = KORVA_PROJECT
    "attribute vec3 aPosition;\n"
    "uniform vec4 uVPTexGen0Row0;\n"
    "uniform vec4 uVPTexGen0Row1;\n"
    "uniform vec4 uVPTexGen0Row2;\n"
    "uniform vec4 uVPTexGen0Row3;\n"
    "varying vec4 vShadow;\n"
    "void main() {\n"
    "  vec4 p = vec4(aPosition, 1.0);\n"
    "  gl_Position = Project(p);\n"
    "  vShadow = vec4(dot(p, uVPTexGen0Row0), dot(p, uVPTexGen0Row1), dot(p, uVPTexGen0Row2),\n"
    "                 dot(p, uVPTexGen0Row3));\n"
    "}\n";

// With a shadow colour of 0.4 and a map value of 0.25 the result is 0.4 + 0.6 * 0.25 = 0.55.
const char* const kFragmentShadow =
    "precision mediump float;\n"
    "uniform sampler2D uFPTexture0;\n"
    "uniform vec4 uFPCustom0;\n"
    "varying vec4 vShadow;\n"
    "void main() {\n"
    "  float lit = texture2D(uFPTexture0, vShadow.xy / vShadow.w).r;\n"
    "  gl_FragColor = vec4(mix(uFPCustom0.rgb, vec3(1.0), lit), 1.0);\n"
    "}\n";

const char* const kVertexPosition = KORVA_PROJECT
    "attribute vec3 aPosition;\n"
    "void main() { gl_Position = Project(vec4(aPosition, 1.0)); }\n";

// uFPCustom1.a is a transparency: 0.3 gives an output alpha of 0.7.
const char* const kFragmentOcean =
    "precision mediump float;\n"
    "uniform vec4 uFPCustom1;\n"
    "void main() { gl_FragColor = vec4(uFPCustom1.rgb, 1.0 - uFPCustom1.a); }\n";

const char* const kVertexLine = KORVA_PROJECT
    "attribute vec3 aPosition;\n"
    "attribute vec4 aColor;\n"
    "varying vec4 vColor;\n"
    "void main() { gl_Position = Project(vec4(aPosition, 1.0)); vColor = aColor; }\n";

const char* const kFragmentColor =
    "precision mediump float;\n"
    "varying vec4 vColor;\n"
    "void main() { gl_FragColor = vColor; }\n";

// The phase of each component wrapped to [-pi, pi); sine and cosine by
// the polynomials of uVPCustom1 and uVPCustom2.
const char* const kVertexSway = KORVA_PROJECT
    "attribute vec3 aPosition;\n"
    "attribute vec4 aColor;\n"
    "attribute vec2 aTexCoord0;\n"
    "uniform vec4 uVPCustom0;\n"
    "uniform vec4 uVPCustom1;\n"
    "uniform vec4 uVPCustom2;\n"
    "varying vec2 vTexCoord0;\n"
    "varying vec4 vColor;\n"
    "void main() {\n"
    "  vec3 p = aPosition;\n"
    "  vec3 q = fract((p + uVPCustom0.x) * 0.159154 + 0.5) * 6.283184 - 3.141592;\n"
    "  vec3 q2 = q * q;\n"
    "  vec3 q4 = q2 * q2;\n"
    "  vec3 s = q + uVPCustom1.y * q * q2 + uVPCustom1.z * q * q4 + uVPCustom1.w * q * q2 * q4;\n"
    "  vec3 c = uVPCustom1.x + uVPCustom2.x * q2 + uVPCustom2.y * q4 + uVPCustom2.z * q2 * q4\n"
    "         + uVPCustom2.w * q4 * q4;\n"
    "  float u = aTexCoord0.x;\n"
    "  float v = aTexCoord0.y;\n"
    "  float d = (c.x * s.z * u + s.x * c.z * (uVPCustom1.x - u)) * v;\n"
    "  p += vec3(d * uVPCustom0.y);\n"
    "  gl_Position = Project(vec4(p, 1.0));\n"
    "  vColor = aColor;\n"
    "  vTexCoord0 = aTexCoord0;\n"
    "}\n";

// The alpha test reads the texel before the tint, so vertex alpha cannot change which pixels are
// discarded. With a reference of 0.5, a texel alpha of exactly 0.5 is dropped.
const char* const kFragmentSway =
    "precision mediump float;\n"
    "uniform sampler2D uFPTexture0;\n"
    "uniform vec4 uFPAlphaParams;\n"
    "varying vec2 vTexCoord0;\n"
    "varying vec4 vColor;\n"
    "void main() {\n"
    "  vec4 t = texture2D(uFPTexture0, vTexCoord0);\n"
    "  if (t.a <= uFPAlphaParams.x) discard;\n"
    "  gl_FragColor = t * vColor;\n"
    "}\n";

#undef KORVA_PROJECT

// Vertex and fragment keys are separate number ranges, so a key identifies a text only together
// with its stage.
struct KeyedText {
    bool fragment;
    u64 key;
    const char* text;
};

// Entries alternate vertex and fragment, one program pair after another. Pairs 3/58 and 4/59 share
// the same two texts. Keep each stage and key unique, because the lookup returns the first match.
const KeyedText kTexts[] = {{false, 10, kVertexShadow}, {true, 32, kFragmentShadow}, {false, 3, kVertexPosition},
                            {true, 58, kFragmentOcean},  {false, 4, kVertexPosition}, {true, 59, kFragmentOcean},
                            {false, 52, kVertexLine},    {true, 62, kFragmentColor},  {false, 0, kVertexSway},
                            {true, 65, kFragmentSway}};

}  // namespace

// Searches kTexts directly and ignores UseProductProgramTexts, so it can return a text that
// InstallDrawProgramTexts did not install. The stage must match too: 58 is found as a fragment key
// but gives null as a vertex key.
const char* DrawProgramText(bool fragment, u64 key) {
    for (const KeyedText& t : kTexts) {
        if (t.fragment == fragment && t.key == key) {
            return t.text;
        }
    }
    return nullptr;
}

// Leaves the device's table untouched when the product's texts are in use, so these do not replace
// them.
void InstallDrawProgramTexts() {
    if (UseProductProgramTexts()) {
        return;
    }
    for (const KeyedText& t : kTexts) {
        GFXDevice::SetSpecialProgramText(t.fragment, t.key, t.text);
    }
}

// Takes the same branch as the install, so UseProductProgramTexts has to give the same answer in
// both calls.
void RemoveDrawProgramTexts() {
    if (UseProductProgramTexts()) {
        GFXDevice::ResetSpecialProgramTexts();
        return;
    }
    GFXDevice::ClearSpecialProgramTexts();
}
