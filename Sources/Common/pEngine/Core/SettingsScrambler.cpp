#include "Common/pEngine/Core/SettingsScrambler.h"

#include "Common/pEngine/Core/FlagSource.h"

namespace pEngine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kBuiltInKey[] = "482K7Q2M615W3 vorpe linta dusk! mepo4Rtu8Kla2Wnoxai6Bine3Tul9Fosar7 51";
constexpr const char* kKeyFlag = "sSettingsScramblerKey";

u8 gDecodeTable[256] = {};
bool gDecodeTableFilled = false;

std::string gKey;
bool gKeyRead = false;

// The key stream walks the key pass by pass: pass r adds 7r and takes each
// key byte r + 1 times. Only the low 7 bits count, so u32 wrapping is exact.
class KeyStream {
public:
    explicit KeyStream(const std::string& key) : mKey(key) {}

    u8 Next() {
        const u32 value = 7u * mPass + (mPass + 1u) * static_cast<u8>(mKey[mPlace]);
        if (++mPlace == mKey.size()) {
            mPlace = 0;
            ++mPass;
        }
        return static_cast<u8>(value & 0x7Fu);
    }

private:
    const std::string& mKey;
    size_t mPlace = 0;
    u32 mPass = 0;
};

}  // namespace

void SettingsScrambler::InitDecodeTable() {
    if (gDecodeTableFilled) {
        return;
    }
    for (u32 digit = 0; digit < 64; ++digit) {
        gDecodeTable[static_cast<u8>(kAlphabet[digit])] = static_cast<u8>(digit);
    }
    gDecodeTableFilled = true;
}

std::string SettingsScrambler::Encode(const std::string& text) {
    KeyStream stream(GetKey());
    std::string scrambled(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        const u8 h = static_cast<u8>(static_cast<u8>(text[i]) ^ stream.Next());
        scrambled[2 * i] = kAlphabet[h >> 4];
        scrambled[2 * i + 1] = kAlphabet[h & 0x0Fu];
    }
    return scrambled;
}

std::string SettingsScrambler::Decode(const std::string& text) {
    // Callers fill the table first; an unfilled one would read every
    // character as 0.
    InitDecodeTable();
    KeyStream stream(GetKey());
    std::string plain(text.size() / 2, '\0');
    for (size_t i = 0; i < plain.size(); ++i) {
        const u8 high = gDecodeTable[static_cast<u8>(text[2 * i])];
        const u8 low = gDecodeTable[static_cast<u8>(text[2 * i + 1])];
        plain[i] = static_cast<char>(static_cast<u8>((high << 4) | low) ^ stream.Next());
    }
    return plain;
}

u8 SettingsScrambler::GetDigit(char character) {
    return gDecodeTable[static_cast<u8>(character)];
}

const std::string& SettingsScrambler::GetKey() {
    if (!gKeyRead) {
        const char* configured = GetFlagValue(kKeyFlag);
        gKey = configured[0] != '\0' ? configured : kBuiltInKey;
        gKeyRead = true;
    }
    return gKey;
}

void SettingsScrambler::ForgetKeyForTests() {
    gKeyRead = false;
    gKey.clear();
}

}  // namespace pEngine
