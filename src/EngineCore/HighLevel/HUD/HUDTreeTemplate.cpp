// HUDTree::InstantiateTemplate: a template's descriptions become live
// components, actions and timers tagged prefix + "." + tag.
//
// [SECTION] component properties
// [SECTION] command texts
// [SECTION] instantiation

#include <cstring>

#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/HUD/HUDTemplate.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"

namespace {

// Builds live HUD objects from a template in passes whose order matters: components, parent links,
// timers, empty actions, action programs, event and timer bindings, and last the start action.
// Each pass finds earlier objects again by full tag, so references may point forward in the
// template's tables. ApplyDescription copies the properties of a component and hands the
// kind-specific ones to ApplyKindPart. CompileCommand turns a command text into one command of an
// action, resolving object references to tokens as it goes.
constexpr u32 kMaxStringArgument = 1023;
// Exclusive limit on prefix plus tag: a sum of 1023 bytes passes, 1024 does not.
constexpr u32 kMaxFullTag = 1024;
// Number texts are parsed from at most this many bytes, though the whole argument is skipped over.
constexpr u32 kMaxNumberText = 16;

u32 FloatBits(float value) {
    // Copying the bytes avoids the undefined behaviour of reading a float through an integer
    // pointer; 1.0f gives 0x3F800000.
    u32 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// [SECTION] component properties

template <typename T>
void StoreIfDifferent(HUDElement* c, T& field, T value) {
    // An unchanged value leaves the text draw cache valid, so only real changes cost a rebuild.
    if (field != value) {
        field = value;
        c->SetTextDrawCacheStale(true);
    }
}

void SetFlag(HUDElement* c, u32 flag, bool on) {
    c->flags = on ? (c->flags | flag) : (c->flags & ~flag);
}

// Text fields of a button, label or check; an edit's text is set before.
void ApplyText(HUDElement* c, const HUDTemplateText& t) {
    const u32 length = t.text.GetTextLength();
    // The lengths are compared first, so memcmp reads no further than either text.
    if (length != c->text.GetTextLength() || std::memcmp(c->text.GetText(), t.text.GetText(), length) != 0) {
        c->text.Set(t.text);
        c->SetTextDrawCacheStale(true);
        c->CacheTextGlyphs();
    }
    StoreIfDifferent(c, c->textHeight, t.height);
    StoreIfDifferent(c, c->textLetterSpacing, t.letterSpacing);
    StoreIfDifferent(c, c->textLineSpacing, t.lineSpacing);
    StoreIfDifferent(c, c->textAlignmentH, t.alignmentH);
    StoreIfDifferent(c, c->textAlignmentV, t.alignmentV);
    StoreIfDifferent(c, c->textMonospaced, t.monospaced);
    // The glyphs are cached again as well, since the same bytes can stand for other characters in
    // another encoding.
    if (c->textEncoding != t.encoding) {
        c->textEncoding = t.encoding;
        c->SetTextDrawCacheStale(true);
        c->CacheTextGlyphs();
    }
    StoreIfDifferent(c, c->textDirection, t.direction);
    c->SetFont(t.font);
}

void ApplyList(HUDElement* c, const HUDComponentDescription& d) {
    c->textHeight = d.listTextHeight;
    c->textLetterSpacing = d.listLetterSpacing;
    c->textLineSpacing = d.listLineSpacing;
    c->listTextLeftPadding = d.listLeftPadding;
    c->listTextRightPadding = d.listRightPadding;
    c->textMonospaced = d.listMonospaced;
    c->SetTextEncoding(d.listEncoding);
    c->textDirection = d.listDirection;
    c->SetFont(d.listFont);
    // Bits 0x04 and 0x10 are inverted: set, they turn selection or empty selection off. A value of
    // 0 thus gives a list with both allowed and the other four options off, and 0x21 one with
    // single selection and drag scrolling.
    const u8 f = d.listFlags;
    c->SetListMouseWheelScrolling((f & 0x08) != 0);
    c->SetListSingleSelection((f & 0x01) != 0);
    c->SetListSmoothScrolling((f & 0x02) != 0);
    c->SetListDragScrolling((f & 0x20) != 0);
    c->SetListSelectionEnabled((f & 0x04) == 0);
    c->SetListEmptySelectionAllowed((f & 0x10) == 0);
    c->listRowHeight = d.listItemHeight;
    c->listScrollBarWidth = d.listScrollBarWidth;
    c->listScrollBarArrowHeight = d.listArrowHeight;
    c->SetListItemsBackgroundImage(d.listItemImage);
    c->SetListItemsSelectedBackgroundImage(d.listSelectedItemImage);
    c->listItemsBackgroundColorOdd = d.listOddItemColor;
    c->listItemsBackgroundColorEven = d.listEvenItemColor;
    c->listItemsSelectedBackgroundColor = d.listSelectedItemColor;
    c->listItemsSelectedForegroundColor = d.listSelectedTextColor;
    c->listScrollBarBackgroundColor = d.listScrollBarColor;
    c->listScrollBarSliderColor = d.listSliderColor;
    c->listScrollBarArrowColor = d.listArrowColor;
    for (u32 i = 0; i < HUDComponentDescription::kScrollBarImageCount; ++i) {
        c->SetListScrollBarImage(i, d.listScrollBarImages[i]);
    }
}

// The component must have been created with the kind in the description, as the switch goes by the
// description alone.
void ApplyKindPart(HUDElement* c, const HUDComponentDescription& d) {
    switch (d.kind) {
        case HUDElement::kTypeButton:
            ApplyText(c, d.button);
            break;
        case HUDElement::kTypeLabel:
            ApplyText(c, d.label);
            break;
        case HUDElement::kTypeCheck:
            ApplyText(c, d.check);
            c->SetForegroundImage(d.checkCheckedImage);
            c->SetAlternateImage(d.checkUncheckedImage);
            break;
        case HUDElement::kTypeEdit:
            // The mode and the text go in through their setters first; ApplyText then compares
            // against the text already held and adds the remaining text fields.
            c->SetEditPasswordMode((d.editPasswordMode & 1) != 0);
            c->SetText(d.edit.text);
            ApplyText(c, d.edit);
            break;
        case HUDElement::kTypeList:
            ApplyList(c, d);
            break;
        case HUDElement::kTypeMovie:
            c->SetMovie(d.movie);
            break;
        case HUDElement::kTypeProgress:
            c->barType = d.progressType;
            c->progressValue = d.progressValue;
            break;
        case HUDElement::kTypeSlider: {
            c->barType = d.sliderType;
            c->sliderMin = d.sliderMin;
            c->sliderMax = d.sliderMax;
            // Clamped to the maximum first and the minimum second: 120 in a range of 0 to 100
            // becomes 100. If the range is reversed, the minimum wins.
            i16 value = d.sliderValue < d.sliderMax ? d.sliderValue : d.sliderMax;
            c->sliderValue = value > d.sliderMin ? value : d.sliderMin;
            c->SetForegroundImage(d.sliderThumbImage);
            break;
        }
        case HUDElement::kTypeRenderMap:
            c->SetRenderMap(d.renderMap);
            break;
        case HUDElement::kTypePixelMap:
            c->SetPixelMap(d.pixelMap);
            break;
        default:
            break;
    }
}

void ApplyDescription(HUDElement* c, const HUDComponentDescription& d) {
    c->origin = d.origin;
    c->position[0] = d.position[0];
    c->position[1] = d.position[1];
    // The angle is wrapped here, so a description may hold any number of turns.
    c->rotation = HUDAction::WrapAngle(d.rotation);
    c->SetSize(d.size[0], d.size[1]);
    c->SetVisible((d.flags & HUDElement::kFlagVisible) != 0);
    c->SetActive((d.flags & HUDElement::kFlagActive) != 0);
    const bool corrected = (d.flags & HUDElement::kFlagAspectRatioCorrected) != 0;
    // The flag changes the width the component is shown at, so cached text drawing is marked
    // stale, but only when the flag really flips.
    if (c->HasFlags(HUDElement::kFlagAspectRatioCorrected) != corrected) {
        SetFlag(c, HUDElement::kFlagAspectRatioCorrected, corrected);
        c->SetTextDrawCacheStale(true);
    }
    SetFlag(c, HUDElement::kFlagTextMipmapped, (d.flags & HUDElement::kFlagTextMipmapped) != 0);
    SetFlag(c, HUDElement::kFlagIgnoredByPointer, (d.flags & HUDElement::kFlagIgnoredByPointer) != 0);
    SetFlag(c, HUDElement::kFlagPixelAligned, (d.flags & HUDElement::kFlagPixelAligned) != 0);
    c->SetOpacity(d.opacity);
    c->backgroundImageUVOffset[0] = d.imageUVOffset[0];
    c->backgroundImageUVOffset[1] = d.imageUVOffset[1];
    c->backgroundImageUVScale[0] = d.imageUVScale[0];
    c->backgroundImageUVScale[1] = d.imageUVScale[1];
    c->backgroundImageAddressingU = d.imageAddressingU;
    c->backgroundImageAddressingV = d.imageAddressingV;
    c->SetBackgroundImage(d.backgroundImage);
    c->backgroundColor = d.backgroundColor;
    c->foregroundColor = d.foregroundColor;
    c->borderColor = d.borderColor;
    c->fillMode = d.fillMode;
    c->blendMode = d.blendMode;
    c->shapeType = d.shapeType;
    c->cornerRadius = d.cornerRadius;
    c->SetZOrder(d.zOrder);
    ApplyKindPart(c, d);
}

// [SECTION] command texts

// Decimal digits from *at, saturating; *at moves past them.
u32 ReadDigits(const u8* text, u32 length, u32* at) {
    // Without a digit at the start the result is 0 and the position stays put, so callers cannot
    // tell a missing number from a written 0.
    u32 value = 0;
    while (*at < length && text[*at] >= '0' && text[*at] <= '9') {
        const u32 digit = text[*at] - '0';
        // The test asks beforehand whether value * 10 + digit would pass 0xFFFFFFFF. At 429496729
        // a digit of 5 still fits exactly, while 6 saturates, and any further digits leave the
        // value there.
        value = value > (0xFFFFFFFFu - digit) / 10 ? 0xFFFFFFFFu : value * 10 + digit;
        ++*at;
    }
    return value;
}

// Moves *at past the next c; false (at the end) when there is none.
bool SkipPast(const u8* text, u32 length, u32* at, u8 c) {
    // Whatever stands before the wanted character is skipped without complaint, such as stray
    // letters after a number.
    while (*at < length && text[*at] != c) {
        ++*at;
    }
    if (*at >= length) {
        return false;
    }
    ++*at;
    return true;
}

// Full tag of a reference argument; empty when it would reach kMaxFullTag.
bool BuildFullTag(const String& prefix, const u8* value, u32 count, String& out) {
    // On failure out is left untouched and the caller treats the reference as not found.
    if (prefix.GetTextLength() + count >= kMaxFullTag) {
        return false;
    }
    out.Set(prefix);
    out.AppendBytes(count, value);
    return true;
}

// One command text into the action's program. A malformed text stops
// compiling at its first bad item; the command is still ended.
void CompileCommand(HUDTree& tree, HUDAction* action, const String& prefix, const String& command) {
    const u8* c = reinterpret_cast<const u8*>(command.GetText());
    const u32 n = command.GetTextLength();
    u32 i = 0;
    u32 code = 0;
    bool ok = true;
    // The text opens with a command code in angle brackets. Without it the code stays 0 and the
    // loop below stops at once, giving a command with no arguments.
    if (n != 0 && c[0] == '<') {
        i = 1;
        code = ReadDigits(c, n, &i);
        ok = SkipPast(c, n, &i, '>');
    }
    // Only the low eight bits of the code are kept, so 300 would become 44. The command is begun
    // even when the closing bracket is missing, to pair with EndCommand below.
    action->BeginCommand(static_cast<u8>(code & 0xFF));
    // Each item is a bracketed kind and byte count, split by a comma, followed by that many raw
    // bytes. Kind 1 with count 3 and the bytes 0.5 pushes the number 0.5. Since the length is
    // given, a value may itself contain brackets or commas.
    while (ok && i < n) {
        if (c[i] != '<') {
            break;
        }
        ++i;
        const u32 kind = ReadDigits(c, n, &i);
        if (!SkipPast(c, n, &i, ',')) {
            break;
        }
        const u32 count = ReadDigits(c, n, &i);
        // After a successful skip i is at most n, so n - i cannot wrap. Comparing this way round
        // also holds for a saturated count, where i + count could overflow.
        if (!SkipPast(c, n, &i, '>') || count > n - i) {
            break;
        }
        const u8* value = c + i;
        String full;
        switch (kind) {
            case 1:
            case 7: {
                float number = 0.0f;
                // Text that does not parse as a number pushes no argument.
                if (String::ParseFloat(reinterpret_cast<const char*>(value), count < kMaxNumberText ? count : kMaxNumberText,
                                       false, &number)) {
                    action->PushArgument(HUDAction::kValueNumber, FloatBits(number), nullptr);
                }
                break;
            }
            case 2: {
                String text;
                // Longer strings are cut to the limit, but the full count is still skipped
                // afterwards.
                text.SetBytes(count < kMaxStringArgument ? count : kMaxStringArgument, value);
                action->PushArgument(HUDAction::kValueString, 0, text.GetText());
                break;
            }
            case 3: {
                u32 at = 0;
                // Read as a number, so 1 or 25 means true, while 0 or a word such as yes, having
                // no leading digit, means false.
                const u32 flag = ReadDigits(value, count, &at);
                action->PushArgument(HUDAction::kValueBoolean, flag != 0 ? 1 : 0, nullptr);
                break;
            }
            case 4:
            case 5:
            case 6: {
                const void* object = nullptr;
                // References in the template carry bare tags, so the prefix is added to reach the
                // objects of this instance. They resolve because all components, timers and
                // actions are created before any command is compiled.
                if (BuildFullTag(prefix, value, count, full)) {
                    if (kind == 4) {
                        object = tree.GetComponentByTag(full.GetText());
                    } else if (kind == 5) {
                        object = tree.GetTimerByTag(full.GetText());
                    } else {
                        object = tree.GetActionByTag(full.GetText());
                    }
                }
                // An object that was not found is pushed as token 0, so the arguments after it
                // keep their positions.
                action->PushArgument(HUDAction::kValueObject, object != nullptr ? AIObjectTokens::Find(object) : 0,
                                     nullptr);
                break;
            }
            case 8: {
                u32 at = 0;
                // Unlike the other kinds this stores no value, just a number cut to eight bits for
                // PushRuntimeArgument.
                action->PushRuntimeArgument(static_cast<u8>(ReadDigits(value, count, &at) & 0xFF));
                break;
            }
            default:
                break;
        }
        // Moves by the declared count whatever the case above consumed, which also steps over
        // items of unknown kind.
        i += count;
    }
    action->EndCommand();
}

}  // namespace

// [SECTION] instantiation

bool HUDTree::InstantiateTemplate(const HUDTemplate* source, const char* prefix) {
    // Fails only on a null argument. Objects that cannot be created or found are passed over, and
    // the result is still true.
    if (source == nullptr || prefix == nullptr) {
        return false;
    }
    // With prefix menu, the tag ok becomes menu.ok.
    String p(prefix);
    p.AppendChar('.');
    String full;
    // The returned pointer refers to the shared buffer full, which the next call overwrites. Use
    // each result before asking for another.
    auto fullTag = [&](const String& tag) -> const char* {
        full.Set(p);
        full.Append(tag);
        return full.GetText();
    };
    const HUDTemplate::ComponentTable& components = source->GetComponentDescriptions();
    const HUDTemplate::ActionTable& actions = source->GetActionDescriptions();
    const HUDTemplate::TimerTable& timers = source->GetTimerDescriptions();

    // Root sorting is held off while components are added and moved under parents, then done once
    // for the final set of roots.
    SetSortingSuspended(true);
    for (u32 i = 0; i < components.GetCount(); ++i) {
        const HUDComponentDescription& d = *components.GetValueAt(i);
        HUDElement* component = CreateComponent(d.kind, fullTag(components.GetKeyAt(i)));
        if (component != nullptr) {
            ApplyDescription(component, d);
        }
    }
    // Linking needs its own pass, because a child may come before its parent in the table. A
    // component whose parent is not found stays a root.
    for (u32 i = 0; i < components.GetCount(); ++i) {
        const HUDComponentDescription& d = *components.GetValueAt(i);
        if (d.parentTag.IsEmpty()) {
            continue;
        }
        HUDElement* parent = GetComponentByTag(fullTag(d.parentTag));
        HUDElement* child = GetComponentByTag(fullTag(components.GetKeyAt(i)));
        if (parent != nullptr && child != nullptr) {
            parent->AddChild(child);
        }
    }
    SetSortingSuspended(false);
    SortRootComponents(true);

    for (u32 i = 0; i < timers.GetCount(); ++i) {
        HUDTimer* timer = CreateTimer(fullTag(timers.GetKeyAt(i)));
        if (timer != nullptr) {
            // The description counts in thousandths of the timer's unit: 250 becomes 0.25.
            timer->tickTime = static_cast<float>(timers.GetValueAt(i)->tickTime) * 0.001f;
        }
    }
    // Actions are created empty first, so that a command compiled below can refer to any of them,
    // including its own action or a later one.
    for (u32 i = 0; i < actions.GetCount(); ++i) {
        CreateAction(fullTag(actions.GetKeyAt(i)));
    }
    for (u32 i = 0; i < actions.GetCount(); ++i) {
        HUDAction* action = GetActionByTag(fullTag(actions.GetKeyAt(i)));
        if (action == nullptr) {
            continue;
        }
        const HUDActionDescription& d = *actions.GetValueAt(i);
        // Commands are appended in the order of the description.
        for (u32 c = 0; c < d.commands.GetCount(); ++c) {
            CompileCommand(*this, action, p, d.commands[c]);
        }
    }

    // Event slots hold events 1, 2, 3, 4, 7, 8, 5, 6 in that order.
    for (u32 i = 0; i < components.GetCount(); ++i) {
        HUDElement* component = GetComponentByTag(fullTag(components.GetKeyAt(i)));
        if (component == nullptr) {
            continue;
        }
        const HUDComponentDescription& d = *components.GetValueAt(i);
        auto bind = [&](HUDAction*& slot, const String& tag) {
            // An empty tag leaves the slot as it was. A tag that is given stores whatever the
            // lookup returns.
            if (!tag.IsEmpty()) {
                slot = GetActionByTag(fullTag(tag));
            }
        };
        // By the order above, slots 4 to 7 carry events 7, 8, 5 and 6, so focus comes before
        // pointer here although its event numbers are higher.
        bind(component->eventActions[4], d.focusGainedAction);
        bind(component->eventActions[5], d.focusLostAction);
        bind(component->eventActions[6], d.pointerEnterAction);
        bind(component->eventActions[7], d.pointerLeaveAction);
        // The two kind slots change meaning with the type. Lists use only the first, edits and
        // sliders only the second, and buttons and checks both.
        switch (component->GetType()) {
            case HUDElement::kTypeButton:
                bind(component->kindActionA, d.buttonPressedAction);
                bind(component->kindActionB, d.buttonClickedAction);
                break;
            case HUDElement::kTypeCheck:
                bind(component->kindActionA, d.checkCheckedAction);
                bind(component->kindActionB, d.checkUncheckedAction);
                break;
            case HUDElement::kTypeList:
                bind(component->kindActionA, d.listSelectionChangeAction);
                break;
            case HUDElement::kTypeEdit:
                bind(component->kindActionB, d.editValidateAction);
                break;
            case HUDElement::kTypeSlider:
                bind(component->kindActionB, d.sliderChangedAction);
                break;
            default:
                break;
        }
    }

    for (u32 i = 0; i < timers.GetCount(); ++i) {
        HUDTimer* timer = GetTimerByTag(fullTag(timers.GetKeyAt(i)));
        if (timer != nullptr) {
            // Timers were created before the actions, so their link has to wait until now.
            timer->action = GetActionByTag(fullTag(timers.GetValueAt(i)->actionTag));
        }
    }
    // Comes last, so that the action starts with its program compiled and the components and
    // timers it may use fully bound.
    if (!source->GetStartActionTag().IsEmpty()) {
        StartActionByTag(fullTag(source->GetStartActionTag()));
    }
    return true;
}
