/*
 * Passes every call to the one Sfmt generator, so all callers draw from the same sequence. The
 * clock counts whole seconds: two seedings within one second use the same seed.
 */
#include "Common/pEngine/Core/FrameworkRandom.h"

#include <ctime>

#include "Common/pEngine/Core/Sfmt.h"

namespace pEngine {

void Random::SeedFromTime() {
    const auto seconds = static_cast<u64>(std::time(nullptr));
    Sfmt::Seed(static_cast<u32>(seconds));
}

bool Random::SeedFromTimeAndFill(u32* array, i32 size) {
    SeedFromTime();
    return Sfmt::Fill32(array, size);
}

double Random::NextReal() {
    // 2.3283064370807974e-10, bits 0x3DF0000000100000.
    constexpr double kScale = 1.0 / 4294967295.0;
    return static_cast<double>(Sfmt::Next32()) * kScale;
}

u32 Random::NextUInt32() {
    return Sfmt::Next32();
}

}  // namespace pEngine
