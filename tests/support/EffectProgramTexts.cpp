/*
 * Holds compact GLSL texts for the effect passes and installs them in the GFXDevice text table by
 * stage and key. Shared macros supply the declarations: one projects the vertex, one opens each
 * fragment text, and the tap macros link the blur vertex texts to the blur fragment texts. The
 * uniforms are general-purpose slots, so the same uFPCustom or uVPCustom component means something
 * different from text to text. Installation also brings in the overlay texts, and removal goes
 * through their remove function.
 */
#include "support/EffectProgramTexts.h"

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "support/ProductProgramTexts.h"
#include "support/SpecialProgramTexts.h"

namespace {

// Declares everything the vertex texts have in common, including uVPCustom0 and uVPCustom1, so a
// text adds only the uniforms beyond these. Project reads aPosition itself and takes one dot
// product per matrix row.
#define KORVA_MVP_ROWS                                                             \
    "attribute vec3 aPosition;\n"                                                  \
    "attribute vec2 aTexCoord0;\n"                                                 \
    "uniform vec4 uVPModelViewProjRow0;\n"                                         \
    "uniform vec4 uVPModelViewProjRow1;\n"                                         \
    "uniform vec4 uVPModelViewProjRow2;\n"                                         \
    "uniform vec4 uVPModelViewProjRow3;\n"                                         \
    "uniform vec4 uVPCustom0;\n"                                                   \
    "uniform vec4 uVPCustom1;\n"                                                   \
    "vec4 Project() {\n"                                                           \
    "  vec4 p = vec4(aPosition, 1.0);\n"                                           \
    "  return vec4(dot(p, uVPModelViewProjRow0), dot(p, uVPModelViewProjRow1),\n"  \
    "              dot(p, uVPModelViewProjRow2), dot(p, uVPModelViewProjRow3));\n" \
    "}\n"

// GLSL ES fragment shaders have no default float precision, so the precision block has to come
// before the first float declaration. High precision is used where the device offers it, which
// matters to the depth texts. The Luminance weights add up to 1, so a grey input keeps its value.
#define KORVA_FRAGMENT_HEAD               \
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n" \
    "precision highp float;\n"            \
    "#else\n"                             \
    "precision mediump float;\n"          \
    "#endif\n"                            \
    "uniform sampler2D uFPTexture0;\n"    \
    "uniform sampler2D uFPTexture1;\n"    \
    "uniform vec4 uFPCustom0;\n"          \
    "uniform vec4 uFPCustom1;\n"          \
    "uniform vec4 uFPCustom2;\n"          \
    "varying vec2 vTexCoord0;\n"          \
    "float Luminance(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }\n"

// ---- vertex programs ----

const char* const kVertexOne = KORVA_MVP_ROWS
    "varying vec2 vTexCoord0;\n"
    "void main() { gl_Position = Project(); vTexCoord0 = aTexCoord0 * uVPCustom1.xy + uVPCustom0.xy; }\n";

// Seven taps along one axis: the centre and the pairs at uVPCustom0.x, .y
// and .z (xy minus, zw plus).
#define KORVA_TAPS(AXIS)                                                    \
    KORVA_MVP_ROWS                                                          \
    "varying vec2 vTexCoord0;\n"                                            \
    "varying vec4 vTap1;\n"                                                 \
    "varying vec4 vTap2;\n"                                                 \
    "varying vec4 vTap3;\n"                                                 \
    "void main() {\n"                                                       \
    "  gl_Position = Project();\n"                                          \
    "  vec2 tc = aTexCoord0 * uVPCustom1.xy;\n"                             \
    "  vec2 axis = " AXIS                                                   \
    ";\n"                                                                   \
    "  vTexCoord0 = tc;\n"                                                  \
    "  vTap1 = vec4(tc - axis * uVPCustom0.x, tc + axis * uVPCustom0.x);\n" \
    "  vTap2 = vec4(tc - axis * uVPCustom0.y, tc + axis * uVPCustom0.y);\n" \
    "  vTap3 = vec4(tc - axis * uVPCustom0.z, tc + axis * uVPCustom0.z);\n" \
    "}\n"

const char* const kVertexTapsX = KORVA_TAPS("vec2(1.0, 0.0)");
// The same taps along y. Running the blur once with each axis gives a two-dimensional blur from
// two seven-tap passes.
const char* const kVertexTapsY = KORVA_TAPS("vec2(0.0, 1.0)");

// Scales and shifts one attribute into two independent coordinates, so two textures can use
// different regions or sizes. Fragment texts that read vTexCoord1 need this vertex text, since the
// others here do not write it. uVPEmissive passes through as one colour for the whole draw.
const char* const kVertexTwo = KORVA_MVP_ROWS
    "uniform vec4 uVPCustom2;\n"
    "uniform vec4 uVPCustom3;\n"
    "uniform vec4 uVPEmissive;\n"
    "varying vec2 vTexCoord0;\n"
    "varying vec2 vTexCoord1;\n"
    "varying vec4 vColor;\n"
    "void main() {\n"
    "  gl_Position = Project();\n"
    "  vTexCoord0 = aTexCoord0 * uVPCustom1.xy + uVPCustom0.xy;\n"
    "  vTexCoord1 = aTexCoord0 * uVPCustom3.xy + uVPCustom2.xy;\n"
    "  vColor = uVPEmissive;\n"
    "}\n";

// ---- copies ----

const char* const kFragmentConstantAlpha =
    KORVA_FRAGMENT_HEAD "void main() { gl_FragColor = vec4(texture2D(uFPTexture0, vTexCoord0).rgb, uFPCustom0.w); }\n";

// Copies alpha into all four channels, so alpha can be seen as grey.
const char* const kFragmentAlphaGrey = KORVA_FRAGMENT_HEAD
    "void main() { float a = texture2D(uFPTexture0, vTexCoord0).a; gl_FragColor = vec4(a, a, a, a); }\n";

// Red 0 gives white and red 1 gives uFPCustom0. A mask of 0.5 with a tint of 0.2 gives 0.6. White
// is the neutral value if the result is multiplied into the target.
const char* const kFragmentTintMask = KORVA_FRAGMENT_HEAD
    "void main() { gl_FragColor = mix(vec4(1.0), uFPCustom0, texture2D(uFPTexture0, vTexCoord0).r); }\n";

// ---- blurs and bloom ----

#define KORVA_TAP_VARYINGS  \
    "varying vec4 vTap1;\n" \
    "varying vec4 vTap2;\n" \
    "varying vec4 vTap3;\n"

// Each weight but the centre's counts twice, once per side. Nothing is normalised here, so
// brightness is kept only when x + 2 * (y + z + w) is 1, as with 0.4, 0.15, 0.1 and 0.05. It reads
// the vTap varyings and so needs one of the seven-tap vertex texts.
const char* const kFragmentBlur = KORVA_FRAGMENT_HEAD KORVA_TAP_VARYINGS
    "vec3 T(vec2 uv) { return texture2D(uFPTexture0, uv).rgb; }\n"
    "void main() {\n"
    "  vec3 sum = uFPCustom0.x * T(vTexCoord0)\n"
    "    + uFPCustom0.y * (T(vTap1.xy) + T(vTap1.zw))\n"
    "    + uFPCustom0.z * (T(vTap2.xy) + T(vTap2.zw))\n"
    "    + uFPCustom0.w * (T(vTap3.xy) + T(vTap3.zw));\n"
    "  gl_FragColor = vec4(sum, uFPCustom1.w);\n"
    "}\n";

// Reduces a tap's weight as its depth moves away from the centre's, which keeps colour from
// bleeding across depth edges. With uFPCustom1.y at 2, a difference of 0.25 halves the weight and
// 0.5 or more removes it. Dividing by the remaining total restores brightness. The centre weight
// uFPCustom0.x is never reduced, so a positive value keeps the total above zero. centre must be
// set before the first Tap, which reads it.
const char* const kFragmentDepthAwareBlur = KORVA_FRAGMENT_HEAD KORVA_TAP_VARYINGS
    "float D(vec2 uv) { return dot(texture2D(uFPTexture1, uv), uFPCustom2) * uFPCustom1.x; }\n"
    "vec3 sum; float total; float centre;\n"
    "void Tap(vec2 uv, float w) {\n"
    "  w *= 1.0 - clamp(abs(D(uv) - centre) * uFPCustom1.y, 0.0, 1.0);\n"
    "  sum += w * texture2D(uFPTexture0, uv).rgb;\n"
    "  total += w;\n"
    "}\n"
    "void main() {\n"
    "  centre = D(vTexCoord0);\n"
    "  sum = uFPCustom0.x * texture2D(uFPTexture0, vTexCoord0).rgb;\n"
    "  total = uFPCustom0.x;\n"
    "  Tap(vTap1.xy, uFPCustom0.y); Tap(vTap1.zw, uFPCustom0.y);\n"
    "  Tap(vTap2.xy, uFPCustom0.z); Tap(vTap2.zw, uFPCustom0.z);\n"
    "  Tap(vTap3.xy, uFPCustom0.w); Tap(vTap3.zw, uFPCustom0.w);\n"
    "  gl_FragColor = vec4(sum / total, uFPCustom1.w);\n"
    "}\n";

// uFPCustom1.w moves between weighted grey (0) and the original colour (1). The threshold then
// works per channel: at 0.5, a colour of (0.8, 0.4, 0.5) becomes (0.8, 0, 0.5), since step passes
// equal values. Finally uFPCustom0.w mixes the result with the second texture; at 1 that texture
// has no effect.
const char* const kFragmentBrightPass = KORVA_FRAGMENT_HEAD
    "varying vec2 vTexCoord1;\n"
    "void main() {\n"
    "  vec3 c = texture2D(uFPTexture0, vTexCoord0).rgb;\n"
    "  vec3 d = mix(vec3(dot(c, uFPCustom1.xyz)), c, uFPCustom1.w);\n"
    "  vec3 e = d * step(vec3(uFPCustom0.x), d);\n"
    "  gl_FragColor = vec4(mix(texture2D(uFPTexture1, vTexCoord1).rgb, e, uFPCustom0.w), 1.0);\n"
    "}\n";

// Only the first texture is weighted; the second is added in full, so the sum can exceed 1. Both
// are read at the same coordinate.
const char* const kFragmentWeightedSum = KORVA_FRAGMENT_HEAD
    "void main() {\n"
    "  vec3 a = texture2D(uFPTexture0, vTexCoord0).rgb;\n"
    "  vec3 b = texture2D(uFPTexture1, vTexCoord0).rgb;\n"
    "  gl_FragColor = vec4(uFPCustom0.xyz * a + b, uFPCustom0.w);\n"
    "}\n";

// ---- colour ----

const char* const kFragmentContrast = KORVA_FRAGMENT_HEAD
    "void main() {\n"
    "  vec4 t = texture2D(uFPTexture0, vTexCoord0);\n"
    "  gl_FragColor = vec4(((t - uFPCustom0) * uFPCustom1 + t).rgb, 1.0);\n"
    "}\n";

// The floor of 1e-6 keeps pow away from a zero base, whose result GLSL leaves undefined for
// exponents of zero or less. An exponent of 0.5 turns 0.25 into 0.5. Alpha passes through
// unchanged.
const char* const kFragmentGamma = KORVA_FRAGMENT_HEAD
    "void main() {\n"
    "  vec4 t = texture2D(uFPTexture0, vTexCoord0);\n"
    "  gl_FragColor = vec4(pow(max(t.rgb, vec3(1e-6)), uFPCustom0.xyz), t.a);\n"
    "}\n";

// uFPCustom0.w sets how far the colour moves towards tinted grey. Pure red with a white tint and
// 0.5 becomes about (0.65, 0.15, 0.15).
const char* const kFragmentDesaturate = KORVA_FRAGMENT_HEAD
    "void main() {\n"
    "  vec3 t = texture2D(uFPTexture0, vTexCoord0).rgb;\n"
    "  gl_FragColor = vec4(mix(t, Luminance(t) * uFPCustom0.rgb, uFPCustom0.w), 1.0);\n"
    "}\n";

// Full tinted grey with no mix; here uFPCustom0.w is the output alpha, not a strength as in
// kFragmentDesaturate.
const char* const kFragmentLuminance = KORVA_FRAGMENT_HEAD
    "void main() {\n"
    "  vec3 t = texture2D(uFPTexture0, vTexCoord0).rgb;\n"
    "  gl_FragColor = vec4(Luminance(t) * uFPCustom0.rgb, uFPCustom0.w);\n"
    "}\n";

// ---- distortion ----

const char* const kFragmentWave = KORVA_FRAGMENT_HEAD
    "void main() {\n"
    "  vec2 uv = vTexCoord0;\n"
    "  vec2 p = uv * uFPCustom0.xy + uFPCustom0.z;\n"
    "  vec2 d = vec2(cos(p.x) + sin(p.y), sin(p.x) + cos(p.y));\n"
    "  vec2 fade = uFPCustom1.z - min(abs(uv * uFPCustom1.x + uFPCustom1.y), 1.0);\n"
    "  gl_FragColor = texture2D(uFPTexture0, uv + d * fade * uFPCustom0.w);\n"
    "}\n";

// Scale and bias turn stored colours into signed offsets: with a scale of 2 and a bias of -1, a
// map value of 0.5 means no shift and 1.0 a full one. uFPCustom0.z then sets the reach in texture
// coordinates.
const char* const kFragmentOffsetMap = KORVA_FRAGMENT_HEAD
    "varying vec2 vTexCoord1;\n"
    "void main() {\n"
    "  vec2 o = texture2D(uFPTexture1, vTexCoord1).rg * uFPCustom1.x + uFPCustom1.y;\n"
    "  gl_FragColor = texture2D(uFPTexture0, vTexCoord0 + o * uFPCustom0.z);\n"
    "}\n";

// ---- depth ----

const char* const kFragmentDepthPack = KORVA_FRAGMENT_HEAD
    "void main() {\n"
    "  float z = texture2D(uFPTexture0, vTexCoord0).r * uFPCustom0.z + uFPCustom0.w;\n"
    "  float v = 1.0 / (uFPCustom0.x + uFPCustom0.y * z);\n"
    "  vec4 digits = fract(v * uFPCustom1);\n"
    "  gl_FragColor = digits - digits.yzww * vec4(uFPCustom2.xyz, 0.0);\n"
    "}\n";

// Z turns the stored depth into a distance, and L compares four times the centre with its four
// neighbours. A centre at 10 with neighbours 10, 10, 10 and 8 gives L = 2; with uFPCustom2.w at
// 0.1 the limit is 1, so the pixel is outlined. The limit grows with distance. With a positive
// limit, a flat area gives no line, and at a step the line falls on the farther side. The fade
// thins lines out beyond uFPCustom2.x.
const char* const kFragmentDepthOutline = KORVA_FRAGMENT_HEAD
    "uniform vec4 uFPCustom3;\n"
    "uniform vec4 uFPCustom5;\n"
    "float Z(vec2 uv) { return 1.0 / (uFPCustom0.x + texture2D(uFPTexture0, uv).r * uFPCustom0.y); }\n"
    "void main() {\n"
    "  vec2 uv = vTexCoord0;\n"
    "  float zC = Z(uv);\n"
    "  float L = 4.0 * zC - (Z(uv + uFPCustom3.xy) + Z(uv + uFPCustom5.xy) + Z(uv - uFPCustom3.xy)\n"
    "                        + Z(uv - uFPCustom5.xy));\n"
    "  float fade = clamp((zC - uFPCustom2.x) * uFPCustom2.y, 0.0, 1.0);\n"
    "  float a = L >= zC * uFPCustom2.w ? uFPCustom1.a * (1.0 - fade) : 0.0;\n"
    "  gl_FragColor = vec4(uFPCustom1.rgb, a);\n"
    "}\n";

// Alpha carries the blur weight: a near part falling to 0 at D = 1 / uFPCustom0.x, and a far part
// rising over one unit from uFPCustom1.y. With uFPCustom0.x at 0.5, uFPCustom1.y at 4 and
// uFPCustom1.x at 1, D = 1 gives 0.5, D = 3 gives 0 and D = 4.5 gives 0.5. uFPCustom0.w scales the
// total.
const char* const kFragmentDepthOfField = KORVA_FRAGMENT_HEAD
    "uniform vec4 uFPCustom3;\n"
    "void main() {\n"
    "  float z = 1.0 / (uFPCustom3.x + texture2D(uFPTexture1, vTexCoord0).r * uFPCustom3.y);\n"
    "  float D = z * uFPCustom3.z;\n"
    "  float a = clamp((1.0 - clamp(D * uFPCustom0.x, 0.0, 1.0))\n"
    "                  + clamp(D - uFPCustom1.y, 0.0, 1.0) * uFPCustom1.x, 0.0, 1.0);\n"
    "  gl_FragColor = vec4(texture2D(uFPTexture0, vTexCoord0).rgb, a * uFPCustom0.w);\n"
    "}\n";

#undef KORVA_TAP_VARYINGS
#undef KORVA_TAPS
#undef KORVA_FRAGMENT_HEAD
#undef KORVA_MVP_ROWS

}  // namespace

// Does nothing at all when the product's texts are in use, the overlay texts included.
void InstallEffectProgramTexts() {
    if (UseProductProgramTexts()) {
        return;
    }
    InstallSpecialProgramTexts();
    GFXDevice::SetSpecialProgramText(false, 1, kVertexTapsX);
    GFXDevice::SetSpecialProgramText(false, 2, kVertexTapsY);
    GFXDevice::SetSpecialProgramText(false, 8, kVertexTwo);
    // Both keys get the same text, as each needs just one scaled and shifted coordinate.
    GFXDevice::SetSpecialProgramText(false, 53, kVertexOne);
    GFXDevice::SetSpecialProgramText(false, 58, kVertexOne);
    // These are fragment keys, so 2 here does not clash with vertex key 2 above. The varyings must
    // match when programs are paired: 6 and 91 need vertex 1 or 2, while 30 and 126 need vertex 8.
    const struct {
        u64 key;
        const char* text;
    } fragments[] = {{2, kFragmentLuminance},      {4, kFragmentContrast},     {6, kFragmentBlur},
                     {12, kFragmentConstantAlpha}, {16, kFragmentWeightedSum}, {20, kFragmentDepthOfField},
                     {28, kFragmentWave},          {30, kFragmentOffsetMap},   {56, kFragmentDepthOutline},
                     {87, kFragmentAlphaGrey},     {89, kFragmentTintMask},    {91, kFragmentDepthAwareBlur},
                     {95, kFragmentGamma},         {104, kFragmentDesaturate}, {118, kFragmentDepthPack},
                     {126, kFragmentBrightPass}};
    for (const auto& f : fragments) {
        GFXDevice::SetSpecialProgramText(true, f.key, f.text);
    }
}

// Removes no key one by one; it relies on RemoveSpecialProgramTexts to empty the table for both
// sets of texts.
void RemoveEffectProgramTexts() {
    if (UseProductProgramTexts()) {
        GFXDevice::ResetSpecialProgramTexts();
        return;
    }
    RemoveSpecialProgramTexts();
}
