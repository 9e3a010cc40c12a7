// GFXDevice's program creation: text sources, compiling, linking with the
// fixed attribute locations and the uniform name tables, deleting.
//
//  [SECTION] Name tables
//  [SECTION] Text sources
//  [SECTION] Compiling
//  [SECTION] Creating programs
//  [SECTION] Linking
//  [SECTION] Deleting

#include <cstdio>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceBuiltinPrograms.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"

namespace {

constexpr u32 kCategory = 2;

u32 High(u64 key) { return static_cast<u32>(key >> 32); }
u32 Low(u64 key) { return static_cast<u32>(key); }

// Both the device's own driver id and the active one must be GLES2. The methods below check this
// before they make GL calls.
bool IsGLES2(const GFXDevice* device) {
    return device->DriverId == GFXDevice::kDriverGLES2 && GFXDeviceGLES2::ActiveDriverId == GFXDevice::kDriverGLES2;
}

}  // namespace

// [SECTION] Name tables

void program_names::VertexUniform(u32 index, char* name, u32 size) {
    // The index is the slot in LinkedProgram::VertexLocations, so the order of these ranges is a
    // contract with the code that sets uniforms. The names must match those in the shader texts.
    static const char* const kMaterial[4] = {"uVPHeightFogParams", "uVPEmissive", "uVPShininess", "uVPSpecular"};
    static const char* const kParts[4] = {"Dir", "Half", "Color", "Pos"};
    if (index < 4) {
        std::snprintf(name, size, "uVPModelViewRow%u", index);
    } else if (index < 7) {
        std::snprintf(name, size, "uVPModelViewITRow%u", index - 4);
    } else if (index < 11) {
        std::snprintf(name, size, "uVPModelViewProjRow%u", index - 7);
    } else if (index == 11) {
        std::snprintf(name, size, "uVPModelMatrixRow1");
    } else if (index < 28) {
        // The unit runs fastest and the row slowest: index 17 gives 17 - 12 = 5, hence unit 1 and
        // row 1, "uVPTexGen1Row1".
        std::snprintf(name, size, "uVPTexGen%uRow%u", (index - 12) % 4, (index - 12) / 4);
    } else if (index < 36) {
        std::snprintf(name, size, "uVPTexMod%uRow%u", (index - 28) % 4, (index - 28) / 4);
    } else if (index < 40) {
        std::snprintf(name, size, "%s", kMaterial[index - 36]);
    } else if (index < 64) {
        // Here the parts of one light lie side by side, the reverse of the texture rows: index 46
        // gives 6, hence light 1 and part 2, "uVPLight1Color".
        std::snprintf(name, size, "uVPLight%u%s", (index - 40) / 4, kParts[(index - 40) % 4]);
    } else if (index < 72) {
        std::snprintf(name, size, "uVPCustom%u", index - 64);
    } else {
        // Indices from 72 up share this name. Asking GL for an array by its bare name gives the
        // location of its first element.
        std::snprintf(name, size, "uVPSkinMatrices");
    }
}

void program_names::FragmentUniform(u32 index, char* name, u32 size) {
    // Works like VertexUniform for the fragment slots: five fixed names, ten custom ones, then
    // four parts per light. Index 21 gives 6, hence "uFPLight1Color".
    static const char* const kFirst[5] = {"uFPEffectParams", "uFPFogParams", "uFPAlphaParams", "uFPSpecular",
                                          "uFPFresnel"};
    static const char* const kParts[4] = {"Dir", "Half", "Color", "Pos"};
    if (index < 5) {
        std::snprintf(name, size, "%s", kFirst[index]);
    } else if (index < 15) {
        std::snprintf(name, size, "uFPCustom%u", index - 5);
    } else {
        std::snprintf(name, size, "uFPLight%u%s", (index - 15) / 4, kParts[(index - 15) % 4]);
    }
}

// [SECTION] Text sources

namespace {

// Texts by special key: GLSL ES, or low-level text starting "!!ARB".
// Filled with the built-in texts on first use.
SortedHashTable<u64, const char*>& RawTexts(bool fragment) {
    // Function-local statics are built on first use, so other static initialisers can reach them
    // safely in order. This accessor does not fill them, which Texts does.
    static SortedHashTable<u64, const char*> vertexTexts;
    static SortedHashTable<u64, const char*> fragmentTexts;
    return fragment ? fragmentTexts : vertexTexts;
}

void FillBuiltinTexts() {
    // Must go through RawTexts: Texts calls this function while initialising its own static, and
    // calling back into it would re-enter that initialisation.
    for (u32 i = 0; i < builtin_programs::kSpecialVertexCount; ++i) {
        const char* text = builtin_programs::SpecialGLSLVertex(i);
        // GLSL is preferred and the low-level text is the fallback. A key with neither is not
        // registered, so a lookup for it gives an empty string.
        text = text[0] != '\0' ? text : builtin_programs::SpecialLowLevelVertex(i);
        if (text[0] != '\0') {
            RawTexts(false).Add(i, text);
        }
    }
    for (u32 i = 0; i < builtin_programs::kSpecialFragmentCount; ++i) {
        const char* text = builtin_programs::SpecialGLSLFragment(i);
        text = text[0] != '\0' ? text : builtin_programs::SpecialLowLevelFragment(i);
        if (text[0] != '\0') {
            RawTexts(true).Add(i, text);
        }
    }
}

SortedHashTable<u64, const char*>& Texts(bool fragment) {
    // The comma expression runs the fill once, as part of initialising the static. Later calls
    // skip it, so tables that were cleared stay empty until they are filled explicitly.
    static const bool filled = (FillBuiltinTexts(), true);
    (void)filled;
    return RawTexts(fragment);
}

const char* SpecialText(bool fragment, u64 key, bool lowLevel) {
    u32 index = 0;
    if (!Texts(fragment).Find(key, &index)) {
        return "";
    }
    const char* text = Texts(fragment).GetValueAt(index);
    // One table holds both kinds of text, told apart by the "!!ARB" prefix. Asking for the kind
    // that is not stored gives an empty string, which sends the Create methods on to their next
    // source.
    return (std::strncmp(text, "!!ARB", 5) == 0) == lowLevel ? text : "";
}

}  // namespace

void GFXDevice::SetSpecialProgramText(bool fragment, u64 key, const char* text) {
    // Going through Texts fills in the built-in texts first, so they cannot come later and collide
    // with the one set here.
    SortedHashTable<u64, const char*>& texts = Texts(fragment);
    // Removing first makes this a replacement. With a null text the key simply stays unregistered.
    // A program already recorded under the key keeps its shader, because the Create methods return
    // early for it.
    texts.Remove(key);
    if (text != nullptr) {
        texts.Add(key, text);
    }
}

void GFXDevice::ClearSpecialProgramTexts() {
    // If the tables were not yet filled, this call fills them before clearing, so a later lookup
    // does not bring the built-in texts back.
    Texts(false).Clear(true);
    Texts(true).Clear(true);
}

void GFXDevice::ResetSpecialProgramTexts() {
    ClearSpecialProgramTexts();
    // Called directly because the one-time fill in Texts has already been used up.
    FillBuiltinTexts();
}

const char* GFXDevice::GetSpecialGLSLVertexProgram(u64 key) const { return SpecialText(false, key, false); }
const char* GFXDevice::GetSpecialVertexProgramText(u64 key) const { return SpecialText(false, key, true); }
const char* GFXDevice::GetSpecialGLSLFragmentProgram(u64 key) const { return SpecialText(true, key, false); }
// The occlusion texts are built on demand into the program text buffer,
// which a const query may write (the text is valid until the next build).
const char* GFXDevice::GetSpecialFragmentProgramText(u64 key) const {
    // A registered text wins over one built for the same key. For example, setting a low-level
    // text for key 55 keeps BuildOcclusionProgramText from running.
    const char* text = SpecialText(true, key, true);
    if (text[0] != '\0') {
        return text;
    }
    switch (key) {
        case 55: return const_cast<GFXDevice*>(this)->BuildOcclusionProgramText(8);
        case 113: return const_cast<GFXDevice*>(this)->BuildOcclusionProgramText(16);
        case 115: return const_cast<GFXDevice*>(this)->BuildOcclusionProgramText(24);
        case 117: return const_cast<GFXDevice*>(this)->BuildOcclusionProgramText(32);
        default: return "";
    }
}

const char* GFXDevice::FindPresetGenericVertexProgram(u64 key) const {
    // An empty string makes CreateGenericVertexProgram fall back to the generated text. A preset
    // goes to the compiler untranslated, so it has to be GLSL already.
    return PresetProgramsEnabled ? builtin_programs::PresetVertex(key) : "";
}

const char* GFXDevice::FindPresetGenericFragmentProgram(u64 key) const {
    return PresetProgramsEnabled ? builtin_programs::PresetFragment(key) : "";
}

// The dump switch has no writer yet.

// [SECTION] Compiling

namespace {

// The shader handle, or 0 after a failure (logged with the info log).
i32 Compile(GFXDevice* device, GLenum kind, const char* text) {
    GLApi& gl = GLApi::Get();
    Timer clock;
    const GLuint shader = gl.CreateShader(kind);
    if (shader == 0) {
        return 0;
    }
    gl.ShaderSource(shader, text);
    gl.CompileShader(shader);
    GLint compiled = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // Just successful compiles count toward ShaderCompileTime and ShadersCompiled, so the time per
    // shader leaves failures out.
    if (compiled != 0) {
        clock.Update();
        device->ShaderCompileTime += clock.GetElapsed();
        ++device->ShadersCompiled;
        return static_cast<i32>(shader);
    }
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the terminator, so 1 means an empty log.
    if (length > 1) {
        const u32 size = static_cast<u32>(length);
        char* log = static_cast<char*>(MEM_ALLOC_WITH_HEADER(size, size, kMemoryTagShaders));
        if (log != nullptr) {
            // Terminated at both ends, so the log can be printed even if GL writes nothing into it
            // or fills it to the last byte.
            log[0] = '\0';
            gl.GetShaderInfoLog(shader, length, log);
            log[size - 1] = '\0';
            Log::WarningF(kCategory, "Error compiling %s shader : %s",
                          kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
            Memory::FreeWithHeader(log, size);
        }
    }
    // The failed shader object is released here, as the caller gets just 0 and could not delete
    // it.
    gl.DeleteShader(shader);
    return 0;
}

}  // namespace

bool GFXDevice::CompileVertexShader(const char* text, VertexProgramEntry* entry) {
    if (!IsGLES2(this)) {
        return false;
    }
    // The entry is overwritten even when compiling fails, and then holds handle 0. With another
    // driver active it is left untouched.
    const i32 shader = Compile(this, GL_VERTEX_SHADER, text);
    *entry = {shader, nullptr, 0};
    return shader != 0;
}

bool GFXDevice::CompileFragmentShader(const char* text, FragmentProgramEntry* entry) {
    if (!IsGLES2(this)) {
        return false;
    }
    const i32 shader = Compile(this, GL_FRAGMENT_SHADER, text);
    *entry = {shader, nullptr};
    return shader != 0;
}

// [SECTION] Creating programs

bool GFXDevice::CreateSpecialVertexProgram(u64 key, u32 option) {
    (void)option;
    if (!IsGLES2(this)) {
        return false;
    }
    u32 index = 0;
    // A key is compiled once. An entry with Shader -1 records an earlier failure and answers false
    // without trying the same text again.
    if (SpecialVertexPrograms.Find(key, &index)) {
        return SpecialVertexPrograms.GetValueAt(index).Shader != -1;
    }
    // GLSL text is taken first and compiled as it is. Low-level text is the second choice and must
    // pass through TranslateProgramToGLSL.
    const char* text = GetSpecialGLSLVertexProgram(key);
    if (text[0] == '\0') {
        text = GetSpecialVertexProgramText(key);
        if (text[0] == '\0') {
            return false;
        }
        text = TranslateProgramToGLSL(key, text);
        // A missing text or a failed translation is not recorded, so the key can succeed later
        // once a usable text is set. A failed compile, in contrast, is stored below.
        if (text[0] == '\0') {
            return false;
        }
    }
    VertexProgramEntry entry = {};
    if (!CompileVertexShader(text, &entry)) {
        SpecialVertexPrograms.Add(key, {-1, nullptr, 0});
        return false;
    }
    Log::MessageF(kCategory, "Created special vertex program %d : 0x%08x%08x", entry.Shader, High(key), Low(key));
    DumpProgramText(key, text, true, false);
    // Without a table entry nobody would own the shader, so it is deleted again.
    if (!SpecialVertexPrograms.Add(key, entry)) {
        DeleteVertexShader(entry.Shader);
        return false;
    }
    return true;
}

bool GFXDevice::CreateSpecialFragmentProgram(u64 key, u32 option) {
    (void)option;
    if (!IsGLES2(this)) {
        return false;
    }
    u32 index = 0;
    // Same rule as for vertex programs: an entry with Shader -1 stands for a compile that failed
    // before.
    if (SpecialFragmentPrograms.Find(key, &index)) {
        return SpecialFragmentPrograms.GetValueAt(index).Shader != -1;
    }
    const char* text = GetSpecialGLSLFragmentProgram(key);
    if (text[0] == '\0') {
        text = GetSpecialFragmentProgramText(key);
        if (text[0] == '\0') {
            return false;
        }
        text = TranslateProgramToGLSL(key, text);
        if (text[0] == '\0') {
            return false;
        }
    }
    // Dumped before compiling, so a text the compiler refuses reaches the dump too. The vertex
    // path dumps after a successful compile.
    DumpProgramText(key, text, true, true);
    FragmentProgramEntry entry = {};
    if (!CompileFragmentShader(text, &entry)) {
        SpecialFragmentPrograms.Add(key, {-1, nullptr});
        Log::WarningF(kCategory, "Could not create special fragment program : 0x%08x%08x", High(key), Low(key));
        return false;
    }
    Log::MessageF(kCategory, "Created special fragment program %d : 0x%08x%08x", entry.Shader, High(key), Low(key));
    if (!SpecialFragmentPrograms.Add(key, entry)) {
        DeleteFragmentShader(entry.Shader);
        return false;
    }
    return true;
}

bool GFXDevice::CreateGenericVertexProgram(u64 key) {
    if (!IsGLES2(this)) {
        return false;
    }
    u32 index = 0;
    // Generic programs keep their own table, so a generic and a special program may use the same
    // key.
    if (GenericVertexPrograms.Find(key, &index)) {
        return GenericVertexPrograms.GetValueAt(index).Shader != -1;
    }
    // A preset saves both generating and translating. Otherwise the program is generated from the
    // bits of the key as low-level text and then translated with that same key, which also decides
    // the coordinate widths.
    const char* text = FindPresetGenericVertexProgram(key);
    if (text[0] == '\0') {
        text = GenerateGenericVertexProgram(key, nullptr, 3);
        if (text[0] == '\0') {
            return false;
        }
        text = TranslateProgramToGLSL(key, text);
        if (text[0] == '\0') {
            return false;
        }
    }
    VertexProgramEntry entry = {};
    if (!CompileVertexShader(text, &entry)) {
        GenericVertexPrograms.Add(key, {-1, nullptr, 0});
        return false;
    }
    Log::MessageF(kCategory, "Created generic vertex program %d : 0x%08x%08x", entry.Shader, High(key), Low(key));
    DumpProgramText(key, text, false, false);
    if (!GenericVertexPrograms.Add(key, entry)) {
        DeleteVertexShader(entry.Shader);
        return false;
    }
    return true;
}

bool GFXDevice::CreateGenericFragmentProgram(u64 key) {
    if (!IsGLES2(this)) {
        return false;
    }
    u32 index = 0;
    // As in the vertex case, success and failed compiles are remembered, while a missing text is
    // not.
    if (GenericFragmentPrograms.Find(key, &index)) {
        return GenericFragmentPrograms.GetValueAt(index).Shader != -1;
    }
    const char* text = FindPresetGenericFragmentProgram(key);
    if (text[0] == '\0') {
        text = GenerateGenericFragmentProgram(key, 99);
        if (text[0] == '\0') {
            return false;
        }
        text = TranslateProgramToGLSL(key, text);
        if (text[0] == '\0') {
            return false;
        }
    }
    // Comes before the compile, so a failing text is dumped as well.
    DumpProgramText(key, text, false, true);
    FragmentProgramEntry entry = {};
    if (!CompileFragmentShader(text, &entry)) {
        GenericFragmentPrograms.Add(key, {-1, nullptr});
        Log::WarningF(kCategory, "Could not create generic fragment program : 0x%08x%08x", High(key), Low(key));
        return false;
    }
    Log::MessageF(kCategory, "Created generic fragment program %d : 0x%08x%08x", entry.Shader, High(key), Low(key));
    // The shader is released when the table cannot take it, since no later call could find its
    // handle.
    if (!GenericFragmentPrograms.Add(key, entry)) {
        DeleteFragmentShader(entry.Shader);
        return false;
    }
    return true;
}

// [SECTION] Linking

namespace {

struct AttributeLocation {
    // Two names may share a location as long as the linked vertex shader uses just one of them.
    // Binding a name the shader does not have is harmless, so one list serves a whole family.
    GLuint Location;
    const char* Name;
};

// Skinned receivers read aWeight (sharing 6 with aTexCoord1) and aMatrix.
constexpr AttributeLocation kSpecialAttributes[] = {
    {0, "aPosition"}, {1, "aNormal"}, {2, "aColor"}, {5, "aTexCoord0"}, {6, "aTexCoord1"}, {6, "aWeight"},
    {7, "aMatrix"}};

// aWeight and aTexCoord1 share location 6.
constexpr AttributeLocation kGenericAttributes[] = {
    {0, "aPosition"}, {6, "aWeight"},    {1, "aNormal"},    {2, "aColor"},     {7, "aMatrix"},
    {3, "aTangent"},  {4, "aLmpCoord"}, {5, "aTexCoord0"}, {6, "aTexCoord1"}};

// Links the pair into the family's table. Success and a recorded failure
// (program -1) both leave a record; false for a failure.
template <size_t N>
bool Link(GFXDevice* device, bool generic, const AttributeLocation (&attributes)[N], i32 vertexShader,
          i32 fragmentShader, const GFXProgramPairKey& pair,
          SortedHashTable<GFXProgramPairKey, u32, kMemoryTagShaders>& table) {
    GLApi& gl = GLApi::Get();
    const GLuint program = gl.CreateProgram();
    if (program == 0) {
        return false;
    }
    Timer clock;
    gl.AttachShader(program, static_cast<GLuint>(vertexShader));
    gl.AttachShader(program, static_cast<GLuint>(fragmentShader));
    for (const AttributeLocation& a : attributes) {
        // Bindings take effect at the next link, so they must all be made before LinkProgram.
        gl.BindAttribLocation(program, a.Location, a.Name);
    }
    gl.LinkProgram(program);
    GLint linked = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    u32 index = 0;
    // The record is taken before the link result is looked at, since both outcomes need one. If
    // none can be had, nothing is stored for the pair and a later call links again.
    if (!device->LinkedRecords.Add(&index)) {
        gl.DeleteProgram(program);
        return false;
    }
    LinkedProgram& record = device->LinkedRecords.Get(index);
    if (linked == 0) {
        GLint length = 0;
        gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        // As with shaders, a length of 1 is just the terminator.
        if (length > 1) {
            const u32 size = static_cast<u32>(length);
            char* log = static_cast<char*>(MEM_ALLOC_WITH_HEADER(size, size, kMemoryTagShaders));
            if (log != nullptr) {
                log[0] = '\0';
                gl.GetProgramInfoLog(program, length, log);
                log[size - 1] = '\0';
                Log::WarningF(kCategory, "Error linking program : %s", log);
                Memory::FreeWithHeader(log, size);
            }
        }
        gl.DeleteProgram(program);
        // The -1 keeps later calls from linking the pair again, because the Link methods accept
        // Program values above 0. The locations are not filled in on this path, so readers must
        // check Program first.
        record.Program = -1;
        table.Add(pair, index);
        return false;
    }
    // Link time and count cover generic programs only; special ones are left out of the
    // statistics.
    if (generic) {
        clock.Update();
        device->ProgramLinkTime += clock.GetElapsed();
        ++device->ProgramsLinked;
    }
    GLint uniforms = 0;
    gl.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    // Prints the fragment key first and then the vertex key, each with its high word in front.
    Log::MessageF(kCategory, "Created %s linked program %d : 0x%08x%08x - 0x%08x%08x (%d uniforms)",
                  generic ? "generic" : "special", static_cast<int>(program), pair.Words[3], pair.Words[2],
                  pair.Words[1], pair.Words[0], static_cast<int>(uniforms));
    record.Program = static_cast<i32>(program);
    char name[32];
    // GL ignores uniform calls on location -1, so a slot without a uniform can be set without
    // harm.
    for (i32& slot : record.VertexLocations) {
        slot = -1;
    }
    for (i32& slot : record.FragmentLocations) {
        slot = -1;
    }
    for (u32 i = 0; i < program_names::kVertexUniforms; ++i) {
        program_names::VertexUniform(i, name, sizeof(name));
        // GL returns -1 for a uniform the program does not use, so most programs leave some slots
        // at -1. The 32-byte name buffer is enough: the longest name, such as
        // uVPModelViewProjRow0, has 20 characters.
        record.VertexLocations[i] = gl.GetUniformLocation(program, name);
    }
    for (u32 i = 0; i < program_names::kFragmentUniforms; ++i) {
        program_names::FragmentUniform(i, name, sizeof(name));
        record.FragmentLocations[i] = gl.GetUniformLocation(program, name);
    }
    for (u32 i = 0; i < program_names::kSamplers; ++i) {
        // These are the sampler names the translator writes, so GLSL texts supplied directly must
        // use them too.
        std::snprintf(name, sizeof(name), "uFPTexture%u", i);
        record.SamplerLocations[i] = gl.GetUniformLocation(program, name);
    }
    return table.Add(pair, index);
}

// Words[0] and Words[1] are the low and high half of the vertex key, Words[2] and Words[3] those
// of the fragment key. Words 2 and 1 give 0x100000002. The cast comes before the shift because
// shifting a 32-bit value by 32 is undefined.
u64 VertexKeyOf(const GFXProgramPairKey& pair) { return (static_cast<u64>(pair.Words[1]) << 32) | pair.Words[0]; }
u64 FragmentKeyOf(const GFXProgramPairKey& pair) { return (static_cast<u64>(pair.Words[3]) << 32) | pair.Words[2]; }

}  // namespace

bool GFXDevice::LinkSpecialProgram(const GFXProgramPairKey& pair) {
    if (!IsGLES2(this)) {
        return false;
    }
    u32 index = 0;
    if (SpecialLinkedPrograms.Find(pair, &index)) {
        // A recorded pair answers without linking again: true for a real program, false for the -1
        // of a failed link.
        return LinkedRecords.Get(SpecialLinkedPrograms.GetValueAt(index)).Program > 0;
    }
    u32 vertex = 0;
    u32 fragment = 0;
    // Linking does not create shaders, so both Create calls must have come first. A missing one
    // leaves no record, and the pair can be linked once both exist.
    if (!SpecialFragmentPrograms.Find(FragmentKeyOf(pair), &fragment) ||
        !SpecialVertexPrograms.Find(VertexKeyOf(pair), &vertex)) {
        return false;
    }
    const i32 vertexShader = SpecialVertexPrograms.GetValueAt(vertex).Shader;
    const i32 fragmentShader = SpecialFragmentPrograms.GetValueAt(fragment).Shader;
    // One of the shaders failed to compile earlier, so there is nothing to attach.
    if (vertexShader == -1 || fragmentShader == -1) {
        return false;
    }
    return Link(this, false, kSpecialAttributes, vertexShader, fragmentShader, pair, SpecialLinkedPrograms);
}

bool GFXDevice::LinkGenericProgram(const GFXProgramPairKey& pair) {
    if (!IsGLES2(this)) {
        return false;
    }
    u32 index = 0;
    // Pairs are kept per family, but the records of both families lie in the shared LinkedRecords,
    // and the table holds an index into it.
    if (GenericLinkedPrograms.Find(pair, &index)) {
        return LinkedRecords.Get(GenericLinkedPrograms.GetValueAt(index)).Program > 0;
    }
    u32 vertex = 0;
    u32 fragment = 0;
    // Looks just in the generic tables, so shaders of the two families are not mixed in one
    // program.
    if (!GenericFragmentPrograms.Find(FragmentKeyOf(pair), &fragment) ||
        !GenericVertexPrograms.Find(VertexKeyOf(pair), &vertex)) {
        return false;
    }
    const i32 vertexShader = GenericVertexPrograms.GetValueAt(vertex).Shader;
    const i32 fragmentShader = GenericFragmentPrograms.GetValueAt(fragment).Shader;
    if (vertexShader == -1 || fragmentShader == -1) {
        return false;
    }
    return Link(this, true, kGenericAttributes, vertexShader, fragmentShader, pair, GenericLinkedPrograms);
}

// [SECTION] Deleting

bool GFXDevice::DeleteProgram(i32 handle) {
    // Handle 0 means no program. The method releases the GL object but leaves the tables and
    // LinkedRecords as they are, so the caller must keep those in step.
    if (handle == 0 || !IsGLES2(this)) {
        return false;
    }
    GLApi::Get().DeleteProgram(static_cast<GLuint>(handle));
    return true;
}

bool GFXDevice::DeleteVertexShader(i32 handle) {
    if (handle == 0 || !IsGLES2(this)) {
        return false;
    }
    // GL keeps a shader that is still attached to a program until it is detached or the program
    // goes, so deleting one does not break programs already linked.
    GLApi::Get().DeleteShader(static_cast<GLuint>(handle));
    return true;
}

// GL deletes both kinds of shader with the same call.
bool GFXDevice::DeleteFragmentShader(i32 handle) { return DeleteVertexShader(handle); }

bool GFXDevice::UnbindPrograms() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    // Depends on a current driver object rather than on the driver ids, because it resets the
    // driver's cached state and makes no GL call itself.
    if (driver == nullptr) {
        return false;
    }
    // Each stage is reset just when its programs are enabled: the driver's record of the bound
    // program and the device's descriptor are cleared together so that they agree.
    if (VertexProgramsEnabled != 0) {
        std::memset(driver->BoundVertexProgram, 0, sizeof(driver->BoundVertexProgram));
        VertexDescriptor = {};
    }
    if (FragmentProgramsEnabled != 0) {
        std::memset(driver->BoundFragmentProgram, 0, sizeof(driver->BoundFragmentProgram));
        FragmentDescriptor = {};
    }
    // Cleared together with ColorAttributeFed, so the driver's pending state and the device's flag
    // both say that no vertex colour is in use.
    driver->SetPendingState(GFXDeviceGLES2::kVertexColorEnable, 0);
    ColorAttributeFed = 0;
    Skinned = 0;
    HardwareSkinned = 0;
    ProcessorSkinned = 0;
    // Opacity goes back to its neutral value, so a value set for an earlier pass does not carry
    // over.
    PassOpacity = 1.0f;
    return true;
}
