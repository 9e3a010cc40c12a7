// GFXDevice's program names: the text dump, the failed and compiled lists,
// light-count variants of a list and the preload of a list.
//
//  [SECTION] Names and list text
//  [SECTION] Dump
//  [SECTION] Lists
//  [SECTION] Variants and preload

#include <cstdio>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/FileHooks.h"
#include "EngineCore/LowLevel/Core/Files/FileUtils.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

namespace {

constexpr u32 kCategory = 2;
// One prefix letter, 16 hex digits and a four-character extension such as ".vps" make 21.
constexpr u32 kNameLength = 21;
constexpr u32 kDumpCapacity = 1024 * 1024;

// [SECTION] Names and list text

// A growing list text: names separated by single spaces.
class ListText {
public:
    void AddName(char prefix, u64 key, bool fragment) {
        char name[kNameLength + 1];
        // The key is printed as two 32-bit halves, upper half first. Vertex key 0x100000014 with
        // prefix G becomes G0000000100000014.vps.
        std::snprintf(name, sizeof(name), "%c%08x%08x.%s", prefix, static_cast<u32>(key >> 32),
                      static_cast<u32>(key), fragment ? "fps" : "vps");
        AddToken(name, kNameLength);
    }
    void AddToken(const char* token, u32 length) {
        // The space goes before each name but the first, so a finished list has no trailing space.
        // TokenScanner relies on that to recognise the last name by its length.
        if (!mFailed && mText.GetCount() > 0) {
            mFailed = mText.Add(' ') < 0;
        }
        // After a failed append nothing more is added, and Finish then returns an empty text
        // instead of a list cut off in mid-name.
        for (u32 i = 0; i < length && !mFailed; ++i) {
            mFailed = mText.Add(token[i]) < 0;
        }
        // The count rises even after a failure, so a caller looping up to a name limit still comes
        // to an end.
        ++mNames;
    }
    u32 GetNameCount() const { return mNames; }
    String Finish() {
        // The terminator is appended to the stored text itself, so Finish is meant to be called
        // once, after the last name.
        if (mFailed || mText.Add('\0') < 0) {
            return String("");
        }
        return String(mText.GetItems());
    }

private:
    Array<char, kMemoryTagShaders> mText;
    u32 mNames = 0;
    bool mFailed = false;
};

// Returns -1 for a character that is not a hex digit. Both cases are accepted, though AddName
// writes lower case.
i32 HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A parsed list token.
struct ProgramToken {
    // Points into the scanned list without a terminator, so the list must outlive the token and
    // length must go with it.
    const char* text;
    u32 length;
    char prefix;
    u64 key;
    i32 kind;  // 0 vertex (".vps"), 1 fragment (".fps"), -1 neither
};

bool ParseToken(const char* text, u32 length, ProgramToken* token) {
    // 18 characters reach just past the dot: the prefix at 0, the digits at 1 to 16 and the dot at
    // 17.
    if (length < 18 || text[17] != '.') {
        return false;
    }
    u64 key = 0;
    for (u32 i = 1; i <= 16; ++i) {
        const i32 digit = HexDigit(text[i]);
        if (digit < 0) {
            return false;
        }
        // Sixteen digits of four bits each fill the 64-bit key exactly, the first digit ending up
        // highest.
        key = (key << 4) | static_cast<u64>(digit);
    }
    token->text = text;
    token->length = length;
    token->prefix = text[0];
    token->key = key;
    // An unknown extension still parses successfully. ExpandProgramVariants copies such a generic
    // name, while PreloadPrograms skips it.
    token->kind = -1;
    if (length >= 4 && std::memcmp(text + length - 4, ".vps", 4) == 0) {
        token->kind = 0;
    } else if (length >= 4 && std::memcmp(text + length - 4, ".fps", 4) == 0) {
        token->kind = 1;
    }
    return true;
}

// Walks the tokens of a list: from the next "G" or "S", to the end of the
// text when exactly a name's length remains, else to the next space; a
// token with no space after it ends the walk.
class TokenScanner {
public:
    // The list is neither copied nor checked for null, so callers test it first and keep it alive
    // during the walk.
    explicit TokenScanner(const char* list) : mText(list), mLength(static_cast<u32>(std::strlen(list))) {}
    bool Next(const char** token, u32* length) {
        // Anything that is not G or S is skipped, which takes care of the separating spaces.
        while (mPosition < mLength && mText[mPosition] != 'G' && mText[mPosition] != 'S') {
            ++mPosition;
        }
        if (mPosition >= mLength) {
            return false;
        }
        const u32 start = mPosition;
        u32 end = 0;
        // In a list of two names, 43 characters long, the first token ends at the space at 21. The
        // second starts at 22 with 21 characters left, so it runs to the end of the text.
        if (mLength - start == kNameLength) {
            end = mLength;
        } else {
            const void* space = std::memchr(mText + start, ' ', mLength - start);
            if (space == nullptr) {
                mPosition = mLength;
                return false;
            }
            end = static_cast<u32>(static_cast<const char*>(space) - mText);
        }
        // The position stays on the space, which the next call skips.
        mPosition = end;
        *token = mText + start;
        *length = end - start;
        return true;
    }

private:
    const char* mText;
    u32 mLength;
    u32 mPosition = 0;
};

// One light field of a key: first bit and width.
struct LightField {
    u32 shift;
    u32 bits;
};

// The bit positions of d[1] to d[5] in the vertex key. They have to follow kVertexKeyFields, or
// the variants would alter unrelated bits.
constexpr LightField kVertexFields[5] = {{3, 2}, {5, 2}, {32, 2}, {34, 2}, {36, 2}};
// The same for e[0] to e[4], following kFragmentKeyFields.
constexpr LightField kFragmentFields[5] = {{32, 3}, {35, 4}, {39, 4}, {43, 4}, {47, 4}};

}  // namespace

// [SECTION] Dump

void GFXDevice::SetShaderDumpEnabled(bool on) {
    DumpShaderSources = on ? 1 : 0;
}

void GFXDevice::DumpProgramText(u64 key, const char* text, bool special, bool fragment) const {
    if (DumpShaderSources == 0 || text == nullptr) {
        return;
    }
    const char* root = FileHooks::RootFolder().GetText();
    char path[FileUtils::kMaxDirectoryPath + 1];
    const i32 folderLength = std::snprintf(path, sizeof(path), "%sShaders", root);
    // snprintf returns the length the full text would need, so a value at or above the buffer size
    // means the path was cut short and must not be used.
    if (folderLength < 0 || static_cast<u32>(folderLength) >= sizeof(path) ||
        !FileUtils::CreateDirectory(0, path)) {
        return;
    }
    // The file is named exactly as the program appears in the lists, so a listed name leads
    // straight to its dump.
    const i32 length = std::snprintf(path, sizeof(path), "%sShaders/%c%08x%08x.%s", root, special ? 'S' : 'G',
                                     static_cast<u32>(key >> 32), static_cast<u32>(key), fragment ? "fps" : "vps");
    if (length < 0 || static_cast<u32>(length) >= sizeof(path)) {
        return;
    }
    File file;
    if (!file.OpenForWrite(path, 0, kDumpCapacity)) {
        return;
    }
    // A failed write abandons the file instead of closing it as complete.
    if (!file.WriteData(text, 1, static_cast<u32>(std::strlen(text)))) {
        file.Abandon();
        return;
    }
    file.Close();
}

// [SECTION] Lists

namespace {

template <typename Table>
void ListTable(ListText& list, const Table& table, char prefix, bool fragment, bool failed) {
    for (u32 i = 0; i < table.GetCount(); ++i) {
        // Shader -1 marks a failed program. Comparing that test with failed lets one loop serve
        // both lists; the compiled list takes every other entry, including any whose Shader is 0.
        if ((table.GetValueAt(i).Shader == -1) == failed) {
            list.AddName(prefix, table.GetKeyAt(i), fragment);
        }
    }
}

}  // namespace

String GFXDevice::MakeProgramList(bool failed) const {
    ListText list;
    ListTable(list, GenericVertexPrograms, 'G', false, failed);
    ListTable(list, SpecialVertexPrograms, 'S', false, failed);
    ListTable(list, GenericFragmentPrograms, 'G', true, failed);
    ListTable(list, SpecialFragmentPrograms, 'S', true, failed);
    return list.Finish();
}

String GFXDevice::GetFailedProgramList() const {
    return MakeProgramList(true);
}

String GFXDevice::GetCompiledProgramList() const {
    return MakeProgramList(false);
}

// [SECTION] Variants and preload

namespace {

// Generic names already in the result, per kind: exact names stand for
// the substring test, since "G" starts nothing but a name.
struct SeenNames {
    // One table for vertex names and one for fragment names, because the same key value can occur
    // in both. Kind is used as the index, so it must be 0 or 1.
    SortedHashTable<u64, u8, kMemoryTagShaders> byKind[2];

    // True when the name is new (and now recorded).
    bool Take(i32 kind, u64 key) {
        u32 index = 0;
        if (byKind[kind].Find(key, &index)) {
            return false;
        }
        // The stored 1 carries no meaning; the presence of the key is what counts.
        byKind[kind].Add(key, 1);
        return true;
    }
};

}  // namespace

String GFXDevice::ExpandProgramVariants(const char* list) const {
    ListText result;
    if (list == nullptr || std::strlen(list) < 2) {
        return result.Finish();
    }
    SeenNames seen;
    bool capped = false;
    // Tells whether the result has reached its name limit. It is asked before each token and each
    // variant, so capped keeps the warning to a single one.
    auto full = [&]() {
        if (result.GetNameCount() < kMaxExpandedProgramNames) {
            return false;
        }
        if (!capped) {
            Log::WarningF(kCategory, "Shader variant list stopped at %u names", kMaxExpandedProgramNames);
            capped = true;
        }
        return true;
    };
    TokenScanner scanner(list);
    const char* text = nullptr;
    u32 length = 0;
    while (!full() && scanner.Next(&text, &length)) {
        ProgramToken token;
        if (!ParseToken(text, length, &token)) {
            continue;
        }
        // Special names are copied as they are, repeats included, since the light fields exist
        // just in generic keys.
        if (token.prefix == 'S') {
            result.AddToken(token.text, token.length);
            continue;
        }
        if (token.kind < 0) {
            result.AddToken(token.text, token.length);  // a generic name of no kind has no variants
            continue;
        }
        // The original name goes in ahead of its variants. Recording it here keeps the loop below
        // from adding it again when the counts reach their limits.
        if (seen.Take(token.kind, token.key)) {
            result.AddToken(token.text, token.length);
        }
        const LightField* fields = token.kind == 0 ? kVertexFields : kFragmentFields;
        u32 limits[5];
        u64 base = token.key;
        // Splits the key into the five light counts, which become the upper limits, and a base
        // with those bits cleared.
        for (u32 f = 0; f < 5; ++f) {
            const u64 mask = ((u64{1} << fields[f].bits) - 1) << fields[f].shift;
            limits[f] = static_cast<u32>((token.key & mask) >> fields[f].shift);
            base &= ~mask;
        }
        // Odometer over the five counts, the last field innermost.
        u32 counts[5] = {};
        // Limits of 1, 2, 0, 0, 0 give 2 * 3 = 6 combinations. One is the original name, so at
        // most five are added.
        for (;;) {
            // The limit is checked inside the loop too, because a single fragment key can stand
            // for up to 8 * 16 * 16 * 16 * 16 = 524288 combinations.
            if (full()) {
                break;
            }
            u64 key = base;
            for (u32 f = 0; f < 5; ++f) {
                key |= static_cast<u64>(counts[f]) << fields[f].shift;
            }
            if (seen.Take(token.kind, key)) {
                result.AddName('G', key, token.kind == 1);
            }
            i32 f = 4;
            // Fields at their limit wrap to zero and carry to the field on their left. When all
            // five wrap, f reaches -1 and every combination has been visited.
            while (f >= 0 && counts[f] == limits[f]) {
                counts[f] = 0;
                --f;
            }
            if (f < 0) {
                break;
            }
            ++counts[f];
        }
    }
    return result.Finish();
}

void GFXDevice::PreloadPrograms(const char* list) {
    if (list == nullptr || std::strlen(list) < 2) {
        return;
    }
    TokenScanner scanner(list);
    const char* text = nullptr;
    u32 length = 0;
    while (scanner.Next(&text, &length)) {
        ProgramToken token;
        // Without a known extension there is no telling which kind of shader to create, so the
        // token is skipped.
        if (!ParseToken(text, length, &token) || token.kind < 0) {
            continue;
        }
        // The scanner yields tokens beginning with G or S, so anything other than G is a special
        // program here.
        const bool generic = token.prefix == 'G';
        u32 index = 0;
        if (token.kind == 0) {
            auto& table = generic ? GenericVertexPrograms : SpecialVertexPrograms;
            // An entry already in the table is left alone even if it failed, so preloading a list
            // again does not retry it.
            if (!table.Find(token.key, &index)) {
                generic ? CreateGenericVertexProgram(token.key) : CreateSpecialVertexProgram(token.key, 0);
            }
        } else {
            auto& table = generic ? GenericFragmentPrograms : SpecialFragmentPrograms;
            // Just the shaders are created here. Linking needs a pair of keys and happens when a
            // pair is first bound.
            if (!table.Find(token.key, &index)) {
                generic ? CreateGenericFragmentProgram(token.key) : CreateSpecialFragmentProgram(token.key, 0);
            }
        }
    }
}
