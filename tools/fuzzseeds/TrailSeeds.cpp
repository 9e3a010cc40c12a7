// Seeds of the trail target: a u32 length, a ".tra" file, a trail
// instance chunk, then step bytes (see fuzz/trail_file.cpp).

#include <filesystem>
#include <string>
#include <vector>

#include "support/ByteHelpers.h"
#include "support/PackWriter.h"
#include "support/TrailFileWriter.h"

// Packs a trail file, an instance chunk and a string of step bytes into single inputs for the
// trail target. WriteTrailSeeds varies the trail fields from one set of defaults and builds the
// steps from Update and the three commands, and Write joins the parts in the order the target
// takes them.
bool WriteTrailSeeds(const std::filesystem::path& folder);

namespace {

// Update steps of dt / 60 seconds, and the three commands.
constexpr char kPause = 1;
constexpr char kStart = 2;
constexpr char kStop = 3;
// The low two bits stay 0, which tells an update from commands 1 to 3 and leaves six bits for the
// count: Update(6) is 24, and 63 is the largest count that fits.
char Update(u8 sixtieths) {
    return static_cast<char>(sixtieths << 2);
}

bool Write(const std::filesystem::path& folder, const std::string& name, const TrailFileFields& fields,
           const std::string& trail, const std::string& steps, size_t cut = std::string::npos) {
    const std::string tra = TrailFileBytes(fields);
    std::string bytes;
    AppendU32LE(bytes, static_cast<u32>(tra.size()));
    bytes += tra;
    bytes += TrailInstanceChunkBytes(trail, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    bytes += steps;
    // The cut comes last, so the length in front still tells the full size of the trail file. The
    // default npos keeps everything.
    bytes = bytes.substr(0, cut);
    return WriteBytesToFile((folder / name).string(), std::vector<u8>(bytes.begin(), bytes.end()));
}

}  // namespace

bool WriteTrailSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // 24 steps of 6 / 60 = 0.1 seconds, 2.4 seconds in all.
    const std::string grow(24, Update(6));
    TrailFileFields defaults;
    defaults.flags = 0x4;  // AutoStart
    TrailFileFields looped = defaults;
    looped.flags = 0x7;  // additive, texture follows the ring
    looped.maxSections = 4;
    looped.period = 0.0f;
    TrailFileFields edges = defaults;
    edges.middlePosition = 0;
    edges.lifeTime = 0.0f;
    edges.period = 0.0f;
    TrailFileFields none = defaults;
    none.maxSections = 0;
    TrailFileFields textured = defaults;
    textured.texture = "Textures/spark";
    bool ok = Write(folder, "defaults.bin", defaults, "fuzz", grow);
    // The string has to stand first: two chars added to each other would give an int, not text.
    ok = Write(folder, "paused_twice.bin", looped, "fuzz",
               grow + kPause + Update(1) + kStart + grow + kPause + kStart + Update(2) + Update(2)) && ok;
    ok = Write(folder, "stopped.bin", defaults, "fuzz", grow + kStop + kStart + grow) && ok;
    ok = Write(folder, "no_life.bin", edges, "fuzz", grow) && ok;
    ok = Write(folder, "no_ring.bin", none, "fuzz", grow) && ok;
    ok = Write(folder, "other_trail.bin", defaults, "../elsewhere", grow) && ok;
    ok = Write(folder, "texture_name.bin", textured, "fuzz", grow) && ok;
    ok = Write(folder, "cut_chunk.bin", defaults, "fuzz", "", 4 + 48 + 10) && ok;
    return ok;
}
