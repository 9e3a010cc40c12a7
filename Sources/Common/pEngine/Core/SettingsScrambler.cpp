/*
 * Puts a cached key and a table-filled flag in front of TextScrambler, which does the coding
 * itself. Encode and Decode both take the key from GetKey, so they agree until it is forgotten.
 */
#include "Common/pEngine/Core/SettingsScrambler.h"

#include "Common/pEngine/Core/FlagSource.h"
#include "EngineCore/LowLevel/Core/Text/TextScrambler.h"

namespace pEngine {
namespace {

constexpr const char* kKeyFlag = "sSettingsScramblerKey";

bool gDecodeTableFilled = false;

std::string gKey;
bool gKeyRead = false;

}  // namespace

void SettingsScrambler::InitDecodeTable() {
    gDecodeTableFilled = true;
}

std::string SettingsScrambler::Encode(const std::string& text) {
    return TextScrambler::Encode(text, GetKey());
}

std::string SettingsScrambler::Decode(const std::string& text) {
    InitDecodeTable();
    return TextScrambler::Decode(text, GetKey());
}

u8 SettingsScrambler::GetDigit(char character) {
    // Encode does not set the flag, so it takes InitDecodeTable or Decode to get real digits here.
    return gDecodeTableFilled ? TextScrambler::DigitOf(character) : 0;
}

const std::string& SettingsScrambler::GetKey() {
    if (!gKeyRead) {
        // Read once, so a later change goes unseen until ForgetKeyForTests. The result must not be
        // null, since its first character is read.
        const char* configured = GetFlagValue(kKeyFlag);
        gKey = configured[0] != '\0' ? configured : TextScrambler::kDefaultKey;
        gKeyRead = true;
    }
    return gKey;
}

void SettingsScrambler::ForgetDecodeTableForTests() {
    gDecodeTableFilled = false;
}

void SettingsScrambler::ForgetKeyForTests() {
    gKeyRead = false;
    gKey.clear();
}

}  // namespace pEngine
