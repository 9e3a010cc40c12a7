/*
 * XORs a text with a key stream and writes each byte as two letters, or reverses that. Both
 * directions start a fresh KeyStream and draw one value per byte in order, which keeps them in
 * step under the same key. Encode indexes kAlphabet directly, while Decode goes through kDigits,
 * the reverse table built from it at compile time.
 */
#include "EngineCore/LowLevel/Core/Text/TextScrambler.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct DigitTable {
    u8 digits[256] = {};
    constexpr DigitTable() {
        for (u32 digit = 0; digit < 64; ++digit) {
            digits[static_cast<u8>(kAlphabet[digit])] = static_cast<u8>(digit);
        }
    }
};

constexpr DigitTable kDigits;

// The key stream walks the key pass by pass: pass r adds 7r and takes each
// key byte r + 1 times. Only the low 7 bits count, so u32 wrapping is exact.
class KeyStream {
public:
    // Replacing an empty key here matters: Next reads mKey[mPlace] without a check.
    explicit KeyStream(const std::string& key) : mKey(key.empty() ? std::string(TextScrambler::kDefaultKey) : key) {}

    u8 Next() {
        // With the one-byte key "A" (65), pass 0 gives 65 and pass 1 gives 7 + 2 * 65 = 137, which
        // is 9 after the mask.
        const u32 value = 7u * mPass + (mPass + 1u) * static_cast<u8>(mKey[mPlace]);
        if (++mPlace == mKey.size()) {
            mPlace = 0;
            ++mPass;
        }
        return static_cast<u8>(value & 0x7Fu);
    }

private:
    const std::string mKey;
    size_t mPlace = 0;
    u32 mPass = 0;
};

}  // namespace

std::string TextScrambler::Encode(const std::string& text, const std::string& key) {
    KeyStream stream(key);
    std::string scrambled(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        const u8 h = static_cast<u8>(static_cast<u8>(text[i]) ^ stream.Next());
        scrambled[2 * i] = kAlphabet[h >> 4];
        scrambled[2 * i + 1] = kAlphabet[h & 0x0Fu];
    }
    return scrambled;
}

std::string TextScrambler::Decode(const std::string& text, const std::string& key) {
    KeyStream stream(key);
    std::string plain(text.size() / 2, '\0');
    for (size_t i = 0; i < plain.size(); ++i) {
        const u8 high = DigitOf(text[2 * i]);
        const u8 low = DigitOf(text[2 * i + 1]);
        plain[i] = static_cast<char>(static_cast<u8>((high << 4) | low) ^ stream.Next());
    }
    return plain;
}

u8 TextScrambler::DigitOf(char character) {
    return kDigits.digits[static_cast<u8>(character)];
}
