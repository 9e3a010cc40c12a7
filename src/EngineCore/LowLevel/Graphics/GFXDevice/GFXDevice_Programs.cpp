// GFXDevice's special programs: GLSL ES 1.00 texts keyed by special key,
// compiled once, linked per pair with the draw path's attribute locations
// and uniform names, cached in the device's special tables.

#include <cstdio>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"

namespace {

constexpr u32 kCategory = 2;

SortedHashTable<u64, const char*>& Texts(bool fragment) {
    static SortedHashTable<u64, const char*> vertexTexts;
    static SortedHashTable<u64, const char*> fragmentTexts;
    return fragment ? fragmentTexts : vertexTexts;
}

struct AttributeName {
    u32 Location;
    const char* Name;
};

// Texture coordinates 1 and the weights share location 6.
constexpr AttributeName kAttributes[] = {{0, "aPosition"}, {1, "aNormal"},   {2, "aColor"},
                                         {3, "aTangent"},  {4, "aLmpCoord"}, {5, "aTexCoord0"},
                                         {6, "aTexCoord1"}, {6, "aWeight"},  {7, "aMatrix"}};

// The 73 vertex uniform names by id.
void VertexUniformName(u32 id, char* name, size_t size) {
    if (id < 4) {
        std::snprintf(name, size, "uVPModelViewRow%u", id);
    } else if (id < 7) {
        std::snprintf(name, size, "uVPModelViewITRow%u", id - 4);
    } else if (id < 11) {
        std::snprintf(name, size, "uVPModelViewProjRow%u", id - 7);
    } else if (id == 11) {
        std::snprintf(name, size, "uVPModelMatrixRow1");
    } else if (id < 28) {
        std::snprintf(name, size, "uVPTexGen%uRow%u", (id - 12) % 4, (id - 12) / 4);
    } else if (id < 36) {
        std::snprintf(name, size, "uVPTexMod%uRow%u", (id - 28) % 4, (id - 28) / 4);
    } else if (id < 40) {
        static const char* const kMaterial[4] = {"uVPHeightFogParams", "uVPEmissive", "uVPShininess", "uVPSpecular"};
        std::snprintf(name, size, "%s", kMaterial[id - 36]);
    } else if (id < 64) {
        static const char* const kParts[4] = {"Dir", "Half", "Color", "Pos"};
        std::snprintf(name, size, "uVPLight%u%s", (id - 40) / 4, kParts[(id - 40) % 4]);
    } else if (id < 72) {
        std::snprintf(name, size, "uVPCustom%u", id - 64);
    } else {
        std::snprintf(name, size, "uVPSkinMatrices");
    }
}

// The 141 fragment uniform names by id: light 23 has only its colour and
// position, so the ids after light 22 run two behind.
void FragmentUniformName(u32 id, char* name, size_t size) {
    static const char* const kFirst[5] = {"uFPEffectParams", "uFPFogParams", "uFPAlphaParams", "uFPSpecular",
                                          "uFPFresnel"};
    static const char* const kParts[4] = {"Dir", "Half", "Color", "Pos"};
    if (id < 5) {
        std::snprintf(name, size, "%s", kFirst[id]);
    } else if (id < 15) {
        std::snprintf(name, size, "uFPCustom%u", id - 5);
    } else {
        u32 slot = id - 15;
        if (slot >= 23 * 4) {
            slot += 2;
        }
        std::snprintf(name, size, "uFPLight%u%s", slot / 4, kParts[slot % 4]);
    }
}

GFXShaderRecord* Compile(GFXDevice* device, bool fragment, u64 key) {
    u32 index = 0;
    SortedHashTable<u64, const char*>& texts = Texts(fragment);
    if (!texts.Find(key, &index)) {
        return nullptr;
    }
    GLApi& gl = GLApi::Get();
    Timer clock;
    const GLuint shader = gl.CreateShader(fragment ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER);
    if (shader == 0) {
        return nullptr;
    }
    gl.ShaderSource(shader, texts.GetValueAt(index));
    gl.CompileShader(shader);
    GLint compiled = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    clock.Update();
    device->ShaderCompileTime += clock.GetElapsed();
    if (compiled == 0) {
        char log[512] = {};
        gl.GetShaderInfoLog(shader, sizeof(log), log);
        Log::ErrorF(kCategory, "Could not compile special %s program : 0x%08x%08x : %s",
                    fragment ? "fragment" : "vertex", static_cast<u32>(key >> 32), static_cast<u32>(key), log);
        gl.DeleteShader(shader);
        return nullptr;
    }
    ++device->ShadersCompiled;
    return new GFXShaderRecord{shader, key};
}

bool CreateSpecial(GFXDevice* device, bool fragment, u64 key) {
    SortedHashTable<u64, GFXShaderRecord*>& cache =
        fragment ? device->SpecialFragmentPrograms : device->SpecialVertexPrograms;
    if (cache.Find(key, nullptr)) {
        return true;
    }
    const bool hasText = Texts(fragment).Find(key, nullptr);
    GFXShaderRecord* record = hasText ? Compile(device, fragment, key) : nullptr;
    if (record == nullptr || !cache.Add(key, record)) {
        if (record != nullptr) {
            GFXDeviceGLES2::DeleteShader(record->Shader);
            delete record;
        }
        if (hasText && fragment) {
            Log::ErrorF(kCategory, "Could not create special fragment program : 0x%08x%08x",
                        static_cast<u32>(key >> 32), static_cast<u32>(key));
        }
        return false;
    }
    Log::MessageF(kCategory, "Created special %s program %d : 0x%08x%08x", fragment ? "fragment" : "vertex",
                  static_cast<int>(record->Shader), static_cast<u32>(key >> 32), static_cast<u32>(key));
    return true;
}

GFXShaderRecord* Cached(SortedHashTable<u64, GFXShaderRecord*>& cache, u64 key) {
    u32 index = 0;
    return cache.Find(key, &index) ? cache.GetValueAt(index) : nullptr;
}

GFXLinkedProgram* Link(GFXDevice* device, const GFXShaderRecord* vertex, const GFXShaderRecord* fragment) {
    GLApi& gl = GLApi::Get();
    Timer clock;
    const GLuint program = gl.CreateProgram();
    if (program == 0) {
        return nullptr;
    }
    gl.AttachShader(program, vertex->Shader);
    gl.AttachShader(program, fragment->Shader);
    for (const AttributeName& a : kAttributes) {
        gl.BindAttribLocation(program, a.Location, a.Name);
    }
    gl.LinkProgram(program);
    GLint linked = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    clock.Update();
    device->ProgramLinkTime += clock.GetElapsed();
    if (linked == 0) {
        char log[512] = {};
        gl.GetProgramInfoLog(program, sizeof(log), log);
        Log::ErrorF(kCategory, "Could not link special programs 0x%08x%08x / 0x%08x%08x : %s",
                    static_cast<u32>(vertex->Key >> 32), static_cast<u32>(vertex->Key),
                    static_cast<u32>(fragment->Key >> 32), static_cast<u32>(fragment->Key), log);
        gl.DeleteProgram(program);
        return nullptr;
    }
    ++device->ProgramsLinked;
    GFXLinkedProgram* linkedProgram = new GFXLinkedProgram;
    linkedProgram->Program = program;
    char name[32];
    for (u32 id = 0; id < GFXDeviceGLES2::kVertexUniformCount; ++id) {
        VertexUniformName(id, name, sizeof(name));
        linkedProgram->VertexLocations[id] = gl.GetUniformLocation(program, name);
    }
    for (u32 id = 0; id < GFXDeviceGLES2::kFragmentUniformCount; ++id) {
        FragmentUniformName(id, name, sizeof(name));
        linkedProgram->FragmentLocations[id] = gl.GetUniformLocation(program, name);
    }
    for (u32 unit = 0; unit < GFXDeviceGLES2::kSamplerCount; ++unit) {
        std::snprintf(name, sizeof(name), "uFPTexture%u", unit);
        linkedProgram->SamplerLocations[unit] = gl.GetUniformLocation(program, name);
    }
    return linkedProgram;
}

void EmptyBindings(GFXDeviceGLES2* driver) {
    std::memset(driver->BoundVertexProgram, 0, sizeof(driver->BoundVertexProgram));
    std::memset(driver->BoundFragmentProgram, 0, sizeof(driver->BoundFragmentProgram));
    driver->CurrentProgram = 0;
    driver->VertexUniformLocations = nullptr;
    driver->FragmentUniformLocations = nullptr;
    driver->SamplerLocations = nullptr;
}

}  // namespace

void GFXDevice::SetSpecialProgramText(bool fragment, u64 key, const char* text) {
    SortedHashTable<u64, const char*>& texts = Texts(fragment);
    texts.Remove(key);
    if (text != nullptr) {
        texts.Add(key, text);
    }
}

void GFXDevice::ClearSpecialProgramTexts() {
    Texts(false).Clear(true);
    Texts(true).Clear(true);
}

bool GFXDevice::CreateSpecialVertexProgram(u64 key, u32 option) {
    (void)option;
    return GFXDeviceGLES2::Current != nullptr && CreateSpecial(this, false, key);
}

bool GFXDevice::CreateSpecialFragmentProgram(u64 key, u32 option) {
    (void)option;
    return GFXDeviceGLES2::Current != nullptr && CreateSpecial(this, true, key);
}

bool GFXDevice::BindSpecialProgram(u64 vertexKey, u64 fragmentKey, u32 option) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    if (driver == nullptr) {
        return false;
    }
    GFXShaderRecord* vertex = CreateSpecialVertexProgram(vertexKey, option)
                                  ? Cached(SpecialVertexPrograms, vertexKey)
                                  : nullptr;
    GFXShaderRecord* fragment = vertex != nullptr && CreateSpecialFragmentProgram(fragmentKey, option)
                                    ? Cached(SpecialFragmentPrograms, fragmentKey)
                                    : nullptr;
    GFXLinkedProgram* linked = nullptr;
    if (fragment != nullptr) {
        const GFXProgramPairKey pair = GFXProgramPairKey::Make(vertexKey, fragmentKey);
        u32 index = 0;
        if (SpecialLinkedPrograms.Find(pair, &index)) {
            linked = SpecialLinkedPrograms.GetValueAt(index);
        } else {
            linked = Link(this, vertex, fragment);
            if (linked != nullptr && !SpecialLinkedPrograms.Add(pair, linked)) {
                GLApi::Get().DeleteProgram(linked->Program);
                delete linked;
                linked = nullptr;
            }
        }
    }
    if (linked == nullptr) {
        EmptyBindings(driver);
        return false;
    }
    driver->BoundVertexProgram[0] = vertex->Shader;
    driver->BoundVertexProgram[1] = vertexKey;
    driver->BoundVertexProgram[2] = 0;
    driver->BoundFragmentProgram[0] = fragment->Shader;
    driver->BoundFragmentProgram[1] = fragmentKey;
    driver->CurrentProgram = linked->Program;
    driver->VertexUniformLocations = linked->VertexLocations;
    driver->FragmentUniformLocations = linked->FragmentLocations;
    driver->SamplerLocations = linked->SamplerLocations;
    return true;
}

bool GFXDevice::UnbindPrograms() {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    if (driver == nullptr) {
        return false;
    }
    if (VertexProgramsEnabled != 0) {
        std::memset(driver->BoundVertexProgram, 0, sizeof(driver->BoundVertexProgram));
    }
    if (FragmentProgramsEnabled != 0) {
        std::memset(driver->BoundFragmentProgram, 0, sizeof(driver->BoundFragmentProgram));
    }
    driver->SetPendingState(GFXDeviceGLES2::kVertexColorEnable, 0);
    return true;
}

void GFXDevice::ReleaseShaderPrograms(bool deleteObjects) {
    GFXDeviceGLES2* driver = GFXDeviceGLES2::Current;
    const bool live = deleteObjects && driver != nullptr && GFXDeviceGLES2::ActiveDriverId == kDriverGLES2;
    for (u32 i = 0; i < SpecialLinkedPrograms.GetCount(); ++i) {
        GFXLinkedProgram* linked = SpecialLinkedPrograms.GetValueAt(i);
        if (driver != nullptr && driver->VertexUniformLocations == linked->VertexLocations) {
            EmptyBindings(driver);
        }
        if (live) {
            GLApi::Get().DeleteProgram(linked->Program);
        }
        delete linked;
    }
    SpecialLinkedPrograms.Clear(true);
    for (SortedHashTable<u64, GFXShaderRecord*>* cache : {&SpecialVertexPrograms, &SpecialFragmentPrograms}) {
        for (u32 i = 0; i < cache->GetCount(); ++i) {
            if (live) {
                GFXDeviceGLES2::DeleteShader(cache->GetValueAt(i)->Shader);
            }
            delete cache->GetValueAt(i);
        }
        cache->Clear(true);
    }
}
