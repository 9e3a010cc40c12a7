#include "Common/pEngine/Core/Sfmt.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "Common/pEngine/Core/FrameworkLog.h"

namespace pEngine {

namespace {

// Parameters of SFMT-19937.
constexpr i32 kN = 156;  // 128-bit words of state
constexpr i32 kN32 = kN * 4;
constexpr i32 kN64 = kN * 2;
constexpr i32 kPos1 = 122;
constexpr u32 kSl1 = 18;  // bits, in each 32-bit part
constexpr u32 kSl2 = 1;   // bytes, across the 128-bit word
constexpr u32 kSr1 = 11;  // bits, in each 32-bit part
constexpr u32 kSr2 = 1;   // bytes, across the 128-bit word
constexpr u32 kMask[4] = {0xdfffffefu, 0xddfecb7fu, 0xbffaffffu, 0xbffffff6u};
constexpr u32 kParity[4] = {0x00000001u, 0x00000000u, 0x00000000u, 0x13c9e684u};

// One 128-bit word, its lowest 32 bits first.
struct Block {
    u32 w[4];
};

struct State {
    u32 words[kN32];
    i32 index;
    bool seeded;
};

State sState{};
bool sAssertOnMisuse = true;

// Blocks of the state or of a 32-bit output array.
Block Load(const u32* words, i32 block) {
    const u32* p = words + static_cast<size_t>(block) * 4;
    return Block{{p[0], p[1], p[2], p[3]}};
}

void Store(u32* words, i32 block, const Block& value) {
    u32* p = words + static_cast<size_t>(block) * 4;
    p[0] = value.w[0];
    p[1] = value.w[1];
    p[2] = value.w[2];
    p[3] = value.w[3];
}

// Blocks of a 64-bit output array: two 64-bit words, the lower 32 bits of
// each first.
Block Load(const u64* words, i32 block) {
    const u64 low = words[static_cast<size_t>(block) * 2];
    const u64 high = words[static_cast<size_t>(block) * 2 + 1];
    return Block{
        {static_cast<u32>(low), static_cast<u32>(low >> 32), static_cast<u32>(high), static_cast<u32>(high >> 32)}};
}

void Store(u64* words, i32 block, const Block& value) {
    words[static_cast<size_t>(block) * 2] = static_cast<u64>(value.w[0]) | (static_cast<u64>(value.w[1]) << 32);
    words[static_cast<size_t>(block) * 2 + 1] = static_cast<u64>(value.w[2]) | (static_cast<u64>(value.w[3]) << 32);
}

// The recursion: a is the word being replaced, b the word kPos1 ahead, c and
// d the two newest words (d the newest).
Block Recurse(const Block& a, const Block& b, const Block& c, const Block& d) {
    constexpr u32 kLeft = kSl2 * 8;
    constexpr u32 kRight = kSr2 * 8;
    // a shifted left and c shifted right by whole bytes across 128 bits.
    const Block x{{a.w[0] << kLeft, (a.w[1] << kLeft) | (a.w[0] >> (32 - kLeft)),
                   (a.w[2] << kLeft) | (a.w[1] >> (32 - kLeft)), (a.w[3] << kLeft) | (a.w[2] >> (32 - kLeft))}};
    const Block y{{(c.w[0] >> kRight) | (c.w[1] << (32 - kRight)), (c.w[1] >> kRight) | (c.w[2] << (32 - kRight)),
                   (c.w[2] >> kRight) | (c.w[3] << (32 - kRight)), c.w[3] >> kRight}};
    Block r;
    for (int k = 0; k < 4; ++k) {
        r.w[k] = a.w[k] ^ x.w[k] ^ ((b.w[k] >> kSr1) & kMask[k]) ^ y.w[k] ^ (d.w[k] << kSl1);
    }
    return r;
}

// One pass over the state in place.
void Regenerate() {
    u32* state = sState.words;
    Block c = Load(state, kN - 2);
    Block d = Load(state, kN - 1);
    for (i32 i = 0; i < kN; ++i) {
        // Past kN - kPos1 the word ahead wraps to one already replaced.
        const Block r = Recurse(Load(state, i), Load(state, (i + kPos1) % kN), c, d);
        Store(state, i, r);
        c = d;
        d = r;
    }
}

// Runs the recursion over blocks (at least kN) of the array, which then
// holds the next outputs; the state takes its last kN blocks.
template <typename Word>
void FillBlocks(Word* array, i32 blocks) {
    u32* state = sState.words;
    Block c = Load(state, kN - 2);
    Block d = Load(state, kN - 1);
    for (i32 i = 0; i < blocks; ++i) {
        const Block a = i < kN ? Load(state, i) : Load(array, i - kN);
        const Block b = i + kPos1 < kN ? Load(state, i + kPos1) : Load(array, i + kPos1 - kN);
        const Block r = Recurse(a, b, c, d);
        Store(array, i, r);
        c = d;
        d = r;
    }
    for (i32 j = 0; j < kN; ++j) {
        Store(state, j, Load(array, blocks - kN + j));
    }
}

void CertifyPeriod() {
    u32* state = sState.words;
    u32 inner = 0;
    for (int i = 0; i < 4; ++i) {
        inner ^= state[i] & kParity[i];
    }
    for (int shift = 16; shift > 0; shift >>= 1) {
        inner ^= inner >> shift;
    }
    if ((inner & 1u) != 0) {
        return;
    }
    // Flip the lowest set parity bit.
    for (int i = 0; i < 4; ++i) {
        for (u32 bit = 1; bit != 0; bit <<= 1) {
            if ((kParity[i] & bit) != 0) {
                state[i] ^= bit;
                return;
            }
        }
    }
}

u32 Mix1(u32 x) {
    return (x ^ (x >> 27)) * 1664525u;
}
u32 Mix2(u32 x) {
    return (x ^ (x >> 27)) * 1566083941u;
}

void EndSeeding() {
    sState.index = kN32;
    CertifyPeriod();
    sState.seeded = true;
}

void AfterMisuse() {
    // Debug builds stop here, unless a test of the error paths turned it off.
    assert(!sAssertOnMisuse && "Sfmt used outside its contract");
}

// Checks a fill; false (logged) on misuse.
bool CanFill(const void* array, i32 size, i32 minimum, i32 multiple, const char* name) {
    if (!sState.seeded) {
        Log(kLogError, kLogGeneral, __FILE__, "", __LINE__, "Sfmt::%s before seeding.", name);
    } else if (array == nullptr) {
        Log(kLogError, kLogGeneral, __FILE__, "", __LINE__, "Sfmt::%s: null array.", name);
    } else if (size < minimum || size % multiple != 0) {
        Log(kLogError, kLogGeneral, __FILE__, "", __LINE__, "Sfmt::%s: size %d is below %d or not a multiple of %d.",
            name, size, minimum, multiple);
    } else {
        return true;
    }
    AfterMisuse();
    return false;
}

}  // namespace

const char* Sfmt::GetIdString() {
    return "SFMT-19937:122-18-1-11-1:dfffffef-ddfecb7f-bffaffff-bffffff6";
}

void Sfmt::Seed(u32 seed) {
    u32* state = sState.words;
    state[0] = seed;
    for (i32 i = 1; i < kN32; ++i) {
        state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<u32>(i);
    }
    EndSeeding();
}

bool Sfmt::SeedByArray(const u32* key, i32 keyLength) {
    if (keyLength < 0 || (key == nullptr && keyLength > 0)) {
        Log(kLogError, kLogGeneral, __FILE__, "", __LINE__, "Sfmt::SeedByArray: no key of length %d.", keyLength);
        AfterMisuse();
        return false;
    }
    constexpr i32 kLag = 11;
    constexpr i32 kMid = (kN32 - kLag) / 2;
    u32* state = sState.words;
    std::memset(state, 0x8b, sizeof(sState.words));
    const i32 count = std::max(keyLength + 1, kN32);

    u32 r = Mix1(state[0] ^ state[kMid] ^ state[kN32 - 1]);
    state[kMid] += r;
    r += static_cast<u32>(keyLength);
    state[kMid + kLag] += r;
    state[0] = r;

    i32 i = 1;
    for (i32 j = 1; j < count; ++j) {
        r = Mix1(state[i] ^ state[(i + kMid) % kN32] ^ state[(i + kN32 - 1) % kN32]);
        state[(i + kMid) % kN32] += r;
        r += (j <= keyLength ? key[j - 1] : 0u) + static_cast<u32>(i);
        state[(i + kMid + kLag) % kN32] += r;
        state[i] = r;
        i = (i + 1) % kN32;
    }
    for (i32 j = 0; j < kN32; ++j) {
        r = Mix2(state[i] + state[(i + kMid) % kN32] + state[(i + kN32 - 1) % kN32]);
        state[(i + kMid) % kN32] ^= r;
        r -= static_cast<u32>(i);
        state[(i + kMid + kLag) % kN32] ^= r;
        state[i] = r;
        i = (i + 1) % kN32;
    }
    EndSeeding();
    return true;
}

u32 Sfmt::Next32() {
    if (!sState.seeded) {
        Log(kLogError, kLogGeneral, __FILE__, "", __LINE__, "Sfmt::Next32 before seeding.");
        AfterMisuse();
        return 0;
    }
    if (sState.index >= kN32) {
        Regenerate();
        sState.index = 0;
    }
    return sState.words[sState.index++];
}

u64 Sfmt::Next64() {
    if (!sState.seeded) {
        Log(kLogError, kLogGeneral, __FILE__, "", __LINE__, "Sfmt::Next64 before seeding.");
        AfterMisuse();
        return 0;
    }
    if (sState.index % 2 != 0) {
        Log(kLogError, kLogGeneral, __FILE__, "", __LINE__, "Sfmt::Next64 at the odd read index %d.", sState.index);
        AfterMisuse();
        return 0;
    }
    if (sState.index >= kN32) {
        Regenerate();
        sState.index = 0;
    }
    const u64 low = sState.words[sState.index];
    const u64 high = sState.words[sState.index + 1];
    sState.index += 2;
    return low | (high << 32);
}

bool Sfmt::Fill32(u32* array, i32 size) {
    if (!CanFill(array, size, kN32, 4, "Fill32")) {
        return false;
    }
    FillBlocks(array, size / 4);
    sState.index = kN32;
    return true;
}

bool Sfmt::Fill64(u64* array, i32 size) {
    if (!CanFill(array, size, kN64, 2, "Fill64")) {
        return false;
    }
    FillBlocks(array, size / 2);
    sState.index = kN32;
    return true;
}

void Sfmt::SetStateForTests(const u32* words, i32 index, bool seeded) {
    if (words != nullptr) {
        std::memcpy(sState.words, words, sizeof(sState.words));
    } else {
        std::memset(sState.words, 0, sizeof(sState.words));
    }
    sState.index = std::clamp(index, 0, kN32);
    sState.seeded = seeded;
}

void Sfmt::SetAssertOnMisuseForTests(bool assertOnMisuse) {
    sAssertOnMisuse = assertOnMisuse;
}

}  // namespace pEngine
