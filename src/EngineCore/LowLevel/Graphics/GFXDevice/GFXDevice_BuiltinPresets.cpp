// Preset GLSL ES texts of the most used generic keys, found by exact key.

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDeviceBuiltinPrograms.h"

namespace {

// The two tables must stay sorted by key, because the search halves the range on that order.
struct Preset {
    u64 key;
    const char* text;
};

// Ascending keys.
const Preset kVertexPresets[] = {{~0ull, ""}};
// The single row has the highest 64-bit key, so a lookup of key 5 stops on it, fails the equality
// test and yields "".
const Preset kFragmentPresets[] = {{~0ull, ""}};

// Lower-bound search: low ends on the first key not below the wanted one, or on N when there is
// none, hence the range check before the read.
template <size_t N>
const char* Find(const Preset (&table)[N], u64 key) {
    size_t low = 0;
    size_t high = N;
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (table[middle].key < key) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < N && table[low].key == key ? table[low].text : "";
}

}  // namespace

const char* builtin_programs::PresetVertex(u64 key) { return Find(kVertexPresets, key); }
const char* builtin_programs::PresetFragment(u64 key) { return Find(kFragmentPresets, key); }

// The caller's pointer is left unwritten, so go by the count of 0.
u32 builtin_programs::PresetVertexKeys(const u64** keys) {
    (void)keys;
    return 0;
}

u32 builtin_programs::PresetFragmentKeys(const u64** keys) {
    (void)keys;
    return 0;
}
