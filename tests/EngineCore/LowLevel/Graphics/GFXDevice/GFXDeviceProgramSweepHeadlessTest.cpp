// Every key pair the descriptor rules give for a generated table of draw
// states compiles and links on Mesa. The states: every light configuration
// within the pass caps (per vertex 3/3/3, total 6; per pixel 6/6/6, total
// 6; every falloff count; with and without specular) on a textured
// material, then a strength-3 covering array over the other inputs. The
// pairs are checked in (programs/sweep.txt) and double as a preload list.
//
// KORVA_WRITE_GOLDEN=1 rewrites the pair list and the translator's fuzz
// seeds (a sample of the distinct program texts).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "support/GLHeadless.h"
#include "support/LogRecorder.h"
#include "support/PNGImage.h"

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

// The factors of the covering array, in ApplyRow's order.
constexpr u32 kFlagBitCount = 10;
constexpr u32 kFlagBits[kFlagBitCount] = {0x10,     0x100,     0x200,      0x80000,   0x100004,
                                          0x200008, 0x800000,  0x1000000,  0x40000000, 0x80000000u};

std::vector<u32> CoveredFactorLevels(bool drawBuffers) {
    std::vector<u32> levels = {11, 2, 2};  // combine mode, second texture, second layer strength
    levels.insert(levels.end(), kFlagBitCount, 2);
    const u32 rest[] = {4,  // alpha mode (F bits 28-29)
                        2, 2, 2,  // modifier kinds 0 and 1, fresnel colour
                        2, 2,     // tangent stream, specular map texture
                        3,        // none, vertex colour, lightmap material
                        2, 2, 2, 2,  // lightmap texture and stream, colour stream, F2 0x20
                        5,           // fog: none, distance, height, both, both by minimum
                        5,           // bones 0-4
                        2,           // second UV set
                        drawBuffers ? 4u : 3u,  // output request
                        2,                      // alpha test
                        4, 2,                   // lights, squared falloff
                        4, 4, 4, 4,             // texture generation per unit
                        2, 2, 2, 2};            // texture matrix per unit
    levels.insert(levels.end(), std::begin(rest), std::end(rest));
    return levels;
}

void ApplyRow(const std::vector<u32>& row, GFXProgramInputs* in, u8 texGen[4], u8 texMatrix[4]) {
    u32 i = 0;
    in->CombineMode = static_cast<u8>(row[i++]);
    in->SecondTexture = static_cast<u8>(row[i++]);
    in->EffectMap1Factor = row[i++] != 0 ? 0.5f : 1.0f;
    for (u32 bit : kFlagBits) {
        in->Flags |= row[i++] != 0 ? bit : 0;
    }
    in->Flags |= row[i++] << 28;
    in->ModifierKind[0] = row[i++] != 0 ? 5 : 0;
    in->ModifierKind[1] = row[i++] != 0 ? 5 : 0;
    in->FresnelAlpha = row[i++] != 0 ? 0x80 : 0;
    in->TangentStream = static_cast<u8>(row[i++]);
    in->SpecularMapTexture = static_cast<u8>(row[i++]);
    const u32 material = row[i++];
    in->Flags |= material == 1 ? 0x800 : material == 2 ? 0x10800 : 0;
    in->LightmapTexture = static_cast<u8>(row[i++]);
    in->LightmapStream = static_cast<u8>(row[i++]);
    in->ColorStream = static_cast<u8>(row[i++]);
    in->Flags2 = row[i++] != 0 ? 0x20 : 0;
    const u32 fog = row[i++];
    in->FogOn = fog != 0;
    in->FogDensity = 0.5f;
    in->DistanceFog = fog == 1 || fog >= 3;
    in->HeightFog = fog >= 2;
    in->FogByMinimum = fog == 4;
    const u32 bones = row[i++];
    in->HasWeights = bones != 0;
    in->BoneInfluences = static_cast<u8>(bones);
    in->BoneCount = 10;
    in->HasSecondUV = static_cast<u8>(row[i++]);
    const u32 request = row[i++];
    in->RequestNormalOnly = request == 1;
    in->RequestDepth = request == 2;
    in->RequestNormalSecond = request == 3;
    in->AlphaTest = static_cast<u8>(row[i++]);
    const u32 lights = row[i++];
    const u32 squared = row[i++];
    Lights(*in, lights == 1 ? 1 : 0, lights == 2 ? 2 : 0, lights == 3 ? 1 : 0, squared, squared);
    for (u32 unit = 0; unit < 4; ++unit) {
        texGen[unit] = static_cast<u8>(row[i++]);
    }
    for (u32 unit = 0; unit < 4; ++unit) {
        texMatrix[unit] = static_cast<u8>(row[i++]);
    }
}

// Greedy strength-3 covering array: each new row starts from the first
// uncovered triple and is the best of a few seeded candidates.
std::vector<std::vector<u32>> CoveringArray(const std::vector<u32>& levels, u32 seed) {
    const u32 n = static_cast<u32>(levels.size());
    struct Triple {
        u32 a, b, c, offset;
    };
    std::vector<Triple> triples;
    u32 bits = 0;
    for (u32 a = 0; a < n; ++a) {
        for (u32 b = a + 1; b < n; ++b) {
            for (u32 c = b + 1; c < n; ++c) {
                triples.push_back({a, b, c, bits});
                bits += levels[a] * levels[b] * levels[c];
            }
        }
    }
    std::vector<u8> covered(bits, 0);
    u32 uncovered = bits;
    auto index = [&levels](const Triple& t, const std::vector<u32>& row) {
        return t.offset + (row[t.a] * levels[t.b] + row[t.b]) * levels[t.c] + row[t.c];
    };
    std::mt19937 random(seed);
    std::vector<std::vector<u32>> rows;
    size_t first = 0;
    while (uncovered > 0) {
        // The first uncovered triple and its values.
        Triple target = {};
        u32 values[3] = {};
        for (bool found = false; !found; ++first) {
            const Triple& t = triples[first];
            const u32 size = levels[t.a] * levels[t.b] * levels[t.c];
            for (u32 v = 0; v < size && !found; ++v) {
                if (covered[t.offset + v] == 0) {
                    target = t;
                    values[0] = v / (levels[t.b] * levels[t.c]);
                    values[1] = (v / levels[t.c]) % levels[t.b];
                    values[2] = v % levels[t.c];
                    found = true;
                }
            }
            if (found) {
                break;
            }
        }
        std::vector<u32> best;
        u32 bestGain = 0;
        for (int candidate = 0; candidate < 16; ++candidate) {
            std::vector<u32> row(n);
            for (u32 f = 0; f < n; ++f) {
                row[f] = static_cast<u32>(random() % levels[f]);
            }
            row[target.a] = values[0];
            row[target.b] = values[1];
            row[target.c] = values[2];
            u32 gain = 0;
            for (const Triple& t : triples) {
                gain += covered[index(t, row)] == 0 ? 1 : 0;
            }
            if (gain > bestGain) {
                bestGain = gain;
                best = row;
            }
        }
        for (const Triple& t : triples) {
            u8& bit = covered[index(t, best)];
            uncovered -= bit == 0 ? 1 : 0;
            bit = 1;
        }
        rows.push_back(best);
    }
    return rows;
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
    // A strength-3 covering array over the other inputs: every value
    // triple of every three factors occurs in some row.
    const std::vector<u32> levels = CoveredFactorLevels(device->DrawBuffersExtension != 0);
    for (const std::vector<u32>& row : CoveringArray(levels, 12345)) {
        GFXProgramInputs in = Textured();
        u8 texGen[4];
        u8 texMatrix[4];
        ApplyRow(row, &in, texGen, texMatrix);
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
    const std::string dir = ReferencePath("EngineCore/LowLevel/Graphics/GFXDevice/programs/");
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
                std::ofstream(ReferencePath("../fuzz/corpus/program_translate/") +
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
