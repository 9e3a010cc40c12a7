// The XML text of user settings: writing a set, and reading one back from a
// document of the engine's XML service.
//
//   <xml><Dictionaries>
//   <Dictionary>
//   <NestedDictionaries>
//   <Entry Name="Audio" Index="1"/>
//   </NestedDictionaries>
//   <Data>
//   <Entry Name="nVolume" Type="Float">0.5</Entry>
//   </Data>
//   </Dictionary>
//   ...
//   </Dictionaries>
//   <NestedDictionaries>
//   <Entry Name="Options" Index="0"/>
//   </NestedDictionaries></xml>
//
// No indentation, every line ended by one newline. Names and texts are
// written up to their first zero byte with the five reserved characters as
// entities. Floats are "%g".

#include <cstring>

#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/StringHelpers.h"
#include "Common/pEngine/Core/TextStream.h"
#include "Common/pEngine/Core/UserSettings.h"
#include "EngineCore/LowLevel/Core/Text/Ascii.h"

namespace pEngine {
namespace {

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

const char* TypeWord(UserSettingsEntryType type) {
    switch (type) {
        case UserSettingsEntryType::Float:
            return "Float";
        case UserSettingsEntryType::Bool:
            return "Bool";
        case UserSettingsEntryType::String:
            return "String";
    }
    return "String";
}

// The text up to its first zero byte, reserved characters as entities.
// The engine's parser takes a backslash as escaping the character after
// it, so a text ending in one would swallow its closing quote or tag: a
// newline follows it there, which the parser trims off again.
void AppendEscaped(TextStream& out, const char* text, size_t length) {
    const void* zero = std::memchr(text, 0, length);
    if (zero != nullptr) {
        length = static_cast<size_t>(static_cast<const char*>(zero) - text);
    }
    size_t plain = 0;
    for (size_t i = 0; i < length; ++i) {
        const char* entity = nullptr;
        switch (text[i]) {
            case '&':
                entity = "&amp;";
                break;
            case '<':
                entity = "&lt;";
                break;
            case '>':
                entity = "&gt;";
                break;
            case '"':
                entity = "&quot;";
                break;
            case '\'':
                entity = "&apos;";
                break;
            default:
                continue;
        }
        out.AppendString(std::string(text + plain, i - plain));
        out.AppendCString(entity);
        plain = i + 1;
    }
    out.AppendString(std::string(text + plain, length - plain));
    if (length != 0 && text[length - 1] == '\\') {
        out.AppendNewline();
    }
}

void AppendEscaped(TextStream& out, const std::string& text) {
    AppendEscaped(out, text.data(), text.size());
}

// <Entry Name="name" Index="index"/>
void AppendIndexLine(TextStream& out, const std::string& name, u32 index) {
    out.AppendCString("<Entry Name=\"");
    AppendEscaped(out, name);
    out.AppendCString("\" Index=\"").AppendUInt(index).AppendCString("\"/>").AppendNewline();
}

void AppendIndexLines(TextStream& out, const UserSettingsDictionary::NestedMap& names) {
    for (const auto& [name, index] : names) {
        AppendIndexLine(out, name, index);
    }
}

// ---- reading through the engine's xml functions ----

// A nil handle reads nil without asking the engine.
Value Call1(Slot slot, const Value& a) {
    if (a.type == Value::kTypeNil) {
        return Value::MakeNil();
    }
    Value result;
    return CallEngine(slot, 1, &a, &result) == 1 ? result : Value::MakeNil();
}

Value Call2(Slot slot, const Value& a, const char* name) {
    if (a.type == Value::kTypeNil) {
        return Value::MakeNil();
    }
    const Value arguments[] = {a, Value::MakeString(name)};
    Value result;
    return CallEngine(slot, 2, arguments, &result) == 1 ? result : Value::MakeNil();
}

Value FirstChild(const Value& element, const char* name) {
    return Call2(Slot::xml_getElementFirstChildWithName, element, name);
}

Value NextSibling(const Value& element, const char* name) {
    return Call2(Slot::xml_getElementNextSiblingWithName, element, name);
}

std::string TextOf(const Value& value) {
    return value.type == Value::kTypeString && value.text != nullptr ? std::string(value.text) : std::string();
}

// A missing attribute reads "".
std::string Attribute(const Value& element, const char* name) {
    const Value attribute = Call2(Slot::xml_getElementAttributeWithName, element, name);
    return TextOf(Call1(Slot::xml_getAttributeValue, attribute));
}

// Decimal with leading blanks and a sign, up to the first non-digit; no
// digits give 0. Saturated to [-2^31, 2^32 - 1], negatives wrapping as a
// 32-bit word, so that every value written with "%u" reads back as itself.
u32 ParseIndex(const std::string& text) {
    const ParsedDecimal parsed = ParseDecimal(reinterpret_cast<const u8*>(text.c_str()), static_cast<u32>(text.size()));
    i64 value = parsed.value;
    if (value < INT32_MIN) {
        value = INT32_MIN;
    } else if (value > static_cast<i64>(UINT32_MAX)) {
        value = UINT32_MAX;
    }
    return static_cast<u32>(value);
}

// Adds name -> index for each "Entry" child of the list; the first of a
// name wins.
void ReadIndexList(const Value& list, UserSettingsDictionary::NestedMap& names) {
    for (Value entry = FirstChild(list, "Entry"); entry.type != Value::kTypeNil; entry = NextSibling(entry, "Entry")) {
        names.emplace(Attribute(entry, "Name"), ParseIndex(Attribute(entry, "Index")));
    }
}

}  // namespace

// [SECTION] writing

void UserSettingsDictionary::WriteXml(TextStream& out) const {
    out.AppendCString("<Dictionary>").AppendNewline();
    if (mNested.empty()) {
        out.AppendCString("<NestedDictionaries/>").AppendNewline();
    } else {
        out.AppendCString("<NestedDictionaries>").AppendNewline();
        AppendIndexLines(out, mNested);
        out.AppendCString("</NestedDictionaries>").AppendNewline();
    }
    if (mEntries.empty()) {
        out.AppendCString("<Data/>").AppendNewline();
    } else {
        out.AppendCString("<Data>").AppendNewline();
        for (const auto& [name, entry] : mEntries) {
            out.AppendCString("<Entry Name=\"");
            AppendEscaped(out, name);
            out.AppendCString("\" Type=\"").AppendCString(TypeWord(entry.type)).AppendCString("\">");
            const u8* value = mArena.Get(entry.offset);
            if (value != nullptr) {
                switch (entry.type) {
                    case UserSettingsEntryType::Float: {
                        float number = 0.0f;
                        std::memcpy(&number, value, sizeof(number));
                        out.AppendFloat(number);
                        break;
                    }
                    case UserSettingsEntryType::Bool:
                        out.AppendCString(*value != 0 ? "true" : "false");
                        break;
                    case UserSettingsEntryType::String:
                        AppendEscaped(out, reinterpret_cast<const char*>(value), mArena.GetSize(entry.offset));
                        break;
                }
            }
            out.AppendCString("</Entry>").AppendNewline();
        }
        out.AppendCString("</Data>").AppendNewline();
    }
    out.AppendCString("</Dictionary>").AppendNewline();
}

std::string UserSettingsDictionary::ToXml() const {
    TextStream out;
    WriteXml(out);
    return out.ToString();
}

std::string UserSettingsDictionarySet::ToXml() const {
    TextStream out;
    out.AppendCString("<xml><Dictionaries>").AppendNewline();
    for (const auto& dictionary : mDictionaries) {
        dictionary->WriteXml(out);
    }
    out.AppendCString("</Dictionaries>").AppendNewline();
    out.AppendCString("<NestedDictionaries>").AppendNewline();
    AppendIndexLines(out, mRoots);
    out.AppendCString("</NestedDictionaries></xml>").AppendNewline();
    return out.ToString();
}

// [SECTION] reading

// Entries: "Bool" is true only for the text "true"; "Float" reads a
// number (none gives 0); any other type word, none included, is a String.
// A name already held with another type keeps its value.
void UserSettingsDictionary::ReadXml(const Value& element) {
    ReadIndexList(FirstChild(element, "NestedDictionaries"), mNested);
    const Value data = FirstChild(element, "Data");
    for (Value entry = FirstChild(data, "Entry"); entry.type != Value::kTypeNil; entry = NextSibling(entry, "Entry")) {
        const std::string name = Attribute(entry, "Name");
        const std::string type = Attribute(entry, "Type");
        const std::string text = TextOf(Call1(Slot::xml_getElementValue, entry));
        if (type == "Bool") {
            SetBool(name, text == "true");
        } else if (type == "Float") {
            SetNumber(name, StringToFloat(text));
        } else {
            SetString(name, text);
        }
    }
}

// Dictionaries take their indices from their order among the "Dictionary"
// elements; other children take none. Indices are not checked against the
// count: one past the set fails when a script uses it.
bool UserSettingsDictionarySet::LoadFromXml(const Value& document) {
    const Value root = Call1(Slot::xml_getRootElement, document);
    const Value list = FirstChild(root, "Dictionaries");
    for (Value element = FirstChild(list, "Dictionary"); element.type != Value::kTypeNil;
         element = NextSibling(element, "Dictionary")) {
        mDictionaries[CreateDictionary()]->ReadXml(element);
    }
    ReadIndexList(FirstChild(root, "NestedDictionaries"), mRoots);
    return true;
}

}  // namespace pEngine
