// Special vertex programs: the GLSL ES table and the low-level table, one
// entry per special index (0-59). An absent program is "".

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceBuiltinPrograms.h"

namespace {

// Clip position as four dot products, so the matrix arrives as four row uniforms and no mat4
// upload or transpose is involved. GLSL needs a function declared before its use, which is why
// this macro opens the GLSL texts and the main function comes last.
#define KV_PROJECT                                                                 \
    "attribute vec4 aPosition;\n"                                                  \
    "uniform vec4 uVPModelViewProjRow0;\n"                                         \
    "uniform vec4 uVPModelViewProjRow1;\n"                                         \
    "uniform vec4 uVPModelViewProjRow2;\n"                                         \
    "uniform vec4 uVPModelViewProjRow3;\n"                                         \
    "vec4 Project(vec4 p) {\n"                                                     \
    "  return vec4(dot(p, uVPModelViewProjRow0), dot(p, uVPModelViewProjRow1),\n"  \
    "              dot(p, uVPModelViewProjRow2), dot(p, uVPModelViewProjRow3));\n" \
    "}\n"

// Takes w as 1 whatever the vertex stream supplies, so the translation in the matrix rows applies
// in full. It reads aPosition, which KV_PROJECT declares, and therefore has to follow it.
#define KV_POSITION "vec4 Position() { return vec4(aPosition.xyz, 1.0); }\n"

// ---- foliage ----

// The phase of each component wrapped to [-pi, pi); sine and cosine by
// the series of uVPCustom1 and uVPCustom2; the top corners (v = 1) sway.
const char* const kSway = KV_PROJECT KV_POSITION
    "attribute vec4 aColor;\n"
    "attribute vec2 aTexCoord0;\n"
    "uniform vec4 uVPCustom0;\n"
    "uniform vec4 uVPCustom1;\n"
    "uniform vec4 uVPCustom2;\n"
    "varying vec4 vTexCoord0;\n"
    "varying vec4 vColor;\n"
    "varying float vFogCoord;\n"
    "const vec4 c0 = vec4(3.141592, 0.5, 6.283184, 0.159154);\n"
    "void main() {\n"
    "  vec3 p = aPosition.xyz;\n"
    "  vec3 q = fract((p + uVPCustom0.x) * c0.w + c0.y) * c0.z - c0.x;\n"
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
    "  vTexCoord0 = vec4(aTexCoord0, 0.0, 1.0);\n"
    "  vFogCoord = gl_Position.w;\n"
    "}\n";

// ---- seven taps along one axis ----

// tc - 2.75 s ... tc + 2.75 s with uVPCustom0 = (0.75 s, 1.75 s, 2.75 s).
#define KV_TAPS(AXIS)                                                \
    KV_PROJECT KV_POSITION                                           \
        "attribute vec2 aTexCoord0;\n"                               \
        "uniform vec4 uVPCustom0;\n"                                 \
        "uniform vec4 uVPCustom1;\n"                                 \
        "varying vec4 vTexCoord0;\n"                                 \
        "varying vec4 vTexCoord1;\n"                                 \
        "varying vec4 vTexCoord2;\n"                                 \
        "varying vec4 vTexCoord3;\n"                                 \
        "varying vec4 vTexCoord4;\n"                                 \
        "varying vec4 vTexCoord5;\n"                                 \
        "varying vec4 vTexCoord6;\n"                                 \
        "void main() {\n"                                            \
        "  gl_Position = Project(Position());\n"                     \
        "  vec2 tc = aTexCoord0 * uVPCustom1.xy;\n"                  \
        "  vec2 axis = " AXIS                                        \
        ";\n"                                                        \
        "  vTexCoord0 = vec4(tc - axis * uVPCustom0.z, 0.0, 1.0);\n" \
        "  vTexCoord1 = vec4(tc - axis * uVPCustom0.y, 0.0, 1.0);\n" \
        "  vTexCoord2 = vec4(tc - axis * uVPCustom0.x, 0.0, 1.0);\n" \
        "  vTexCoord3 = vec4(tc, 0.0, 1.0);\n"                       \
        "  vTexCoord4 = vec4(tc + axis * uVPCustom0.x, 0.0, 1.0);\n" \
        "  vTexCoord5 = vec4(tc + axis * uVPCustom0.y, 0.0, 1.0);\n" \
        "  vTexCoord6 = vec4(tc + axis * uVPCustom0.z, 0.0, 1.0);\n" \
        "}\n"

// The argument is a string literal pasted into the shader source as a vec2 expression. The
// coordinate is scaled by uVPCustom1 before the offsets are added, so the offsets are in scaled
// units. With s = 1 and a scaled coordinate of (10, 4), the taps read x = 7.25, 8.25, 9.25, 10,
// 10.75, 11.75 and 12.75, and y stays 4.
const char* const kTapsX = KV_TAPS("vec2(1.0, 0.0)");
// Same offsets with the axis turned: a scaled coordinate of (10, 4) and s = 1 give y from 1.25 to
// 6.75 while x stays 10.
const char* const kTapsY = KV_TAPS("vec2(0.0, 1.0)");

// ---- coloured, textured and overlay geometry ----

const char* const kColorTexture = KV_PROJECT KV_POSITION
    "attribute vec4 aColor;\n"
    "attribute vec2 aTexCoord0;\n"
    "varying vec4 vTexCoord0;\n"
    "varying vec4 vColor;\n"
    "void main() { gl_Position = Project(Position()); vTexCoord0 = vec4(aTexCoord0, 0.0, 1.0); vColor = aColor; }\n";

// Also the clip-space position and the view depth, for soft particles.
const char* const kColorTextureDepth = KV_PROJECT KV_POSITION
    "attribute vec4 aColor;\n"
    "attribute vec2 aTexCoord0;\n"
    "uniform vec4 uVPModelViewRow2;\n"
    "varying vec4 vTexCoord0;\n"
    "varying vec4 vTexCoord1;\n"
    "varying vec4 vTexCoord2;\n"
    "varying vec4 vColor;\n"
    "void main() {\n"
    "  vec4 p = Position();\n"
    "  gl_Position = Project(p);\n"
    "  vTexCoord0 = vec4(aTexCoord0, 0.0, 1.0);\n"
    "  vTexCoord1 = gl_Position;\n"
    "  vTexCoord2 = vec4(dot(uVPModelViewRow2, p));\n"
    "  vColor = aColor;\n"
    "}\n";

// The scale is applied before the offset: coordinate 0.5 with scale 2 and offset 0.25 gives 1.25.
// The colour is one uniform for the whole draw, so a colour stream on the vertex buffer has no
// effect here.
const char* const kOverlay = KV_PROJECT KV_POSITION
    "attribute vec2 aTexCoord0;\n"
    "uniform vec4 uVPCustom0;\n"
    "uniform vec4 uVPCustom1;\n"
    "uniform vec4 uVPEmissive;\n"
    "varying vec4 vTexCoord0;\n"
    "varying vec4 vColor;\n"
    "void main() {\n"
    "  gl_Position = Project(Position());\n"
    "  vTexCoord0 = vec4(aTexCoord0 * uVPCustom1.xy + uVPCustom0.xy, 0.0, 1.0);\n"
    "  vColor = uVPEmissive;\n"
    "}\n";

// One attribute feeds two coordinate sets, each with its own pair of uniforms: uVPCustom1 and 0
// are scale and offset of the first, uVPCustom3 and 2 those of the second. Both layers can so be
// placed independently without a second texture coordinate stream.
const char* const kOverlayTwo = KV_PROJECT KV_POSITION
    "attribute vec2 aTexCoord0;\n"
    "uniform vec4 uVPCustom0;\n"
    "uniform vec4 uVPCustom1;\n"
    "uniform vec4 uVPCustom2;\n"
    "uniform vec4 uVPCustom3;\n"
    "uniform vec4 uVPEmissive;\n"
    "varying vec4 vTexCoord0;\n"
    "varying vec4 vTexCoord1;\n"
    "varying vec4 vColor;\n"
    "void main() {\n"
    "  gl_Position = Project(Position());\n"
    "  vTexCoord0 = vec4(aTexCoord0 * uVPCustom1.xy + uVPCustom0.xy, 0.0, 1.0);\n"
    "  vTexCoord1 = vec4(aTexCoord0 * uVPCustom3.xy + uVPCustom2.xy, 0.0, 1.0);\n"
    "  vColor = uVPEmissive;\n"
    "}\n";

// Writes no varying, so the fragment shader linked with it may not read one.
const char* const kPositionOnly = KV_PROJECT KV_POSITION "void main() { gl_Position = Project(Position()); }\n";

// The colour is interpolated across the triangle and takes no uniform factor, so the vertex stream
// has to supply aColor.
const char* const kVertexColor = KV_PROJECT KV_POSITION
    "attribute vec4 aColor;\n"
    "varying vec4 vColor;\n"
    "void main() { gl_Position = Project(Position()); vColor = aColor; }\n";

// The table below lists this text under two indices, 53 and 58, so an edit here changes both. It
// is kOverlay without the colour output: the same scale in uVPCustom1 and offset in uVPCustom0.
const char* const kScreenQuad = KV_PROJECT KV_POSITION
    "attribute vec2 aTexCoord0;\n"
    "uniform vec4 uVPCustom0;\n"
    "uniform vec4 uVPCustom1;\n"
    "varying vec4 vTexCoord0;\n"
    "void main() {\n"
    "  gl_Position = Project(Position());\n"
    "  vTexCoord0 = vec4(aTexCoord0 * uVPCustom1.xy + uVPCustom0.xy, 0.0, 1.0);\n"
    "}\n";

// The counterpart of kVertexColor for geometry without a colour stream: vColor has the same name
// and type, so a fragment shader reading it can be linked with either.
const char* const kFlatColor = KV_PROJECT KV_POSITION
    "uniform vec4 uVPEmissive;\n"
    "varying vec4 vColor;\n"
    "void main() { gl_Position = Project(Position()); vColor = uVPEmissive; }\n";

// ---- projected-texture receivers ----

// Projector k's coordinate is the object position through the rows of
// uVPTexGen<k>; the eye position and (odd keys) the eye normal follow.
#define KV_ROWS(K)              \
    "uniform vec4 uVPTexGen" #K \
    "Row0;\n"                   \
    "uniform vec4 uVPTexGen" #K \
    "Row1;\n"                   \
    "uniform vec4 uVPTexGen" #K \
    "Row2;\n"                   \
    "uniform vec4 uVPTexGen" #K \
    "Row3;\n"                   \
    "varying vec4 vTexCoord" #K ";\n"
// Uses the local p, which main has to declare as a vec4 first. All four components are written
// undivided; dividing by w per vertex would make the interpolation wrong in perspective. K has to
// be a plain digit, since it is turned into text: 1 gives vTexCoord1 and uVPTexGen1Row0 to Row3.
#define KV_PROJECTOR(K)                                                         \
    "  vTexCoord" #K " = vec4(dot(p, uVPTexGen" #K "Row0), dot(p, uVPTexGen" #K \
    "Row1),\n"                                                                  \
    "                    dot(p, uVPTexGen" #K "Row2), dot(p, uVPTexGen" #K "Row3));\n"
// Eye-space position by the same row scheme as Project. With an affine model-view matrix w comes
// out as 1, because p.w is 1.
#define KV_EYE                                                                                      \
    "uniform vec4 uVPModelViewRow0;\n"                                                              \
    "uniform vec4 uVPModelViewRow1;\n"                                                              \
    "uniform vec4 uVPModelViewRow2;\n"                                                              \
    "uniform vec4 uVPModelViewRow3;\n"                                                              \
    "varying vec4 vEyePos;\n"                                                                       \
    "vec4 Eye(vec4 p) {\n"                                                                          \
    "  return vec4(dot(p, uVPModelViewRow0), dot(p, uVPModelViewRow1), dot(p, uVPModelViewRow2),\n" \
    "              dot(p, uVPModelViewRow3));\n"                                                    \
    "}\n"
// Three rows are enough, as a normal has no translation. The varying is a vec4 whose w is filled
// with 0 by KV_NORMAL_OUT, which marks it as a direction.
#define KV_NORMAL_DECL                   \
    "attribute vec3 aNormal;\n"          \
    "uniform vec4 uVPModelViewITRow0;\n" \
    "uniform vec4 uVPModelViewITRow1;\n" \
    "uniform vec4 uVPModelViewITRow2;\n" \
    "varying vec4 vNormal;\n"
// Expects a local vec3 n in main. The inverse-transpose rows keep the normal perpendicular to the
// surface under uneven scale, but change its length, so the result is normalised. n must not be
// zero, since normalize has no defined result for it.
#define KV_NORMAL_OUT                                                                                   \
    "  vNormal = vec4(normalize(vec3(dot(n, uVPModelViewITRow0.xyz), dot(n, uVPModelViewITRow1.xyz),\n" \
    "                           dot(n, uVPModelViewITRow2.xyz))), 0.0);\n"

// Skinning: palette rows 3 m, 3 m + 1, 3 m + 2 for bone index m.
#define KV_SKIN_DECL                                                              \
    "attribute vec4 aWeight;\n"                                                   \
    "attribute vec4 aMatrix;\n"                                                   \
    "uniform vec4 uVPSkinMatrices[54];\n"                                         \
    "vec3 Bone(float m, vec4 p) {\n"                                              \
    "  int i = int(m * 3.0 + 0.5);\n"                                             \
    "  return vec3(dot(uVPSkinMatrices[i], p), dot(uVPSkinMatrices[i + 1], p),\n" \
    "              dot(uVPSkinMatrices[i + 2], p));\n"                            \
    "}\n"
// Expects q, the unskinned position, and declares s, the skinned one. With one bone the weight is
// not read at all, so the vertex follows bone aMatrix.x fully. The palette of 54 rows holds 54 / 3
// = 18 bones, indices 0 to 17. Bone adds 0.5 before truncating, so that an index product arriving
// as 5.9999 still selects row 6.
#define KV_SKIN_POSITION_1 "  vec3 s = Bone(aMatrix.x, q);\n"
// The weights are used as they come, without dividing by their sum, so they have to add up to 1.
// With weights 0.75 and 0.25, and bones that place x at 4 and 8, the result is 3 + 2 = 5.
#define KV_SKIN_POSITION_2 "  vec3 s = Bone(aMatrix.x, q) * aWeight.x + Bone(aMatrix.y, q) * aWeight.y;\n"
// The variants differ in how many components of aMatrix and aWeight they read. A mesh whose
// vertices use three bones needs this one or the next: the two-bone text would drop the third
// share and pull the vertex toward the origin.
#define KV_SKIN_POSITION_3 \
    "  vec3 s = Bone(aMatrix.x, q) * aWeight.x + Bone(aMatrix.y, q) * aWeight.y + Bone(aMatrix.z, q) * aWeight.z;\n"
// The fourth weight is read from aWeight.w and not derived as one minus the others, so the stream
// has to carry it.
#define KV_SKIN_POSITION_4                                                                                          \
    "  vec3 s = Bone(aMatrix.x, q) * aWeight.x + Bone(aMatrix.y, q) * aWeight.y + Bone(aMatrix.z, q) * aWeight.z\n" \
    "         + Bone(aMatrix.w, q) * aWeight.w;\n"
// Passing w = 0 cancels the fourth component of the palette rows, so the bone turns the normal
// without moving it. Declares sn, which main copies to n for KV_NORMAL_OUT.
#define KV_SKIN_NORMAL_1 "  vec3 sn = Bone(aMatrix.x, vec4(aNormal, 0.0));\n"
// Blends with the same bones and weights as KV_SKIN_POSITION_2, so the normal follows the surface.
// The sum of two turned unit vectors is shorter than 1: equal halves of two directions at right
// angles give about 0.707. KV_NORMAL_OUT restores the length.
#define KV_SKIN_NORMAL_2 \
    "  vec3 sn = Bone(aMatrix.x, vec4(aNormal, 0.0)) * aWeight.x + Bone(aMatrix.y, vec4(aNormal, 0.0)) * aWeight.y;\n"
// Has to be used with KV_SKIN_POSITION_3; the receiver macro guarantees this by pasting the same B
// into both names.
#define KV_SKIN_NORMAL_3                                                                                              \
    "  vec3 sn = Bone(aMatrix.x, vec4(aNormal, 0.0)) * aWeight.x + Bone(aMatrix.y, vec4(aNormal, 0.0)) * aWeight.y\n" \
    "          + Bone(aMatrix.z, vec4(aNormal, 0.0)) * aWeight.z;\n"
// Declares the same sn as the shorter variants, so the main function around it does not change
// with the bone count.
#define KV_SKIN_NORMAL_4                                                                                              \
    "  vec3 sn = Bone(aMatrix.x, vec4(aNormal, 0.0)) * aWeight.x + Bone(aMatrix.y, vec4(aNormal, 0.0)) * aWeight.y\n" \
    "          + Bone(aMatrix.z, vec4(aNormal, 0.0)) * aWeight.z + Bone(aMatrix.w, vec4(aNormal, 0.0)) * aWeight.w;\n"

// Declarations for N projectors. Each one costs four uniform vectors and one varying. Four
// projectors with the eye position and normal use six varying vectors, within the eight that
// OpenGL ES 2 guarantees.
#define KV_RECEIVER_1 KV_ROWS(0)
#define KV_RECEIVER_2 KV_ROWS(0) KV_ROWS(1)
#define KV_RECEIVER_3 KV_ROWS(0) KV_ROWS(1) KV_ROWS(2)
#define KV_RECEIVER_4 KV_ROWS(0) KV_ROWS(1) KV_ROWS(2) KV_ROWS(3)
// The statements that belong to KV_RECEIVER_N. The two numbers have to agree: an output without
// its declaration does not compile, and a declared varying left unwritten has no defined value in
// the fragment shader.
#define KV_OUT_1 KV_PROJECTOR(0)
#define KV_OUT_2 KV_PROJECTOR(0) KV_PROJECTOR(1)
#define KV_OUT_3 KV_PROJECTOR(0) KV_PROJECTOR(1) KV_PROJECTOR(2)
#define KV_OUT_4 KV_PROJECTOR(0) KV_PROJECTOR(1) KV_PROJECTOR(2) KV_PROJECTOR(3)

// Builds a whole shader from the count N. N has to be a literal 1 to 4, because ## joins it to the
// macro name without expanding it first. p is the object-space position and is set before Project,
// Eye and the projector lines read it.
#define KV_PLAIN_RECEIVER(N)                      \
    KV_PROJECT KV_POSITION KV_EYE KV_RECEIVER_##N \
        "void main() {\n"                         \
        "  vec4 p = Position();\n"                \
        "  gl_Position = Project(p);\n"           \
        "  vEyePos = Eye(p);\n" KV_OUT_##N "}\n"
// As the plain receiver, with n declared before KV_NORMAL_OUT uses it. The normal needs the
// aNormal stream, which the plain variant does not ask for.
#define KV_NORMAL_RECEIVER(N)                                    \
    KV_PROJECT KV_POSITION KV_EYE KV_NORMAL_DECL KV_RECEIVER_##N \
        "void main() {\n"                                        \
        "  vec4 p = Position();\n"                               \
        "  vec3 n = aNormal;\n"                                  \
        "  gl_Position = Project(p);\n"                          \
        "  vEyePos = Eye(p);\n" KV_NORMAL_OUT KV_OUT_##N "}\n"
// Here p is the skinned position, so the clip position, eye position and projector coordinate all
// agree with the deformed mesh. Using q in one of them would make the projected texture slide over
// the moving surface. B is the number of bones per vertex; the projector count is fixed at one.
#define KV_SKINNED_RECEIVER(B)                               \
    KV_PROJECT KV_POSITION KV_EYE KV_SKIN_DECL KV_RECEIVER_1 \
        "void main() {\n"                                    \
        "  vec4 q = Position();\n" KV_SKIN_POSITION_##B      \
        "  vec4 p = vec4(s, 1.0);\n"                         \
        "  gl_Position = Project(p);\n"                      \
        "  vEyePos = Eye(p);\n" KV_OUT_1 "}\n"
// The heaviest of the receiver texts in uniforms: 54 palette rows, 4 for the projection, 4 for the
// eye position, 3 for the normal and 4 for the projector make 69 vectors, below the 128 that
// OpenGL ES 2 guarantees for vertex shaders.
#define KV_SKINNED_NORMAL_RECEIVER(B)                                       \
    KV_PROJECT KV_POSITION KV_EYE KV_SKIN_DECL KV_NORMAL_DECL KV_RECEIVER_1 \
        "void main() {\n"                                                   \
        "  vec4 q = Position();\n" KV_SKIN_POSITION_##B KV_SKIN_NORMAL_##B  \
        "  vec4 p = vec4(s, 1.0);\n"                                        \
        "  vec3 n = sn;\n"                                                  \
        "  gl_Position = Project(p);\n"                                     \
        "  vEyePos = Eye(p);\n" KV_NORMAL_OUT KV_OUT_1 "}\n"

// The unskinned receivers fill indices 10 to 17 in pairs: index = 10 + 2 (N - 1), plus 1 with a
// normal. Three projectors with a normal give 10 + 4 + 1 = 15.
const char* const kReceiver1 = KV_PLAIN_RECEIVER(1);
const char* const kReceiver1Normal = KV_NORMAL_RECEIVER(1);
const char* const kReceiver2 = KV_PLAIN_RECEIVER(2);
const char* const kReceiver2Normal = KV_NORMAL_RECEIVER(2);
const char* const kReceiver3 = KV_PLAIN_RECEIVER(3);
const char* const kReceiver3Normal = KV_NORMAL_RECEIVER(3);
const char* const kReceiver4 = KV_PLAIN_RECEIVER(4);
const char* const kReceiver4Normal = KV_NORMAL_RECEIVER(4);
// The skinned receivers are ordered by bone count first and normal second: index = 18 + (B - 1),
// plus 4 with a normal. Three bones give 20, and 24 with a normal. This differs from the pairs of
// the unskinned ones.
const char* const kSkinned1 = KV_SKINNED_RECEIVER(1);
const char* const kSkinned2 = KV_SKINNED_RECEIVER(2);
const char* const kSkinned3 = KV_SKINNED_RECEIVER(3);
const char* const kSkinned4 = KV_SKINNED_RECEIVER(4);
const char* const kSkinned1Normal = KV_SKINNED_NORMAL_RECEIVER(1);
const char* const kSkinned2Normal = KV_SKINNED_NORMAL_RECEIVER(2);
const char* const kSkinned3Normal = KV_SKINNED_NORMAL_RECEIVER(3);
const char* const kSkinned4Normal = KV_SKINNED_NORMAL_RECEIVER(4);

// ---- low-level texts ----

#define KL_HEAD                                               \
    "!!ARBvp1.0\n"                                            \
    "ATTRIB aPosition = vertex.position;\n"                   \
    "PARAM uVPModelViewProjRow0 = state.matrix.mvp.row[0];\n" \
    "PARAM uVPModelViewProjRow1 = state.matrix.mvp.row[1];\n" \
    "PARAM uVPModelViewProjRow2 = state.matrix.mvp.row[2];\n" \
    "PARAM uVPModelViewProjRow3 = state.matrix.mvp.row[3];\n"
// Reads rObjPos, so the program has to declare that temporary and fill it before this point. The
// rows come from the tracked GL matrix state, not from program parameters, so the matrices have to
// be loaded into GL before the draw.
#define KL_PROJECT                                            \
    "DP4 result.position.x, uVPModelViewProjRow0, rObjPos;\n" \
    "DP4 result.position.y, uVPModelViewProjRow1, rObjPos;\n" \
    "DP4 result.position.z, uVPModelViewProjRow2, rObjPos;\n" \
    "DP4 result.position.w, uVPModelViewProjRow3, rObjPos;\n"

// Water: screen reflection and refraction lookups through the two
// texture-generation matrices, the two scrolling map coordinates from the
// world position (uVPCustom0: translation and map scale; uVPCustom1.x:
// the foam scale; uVPCustom2, 3: the scrolls), the world position, and
// the height fog term from uVPCustom4.
#define KL_WATER_HEAD                                                \
    KL_HEAD                                                          \
    "PARAM uVPTexGen0Row0 = state.texgen[0].eye.s;\n"                \
    "PARAM uVPTexGen0Row1 = state.texgen[0].eye.t;\n"                \
    "PARAM uVPTexGen0Row2 = state.texgen[0].eye.r;\n"                \
    "PARAM uVPTexGen0Row3 = state.texgen[0].eye.q;\n"                \
    "PARAM uVPTexGen1Row0 = state.texgen[1].eye.s;\n"                \
    "PARAM uVPTexGen1Row1 = state.texgen[1].eye.t;\n"                \
    "PARAM uVPTexGen1Row2 = state.texgen[1].eye.r;\n"                \
    "PARAM uVPTexGen1Row3 = state.texgen[1].eye.q;\n"                \
    "PARAM uVPCustom0 = program.local[0];\n"                         \
    "PARAM uVPCustom1 = program.local[1];\n"                         \
    "PARAM uVPCustom2 = program.local[2];\n"                         \
    "PARAM uVPCustom3 = program.local[3];\n"                         \
    "PARAM uVPCustom4 = program.local[4];\n"                         \
    "OUTPUT vReflectionUVs = result.texcoord[0];\n"                  \
    "OUTPUT vRefractionUVs = result.texcoord[1];\n"                  \
    "OUTPUT vNormalMapUVs = result.texcoord[2];\n"                   \
    "OUTPUT vFoamMapUVs = result.texcoord[3];\n"                     \
    "OUTPUT vPos = result.texcoord[4];\n"                            \
    "TEMP rObjPos;\n"                                                \
    "TEMP rTmp1;\n"                                                  \
    "MOV rObjPos, aPosition;\n" KL_PROJECT                           \
    "DP4 vReflectionUVs.x, uVPTexGen0Row0, rObjPos;\n"               \
    "DP4 vReflectionUVs.y, uVPTexGen0Row1, rObjPos;\n"               \
    "DP4 vReflectionUVs.z, uVPTexGen0Row2, rObjPos;\n"               \
    "DP4 vReflectionUVs.w, uVPTexGen0Row3, rObjPos;\n"               \
    "DP4 vRefractionUVs.x, uVPTexGen1Row0, rObjPos;\n"               \
    "DP4 vRefractionUVs.y, uVPTexGen1Row1, rObjPos;\n"               \
    "DP4 vRefractionUVs.z, uVPTexGen1Row2, rObjPos;\n"               \
    "DP4 vRefractionUVs.w, uVPTexGen1Row3, rObjPos;\n"               \
    "ADD rTmp1.xyz, rObjPos, uVPCustom0;\n"                          \
    "MOV rTmp1.w, uVPCustom1.w;\n"                                   \
    "MOV vPos, rTmp1;\n"                                             \
    "MAD vNormalMapUVs.xy, rTmp1.xz, uVPCustom0.w, uVPCustom2.xy;\n" \
    "MAD vNormalMapUVs.zw, rTmp1.xz, uVPCustom1.x, uVPCustom3.xy;\n" \
    "MAD vFoamMapUVs.xy, rTmp1.xz, uVPCustom1.y, uVPCustom3.xy;\n"   \
    "SUB rTmp1.y, uVPCustom4.z, rTmp1.y;\n"                          \
    "MUL vFoamMapUVs.z, rTmp1.y, uVPCustom4.y;\n"                    \
    "MOV vFoamMapUVs.w, uVPCustom4.w;\n"

// The head stops short of END so that a longer variant can add outputs to it; the text is a
// complete program once END is appended. The height term in vFoamMapUVs.z is (uVPCustom4.z - world
// height) x uVPCustom4.y: a level of 10, a height of 4 and a factor of 0.5 give 3.
const char* const kWater = KL_WATER_HEAD "END\n";

// With the depth map lookup (the clip position) and the view depth.
const char* const kWaterDepth = KL_WATER_HEAD
    "OUTPUT vDepthMapUVs = result.texcoord[5];\n"
    "OUTPUT vDepth = result.texcoord[6];\n"
    "MOV vDepthMapUVs, result.position;\n"
    "MOV vDepth, result.position.w;\n"
    "END\n";

// Screen quad passing its position terms: vPos = the quad's texture
// coordinate through uVPCustom0 (scale, offset) and vPosPos through
// uVPCustom1 and uVPCustom2.
const char* const kQuadPosition = KL_HEAD
    "ATTRIB aTexCoord0 = vertex.texcoord[0];\n"
    "PARAM uVPCustom0 = program.local[0];\n"
    "PARAM uVPCustom1 = program.local[1];\n"
    "PARAM uVPCustom2 = program.local[2];\n"
    "OUTPUT vPos = result.texcoord[0];\n"
    "OUTPUT vPosPos = result.texcoord[1];\n"
    "TEMP rObjPos;\n"
    "TEMP rTmp1;\n"
    "MOV rObjPos, aPosition;\n" KL_PROJECT
    "MOV rTmp1, uVPCustom0.w;\n"
    "MAD rTmp1.xy, aTexCoord0, uVPCustom0.x, uVPCustom0.y;\n"
    "MOV rTmp1.z, uVPCustom0.z;\n"
    "MOV vPos, rTmp1;\n"
    "MUL rTmp1.xy, aTexCoord0, uVPCustom1.xy;\n"
    "ADD rTmp1.xy, rTmp1, uVPCustom2;\n"
    "MOV vPosPos, rTmp1;\n"
    "END\n";

// Four taps: coordinate set k = aTexCoord0 x uVPCustom(2k+1) + uVPCustom(2k).
const char* const kFourTaps = KL_HEAD
    "ATTRIB aTexCoord0 = vertex.texcoord[0];\n"
    "PARAM uVPCustom0 = program.local[0];\n"
    "PARAM uVPCustom1 = program.local[1];\n"
    "PARAM uVPCustom2 = program.local[2];\n"
    "PARAM uVPCustom3 = program.local[3];\n"
    "PARAM uVPCustom4 = program.local[4];\n"
    "PARAM uVPCustom5 = program.local[5];\n"
    "PARAM uVPCustom6 = program.local[6];\n"
    "PARAM uVPCustom7 = program.local[7];\n"
    "PARAM uVPEmissive = state.material.emission;\n"
    "OUTPUT vColor = result.color;\n"
    "OUTPUT vTexCoord0 = result.texcoord[0];\n"
    "OUTPUT vTexCoord1 = result.texcoord[1];\n"
    "OUTPUT vTexCoord2 = result.texcoord[2];\n"
    "OUTPUT vTexCoord3 = result.texcoord[3];\n"
    "TEMP rObjPos;\n"
    "MOV rObjPos, aPosition;\n" KL_PROJECT
    "MAD vTexCoord0.xy, aTexCoord0, uVPCustom1, uVPCustom0;\n"
    "MAD vTexCoord1.xy, aTexCoord0, uVPCustom3, uVPCustom2;\n"
    "MAD vTexCoord2.xy, aTexCoord0, uVPCustom5, uVPCustom4;\n"
    "MAD vTexCoord3.xy, aTexCoord0, uVPCustom7, uVPCustom6;\n"
    "MOV vColor, uVPEmissive;\n"
    "END\n";

// The position in the list is the index, so an entry may not be inserted or removed without moving
// the others. Empty slots are written out as "": an initialiser left off the end would become a
// null pointer, which the lookup would return as it is.
const char* const kGLSL[builtin_programs::kSpecialVertexCount] = {
    kSway,
    kTapsX,
    kTapsY,
    "",
    "",  // 0-4
    kColorTexture,
    kColorTextureDepth,
    kOverlay,
    kOverlayTwo,
    kPositionOnly,  // 5-9
    kReceiver1,
    kReceiver1Normal,
    kReceiver2,
    kReceiver2Normal,
    kReceiver3,  // 10-14
    kReceiver3Normal,
    kReceiver4,
    kReceiver4Normal,
    kSkinned1,
    kSkinned2,  // 15-19
    kSkinned3,
    kSkinned4,
    kSkinned1Normal,
    kSkinned2Normal,
    kSkinned3Normal,  // 20-24
    kSkinned4Normal,
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",  // 25-34
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",  // 35-44
    "",
    "",
    "",
    "",
    "",
    "",
    "",  // 45-51
    kVertexColor,
    kScreenQuad,
    "",
    "",
    "",  // 52-56
    "",
    kScreenQuad,
    kFlatColor,  // 57-59
};

// No index has a text in both tables: 3, 4, 54 and 55 are filled here and are empty in the GLSL
// table. A caller finding "" in one table can still find the program in the other, but 26 to 51,
// 56 and 57 are empty in both.
const char* const kLowLevel[builtin_programs::kSpecialVertexCount] = {
    "",        "", "", kWater, kWaterDepth,
    "",        "", "", "",     "",  // 0-9
    "",        "", "", "",     "",
    "",        "", "", "",     "",  // 10-19
    "",        "", "", "",     "",
    "",        "", "", "",     "",  // 20-29
    "",        "", "", "",     "",
    "",        "", "", "",     "",  // 30-39
    "",        "", "", "",     "",
    "",        "", "", "",     "",  // 40-49
    "",        "", "", "",     kQuadPosition,
    kFourTaps, "", "", "",     "",  // 50-59
};

}  // namespace

// The index is unsigned, so one comparison covers the whole range, including a negative number
// converted by the caller. The result is a static string that the caller must not free; absence
// shows as an empty string and not as null.
const char* builtin_programs::SpecialGLSLVertex(u32 index) {
    return index < kSpecialVertexCount ? kGLSL[index] : "";
}

// Same contract as SpecialGLSLVertex, but the text is an ARB assembly program, so it must go to
// that interface and not to the GLSL compiler.
const char* builtin_programs::SpecialLowLevelVertex(u32 index) {
    return index < kSpecialVertexCount ? kLowLevel[index] : "";
}
