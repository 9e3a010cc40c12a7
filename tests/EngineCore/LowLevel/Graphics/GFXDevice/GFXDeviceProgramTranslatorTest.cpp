// Low-level program text to GLSL ES: one statement table, byte-exact, the
// declarations the passes write, and oversized input refused whole.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

namespace {

// Splits on newlines and drops them. A final newline adds no empty entry, so "a\nb\n" gives two
// lines, and an empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// Compares whole lines, not parts of them. "varying vec4 vTexCoord2;" is therefore not satisfied
// by a line that also carries a precision such as highp, and an extra cast or space makes a row
// fail.
bool HasLine(const std::string& text, const std::string& line) {
    for (const std::string& l : Lines(text)) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

// Wraps a bare body into a complete program: the fragment flag picks the header line, and END
// closes the text after a newline added here, so the body needs no newline of its own. The key
// goes to the translator unchanged.
std::string Translate(GFXDevice& device, bool fragment, u64 key, const std::string& body) {
    const std::string text = std::string(fragment ? "!!ARBfp1.0\n" : "!!ARBvp1.0\n") + body + "\nEND\n";
    return device.TranslateProgramToGLSL(key, text.c_str());
}

// One input statement and one line that must appear somewhere in its translation. The line need
// not come from the statement's own place: the last two rows of the table use a TXP only to look
// for the sampler and the varying that are declared because of it.
struct Row {
    bool fragment;
    // Non-zero in three rows, where it changes the width of a texture coordinate. "TEMP rBaseUV;"
    // is a vec2 under key 0 and a vec4 under 0x80000000; under 0x100000 the TEX into rBaseUV loses
    // its vec2 cast and aTexCoord0 grows from vec2 to vec4.
    u64 key;
    // Operand order is not always kept. SGE a, b becomes step(b, a), because step takes the edge
    // first: comparing rTmp2.x with 0.01 gives step(0.01, rTmp2.x). LRP a, b, c becomes mix(c, b,
    // a), because mix weights its second argument by the third.
    const char* statement;
    // The full expected line, to the byte. Components of uFPConstant1 appear here as literals: .x
    // is 2.0, .y is 0.5, .z is 0.01 and .w is 1.0, and a leading minus is carried over, so
    // -uFPConstant1.w is written as -1.0.
    const char* line;
};

// Runs each row as a program of its own, so a failing row points at one opcode or one declaration
// rule. Changing the text the translator emits, even by a space, means changing the rows here too.
TEST(ProgramTranslator, StatementTable) {
    // The cast follows the destination's write mask: none gives vec4, .x float, .xy vec2 and .xyz
    // vec3. Some registers have a fixed narrower type instead, such as rLightMap as vec3, while
    // vFogCoord and a0 are scalars and lose their .x. Saturation differs by opcode: DP3_SAT bounds
    // only from below, RSQ_SAT only from above since an inverse square root is not negative, and
    // DP4_SAT on both sides. The uVPSkinMatrices array is declared with 54 entries whether the
    // source range spans 90 registers (2..91) or 192 (2..193).
    const Row rows[] = {
        // The worked examples.
        {false, 0, "DP4 rTmp1.x, uVPModelViewProjRow0, rObjPos;", "rTmp1.x = float(dot(uVPModelViewProjRow0, rObjPos));"},
        {false, 0, "MOV result.position, rTmp1;", "gl_Position = vec4(rTmp1);"},
        {true, 0, "TEX rOut0, fragment.texcoord[0], texture[0], 2D;", "rOut0 = texture2D(uFPTexture0, vTexCoord0.xy);"},
        {true, 0, "MUL rOut0, rOut0, uFPConstant1.x;", "rOut0 = vec4(vec4(rOut0) * vec4(2.0));"},
        {false, 0, "PARAM uVPSkinMatrices[] = { program.local[2..91] };", "uniform highp vec4 uVPSkinMatrices[54];"},
        {false, 0, "PARAM uVPSkinMatrices[] = { program.local[2..193] };", "uniform highp vec4 uVPSkinMatrices[54];"},
        {true, 0, "DSC rOut0.w, uFPAlphaParams.x;", "if(rOut0.w<=uFPAlphaParams.x) discard;"},
        {false, 0, "PARAM uVPConstant0 = { 3.0, 2.0, 1.0, 0.0 };", "const vec4 uVPConstant0 = vec4( 3.0, 2.0, 1.0, 0.0 );"},
        // One row per opcode and _SAT form.
        {false, 0, "MOV rTmp1, rTmp2;", "rTmp1 = vec4(rTmp2);"},
        {false, 0, "MOV_SAT rTmp1, rTmp2;", "rTmp1 = vec4(clamp(rTmp2, 0.0, 1.0));"},
        {false, 0, "ARL a0.x, rTmp1.y;", "a0 = int(rTmp1.y);"},
        {false, 0, "ADD rTmp1, rTmp2, rTmp3;", "rTmp1 = vec4(vec4(rTmp2) + vec4(rTmp3));"},
        // ADD, MUL and MAD _SAT clamp only from above.
        {false, 0, "ADD_SAT rTmp1, rTmp2, -rTmp3;", "rTmp1 = vec4(min(vec4(rTmp2) + vec4(-rTmp3), 1.0));"},
        {false, 0, "SUB rTmp1, rTmp2, rTmp3;", "rTmp1 = vec4(rTmp2) - vec4(rTmp3);"},
        {false, 0, "SUB_SAT rTmp1.x, rTmp2, rTmp3;", "rTmp1.x = clamp(float(rTmp2) - float(rTmp3), 0.0, 1.0);"},
        {false, 0, "MUL rTmp1.xy, rTmp2, rTmp3.w;", "rTmp1.xy = vec2(vec2(rTmp2) * vec2(rTmp3.w));"},
        {false, 0, "MUL_SAT rTmp1, rTmp2, rTmp3;", "rTmp1 = vec4(min(vec4(rTmp2) * vec4(rTmp3), 1.0));"},
        {false, 0, "MAD rTmp1.xyz, rTmp2, rTmp3, rTmp4;", "rTmp1.xyz = vec3(vec3(rTmp2) * vec3(rTmp3) + vec3(rTmp4));"},
        {false, 0, "MAD_SAT rTmp1, rTmp2, rTmp3, rTmp4;",
         "rTmp1 = vec4(min(vec4(rTmp2) * vec4(rTmp3) + vec4(rTmp4), 1.0));"},
        {false, 0, "DP3 rTmp1.x, rTmp2, rTmp3;", "rTmp1.x = float(dot(vec3(rTmp2), vec3(rTmp3)));"},
        {false, 0, "DP3_SAT rTmp1.x, rTmp2, rTmp3;", "rTmp1.x = float(max(dot(vec3(rTmp2), vec3(rTmp3)), 0.0));"},
        {false, 0, "DP4_SAT rTmp1.x, rTmp2, rTmp3;", "rTmp1.x = float(clamp(dot(rTmp2, rTmp3), 0.0, 1.0));"},
        {false, 0, "ABS rTmp1, rTmp2;", "rTmp1 = vec4(abs(rTmp2));"},
        {false, 0, "ABS_SAT rTmp1, rTmp2;", "rTmp1 = vec4(clamp(abs(rTmp2), 0.0, 1.0));"},
        {false, 0, "MAX rTmp1, rTmp2, rTmp3;", "rTmp1 = vec4(max(rTmp2, rTmp3));"},
        {false, 0, "MAX_SAT rTmp1, rTmp2, rTmp3;", "rTmp1 = vec4(clamp(max(rTmp2, rTmp3), 0.0, 1.0));"},
        {false, 0, "MIN rTmp1, rTmp2, rTmp3;", "rTmp1 = vec4(min(rTmp2, rTmp3));"},
        {false, 0, "MIN_SAT rTmp1, rTmp2, rTmp3;", "rTmp1 = vec4(clamp(min(rTmp2, rTmp3), 0.0, 1.0));"},
        {false, 0, "FRC rTmp1, rTmp2;", "rTmp1 = vec4(fract(rTmp2));"},
        {false, 0, "FRC_SAT rTmp1, rTmp2;", "rTmp1 = vec4(clamp(fract(rTmp2), 0.0, 1.0));"},
        {false, 0, "POW rTmp1.x, rTmp2.x, rTmp3.x;", "rTmp1.x = float(pow(rTmp2.x, rTmp3.x));"},
        {false, 0, "POW_SAT rTmp1.x, rTmp2.x, rTmp3.x;", "rTmp1.x = float(clamp(pow(rTmp2.x, rTmp3.x), 0.0, 1.0));"},
        {false, 0, "RSQ rTmp1.x, rTmp2.x;", "rTmp1.x = float(inversesqrt(rTmp2.x));"},
        {false, 0, "RSQ_SAT rTmp1.x, rTmp2.x;", "rTmp1.x = float(min(inversesqrt(rTmp2.x), 1.0));"},
        {false, 0, "RCP rTmp1.x, rTmp2.x;", "rTmp1.x = float(1.0 / rTmp2.x);"},
        {false, 0, "RCP_SAT rTmp1.x, rTmp2.x;", "rTmp1.x = float(clamp(1.0 / rTmp2.x, 0.0, 1.0));"},
        {true, 0, "EX2 rTmp1.x, rTmp2.x;", "rTmp1.x = float(exp2(rTmp2.x));"},
        {true, 0, "EX2_SAT rTmp1.x, rTmp2.x;", "rTmp1.x = float(clamp(exp2(rTmp2.x), 0.0, 1.0));"},
        {true, 0, "XPD rTmp1, rTmp2, rTmp3;", "rTmp1 = vec4(vec4(cross(vec3(rTmp2), vec3(rTmp3)), 0.0));"},
        {true, 0, "XPD_SAT rTmp1, rTmp2, rTmp3;",
         "rTmp1 = vec4(clamp(vec4(cross(vec3(rTmp2), vec3(rTmp3)), 0.0), 0.0, 1.0));"},
        {true, 0, "LRP rTmp1, rTmp2, rTmp3, rTmp4;", "rTmp1 = mix(vec4(rTmp4), vec4(rTmp3), rTmp2);"},
        {true, 0, "LRP_SAT rTmp1.xyz, rTmp2.w, rTmp3, rTmp4;",
         "rTmp1.xyz = clamp(mix(vec3(rTmp4), vec3(rTmp3), rTmp2.w), 0.0, 1.0);"},
        {true, 0, "SGE rTmp1.x, rTmp2.x, uFPConstant1.z;", "rTmp1.x = float(step(0.01, rTmp2.x));"},
        {true, 0, "SGE_SAT rTmp1.x, rTmp2.x, rTmp3.x;", "rTmp1.x = float(step(rTmp3.x, rTmp2.x));"},
        {true, 0, "SLT rTmp1.x, rTmp2.x, rTmp3.x;", "rTmp1.x = float((rTmp2.x<rTmp3.x)?1.0:0.0);"},
        {true, 0, "SLT_SAT rTmp1.x, rTmp2.x, rTmp3.x;", "rTmp1.x = float((rTmp2.x<rTmp3.x)?1.0:0.0);"},
        {true, 0, "TEX_SAT rOut0, fragment.texcoord[1], texture[1], 2D;",
         "rOut0 = clamp(texture2D(uFPTexture1, vTexCoord1.xy), 0.0, 1.0);"},
        {true, 0, "TEX rLightMap, fragment.texcoord[0], texture[0], 2D;",
         "rLightMap = vec3(texture2D(uFPTexture0, vTexCoord0.xy));"},
        {true, 0, "TEX rTmp1.w, fragment.texcoord[2], texture[3], 2D;",
         "rTmp1.w = float(texture2D(uFPTexture3, vTexCoord2.xy));"},
        {true, 0, "TEX rBaseUV, fragment.texcoord[0], texture[0], 2D;",
         "rBaseUV = vec2(texture2D(uFPTexture0, vTexCoord0.xy));"},
        {true, 0x100000, "TEX rBaseUV, fragment.texcoord[0], texture[0], 2D;",
         "rBaseUV = texture2D(uFPTexture0, vTexCoord0.xy);"},
        {true, 0, "TEX rOut0, fragment.texcoord[0], texture[0], RECT;",
         "rOut0 = texture2DRect(uFPTexture0, vTexCoord0.xy);"},
        {true, 0, "TXP rOut0, fragment.texcoord[1], texture[1], 2D;", "rOut0 = texture2DProj(uFPTexture1, vTexCoord1);"},
        {true, 0, "TXP_SAT rOut0, fragment.texcoord[1], texture[1], 2D;",
         "rOut0 = texture2DProj(uFPTexture1, vTexCoord1);"},
        {true, 0, "KIL rTmp1.x;", "if(rTmp1.x<0.0) discard;"},
        {true, 0, "NRM rHalf, rHalf;", "rHalf = normalize(rHalf);"},
        // Mapped operands and destinations.
        {false, 0, "MOV vFogCoord.x, rTmp1.x;", "vFogCoord = float(rTmp1.x);"},
        {false, 0, "MOV vTexCoord0, rTmp4;", "vTexCoord0 = vec4(rTmp4);"},
        {false, 0, "DP4 rTmp2.x, uVPSkinMatrices[a0.x+1], aPosition;",
         "rTmp2.x = float(dot(uVPSkinMatrices[a0+1], aPosition));"},
        {false, 0, "DP4 rTmp2.y, uVPSkinMatrices[a0.x+2], aPosition;",
         "rTmp2.y = float(dot(uVPSkinMatrices[a0+2], aPosition));"},
        {false, 0, "MOV result.position.z, rTmp1.z;", "gl_Position.z = float(rTmp1.z);"},
        {true, 0, "MOV result.color, rOut0;", "gl_FragColor = vec4(rOut0);"},
        {true, 0, "MOV result.color.xyz, rOut0;", "gl_FragColor.xyz = vec3(rOut0);"},
        {true, 0, "MOV result.color.w, -uFPConstant1.w;", "gl_FragColor.a = float(-1.0);"},
        {true, 0, "MAD rTmp1, fragment.texcoord[3].y, uFPConstant1.y, rTmp2;",
         "rTmp1 = vec4(vec4(vTexCoord3.y) * vec4(0.5) + vec4(rTmp2));"},
        // Declarations.
        {false, 0, "ATTRIB aPosition = vertex.position;", "attribute highp vec4 aPosition;"},
        {false, 0, "ATTRIB aColor = vertex.color;", "attribute lowp vec4 aColor;"},
        {false, 0, "ATTRIB aTexCoord0 = vertex.texcoord[0];", "attribute mediump vec2 aTexCoord0;"},
        // A texture matrix on layer 3 alone widens aTexCoord0.
        {false, 0x100000, "ATTRIB aTexCoord0 = vertex.texcoord[0];", "attribute mediump vec4 aTexCoord0;"},
        {true, 0, "ATTRIB vFogCoord = fragment.fogcoord;", "varying mediump float vFogCoord;"},
        {true, 0, "ATTRIB vColor = fragment.color;", "varying lowp vec4 vColor;"},
        {false, 0, "OUTPUT vTexCoord2 = result.texcoord[2];", "varying vec4 vTexCoord2;"},
        {false, 0, "OUTPUT vFogCoord = result.fogcoord;", "varying float vFogCoord;"},
        {false, 0, "OUTPUT vNormal    = result.texcoord[4];", "varying vec4 vNormal;"},
        {true, 0, "PARAM  uFPAlphaParams  = program.local[0];", "uniform lowp vec4 uFPAlphaParams;"},
        {true, 0, "PARAM uFPLight5Color = program.local[20];", "uniform lowp vec4 uFPLight5Color;"},
        {true, 0, "PARAM uFPLight6Color = program.local[20];", "uniform mediump vec4 uFPLight6Color;"},
        {false, 0, "PARAM uVPModelViewRow0 = state.matrix.modelview.row[0];", "uniform highp vec4 uVPModelViewRow0;"},
        {false, 0, "PARAM uVPOther = { 1.0, 2.0, 3.0, 4.0 };", "uniform mediump vec4 uVPOther;"},
        {false, 0, "TEMP     rObjPos;", "highp vec4 rObjPos;"},
        {false, 0, "TEMP rHalf;", "mediump vec3 rHalf;"},
        {false, 0, "ADDRESS  a0;", "int a0;"},
        {true, 0, "TEMP rBaseUV;", "mediump vec2 rBaseUV;"},
        {true, 0x80000000, "TEMP rBaseUV;", "mediump vec4 rBaseUV;"},
        {true, 0, "TEMP rNormalMapHD;", "mediump vec4 rNormalMapHD;"},
        {true, 0, "TXP rOut0, fragment.texcoord[5], texture[6], RECT;", "uniform lowp sampler2DRect uFPTexture6;"},
        {true, 0, "TXP rOut0, fragment.texcoord[5], texture[6], 2D;", "varying mediump vec4 vTexCoord5;"},
    };
    // One device translates all the rows in turn, vertex and fragment mixed, so a row has to give
    // its line whatever was translated before it.
    GFXDevice device;
    for (const Row& r : rows) {
        // The statement stands alone, without declarations for the registers it uses. The
        // translator does not insist on them: rTmp2 passes through as a plain name.
        const std::string out = Translate(device, r.fragment, r.key, r.statement);
        // Only the presence of the line is checked, because the output also holds the main()
        // wrapper and any declarations. A failure prints the whole translation and lets the
        // remaining rows run.
        EXPECT_TRUE(HasLine(out, r.line)) << r.statement << "\n---\n" << out;
    }
}

// Compares complete outputs, which the statement table cannot do: here an extra line, a missing
// line or a changed order fails as well.
TEST(ProgramTranslator, WholeProgramsAndTheirOrder) {
    GFXDevice device;
    // The source order differs on purpose from the expected one: PARAM stands before ATTRIB, and
    // TEMP among the declarations. The OPTION and DPH statements leave no line in the output.
    const std::string fragment = Translate(device, true, 0,
                                           "OPTION ARB_precision_hint_fastest;\n"
                                           "PARAM  uFPConstant1 = { 2.0, 0.5, 0.01, 1.0 };\n"
                                           "ATTRIB vColor = fragment.color;\n"
                                           "TEMP rOut0;\n"
                                           "TEX rOut0, fragment.texcoord[0], texture[0], 2D;\n"
                                           "ADD rOut0, rOut0, fragment.texcoord[4];\n"
                                           "DPH rOut0, rOut0, rOut0;\n"
                                           "MOV result.color, rOut0;");
    // Declarations come out by kind: the ATTRIB varying, then the constant, then the sampler and
    // coordinate that the TEX needs without having declared them. The temporary moves inside
    // main(), ahead of the statements. The precision line leads because GLSL ES gives floats no
    // default precision in fragment shaders.
    EXPECT_EQ(fragment,
              "precision mediump float;\n"
              "varying lowp vec4 vColor;\n"
              "const vec4 uFPConstant1 = vec4( 2.0, 0.5, 0.01, 1.0 );\n"
              "uniform lowp sampler2D uFPTexture0;\n"
              "varying mediump vec4 vTexCoord0;\n"
              "void main()\n"
              "{\n"
              "mediump vec4 rOut0;\n"
              "rOut0 = texture2D(uFPTexture0, vTexCoord0.xy);\n"
              "rOut0 = vec4(vec4(rOut0) + vec4(vTexCoord4));\n"
              "gl_FragColor = vec4(rOut0);\n"
              "}\n");
    // Statements split by semicolons as well as newlines.
    const std::string vertex =
        device.TranslateProgramToGLSL(0, "!!ARBvp1.0;ATTRIB aPosition = vertex.position;MOV result.position, aPosition;END");
    // A vertex program gets no precision line, since GLSL ES already has a default float precision
    // there. The declaration still lands outside main() although the source has no newline at all.
    EXPECT_EQ(vertex,
              "attribute highp vec4 aPosition;\n"
              "void main()\n"
              "{\n"
              "gl_Position = vec4(aPosition);\n"
              "}\n");
}

// The same body is translated before and after the extension flag is set, so the flag alone
// decides the outcome.
TEST(ProgramTranslator, DrawBuffersOnlyWithTheExtension) {
    GFXDevice device;
    // Indexed colour outputs are what need the extension; a plain result.color maps to
    // gl_FragColor without it.
    const char* body = "MOV result.color[0], rOut0;\nMOV result.color[1], rTmp2;";
    // The refusal covers the whole program: the result is empty, not a program with the indexed
    // writes left out.
    EXPECT_EQ(Translate(device, true, 0, body), "");
    // Takes effect on the next call with the same key and body, so the earlier empty result must
    // not be remembered by the device.
    device.DrawBuffersExtension = 1;
    const std::string out = Translate(device, true, 0, body);
    // GLSL ES wants an #extension directive ahead of any other code, so it has to come even before
    // the precision line.
    EXPECT_EQ(Lines(out).front(), "#extension GL_EXT_draw_buffers : require");
    // The index carries over: result.color[0] becomes gl_FragData[0] and result.color[1] becomes
    // gl_FragData[1].
    EXPECT_TRUE(HasLine(out, "gl_FragData[0] = vec4(rOut0);"));
    EXPECT_TRUE(HasLine(out, "gl_FragData[1] = vec4(rTmp2);"));
}

// Pins each size limit from both sides: the bodies in the table are refused with an empty string,
// never cut short, and the checks after the loop accept the longest allowed statement and operand.
TEST(ProgramTranslator, OversizedOrUnmappedInputGivesAnEmptyResult) {
    GFXDevice device;
    // The name labels a failure, since some of the bodies are far too long to print.
    struct Case {
        const char* name;
        // The statement length excludes the semicolon. "MOV rTmp1," has 10 characters and "rTmp2"
        // has 5, so 241 spaces between them make 256, which is refused.
        std::string body;
    } cases[] = {
        {"statement of 256 characters", "MOV rTmp1," + std::string(241, ' ') + "rTmp2;"},
        {"operand of 32 characters", "MOV rTmp1, " + std::string(32, 'r') + ";"},
        {"output over 64 KB", [] {
             std::string s;
             // Each statement turns into 20 characters and a newline, so 4000 of them make 84000
             // bytes, past the limit of 65536. With 3000 the output would be about 63000 bytes and
             // fit.
             for (int i = 0; i < 4000; ++i) {
                 s += "MOV rTmp1, rTmp2;\n";
             }
             return s;
         }()},
        {"unmapped destination", "MOV result.texcoord[0], rTmp1;"},
        {"write mask wider than four", "MOV rTmp1.xyzwx, rTmp2;"},
    };
    // All the cases go through the vertex path with key 0, so only the body differs between them.
    for (const Case& c : cases) {
        EXPECT_EQ(Translate(device, false, 0, c.body), "") << c.name;
    }
    // Just within the limits.
    EXPECT_NE(Translate(device, false, 0, "MOV rTmp1, " + std::string(31, 'r') + ";"), "");
    // One space fewer than the refused statement: 10 + 240 + 5 is 255 characters, the longest that
    // is accepted.
    std::string longest = "MOV rTmp1," + std::string(240, ' ') + "rTmp2;";
    EXPECT_NE(Translate(device, false, 0, longest), "");
    // A null text is allowed and gives an empty string, the same answer as a refused program.
    EXPECT_EQ(device.TranslateProgramToGLSL(0, nullptr), std::string());
}

}  // namespace
