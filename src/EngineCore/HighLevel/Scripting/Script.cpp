/*
 * Keeps a script's source text beside its compiled bytes and answers questions about both. The
 * source is expected to open a function as "function Model.name(...)", and the name methods find
 * their parts by searching for that header, the dot and the parenthesis. The test for an empty
 * body first runs the text through the comment stripper, so that comments and string contents
 * cannot mislead its search. Edits to the source set the modified mark, which loading and saving
 * clear. Names in the compiled bytes are gathered by a scan for zero-terminated words.
 */
#include "EngineCore/HighLevel/Scripting/Script.h"

#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Text/Ascii.h"

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogLoadSave = 3;
constexpr const char* kHeader = "function ";
// Length of kHeader with its trailing space, 8 + 1. The two must change together, since name
// positions are computed from it.
constexpr u32 kHeaderLength = 9;

// Emits bytes into a buffer reserved for the whole text.
struct Emitter {
    Buffer bytes;
    void Put(char c) { bytes.Append(1, &c); }
    u8 Last() const { return bytes.GetSize() > 0 ? bytes.GetData()[bytes.GetSize() - 1] : 0; }
};

}  // namespace

Script::Script() {
    SetFlag(kFlagSavable);
}

Script::~Script() {
    SetLoading(true);
    SetLoading(false);
    mCompiled.Reset(true);
    mSource.Clear();
}

// Returns null after logging when the allocation fails, so callers have to check the result.
Resource* Script::Create() {
    Script* created = MEM_NEW(kMemoryTagAI, Script);
    if (created == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate script");
    }
    return created;
}

// Reads nothing itself: it drops the compiled bytes and the modified mark, and leaves the source
// text alone.
bool Script::Load() {
    SetLoading(true);
    mCompiled.Reset(true);
    SetLoading(false);
    SetModified(false);
    return true;
}

// Unlike Load alone, this discards the source text as well.
bool Script::Reload() {
    SetLoading(true);
    mSource.Clear();
    mCompiled.Reset(true);
    SetLoading(false);
    return Load();
}

bool Script::Save() {
    File file;
    if (!SaveHeader(file, false)) {
        Log::WarningF(kLogLoadSave, "Could not save script '%s'", GetName().GetText());
        return false;
    }
    // Turns each lone CR into CR LF, in the kept source as well as in the file. In "a\rb" the LF
    // goes in at index 2, and the extra step moves past it to b.
    for (u32 i = 0; i < mSource.GetTextLength(); ++i) {
        // Fetched again on each pass, because an insertion may move the text.
        const char* text = mSource.GetText();
        const bool lineFeedNext = i + 1 < mSource.GetTextLength() && text[i + 1] == '\n';
        if (text[i] == '\r' && !lineFeedNext) {
            mSource.Insert(String("\n"), i + 1);
            ++i;
        }
    }
    const bool written = file.WriteString(mSource);
    file.Close();
    SetModified(false);
    if (!written) {
        Log::WarningF(kLogLoadSave, "Could not save script '%s'", GetName().GetText());
    }
    return written;
}

// A small state machine over the bytes: code, the two comment kinds and strings. Within a longer
// text, "local  x = 1 -- n" comes out as "local x=1".
String Script::StripComments(const String& text, bool emptyStrings, bool joinLines) {
    enum class Mode { kCode, kLineComment, kBlockComment, kString };
    String result;
    const u32 n = text.GetTextLength();
    if (n < 2) {
        return result;
    }
    const u8* s = reinterpret_cast<const u8*>(text.GetText());
    // Reads past the end give 0, so looking up to three bytes ahead needs no bounds checks.
    auto at = [&](u32 i) -> u8 { return i < n ? s[i] : 0; };
    Emitter out;
    // The output is never longer than the input, as each step emits at most what it consumes. The
    // extra byte is for the terminator.
    if (!out.bytes.Reserve(n + 1)) {
        return result;
    }
    Mode mode = Mode::kCode;
    u8 quote = 0;
    const u32 end = n - 1;
    u32 i = 0;
    while (i < end) {
        const u8 c = s[i];
        switch (mode) {
            case Mode::kCode:
                if (c == '-' && at(i + 1) == '-') {
                    const bool block = at(i + 2) == '[' && at(i + 3) == '[';
                    mode = block ? Mode::kBlockComment : Mode::kLineComment;
                    i += block ? 4 : 2;
                    continue;
                }
                if (c == '\'' || c == '"') {
                    mode = Mode::kString;
                    quote = c;
                    out.Put(static_cast<char>(c));
                    ++i;
                    continue;
                }
                {
                    u32 width = 0;
                    if (IsBlank(c)) {
                        width = 1;
                    } else if (c == '\r' && at(i + 1) == '\n') {
                        width = 2;
                    } else if (joinLines && (c == '\r' || c == '\n')) {
                        width = 1;
                    }
                    if (width == 0) {
                        out.Put(static_cast<char>(c));
                        ++i;
                        continue;
                    }
                    // A blank matters only between two identifier characters, where dropping it
                    // would fuse two words. In a run of blanks, only the last one sees the next
                    // word, so a single space is emitted.
                    if (IsIdentifierChar(out.Last()) && IsIdentifierChar(at(i + width))) {
                        out.Put(' ');
                    }
                    i += width;
                }
                continue;
            case Mode::kLineComment:
            case Mode::kBlockComment:
                if (mode == Mode::kBlockComment && c == ']' && at(i + 1) == ']') {
                    mode = Mode::kCode;
                    i += 2;
                    continue;
                }
                if (c == '\n' || c == '\r') {
                    // A line break ends a line comment; CR LF counts as one.
                    if (mode == Mode::kLineComment) {
                        mode = Mode::kCode;
                    }
                    i += (c == '\r' && at(i + 1) == '\n') ? 2 : 1;
                    if (!joinLines) {
                        out.Put('\n');
                    }
                    continue;
                }
                ++i;
                continue;
            case Mode::kString:
                // Only the kind of quote that opened the string can close it, so an apostrophe
                // inside double quotes is plain content. The quotes are emitted even when the
                // content is dropped.
                if (c == quote && (i == 0 || s[i - 1] != '\\')) {
                    mode = Mode::kCode;
                    out.Put(static_cast<char>(c));
                } else if (!emptyStrings) {
                    out.Put(static_cast<char>(c));
                }
                ++i;
                continue;
        }
    }
    out.Put('\0');
    result.SetText(reinterpret_cast<const char*>(out.bytes.GetData()));
    return result;
}

// The return value says whether a body was found, and empty is meaningful only when it is true.
bool Script::IsBodyEmpty(bool& empty) const {
    empty = false;
    if (mSource.IsEmpty()) {
        return false;
    }
    // Strings are emptied because a ")" or "end" inside one would be taken for the body's limits.
    // "function M.f()\nend\n" becomes "function M.f()end", with 13 and 14 as the limits and
    // nothing between them.
    const String stripped = StripComments(mSource, true, true);
    const i32 open = stripped.Find(")", 0, -1, true, false);
    const i32 close = stripped.FindLast("end", 0, -1, true, false);
    if (open < 0 || close <= open) {
        return false;
    }
    empty = true;
    const u8* s = reinterpret_cast<const u8*>(stripped.GetText());
    for (i32 i = open + 1; i < close; ++i) {
        if (!IsTextSpace(s[i])) {
            empty = false;
            break;
        }
    }
    return true;
}

// Replaces the text between the header and the first dot. For "function Old.f()" and the name New,
// it removes 3 characters at 9 and inserts there. Both searches come before the edit, so a failure
// leaves the source untouched.
bool Script::SetModelName(const String& name) {
    if (mSource.IsEmpty()) {
        return false;
    }
    const i32 header = mSource.Find(kHeader, 0, -1, true, false);
    if (header < 0) {
        return false;
    }
    const u32 start = static_cast<u32>(header) + kHeaderLength;
    const i32 dot = mSource.Find(".", start, -1, true, false);
    if (dot < 0) {
        return false;
    }
    mSource.Remove(start, static_cast<u32>(dot) - start);
    mSource.Insert(name, start);
    SetModified(true);
    return true;
}

bool Script::GetFunctionName(String& out) const {
    out.Clear();
    const i32 header = mSource.Find(kHeader, 0, -1, true, false);
    if (header < 0) {
        return false;
    }
    const i32 dot = mSource.Find(".", static_cast<u32>(header) + kHeaderLength, -1, true, false);
    if (dot < 0) {
        return false;
    }
    const u32 start = static_cast<u32>(dot) + 1;
    const i32 paren = mSource.Find("(", start, -1, true, false);
    if (paren < 0) {
        return false;
    }
    // The name ends at a space or at the parenthesis, whichever is first. "M.f (a)" stops at the
    // space, while in "M.f(a, b)" the space lies after the parenthesis and is ignored.
    const i32 space = mSource.Find(" ", start, -1, true, false);
    const u32 stop = (space >= 0 && space < paren) ? static_cast<u32>(space) : static_cast<u32>(paren);
    out.InitSubstring(mSource, start, stop - start);
    return !out.IsEmpty();
}

// Words end at a zero byte and are added when their length is within the limits. With 3 and 8 as
// limits, the bytes of "ab", 0, "cat", 0 add only "cat". A last word without a zero after it is
// not added.
void Script::CollectCompiledNames(u32 shortest, u32 longest, AIIdentifierTable& table) const {
    const u8* data = mCompiled.GetData();
    const u32 size = mCompiled.GetSize();
    if (data == nullptr || longest == 0) {
        return;
    }
    Buffer word;
    // One byte more than the longest word, so the terminator fits even when the word fills the
    // limit.
    if (!word.Reserve(longest + 1)) {
        return;
    }
    char* text = reinterpret_cast<char*>(word.GetData());
    u32 length = 0;
    for (u32 i = 0; i < size; ++i) {
        const u8 c = data[i];
        if (c == 0) {
            if (length >= shortest && length <= longest) {
                text[length] = 0;
                table.Add(String(text), 0);
            }
            length = 0;
        } else if (IsAlphanumeric(c) && length < longest) {
            text[length++] = static_cast<char>(c);
        }
    }
}
