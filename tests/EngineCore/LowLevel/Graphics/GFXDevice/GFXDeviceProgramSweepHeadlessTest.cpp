// Every key pair the descriptor rules give for a generated table of draw
// states compiles and links on Mesa. The states: every light configuration
// within the pass caps (per vertex 3/3/3, total 6; per pixel 6/6/6, total
// 6; every falloff count; with and without specular) on a textured
// material, then a seeded sample over the other inputs. The pairs are
// checked in (programs/sweep.txt) and double as a preload list.
//
// KORVA_WRITE_GOLDEN=1 rewrites the pair list and the translator's fuzz
// seeds (a sample of the distinct program texts).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "support/GLHeadless.h"
#include "support/LogRecorder.h"

namespace {

using Pair = std::pair<u64, u64>;

GFXProgramInputs Textured() {
    GFXProgramInputs in = {};
    in.HasMaterial = 1;
    in.Flags = 0x1;
    in.CombineMode = 1;
    in.Diffuse = 0xFFFFFFFF;
    in.Specular = 0xFFFFFFFF;
    in.EffectMap1Factor = 1.0f;
    in.PerPixelAllowed = 1;
    in.TextureUnits = 8;
    in.VertexUniformVectors = 4096;
    return in;
}

// The pair of one draw, the texture stage's bytes given.
Pair Keys(GFXDevice* device, GFXProgramInputs in, const u8 texGen[4], const u8 texMatrix[4]) {
    device->VertexDescriptor = {};
    device->FragmentDescriptor = {};
    for (u32 i = 0; i < 4; ++i) {
        device->VertexDescriptor.d[20 + i] = texGen[i];
        device->VertexDescriptor.d[28 + i] = texMatrix[i];
    }
    device->FillGenericVertexDescriptor(in);
    in.FeedsColorAttribute = device->VertexDescriptor.d[6] != 0 || device->VertexDescriptor.d[7] != 0;
    device->FillGenericFragmentDescriptor(in);
    return {device->MakeGenericVertexProgramKey(device->VertexDescriptor),
            device->MakeGenericFragmentProgramKey(device->FragmentDescriptor)};
}

void Lights(GFXProgramInputs& in, u32 d, u32 p, u32 a, u32 squaredPoint, u32 squaredAmbient) {
    in.DirectionalLights = d;
    in.PointLights = p;
    in.AmbientLights = a;
    for (u32 i = 0; i < GFXProgramInputs::kMaxListedLights; ++i) {
        in.PointFlags[i] = i < squaredPoint ? 0x200 : 0;
        in.AmbientFlags[i] = i < squaredAmbient ? 0x200 : 0;
    }
}

std::vector<Pair> SweepPairs(GFXDevice* device) {
    std::set<Pair> pairs;
    const u8 none[4] = {};
    // Light configurations.
    for (int perPixel = 0; perPixel < 2; ++perPixel) {
        const u32 cap = perPixel != 0 ? 6 : 3;
        for (u32 d = 0; d <= cap; ++d) {
            for (u32 p = 0; p <= cap; ++p) {
                for (u32 a = 0; a <= cap; ++a) {
                    if (d + p + a > 6) {
                        continue;
                    }
                    for (u32 sp = 0; sp <= p; ++sp) {
                        for (u32 sa = 0; sa <= a; ++sa) {
                            for (int specular = 0; specular < 2; ++specular) {
                                GFXProgramInputs in = Textured();
                                in.Flags |= perPixel != 0 ? 0x80000 : 0;
                                in.Specular = specular != 0 ? 0xFFFFFFFF : 0x000000FF;
                                Lights(in, d, p, a, sp, sa);
                                pairs.insert(Keys(device, in, none, none));
                            }
                        }
                    }
                }
            }
        }
    }
    // A seeded sample over the other inputs.
    std::mt19937 random(12345);
    auto pick = [&random](u32 n) { return static_cast<u32>(random() % n); };
    for (int i = 0; i < 600; ++i) {
        GFXProgramInputs in = Textured();
        in.CombineMode = static_cast<u8>(pick(11));
        in.SecondTexture = static_cast<u8>(pick(2));
        in.EffectMap1Factor = pick(2) != 0 ? 0.5f : 1.0f;
        static const u32 kFlagBits[] = {0x10,     0x100,     0x200,      0x80000,   0x100004, 0x200008,
                                        0x800000, 0x1000000, 0x40000000, 0x80000000u};
        for (u32 bit : kFlagBits) {
            in.Flags |= pick(2) != 0 ? bit : 0;
        }
        in.Flags |= pick(4) << 28;
        in.ModifierKind[0] = pick(2) != 0 ? 5 : 0;
        in.ModifierKind[1] = pick(2) != 0 ? 5 : 0;
        in.FresnelAlpha = pick(2) != 0 ? 0x80 : 0;
        in.TangentStream = static_cast<u8>(pick(2));
        in.SpecularMapTexture = static_cast<u8>(pick(2));
        if (pick(2) != 0) {
            in.Flags = (in.Flags | 0x800) & ~(pick(2) != 0 ? 0x10000u : 0u);
            in.Flags |= pick(2) != 0 ? 0x10000 : 0;
        }
        in.LightmapTexture = static_cast<u8>(pick(2));
        in.LightmapStream = static_cast<u8>(pick(2));
        in.ColorStream = static_cast<u8>(pick(2));
        in.Flags2 = pick(2) != 0 ? 0x20 : 0;
        const u32 fog = pick(5);
        in.FogOn = fog != 0;
        in.FogDensity = 0.5f;
        in.DistanceFog = fog == 1 || fog >= 3;
        in.HeightFog = fog >= 2;
        in.FogByMinimum = fog == 4;
        const u32 bones = pick(5);
        in.HasWeights = bones != 0;
        in.BoneInfluences = static_cast<u8>(bones);
        in.BoneCount = 10;
        in.HasSecondUV = static_cast<u8>(pick(2));
        const u32 request = pick(device->DrawBuffersExtension != 0 ? 4 : 3);
        in.RequestNormalOnly = request == 1;
        in.RequestDepth = request == 2;
        in.RequestNormalSecond = request == 3;
        in.AlphaTest = static_cast<u8>(pick(2));
        const u32 lights = pick(4);
        Lights(in, lights == 1 ? 1 : 0, lights == 2 ? 2 : 0, lights == 3 ? 1 : 0, pick(2), 0);
        u8 texGen[4];
        u8 texMatrix[4];
        for (u32 unit = 0; unit < 4; ++unit) {
            texGen[unit] = static_cast<u8>(pick(4));
            texMatrix[unit] = static_cast<u8>(pick(2));
        }
        pairs.insert(Keys(device, in, texGen, texMatrix));
    }
    return {pairs.begin(), pairs.end()};
}

std::string Name(u64 key, bool fragment) {
    char name[32];
    std::snprintf(name, sizeof(name), "G%08x%08x.%s", static_cast<u32>(key >> 32), static_cast<u32>(key),
                  fragment ? "fps" : "vps");
    return name;
}

class ProgramsSweepHeadless : public HeadlessGLTest {};

// About a minute on the software rasteriser: ctest runs it once, as
// engine.program_sweep, under the ES 2.0 override.
TEST_F(ProgramsSweepHeadless, EveryReachablePairCompilesAndLinks) {
    if (std::getenv("KORVA_PROGRAM_SWEEP") == nullptr) {
        GTEST_SKIP() << "set KORVA_PROGRAM_SWEEP=1";
    }
    GFXDevice* device = sDevice;
    device->ReleaseShaderPrograms();
    const std::vector<Pair> pairs = SweepPairs(device);
    std::string list;
    for (const Pair& p : pairs) {
        list += Name(p.first, false) + " " + Name(p.second, true) + "\n";
    }
    const std::string dir = std::string(KORVA_TEST_SOURCE_DIR) + "/EngineCore/LowLevel/Graphics/GFXDevice/programs/";
    const bool write = std::getenv("KORVA_WRITE_GOLDEN") != nullptr;
    if (write) {
        std::ofstream(dir + "sweep.txt", std::ios::binary) << list;
    }
    std::ifstream in(dir + "sweep.txt", std::ios::binary);
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(list, golden.str());

    LogRecorder log;
    u32 failures = 0;
    std::set<std::pair<u64, bool>> seeded;
    for (const Pair& p : pairs) {
        const bool ok = device->CreateGenericFragmentProgram(p.second) && device->CreateGenericVertexProgram(p.first) &&
                        device->LinkGenericProgram(GFXProgramPairKey::Make(p.first, p.second));
        if (!ok) {
            ++failures;
            ADD_FAILURE() << Name(p.first, false) << " " << Name(p.second, true);
        }
        if (write) {
            for (bool fragment : {false, true}) {
                const u64 key = fragment ? p.second : p.first;
                // Every 25th distinct text is enough to seed the fuzzer.
                if (!seeded.insert({key, fragment}).second || seeded.size() % 25 != 1) {
                    continue;
                }
                const char* text = fragment ? device->GenerateGenericFragmentProgram(key, 99)
                                            : device->GenerateGenericVertexProgram(key, nullptr, 3);
                std::string bytes;
                for (u32 i = 0; i < 8; ++i) {
                    bytes += static_cast<char>((key >> (8 * i)) & 0xFF);
                }
                std::ofstream(std::string(KORVA_TEST_SOURCE_DIR) + "/../fuzz/corpus/program_translate/" +
                                  Name(key, fragment),
                              std::ios::binary)
                    << bytes << text;
            }
        }
    }
    EXPECT_EQ(failures, 0u) << pairs.size() << " pairs";
    for (const LogRecorder::Line& line : log.Lines()) {
        if (line.level == LogRecorder::kWarning) {
            ADD_FAILURE() << line.text;
        }
    }
    device->ReleaseShaderPrograms();
}

}  // namespace
