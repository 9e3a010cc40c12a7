// Special fragment programs: the GLSL ES table (0-126) and the low-level
// texts. Texture coordinate varyings are vec4 in both stages, as the
// translator declares them. Rectangle-texture twins have no text: this
// device has no rectangle textures.

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceBuiltinPrograms.h"

namespace {

// Every GLSL text here starts with this block because GLSL ES gives fragment shaders no default
// float precision, and a float declared before one is set does not compile. High precision is
// optional in the fragment stage of ES 2.0, so the macro tests for it and falls back to medium.
// The newlines inside the literals matter, since a preprocessor directive ends at its line end.
#define KF_HEAD                           \
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n" \
    "precision highp float;\n"            \
    "#else\n"                             \
    "precision mediump float;\n"          \
    "#endif\n"

// Gives a text its first sampler and coordinate together with T0(), which reads the texel at xy
// without dividing by w. T0() samples again at each call, so main functions that need the texel
// twice keep it in a local. KF_MAP(0) declares the same two names, so a text can use one of the
// two macros but not both.
#define KF_T0                          \
    "uniform sampler2D uFPTexture0;\n" \
    "varying vec4 vTexCoord0;\n"       \
    "vec4 T0() { return texture2D(uFPTexture0, vTexCoord0.xy); }\n"
// N is turned into text by the # operator, so KF_C(3) declares uFPCustom3. It must be a plain
// digit, as a macro passed here would not be expanded first. Place it before any helper that reads
// the constant, because GLSL needs names declared before use.
#define KF_C(N) "uniform vec4 uFPCustom" #N ";\n"
// The weights add up to 1, so white keeps a luminance of 1.0 and any grey keeps its own value.
#define KF_LUMINANCE "float Luminance(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }\n"
// The varying is shared by name with the vertex stage; a text that includes this needs a vertex
// program that writes vColor.
#define KF_COLOR "varying vec4 vColor;\n"

// ---- colour adjustment ----

const char* const kGreyWeights =
    KF_HEAD KF_T0 KF_C(0) "void main() { gl_FragColor = vec4(vec3(dot(T0().rgb, uFPCustom0.rgb)), uFPCustom0.w); }\n";

// The grey value is multiplied by a colour, so uFPCustom0.rgb tints the result. The source alpha
// is dropped and uFPCustom0.w is written in its place.
const char* const kTintedLuminance = KF_HEAD KF_T0 KF_C(0) KF_LUMINANCE
    "void main() { gl_FragColor = vec4(Luminance(T0().rgb) * uFPCustom0.rgb, uFPCustom0.w); }\n";

// Stretches the colour about the pivot uFPCustom0 by the extra gain uFPCustom1. With pivot 0.5 and
// gain 1, 0.75 becomes 0.25 + 0.75 = 1.0, 0.25 becomes -0.25 + 0.25 = 0.0, and 0.5 stays put. A
// gain of zero returns the source colour. Alpha is forced to 1.
const char* const kLevels = KF_HEAD KF_T0 KF_C(0)
    KF_C(1) "void main() { vec4 t = T0(); gl_FragColor = vec4(((t - uFPCustom0) * uFPCustom1 + t).rgb, 1.0); }\n";

// The colour passes through untouched and only the alpha is replaced, so the texture's own alpha
// has no effect on blending.
const char* const kConstantAlpha =
    KF_HEAD KF_T0 KF_C(0) "void main() { gl_FragColor = vec4(T0().rgb, uFPCustom0.w); }\n";

// Desaturated by uFPCustom1 (weights, saturation), kept where at least
// uFPCustom0.x.
#define KF_EXTRACT                                                     \
    "vec3 Extract(vec3 c) {\n"                                         \
    "  vec3 d = mix(vec3(dot(c, uFPCustom1.xyz)), c, uFPCustom1.w);\n" \
    "  return d * step(vec3(uFPCustom0.x), d);\n"                      \
    "}\n"

// The threshold is tested per channel after the desaturation, not on overall brightness. With
// saturation 1 and threshold 0.5, (0.8, 0.5, 0.3) becomes (0.8, 0.5, 0.0): a channel equal to the
// threshold is kept. KF_EXTRACT has to follow both KF_C lines because Extract reads those
// constants.
const char* const kBrightPass =
    KF_HEAD KF_T0 KF_C(0) KF_C(1) KF_EXTRACT "void main() { gl_FragColor = vec4(Extract(T0().rgb), 1.0); }\n";

// The extract mixed over texture 1 by uFPCustom0.w.
const char* const kBrightBlend = KF_HEAD KF_T0 KF_C(0) KF_C(1) KF_EXTRACT
    "uniform sampler2D uFPTexture1;\n"
    "varying vec4 vTexCoord1;\n"
    "void main() {\n"
    "  vec3 second = texture2D(uFPTexture1, vTexCoord1.xy).rgb;\n"
    "  gl_FragColor = vec4(mix(second, Extract(T0().rgb), uFPCustom0.w), 1.0);\n"
    "}\n";

// Both textures are read at vTexCoord0, so they must cover the same area even if their sizes
// differ. Only the first is scaled by uFPCustom0.rgb; the second is added at full strength.
const char* const kGlowCombine = KF_HEAD KF_T0 KF_C(0)
    "uniform sampler2D uFPTexture1;\n"
    "void main() {\n"
    "  vec3 b = texture2D(uFPTexture1, vTexCoord0.xy).rgb;\n"
    "  gl_FragColor = vec4(uFPCustom0.rgb * T0().rgb + b, uFPCustom0.w);\n"
    "}\n";

// The exponent is given per channel. The floor of 1e-6 keeps the base above zero, since GLSL
// leaves pow undefined for a negative base and for zero with an exponent of zero or less. Alpha
// bypasses the curve.
const char* const kGamma = KF_HEAD KF_T0 KF_C(
    0) "void main() { vec4 t = T0(); gl_FragColor = vec4(pow(max(t.rgb, vec3(1e-6)), uFPCustom0.rgb), t.a); }\n";

// uFPCustom0.w sets how far the colour moves towards its tinted grey: 0 returns the source and 1
// returns the tinted grey alone. Because w is used up as the blend factor, the output alpha is the
// constant 1.
const char* const kDesaturate = KF_HEAD KF_T0 KF_C(0) KF_LUMINANCE
    "void main() {\n"
    "  vec3 t = T0().rgb;\n"
    "  gl_FragColor = vec4(mix(t, Luminance(t) * uFPCustom0.rgb, uFPCustom0.w), 1.0);\n"
    "}\n";

// Lookup textures here are 2D: the device keeps a volume's first slice, so
// red and green address it and blue is not graded.
#define KF_LOOKUP                      \
    "uniform sampler2D uFPTexture1;\n" \
    "vec3 Lookup(sampler2D s, vec3 c, vec4 scale) { return texture2D(s, c.rg * scale.x + scale.y).rgb; }\n"

// uFPCustom0.x and y scale and shift the colour into table coordinates, and z is free to carry the
// output alpha. For a table 16 texels wide, a scale of 0.9375 and a shift of 0.03125 send 0 to
// 0.03125 and 1 to 0.96875, the centres of the first and last texels, so filtering does not reach
// past the edge.
const char* const kLookupOne = KF_HEAD KF_T0 KF_C(0) KF_LOOKUP
    "void main() { gl_FragColor = vec4(Lookup(uFPTexture1, T0().rgb, uFPCustom0), uFPCustom0.z); }\n";

// Both tables are addressed by the same source colour, each with its own scale and shift, so they
// may differ in size. uFPCustom1.z blends the results: 1 gives the table in texture 1 and 0 the
// one in texture 2.
const char* const kLookupTwo = KF_HEAD KF_T0 KF_C(0) KF_C(1) KF_LOOKUP
    "uniform sampler2D uFPTexture2;\n"
    "void main() {\n"
    "  vec3 t = T0().rgb;\n"
    "  vec3 a = Lookup(uFPTexture1, t, uFPCustom0);\n"
    "  vec3 b = Lookup(uFPTexture2, t, uFPCustom1);\n"
    "  gl_FragColor = vec4(mix(b, a, uFPCustom1.z), uFPCustom0.z);\n"
    "}\n";

// ---- blurs ----

#define KF_TAPS                  \
    "varying vec4 vTexCoord1;\n" \
    "varying vec4 vTexCoord2;\n" \
    "varying vec4 vTexCoord3;\n" \
    "varying vec4 vTexCoord4;\n" \
    "varying vec4 vTexCoord5;\n" \
    "varying vec4 vTexCoord6;\n"

// Seven taps in a line, with vTexCoord3 as the centre and the others paired around it, so four
// weights serve seven reads. The sum is not normalised here: brightness is kept only if x + 2(y +
// z + w) is 1, as with 0.4 + 2(0.2 + 0.08 + 0.02). The tap positions come from the vertex stage,
// which therefore sets the blur's direction and spacing.
const char* const kBlur = KF_HEAD KF_T0 KF_TAPS KF_C(0) KF_C(1)
    "vec3 T(vec4 uv) { return texture2D(uFPTexture0, uv.xy).rgb; }\n"
    "void main() {\n"
    "  vec3 sum = uFPCustom0.x * T(vTexCoord3) + uFPCustom0.y * (T(vTexCoord2) + T(vTexCoord4))\n"
    "           + uFPCustom0.z * (T(vTexCoord1) + T(vTexCoord5)) + uFPCustom0.w * (T(vTexCoord0) + T(vTexCoord6));\n"
    "  gl_FragColor = vec4(sum, uFPCustom1.w);\n"
    "}\n";

// Off-centre taps lose weight with their depth difference from the centre
// (depths unpacked from texture 1 by uFPCustom2, scaled by uFPCustom1.x;
// the range's inverse in uFPCustom1.y); the sum is renormalised.
const char* const kDepthAwareBlur = KF_HEAD KF_T0 KF_TAPS KF_C(0) KF_C(1) KF_C(2)
    "uniform sampler2D uFPTexture1;\n"
    "float D(vec4 uv) { return dot(texture2D(uFPTexture1, uv.xy), uFPCustom2) * uFPCustom1.x; }\n"
    "vec3 sum;\n"
    "float total;\n"
    "float centre;\n"
    "void Tap(vec4 uv, float w) {\n"
    "  w *= 1.0 - clamp(abs(D(uv) - centre) * uFPCustom1.y, 0.0, 1.0);\n"
    "  sum += w * texture2D(uFPTexture0, uv.xy).rgb;\n"
    "  total += w;\n"
    "}\n"
    "void main() {\n"
    "  centre = D(vTexCoord3);\n"
    "  sum = uFPCustom0.x * texture2D(uFPTexture0, vTexCoord3.xy).rgb;\n"
    "  total = uFPCustom0.x;\n"
    "  Tap(vTexCoord2, uFPCustom0.y); Tap(vTexCoord4, uFPCustom0.y);\n"
    "  Tap(vTexCoord1, uFPCustom0.z); Tap(vTexCoord5, uFPCustom0.z);\n"
    "  Tap(vTexCoord0, uFPCustom0.w); Tap(vTexCoord6, uFPCustom0.w);\n"
    "  gl_FragColor = vec4(total > 0.0 ? sum / total : sum, uFPCustom1.w);\n"
    "}\n";

// ---- distortion ----

const char* const kWave = KF_HEAD KF_T0 KF_C(0) KF_C(1)
    "void main() {\n"
    "  vec2 uv = vTexCoord0.xy;\n"
    "  vec2 p = uv * uFPCustom0.xy + uFPCustom0.z;\n"
    "  vec2 d = vec2(cos(p.x) + sin(p.y), sin(p.x) + cos(p.y));\n"
    "  vec2 fade = uFPCustom1.z - min(abs(uv * uFPCustom1.x + uFPCustom1.y), 1.0);\n"
    "  gl_FragColor = texture2D(uFPTexture0, uv + d * fade * uFPCustom0.w);\n"
    "}\n";

// Red and green of texture 1 become a signed offset through uFPCustom1: with x = 2 and y = -1 a
// stored 0.5 means no shift. uFPCustom0.z then scales the offset into texture coordinates. The map
// has its own coordinate, so it can tile or move independently of the picture, and the alpha is
// taken from the shifted position too.
const char* const kOffsetMap = KF_HEAD KF_T0 KF_C(0) KF_C(1)
    "uniform sampler2D uFPTexture1;\n"
    "varying vec4 vTexCoord1;\n"
    "void main() {\n"
    "  vec2 o = texture2D(uFPTexture1, vTexCoord1.xy).rg * uFPCustom1.x + uFPCustom1.y;\n"
    "  gl_FragColor = texture2D(uFPTexture0, vTexCoord0.xy + o * uFPCustom0.z);\n"
    "}\n";

// ---- depth ----

// Eye distance of a window depth: 1 / (uFPCustom<k>.x + d uFPCustom<k>.y).
const char* const kDepthOfField = KF_HEAD KF_T0 KF_C(0) KF_C(1) KF_C(3)
    "uniform sampler2D uFPTexture1;\n"
    "void main() {\n"
    "  float z = 1.0 / (uFPCustom3.x + texture2D(uFPTexture1, vTexCoord0.xy).r * uFPCustom3.y);\n"
    "  float D = z * uFPCustom3.z;\n"
    "  float a = clamp((1.0 - clamp(D * uFPCustom0.x, 0.0, 1.0))\n"
    "                  + clamp(D - uFPCustom1.y, 0.0, 1.0) * uFPCustom1.x, 0.0, 1.0);\n"
    "  gl_FragColor = vec4(T0().rgb, a * uFPCustom0.w);\n"
    "}\n";

// Compares the eye distance of a pixel with those of its four neighbours. At distance 10 with one
// neighbour at 4 and three at 10, L = 40 - 34 = 6, which passes a threshold of 10 x 0.1 = 1. Seen
// from the near side, L = 16 - 34 + 8 is negative or small, so the line falls on the farther
// surface. The threshold grows with distance, and the line fades out from uFPCustom2.x at the rate
// uFPCustom2.y.
const char* const kOutline = KF_HEAD KF_T0 KF_C(0) KF_C(1) KF_C(2) KF_C(3) KF_C(5)
    "float Z(vec2 uv) { return 1.0 / (uFPCustom0.x + texture2D(uFPTexture0, uv).r * uFPCustom0.y); }\n"
    "void main() {\n"
    "  vec2 uv = vTexCoord0.xy;\n"
    "  float zC = Z(uv);\n"
    "  float L = 4.0 * zC - (Z(uv + uFPCustom3.xy) + Z(uv + uFPCustom5.xy) + Z(uv - uFPCustom3.xy)\n"
    "                        + Z(uv - uFPCustom5.xy));\n"
    "  float fade = clamp((zC - uFPCustom2.x) * uFPCustom2.y, 0.0, 1.0);\n"
    "  float a = L >= zC * uFPCustom2.w ? uFPCustom1.a * (1.0 - fade) : 0.0;\n"
    "  gl_FragColor = vec4(uFPCustom1.rgb, a);\n"
    "}\n";

// ---- shadow receivers ----

// Map k's projected coordinate is vTexCoord<k>; the stored depth is a
// colour-encoded map unpacked by the base-255 weights (or a depth
// texture's red); a fragment is in shadow where the stored depth is below
// its own less the bias. The output multiplies the frame: the shadow
// colour uFPCustom0 in shadow, white where lit.
#define KF_SHADOW_PACKED                                                                         \
    "float Stored(sampler2D s, vec2 uv) {\n"                                                     \
    "  return dot(texture2D(s, uv), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));\n" \
    "}\n"
// Has the same name and signature as the packed variant, so Lit works with either. A text must
// include exactly one of them, ahead of KF_SHADOW_LIT.
#define KF_SHADOW_DEPTH "float Stored(sampler2D s, vec2 uv) { return texture2D(s, uv).r; }\n"
// Divides by w per fragment and uses the result directly, so the incoming coordinate must already
// be mapped to the 0 to 1 range of the map. The offset is added after the division and is thus in
// texture units. With a bias of 0.001, a stored 0.5 against a depth of 0.5005 compares 0.5 with
// 0.4995 and is lit, while a depth of 0.6 is in shadow. Equality counts as lit.
#define KF_SHADOW_LIT                                               \
    "float Lit(sampler2D s, vec4 c, vec2 offset, float bias) {\n"   \
    "  vec3 p = c.xyz / c.w;\n"                                     \
    "  return Stored(s, p.xy + offset) < p.z - bias ? 0.0 : 1.0;\n" \
    "}\n"
// Only the sign of the dot product is used, so the interpolated normal need not be normalised. A
// surface exactly edge-on to the light gives 0 and counts as turned away. Multiplying the map
// result by this puts such surfaces in shadow whatever the map holds.
#define KF_FACING                  \
    "uniform vec4 uFPLight0Dir;\n" \
    "varying vec4 vNormal;\n"      \
    "float Facing() { return dot(vNormal.xyz, uFPLight0Dir.xyz) > 0.0 ? 1.0 : 0.0; }\n"
// One sampler and its coordinate under the same number: KF_MAP(1) declares uFPTexture1 and
// vTexCoord1. The coordinate is left whole because Lit needs z for the comparison and w for the
// division.
#define KF_MAP(K)                     \
    "uniform sampler2D uFPTexture" #K \
    ";\n"                             \
    "varying vec4 vTexCoord" #K ";\n"
// Relies on a local named lit and on uFPCustom0 being declared. A fractional lit gives a soft
// edge: a shadow colour of 0.4 with lit 0.75 writes 0.4 + 0.6 x 0.75 = 0.85.
#define KF_OUT_SHADOW "  gl_FragColor = vec4(mix(uFPCustom0.rgb, vec3(1.0), lit), 1.0);\n"

// One map; uFPCustom2.y is the bias.
#define KF_ONE_MAP(STORED, FACING, FACTOR)                        \
    KF_HEAD KF_MAP(0) KF_C(0) KF_C(2) STORED KF_SHADOW_LIT FACING \
        "void main() {\n"                                         \
        "  float lit = Lit(uFPTexture0, vTexCoord0, vec2(0.0), uFPCustom2.y)" FACTOR ";\n" KF_OUT_SHADOW "}\n"

// The empty arguments join to nothing, so the text has no facing test and needs neither vNormal
// nor the light direction.
const char* const kShadowPacked = KF_ONE_MAP(KF_SHADOW_PACKED, "", "");
// KF_FACING and the factor that calls Facing() must be passed together: the factor alone would
// call an undeclared function, and the declaration alone would change nothing.
const char* const kShadowPackedFacing = KF_ONE_MAP(KF_SHADOW_PACKED, KF_FACING, " * Facing()");
// The same receiver as the packed one with only Stored exchanged, so bias, shadow colour and
// coordinates are set the same way for both kinds of map.
const char* const kShadowDepth = KF_ONE_MAP(KF_SHADOW_DEPTH, "", "");
const char* const kShadowDepthFacing = KF_ONE_MAP(KF_SHADOW_DEPTH, KF_FACING, " * Facing()");

// Percentage-closer taps about the centre: +-uFPCustom3, +-uFPCustom4
// (four), and +-uFPCustom5, +-uFPCustom6 (eight). Bias 0.001.
#define KF_TAPS_4                                                                                       \
    "  float lit = (Lit(uFPTexture0, vTexCoord0, uFPCustom3.xy, 0.001) + Lit(uFPTexture0, vTexCoord0, " \
    "-uFPCustom3.xy, 0.001)\n"                                                                          \
    "             + Lit(uFPTexture0, vTexCoord0, uFPCustom4.xy, 0.001) + Lit(uFPTexture0, vTexCoord0, " \
    "-uFPCustom4.xy, 0.001)) * 0.25;\n"
// Each tap is compared first and the eight yes-or-no results are averaged; averaging the depths
// instead would give one hard answer. With six taps lit the result is 6 x 0.125 = 0.75. The
// offsets are used in opposite pairs, so four constants place eight taps evenly about the centre.
#define KF_TAPS_8                                                                                       \
    "  float lit = (Lit(uFPTexture0, vTexCoord0, uFPCustom3.xy, 0.001) + Lit(uFPTexture0, vTexCoord0, " \
    "-uFPCustom3.xy, 0.001)\n"                                                                          \
    "             + Lit(uFPTexture0, vTexCoord0, uFPCustom4.xy, 0.001) + Lit(uFPTexture0, vTexCoord0, " \
    "-uFPCustom4.xy, 0.001)\n"                                                                          \
    "             + Lit(uFPTexture0, vTexCoord0, uFPCustom5.xy, 0.001) + Lit(uFPTexture0, vTexCoord0, " \
    "-uFPCustom5.xy, 0.001)\n"                                                                          \
    "             + Lit(uFPTexture0, vTexCoord0, uFPCustom6.xy, 0.001) + Lit(uFPTexture0, vTexCoord0, " \
    "-uFPCustom6.xy, 0.001)) * 0.125;\n"
// TAPS must declare lit, which the next line then multiplies by FACTOR; with an empty factor that
// line is just lit = lit. All four offset constants are declared for both tap counts. uFPCustom2
// is absent because the taps carry their bias as a literal.
#define KF_FILTERED(STORED, FACING, TAPS, FACTOR)                                         \
    KF_HEAD KF_MAP(0) KF_C(0) KF_C(3) KF_C(4) KF_C(5) KF_C(6) STORED KF_SHADOW_LIT FACING \
        "void main() {\n" TAPS "  lit = lit" FACTOR ";\n" KF_OUT_SHADOW "}\n"

const char* const kShadowPacked4 = KF_FILTERED(KF_SHADOW_PACKED, "", KF_TAPS_4, "");
const char* const kShadowPacked8 = KF_FILTERED(KF_SHADOW_PACKED, "", KF_TAPS_8, "");
// The facing factor is applied to the finished average, so a surface turned away is fully shadowed
// while one facing the light keeps its partial values.
const char* const kShadowPacked4Facing = KF_FILTERED(KF_SHADOW_PACKED, KF_FACING, KF_TAPS_4, " * Facing()");
const char* const kShadowPacked8Facing = KF_FILTERED(KF_SHADOW_PACKED, KF_FACING, KF_TAPS_8, " * Facing()");
// The four depth-texture variants below repeat the packed ones above in the same order, so a
// change to the tap or filter macros reaches all eight texts.
const char* const kShadowDepth4 = KF_FILTERED(KF_SHADOW_DEPTH, "", KF_TAPS_4, "");
const char* const kShadowDepth8 = KF_FILTERED(KF_SHADOW_DEPTH, "", KF_TAPS_8, "");
const char* const kShadowDepth4Facing = KF_FILTERED(KF_SHADOW_DEPTH, KF_FACING, KF_TAPS_4, " * Facing()");
const char* const kShadowDepth8Facing = KF_FILTERED(KF_SHADOW_DEPTH, KF_FACING, KF_TAPS_8, " * Facing()");

// Cascades: the map by eye depth against the splits of uFPCustom1; the
// bias uFPCustom3.y; lit fragments are discarded.
#define KF_CASCADE_HEAD KF_C(0) KF_C(1) KF_C(3) KF_SHADOW_PACKED KF_SHADOW_LIT "varying vec4 vEyePos;\n"
// The comparison is strict, so a depth equal to the split uses the farther map. There is no far
// limit here: everything past the split is tested against map 1.
#define KF_CASCADE_PICK_2                                                                          \
    "  float lit = depth < uFPCustom1.x ? Lit(uFPTexture0, vTexCoord0, vec2(0.0), uFPCustom3.y)\n" \
    "                                   : Lit(uFPTexture1, vTexCoord1, vec2(0.0), uFPCustom3.y);\n"
// The tests run in order and the first match wins, so the splits must rise. With splits 10 and 30,
// depth 10 uses map 1 and depth 30 uses map 2. If y were not above x, map 1 would never be picked.
#define KF_CASCADE_PICK_3                                                                          \
    "  float lit = depth < uFPCustom1.x ? Lit(uFPTexture0, vTexCoord0, vec2(0.0), uFPCustom3.y)\n" \
    "            : depth < uFPCustom1.y ? Lit(uFPTexture1, vTexCoord1, vec2(0.0), uFPCustom3.y)\n" \
    "                                   : Lit(uFPTexture2, vTexCoord2, vec2(0.0), uFPCustom3.y);\n"
// Four maps need only three splits, x to z; the last map takes whatever remains. The same bias is
// applied in each, although the maps may cover areas of different size.
#define KF_CASCADE_PICK_4                                                                          \
    "  float lit = depth < uFPCustom1.x ? Lit(uFPTexture0, vTexCoord0, vec2(0.0), uFPCustom3.y)\n" \
    "            : depth < uFPCustom1.y ? Lit(uFPTexture1, vTexCoord1, vec2(0.0), uFPCustom3.y)\n" \
    "            : depth < uFPCustom1.z ? Lit(uFPTexture2, vTexCoord2, vec2(0.0), uFPCustom3.y)\n" \
    "                                   : Lit(uFPTexture3, vTexCoord3, vec2(0.0), uFPCustom3.y);\n"
// The list has to declare every map that the pick with the same number reads, otherwise the text
// does not compile. KF_CASCADE keeps the two in step by building both names from one N.
#define KF_CASCADE_MAPS_2 KF_MAP(0) KF_MAP(1)
#define KF_CASCADE_MAPS_3 KF_MAP(0) KF_MAP(1) KF_MAP(2)
// Four coordinates plus vEyePos and, in the facing variant, vNormal make six varyings, within the
// eight vectors that ES 2.0 guarantees.
#define KF_CASCADE_MAPS_4 KF_MAP(0) KF_MAP(1) KF_MAP(2) KF_MAP(3)
// N is pasted into macro names, so it must be written as 2, 3 or 4. The absolute value makes the
// split test independent of the sign of eye-space z. FACTOR is applied before the discard: a
// surface turned away has lit 0 by then and is kept even where the map calls it lit. As lit is
// either 0 or 1 here, the fragments that remain receive the full shadow colour.
#define KF_CASCADE(N, FACING, FACTOR)                                                \
    KF_HEAD KF_CASCADE_MAPS_##N KF_CASCADE_HEAD FACING                               \
        "void main() {\n"                                                            \
        "  float depth = abs(vEyePos.z);\n" KF_CASCADE_PICK_##N "  lit = lit" FACTOR \
                                                                ";\n"                \
                                                                "  if (lit >= 1.0) discard;\n" KF_OUT_SHADOW "}\n"

const char* const kCascade2 = KF_CASCADE(2, "", "");
const char* const kCascade3 = KF_CASCADE(3, "", "");
const char* const kCascade4 = KF_CASCADE(4, "", "");
// The facing variants darken surfaces turned from the light, which the plain ones leave to the map
// alone.
const char* const kCascade2Facing = KF_CASCADE(2, KF_FACING, " * Facing()");
const char* const kCascade3Facing = KF_CASCADE(3, KF_FACING, " * Facing()");
const char* const kCascade4Facing = KF_CASCADE(4, KF_FACING, " * Facing()");

// ---- water ----

// Two scrolling normal-map reads (unit 2) bend the reflection (unit 0)
// and refraction (unit 1) lookups by uFPCustom2.z; fresnel
// uFPCustom2.x + uFPCustom2.y (1 - n.v)^5 against the camera at
// uFPCustom0; the deep colour uFPCustom1 mixed with the refraction by
// uFPCustom3.y; detail of unit 3 by uFPCustom3.x; fog by uFPCustom8.
#define KF_WATER_HEAD \
    KF_HEAD KF_C(0) KF_C(1) KF_C(2) KF_C(3) KF_C(4) KF_C(8)                                  \
    "uniform sampler2D uFPTexture0;\n"                                                      \
    "uniform sampler2D uFPTexture1;\n"                                                      \
    "uniform sampler2D uFPTexture2;\n"                                                      \
    "uniform sampler2D uFPTexture3;\n"                                                      \
    "varying vec4 vReflectionUVs;\n"                                                        \
    "varying vec4 vRefractionUVs;\n"                                                        \
    "varying vec4 vNormalMapUVs;\n"                                                         \
    "varying vec4 vFoamMapUVs;\n"                                                           \
    "varying vec4 vPos;\n"                                                                  \
    "vec2 Bump() {\n"                                                                       \
    "  return texture2D(uFPTexture2, vNormalMapUVs.xy).rg + texture2D(uFPTexture2, vNormalMapUVs.zw).rg - 1.0;\n" \
    "}\n"                                                                                   \
    "vec3 Surface(vec2 bump, vec3 refraction) {\n"                                          \
    "  vec3 n = normalize(vec3(bump.x, 1.0, bump.y));\n"                                    \
    "  vec3 v = normalize(uFPCustom0.xyz - vPos.xyz);\n"                                    \
    "  float f = clamp(uFPCustom2.x + uFPCustom2.y * pow(1.0 - max(dot(n, v), 0.0), 5.0), 0.0, 1.0);\n" \
    "  vec2 o = bump * uFPCustom2.z;\n"                                                     \
    "  vec3 reflection = texture2D(uFPTexture0, vReflectionUVs.xy / vReflectionUVs.w + o).rgb;\n" \
    "  vec3 c = mix(mix(uFPCustom1.rgb, refraction, uFPCustom3.y), reflection, f);\n"       \
    "  c += texture2D(uFPTexture3, vFoamMapUVs.xy).rgb * uFPCustom3.x;\n"                   \
    "  float fog = exp2(-uFPCustom8.w * distance(uFPCustom0.xyz, vPos.xyz));\n"             \
    "  return mix(uFPCustom8.rgb, c, clamp(fog, 0.0, 1.0));\n"                              \
    "}\n"

// The bump is read once and passed on, so the refraction, the reflection and the normal agree on
// the same ripple. Two reads of 0 to 1 less 1 give a range of -1 to 1, and a bump of zero leaves
// the normal pointing along +y. Each projected coordinate is divided by w before the offset is
// added, so the ripple's size in the texture does not depend on w. uFPCustom1.w is a transparency:
// 0.25 gives an alpha of 0.75.
const char* const kWater = KF_WATER_HEAD
    "void main() {\n"
    "  vec2 bump = Bump();\n"
    "  vec3 r = texture2D(uFPTexture1, vRefractionUVs.xy / vRefractionUVs.w + bump * uFPCustom2.z).rgb;\n"
    "  gl_FragColor = vec4(Surface(bump, r), 1.0 - uFPCustom1.w);\n"
    "}\n";

// With the scene depth (unit 4, window depth; eye distances by
// uFPCustom4) at the fragment's screen position (uFPCustom5, 6: viewport
// centre and half size): the opacity fades in over the water's thickness
// times uFPCustom4.w.
#define KF_WATER_DEPTH \
    KF_C(5) KF_C(6)                                                                         \
    "uniform sampler2D uFPTexture4;\n"                                                      \
    "varying vec4 vDepthMapUVs;\n"                                                          \
    "float Distance(float d) { return 1.0 / (uFPCustom4.x + d * uFPCustom4.y); }\n"          \
    "vec2 Screen() {\n"                                                                     \
    "  vec2 pixel = vDepthMapUVs.xy / vDepthMapUVs.w * uFPCustom6.xy + uFPCustom5.xy;\n"     \
    "  return pixel / max(uFPCustom5.xy + uFPCustom6.xy, vec2(1.0));\n"                     \
    "}\n"                                                                                   \
    "float Thickness(vec2 uv) {\n"                                                          \
    "  return max(Distance(texture2D(uFPTexture4, uv).r) - Distance(gl_FragCoord.z), 0.0);\n" \
    "}\n"

// KF_WATER_DEPTH must follow KF_WATER_HEAD, since Distance reads uFPCustom4, which the head
// declares. The depth is read at the unbent screen position, so ripples do not disturb the fade.
// With uFPCustom4.w = 2, a thickness of 0.1 gives a fade of 0.2, and with uFPCustom1.w = 0.25 an
// alpha of 0.15. Where scene and water meet, the thickness is 0 and the water vanishes without a
// hard edge.
const char* const kWaterDepth = KF_WATER_HEAD KF_WATER_DEPTH
    "void main() {\n"
    "  vec2 bump = Bump();\n"
    "  vec2 uv = Screen();\n"
    "  vec3 r = texture2D(uFPTexture1, vRefractionUVs.xy / vRefractionUVs.w + bump * uFPCustom2.z).rgb;\n"
    "  float fade = clamp(Thickness(uv) * uFPCustom4.w, 0.0, 1.0);\n"
    "  gl_FragColor = vec4(Surface(bump, r), (1.0 - uFPCustom1.w) * fade);\n"
    "}\n";

// Refraction through the frame (unit 1 at the screen position), absorbed
// towards uFPCustom7.rgb by exp2(-uFPCustom7.w x thickness).
const char* const kWaterRefraction = KF_WATER_HEAD KF_WATER_DEPTH KF_C(7)
    "void main() {\n"
    "  vec2 bump = Bump();\n"
    "  vec2 uv = Screen();\n"
    "  float thickness = Thickness(uv);\n"
    "  vec3 frame = texture2D(uFPTexture1, uv + bump * uFPCustom2.z).rgb;\n"
    "  vec3 r = mix(uFPCustom7.rgb, frame, clamp(exp2(-uFPCustom7.w * thickness), 0.0, 1.0));\n"
    "  gl_FragColor = vec4(Surface(bump, r), clamp(thickness * uFPCustom4.w, 0.0, 1.0));\n"
    "}\n";

// ---- overlay, copy and vertex colour ----

const char* const kOverlayDouble = KF_HEAD KF_T0 KF_COLOR
    "void main() { vec4 t = T0(); gl_FragColor = vec4(t.rgb * vColor.rgb * 2.0, t.a * vColor.a); }\n";

// Reads no texture and declares no coordinate, so bound textures do not affect it.
const char* const kVertexColor = KF_HEAD KF_COLOR "void main() { gl_FragColor = vColor; }\n";

// Doubling lets a vertex colour of 0.5 stand for full brightness. Alpha is multiplied by 1, so
// opacity is not doubled along with the colour.
const char* const kVertexColorDouble =
    KF_HEAD KF_COLOR "void main() { gl_FragColor = vColor * vec4(2.0, 2.0, 2.0, 1.0); }\n";

// Depends on no texture, uniform or varying; only the geometry decides which pixels turn black.
const char* const kBlack = KF_HEAD "void main() { gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0); }\n";

// The texture's alpha is tested before the vertex colour is applied, so fading a surface through
// vColor does not change its cut-out shape. The limit itself is discarded too: with a reference of
// 0.5 a texel of exactly 0.5 goes, and with 0 only fully transparent texels do.
const char* const kAlphaTest = KF_HEAD KF_T0 KF_COLOR
    "uniform vec4 uFPAlphaParams;\n"
    "void main() {\n"
    "  vec4 t = T0();\n"
    "  if (t.a <= uFPAlphaParams.x) discard;\n"
    "  gl_FragColor = t * vColor;\n"
    "}\n";

// Alpha faded by the distance between the fragment and the scene depth of
// texture 1 (eye distances by uFPCustom0; texture size uFPCustom1.xy;
// fade scale uFPCustom4.x).
const char* const kSoftParticle = KF_HEAD KF_T0 KF_COLOR KF_C(0) KF_C(1) KF_C(4)
    "uniform sampler2D uFPTexture1;\n"
    "float Distance(float z) { return 1.0 / (uFPCustom0.x + z * uFPCustom0.y); }\n"
    "void main() {\n"
    "  float scene = Distance(texture2D(uFPTexture1, gl_FragCoord.xy / uFPCustom1.xy).r);\n"
    "  float fade = clamp((scene - Distance(gl_FragCoord.z)) * uFPCustom4.x, 0.0, 1.0);\n"
    "  vec4 c = T0() * vColor;\n"
    "  gl_FragColor = vec4(c.rgb, c.a * fade);\n"
    "}\n";

// Fades towards white, the neutral value when the result multiplies the frame. With a combined
// alpha of 0.5 and a colour product of 0.2, the doubled 0.4 is mixed halfway to give 0.7. A
// product of 0.5 doubles to 1 and leaves the frame unchanged at any alpha.
const char* const kMultiplyOverlay = KF_HEAD KF_T0 KF_COLOR
    "void main() {\n"
    "  vec4 t = T0();\n"
    "  float a = t.a * vColor.a;\n"
    "  gl_FragColor = vec4(mix(vec3(1.0), t.rgb * vColor.rgb * 2.0, a), a);\n"
    "}\n";

// The texel is passed on with its alpha, so blending state still matters for a copy.
const char* const kCopy = KF_HEAD KF_T0 "void main() { gl_FragColor = T0(); }\n";

// A plain product of all four channels; unlike kOverlayDouble it does not double the colour, so a
// vertex colour of 1 is the neutral one.
const char* const kTextureColor = KF_HEAD KF_T0 KF_COLOR "void main() { gl_FragColor = T0() * vColor; }\n";

// ---- low-level texts ----

// Three taps (units 0-2) weighted by uFPCustom0.xyz, then a step at
// uFPCustom1.y: rgb = uFPCustom1.z - step, alpha = step x uFPCustom0.w.
const char* const kThreeTapStep =
    "!!ARBfp1.0\n"
    "PARAM uFPCustom0 = program.local[0];\n"
    "PARAM uFPCustom1 = program.local[1];\n"
    "TEMP rTmp0;\n"
    "TEMP rTmp1;\n"
    "TEMP rTmp2;\n"
    "TEX rTmp0, fragment.texcoord[0], texture[0], 2D;\n"
    "TEX rTmp1, fragment.texcoord[1], texture[1], 2D;\n"
    "TEX rTmp2, fragment.texcoord[2], texture[2], 2D;\n"
    "MUL rTmp0, rTmp0, uFPCustom0.x;\n"
    "MAD rTmp0, rTmp1, uFPCustom0.y, rTmp0;\n"
    "MAD rTmp0, rTmp2, uFPCustom0.z, rTmp0;\n"
    "SGE rTmp1.x, rTmp0.y, uFPCustom1.y;\n"
    "SUB rTmp2.xyz, uFPCustom1.z, rTmp1.x;\n"
    "MUL rTmp2.w, rTmp1.x, uFPCustom0.w;\n"
    "MOV result.color, rTmp2;\n"
    "END\n";

// Projective receiver: the stored depth against the fragment's projected
// depth less uFPCustom3.y; lit fragments are discarded, the rest take
// the shadow colour.
#define KL_SPOT_HEAD                                                              \
    "!!ARBfp1.0\n"                                                                \
    "PARAM uFPConstant0 = { 1.0, 0.003921569, 0.0000153787, 0.0000000603086 };\n" \
    "PARAM uFPCustom0 = program.local[0];\n"                                      \
    "PARAM uFPCustom3 = program.local[3];\n"                                      \
    "TEMP rTmp0;\n"                                                               \
    "TEMP rTmp1;\n"                                                               \
    "TEMP rTmp2;\n"                                                               \
    "TXP rTmp0, fragment.texcoord[0], texture[0], 2D;\n"                          \
    "DP4 rTmp1.x, rTmp0, uFPConstant0;\n"                                         \
    "RCP rTmp1.y, fragment.texcoord[0].w;\n"                                      \
    "MUL rTmp1.z, fragment.texcoord[0].z, rTmp1.y;\n"                             \
    "SUB rTmp1.z, rTmp1.z, uFPCustom3.y;\n"                                       \
    "SLT rTmp2.x, rTmp1.x, rTmp1.z;\n"
// KIL drops a fragment when its operand is negative, so uFPCustom3.w decides the cut. With -0.5, a
// shadowed fragment gives 1 - 0.5 = 0.5 and stays, while a lit one gives -0.5 and goes. The value
// has to be below 0 and not below -1 to separate the two. The tail reads rTmp2.x, which the head
// must have set.
#define KL_SPOT_TAIL                        \
    "ADD rTmp2.y, rTmp2.x, uFPCustom3.w;\n" \
    "KIL rTmp2.y;\n"                        \
    "MOV result.color, uFPCustom0;\n"       \
    "END\n"

// Head and tail are separate so that kSpotFacing can alter rTmp2.x between the depth test and the
// KIL. TXP divides only the lookup position by w, which is why the head divides z itself before
// comparing.
const char* const kSpot = KL_SPOT_HEAD KL_SPOT_TAIL;

// Faces turned from the light (uFPLight0Dir) count as shadowed.
const char* const kSpotFacing = KL_SPOT_HEAD
    "PARAM uFPLight0Dir = program.local[4];\n"
    "ATTRIB vNormal = fragment.texcoord[4];\n"
    "DP3 rTmp1.w, vNormal, uFPLight0Dir;\n"
    "SLT rTmp2.z, rTmp1.w, uFPConstant0.w;\n"
    "MAX rTmp2.x, rTmp2.x, rTmp2.z;\n" KL_SPOT_TAIL;

// The single component w is copied to all four outputs, so the result's alpha holds the mask as
// well as its colour.
const char* const kAlphaGrey =
    "!!ARBfp1.0\n"
    "TEMP rTmp0;\n"
    "TEX rTmp0, fragment.texcoord[0], texture[0], 2D;\n"
    "MOV result.color, rTmp0.w;\n"
    "END\n";

// lerp(white, uFPCustom0, texture red).
const char* const kTintMask =
    "!!ARBfp1.0\n"
    "PARAM uFPCustom0 = program.local[0];\n"
    "TEMP rTmp0;\n"
    "TEX rTmp0, fragment.texcoord[0], texture[0], 2D;\n"
    "LRP result.color, rTmp0.x, uFPCustom0, uFPConstant1.w;\n"
    "END\n";

// Window depth to eye distance over far (uFPCustom0), written as four
// base-255 digits (uFPCustom1 the digit scales, uFPCustom2 the carries).
const char* const kDepthPack =
    "!!ARBfp1.0\n"
    "PARAM uFPCustom0 = program.local[0];\n"
    "PARAM uFPCustom1 = program.local[1];\n"
    "PARAM uFPCustom2 = program.local[2];\n"
    "TEMP rTmp0;\n"
    "TEMP rTmp1;\n"
    "TEMP rTmp2;\n"
    "TEX rTmp0, fragment.texcoord[0], texture[0], 2D;\n"
    "MAD rTmp0.x, rTmp0.x, uFPCustom0.z, uFPCustom0.w;\n"
    "MAD rTmp0.x, rTmp0.x, uFPCustom0.y, uFPCustom0.x;\n"
    "RCP rTmp0.x, rTmp0.x;\n"
    "MUL rTmp1, rTmp0.x, uFPCustom1;\n"
    "FRC rTmp1, rTmp1;\n"
    "MUL rTmp2, rTmp1.yzww, uFPCustom2;\n"
    "SUB result.color, rTmp1, rTmp2;\n"
    "END\n";

#undef KL_SPOT_TAIL
#undef KL_SPOT_HEAD

// Maps a program number to its GLSL text. The returned pointers refer to string literals, so they
// stay valid for the whole run and must not be freed. Numbers without a case take the default, so
// the result is never null.
const char* GLSLText(u32 index) {
    switch (index) {
        case 0:
            return kGreyWeights;
        case 2:
            return kTintedLuminance;
        case 4:
            return kLevels;
        case 6:
            return kBlur;
        case 12:
            return kConstantAlpha;
        case 14:
            return kBrightPass;
        case 16:
            return kGlowCombine;
        case 20:
            return kDepthOfField;
        case 28:
            return kWave;
        case 30:
            return kOffsetMap;
        // Colour-encoded maps: 32, 43, 70-73; cascades take either kind.
        case 32:
            return kShadowPacked;
        case 43:
            return kShadowPackedFacing;
        // 34, 37 and 40 are two, three and four cascades; 45, 48 and 51 are the same with the
        // facing test. The number must match how many maps and splits the caller sets up.
        case 34:
            return kCascade2;
        case 37:
            return kCascade3;
        case 40:
            return kCascade4;
        case 45:
            return kCascade2Facing;
        case 48:
            return kCascade3Facing;
        case 51:
            return kCascade4Facing;
        case 56:
            return kOutline;
        // 58, 59 and 86 share one surface function but need different inputs: 59 and 86 also read
        // the scene depth on unit 4, and 86 expects the frame on unit 1 instead of a projected
        // refraction image.
        case 58:
            return kWater;
        case 59:
            return kWaterDepth;
        case 60:
            return kOverlayDouble;
        case 62:
            return kVertexColor;
        case 63:
            return kVertexColorDouble;
        case 64:
            return kBlack;
        case 65:
            return kAlphaTest;
        case 66:
            return kSoftParticle;
        // Within 70 to 73 the even numbers take four taps and the odd ones eight; 72 and 73 add
        // the facing test.
        case 70:
            return kShadowPacked4;
        case 71:
            return kShadowPacked8;
        case 72:
            return kShadowPacked4Facing;
        case 73:
            return kShadowPacked8Facing;
        case 84:
            return kMultiplyOverlay;
        case 86:
            return kWaterRefraction;
        case 91:
            return kDepthAwareBlur;
        case 93:
            return kCopy;
        case 95:
            return kGamma;
        case 103:
            return kTextureColor;
        case 104:
            return kDesaturate;
        // Depth-texture maps.
        case 106:
            return kShadowDepth;
        case 107:
            return kShadowDepthFacing;
        // 108 to 111 follow the order of 70 to 73, so a receiver can change map kind and keep its
        // tap count and facing choice.
        case 108:
            return kShadowDepth4;
        case 109:
            return kShadowDepth8;
        case 110:
            return kShadowDepth4Facing;
        case 111:
            return kShadowDepth8Facing;
        case 120:
            return kLookupOne;
        case 122:
            return kLookupTwo;
        case 126:
            return kBrightBlend;
        default:
            return "";
    }
}

}  // namespace

// The range check runs first, and numbers at or past kSpecialFragmentCount get the same answer as
// those without a text. The index is unsigned, so one comparison covers the whole range.
const char* builtin_programs::SpecialGLSLFragment(u32 index) {
    return index < kSpecialFragmentCount ? GLSLText(index) : "";
}

// The numbers handled here (8, 10, 33, 44, 87, 89 and 118) have no case in GLSLText, so a program
// has a text in one of the two functions at most. Adding a number to both would end that. No range
// check is needed because the switch's default takes every other value.
const char* builtin_programs::SpecialLowLevelFragment(u32 index) {
    switch (index) {
        // Two numbers share one text, so any change to kThreeTapStep affects both programs.
        case 8:
        case 10:
            return kThreeTapStep;
        case 33:
            return kSpot;
        case 44:
            return kSpotFacing;
        case 87:
            return kAlphaGrey;
        case 89:
            return kTintMask;
        case 118:
            // Each digit has the part carried by the next one removed, so the shadow receivers'
            // base-255 weights can add them back. With scales 1 and 255 and a carry of 1/255, 0.3
            // gives fractions 0.3 and 0.5; the first becomes 0.3 - 0.5/255 = 76/255, and 76/255 +
            // 0.5/255 is 0.3 again. Without the subtraction, that carried part would be counted
            // twice.
            return kDepthPack;
        default:
            return "";
    }
}
