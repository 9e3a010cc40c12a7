// NotificationPopupAI: the notification queue, its show and hide, and the
// layouts of parameterised notifications.
//
// [SECTION] Helpers
// [SECTION] Tables
// [SECTION] Parameter string
// [SECTION] Show and layout
// [SECTION] Handlers

#include "menu/NotificationPopupAI.h"

#include <cmath>
#include <cstdio>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using model_helpers::Arg;
using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::kNil;
using OVXX::N;
using OVXX::S;
using OVXX::table;
using OVXX::user;

namespace {

// [SECTION] Helpers

constexpr const char* kModel = "NotificationPopupAI";
constexpr const char* kContainer = "WaitPopup.Container";
constexpr const char* kGeneric = "WaitPopup.Generic";
constexpr const char* kGenericLabel = "WaitPopup.NotificationTablet_Label_Text_Generic";
// Items per record in tPopupArguments, which is a flat table: type, text, display time, hide time,
// parameters. Record n starts at n * kRecord, and record 0 stays in the table for as long as it is
// on screen.
constexpr int kRecord = NotificationPopupAI::kRecordSize;
// Design ratio of the tablet HUDs and the container's height there.
constexpr float kDesignRatio = 1.6f;
constexpr float kContainerHeight = 100.5f;

// Nil alone counts as missing: false, 0 and an empty string all exist. Callers rely on this to
// tell an argument that was left out from one that was given as 0.
bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

// Script text of a value: strings as they are, numbers as "%g", booleans
// as "true" or "false", anything else empty.
std::string Text(const AIVariable& value) {
    if (value.type == AIVariable::kTypeString) {
        return value.ToString();
    }
    if (value.type == AIVariable::kTypeNumber) {
        char text[32];
        // "%g" keeps six significant digits, so 0.5 gives "0.5" but 1234567 gives "1.23457e+06".
        // Parameters that need long numbers exactly must arrive as strings.
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value.GetNumber()));
        return text;
    }
    if (value.type == AIVariable::kTypeBoolean) {
        return value.GetBoolean() ? "true" : "false";
    }
    return "";
}

// Folds ASCII letters only and leaves the other bytes alone, so multi-byte UTF-8 text survives.
// Types are compared in this form on both sides: the list read in onInit and the type arguments of
// the show and hide handlers.
std::string Lower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 'A' && byte <= 'Z') {
            c = static_cast<char>(byte - 'A' + 'a');
        }
    }
    return lower;
}

// A time in seconds: nil, non-numbers, negatives and non-finite values
// read 0.
float Seconds(const AIVariable& value) {
    if (value.type != AIVariable::kTypeNumber) {
        return 0.0f;
    }
    const float seconds = value.GetNumber();
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

// The scan in onHideNotification relies on a read past the end giving nil, which is how it finds
// the end of the queue.
AIVariable At(const AIVariable& t, int index) {
    return table.getAt(t, N(static_cast<float>(index)));
}

int Size(const AIVariable& t) {
    return OVXX::ToCount(table.getSize(t));
}

AIVariable Component(const AIVariable& u, const std::string& tag) {
    return hud.getComponent(u, S(tag.c_str()));
}

// Linear and case-sensitive; with duplicate keys the first entry wins. The pointer refers into the
// given list, so that list must outlive it and stay unchanged while it is in use.
const std::string* Find(const NotificationPopupAI::Parameters& parameters, const char* key) {
    for (const auto& entry : parameters) {
        if (entry.first == key) {
            return &entry.second;
        }
    }
    return nullptr;
}

// Missing components are skipped silently, because a "Show" entry tries a button, a label and an
// icon of the same name and a layout need not have all three.
void SetVisible(const AIVariable& component, bool visible) {
    if (Exists(component)) {
        hud.setComponentVisible(component, B(visible));
    }
}

// Image and UV of an icon container from five or more table items.
void ApplyIcon(const AIVariable& container, const AIVariable& icon, int image, int offset, int scale) {
    // The offset and scale arguments each give the index of the first of two neighbouring items.
    // Callers pass the positions because the icon tables order their items differently.
    hud.setComponentBackgroundImage(container, At(icon, image));
    hud.setComponentBackgroundImageUVOffset(container, At(icon, offset), At(icon, offset + 1));
    hud.setComponentBackgroundImageUVScale(container, At(icon, scale), At(icon, scale + 1));
    hud.setComponentVisible(container, B(true));
}

// Puts a backslash before the three characters that DecodeParameters treats specially, so "a=b;c"
// becomes "a\=b\;c" and keys or values may contain separators.
void AppendEscaped(std::string& out, const std::string& text) {
    for (const char c : text) {
        if (c == '\\' || c == ';' || c == '=') {
            out += '\\';
        }
        out += c;
    }
}

}  // namespace

// [SECTION] Tables

#define NOTIFICATION_HANDLER(name) OVXX_HANDLER_ENTRY(NotificationPopupAI, name)

// The one entry has an empty name, as do the closing entries of the two tables below, so the model
// declares no states.
const OVXX::StateDescriptor* NotificationPopupAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* NotificationPopupAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {NOTIFICATION_HANDLER(onInit),
                                                            NOTIFICATION_HANDLER(onInstantHide),
                                                            NOTIFICATION_HANDLER(onClickedButton),
                                                            NOTIFICATION_HANDLER(onMouseOnButton),
                                                            NOTIFICATION_HANDLER(onHideNotification),
                                                            NOTIFICATION_HANDLER(onShowNotification),
                                                            NOTIFICATION_HANDLER(onPopupHasDisappeared),
                                                            NOTIFICATION_HANDLER(onChangePositionOfNotification),
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* NotificationPopupAI::GetVariables() {
    using namespace model_helpers;
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bIsHiding", kBoolean},
                                                              {"nCurrentId", kNumber},
                                                              {"bIsDisplayed", kBoolean},
                                                              {"htParameters", kHashtable},
                                                              {"sNotifParameter", kString},
                                                              {"tPopupArguments", kTable},
                                                              {"sNotifCallbackAI", kString},
                                                              {"nPopupArgumentsSize", kNumber},
                                                              {"tPopupTypeAvailable", kTable},
                                                              {"sNotifCallbackHandler", kString},
                                                              {"", 0}};
    return kVariables;
}

#undef NOTIFICATION_HANDLER

OVXX_EXPORT_COMPILED_MODEL(NotificationPopupAI)

// [SECTION] Parameter string

std::string NotificationPopupAI::EncodeParameters(const Parameters& parameters) {
    // Flattens the pairs into one string so that a whole parameter set fits in a single queue
    // item. Each pair ends with ';': Type "Promo" and Label.Title "A;B" give
    // "Type=Promo;Label.Title=A\;B;". Order and duplicates are kept.
    std::string text;
    for (const auto& entry : parameters) {
        AppendEscaped(text, entry.first);
        text += '=';
        AppendEscaped(text, entry.second);
        text += ';';
    }
    return text;
}

// Reverses EncodeParameters in one pass, collecting characters into the key until the first bare
// '=' and into the value after it. Later bare '=' signs belong to the value, so "a=b=c" reads as
// key "a", value "b=c".
NotificationPopupAI::Parameters NotificationPopupAI::DecodeParameters(const std::string& text) {
    Parameters parameters;
    std::string key;
    std::string value;
    bool inValue = false;
    bool any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            // A backslash at the very end has nothing to escape and is dropped; the pair collected
            // so far is still added after the loop.
            if (i + 1 >= text.size()) {
                break;
            }
            c = text[++i];
            (inValue ? value : key) += c;
            any = true;
        } else if (c == ';') {
            // An empty piece, as in ";;", adds nothing. A piece with just "=" does add a pair with
            // empty key and value, since inValue is set, and that keeps the round trip exact.
            if (any || inValue) {
                parameters.emplace_back(key, value);
            }
            key.clear();
            value.clear();
            inValue = false;
            any = false;
        } else if (c == '=' && !inValue) {
            inValue = true;
        } else {
            (inValue ? value : key) += c;
            any = true;
        }
    }
    // Accepts a last pair that has no closing ';'.
    if (any || inValue) {
        parameters.emplace_back(key, value);
    }
    return parameters;
}

// [SECTION] Show and layout

void NotificationPopupAI::hideNotificationChildren(const AIVariable& hContainer) {
    // Clears whatever layout the previous notification left on, both its visibility and its active
    // state, so that showNextNotification can turn on just the one it needs.
    const int count = OVXX::ToCount(hud.getContainerChildCount(hContainer));
    for (int i = 0; i < count; ++i) {
        const AIVariable child = hud.getContainerChildAt(hContainer, N(static_cast<float>(i)));
        hud.setComponentVisible(child, B(false));
        hud.setComponentActive(child, B(false));
    }
}

void NotificationPopupAI::applyNotificationParameters(const Parameters& parameters) {
    const AIVariable u = GetLinkedUser();
    // This Type selects the layout and keeps its case, since component names are built from it. It
    // is separate from the lower-case type in item 0 of the record, which serves for filtering and
    // hiding.
    const std::string* type = Find(parameters, "Type");
    if (type == nullptr) {
        OVXX::log.warning(S("[Notifications] No Type defined"));
        return;
    }
    const AIVariable layout = Component(u, "WaitPopup." + *type);
    if (!Exists(layout)) {
        OVXX::log.warning(S("[Notification] Type "), S(type->c_str()), S(" doesn't exist"));
        return;
    }
    hud.setComponentVisible(layout, B(true));
    hud.setComponentActive(layout, B(true));
    hud.setComponentIgnoredByPointer(layout, B(false));
    const std::string suffix = "_" + *type;

    for (const auto& [key, value] : parameters) {
        const size_t dot = key.find('.');
        // Keys without a dot, such as Type, CallbackAI and Parameter, are not layout instructions;
        // they are read by name elsewhere.
        if (dot == std::string::npos) {
            continue;
        }
        const std::string kind = key.substr(0, dot);
        const size_t end = key.find('.', dot + 1);
        // The name ends at a second dot, and the rest of the key is ignored. For "Label.Title.2"
        // the dots are at 5 and 11, so 11 - 5 - 1 = 5 characters give "Title"; with Type "Promo"
        // the label is "WaitPopup.NotificationTablet_Label_Title_Promo".
        const std::string name = key.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);
        const std::string label = "WaitPopup.NotificationTablet_Label_" + name + suffix;
        const std::string icon = "WaitPopup.NotificationTablet_ContainerPct_" + name + suffix;
        if (kind == "Label") {
            const AIVariable component = Component(u, label);
            if (Exists(component)) {
                hud.setLabelText(component, S(value.c_str()));
            } else {
                OVXX::log.warning(S("[Notification] Unknown Component "), S(label.c_str()));
            }
        } else if (kind == "IconShop") {
            const AIVariable container = Component(u, icon);
            if (!Exists(container)) {
                OVXX::log.warning(S("[Notification] Unknown Component "), S(icon.c_str()));
                continue;
            }
            // The event must be handled before the next line runs, because tIconData is read
            // straight afterwards as its answer; a queued event would leave the data of an earlier
            // request there.
            user.sendEventImmediate(u, S("HUDPeltoShopAI"), S("onGetIconData"), S(value.c_str()));
            const AIVariable data = user.getAIVariable(u, S("HUDPeltoShopAI"), S("tIconData"));
            if (Size(data) == 0) {
                continue;
            }
            // Items 0-1 UV offset, 2-3 UV scale, 6 image.
            ApplyIcon(container, data, 6, 0, 2);
        } else if (kind == "Show") {
            const AIVariable number = OVXX::string.toNumber(S(value.c_str()));
            // Just a converted value equal to 0 hides; any other result, including one that is not
            // a number, shows.
            const bool visible = !(number.type == AIVariable::kTypeNumber && number.GetNumber() == 0.0f);
            SetVisible(Component(u, "WaitPopup.CommonTablet_Button_" + name + suffix), visible);
            SetVisible(Component(u, label), visible);
            // Entries take effect in list order. An icon entry after a "Show" of 0 for the same
            // name makes the container visible again, while the reverse order leaves it hidden.
            SetVisible(Component(u, icon), visible);
        } else if (kind == "Special") {
            const AIVariable container = Component(u, icon);
            AIVariable data = kNil;
            if (value == "Facebook") {
                data = user.getAIVariable(u, S("FacebookAI"), S("tFacebookIconData"));
            } else if (value == "Challenge") {
                data = user.getAIVariable(u, S("ChallengeAI"), S("tChallengeIconData"));
            }
            // Any value other than the two above leaves data nil, and the container then stays as
            // the layout has it.
            if (Exists(data) && Exists(container)) {
                // Items 0-1 UV scale, 2-3 UV offset, 4 image.
                ApplyIcon(container, data, 4, 2, 0);
            }
        } else {
            OVXX::log.warning(S("[Notification] Unknown Component Type : "), S(kind.c_str()));
        }
    }
    // A shown strike-through line lies across the old price its layout
    // draws, whatever the number's width.
    const AIVariable strike = Component(u, "WaitPopup.NotificationTablet_ContainerPct_Strikethrough" + suffix);
    // Tested after the loop because "Show" entries may have hidden or revealed the line, and the
    // price label must already hold its final text to be measured against.
    if (Exists(strike) && hud.isComponentVisible(strike).IsTrue()) {
        model_helpers::FitStrikethrough(strike, Component(u, "WaitPopup.NotificationTablet_Label_PricePromo" + suffix));
    }
}

// Starts record 0 if nothing is on screen and the queue is not empty; otherwise it changes nothing
// on the running notification, so it may be called after any change to the queue. The record is
// not removed here: onPopupHasDisappeared does that once the popup is gone.
void NotificationPopupAI::showNextNotification() {
    const AIVariable u = GetLinkedUser();
    const AIVariable container = Component(u, kContainer);
    const AIVariable generic = Component(u, kGeneric);
    const AIVariable label = Component(u, kGenericLabel);
    const AIVariable queue = GetVariable(S("tPopupArguments"));
    const bool displayed = GetVariable(S("bIsDisplayed")).IsTrue();
    const bool empty = Size(queue) == 0;
    // With nothing shown and nothing waiting, the container is made fully transparent.
    if (!displayed && empty) {
        hud.setComponentOpacity(container, N(0.0f));
    }
    if (displayed || empty) {
        return;
    }

    const AIVariable type = At(queue, 0);
    const AIVariable text = At(queue, 1);
    const AIVariable displayTime = At(queue, 2);
    const AIVariable hideTime = At(queue, 3);
    const AIVariable parameters = At(queue, 4);

    hideNotificationChildren(container);
    // Nil parameters mean a plain text notification: it uses the generic layout and lets the
    // pointer pass through, as it offers nothing to click.
    if (!Exists(parameters)) {
        hud.setComponentIgnoredByPointer(container, B(true));
        hud.setComponentVisible(generic, B(true));
        hud.setLabelText(label, text);
    } else {
        const Parameters decoded = DecodeParameters(Text(parameters));
        applyNotificationParameters(decoded);
        const std::string* model = Find(decoded, "CallbackAI");
        const std::string* handler = Find(decoded, "CallbackHandler");
        const std::string* parameter = Find(decoded, "Parameter");
        // Model and handler count only as a pair. If either is missing, all three stored callback
        // values are blanked, so nothing from the previous notification carries over, and the
        // container ignores the pointer.
        const bool callback = model != nullptr && handler != nullptr;
        SetVariable(S("sNotifCallbackAI"), S(callback ? model->c_str() : ""));
        SetVariable(S("sNotifCallbackHandler"), S(callback ? handler->c_str() : ""));
        SetVariable(S("sNotifParameter"), S(callback && parameter != nullptr ? parameter->c_str() : ""));
        hud.setComponentIgnoredByPointer(container, B(!callback));
    }

    // A new id for each notification lets a late timer be recognised. If notification 7 is hidden
    // early and 8 is showing, the timer of 7 still arrives with id 7 and onHideNotification
    // discards it.
    const AIVariable id = N(GetVariable(S("nCurrentId")).ToNumber() + 1.0f);
    SetVariable(S("nCurrentId"), id);
    const float display = Seconds(displayTime);
    // A display time of 0 posts no timer, so the notification stays until someone sends
    // onHideNotification. The posted arguments follow that handler's order: type, text, hide time,
    // id; the nil text leaves the label alone.
    if (display > 0.0f) {
        PostEvent(N(display), S("onHideNotification"), type, kNil, hideTime, id);
    }
    hud.callAction(u, S("WaitPopup.Show"));
    SetVariable(S("bIsDisplayed"), B(true));
}

// [SECTION] Handlers

int NotificationPopupAI::onInit(int, const AIVariable*) {
    const AIVariable size = GetVariable(S("nPopupArgumentsSize"));
    // A mismatch is only reported. The code goes on with kRecord, because the item offsets are
    // fixed in the handlers.
    if (!(size == static_cast<float>(kRecord))) {
        OVXX::log.warning(S("[Notifications] nPopupArgumentsSize is "), size, S(": records are "),
                          N(static_cast<float>(kRecord)), S(" items long, using "), N(static_cast<float>(kRecord)));
    }
    const AIVariable version = peltoSave::getSessionDictionary(S("Version"));
    const AIVariable available = peltoSave::getSessionString(version, S("sNotificationTypeAvailable"));
    // Without a string list, setup ends here: the table of types stays as it was and the WaitPopup
    // HUD is not created.
    if (available.type != AIVariable::kTypeString) {
        return 0;
    }
    std::string list = Lower(available.ToString());
    // A list with a single type gets a trailing comma, "promo" becoming "promo,", so that explode
    // finds a separator in every case.
    if (list.find(',') == std::string::npos) {
        list += ',';
    }
    const AIVariable types = GetVariable(S("tPopupTypeAvailable"));
    table.empty(types);
    OVXX::string.explode(S(list.c_str()), types, S(","));

    const AIVariable u = GetLinkedUser();
    // The instance has to exist before the container is looked up, since the "WaitPopup" prefix in
    // the component names refers to it.
    hud.newTemplateInstance(u, S("HUDNotificationTablet"), S("WaitPopup"));
    const AIVariable container = Component(u, kContainer);
    hud.setComponentIgnoredByPointer(container, B(true));
    const float ratio = application.getCurrentUserViewportAspectRatio().ToNumber();
    // The full height stands when the viewport gives no usable ratio. Otherwise the height is
    // largest at 1.6 and shrinks on both sides: 4:3 gives 100.5 * 1.333 / 1.6 = 83.75, and 16:9
    // gives 100.5 * 1.6 / 1.778 = 90.45.
    float height = kContainerHeight;
    if (std::isfinite(ratio) && ratio > 0.0f) {
        height =
            ratio < kDesignRatio ? kContainerHeight * ratio / kDesignRatio : kContainerHeight * kDesignRatio / ratio;
    }
    hud.setComponentSize(container, N(100.0f), N(height));
    return 0;
}

int NotificationPopupAI::onShowNotification(int count, const AIVariable* arguments) {
    const AIVariable queue = GetVariable(S("tPopupArguments"));
    // Argument 5 marks a request that is worth showing only at once: it is dropped silently if a
    // notification is on screen or waiting.
    if (Arg(count, arguments, 5).IsTrue() && (GetVariable(S("bIsDisplayed")).IsTrue() || Size(queue) > 0)) {
        return 0;
    }
    const std::string type = Lower(Text(Arg(count, arguments, 0)));
    // "debug" passes without being in the list of enabled types.
    if (type != "debug" && !table.contains(GetVariable(S("tPopupTypeAvailable")), S(type.c_str())).IsTrue()) {
        const std::string message =
            "[HUD] Trying to show a notification message for a type which is not enabled on this version ( Type : " +
            type + " )";
        OVXX::log.message(S(message.c_str()));
        return 0;
    }
    // The limit counts items, not records, and includes the record on screen.
    if (Size(queue) >= kMaxRecords * kRecord) {
        OVXX::log.warning(S("[Notifications] The queue is full ("), N(static_cast<float>(kMaxRecords)),
                          S(" notifications): request dropped ( Type : "), S(type.c_str()), S(" )"));
        return 0;
    }
    const AIVariable text = Arg(count, arguments, 1);
    // Both times are stored as plain numbers of 0 or more, so that onHideNotification can compare
    // a waiting record's display time with 0.
    const AIVariable displayTime = N(Seconds(Arg(count, arguments, 2)));
    const AIVariable hideTime = N(Seconds(Arg(count, arguments, 3)));

    AIVariable parameters = kNil;
    // Declared outside the block so that the text behind parameters is still there when the record
    // is added to the queue below.
    std::string encoded;
    // Argument 4 is just a flag; the entries come from htParameters, which the sender must fill
    // beforehand. They are copied into a string here, so refilling htParameters for the next
    // request does not alter a queued one.
    if (Arg(count, arguments, 4).IsTrue()) {
        const AIVariable source = GetVariable(S("htParameters"));
        Parameters entries;
        const int size = OVXX::ToCount(hashtable.getSize(source));
        for (int i = 0; i < size; ++i) {
            const AIVariable index = N(static_cast<float>(i));
            entries.emplace_back(Text(hashtable.getKeyAt(source, index)), Text(hashtable.getAt(source, index)));
        }
        encoded = EncodeParameters(entries);
        parameters = S(encoded.c_str());
    }

    // Plain notifications go to the end, while parameterised ones overtake everything that waits.
    // Several of them therefore come out newest first: with A on screen, adding B and then C gives
    // A, C, B.
    if (Size(queue) == 0 || !Exists(parameters)) {
        table.add(queue, S(type.c_str()));
        table.add(queue, text);
        table.add(queue, displayTime);
        table.add(queue, hideTime);
        table.add(queue, parameters);
    } else {
        // Second place, right behind the record on screen.
        const AIVariable second = N(static_cast<float>(kRecord));
        // Inserted last item first, each at the same index, so every insert pushes the earlier
        // ones back. The record ends up in the usual order: type at 5, text at 6, display time at
        // 7, hide time at 8, parameters at 9.
        table.insertAt(queue, second, parameters);
        table.insertAt(queue, second, hideTime);
        table.insertAt(queue, second, displayTime);
        table.insertAt(queue, second, text);
        table.insertAt(queue, second, S(type.c_str()));
    }
    // Shows the new record if the screen is free; otherwise it waits for onPopupHasDisappeared.
    showNextNotification();
    return 0;
}

int NotificationPopupAI::onHideNotification(int count, const AIVariable* arguments) {
    const std::string type = Lower(Text(Arg(count, arguments, 0)));
    const AIVariable text = Arg(count, arguments, 1);
    const AIVariable hideTime = Arg(count, arguments, 2);
    const AIVariable id = Arg(count, arguments, 3);
    const AIVariable queue = GetVariable(S("tPopupArguments"));
    if (Size(queue) == 0) {
        return 0;
    }
    // Only requests that carry an id are checked, as the timers from showNextNotification do. A
    // request without one applies to whatever matches its type.
    if (Exists(id) &&
        !(id.type == AIVariable::kTypeNumber && id.GetNumber() == GetVariable(S("nCurrentId")).ToNumber())) {
        OVXX::log.message(S("[Notifications] Menu is already hidden"));
        return 0;
    }
    const AIVariable u = GetLinkedUser();
    const AIVariable sought = S(type.c_str());
    // Record 0 is hidden only if it matches and is not already on its way out; a second request
    // during the hide falls through to the waiting records.
    if (OVXX::string.contains(At(queue, 0), sought).IsTrue() && !GetVariable(S("bIsHiding")).IsTrue()) {
        // A hide time given as 0 is honoured and hides at once; the record's own time is used only
        // when the argument is nil.
        const float hide = Seconds(Exists(hideTime) ? hideTime : At(queue, 3));
        if (Exists(text)) {
            hud.setLabelText(Component(u, kGenericLabel), text);
        }
        hud.finishAction(u, S("WaitPopup.Show"));
        // Set before the event below, because onPopupHasDisappeared clears the flag while the
        // event is handled. Setting it afterwards would leave it true and block the next hide.
        SetVariable(S("bIsHiding"), B(true));
        if (hide > 0.0f) {
            // The action takes milliseconds, so 0.5 seconds is passed as 500. On this path the
            // record stays in the queue until onPopupHasDisappeared arrives.
            hud.callAction(u, S("WaitPopup.Hide"), N(hide * 1000.0f));
        } else {
            user.sendEventImmediate(u, S(kModel), S("onPopupHasDisappeared"));
        }
        return 0;
    }
    if (!table.contains(queue, sought).IsTrue()) {
        return 0;
    }
    // Looks through the waiting records, starting at 1 because record 0 was dealt with above, and
    // stops at the first nil type, which marks the end of the queue.
    for (int i = 1;; ++i) {
        const int at = i * kRecord;
        const AIVariable recordType = At(queue, at);
        if (!Exists(recordType)) {
            break;
        }
        // Picks the first match with display time 0, one that would otherwise stay up until told
        // to hide. Its hide request has come before it was shown, so it gets one second on screen
        // instead; records with a time of their own end by themselves.
        if (OVXX::string.contains(recordType, sought).IsTrue() && At(queue, at + 2) == 0.0f) {
            table.setAt(queue, N(static_cast<float>(at + 2)), N(1.0f));
            if (Exists(text)) {
                table.setAt(queue, N(static_cast<float>(at + 1)), text);
            }
            if (Exists(hideTime)) {
                table.setAt(queue, N(static_cast<float>(at + 3)), N(Seconds(hideTime)));
            }
            break;
        }
    }
    return 0;
}

int NotificationPopupAI::onPopupHasDisappeared(int, const AIVariable*) {
    OVXX::log.message(S("[HUD] Notification is now hidden, calling next popup"));
    const AIVariable queue = GetVariable(S("tPopupArguments"));
    // Drops the whole front record, one item at a time, so that the next record starts at index 0
    // again.
    for (int i = 1; i <= kRecord; ++i) {
        table.removeFirst(queue);
    }
    // Both flags must be cleared before showNextNotification, which returns at once while
    // bIsDisplayed is true.
    SetVariable(S("bIsDisplayed"), B(false));
    SetVariable(S("bIsHiding"), B(false));
    showNextNotification();
    return 0;
}

int NotificationPopupAI::onInstantHide(int, const AIVariable*) {
    // A hide already in progress is left to finish. The queue and the flags are not touched here.
    if (!GetVariable(S("bIsHiding")).IsTrue()) {
        hud.callAction(GetLinkedUser(), S("WaitPopup.InstantHide"));
    }
    return 0;
}

int NotificationPopupAI::onClickedButton(int count, const AIVariable* arguments) {
    const AIVariable model = GetVariable(S("sNotifCallbackAI"));
    const AIVariable handler = GetVariable(S("sNotifCallbackHandler"));
    if (Exists(model) && Exists(handler)) {
        // The receiver gets the button's own argument first and the notification's stored
        // Parameter second.
        user.sendEvent(GetLinkedUser(), model, handler, Arg(count, arguments, 0), GetVariable(S("sNotifParameter")));
    }
    return 0;
}

int NotificationPopupAI::onMouseOnButton(int, const AIVariable*) {
    return 0;
}

int NotificationPopupAI::onChangePositionOfNotification(int count, const AIVariable* arguments) {
    const AIVariable u = GetLinkedUser();
    // Only the placement changes; the queue, the flags and any running timer stay as they are.
    hud.setComponentPosition(Component(u, kContainer), Arg(count, arguments, 0), Arg(count, arguments, 1));
    return 0;
}
