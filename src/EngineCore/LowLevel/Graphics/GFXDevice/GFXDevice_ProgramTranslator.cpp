// GFXDevice's translation of low-level program text to GLSL ES 1.00: a
// line-oriented rewriter over the statements the engine's texts use. The
// text is read as outside input: an oversized statement, operand or output
// makes the whole result empty.
//
//  [SECTION] Bounded text writer
//  [SECTION] Statements
//  [SECTION] Declarations
//  [SECTION] Operands
//  [SECTION] Instructions
//  [SECTION] Translation

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

// [SECTION] Bounded text writer

ProgramTextWriter::ProgramTextWriter(char* buffer, u32 capacity) : mBuffer(buffer), mCapacity(capacity) {
    // A null buffer or zero capacity latches the failure here, so later appends return early and
    // do not touch the buffer.
    mFailed = buffer == nullptr || capacity == 0;
    if (!mFailed) {
        mBuffer[0] = '\0';
    }
}

void ProgramTextWriter::AppendN(const char* text, u32 length) {
    if (mFailed) {
        return;
    }
    // One byte is kept back for the terminator. With mCapacity 8 and mLength 5, two more
    // characters fit and three fail. mLength stays below mCapacity, so the subtraction cannot
    // wrap.
    if (length >= mCapacity - mLength) {
        // Failure is sticky and empties the buffer, so a reader sees either the complete text or
        // nothing, not a cut-off program.
        mFailed = true;
        mBuffer[0] = '\0';
        return;
    }
    std::memcpy(mBuffer + mLength, text, length);
    mLength += length;
    mBuffer[mLength] = '\0';
}

void ProgramTextWriter::Append(const char* text) { AppendN(text, static_cast<u32>(std::strlen(text))); }

void ProgramTextWriter::Line(const char* text) {
    Append(text);
    AppendN("\n", 1);
}

void ProgramTextWriter::AppendF(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the whole text needs, even when it had to cut it. A result of
    // 256 or more is therefore a failure of the writer, and a truncated line is not appended.
    const int n = std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (n < 0 || n >= static_cast<int>(sizeof(line))) {
        mFailed = true;
        // The writer may have been built on no buffer at all, so this path checks before it clears
        // the first byte.
        if (mBuffer != nullptr && mCapacity > 0) {
            mBuffer[0] = '\0';
        }
        return;
    }
    AppendN(line, static_cast<u32>(n));
}

void ProgramTextWriter::LineF(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (n < 0 || n >= static_cast<int>(sizeof(line))) {
        mFailed = true;
        if (mBuffer != nullptr && mCapacity > 0) {
            mBuffer[0] = '\0';
        }
        return;
    }
    // The newline is added separately and so does not count toward the 255 characters the
    // formatted part may have.
    AppendN(line, static_cast<u32>(n));
    AppendN("\n", 1);
}

// Gives a non-null string in each case: the finished text, the emptied buffer after a failure, or
// a literal empty string when there was no buffer. Callers can test the first character without a
// null check.
const char* ProgramTextWriter::Finish() {
    if (mFailed) {
        if (mBuffer != nullptr && mCapacity > 0) {
            mBuffer[0] = '\0';
            return mBuffer;
        }
        return "";
    }
    return mBuffer;
}

// [SECTION] Statements

namespace {

// 255 characters plus the terminator. Name buffers use the same size, so a name cut out of a
// statement fits without its own bounds check.
constexpr u32 kStatementSize = 256;
constexpr u32 kOperandSize = 32;

// Carriage return counts as a blank, so texts with CRLF line ends parse the same. Newline is left
// out because it ends a statement.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Reads the next statement into out; false at the end of the text. Sets
// *overflow for a statement over 255 characters.
bool ReadStatement(const char* text, u32* position, char (&out)[kStatementSize], bool* overflow) {
    u32 p = *position;
    // Separators and blanks are skipped as a run, so empty lines or ";\n" do not yield empty
    // statements. After this loop the text is either at its end or at a real character, which is
    // why n == 0 below means the end.
    while (text[p] == '\n' || text[p] == ';' || IsBlank(text[p])) {
        ++p;
    }
    u32 n = 0;
    while (text[p] != '\0' && text[p] != '\n' && text[p] != ';') {
        // With 255 characters stored and another one waiting, the statement is refused. *position
        // is not advanced, and the caller tells this false from the end of the text by *overflow.
        if (n + 1 >= kStatementSize) {
            *overflow = true;
            return false;
        }
        out[n++] = text[p++];
    }
    out[n] = '\0';
    *position = p;
    return n > 0;
}

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }
// A plain substring test: "uVPConstant" is also found in "uVPConstant1". Callers rely on this to
// match families of names.
bool Mentions(const char* s, const char* word) { return std::strstr(s, word) != nullptr; }

// The first word after the keyword, up to a blank or one of the stops.
void NameAfter(const char* statement, u32 keywordLength, const char* stops, char (&name)[kStatementSize]) {
    // The caller must have matched the keyword first, since this skips keywordLength characters
    // unchecked.
    const char* p = statement + keywordLength;
    while (IsBlank(*p)) {
        ++p;
    }
    u32 n = 0;
    // The terminator is tested before strchr, which would otherwise find it as the end of stops.
    // With stops "=[;", a name followed by "[4]" comes out without its array size.
    while (*p != '\0' && !IsBlank(*p) && std::strchr(stops, *p) == nullptr) {
        name[n++] = *p++;
    }
    name[n] = '\0';
}

// The lowest n of "prefix[n]" (0-7) in the statement, or -1.
i32 LowestIndexed(const char* statement, const char* prefix) {
    char probe[32];
    for (i32 n = 0; n < 8; ++n) {
        // Indices are probed in rising order, so the result is the smallest index and not the
        // first in the text: a statement naming [3] and then [1] gives 1.
        std::snprintf(probe, sizeof(probe), "%s[%d]", prefix, n);
        if (Mentions(statement, probe)) {
            return n;
        }
    }
    return -1;
}

// The first "texture[n]" of the statement, or -1.
i32 FirstTexture(const char* statement) {
    const char* p = statement;
    while ((p = std::strstr(p, "texture[")) != nullptr) {
        // Exactly one digit is accepted: "texture[12]" fails on p[9] and the search goes on behind
        // it. The digit test comes first, so p[9] is not read past the terminator.
        if (p[8] >= '0' && p[8] <= '7' && p[9] == ']') {
            return p[8] - '0';
        }
        p += 8;
    }
    return -1;
}

// Temporaries declares these names as vec3, and Constructor and SampleTakesConstructor choose
// their conversions from the same list. All three must agree, or the GLSL assigns values of the
// wrong width.
bool IsVec3Temporary(const char* name) {
    static const char* const kNames[] = {"rEyeSpaceNormal", "rNormalizedEyePos", "rNormal", "rBitangent",
                                         "rTangent",        "rNormalMap",        "rSpecularMap", "rLightMap",
                                         "rHalf"};
    for (const char* n : kNames) {
        if (std::strcmp(name, n) == 0) {
            return true;
        }
    }
    return false;
}

// State shared by the passes over one program text. The flags are settled before the first pass
// writes output. Only failed changes afterwards, and once set it stays set.
struct Translation {
    const char* text;
    bool fragment;
    // Makes the aTexCoord attributes vec4 instead of vec2.
    bool wideAttributes;
    // Makes the rBaseUV temporary vec4 instead of vec2, which also changes the constructor used
    // when writing to it.
    bool wideCoordinates;
    // Whether result.color[n] may become gl_FragData[n]. Without it such an operand fails the
    // translation.
    bool drawBuffers;
    bool failed;
    ProgramTextWriter* out;
};

// Runs fn over every statement; false after an oversized statement.
template <typename Fn>
bool ForEachStatement(Translation& t, Fn fn) {
    // Each call scans the text again from the start, so the passes are independent. The statement
    // buffer is reused, and fn must not keep a pointer into it.
    u32 position = 0;
    char statement[kStatementSize];
    bool overflow = false;
    while (ReadStatement(t.text, &position, statement, &overflow)) {
        fn(statement);
    }
    if (overflow) {
        t.failed = true;
    }
    return !overflow;
}

// [SECTION] Declarations

void Attributes(Translation& t) {
    ForEachStatement(t, [&t](const char* s) {
        if (!StartsWith(s, "ATTRIB ")) {
            return;
        }
        // An ATTRIB is a vertex input in one stage and an interpolated value in the other. For
        // example "ATTRIB aPosition = vertex.position" in a vertex text becomes "attribute highp
        // vec4 aPosition;".
        t.out->Append(t.fragment ? "varying " : "attribute ");
        t.out->Append(Mentions(s, "aPosition")                         ? "highp "
                      : Mentions(s, "aColor") || Mentions(s, "vColor") ? "lowp "
                                                                       : "mediump ");
        // Fog is a scalar here, so MapOperand has to turn "vFogCoord.x" into "vFogCoord": GLSL ES
        // does not allow a swizzle on a float.
        if (Mentions(s, "vFogCoord")) {
            t.out->Append("float ");
        } else if (Mentions(s, "aTexCoord")) {
            t.out->Append(t.wideAttributes ? "vec4 " : "vec2 ");
        } else {
            t.out->Append("vec4 ");
        }
        char name[kStatementSize];
        NameAfter(s, 7, "=", name);
        t.out->Append(name);
        t.out->Append(";\n");
    });
}

void Parameters(Translation& t) {
    // One flag per texture unit. A unit may be sampled by several statements, but its sampler may
    // be declared once only.
    bool samplers[8] = {};
    ForEachStatement(t, [&](const char* s) {
        if (StartsWith(s, "PARAM ")) {
            char name[kStatementSize];
            NameAfter(s, 6, "=[;", name);
            // These parameters carry their values in the text and become constants. The part
            // between the braces is copied as it stands: "{ 2.0, 0.5, 0.01, 1.0 }" ends up as
            // "vec4( 2.0, 0.5, 0.01, 1.0 )".
            if (Mentions(s, "uVPConstant") || Mentions(s, "uFPConstant")) {
                const char* p = std::strchr(s, '{');
                p = p == nullptr ? s + std::strlen(s) : p;
                while (*p == '=' || *p == '{' || IsBlank(*p)) {
                    ++p;
                }
                const char* end = std::strchr(p, '}');
                const u32 length = static_cast<u32>(end == nullptr ? std::strlen(p) : static_cast<size_t>(end - p));
                t.out->Append("const vec4 ");
                t.out->Append(name);
                t.out->Append(" = vec4( ");
                t.out->AppendN(p, length);
                t.out->Append(");\n");
                return;
            }
            // Low precision is given by exact name: uFPAlphaParams and uFPLight0Color to
            // uFPLight5Color.
            bool low = std::strcmp(name, "uFPAlphaParams") == 0;
            for (u32 i = 0; i < 6; ++i) {
                char light[32];
                std::snprintf(light, sizeof(light), "uFPLight%uColor", i);
                low = low || std::strcmp(name, light) == 0;
            }
            // High precision goes by substring, so "uVPModelView" also covers names such as
            // uVPModelViewProjRow0 and uVPModelViewITRow0.
            const bool high = Mentions(name, "uVPModelView") || Mentions(name, "uVPModelMatrix") ||
                              Mentions(name, "uVPSkinMatrices");
            t.out->Append(low ? "uniform lowp vec4 " : high ? "uniform highp vec4 " : "uniform mediump vec4 ");
            t.out->Append(name);
            // NameAfter stopped at the bracket, so the array size is written anew. The size is
            // fixed here and does not follow the one in the text.
            t.out->Append(Mentions(name, "uVPSkinMatrices") ? "[54];\n" : ";\n");
            return;
        }
        if (!t.fragment || !Mentions(s, "texture")) {
            return;
        }
        // Samplers have no declaration in the low-level text, so the first statement that mentions
        // a unit supplies it. That statement also fixes the sampler's type for the whole program.
        const i32 unit = FirstTexture(s);
        if (unit < 0 || samplers[unit]) {
            return;
        }
        samplers[unit] = true;
        const char* texture = std::strstr(s, "texture");
        // The target follows the texture operand, so the search for RECT starts there. Instruction
        // picks its sampling function from the same word, and the two have to match.
        const bool rect = texture != nullptr && Mentions(texture, "RECT");
        t.out->AppendF("uniform lowp %s uFPTexture%d;\n", rect ? "sampler2DRect" : "sampler2D", unit);
    });
}

void Outputs(Translation& t) {
    bool declared[8] = {};
    ForEachStatement(t, [&](const char* s) {
        if (!t.fragment) {
            if (!StartsWith(s, "OUTPUT ")) {
                return;
            }
            char name[kStatementSize];
            NameAfter(s, 7, "=", name);
            // Texture coordinate varyings are vec4 in both stages.
            t.out->Append(Mentions(s, "vFogCoord") ? "varying float " : Mentions(s, "vColor") ? "varying lowp vec4 "
                                                                                               : "varying vec4 ");
            t.out->Append(name);
            t.out->Append(";\n");
            return;
        }
        if (std::strncmp(s, "ATTRIB", 6) <= 0) {
            return;
        }
        // A text may read fragment.texcoord[n] directly. MapOperand rewrites that to vTexCoord<n>,
        // which needs a varying of that name.
        const i32 n = LowestIndexed(s, "fragment.texcoord");
        if (n < 0 || declared[n]) {
            return;
        }
        declared[n] = true;
        t.out->AppendF("varying mediump vec4 vTexCoord%d;\n", n);
    });
}

void Temporaries(Translation& t) {
    ForEachStatement(t, [&t](const char* s) {
        char name[kStatementSize];
        if (StartsWith(s, "ADDRESS ")) {
            NameAfter(s, 8, ",", name);
            // An address register indexes an array, and GLSL ES wants an int there. Constructor
            // returns "int" for a0 to match.
            t.out->Append("int ");
        } else if (StartsWith(s, "TEMP ")) {
            NameAfter(s, 5, ",", name);
            if (std::strcmp(name, "rBaseUV") == 0) {
                // Must use the same flag as Constructor and SampleTakesConstructor, which convert
                // values written to rBaseUV.
                t.out->Append(t.wideCoordinates ? "mediump vec4 " : "mediump vec2 ");
            } else if (IsVec3Temporary(name)) {
                t.out->Append("mediump vec3 ");
            } else if (std::strcmp(name, "rObjPos") == 0) {
                t.out->Append("highp vec4 ");
            } else {
                t.out->Append("mediump vec4 ");
            }
        } else {
            return;
        }
        t.out->Append(name);
        t.out->Append(";\n");
    });
}

// [SECTION] Operands

// Rewrites an operand by the exact-text table; false for a name that has
// no GLSL form here.
bool MapOperand(const Translation& t, const char* in, char (&out)[kStatementSize]) {
    // Whole operands are compared, so a different suffix does not match. Components of
    // uFPConstant1 become literals whatever its PARAM statement holds, so texts must define it as
    // 2.0, 0.5, 0.01, 1.0. Scalars such as vFogCoord and a0 lose their ".x" here.
    static const char* const kExact[][2] = {
        {"result.position", "gl_Position"},     {"result.position.x", "gl_Position.x"},
        {"result.position.y", "gl_Position.y"}, {"result.position.z", "gl_Position.z"},
        {"result.position.w", "gl_Position.w"}, {"result.color", "gl_FragColor"},
        {"result.color.rgb", "gl_FragColor.rgb"}, {"result.color.a", "gl_FragColor.a"},
        {"result.color.xyz", "gl_FragColor.xyz"}, {"result.color.w", "gl_FragColor.a"},
        {"vFogCoord.x", "vFogCoord"},           {"a0.x", "a0"},
        {"uFPConstant1.x", "2.0"},              {"uFPConstant1.y", "0.5"},
        {"uFPConstant1.z", "0.01"},             {"uFPConstant1.w", "1.0"},
        {"-uFPConstant1.x", "-2.0"},            {"-uFPConstant1.y", "-0.5"},
        {"-uFPConstant1.z", "-0.01"},           {"-uFPConstant1.w", "-1.0"},
        {"uVPSkinMatrices[a0.x+0]", "uVPSkinMatrices[a0]"},
        {"uVPSkinMatrices[a0.x+1]", "uVPSkinMatrices[a0+1]"},
        {"uVPSkinMatrices[a0.x+2]", "uVPSkinMatrices[a0+2]"},
    };
    for (const auto& pair : kExact) {
        if (std::strcmp(in, pair[0]) == 0) {
            std::snprintf(out, sizeof(out), "%s", pair[1]);
            return true;
        }
    }
    static const char* const kSwizzles[] = {"", ".x", ".y", ".z", ".w"};
    for (u32 n = 0; n < 8; ++n) {
        char probe[48];
        for (const char* swizzle : kSwizzles) {
            // Tries the bare name and single components: "fragment.texcoord[2].x" becomes
            // "vTexCoord2.x".
            std::snprintf(probe, sizeof(probe), "fragment.texcoord[%u]%s", n, swizzle);
            if (std::strcmp(in, probe) == 0) {
                std::snprintf(out, sizeof(out), "vTexCoord%u%s", n, swizzle);
                return true;
            }
        }
        std::snprintf(probe, sizeof(probe), "texture[%u]", n);
        if (std::strcmp(in, probe) == 0) {
            // The same name is declared by Parameters and looked up by Link for the sampler
            // locations, so all three places must change together.
            std::snprintf(out, sizeof(out), "uFPTexture%u", n);
            return true;
        }
        std::snprintf(probe, sizeof(probe), "result.color[%u]", n);
        if (std::strcmp(in, probe) == 0) {
            if (!t.drawBuffers) {
                // Refusing the operand makes Instruction, and so the whole translation, fail.
                return false;
            }
            std::snprintf(out, sizeof(out), "gl_FragData[%u]", n);
            return true;
        }
    }
    // Other result bindings have no GLSL ES form.
    if (StartsWith(in, "result.")) {
        return false;
    }
    // Temporaries, parameters and literals keep their spelling. A missing operand arrives as an
    // empty string and stays one.
    std::snprintf(out, sizeof(out), "%s", in);
    return true;
}

// The constructor the destination fixes; null when it has none.
const char* Constructor(const Translation& t, const char* destination) {
    // Indexed by the number of swizzle letters. Entry 0 is null because a dot with nothing after
    // it has no type.
    static const char* const kByWidth[] = {nullptr, "float", "vec2", "vec3", "vec4"};
    const char* dot = std::strchr(destination, '.');
    if (dot != nullptr) {
        // "rNormal.xy" has width 2 and gives vec2, whatever the type of rNormal itself. The name
        // has already been through MapOperand, so result.color.w arrives as "gl_FragColor.a" and
        // gives float.
        const size_t width = std::strlen(dot + 1);
        return width >= 1 && width <= 4 ? kByWidth[width] : nullptr;
    }
    if (IsVec3Temporary(destination)) {
        return "vec3";
    }
    if (std::strcmp(destination, "a0") == 0) {
        return "int";
    }
    if (std::strcmp(destination, "vFogCoord") == 0) {
        return "float";
    }
    if (std::strcmp(destination, "rBaseUV") == 0 && !t.wideCoordinates) {
        return "vec2";
    }
    // Matches the vec4 that Temporaries declares for names without a special case.
    return "vec4";
}

// Whether a texture sample takes the destination's constructor.
bool SampleTakesConstructor(const Translation& t, const char* destination) {
    // A sample is a vec4, so a conversion is needed just for narrower destinations. A four-letter
    // swizzle or a plain vec4 takes the sample directly.
    const char* dot = std::strchr(destination, '.');
    if (dot != nullptr) {
        const size_t width = std::strlen(dot + 1);
        return width >= 1 && width <= 3;
    }
    return IsVec3Temporary(destination) || std::strcmp(destination, "vFogCoord") == 0 ||
           (std::strcmp(destination, "rBaseUV") == 0 && !t.wideCoordinates);
}

// [SECTION] Instructions

enum Opcode : u8 {
    // The order must match kOpcodeNames: Instruction uses the index of the matching name as the
    // opcode.
    kMOV, kARL, kADD, kSUB, kMUL, kMAD, kDP3, kDP4, kABS, kMAX, kMIN, kFRC, kPOW, kRSQ,
    kRCP, kEX2, kXPD, kLRP, kSGE, kSLT, kTEX, kTXP, kKIL, kDSC, kNRM, kOpcodeCount
};

constexpr const char* kOpcodeNames[kOpcodeCount] = {"MOV", "ARL", "ADD", "SUB", "MUL", "MAD", "DP3",
                                                    "DP4", "ABS", "MAX", "MIN", "FRC", "POW", "RSQ",
                                                    "RCP", "EX2", "XPD", "LRP", "SGE", "SLT", "TEX",
                                                    "TXP", "KIL", "DSC", "NRM"};

// Translates one instruction statement; false when the whole translation
// must fail (an oversized operand or an unmapped destination).
bool Instruction(Translation& t, const char* s) {
    i32 op = -1;
    bool saturate = false;
    for (i32 i = 0; i < kOpcodeCount; ++i) {
        // The first match of three letters ends the search even when the fourth rules it out.
        // "ADDRESS a0" matches ADD, but its next letter is neither a blank nor "_SAT", so op stays
        // -1 and the declaration is skipped.
        if (std::strncmp(s, kOpcodeNames[i], 3) == 0) {
            if (IsBlank(s[3])) {
                op = i;
            } else if (std::strncmp(s + 3, "_SAT", 4) == 0 && IsBlank(s[7])) {
                op = i;
                saturate = true;
            }
            break;
        }
    }
    // Headers, declarations and unknown words produce no output and do not count as an error.
    if (op < 0) {
        return true;
    }
    // Zeroed, so operands the statement does not have read as empty strings below.
    char raw[4][kOperandSize] = {};
    u32 count = 0;
    const char* p = s + (saturate ? 7 : 3);
    // Four slots hold a destination and three sources, or for a texture sample the destination,
    // coordinate, texture and target.
    while (count < 4) {
        while (IsBlank(*p)) {
            ++p;
        }
        u32 n = 0;
        while (*p != '\0' && *p != ',' && !IsBlank(*p) && *p != ';' && *p != '\n') {
            if (n + 1 >= kOperandSize) {
                return false;
            }
            raw[count][n++] = *p++;
        }
        raw[count][n] = '\0';
        ++count;
        while (IsBlank(*p)) {
            ++p;
        }
        // Without a comma the operand list is over, and the rest of the statement is ignored.
        if (*p != ',') {
            break;
        }
        ++p;
    }
    char o[4][kStatementSize] = {};
    // Mapping comes before the choice of type, because Constructor looks at GLSL names such as
    // vFogCoord without its ".x".
    for (u32 i = 0; i < count; ++i) {
        if (!MapOperand(t, raw[i], o[i])) {
            return false;
        }
    }
    ProgramTextWriter& w = *t.out;
    // KIL and DSC write no destination, so they must return before Constructor would take their
    // first operand for one. GLSL's comparison takes scalars, so their operands must be single
    // components.
    if (op == kKIL) {
        w.AppendF("if(%s<0.0) discard;\n", o[0]);
        return true;
    }
    if (op == kDSC) {
        w.AppendF("if(%s<=%s) discard;\n", o[0], o[1]);
        return true;
    }
    const char* d = o[0];
    const char* T = Constructor(t, d);
    if (T == nullptr) {
        return false;
    }
    const char* p0 = o[1];
    const char* q = o[2];
    const char* r = o[3];
    // With operands of at most 31 characters the longest line, a saturated MAD, stays under 180
    // characters and fits AppendF's limit of 255. A new, longer form must fit it too.
    char body[1024];
    // Whether the result still needs converting to the destination's type T. Cases clear it when
    // the body already has the right type.
    bool outer = true;
    switch (op) {
        case kMOV:
            std::snprintf(body, sizeof(body), saturate ? "clamp(%s, 0.0, 1.0)" : "%s", p0);
            break;
        case kARL:
            std::snprintf(body, sizeof(body), "%s", p0);
            break;
        // Each source is converted to T first, because GLSL will not add a vec3 to a vec4. "ADD
        // rHalf, rA, rB.x" gives "rHalf = vec3(vec3(rA) + vec3(rB.x));".
        case kADD:
            std::snprintf(body, sizeof(body), saturate ? "min(%s(%s) + %s(%s), 1.0)" : "%s(%s) + %s(%s)", T, p0, T,
                          q);
            break;
        case kSUB:
            std::snprintf(body, sizeof(body), saturate ? "clamp(%s(%s) - %s(%s), 0.0, 1.0)" : "%s(%s) - %s(%s)", T,
                          p0, T, q);
            // Both terms are already of type T, and so is their difference.
            outer = false;
            break;
        case kMUL:
            std::snprintf(body, sizeof(body), saturate ? "min(%s(%s) * %s(%s), 1.0)" : "%s(%s) * %s(%s)", T, p0, T,
                          q);
            break;
        case kMAD:
            std::snprintf(body, sizeof(body),
                          saturate ? "min(%s(%s) * %s(%s) + %s(%s), 1.0)" : "%s(%s) * %s(%s) + %s(%s)", T, p0, T, q,
                          T, r);
            break;
        case kDP3:
            // vec3() drops the fourth component. The dot product is a float, which the outer T()
            // spreads over all components of the destination.
            std::snprintf(body, sizeof(body),
                          saturate ? "max(dot(vec3(%s), vec3(%s)), 0.0)" : "dot(vec3(%s), vec3(%s))", p0, q);
            break;
        case kDP4:
            std::snprintf(body, sizeof(body), saturate ? "clamp(dot(%s, %s), 0.0, 1.0)" : "dot(%s, %s)", p0, q);
            break;
        case kABS:
            std::snprintf(body, sizeof(body), saturate ? "clamp(abs(%s), 0.0, 1.0)" : "abs(%s)", p0);
            break;
        case kMAX:
            std::snprintf(body, sizeof(body), saturate ? "clamp(max(%s, %s), 0.0, 1.0)" : "max(%s, %s)", p0, q);
            break;
        case kMIN:
            std::snprintf(body, sizeof(body), saturate ? "clamp(min(%s, %s), 0.0, 1.0)" : "min(%s, %s)", p0, q);
            break;
        case kFRC:
            std::snprintf(body, sizeof(body), saturate ? "clamp(fract(%s), 0.0, 1.0)" : "fract(%s)", p0);
            break;
        case kPOW:
            std::snprintf(body, sizeof(body), saturate ? "clamp(pow(%s, %s), 0.0, 1.0)" : "pow(%s, %s)", p0, q);
            break;
        case kRSQ:
            // An inverse square root is not negative, so saturating needs just the upper bound.
            std::snprintf(body, sizeof(body), saturate ? "min(inversesqrt(%s), 1.0)" : "inversesqrt(%s)", p0);
            break;
        case kRCP:
            std::snprintf(body, sizeof(body), saturate ? "clamp(1.0 / %s, 0.0, 1.0)" : "1.0 / %s", p0);
            break;
        case kEX2:
            std::snprintf(body, sizeof(body), saturate ? "clamp(exp2(%s), 0.0, 1.0)" : "exp2(%s)", p0);
            break;
        case kXPD:
            // cross gives a vec3. Padding it to vec4 lets T() narrow it to any destination width.
            std::snprintf(body, sizeof(body),
                          saturate ? "clamp(vec4(cross(vec3(%s), vec3(%s)), 0.0), 0.0, 1.0)"
                                   : "vec4(cross(vec3(%s), vec3(%s)), 0.0)",
                          p0, q);
            break;
        case kLRP:
            // LRP weights its second source by the first, while mix weights its last value, so the
            // sources are passed in reverse. With p0 0.25, q 8 and r 4 the result is 4 * 0.75 + 8
            // * 0.25 = 5.
            std::snprintf(body, sizeof(body), saturate ? "clamp(mix(%s(%s), %s(%s), %s), 0.0, 1.0)"
                                                       : "mix(%s(%s), %s(%s), %s)",
                          T, r, T, q, p0);
            outer = false;
            break;
        case kSGE:
            // step(edge, x) is 1.0 when x >= edge, so q is the edge and p0 the value. The result
            // is 0 or 1 already, and saturating would change nothing.
            std::snprintf(body, sizeof(body), "step(%s, %s)", q, p0);
            break;
        case kSLT:
            std::snprintf(body, sizeof(body), "(%s<%s)?1.0:0.0", p0, q);
            break;
        case kTEX:
        case kTXP: {
            const bool rect = std::strcmp(o[3], "RECT") == 0;
            if (op == kTEX) {
                // "TEX rNormalMap, rBaseUV, texture[1], 2D" becomes "rNormalMap =
                // vec3(texture2D(uFPTexture1, rBaseUV.xy));". The ".xy" lets the coordinate be a
                // vec2 or a vec4.
                std::snprintf(body, sizeof(body), saturate ? "clamp(%s(%s, %s.xy), 0.0, 1.0)" : "%s(%s, %s.xy)",
                              rect ? "texture2DRect" : "texture2D", q, p0);
                outer = !saturate && SampleTakesConstructor(t, d);
            } else {
                // The coordinate goes in whole, since the projective lookup divides by its last
                // component.
                std::snprintf(body, sizeof(body), "%s(%s, %s)", rect ? "texture2DRectProj" : "texture2DProj", q, p0);
                outer = SampleTakesConstructor(t, d);
            }
            break;
        }
        case kNRM:
        default:
            std::snprintf(body, sizeof(body), "normalize(%s)", p0);
            // normalize keeps its operand's type, so source and destination must have the same
            // width.
            outer = false;
            break;
    }
    if (outer) {
        w.AppendF("%s = %s(%s);\n", d, T, body);
    } else {
        w.AppendF("%s = %s;\n", d, body);
    }
    return true;
}

}  // namespace

// [SECTION] Translation

const char* GFXDevice::TranslateProgramToGLSL(u64 key, const char* text) {
    // Allocated on first use and shared by later calls, so the returned text is valid just until
    // the next translation.
    if (TranslatedText == nullptr) {
        TranslatedText = static_cast<char*>(MEM_ALLOC(program_names::kTextSize, kMemoryTagShaders));
        if (TranslatedText == nullptr) {
            return "";
        }
    }
    ProgramTextWriter out(TranslatedText, program_names::kTextSize);
    if (text == nullptr) {
        return out.Finish();
    }
    Translation t = {text, false, false, false, DrawBuffersExtension != 0, false, &out};
    {
        // The header statement selects the stage, and anything but "!!ARBfp1.0" is treated as a
        // vertex text. If this statement is oversized, the passes below meet the same overflow and
        // fail the result.
        u32 position = 0;
        char first[kStatementSize];
        bool overflow = false;
        if (ReadStatement(text, &position, first, &overflow)) {
            t.fragment = Mentions(first, "!!ARBfp1.0");
        }
    }
    const u32 low = static_cast<u32>(key);
    if (t.fragment) {
        t.wideCoordinates = (low & (1u << 20)) != 0 || (low & (1u << 31)) != 0;
    } else {
        // The low word holds four groups of three bits from bit 9 up. The top bit of a group
        // widens the attributes, and a value of 3 in its lower two widens the coordinates: 0x800
        // sets wideAttributes, 0x600 sets wideCoordinates.
        t.wideAttributes = (low & ((1u << 11) | (1u << 14) | (1u << 17) | (1u << 20))) != 0;
        for (u32 shift : {9u, 12u, 15u, 18u}) {
            t.wideCoordinates = t.wideCoordinates || ((low >> shift) & 3) == 3;
        }
    }
    // GLSL wants #extension ahead of all other code, so this must come before the precision line.
    if (t.fragment && t.drawBuffers && std::strstr(text, "result.color[") != nullptr) {
        out.Append("#extension GL_EXT_draw_buffers : require\n");
    }
    // Fragment shaders in GLSL ES have no default precision for float, so unqualified floats would
    // not compile without this.
    if (t.fragment) {
        out.Append("precision mediump float;\n");
    }
    // Attributes, uniforms and varyings are globals and must stand before main. Temporaries are
    // written after the opening brace and so become locals.
    Attributes(t);
    Parameters(t);
    Outputs(t);
    out.Append("void main()\n{\n");
    Temporaries(t);
    ForEachStatement(t, [&t](const char* s) {
        if (!t.failed && !Instruction(t, s)) {
            t.failed = true;
        }
    });
    out.Append("}\n");
    // The writer does not know of an oversized statement or a refused operand, so the buffer is
    // emptied by hand. Finish handles the case where the output itself ran out of room.
    if (t.failed) {
        out.AppendN("", 0);
        TranslatedText[0] = '\0';
        return TranslatedText;
    }
    return out.Finish();
}
