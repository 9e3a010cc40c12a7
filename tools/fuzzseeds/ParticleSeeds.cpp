// Seeds of the particle target: a u32 length, a ".par" file, a particle
// instance chunk, then step bytes (see fuzz/particle_file.cpp).

#include <filesystem>
#include <string>
#include <vector>

#include "support/ByteHelpers.h"
#include "support/PackWriter.h"
#include "support/ParticleFileWriter.h"

// Writes the seed files for the particle target, each joining a length-prefixed particle file, an
// instance chunk and a run of step bytes. The main function varies one set of fields per seed, and
// Write puts the parts together in that fixed order.
bool WriteParticleSeeds(const std::filesystem::path& folder);

namespace {

constexpr char kPause = 1;
constexpr char kStart = 2;
constexpr char kReset = 3;
// The shift leaves the two low bits zero, so an update never equals the step codes 1 to 3.
// Update(6) is 24; values above 63 would lose their upper bits.
char Update(u8 sixtieths) {
    return static_cast<char>(sixtieths << 2);
}

// Chunk: size of what follows, version 1, system name, emitter position
// and rotation.
std::string InstanceChunk(const std::string& name) {
    std::string body = "\x01";
    AppendLengthAndText(body, name);
    // Three floats of position, (0, 1, 0), then four of rotation, (0, 0, 0, 1).
    for (float f : {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}) {
        AppendFloatLE(body, f);
    }
    std::string chunk;
    // The size is taken once the body is complete and leaves out its own four bytes.
    AppendU32LE(chunk, static_cast<u32>(body.size()));
    return chunk + body;
}

bool Write(const std::filesystem::path& folder, const std::string& name, u8 version,
           const ParticleFileFields& fields, const std::string& system, const std::string& steps,
           size_t cut = std::string::npos) {
    const std::string par = ParticleFileBytes(version, fields);
    std::string bytes;
    AppendU32LE(bytes, static_cast<u32>(par.size()));
    bytes += par;
    bytes += InstanceChunk(system);
    bytes += steps;
    // The default cut, npos, keeps everything. The length prefix is written before the cut, so a
    // shortened seed still states the full size.
    bytes = bytes.substr(0, cut);
    return WriteBytesToFile((folder / name).string(), std::vector<u8>(bytes.begin(), bytes.end()));
}

}  // namespace

bool WriteParticleSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // 24 updates of 6 sixtieths each, 144 sixtieths in all.
    const std::string run(24, Update(6));
    ParticleFileFields defaults;
    ParticleFileFields distinct = DistinctParticleFields();
    distinct.maxParticles = 64;
    ParticleFileFields rotating = defaults;
    rotating.rotation[1] = 200;
    rotating.flags = 0x4 | 0x8 | 0x40 | 0x400;
    rotating.emitterShape = 4;
    rotating.shapeParameters[1] = 3.0f;
    ParticleFileFields edges = defaults;
    edges.emission[4] = 0;  // life 0
    edges.emission[0] = 0;  // no initial fill
    edges.frameRows = 0;
    edges.frameColumns = 0;
    edges.emitterShape = 9;
    ParticleFileFields empty = defaults;
    empty.maxParticles = 0;
    ParticleFileFields textured = defaults;
    textured.texture = "Textures/spark";
    bool ok = Write(folder, "defaults.bin", 11, defaults, "fuzz", run);
    ok = Write(folder, "distinct.bin", 11, distinct, "fuzz", run + kPause + run + kStart + run) && ok;
    ok = Write(folder, "rotating_sphere.bin", 11, rotating, "fuzz", run + kReset + run) && ok;
    ok = Write(folder, "edges.bin", 11, edges, "fuzz", run) && ok;
    ok = Write(folder, "no_capacity.bin", 11, empty, "fuzz", run) && ok;
    ok = Write(folder, "texture_name.bin", 11, textured, "fuzz", run) && ok;
    // The same distinct fields are written again in older versions, so these seeds differ from
    // distinct.bin in version and in having a single run.
    ok = Write(folder, "version_1_disc.bin", 1, distinct, "fuzz", run) && ok;
    ok = Write(folder, "version_5.bin", 5, distinct, "fuzz", run) && ok;
    ok = Write(folder, "other_system.bin", 11, defaults, "../elsewhere", run) && ok;
    // Keeps 44 bytes: the four of the length and the first 40 of the particle file, with no
    // instance chunk or steps left.
    ok = Write(folder, "cut_file.bin", 11, defaults, "fuzz", run, 4 + 40) && ok;
    return ok;
}
