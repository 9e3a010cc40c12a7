/*
 * Builds a HUD template from a plain text description and returns the bytes it writes to a memory
 * file. The text is read line by line: a line opening a component, action or timer makes that
 * record current, and the lines after it fill it until another one opens. Reader keeps the current
 * record between lines, so the order of the lines matters. The first bad line stops the reading,
 * its number goes into the error and nothing is written. Images, fonts and other resources are
 * stand-alone objects that carry a type and a name.
 */
#include "support/HudTemplateText.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/MemoryFile.h"

namespace {

// A resource that only carries the name the writer stores.
class NameOnly : public Resource {
public:
    explicit NameOnly(i32 type) : Resource(type) {}
    void Release() override { DropReference(); }
    // There is no data behind the name, so loading, reloading and saving all report failure.
    bool Load() override { return false; }
    bool Reload() override { return false; }
    bool Save() override { return false; }
};

// The new object goes straight into a field of the description through Replace.
Resource* Named(i32 type, const std::string& name) {
    NameOnly* resource = MEM_NEW(kMemoryTagResources, NameOnly, type);
    resource->SetName(String(name.c_str()));
    return resource;
}

// Releases what the field held, so a key given twice keeps the last resource and does not leak the
// first. The field takes the value over without adding a reference.
void Replace(Resource*& field, Resource* value) {
    if (field != nullptr) {
        field->Release();
    }
    field = value;
}

// The key is words[0], so values start at index 1. For "text Two  words" the words lose the double
// blank, while rest keeps it.
struct Line {
    std::vector<std::string> words;
    std::string rest;  // everything after the key and one blank
};

// strtod stops at the first character it cannot use, so the end must be the end of the word: "1.5"
// passes and "1.5x" does not. The output is written only on success.
bool ParseNumber(const std::string& text, double* out) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') {
        return false;
    }
    *out = value;
    return true;
}

// Base 0 takes the form from the prefix: "31" and "0x1F" are both 31, but "037" is octal and 31
// too. The minus sign is refused by hand because strtoull would wrap it to a huge value. The limit
// is tested on the wide value, before the cast could cut it.
bool ParseUnsigned(const std::string& text, u32 maximum, u32* out) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    if (text.empty() || text[0] == '-' || *end != '\0' || value > maximum) {
        return false;
    }
    *out = static_cast<u32>(value);
    return true;
}

// A name's place in the table is its kind, so the order must not change: "button" gives 2,
// "slider" 11 and "check" 15. Other words must be numbers up to 255.
bool ParseKind(const std::string& text, u8* kind) {
    static const char* const kNames[] = {"",          "container", "button",   "list",   "label", "plain",
                                         "edit",      "movie",     "progress", "plain9", "video", "slider",
                                         "rendermap", "plain13",   "pixelmap", "check"};
    // Starts at 1 because entry 0 is an empty filler.
    for (u8 i = 1; i < sizeof(kNames) / sizeof(kNames[0]); ++i) {
        if (text == kNames[i]) {
            *kind = i;
            return true;
        }
    }
    u32 value = 0;
    if (!ParseUnsigned(text, 255, &value)) {
        return false;
    }
    *kind = static_cast<u8>(value);
    return true;
}

// At most one of the component, action and timer pointers is set at a time; it decides how the
// next line is read. They point to records the template handed out, and the template must outlive
// the reader.
class Reader {
public:
    explicit Reader(HUDTemplate* t) : mTemplate(t) {}

    bool Apply(const Line& line, std::string* why);

private:
    // `at` is the index into the words, with the key at 0. A missing word fails like a malformed
    // one.
    bool Float(const Line& l, size_t at, float* out) {
        double v = 0.0;
        if (l.words.size() <= at || !ParseNumber(l.words[at], &v)) {
            return false;
        }
        *out = static_cast<float>(v);
        return true;
    }
    template <typename T>
    bool Int(const Line& l, size_t at, u32 maximum, T* out) {
        // The maximum must fit T, since the value is cast to it without a further test.
        u32 v = 0;
        if (l.words.size() <= at || !ParseUnsigned(l.words[at], maximum, &v)) {
            return false;
        }
        *out = static_cast<T>(v);
        return true;
    }
    // Goes through a double because ParseUnsigned refuses negative values. A fraction is dropped:
    // 12.7 is stored as 12.
    bool Signed16(const Line& l, i16* out) {
        double v = 0.0;
        if (l.words.size() < 2 || !ParseNumber(l.words[1], &v) || v < -32768.0 || v > 32767.0) {
            return false;
        }
        *out = static_cast<i16>(v);
        return true;
    }
    // Exactly one value is allowed, so a tag cannot hold a blank; the same holds for the names in
    // Resource1.
    bool Word(const Line& l, String* out) {
        if (l.words.size() != 2) {
            return false;
        }
        out->Set(String(l.words[1].c_str()));
        return true;
    }
    // The type is stored in the named object beside its name, so each key must pass the one that
    // belongs to its field.
    bool Resource1(const Line& l, i32 type, Resource** field) {
        if (l.words.size() != 2) {
            return false;
        }
        Replace(*field, Named(type, l.words[1]));
        return true;
    }
    // The text block of the component's kind, or null.
    HUDTemplateText* Text() {
        // The case numbers match the places of button, label, edit and check in ParseKind's table.
        switch (mComponent->kind) {
            case 2:
                return &mComponent->button;
            case 4:
                return &mComponent->label;
            case 6:
                return &mComponent->edit;
            case 15:
                return &mComponent->check;
            default:
                return nullptr;
        }
    }
    bool ComponentKey(const Line& l);

    HUDTemplate* mTemplate;
    HUDComponentDescription* mComponent = nullptr;
    HUDActionDescription* mAction = nullptr;
    HUDTimerDescription* mTimer = nullptr;
};

// Handles one line of the open component and returns false for an unknown key or a bad value. Most
// keys are not tied to the component's kind. A value pair may be half stored when its second
// number is bad; that does not reach the output, as a failed line ends the conversion before
// writing.
bool Reader::ComponentKey(const Line& l) {
    HUDComponentDescription& d = *mComponent;
    const std::string& key = l.words[0];
    HUDTemplateText* text = Text();
    if (key == "parent") {
        return Word(l, &d.parentTag);
    }
    if (key == "flags") {
        return Int(l, 1, 0xFFFFFFFFu, &d.flags);
    }
    if (key == "origin") {
        return Int(l, 1, 8, &d.origin);
    }
    if (key == "position") {
        return l.words.size() == 3 && Float(l, 1, &d.position[0]) && Float(l, 2, &d.position[1]);
    }
    if (key == "size") {
        return l.words.size() == 3 && Float(l, 1, &d.size[0]) && Float(l, 2, &d.size[1]);
    }
    if (key == "rotation") {
        return Float(l, 1, &d.rotation);
    }
    if (key == "opacity") {
        return Int(l, 1, 255, &d.opacity);
    }
    if (key == "fill") {
        return Int(l, 1, 255, &d.fillMode);
    }
    if (key == "blend") {
        return Int(l, 1, 255, &d.blendMode);
    }
    if (key == "shape") {
        return Int(l, 1, 2, &d.shapeType);
    }
    if (key == "zorder") {
        return Int(l, 1, 255, &d.zOrder);
    }
    if (key == "corner") {
        return Float(l, 1, &d.cornerRadius);
    }
    if (key == "background" || key == "foreground" || key == "border") {
        u32* colour =
            key == "background" ? &d.backgroundColor : (key == "foreground" ? &d.foregroundColor : &d.borderColor);
        // Colours are exactly eight hex digits without a prefix, as in 444444CC; the prefix is
        // added so that ParseUnsigned reads them as hex. The length test refuses short forms such
        // as FFF.
        return l.words.size() == 2 && l.words[1].size() == 8 && ParseUnsigned("0x" + l.words[1], 0xFFFFFFFFu, colour);
    }
    if (key == "image") {
        return Resource1(l, 1, &d.backgroundImage);
    }
    if (key == "uvoffset") {
        return l.words.size() == 3 && Float(l, 1, &d.imageUVOffset[0]) && Float(l, 2, &d.imageUVOffset[1]);
    }
    if (key == "uvscale") {
        return l.words.size() == 3 && Float(l, 1, &d.imageUVScale[0]) && Float(l, 2, &d.imageUVScale[1]);
    }
    if (key == "addressing") {
        return l.words.size() == 3 && Int(l, 1, 255, &d.imageAddressingU) && Int(l, 2, 255, &d.imageAddressingV);
    }
    if (key == "onfocus" || key == "onblur" || key == "onenter" || key == "onleave") {
        // The last branch stands for "onleave" without testing it, so a key added to the condition
        // above needs its own branch here.
        String* tag = key == "onfocus"   ? &d.focusGainedAction
                      : key == "onblur"  ? &d.focusLostAction
                      : key == "onenter" ? &d.pointerEnterAction
                                         : &d.pointerLeaveAction;
        return Word(l, tag);
    }
    // Takes the rest of the line rather than its words, so blanks inside the text survive and an
    // empty text is allowed. For a kind without a text block the key falls through to the final
    // false.
    if (key == "text" && text != nullptr) {
        text->text.Set(String(l.rest.c_str()));
        return true;
    }
    if (key == "textheight") {
        // This and the other text keys up to the font write to the list's fields when the kind has
        // no text block, which is how a list gets its text settings. "align" has no list field and
        // is refused there.
        return Float(l, 1, text != nullptr ? &text->height : &d.listTextHeight);
    }
    if (key == "letterspacing") {
        return Float(l, 1, text != nullptr ? &text->letterSpacing : &d.listLetterSpacing);
    }
    if (key == "linespacing") {
        return Float(l, 1, text != nullptr ? &text->lineSpacing : &d.listLineSpacing);
    }
    if (key == "monospaced") {
        return Int(l, 1, 255, text != nullptr ? &text->monospaced : &d.listMonospaced);
    }
    if (key == "encoding") {
        return Int(l, 1, 255, text != nullptr ? &text->encoding : &d.listEncoding);
    }
    if (key == "direction") {
        return Int(l, 1, 255, text != nullptr ? &text->direction : &d.listDirection);
    }
    if (key == "align" && text != nullptr) {
        return l.words.size() == 3 && Int(l, 1, 255, &text->alignmentH) && Int(l, 2, 255, &text->alignmentV);
    }
    if (key == "font") {
        return Resource1(l, 4, text != nullptr ? &text->font : &d.listFont);
    }
    if (key == "onpressed") {
        return Word(l, &d.buttonPressedAction);
    }
    if (key == "onclicked") {
        return Word(l, &d.buttonClickedAction);
    }
    if (key == "onchecked") {
        return Word(l, &d.checkCheckedAction);
    }
    if (key == "onunchecked") {
        return Word(l, &d.checkUncheckedAction);
    }
    if (key == "onvalidate") {
        return Word(l, &d.editValidateAction);
    }
    if (key == "onselect") {
        return Word(l, &d.listSelectionChangeAction);
    }
    if (key == "onchanged") {
        return Word(l, &d.sliderChangedAction);
    }
    if (key == "password") {
        return Int(l, 1, 255, &d.editPasswordMode);
    }
    if (key == "checked") {
        return Resource1(l, 1, &d.checkCheckedImage);
    }
    if (key == "unchecked") {
        return Resource1(l, 1, &d.checkUncheckedImage);
    }
    if (key == "thumb") {
        return Resource1(l, 1, &d.sliderThumbImage);
    }
    if (key == "value") {
        // A slider (kind 11) takes a signed value; for other kinds the value goes to the progress
        // field and must lie in 0..255. So -5 is valid for a slider only.
        return d.kind == 11 ? Signed16(l, &d.sliderValue) : Int(l, 1, 255, &d.progressValue);
    }
    if (key == "type") {
        return Int(l, 1, 255, d.kind == 11 ? &d.sliderType : &d.progressType);
    }
    if (key == "min") {
        return Signed16(l, &d.sliderMin);
    }
    if (key == "max") {
        return Signed16(l, &d.sliderMax);
    }
    if (key == "listflags") {
        return Int(l, 1, 255, &d.listFlags);
    }
    if (key == "itemheight") {
        return Float(l, 1, &d.listItemHeight);
    }
    if (key == "padding") {
        return l.words.size() == 3 && Float(l, 1, &d.listLeftPadding) && Float(l, 2, &d.listRightPadding);
    }
    if (key == "movie") {
        return Resource1(l, 16, &d.movie);
    }
    if (key == "rendermap") {
        return Resource1(l, 22, &d.renderMap);
    }
    if (key == "pixelmap") {
        return Resource1(l, 24, &d.pixelMap);
    }
    return false;
}

// The line must hold at least one word; the caller skips empty ones. `why` is set only on failure.
bool Reader::Apply(const Line& l, std::string* why) {
    const std::string& key = l.words[0];
    // Allowed anywhere in the text: it leaves the open record as it is, so that record's keys may
    // go on after it.
    if (key == "start") {
        String tag;
        if (!Word(l, &tag)) {
            *why = "start needs one action tag";
            return false;
        }
        mTemplate->SetStartActionTag(tag);
        return true;
    }
    if (key == "component" || key == "action" || key == "timer") {
        // All three are cleared before the new record is made, so the test below sees only what
        // this line created.
        mComponent = nullptr;
        mAction = nullptr;
        mTimer = nullptr;
        const String tag(l.words.size() >= 2 ? l.words[1].c_str() : "");
        if (key == "component") {
            u8 kind = 0;
            if (l.words.size() != 3 || !ParseKind(l.words[2], &kind)) {
                *why = "component needs a tag and a kind";
                return false;
            }
            mComponent = mTemplate->AddComponentDescription(tag, kind);
            // Set before the component's own keys are read, so a description needs only the values
            // that differ.
            if (mComponent != nullptr) {
                // What a new component of the tree starts with.
                mComponent->flags = 0x3;
                mComponent->opacity = 255;
                mComponent->zOrder = 127;
                mComponent->cornerRadius = 0.05f;
                mComponent->imageUVScale[0] = 1.0f;
                mComponent->imageUVScale[1] = 1.0f;
                mComponent->imageAddressingU = 1;
                mComponent->imageAddressingV = 1;
                mComponent->backgroundColor = 0x444444CC;
                mComponent->foregroundColor = 0xFFFFFFFF;
                mComponent->borderColor = 0x000000FF;
                // All four blocks get the defaults, whatever the kind, so the one Text() picks
                // later is already filled.
                for (HUDTemplateText* t :
                     {&mComponent->label, &mComponent->edit, &mComponent->check, &mComponent->button}) {
                    t->height = 0.5f;
                    t->letterSpacing = 0.05f;
                    t->lineSpacing = 0.05f;
                    // UTF-8, as the language files are.
                    t->encoding = 1;
                }
                mComponent->listEncoding = 1;
            }
        } else if (key == "action" && l.words.size() == 2) {
            mAction = mTemplate->AddActionDescription(tag);
        } else if (key == "timer" && l.words.size() == 2) {
            mTimer = mTemplate->AddTimerDescription(tag);
        }
        // Reached with nothing set when the template refused the tag or an action or timer line
        // did not have exactly two words.
        if (mComponent == nullptr && mAction == nullptr && mTimer == nullptr) {
            *why = key + " needs one tag, not empty and not used before";
            return false;
        }
        return true;
    }
    // Stays false when no record is open, so a key before the first one is reported as unknown.
    bool ok = false;
    if (mComponent != nullptr) {
        ok = ComponentKey(l);
    } else if (mAction != nullptr) {
        if (key == "command" && !l.rest.empty()) {
            // Each command line adds one more to the action, in the order of the text; a negative
            // result from Add counts as failure.
            ok = mAction->commands.Add(String(l.rest.c_str())) >= 0;
        } else if (key == "extra") {
            // Unlike a command, a later line replaces the earlier one, and it may be empty.
            mAction->extraText.Set(String(l.rest.c_str()));
            ok = true;
        }
    } else if (mTimer != nullptr) {
        if (key == "tick") {
            ok = Int(l, 1, 0xFFFFFFFFu, &mTimer->tickTime);
        } else if (key == "action") {
            ok = Word(l, &mTimer->actionTag);
        }
    }
    if (!ok) {
        *why = "bad or unknown key '" + key + "'";
    }
    return ok;
}

}  // namespace

// An empty result means failure. `error` must point to a string, as it is written without a null
// test.
std::string HudTemplateFromText(const std::string& text, std::string* error) {
    HUDTemplate* t = static_cast<HUDTemplate*>(HUDTemplate::Create());
    Reader reader(t);
    std::istringstream lines(text);
    std::string raw;
    u32 number = 0;
    std::string result;
    bool ok = true;
    while (ok && std::getline(lines, raw)) {
        // Counted before blank and comment lines are skipped, so the number in an error is the
        // line's place in the text, from 1.
        ++number;
        // getline removes only the line feed; in a text with CRLF ends the carriage return would
        // otherwise end up in rest.
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        Line line;
        std::istringstream words(raw);
        for (std::string word; words >> word;) {
            line.words.push_back(word);
        }
        // A comment needs its # as the first character after any blanks; later in a line it is
        // part of the value.
        if (line.words.empty() || line.words[0][0] == '#') {
            continue;
        }
        // Only blanks stand before the first word, so the first match is the key itself. In "
        // text Hi there" it is at 2, rest starts at 2 + 4 + 1 = 7 and is "Hi there". More blanks
        // after the first one stay in rest.
        const size_t keyAt = raw.find(line.words[0]);
        const size_t restAt = keyAt + line.words[0].size() + 1;
        // A key alone puts restAt past the end, where substr would throw.
        line.rest = restAt < raw.size() ? raw.substr(restAt) : "";
        std::string why;
        if (!reader.Apply(line, &why)) {
            *error = "line " + std::to_string(number) + ": " + why;
            ok = false;
        }
    }
    File out;
    // Opened only after every line has passed, so a bad description yields no partial bytes.
    if (ok && OpenMemoryFile(out, "")) {
        if (t->WriteFile(out)) {
            result = MemoryFileBytes(out);
        } else {
            *error = "the template could not be written";
        }
    }
    // Reached on success and on failure alike, after the bytes have been taken from the file.
    t->Release();
    return result;
}
