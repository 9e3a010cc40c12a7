// HUDManagerAI: HUD instances, texts, the menu focus, transitions and the back key.
//
// [SECTION] Helpers
// [SECTION] Tables
// [SECTION] Instances
// [SECTION] Texts
// [SECTION] Focus
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Transitions
// [SECTION] Ratio bands
// [SECTION] Back key, feedback and sounds

#include "hud/HUDManagerAI.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::table;
using OVXX::user;

namespace {

using namespace model_helpers;

// [SECTION] Helpers

constexpr int kMaxNesting = 32;
// These two numbers are compared with the result of hud.getComponentType through IsType. The tree
// walks descend into the first kind, and loadTextLevel translates the second.
constexpr float kComponentContainer = 1.0f;
constexpr float kComponentLabel = 4.0f;

// Nil, numbers and booleans give an empty text, so callers can compare or search the result
// without a type check. A number is not converted here; Number does that.
std::string Text(const AIVariable& value) {
    return value.type == AIVariable::kTypeString ? std::string(value.ToString()) : std::string();
}

// A string value whose text lives in the string pool, for results.
AIVariable Pooled(const std::string& text) {
    return AIVariable::Concat(S(""), S(text.c_str()));
}

bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

bool Has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The search resumes behind the inserted text, so a replacement that contains the searched text
// ends: "a" to "aa" turns "ba" into "baa". An empty search text matches at each position and would
// loop forever, hence the early return.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) {
        return text;
    }
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Empty pieces are kept: "a;;b" gives "a", "" and "b", and an empty text gives one empty piece.
// Callers test the number of pieces, so dropping empty ones would change which case they take.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// A number as the log writes it ("%g").
std::string Number(const AIVariable& value) {
    // Nil is written as "nil" and a string passes unchanged. A boolean has no text here and comes
    // out empty.
    if (value.type != AIVariable::kTypeNumber) {
        return value.type == AIVariable::kTypeNil ? "nil" : Text(value);
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value.GetNumber()));
    return text;
}

// The type decides, not the content: a numeric string gives the fallback. A NaN is of number type
// and passes through, so callers that divide or compare have to cope with it.
float NumberOr(const AIVariable& value, float fallback) {
    return value.type == AIVariable::kTypeNumber ? value.GetNumber() : fallback;
}

// Two nils do not count as equal, so a failed query cannot match a missing constant. The
// comparison is exact, which suits the whole-number codes it is used for.
bool SameNumber(const AIVariable& a, const AIVariable& b) {
    return a.type == AIVariable::kTypeNumber && b.type == AIVariable::kTypeNumber && a.GetNumber() == b.GetNumber();
}

bool SessionBool(const char* dictionary, const char* entry) {
    const AIVariable index = peltoSave::getSessionDictionary(S(dictionary));
    return peltoSave::getSessionBool(index, S(entry)).IsTrue();
}

bool TabletMode() {
    return SessionBool("RunningVariables", "bTabletMode");
}

AIVariable Component(const AIVariable& hUser, const std::string& tag) {
    return hud.getComponent(hUser, S(tag.c_str()));
}

// A missing, negative, NaN or absurdly large count becomes 0, so the loops over children simply do
// not run. The comparison with 0 is false for NaN, which sends it to the same result.
int ChildCount(const AIVariable& component) {
    const float count = NumberOr(hud.getContainerChildCount(component), 0.0f);
    return count > 0.0f && count < 1e6f ? SaturateCast<int>(count) : 0;
}

bool IsType(const AIVariable& component, float type) {
    return SameNumber(hud.getComponentType(component), N(type));
}

void SetVisible(const AIVariable& component, bool visible) {
    hud.setComponentVisible(component, B(visible));
}

// Appends a text to a script table.
void Append(const AIVariable& list, const std::string& text) {
    table.add(list, S(text.c_str()));
}

// Logs the nesting warning once per walk.
void WarnDeepNesting(const char* what, bool* warned) {
    if (!*warned) {
        *warned = true;
        // The text spells out the limit, so a new value of kMaxNesting has to be repeated here.
        // The flag belongs to the method that starts the walk and is handed down by pointer, which
        // keeps one deep tree from filling the log.
        OVXX::log.warning(S("[HUD] HUDManagerAI."), S(what), S(" : components nested deeper than 32 levels"));
    }
}

}  // namespace

// [SECTION] Tables

#define HUDM_STATE(name) OVXX_STATE_ENTRY(HUDManagerAI, name)
#define HUDM_HANDLER(name) OVXX_HANDLER_ENTRY(HUDManagerAI, name)

// The entry with the empty name closes the table and has to stay last; the handler and variable
// tables end the same way.
const OVXX::StateDescriptor* HUDManagerAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        HUDM_STATE(Fade), HUDM_STATE(idle), HUDM_STATE(AnimationHUD), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* HUDManagerAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {HUDM_HANDLER(onInit),
                                                            HUDM_HANDLER(onStart),
                                                            HUDM_HANDLER(onClearHUD),
                                                            HUDM_HANDLER(onGoToMenu),
                                                            HUDM_HANDLER(onStartHUD),
                                                            HUDM_HANDLER(onEnterFrame),
                                                            HUDM_HANDLER(onFadeDarkMask),
                                                            HUDM_HANDLER(onKeyboardKeyUp),
                                                            HUDM_HANDLER(onReceiveAction),
                                                            HUDM_HANDLER(onAddHUDInstance),
                                                            HUDM_HANDLER(onAnimateHUDMenu),
                                                            HUDM_HANDLER(onFadeHUDFromName),
                                                            HUDM_HANDLER(onUpdateRatioBands),
                                                            HUDM_HANDLER(onSetBands43Visible),
                                                            HUDM_HANDLER(onAddMaskHUDInstance),
                                                            HUDM_HANDLER(onDestroyHUDInstance),
                                                            HUDM_HANDLER(onReceiveClickButton),
                                                            HUDM_HANDLER(onReceiveEnterButton),
                                                            HUDM_HANDLER(onReceiveLeaveButton),
                                                            HUDM_HANDLER(onAddPreloadHUDObject),
                                                            HUDM_HANDLER(onInitInGameComponents),
                                                            HUDM_HANDLER(onAddLoadingHUDInstance),
                                                            HUDM_HANDLER(onAddInputChangeListener),
                                                            HUDM_HANDLER(onRemovePreloadHUDObject),
                                                            HUDM_HANDLER(onChangeVisibleStateForHUD),
                                                            HUDM_HANDLER(onSetSpecialCharacterInText),
                                                            HUDM_HANDLER(onForceListenersNotification),
                                                            HUDM_HANDLER(onAddAlreadyCreatedHUDInstance),
                                                            HUDM_HANDLER(onReturnToNormalBackgroundColor),
                                                            HUDM_HANDLER(onCheckHasEnteredSelectedComponent),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef HUDM_STATE
#undef HUDM_HANDLER

// The methods reach these variables by name, as in GetVariable(S("sButtonTag")). The compiler does
// not check those strings, so renaming an entry means changing each use by hand.
const OVXX::VariableDescriptor* HUDManagerAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bLog", kBoolean},
                                                              {"sHudIn", kString},
                                                              {"bFadeIn", kBoolean},
                                                              {"sHudOut", kString},
                                                              {"bFadeOut", kBoolean},
                                                              {"sAIModel", kString},
                                                              {"tHUDMask", kTable},
                                                              {"xGUIData", kXml},
                                                              {"xLocData", kXml},
                                                              {"nOldInput", kNumber},
                                                              {"nFadeSpeed", kNumber},
                                                              {"sButtonTag", kString},
                                                              {"sHUDFadeIn", kString},
                                                              {"bIsOnButton", kBoolean},
                                                              {"htHUDPrefix", kHashtable},
                                                              {"sHUDFadeOut", kString},
                                                              {"sHUDLoading", kString},
                                                              {"tSizeButton", kTable},
                                                              {"sCurrentMenu", kString},
                                                              {"htHUDInstance", kHashtable},
                                                              {"sTextFontName", kString},
                                                              {"bPlaySoundBack", kBoolean},
                                                              {"bPlaySoundMove", kBoolean},
                                                              {"nViewportRatio", kNumber},
                                                              {"sMenuManagerAI", kString},
                                                              {"sTitleFontName", kString},
                                                              {"bIsAllHUDLoaded", kBoolean},
                                                              {"nFadeSpeedBasic", kNumber},
                                                              {"bIsLowResolution", kBoolean},
                                                              {"bPlaySoundSelect", kBoolean},
                                                              {"kCurrentLanguage", kNumber},
                                                              {"nAnimationHUDWay", kNumber},
                                                              {"sSpecialFontName", kString},
                                                              {"htHUDNameShortcut", kHashtable},
                                                              {"htSpecialCharacter", kHashtable},
                                                              {"nAnimationHUDSpeed", kNumber},
                                                              {"nBaseViewportRatio", kNumber},
                                                              {"tPreloadModelNames", kTable},
                                                              {"sPreloadModelPrefix", kString},
                                                              {"tFeedbackClickButton", kTable},
                                                              {"tHUDModelForceLoaded", kTable},
                                                              {"tInputChangeListener", kTable},
                                                              {"nAnimationHUDDirection", kNumber},
                                                              {"nCurrentAnimationHUDTime", kNumber},
                                                              {"tSpecificTreatmentExploder", kTable},
                                                              {"tSpecificTreatmentExploder2", kTable},
                                                              {"nNbFramesSinceLastReceivedAction", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(HUDManagerAI)

// [SECTION] Instances

AIVariable HUDManagerAI::getHUDName(const AIVariable& sTag) {
    // Takes the part before the first dot: "HUDMenuMain.Button_Idle" gives "HUDMenuMain". Without
    // a dot, find returns npos and substr keeps the whole text, so a bare screen name is accepted
    // as well.
    const std::string tag = Text(sTag);
    return Pooled(tag.substr(0, tag.find('.')));
}

// Finds the model that owns the screen of a tag. It answers an empty string, not nil, when no
// owner is known, and callers pass that on to user.hasAIModel or as the target of an event.
AIVariable HUDManagerAI::getHUDAIModel(const AIVariable& sTag) {
    const std::string name = Text(getHUDName(sTag));
    const AIVariable instances = GetVariable(S("htHUDInstance"));
    const AIVariable owner = hashtable.get(instances, S(name.c_str()));
    if (owner.type == AIVariable::kTypeString) {
        return owner;
    }
    // A tablet screen is registered under its own name and instantiated
    // under the non-tablet prefix its tags carry: the instance of that
    // prefix owns them.
    const AIVariable prefixes = GetVariable(S("htHUDPrefix"));
    const int count = SaturateCast<int>(NumberOr(hashtable.getSize(prefixes), 0.0f));
    for (int i = 0; i < count; ++i) {
        const AIVariable key = hashtable.getKeyAt(prefixes, N(static_cast<float>(i)));
        // Searches the prefixes by value. If "HUDShopTablet" was added with the prefix "HUDShop",
        // the tag "HUDShop.Back" has no instance of its own name; the loop meets the value
        // "HUDShop" and looks up the owner of "HUDShopTablet".
        if (Text(hashtable.get(prefixes, key)) == name) {
            const AIVariable prefixOwner = hashtable.get(instances, key);
            // An entry whose instance has no owner does not end the search, since another name can
            // share the same prefix.
            if (prefixOwner.type == AIVariable::kTypeString) {
                return prefixOwner;
            }
        }
    }
    OVXX::log.warning(S("[HUD] : no AI model is referenced for HUD "), S(name.c_str()), S(" ( "), S(Text(sTag).c_str()),
                      S(" )."));
    return S("");
}

// Records the menu being shown and tells the statistics and the models that depend on it. The old
// name is read first, because both statistics calls report it as the last page and the variable is
// overwritten below.
void HUDManagerAI::setCurrentMenu(const AIVariable& sMenu) {
    const std::string menu = Text(sMenu);
    const std::string current = Text(GetVariable(S("sCurrentMenu")));
    if (menu != current) {
        peltoBusiness::stopLogEventForStat(S("VisitMenu"), S("LastMenuPage"), S(current.c_str()));
    }
    // "None" closes the visit of the last page without opening a new one.
    if (menu != "None") {
        peltoBusiness::logEventForStat(S("VisitMenu"), B(true), S("Menu"), S(menu.c_str()), S("LastMenuPage"),
                                       S(current.c_str()));
    }
    SetVariable(S("sCurrentMenu"), S(menu.c_str()));
    const AIVariable u = GetLinkedUser();
    const bool main = Has(menu, "HUDMenuMain");
    // These are substring tests, so names that extend them, such as "HUDMenuMainTablet", count
    // too. Gift listening is switched on or off at each call, even when the menu stays the same.
    if (main || Has(menu, "HUDMenuMission1")) {
        user.sendEvent(u, S("GiftManagerAI"), S("onListenForGains"));
    } else {
        user.sendEvent(u, S("GiftManagerAI"), S("onStopListeningForGains"));
    }
    if (main) {
        user.sendEvent(u, S("InAppManagerAI"), S("onShowPromoNotifications"));
        if (user.hasAIModel(u, S("SponsorAI")).IsTrue()) {
            user.sendEvent(u, S("SponsorAI"), S("onMainMenuEnter"));
        }
    }
}

// Hides the root container of an instance and gives it the size that keeps the designed
// proportions in the current viewport. The caller, or a later transition, has to show it.
void HUDManagerAI::placeContainer(const std::string& prefix, bool loading) {
    const AIVariable container = Component(GetLinkedUser(), prefix + ".Container");
    SetVisible(container, false);
    const float ratio = NumberOr(GetVariable(S("nViewportRatio")), 0.0f);
    const float base = NumberOr(GetVariable(S("nBaseViewportRatio")), 0.0f);
    float width = 100.0f;
    // On a viewport narrower than designed the width is full and the height shrinks. With a base
    // of 16:9 and a 4:3 viewport, 1.333 * 100.5 / 1.778 gives about 75.4. The factor 100.5 makes
    // the result half a percent larger than the exact fit.
    float height = ratio * 100.5f / base;
    // On a viewport at least as wide as designed the height is full instead: a ratio of 2 gives
    // 1.778 * 100.5 / 2, about 89.3 wide. A loading screen skips this and keeps the full width, so
    // there its height becomes about 113 and passes the screen edge.
    if (!loading && !(ratio < base)) {
        width = base * 100.5f / ratio;
        height = 100.0f;
    }
    // No ratio measured yet (or none designed): the size stays.
    if (std::isfinite(width) && std::isfinite(height)) {
        hud.setComponentSize(container, N(width), N(height));
    }
}

// Registers a screen under its name, creates it if the name is new, fills in its texts and leaves
// it hidden. The name is the key of both tables, while the prefix is what the component tags start
// with.
void HUDManagerAI::addHUDInstance(const AIVariable& sName, const AIVariable& sOwner, const AIVariable& sFolder,
                                  const AIVariable& sPrefix) {
    const AIVariable u = GetLinkedUser();
    const std::string name = Text(sName);
    const std::string prefix = sPrefix.IsTrue() ? Text(sPrefix) : name;
    const bool log = GetVariable(S("bLog")).IsTrue();
    // The prefix is recorded before the instance is looked at, so a repeated call can give a known
    // name another prefix. getHUDAIModel, setButtonSelected and destroyHUDInstance rely on this
    // entry.
    const AIVariable prefixes = GetVariable(S("htHUDPrefix"));
    if (hashtable.contains(prefixes, S(name.c_str())).IsTrue()) {
        hashtable.set(prefixes, S(name.c_str()), S(prefix.c_str()));
    } else {
        hashtable.add(prefixes, S(name.c_str()), S(prefix.c_str()));
    }

    const AIVariable instances = GetVariable(S("htHUDInstance"));
    const AIVariable owner = hashtable.get(instances, S(name.c_str()));
    // Three cases follow. An unknown name is created, a known name with another owner is handed to
    // the new owner, and a known name with the same owner has its texts loaded again. The last two
    // do not instantiate the template a second time.
    if (!Exists(owner)) {
        if (log) {
            OVXX::log.message(S("[HUD] : HUDManagerAI.addHUDIstance ( "), S(name.c_str()), S(" ) creating HUD!"));
        }
        hashtable.add(instances, S(name.c_str()), sOwner);
        std::string templateName = name;
        // The folder goes in front of the template name unless the session says that the extra
        // content is integrated: folder "Pack" and name "HUDShop" give "Pack/HUDShop". The
        // registered name and the prefix stay without the folder.
        if (sFolder.IsTrue() && !SessionBool("DebugConfiguration", "bDLCIntegrated")) {
            templateName = Text(sFolder) + "/" + name;
        }
        const AIVariable created = OVXX::InvokeScriptAPI<1>(OVXX::Slot::hud_newTemplateInstance, u,
                                                            S(templateName.c_str()), S(prefix.c_str()));
        if (!created.IsTrue()) {
            OVXX::log.warning(S("[HUD] Error when try to create : "), S(templateName.c_str()), S(" With prefix : "),
                              S(prefix.c_str()));
        } else {
            loadText(S((prefix + ".Container").c_str()));
        }
    } else if (Text(owner) != Text(sOwner)) {
        if (log) {
            OVXX::log.message(S("[HUD] : HUDManagerAI.addHUDIstance ( "), S(name.c_str()), S(", "),
                              S(Text(sOwner).c_str()), S(" ) changing AIModel."));
        }
        hashtable.set(instances, S(name.c_str()), sOwner);
        loadText(S((prefix + ".Container").c_str()));
    } else {
        loadText(S((prefix + ".Container").c_str()));
    }
    // Runs in each of the cases, so adding a screen that is on display hides it again and resizes
    // it to the last measured ratio.
    placeContainer(prefix, false);
}

// Removes a screen from both tables and destroys its template instance. A name that was not
// registered is still tried as a prefix.
void HUDManagerAI::destroyHUDInstance(const AIVariable& sName) {
    const std::string name = Text(sName);
    hashtable.remove(GetVariable(S("htHUDInstance")), S(name.c_str()));
    const AIVariable prefixes = GetVariable(S("htHUDPrefix"));
    std::string prefix = name;
    // The stored prefix has to be read before its entry is removed, because the instance was
    // created under the prefix and not under the name.
    const AIVariable stored = hashtable.get(prefixes, S(name.c_str()));
    if (stored.type == AIVariable::kTypeString) {
        prefix = Text(stored);
        hashtable.remove(prefixes, S(name.c_str()));
    }
    hud.destroyTemplateInstance(GetLinkedUser(), S(prefix.c_str()));
    if (GetVariable(S("bLog")).IsTrue()) {
        OVXX::log.message(S("[HUD] : HUDManagerAI.destroyHUDInstance ( "), S(prefix.c_str()), S(" ) destroying!"));
    }
}

// Gives the word that marks platform-specific components in their tags. An operating system other
// than the two tested, a tablet included, counts as "PC".
std::string HUDManagerAI::platformWord() {
    const AIVariable os = korvaGame::getOSType();
    if (SameNumber(os, N(13.0f))) {
        return "PS3";
    }
    if (SameNumber(os, N(5.0f))) {
        return "XBOX";
    }
    return "PC";
}

// Shows the components of a whole screen that belong to the running platform. Components of other
// platforms are not hidden here, so the template is expected to start with them hidden.
void HUDManagerAI::showPlatformComponents(const AIVariable& sPrefix) {
    const std::string prefix = Text(sPrefix);
    const std::string word = platformWord();
    const AIVariable container = Component(GetLinkedUser(), prefix + ".Container");
    const int count = ChildCount(container);
    bool warned = false;
    for (int i = 0; i < count; ++i) {
        const AIVariable child = hud.getContainerChildAt(container, N(static_cast<float>(i)));
        if (!Exists(child)) {
            continue;
        }
        const std::string tag = Text(hud.getComponentTag(child));
        // The prefix is taken out before the search. Otherwise a screen called "HUDMenuPC" would
        // make its child "HUDMenuPC.Title" look like a PC component.
        if (Has(ReplaceAll(tag, prefix, ""), word.c_str())) {
            SetVisible(child, true);
        }
        // The walk goes on below each direct child, whether or not the child's own tag carries the
        // word. Deeper down, a container without the word ends its branch.
        showPlatformLevel(child, prefix, word, 1, &warned);
    }
}

// Does the same for the descendants of one component. The component itself is left as it is, and
// the screen prefix is cut from its tag.
void HUDManagerAI::showPlatformChildren(const AIVariable& sTag) {
    const std::string tag = Text(sTag);
    const std::string name = tag.substr(0, tag.find('.'));
    bool warned = false;
    showPlatformLevel(Component(GetLinkedUser(), tag), name, platformWord(), 1, &warned);
}

// Walks one level of the tree and calls itself for matching containers. The prefix serves to build
// the navigation name of the extra-content arrow.
void HUDManagerAI::showPlatformLevel(const AIVariable& hComponent, const std::string& prefix, const std::string& word,
                                     int depth, bool* warned) {
    // The depth starts at 1, so 32 levels are handled and the next one is refused. This bounds the
    // recursion whatever the template holds.
    if (depth > kMaxNesting) {
        WarnDeepNesting("showPlatformChildren", warned);
        return;
    }
    const int count = ChildCount(hComponent);
    for (int i = 0; i < count; ++i) {
        const AIVariable child = hud.getContainerChildAt(hComponent, N(static_cast<float>(i)));
        if (!Exists(child)) {
            continue;
        }
        const std::string tag = Text(hud.getComponentTag(child));
        if (Has(tag, word.c_str())) {
            // A container with children is shown and then searched. An empty container is treated
            // like a plain component by the branch below.
            if (IsType(child, kComponentContainer) && ChildCount(child) > 0) {
                SetVisible(child, true);
                showPlatformLevel(child, prefix, word, depth + 1, warned);
            } else if (!Has(tag, "Selected") && !Has(tag, "Validated")) {
                bool visible = true;
                // Such a component needs the platform word and a first player who uses Kinect at
                // this moment. With another input it is hidden explicitly, which corrects an
                // earlier call.
                if (Has(tag, "KinectOnly")) {
                    const AIVariable input = korvaGame::getPlayerInput(N(0.0f))[0];
                    visible = SameNumber(input, peltoInput::kInputKinect);
                }
                SetVisible(child, visible);
            }
        }
        // This test stands apart from the platform word, so the component is shown on each
        // platform. The arrow is also opened in the navigation graph under its full entry name, in
        // the "treatment;button" form that onReceiveAction splits.
        if (Has(tag, "Idle_DLC")) {
            SetVisible(child, true);
            const std::string target = "SpecificTreatmentClickOnly;" + prefix + ".Common_Button_RightArrow_Idle_DLC";
            peltoHud::graphNavigationSetButtonSelectable(S(target.c_str()), B(true));
        }
    }
}

// [SECTION] Texts

void HUDManagerAI::loadText(const AIVariable& sContainerTag) {
    const AIVariable container = Component(GetLinkedUser(), Text(sContainerTag));
    if (!Exists(container)) {
        OVXX::log.warning(S("[HUD] HUDManagerAI.loadText : component not found : "), S(Text(sContainerTag).c_str()));
        return;
    }
    const bool russian = !TabletMode() && Text(peltoTools::getCurrentLanguage()) == "rus";
    bool warned = false;
    loadTextLevel(container, 1, russian, &warned);
}

// Walks one level, translates its labels and calls itself for containers that have children.
void HUDManagerAI::loadTextLevel(const AIVariable& hContainer, int depth, bool russianFonts, bool* warned) {
    if (depth > kMaxNesting) {
        WarnDeepNesting("loadText", warned);
        return;
    }
    const int count = ChildCount(hContainer);
    for (int i = 0; i < count; ++i) {
        const AIVariable child = hud.getContainerChildAt(hContainer, N(static_cast<float>(i)));
        if (!Exists(child)) {
            continue;
        }
        if (IsType(child, kComponentLabel)) {
            // The text a label holds at this point is taken as the localization key and is then
            // overwritten by the translation.
            const AIVariable key = hud.getLabelText(child);
            if (Exists(key)) {
                const std::string translated = Text(peltoTools::getLocalizedText(key));
                std::string written = translated;
                // The variable pass is skipped for a text without "$". No caller variable is given
                // here, so names from the special character table are replaced and a name unknown
                // to it stays in the text with a warning.
                if (Has(translated, "$")) {
                    written = Text(replaceTextVariables(S(translated.c_str()), S(""), S("")));
                }
                hud.setLabelText(child, S(written.c_str()));
            }
            // This is independent of the text, so a label without one gets the font as well. The
            // stroked font keeps a stroked replacement, and both replacements use a tighter line
            // spacing.
            if (russianFonts) {
                const bool stroke = Text(hud.getLabelFontName(child)) == "Dalek_Stroke";
                hud.setLabelFont(child, S(stroke ? "Basic_Comical_Stroke_NC" : "Basic_Comical_NC"));
                hud.setLabelTextLineSpacing(child, N(-25.0f));
            }
        } else if (IsType(child, kComponentContainer) && ChildCount(child) > 0) {
            loadTextLevel(child, depth + 1, russianFonts, warned);
        }
    }
}

AIVariable HUDManagerAI::replaceTextVariables(const AIVariable& sText, const AIVariable& sVariable,
                                              const AIVariable& sValue) {
    // One pass from left to right: an inserted text is never searched again,
    // so a value holding "$" cannot loop.
    const std::string text = Text(sText);
    // The caller can supply one variable of its own by name and value. The special character table
    // is asked first, so a caller name that is also in the table has no effect.
    const std::string callerName = Text(sVariable);
    const AIVariable special = GetVariable(S("htSpecialCharacter"));
    std::string done;
    size_t start = 0;
    for (;;) {
        // The text is consumed in pairs of "$". For "Press $A$ now", "Press " is copied, "A" is
        // looked up, its code is appended as one character, and the scan goes on with " now".
        const size_t a = text.find('$', start);
        if (a == std::string::npos) {
            done += text.substr(start);
            break;
        }
        const size_t b = text.find('$', a + 1);
        // A "$" without a partner ends the work: the rest is kept as written, so "5$ left" comes
        // out unchanged apart from the warning.
        if (b == std::string::npos) {
            const std::string current = done + text.substr(start);
            OVXX::log.warning(S("[HUD] GD made a mistake with $variables$ in "), S(current.c_str()));
            done = current;
            break;
        }
        const std::string name = text.substr(a + 1, b - a - 1);
        done += text.substr(start, a - start);
        const AIVariable key = S(name.c_str());
        if (hashtable.contains(special, key).IsTrue()) {
            const AIVariable code = hashtable.get(special, key);
            // The kind of the stored code decides. A string is inserted as it stands, a positive
            // number becomes the single character of that code, capped at 255, and another number
            // stands for a hand.
            if (code.type == AIVariable::kTypeString) {
                done += Text(code);
            } else if (NumberOr(code, 0.0f) > 0.0f) {
                const float clamped = code.GetNumber() < 255.0f ? code.GetNumber() : 255.0f;
                done += static_cast<char>(SaturateCast<unsigned char>(clamped));
            } else {
                const bool mainHand = SameNumber(code, N(-1.0f));
                const AIVariable left = peltoKinect::isPlayerLeftHanded(N(1.0f));
                // The left word is chosen when handedness and wanted hand agree: a left-handed
                // player's main hand, or a right-handed player's secondary hand. If the handedness
                // is unknown, both variables give the right hand.
                const bool leftWord = left.type == AIVariable::kTypeBoolean && left.IsTrue() == mainHand;
                done += Text(peltoTools::getLocalizedText(S(leftWord ? "lbl_left_hand" : "lbl_right_hand")));
            }
        } else if (name == callerName) {
            // A number is written with "%g", thus with at most six significant digits: 3 gives
            // "3", but 1234567 gives "1.23457e+06". A caller that needs all digits has to pass a
            // string.
            done += sValue.type == AIVariable::kTypeNumber ? Number(sValue) : Text(sValue);
        } else {
            const std::string current = done + text.substr(a);
            OVXX::log.warning(S("[HUD] unable to replace "), key, S(" in text "), S(current.c_str()));
            // An unknown variable stays in the text with both of its signs. The scan resumes
            // behind the closing "$", which otherwise would be taken for the start of the next
            // variable.
            done += text.substr(a, b - a + 1);
        }
        start = b + 1;
    }
    return Pooled(done);
}

// Lowers the text height of a label until its lines fit. The label has to hold its final text and
// starting height, because the line count depends on both.
void HUDManagerAI::fitLabelText(const AIVariable& hLabel) {
    float height = NumberOr(hud.getLabelTextHeight(hLabel), 0.0f);
    // n lines of height h fit when n * h <= 100: no height above 100 does.
    if (height > 100.0f) {
        height = 100.0f;
        hud.setLabelTextHeight(hLabel, N(height));
    }
    float lines = NumberOr(hud.getLabelTextLineCount(hLabel), 0.0f);
    // The line count is read again after each step, since smaller text can wrap into fewer lines.
    // Three lines at 50 make 150; if the count stays at 3, the loop stops at 33, where they make
    // 99. The second condition ends it even for a text that cannot fit.
    while (lines * height > 100.0f && height > 1.0f) {
        height -= 1.0f;
        hud.setLabelTextHeight(hLabel, N(height));
        lines = NumberOr(hud.getLabelTextLineCount(hLabel), 0.0f);
    }
}

// [SECTION] Focus

AIVariable HUDManagerAI::isPointerInput(const AIVariable& nInput) {
    // These are the inputs that point at a button; a pad moves the focus by steps and is not among
    // them. onCheckHasEnteredSelectedComponent uses this to decide whether a focus can be stale.
    return B(SameNumber(nInput, peltoInput::kInputTouch) || SameNumber(nInput, peltoInput::kInputKinect) ||
             SameNumber(nInput, peltoInput::kInputMouse) || SameNumber(nInput, peltoInput::kInputPSMove));
}

// Switches a button and its caption between the idle and the selected look. It changes what is
// visible and nothing else: sButtonTag and bIsOnButton are kept by the handlers.
void HUDManagerAI::setButtonSelected(const AIVariable& sTag, const AIVariable& bSelected) {
    // With touch as the current input there is no focus look, so calls to select and to unselect
    // both leave the components as they are.
    if (SameNumber(peltoInput::getInput(N(0.0f))[0], peltoInput::kInputTouch)) {
        return;
    }
    std::string tag = Text(sTag);
    if (!tag.empty()) {
        const std::string name = tag.substr(0, tag.find('.'));
        // A tag can carry the registered screen name, while the components exist under the prefix.
        // With "HUDShopTablet" registered for "HUDShop", "HUDShopTablet.Button_Idle" becomes
        // "HUDShop.Button_Idle".
        const AIVariable prefix = hashtable.get(GetVariable(S("htHUDPrefix")), S(name.c_str()));
        if (prefix.type == AIVariable::kTypeString) {
            tag = ReplaceAll(tag, name, Text(prefix));
        }
    }
    const AIVariable u = GetLinkedUser();
    // The four components are found through naming alone. From "HUDShop.Button_Idle_Buy" come
    // "HUDShop.Button_Selected_Buy", "HUDShop.Label_Idle_Buy" and "HUDShop.Label_Selected_Buy".
    const std::string selected = ReplaceAll(tag, "Idle", "Selected");
    const bool on = bSelected.IsTrue();
    const AIVariable idleLook = Component(u, tag);
    const AIVariable selectedLook = Component(u, selected);
    const AIVariable idleText = Component(u, ReplaceAll(tag, "Button", "Label"));
    const AIVariable selectedText = Component(u, ReplaceAll(selected, "Button", "Label"));
    // The looks are swapped when both exist. A button without a selected look therefore stays
    // visible while it has the focus, and the caption is decided separately by the same rule.
    if (Exists(idleLook) && Exists(selectedLook)) {
        SetVisible(idleLook, !on);
        SetVisible(selectedLook, on);
    }
    if (Exists(idleText) && Exists(selectedText)) {
        SetVisible(idleText, !on);
        SetVisible(selectedText, on);
    }
}

// Compares the input device with the last one and, on a change, tells the registered listeners.
// The handlers for actions, clicks, entering and leaving pass through here.
void HUDManagerAI::checkInputChange(const AIVariable& nInput) {
    const AIVariable old = GetVariable(S("nOldInput"));
    // The value -1 is not reported as a change, yet it is stored below. The next real input then
    // differs from it and is reported, even if it is the device used before.
    const bool none = SameNumber(nInput, N(-1.0f));
    bool changed = false;
    if (!none) {
        if (nInput.type == AIVariable::kTypeNumber && old.type == AIVariable::kTypeNumber) {
            changed = nInput.GetNumber() != old.GetNumber();
        } else {
            // Before the first input the stored value can be nil. The types then differ, and the
            // first device counts as a change.
            changed = nInput.type != old.type || Text(nInput) != Text(old);
        }
    }
    if (changed) {
        if (GetVariable(S("bLog")).IsTrue()) {
            OVXX::log.message(S("[HUD] HUDManagerAI: input change detected. Old Input: "), S(Number(old).c_str()),
                              S(", New Input: "), S(Number(nInput).c_str()));
        }
        // When a pad takes over, the focused button has to show its selected look, because a pad
        // has no pointer to tell the player where the focus is.
        if (SameNumber(nInput, peltoInput::kInputPad)) {
            setButtonSelected(GetVariable(S("sButtonTag")), B(true));
        }
        const AIVariable listeners = GetVariable(S("tInputChangeListener"));
        const int size = SaturateCast<int>(NumberOr(table.getSize(listeners), 0.0f));
        const AIVariable u = GetLinkedUser();
        // The table is a flat list of pairs: model, handler, model, handler. The bound i + 1 keeps
        // an incomplete last pair from being read.
        for (int i = 0; i + 1 < size; i += 2) {
            const std::string model = Text(table.getAt(listeners, N(static_cast<float>(i))));
            const std::string handler = Text(table.getAt(listeners, N(static_cast<float>(i + 1))));
            user.sendEvent(u, S(model.c_str()), S(handler.c_str()), nInput);
        }
    }
    // Stored after the listeners have been handled, since the comparison and the log line need the
    // old value.
    SetVariable(S("nOldInput"), nInput);
}

// Shows the look that confirms a click, found by replacing "Idle" in the tag. Buttons without such
// a component are left unchanged.
void HUDManagerAI::showValidatedComponent(const AIVariable& sTag) {
    const AIVariable validated = Component(GetLinkedUser(), ReplaceAll(Text(sTag), "Idle", "Validated"));
    if (Exists(validated)) {
        SetVisible(validated, true);
    }
}

// The handler is asked for after the model is known to be attached. Callers use this for optional
// events, so an owner without the handler is skipped quietly.
bool HUDManagerAI::ownerHandles(const AIVariable& hUser, const std::string& owner, const char* handler) {
    return user.hasAIModel(hUser, S(owner.c_str())).IsTrue() &&
           user.hasAIEventHandler(hUser, S(owner.c_str()), S(handler)).IsTrue();
}

// Sends the click without the third argument, so onReceiveClickButton does not check the delay.
// onReceiveAction has just set the frame counter to 0, and a checked click would be dropped.
void HUDManagerAI::queueClick(const AIVariable& nInput, const std::string& button) {
    SendEvent(S("onReceiveClickButton"), nInput, S(button.c_str()));
}

// [SECTION] States

int HUDManagerAI::Fade_onEnter() {
    return 0;
}

int HUDManagerAI::Fade_onLeave() {
    return 0;
}

// The idle state does no work; Fade and AnimationHUD change to it when they have finished.
int HUDManagerAI::idle_onEnter() {
    return 0;
}

int HUDManagerAI::idle_onLoop() {
    return 0;
}

int HUDManagerAI::idle_onLeave() {
    return 0;
}

// [SECTION] Handlers

namespace {

// Fills the table that replaceTextVariables consults. The sign of a code matters there: positive
// codes become one character, while -1 and -2 choose the words for the main and the secondary
// hand.
void FillSpecialCharacters(const AIVariable& table_) {
    struct Entry {
        const char* name;
        float code;
    };
    static constexpr Entry kEntries[] = {{"A", 1},
                                         {"B", 2},
                                         {"X", 3},
                                         {"Y", 4},
                                         {"LS", 5},
                                         {"LB", 6},
                                         {"LT", 7},
                                         {"RS", 8},
                                         {"RB", 21},
                                         {"RT", 11},
                                         {"Back", 12},
                                         {"MainHand", -1},
                                         {"Cross", 17},
                                         {"Circle", 18},
                                         {"Square", 19},
                                         {"Triangle", 20},
                                         {"L1", 22},
                                         {"L2", 23},
                                         {"R1", 25},
                                         {"R2", 26},
                                         {"Move", 27},
                                         {"Trigger", 28},
                                         {"SecondaryHand", -2}};
    for (const Entry& entry : kEntries) {
        hashtable.add(table_, S(entry.name), N(entry.code));
    }
    // This entry is a string and is therefore inserted as text, not turned into a character.
    hashtable.add(table_, S("Next"), S("&next"));
}

}  // namespace

int HUDManagerAI::onInit(int, const AIVariable*) {
    peltoTools::loadLangFile(S("HUDManagerAI"), S("xLocData"), S("TextData_"));
    FillSpecialCharacters(GetVariable(S("htSpecialCharacter")));
    const AIVariable shortcuts = GetVariable(S("htHUDNameShortcut"));
    // The short names are what SendFadeEnd passes along when a fade of these components ends. A
    // component without an entry reports its end without a name.
    hashtable.add(shortcuts, S("InGameSingle.Dark_Mask"), S("BlackScreen"));
    hashtable.add(shortcuts, S("InGameSingle.MainContainer"), S("AllHUD"));
    hashtable.add(shortcuts, S("InGameSingle.PopupGeneric_HelpPopup_Background"), S("PopUp"));
    hashtable.add(shortcuts, S("InGameSingle.PopupGeneric_HelpTips_Background"), S("Tips"));
    user.addAIModel(GetLinkedUser(), S("MenuManagerXBox"));
    hashtable.empty(GetVariable(S("htHUDInstance")));
    // This is the aspect ratio the screens are designed for: 1.6 on tablets and about 1.778
    // elsewhere. placeContainer and updateRatioBands divide by it, so it has to be set before the
    // first of them runs.
    SetVariable(S("nBaseViewportRatio"), N(TabletMode() ? 1.6f : 16.0f / 9.0f));
    return 0;
}

// (bBlackBands)
int HUDManagerAI::onStart(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("bLog"), B(false));
    const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"));
    const AIVariable logHUD = peltoSave::getSessionBool(debug, S("bLogHUD"));
    // Logging stays off when the session has no such setting; a stored false is taken over like a
    // stored true.
    if (Exists(logHUD)) {
        SetVariable(S("bLog"), logHUD);
    }
    // The names were collected by onAddPreloadHUDObject. The list is read here, so a name added
    // later is not kept loaded until this handler runs again.
    const AIVariable forced = GetVariable(S("tHUDModelForceLoaded"));
    const int size = SaturateCast<int>(NumberOr(table.getSize(forced), 0.0f));
    for (int i = 0; i < size; ++i) {
        application.keepModelLoaded(table.getAt(forced, N(static_cast<float>(i))), B(true));
    }
    const AIVariable bands = updateRatioBands(Arg(argumentCount, arguments, 0));
    const AIVariable u = GetLinkedUser();
    // The bands are created hidden, and the result tells whether the viewport needs them. The
    // immediate event shows them before the next event is sent.
    user.sendEventImmediate(u, S("HUDManagerAI"), S("onSetBands43Visible"), bands);
    user.sendEvent(u, S("HUDAnimationFactory"), S("onStart"));
    return 0;
}

int HUDManagerAI::onClearHUD(int, const AIVariable*) {
    const AIVariable instances = GetVariable(S("htHUDInstance"));
    const int count = SaturateCast<int>(NumberOr(hashtable.getSize(instances), 0.0f));
    for (int i = 0; i < count; ++i) {
        // Goes from the last key to the first, because destroyHUDInstance removes the entry from
        // this table. With three entries the positions are 2, 1 and 0; counting upwards would skip
        // entries as the table shrinks.
        const AIVariable key = hashtable.getKeyAt(instances, N(static_cast<float>(count - 1 - i)));
        destroyHUDInstance(S(Text(key).c_str()));
    }
    return 0;
}

// (sMenu)
int HUDManagerAI::onGoToMenu(int argumentCount, const AIVariable* arguments) {
    setCurrentMenu(Arg(argumentCount, arguments, 0));
    return 0;
}

// (sTag, bForce)
int HUDManagerAI::onStartHUD(int argumentCount, const AIVariable* arguments) {
    const AIVariable sTag = Arg(argumentCount, arguments, 0);
    const bool force = Arg(argumentCount, arguments, 1).IsTrue();
    const std::string tag = Text(sTag);
    const std::string focused = Text(GetVariable(S("sButtonTag")));
    const bool log = GetVariable(S("bLog")).IsTrue();
    const AIVariable u = GetLinkedUser();
    OVXX::log.message(S("[HUD] Starting new HUD"));
    // A pop-up keeps the focus unless the caller forces the change. The new button is stored as
    // the one the pop-up falls back to, so the screen below gets its focus when the pop-up closes.
    // A second pop-up button is refused with a warning.
    if (Has(focused, "HUDPopupMenu.") && !force) {
        if (Has(tag, "HUDPopupMenu.")) {
            OVXX::log.warning(S("[HUD] : Trying to go from "), S(focused.c_str()), S(" to "), S(tag.c_str()),
                              S(", It probably means a popup superposition!"));
        } else {
            if (log) {
                OVXX::log.message(S("[HUD] Replacing fallback button for popup by "), S(tag.c_str()), S("."));
            }
            user.setAIVariable(u, S("GenericPopupAI"), S("sOldButton"), S(tag.c_str()));
        }
        return 0;
    }
    // The old button has to lose its look before sButtonTag is replaced, as the old tag is not
    // kept afterwards.
    setButtonSelected(S(focused.c_str()), B(false));
    if (log) {
        OVXX::log.message(S("[HUD] Starting HUD on button "), S(tag.c_str()), S(", old button was "),
                          S(focused.c_str()));
    }
    // Set before checkInputChange, which highlights the button in sButtonTag when the input has
    // changed to a pad.
    SetVariable(S("sButtonTag"), S(tag.c_str()));
    // MenuManagerAI counts players from 1 and getPlayerInput from 0, so player 1 is asked for as
    // index 0.
    const float player = NumberOr(user.getAIVariable(u, S("MenuManagerAI"), S("nCurrentPlayer")), 0.0f);
    checkInputChange(korvaGame::getPlayerInput(N(player - 1.0f))[0]);
    // checkInputChange highlights on a change alone. This covers a pad that was already in use;
    // with pointer inputs the look comes when the button is entered.
    if (SameNumber(GetVariable(S("nOldInput")), peltoInput::kInputPad)) {
        setButtonSelected(S(tag.c_str()), B(true));
    }
    return 0;
}

namespace {

// The navigation word of a menu action; nil for any other number.
AIVariable SemanticWord(const AIVariable& action) {
    struct Word {
        const AIVariable* constant;
        const char* word;
    };
    // The table holds pointers, so the constants are read when the function runs. Two different
    // constants give "start", and the first match wins.
    const Word kWords[] = {{&korvaConstants::kMenuActionUp, "up"},
                           {&korvaConstants::kMenuActionDown, "down"},
                           {&korvaConstants::kMenuActionLeft, "left"},
                           {&korvaConstants::kMenuActionRight, "right"},
                           {&korvaConstants::kMenuActionValidate, "validate"},
                           {&korvaConstants::kMenuActionCancel, "back"},
                           {&korvaConstants::kGestureStart, "start"},
                           {&korvaConstants::kMenuActionStart, "start"},
                           {&korvaConstants::kMenuActionPrevious, "previous"},
                           {&korvaConstants::kMenuActionNext, "next"},
                           {&korvaConstants::kMenuActionAction4, "action4"},
                           {&korvaConstants::kMenuBuy, "action3"}};
    for (const Word& word : kWords) {
        if (SameNumber(action, *word.constant)) {
            return S(word.word);
        }
    }
    return OVXX::kNil;
}

}  // namespace

// (nInput, nAction)
int HUDManagerAI::onReceiveAction(int argumentCount, const AIVariable* arguments) {
    const AIVariable nInput = Arg(argumentCount, arguments, 0);
    const AIVariable nAction = Arg(argumentCount, arguments, 1);
    const bool log = GetVariable(S("bLog")).IsTrue();
    const std::string focused = Text(GetVariable(S("sButtonTag")));
    if (log) {
        OVXX::log.message(S("[HUD] actioning button "), S(focused.c_str()), S(" with menu action "),
                          S(Number(nAction).c_str()), S("."));
    }
    const AIVariable frames = GetVariable(S("nNbFramesSinceLastReceivedAction"));
    // At least two frames have to pass between accepted actions. onEnterFrame raises the counter:
    // after an accepted action it is 0, one frame later 1 and still refused, two frames later 2
    // and accepted. A refused action does not restart the count.
    if (NumberOr(frames, 0.0f) < 2.0f) {
        OVXX::log.warning(S("[HUD] ignoring action \""), S(Number(nAction).c_str()),
                          S("\" because it was send in a too short delay after last action ( "),
                          S(Number(frames).c_str()), S(" frame(s) )"));
        return 0;
    }
    SetVariable(S("nNbFramesSinceLastReceivedAction"), N(0.0f));
    checkInputChange(nInput);

    const AIVariable word = SemanticWord(nAction);
    // The navigation graph answers with a plain button tag, with a "SpecificTreatment"
    // instruction, or with nothing. The branches below sort these out in that order.
    const AIVariable next = peltoHud::graphNavigationGetNextButton(S(focused.c_str()), word);
    const std::string target = Text(next);
    const AIVariable u = GetLinkedUser();
    if (!target.empty() && !Has(target, "SpecificTreatment") && target != focused) {
        if (log) {
            OVXX::log.message(S("[HUD] Going from button \""), S(focused.c_str()), S("\" to button \""),
                              S(target.c_str()), S("\" with semantic \""), S(Text(word).c_str()), S("\""));
        }
        // Leaving goes first, because it clears bIsOnButton. If entering came first,
        // onReceiveEnterButton would find the old button still active, force the leave itself and
        // send the enter event again.
        user.sendEvent(u, S("HUDManagerAI"), S("onReceiveLeaveButton"), nInput, S(focused.c_str()));
        user.sendEvent(u, S("HUDManagerAI"), S("onReceiveEnterButton"), nInput, S(target.c_str()));
        return 0;
    }
    const AIVariable pieces = GetVariable(S("tSpecificTreatmentExploder"));
    const AIVariable buttons = GetVariable(S("tSpecificTreatmentExploder2"));
    // Splits into the scratch table as string.explode does.
    auto explode = [](const AIVariable& list, const std::string& text, char separator) {
        // The script table is refilled along with the returned list. An empty text gives no pieces
        // here, whereas Split alone would give one empty piece.
        table.empty(list);
        std::vector<std::string> split = text.empty() ? std::vector<std::string>{} : Split(text, separator);
        for (const std::string& piece : split) {
            Append(list, piece);
        }
        return split;
    };
    auto clickAll = [&](const std::string& piece, const char* treatment) {
        std::vector<std::string> list = explode(buttons, piece, ',');
        // A piece that yields no buttons is clicked as it is, so at least one click is sent.
        if (list.empty()) {
            list.push_back(piece);
        }
        for (const std::string& button : list) {
            if (log) {
                OVXX::log.message(S("[HUD] Specific treatment \""), S(treatment), S("\", clicking "),
                                  S(button.c_str()));
            }
            queueClick(nInput, button);
        }
    };
    if (Has(target, "ClickAndHighlight")) {
        const std::vector<std::string> split = explode(pieces, target, ';');
        // Three pieces mean treatment, buttons to click and button to focus.
        // "SpecificTreatmentClickAndHighlight;HUDA.B1,HUDA.B2;HUDB.B3" clicks the first two
        // buttons and then moves the focus to HUDB.B3.
        if (split.size() == 3) {
            clickAll(split[1], "ClickAndHighlight");
            user.sendEvent(u, S("HUDManagerAI"), S("onReceiveLeaveButton"), nInput, S(focused.c_str()));
            user.sendEvent(u, S("HUDManagerAI"), S("onReceiveEnterButton"), nInput, S(split[2].c_str()));
            // This longer word contains the shorter one tested above, so it arrives in the same
            // branch. The newly focused button is then clicked too, after it has been entered.
            if (Has(target, "ClickAndHighlightAndClick")) {
                user.sendEvent(u, S("HUDManagerAI"), S("onReceiveClickButton"), nInput, S(split[2].c_str()));
            }
        } else if (split.size() == 2) {
            const std::vector<std::string> list = explode(buttons, split[1], ',');
            if (list.size() > 1) {
                if (log) {
                    OVXX::log.warning(
                        S("[HUD] Specific treatment \"ClickAndHighlight\" failed because only one click is supported "
                          "when using same button to highlight and click."));
                }
            } else {
                OVXX::log.message(S("Specific treatment \"ClickAndHighlight\", clicking "), S(split[1].c_str()));
                user.sendEvent(u, S("HUDManagerAI"), S("onReceiveClickButton"), nInput, S(split[1].c_str()));
                user.sendEvent(u, S("HUDManagerAI"), S("onReceiveLeaveButton"), nInput, S(focused.c_str()));
                user.sendEvent(u, S("HUDManagerAI"), S("onReceiveEnterButton"), nInput, S(split[1].c_str()));
            }
        } else {
            OVXX::log.warning(S("[HUD] Specific treatment \"ClickAndHighlight\" failed"));
        }
        return 0;
    }
    if (Has(target, "ClickOnly")) {
        // Here the focus stays where it is: "SpecificTreatmentClickOnly;HUDA.B1" clicks HUDA.B1
        // while the focused button keeps its look.
        const std::vector<std::string> split = explode(pieces, target, ';');
        if (split.size() == 2) {
            clickAll(split[1], "ClickOnly");
        } else {
            OVXX::log.warning(S("[HUD] Specific treatment \"ClickOnly\" failed"));
        }
        return 0;
    }
    // Reached when the graph has no target, names the focused button itself or gives another
    // treatment. The owner of the focused button then decides, and receives the action word and
    // the graph's answer unchanged.
    const std::string owner = Text(getHUDAIModel(S(focused.c_str())));
    if (ownerHandles(u, owner, "onMenuAction")) {
        user.sendEvent(u, S(owner.c_str()), S("onMenuAction"), S(focused.c_str()), word, next);
    }
    return 0;
}

// (sName, sOwner, sFolder, sPrefix)
int HUDManagerAI::onAddHUDInstance(int argumentCount, const AIVariable* arguments) {
    const AIVariable sName = Arg(argumentCount, arguments, 0);
    const AIVariable sPrefix = Arg(argumentCount, arguments, 3);
    addHUDInstance(sName, Arg(argumentCount, arguments, 1), Arg(argumentCount, arguments, 2), sPrefix);
    // Tags inside the instance start with the prefix, so that is passed on when given. It has to
    // follow addHUDInstance, as the components do not exist before.
    showPlatformComponents(sPrefix.IsTrue() ? sPrefix : sName);
    return 0;
}

// (sTemplate, sPrefix)
int HUDManagerAI::onAddMaskHUDInstance(int argumentCount, const AIVariable* arguments) {
    const std::string prefix = Text(Arg(argumentCount, arguments, 1));
    const AIVariable masks = GetVariable(S("tHUDMask"));
    // One mask is kept per prefix; a second request for the same prefix is ignored, whatever
    // template it names.
    if (table.contains(masks, S(prefix.c_str())).IsTrue()) {
        return 0;
    }
    Append(masks, prefix);
    const AIVariable u = GetLinkedUser();
    const AIVariable created = OVXX::InvokeScriptAPI<1>(OVXX::Slot::hud_newTemplateInstance, u,
                                                        Arg(argumentCount, arguments, 0), S(prefix.c_str()));
    if (created.IsTrue()) {
        SetVisible(Component(u, prefix + ".Container"), false);
    }
    return 0;
}

// (sName)
int HUDManagerAI::onDestroyHUDInstance(int argumentCount, const AIVariable* arguments) {
    destroyHUDInstance(Arg(argumentCount, arguments, 0));
    return 0;
}

// (nInput, sTag, bCheckDelay)
int HUDManagerAI::onReceiveClickButton(int argumentCount, const AIVariable* arguments) {
    const AIVariable nInput = Arg(argumentCount, arguments, 0);
    const std::string tag = Text(Arg(argumentCount, arguments, 1));
    const bool checkDelay = Arg(argumentCount, arguments, 2).IsTrue();
    SetVariable(S("bPlaySoundSelect"), B(true));
    if (checkDelay) {
        // The counter is shared with onReceiveAction, so a checked click that follows a menu
        // action within two frames is dropped, and an accepted one delays the next action. Clicks
        // without the flag leave the counter alone.
        const AIVariable frames = GetVariable(S("nNbFramesSinceLastReceivedAction"));
        if (NumberOr(frames, 0.0f) < 2.0f) {
            OVXX::log.warning(S("[HUD] ignoring click because it was send in a too short delay after last action ( "),
                              S(Number(frames).c_str()), S(" frame(s) )"));
            return 0;
        }
        SetVariable(S("nNbFramesSinceLastReceivedAction"), N(0.0f));
    }
    if (GetVariable(S("bLog")).IsTrue()) {
        OVXX::log.message(S("[HUD] clicking button "), S(tag.c_str()));
    }
    // Runs before the owner hears of the click, while the button is still certain to be on the
    // screen the player touched.
    if (TabletMode()) {
        clickFeedback(tag);
    }
    checkInputChange(nInput);
    showValidatedComponent(S(tag.c_str()));
    // The owner is found from the screen part of the tag and is told at once, after the input
    // change and the validated look have been handled.
    const std::string owner = Text(getHUDAIModel(S(tag.c_str())));
    user.sendEventImmediate(GetLinkedUser(), S(owner.c_str()), S("onClickedButton"), nInput, S(tag.c_str()));
    return 0;
}

// (nInput, sTag)
int HUDManagerAI::onReceiveEnterButton(int argumentCount, const AIVariable* arguments) {
    const AIVariable nInput = Arg(argumentCount, arguments, 0);
    const std::string tag = Text(Arg(argumentCount, arguments, 1));
    const std::string focused = Text(GetVariable(S("sButtonTag")));
    const bool log = GetVariable(S("bLog")).IsTrue();
    const AIVariable u = GetLinkedUser();
    if (log) {
        OVXX::log.message(S("[HUD] Entering button "), S(tag.c_str()));
    }
    // A nil (MenuManagerAI not attached) counts as "".
    const std::string entered = Text(user.getAIVariable(u, S("MenuManagerAI"), S("sLastEnteredSelectedComponent")));
    // Entering needs the last button to be left first. That is not the case while another button
    // is active, or while MenuManagerAI still names an entered component.
    if ((GetVariable(S("bIsOnButton")).IsTrue() && tag != focused) || !entered.empty()) {
        if (log) {
            OVXX::log.message(S("[HUD] forcing leave button "), S(focused.c_str()), S(" because entering "),
                              S(tag.c_str()));
        }
        // The forced leave clears both conditions: it resets bIsOnButton for the focused button
        // and empties sLastEnteredSelectedComponent. The enter event sent after it therefore
        // passes the test above and does not come back here.
        user.sendEventImmediate(u, S("HUDManagerAI"), S("onReceiveLeaveButton"), nInput, S(focused.c_str()));
        user.sendEvent(u, S("HUDManagerAI"), S("onReceiveEnterButton"), nInput, S(tag.c_str()));
        return 0;
    }
    SetVariable(S("bPlaySoundMove"), B(true));
    checkInputChange(nInput);
    // The order matters: the look is taken from the old button while sButtonTag still names it,
    // then the tag changes, then the new button gets the look.
    setButtonSelected(GetVariable(S("sButtonTag")), B(false));
    SetVariable(S("sButtonTag"), S(tag.c_str()));
    setButtonSelected(S(tag.c_str()), B(true));
    // Starts the check that a pointer really is on the button, with 0 as the retry count.
    PostEvent(N(0.0f), S("onCheckHasEnteredSelectedComponent"), nInput, S(tag.c_str()), N(0.0f));
    SetVariable(S("bIsOnButton"), B(true));

    const std::string owner = Text(getHUDAIModel(S(tag.c_str())));
    // An owner that is not attached is logged as an error, but one that has no onEnterButton
    // handler is accepted, because that event is optional.
    if (!user.hasAIModel(u, S(owner.c_str())).IsTrue()) {
        OVXX::log.error(S("[HUD] Could not find AIModel '"), S(owner.c_str()), S("' Event onEnterButton( "),
                        S(Number(nInput).c_str()), S(", "), S(tag.c_str()), S(")"));
    } else if (user.hasAIEventHandler(u, S(owner.c_str()), S("onEnterButton")).IsTrue()) {
        user.sendEventImmediate(u, S(owner.c_str()), S("onEnterButton"), nInput, S(tag.c_str()));
    }
    if (SameNumber(nInput, peltoInput::kInputKinect)) {
        user.sendEvent(u, S("MenuManagerXBox"), S("onMouseOnButton"), nInput, S(tag.c_str()), B(true));
    }
    return 0;
}

// (nInput, sTag)
int HUDManagerAI::onReceiveLeaveButton(int argumentCount, const AIVariable* arguments) {
    const AIVariable nInput = Arg(argumentCount, arguments, 0);
    const std::string tag = Text(Arg(argumentCount, arguments, 1));
    const AIVariable u = GetLinkedUser();
    if (GetVariable(S("bLog")).IsTrue()) {
        OVXX::log.message(S("[HUD] Leaving button "), S(tag.c_str()));
    }
    checkInputChange(nInput);
    // A leave that arrives late, for a button that no longer has the focus, must not clear the
    // look and flag of the new one. sButtonTag itself is kept, so a later menu action still starts
    // from this button.
    if (tag == Text(GetVariable(S("sButtonTag")))) {
        setButtonSelected(S(tag.c_str()), B(false));
        SetVariable(S("bIsOnButton"), B(false));
    }
    const std::string owner = Text(getHUDAIModel(S(tag.c_str())));
    if (ownerHandles(u, owner, "onLeaveButton")) {
        user.sendEventImmediate(u, S(owner.c_str()), S("onLeaveButton"), nInput, S(tag.c_str()));
    }
    user.sendEvent(u, S("MenuManagerXBox"), S("onMouseOnButton"), nInput, S(tag.c_str()), B(false));
    // onReceiveEnterButton and the delayed check both read this entry, and a leftover value would
    // make the next enter event force another leave.
    user.setAIVariable(u, S("MenuManagerAI"), S("sLastEnteredSelectedComponent"), S(""));
    return 0;
}

// (sName, bKeepLoaded)
int HUDManagerAI::onAddPreloadHUDObject(int argumentCount, const AIVariable* arguments) {
    // The stored name is the common prefix followed by the argument. Names to be kept loaded go
    // into the second list as well, which onRemovePreloadHUDObject does not empty.
    const std::string name = Text(GetVariable(S("sPreloadModelPrefix"))) + Text(Arg(argumentCount, arguments, 0));
    Append(GetVariable(S("tPreloadModelNames")), name);
    if (Arg(argumentCount, arguments, 1).IsTrue()) {
        Append(GetVariable(S("tHUDModelForceLoaded")), name);
    }
    return 0;
}

// (sContainerTag)
int HUDManagerAI::onInitInGameComponents(int argumentCount, const AIVariable* arguments) {
    loadText(Arg(argumentCount, arguments, 0));
    return 0;
}

// (sTemplate, sPrefix)
int HUDManagerAI::onAddLoadingHUDInstance(int argumentCount, const AIVariable* arguments) {
    const AIVariable u = GetLinkedUser();
    const std::string prefix = Text(Arg(argumentCount, arguments, 1));
    const std::string loading = Text(GetVariable(S("sHUDLoading")));
    // One loading screen exists at a time. The old one is destroyed before the new one is created,
    // which also allows both to use the same prefix.
    if (!loading.empty()) {
        hud.destroyTemplateInstance(u, S(loading.c_str()));
    }
    SetVariable(S("sHUDLoading"), S(prefix.c_str()));
    const AIVariable created = OVXX::InvokeScriptAPI<1>(OVXX::Slot::hud_newTemplateInstance, u,
                                                        Arg(argumentCount, arguments, 0), S(prefix.c_str()));
    if (!created.IsTrue()) {
        OVXX::log.warning(S("[HUD] Not able to find hud instance for loading hud : \""), S(prefix.c_str()), S("\"."));
        return 0;
    }
    // The loading flag makes the screen fill the full width. The instance is not entered in
    // htHUDInstance, so onClearHUD does not destroy it.
    placeContainer(prefix, true);
    loadText(S((prefix + ".Container").c_str()));
    return 0;
}

// (sModel, sHandler)
int HUDManagerAI::onAddInputChangeListener(int argumentCount, const AIVariable* arguments) {
    const AIVariable listeners = GetVariable(S("tInputChangeListener"));
    // Model and handler are added as two neighbouring entries, the order in which checkInputChange
    // reads them. Repeated registrations are not filtered, so a listener added twice is told
    // twice.
    table.add(listeners, Arg(argumentCount, arguments, 0));
    table.add(listeners, Arg(argumentCount, arguments, 1));
    return 0;
}

int HUDManagerAI::onRemovePreloadHUDObject(int, const AIVariable*) {
    table.empty(GetVariable(S("tPreloadModelNames")));
    return 0;
}

// (sTag, sText, sVariable, sValue, bHeight, nHeight)
int HUDManagerAI::onSetSpecialCharacterInText(int argumentCount, const AIVariable* arguments) {
    AIVariable text = Arg(argumentCount, arguments, 1);
    if (Has(Text(text), "$")) {
        text = replaceTextVariables(text, Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3));
    }
    const std::string written = Text(text);
    const AIVariable label = Component(GetLinkedUser(), Text(Arg(argumentCount, arguments, 0)));
    if (!Exists(label)) {
        return 0;
    }
    const AIVariable given = Arg(argumentCount, arguments, 5);
    // NAN marks a height that was not given. It and other non-finite values are replaced by 35
    // when ratio bands have been needed, and by 50 otherwise.
    float height = NumberOr(given, NAN);
    if (!std::isfinite(height)) {
        height = GetVariable(S("bIsLowResolution")).IsTrue() ? 35.0f : 50.0f;
    }
    // The text goes in before the height is fitted, because fitLabelText measures the lines of the
    // text the label holds.
    hud.setLabelText(label, S(written.c_str()));
    if (Arg(argumentCount, arguments, 4).IsTrue()) {
        hud.setLabelTextHeight(label, N(height));
        fitLabelText(label);
    }
    return 0;
}

// (nInput)
int HUDManagerAI::onForceListenersNotification(int argumentCount, const AIVariable* arguments) {
    // The input takes the usual path, so the listeners are told when it differs from the stored
    // one and is not -1.
    checkInputChange(Arg(argumentCount, arguments, 0));
    return 0;
}

// (sName, sOwner)
int HUDManagerAI::onAddAlreadyCreatedHUDInstance(int argumentCount, const AIVariable* arguments) {
    // For an instance created elsewhere, just the owner is recorded. No prefix is stored, no text
    // is loaded and the container keeps its visibility and size.
    const AIVariable instances = GetVariable(S("htHUDInstance"));
    const AIVariable name = Arg(argumentCount, arguments, 0);
    if (hashtable.contains(instances, name).IsTrue()) {
        hashtable.set(instances, name, Arg(argumentCount, arguments, 1));
    } else {
        hashtable.add(instances, name, Arg(argumentCount, arguments, 1));
    }
    return 0;
}

// (nInput, sTag, nRetry)
int HUDManagerAI::onCheckHasEnteredSelectedComponent(int argumentCount, const AIVariable* arguments) {
    const AIVariable nInput = Arg(argumentCount, arguments, 0);
    const std::string tag = Text(Arg(argumentCount, arguments, 1));
    const float retry = NumberOr(Arg(argumentCount, arguments, 2), 0.0f);
    // A pad has no pointer that could have slipped off the button, so its focus needs no check.
    if (!isPointerInput(nInput).IsTrue()) {
        return 0;
    }
    const AIVariable u = GetLinkedUser();
    const std::string entered = Text(user.getAIVariable(u, S("MenuManagerAI"), S("sLastEnteredSelectedComponent")));
    // The check ends quietly when the focus has moved on, when MenuManagerAI has confirmed a
    // component, or when the button has been left in the meantime.
    if (tag != Text(GetVariable(S("sButtonTag"))) || !entered.empty() || !GetVariable(S("bIsOnButton")).IsTrue()) {
        return 0;
    }
    // The first run arrives with 0 and posts the check again with 1; the second run then leaves
    // the button. MenuManagerAI thus gets a second chance to record the component before the focus
    // is taken away.
    if (retry > 0.0f) {
        if (GetVariable(S("bLog")).IsTrue()) {
            OVXX::log.message(S("[HUD] forcing leaving of button "), S(tag.c_str()));
        }
        user.sendEventImmediate(u, S("HUDManagerAI"), S("onReceiveLeaveButton"), nInput, S(tag.c_str()));
        return 0;
    }
    PostEvent(N(0.0f), S("onCheckHasEnteredSelectedComponent"), nInput, S(tag.c_str()), N(retry + 1.0f));
    return 0;
}

// [SECTION] Transitions

namespace {

// Opacity runs from 0 to this value. Fade_onLoop multiplies by it, so a fade speed of 1 means one
// second for the whole range.
constexpr float kOpaque = 255.0f;
// One saved look takes five entries in tFeedbackClickButton: its tag and the four colour values.
constexpr int kFeedbackGroup = 5;

bool Finite(float value) {
    return std::isfinite(value);
}

// Setters that refuse a non-finite value.
void SetPosition(const AIVariable& component, float x, float y) {
    if (Finite(x) && Finite(y)) {
        hud.setComponentPosition(component, N(x), N(y));
    }
}

void SetSize(const AIVariable& component, float width, float height) {
    if (Finite(width) && Finite(height)) {
        hud.setComponentSize(component, N(width), N(height));
    }
}

// Keeps the dot, so a component name can be appended directly: "HUDMenuMain.Button" gives
// "HUDMenuMain.". A tag without a dot has no screen part and gives an empty text, unlike
// getHUDName.
std::string ScreenPart(const std::string& tag) {
    const size_t dot = tag.find('.');
    return dot == std::string::npos ? std::string() : tag.substr(0, dot + 1);
}

// The screen whose instance part is screen ("HUDMenuMain.") is shown: its
// root container exists and is visible.
bool ScreenShown(const AIVariable& hUser, const std::string& screen) {
    const AIVariable root = Component(hUser, screen + "Container");
    return Exists(root) && hud.isComponentVisible(root).IsTrue();
}

void SendFadeEnd(const AIVariable& shortcuts, const std::string& tag, const char* event) {
    const AIVariable key = S(tag.c_str());
    // A component with a short name reports it as an extra argument, so listeners can tell which
    // fade has ended.
    if (hashtable.contains(shortcuts, key).IsTrue()) {
        peltoEventManager::sendEventToEventManager(S(event), N(0.0f), hashtable.get(shortcuts, key));
    } else {
        peltoEventManager::sendEventToEventManager(S(event), N(0.0f));
    }
}

}  // namespace

// (sTagIn, sTagOut, nSpeed)
int HUDManagerAI::onFadeHUDFromName(int argumentCount, const AIVariable* arguments) {
    const AIVariable speed = Arg(argumentCount, arguments, 2);
    const AIVariable basic = GetVariable(S("nFadeSpeedBasic"));
    // A speed that was not given is normal and falls back without a warning. The next branch
    // handles values that were given but cannot be used.
    if (!Exists(speed)) {
        SetVariable(S("nFadeSpeed"), basic);
    } else if (speed.type != AIVariable::kTypeNumber || !Finite(speed.GetNumber()) || speed.GetNumber() <= 0.0f) {
        // Such a speed never ends the fade.
        OVXX::log.warning(S("[HUD] Fade speed "), S(Number(speed).c_str()), S(" refused, using "),
                          S(Number(basic).c_str()));
        SetVariable(S("nFadeSpeed"), basic);
    } else {
        SetVariable(S("nFadeSpeed"), speed);
    }
    const AIVariable tagIn = Arg(argumentCount, arguments, 0);
    const AIVariable tagOut = Arg(argumentCount, arguments, 1);
    std::string in = Text(tagIn);
    std::string out = Text(tagOut);
    // Tablets use another in-game screen, so "InGameSingle.Dark_Mask" becomes
    // "InGameSingle43.Dark_Mask". The dot in the searched text keeps a name that already has the
    // 43 from being changed again.
    if (TabletMode()) {
        in = ReplaceAll(in, "InGameSingle.", "InGameSingle43.");
        out = ReplaceAll(out, "InGameSingle.", "InGameSingle43.");
    }
    const AIVariable u = GetLinkedUser();
    if (!in.empty()) {
        SetVariable(S("sHUDFadeIn"), S(in.c_str()));
        const AIVariable component = Component(u, in);
        if (Exists(component)) {
            // The opacity is set to 0 before the component is shown, or it would flash at its old
            // opacity for a moment.
            hud.setComponentOpacity(component, N(0.0f));
            SetVisible(component, true);
            SetVariable(S("bFadeIn"), B(true));
        }
    }
    if (!out.empty()) {
        // The component to fade out is not looked up here; Fade_onLoop does that and drops the
        // fade when it is missing.
        SetVariable(S("sHUDFadeOut"), S(out.c_str()));
        SetVariable(S("bFadeOut"), B(true));
    }
    if (!GetVariable(S("bFadeIn")).IsTrue() && !GetVariable(S("bFadeOut")).IsTrue()) {
        return 0;
    }
    // One component cannot fade both ways, so the fade-in is given up and the fade-out stays.
    if (Text(GetVariable(S("sHUDFadeIn"))) == Text(GetVariable(S("sHUDFadeOut")))) {
        SetVariable(S("sHUDFadeIn"), S(""));
        SetVariable(S("bFadeIn"), B(false));
    }
    SendStateChange(S("Fade"));
    return 0;
}

int HUDManagerAI::Fade_onLoop() {
    const float dt = NumberOr(application.getLastFrameTime(), 0.0f);
    // The step follows the frame time, so the duration does not depend on the frame rate. Speed 2
    // at 0.02 s per frame gives 2 * 255 * 0.02 = 10.2, which covers the range in about half a
    // second.
    const float step = NumberOr(GetVariable(S("nFadeSpeed")), 0.0f) * kOpaque * dt;
    const AIVariable u = GetLinkedUser();
    const AIVariable shortcuts = GetVariable(S("htHUDNameShortcut"));
    if (GetVariable(S("bFadeOut")).IsTrue()) {
        const std::string tag = Text(GetVariable(S("sHUDFadeOut")));
        const AIVariable component = Component(u, tag);
        // A vanished component ends its fade without an end event. The return leaves a running
        // fade-in, and the change to idle, to the next frame.
        if (!Exists(component)) {
            SetVariable(S("bFadeOut"), B(false));
            return 0;
        }
        const float opacity = NumberOr(hud.getComponentOpacity(component), 0.0f) - step;
        // Written as a negation so that a NaN also ends the fade. The component is then hidden,
        // and its opacity keeps the last value that was set.
        if (!(opacity > 0.0f)) {
            SetVariable(S("bFadeOut"), B(false));
            SetVisible(component, false);
            SendFadeEnd(shortcuts, tag, "endFadeOut");
        } else if (Finite(opacity)) {
            hud.setComponentOpacity(component, N(opacity));
        }
    }
    if (GetVariable(S("bFadeIn")).IsTrue()) {
        const std::string tag = Text(GetVariable(S("sHUDFadeIn")));
        const AIVariable component = Component(u, tag);
        const float stored = NumberOr(hud.getComponentOpacity(component), 0.0f);
        float opacity = stored + step;
        // The stored opacity is a whole number: a step below 1 would never move it.
        if (std::floor(opacity) <= stored && step > 0.0f) {
            // With a stored 10 and a step of 0.4 the sum 10.4 would be stored as 10 again, so 11
            // is used instead. At high frame rates a slow fade is therefore faster than its speed
            // says.
            opacity = stored + 1.0f;
        }
        // The last step is cut to exactly 255, and a NaN ends up there as well. The value is
        // written after this test, so the component finishes fully opaque.
        if (!(opacity < kOpaque)) {
            opacity = kOpaque;
            SetVariable(S("bFadeIn"), B(false));
            SendFadeEnd(shortcuts, tag, "endFadeIn");
        }
        hud.setComponentOpacity(component, N(opacity));
    }
    if (!GetVariable(S("bFadeIn")).IsTrue() && !GetVariable(S("bFadeOut")).IsTrue()) {
        // The tags are cleared because onFadeHUDFromName compares them. A leftover fade-out tag
        // would cancel a later fade-in of the same component.
        SetVariable(S("sHUDFadeIn"), S(""));
        SetVariable(S("sHUDFadeOut"), S(""));
        SendStateChange(S("idle"));
    }
    return 0;
}

// (sName, nSpeed, bShow)
int HUDManagerAI::onFadeDarkMask(int argumentCount, const AIVariable* arguments) {
    const std::string name = Text(Arg(argumentCount, arguments, 0));
    // The name appears twice in the tag: "Pause" gives "HUDPause.Pause_Container_DarkMask".
    const std::string mask = "HUD" + name + "." + name + "_Container_DarkMask";
    const AIVariable speed = Arg(argumentCount, arguments, 1);
    if (Arg(argumentCount, arguments, 2).IsTrue()) {
        // The position of the tag chooses the direction: as first argument the mask fades in, as
        // second it fades out. A nil speed is passed on and selects the basic one.
        SendEvent(S("onFadeHUDFromName"), S(mask.c_str()), OVXX::kNil, speed);
    } else {
        SendEvent(S("onFadeHUDFromName"), OVXX::kNil, S(mask.c_str()), speed);
    }
    return 0;
}

// (sTag, bVisible)
int HUDManagerAI::onChangeVisibleStateForHUD(int argumentCount, const AIVariable* arguments) {
    const std::string tag = Text(Arg(argumentCount, arguments, 0));
    const AIVariable component = Component(GetLinkedUser(), tag);
    if (Exists(component)) {
        hud.setComponentVisible(component, Arg(argumentCount, arguments, 1));
    } else {
        OVXX::log.warning(S("[HUD] Error when try to change visible state for component "), S(tag.c_str()));
    }
    return 0;
}

// (sOutgoing, sIncoming, nWay, nAxis)
int HUDManagerAI::onAnimateHUDMenu(int argumentCount, const AIVariable* arguments) {
    OVXX::log.message(S("[HUD] Beginning switching menu animation"));
    const AIVariable outgoing = Arg(argumentCount, arguments, 0);
    const AIVariable incoming = Arg(argumentCount, arguments, 1);
    const AIVariable way = Arg(argumentCount, arguments, 2);
    const AIVariable axis = Arg(argumentCount, arguments, 3);
    // The two words serve the log text. The movement itself uses the numbers stored below, where
    // axis 1 is horizontal and 0 is vertical.
    const char* axisWord = "not defined";
    const char* directionWord = "not defined";
    if (SameNumber(axis, N(1.0f))) {
        axisWord = "horizontal";
        directionWord = SameNumber(way, N(1.0f)) ? "left" : SameNumber(way, N(-1.0f)) ? "right" : "not defined";
    } else if (SameNumber(axis, N(0.0f))) {
        axisWord = "vertical";
        directionWord = SameNumber(way, N(1.0f)) ? "bottom" : SameNumber(way, N(-1.0f)) ? "up" : "not defined";
    }
    const std::string out = Text(outgoing);
    const std::string in = Text(incoming);
    // Mind the names: sHudIn holds the outgoing screen and sHudOut the incoming one. The
    // AnimationHUD methods read them in this sense, so both sides have to be changed together.
    SetVariable(S("sHudIn"), S(out.c_str()));
    SetVariable(S("sHudOut"), S(in.c_str()));
    SetVariable(S("nAnimationHUDWay"), N(NumberOr(way, 0.0f)));
    SetVariable(S("nAnimationHUDDirection"), N(NumberOr(axis, 0.0f)));
    // The button of the old screen no longer counts as active, so the first button entered on the
    // new screen does not force a leave on its account.
    SetVariable(S("bIsOnButton"), B(false));
    const AIVariable u = GetLinkedUser();
    const std::string slide = "[HUD] : hud animation from " + out + " to " + in + ", with " + axisWord +
                              " translation going " + directionWord;
    // The slide needs both screens. If one is missing the menu and the state stay as they are, but
    // the focus is still handled below.
    if (Exists(Component(u, out)) && Exists(Component(u, in))) {
        setCurrentMenu(S(in.c_str()));
        SendStateChange(S("AnimationHUD"));
        if (user.hasAIModel(u, S("MenuManagerXBox")).IsTrue()) {
            user.sendEventImmediate(u, S("MenuManagerXBox"), S("onHoverKinect"), OVXX::kNil, B(false));
        }
        // The menus are disabled for the length of the slide; AnimationHUD_onLeave enables them
        // again.
        user.sendEventImmediate(u, S("MenuManagerAI"), S("onEnable"), B(false));
    } else {
        OVXX::log.warning(S((slide + " failed").c_str()));
    }

    const std::string name = Text(getHUDName(S(in.c_str())));
    const std::string focused = Text(GetVariable(S("sButtonTag")));
    const std::string old = Text(user.getAIVariable(u, S("GenericPopupAI"), S("sOldButton")));
    // A new focus is needed when the focused button is outside the incoming screen, or when it
    // sits in a pop-up whose fallback button is outside that screen.
    const bool needed = !Has(focused, name.c_str()) || (Has(focused, "HUDPopupMenu.") && !Has(old, name.c_str()));
    if (needed) {
        const std::string from = Text(getHUDName(S(out.c_str())));
        // The graph is asked with two screen names instead of a button and a word; its answer is
        // the button that takes the focus on this change of screen.
        const std::string button = Text(peltoHud::graphNavigationGetNextButton(S(from.c_str()), S(name.c_str())));
        if (Has(button, name.c_str())) {
            // Sent without the force flag, so an open pop-up keeps the focus and the button
            // becomes its fallback.
            user.sendEventImmediate(u, S("HUDManagerAI"), S("onStartHUD"), S(button.c_str()));
        } else {
            OVXX::log.warning(
                S("[HUD] : HUD change without changing button, mouse/pad compatibility compromised. Use <HUD> markers "
                  "in graph navigation or call HUDManagerAI.onStartHUD ( )."));
        }
    } else if (GetVariable(S("bLog")).IsTrue()) {
        OVXX::log.message(S((slide + " button already set to " + focused).c_str()));
    }
    return 0;
}

// Places the incoming screen one full screen away, opposite to the direction of travel, and shows
// it. The outgoing one is still at the centre, 50, 50.
int HUDManagerAI::AnimationHUD_onEnter() {
    const AIVariable u = GetLinkedUser();
    const AIVariable incoming = Component(u, Text(GetVariable(S("sHudOut"))));
    const AIVariable outgoing = Component(u, Text(GetVariable(S("sHudIn"))));
    const AIVariable band1 = Component(u, "HUDBands1.Container");
    const AIVariable band2 = Component(u, "HUDBands2.Container");
    // Without both screens there is nothing to move, so the state returns to idle at once.
    if (!Exists(incoming) || !Exists(outgoing)) {
        SendStateChange(S("idle"));
    } else {
        const float d = NumberOr(GetVariable(S("nAnimationHUDDirection")), 0.0f);
        const float w = NumberOr(GetVariable(S("nAnimationHUDWay")), 0.0f);
        // With axis 1 and way 1 the start is x = -50, y = 50, one screen to the left. With axis 0
        // and way -1 it is x = 50, y = 150.
        const float x = 50.0f - 100.0f * d * w;
        const float y = 50.0f - 100.0f * (1.0f - d) * w;
        // The screen is positioned before it is shown, so it does not appear at its old place
        // first.
        SetPosition(incoming, x, y);
        SetVisible(incoming, true);
        SetVariable(S("nCurrentAnimationHUDTime"), N(0.0f));
        // Both screens ignore the pointer while they move, so no button is entered or clicked as
        // it passes under the cursor.
        hud.setComponentIgnoredByPointer(incoming, B(true));
        hud.setComponentIgnoredByPointer(outgoing, B(true));
        if (Exists(band1) && Exists(band2)) {
            // The first band travels with the incoming screen and the second with the outgoing
            // one, which rests at the centre at this point.
            SetPosition(band1, x, y);
            SetVisible(band1, true);
            SetVisible(band2, true);
        }
    }
    user.sendEvent(u, S("MusicAI"), S("onPlaySound"), S("Menu_Transition"));
    if (user.hasAIModel(u, S("MenuManagerXBox")).IsTrue()) {
        user.sendEvent(u, S("MenuManagerXBox"), S("onEnableKinectMenuInteractions"), B(false));
    }
    return 0;
}

int HUDManagerAI::AnimationHUD_onLoop() {
    const AIVariable u = GetLinkedUser();
    const float dt = NumberOr(application.getLastFrameTime(), 0.0f);
    float t = NumberOr(GetVariable(S("nCurrentAnimationHUDTime")), 0.0f) +
              NumberOr(GetVariable(S("nAnimationHUDSpeed")), 0.0f) * dt;
    // Progress is kept between 0 and 1, so a long frame cannot carry the screens past their
    // targets. A NaN fails the first comparison and counts as 0.
    t = !(t > 0.0f) ? 0.0f : t > 1.0f ? 1.0f : t;
    SetVariable(S("nCurrentAnimationHUDTime"), N(t));
    const float d = NumberOr(GetVariable(S("nAnimationHUDDirection")), 0.0f);
    const float w = NumberOr(GetVariable(S("nAnimationHUDWay")), 0.0f);
    // Both screens move by the same amount and stay 100 apart. For axis 1, way 1 and t = 0.25 the
    // outgoing screen is at x = 75 and the incoming one at -25; at t = 1 they are at 150 and 50.
    const float outX = 50.0f + 100.0f * d * t * w;
    const float outY = 50.0f + 100.0f * (1.0f - d) * t * w;
    const float inX = 50.0f - 100.0f * d * (1.0f - t) * w;
    const float inY = 50.0f - 100.0f * (1.0f - d) * (1.0f - t) * w;
    SetPosition(Component(u, Text(GetVariable(S("sHudIn")))), outX, outY);
    SetPosition(Component(u, Text(GetVariable(S("sHudOut")))), inX, inY);
    const AIVariable band1 = Component(u, "HUDBands1.Container");
    const AIVariable band2 = Component(u, "HUDBands2.Container");
    if (Exists(band1) && Exists(band2)) {
        SetPosition(band2, outX, outY);
        SetPosition(band1, inX, inY);
    }
    // Tested after the positions are set, so the final place is reached before the state ends.
    if (t >= 1.0f) {
        SendStateChange(S("idle"));
    }
    return 0;
}

int HUDManagerAI::AnimationHUD_onLeave() {
    const AIVariable u = GetLinkedUser();
    const std::string in = Text(GetVariable(S("sHudOut")));
    const std::string out = Text(GetVariable(S("sHudIn")));
    // The counterpart of the disabling in onAnimateHUDMenu; without it the menus would stay
    // disabled after the slide.
    user.sendEvent(u, S("MenuManagerAI"), S("onEnable"), B(true));
    const AIVariable incoming = Component(u, in);
    // The incoming screen is put at the centre whatever progress was reached, so leaving the state
    // early also ends in a proper layout.
    SetPosition(incoming, 50.0f, 50.0f);
    SetVisible(Component(u, out), false);
    // The incoming screen reacts to the pointer again. The outgoing one is hidden and keeps
    // ignoring it until a later slide brings it back in.
    hud.setComponentIgnoredByPointer(incoming, B(false));
    const AIVariable band1 = Component(u, "HUDBands1.Container");
    const AIVariable band2 = Component(u, "HUDBands2.Container");
    if (Exists(band1) && Exists(band2)) {
        // One band is enough at rest. The second returns to the centre and stays visible, ready to
        // go out with the current screen next time.
        SetVisible(band1, false);
        SetPosition(band2, 50.0f, 50.0f);
    }
    if (TabletMode()) {
        user.sendEventImmediate(u, S("MainMenuAI"), S("onShowHelpPopupOfMenu"), S(in.c_str()));
        user.sendEventImmediate(u, S("MainMenuAI"), S("onAnimateMenuButton"), S(out.c_str()), S(in.c_str()));
    }
    if (user.hasAIModel(u, S("MenuManagerXBox")).IsTrue()) {
        // Kinect interaction comes back a tenth of a second later than the menus.
        user.postEvent(u, N(0.1f), S("MenuManagerXBox"), S("onEnableKinectMenuInteractions"), B(true));
    }
    return 0;
}

// [SECTION] Ratio bands

AIVariable HUDManagerAI::updateRatioBands(const AIVariable& bBlackBands) {
    const float ratio = NumberOr(application.getCurrentUserViewportAspectRatio(), 0.0f);
    SetVariable(S("nViewportRatio"), N(ratio));
    const AIVariable scale = OVXX::system.getScreenScale();
    const float base = NumberOr(GetVariable(S("nBaseViewportRatio")), 0.0f);
    std::string templateName = "HUDBands43";
    float bandRatio = 4.0f / 3.0f;
    const bool tablet = TabletMode();
    if (tablet) {
        // On a tablet the template depends on which side of the designed ratio the viewport lies,
        // and each template has its own proportions for the size calculation below.
        if (ratio < base) {
            templateName = "HUDBandsHorizontalTablet";
            bandRatio = 1.25f;
        } else {
            templateName = "HUDBandsVerticalTablet";
            bandRatio = 32.0f / 15.0f;
        }
        if (bBlackBands.IsTrue()) {
            templateName += "Black";
        }
    }
    const AIVariable u = GetLinkedUser();
    // The old bands go first because the new ones use the same prefixes. It also means that none
    // remain when the viewport turns out to need none.
    hud.destroyTemplateInstance(u, S("HUDBands1"));
    hud.destroyTemplateInstance(u, S("HUDBands2"));
    if (GetVariable(S("bLog")).IsTrue()) {
        OVXX::log.message(S("[HUD] base HUD ratio = "), S(Number(N(base)).c_str()));
        OVXX::log.message(S("[HUD] current pixel ratio = "), S(Number(scale).c_str()));
        OVXX::log.message(S("[HUD] current ratio = "), S(Number(N(ratio)).c_str()));
    }
    float width = 0.0f;
    float height = 0.0f;
    const bool wider = ratio > base + 0.01f;
    // Ratios within 0.01 of the designed one need no bands. On a narrower viewport the width is
    // full: with base 16:9 and bands of 4:3, a 4:3 viewport gives a height of 100 and a ratio of
    // 1.25 gives 93.75.
    if (ratio + 0.01f < base) {
        width = 100.0f;
        height = ratio * 100.0f * bandRatio / base;
    } else if (wider) {
        // On a wider viewport the height is full. A tablet with base 1.6 and a 16:9 viewport gives
        // 2.133 * 100 / 1.778, a width of 120.
        width = bandRatio * 100.0f / ratio;
        height = 100.0f;
    } else {
        return B(false);
    }
    // From here on onSetSpecialCharacterInText uses the smaller default text height.
    SetVariable(S("bIsLowResolution"), B(true));
    OVXX::InvokeScriptAPI<1>(OVXX::Slot::hud_newTemplateInstance, u, S(templateName.c_str()), S("HUDBands1"));
    OVXX::InvokeScriptAPI<1>(OVXX::Slot::hud_newTemplateInstance, u, S(templateName.c_str()), S("HUDBands2"));
    if (wider) {
        OVXX::log.message(S("[HUD] size bands = "), S(Number(N(width)).c_str()));
    }
    for (const char* tag : {"HUDBands1.Container", "HUDBands2.Container"}) {
        const AIVariable container = Component(u, tag);
        // The bands start hidden. onSetBands43Visible or the next slide shows them.
        SetVisible(container, false);
        SetSize(container, width, height);
    }
    return B(true);
}

// (bBlackBands)
int HUDManagerAI::onUpdateRatioBands(int argumentCount, const AIVariable* arguments) {
    // The answer is not used, so rebuilt bands stay hidden until they are shown by another
    // request.
    updateRatioBands(Arg(argumentCount, arguments, 0));
    return 0;
}

// (bVisible)
int HUDManagerAI::onSetBands43Visible(int argumentCount, const AIVariable* arguments) {
    const AIVariable u = GetLinkedUser();
    const AIVariable band1 = Component(u, "HUDBands1.Container");
    const AIVariable band2 = Component(u, "HUDBands2.Container");
    // Without bands, as on a viewport of the designed ratio, the request has no effect.
    if (Exists(band1) && Exists(band2)) {
        hud.setComponentVisible(band1, Arg(argumentCount, arguments, 0));
        hud.setComponentVisible(band2, Arg(argumentCount, arguments, 0));
    }
    return 0;
}

// [SECTION] Back key, feedback and sounds

// (nKey)
int HUDManagerAI::onKeyboardKeyUp(int argumentCount, const AIVariable* arguments) {
    const AIVariable key = Arg(argumentCount, arguments, 0);
    OVXX::log.message(S("HUDManagerAI.onKeyboardKeyUp("), S(Number(key).c_str()), S(")"));
    const AIVariable os = OVXX::system.getOSType();
    const bool device =
        SameNumber(os, N(10.0f)) || SameNumber(os, N(20.0f)) || SameNumber(OVXX::system.getClientType(), N(2.0f));
    const AIVariable u = GetLinkedUser();
    // Three conditions have to hold: a matching device, one of the two key codes, and an input
    // manager that is enabled. Other keys end here after the log line.
    if (!device || !(SameNumber(key, N(34.0f)) || SameNumber(key, N(115.0f))) ||
        !user.getAIVariable(u, S("InputManager"), S("bEnable")).IsTrue()) {
        return 0;
    }
    // Outside the menus the key depends on the game phase. It pauses a running game or a mini game
    // through user 0 and skips a cutscene through user 1; in other phases it does nothing.
    if (!korvaGame::isInMenu().IsTrue()) {
        const AIVariable phase = korvaGame::getGamePhase();
        if (SameNumber(phase, korvaGame::kGamePhaseRunning) || SameNumber(phase, korvaGame::kGamePhaseMiniGame)) {
            OVXX::log.message(S("[HUD] The user has pushed the return button, pausing the game"));
            user.sendEvent(application.getUserAt(N(0.0f)), S("HUDInGame"), S("onClickedButton"), S("Pause"));
        } else if (SameNumber(phase, korvaGame::kGamePhaseCutscene)) {
            OVXX::log.message(S("[HUD] The user has pushed the return button, skipping the cutscene"));
            user.sendEvent(application.getUserAt(N(1.0f)), S("CutsceneManager"), S("onGestureDetected"), N(0.0f),
                           korvaConstants::kGestureSkipCutscene);
        }
        return 0;
    }
    OVXX::log.message(S("[HUD] The user has pushed the return button"));
    const std::string focused = Text(GetVariable(S("sButtonTag")));
    std::string screen = ScreenPart(focused);
    if (Text(user.getAIState(u, S("OfferWallAI"))) == "displayed") {
        OVXX::log.message(
            S("[HUD] Player has pushed the back button but is in OfferWall. HUDManagerAI will do nothing."));
        return 0;
    }
    // Tablet screens are instantiated under the prefix without "Tablet", and the action has to
    // address the instance: "HUDShopTablet." becomes "HUDShop.".
    if (Has(focused, "Tablet")) {
        screen = ReplaceAll(screen, "Tablet", "");
    }
    // At the end of a game the focus can name a menu screen the game keeps
    // hidden (the continue offer gives back the focus it took from the
    // menus): its back button is not the player's to press. The offer, the
    // results and the pop-ups are shown, and answer as in any menu.
    if (SameNumber(korvaGame::getGamePhase(), korvaGame::kGamePhaseGameOver) && !ScreenShown(u, screen)) {
        OVXX::log.message(S("[HUD] Player has pushed the back button but the screen \""), S(screen.c_str()),
                          S("\" is not shown. HUDManagerAI will do nothing."));
        return 0;
    }
    const char* action = nullptr;
    // The tests look for parts of the focused tag and the first match wins, so their order
    // matters. "EndlessDefeat" has to come before "PopupMenu", because a button in the pop-up
    // screen can carry both words.
    if (Has(focused, "MenuMain")) {
        // The main menu is the last screen, so the key leads to quitting, and the session has to
        // allow that.
        if (!SessionBool("Version", "bCanQuitWithBack")) {
            return 0;
        }
        action = "ClickOnCommonTablet_Button.Text_Idle_Quit";
    } else if (Has(focused, "Challenge")) {
        action = "ClickOnMenuChallengeTablet_ButtonPct.Close_Idle";
    } else if (Has(focused, "GOSingle")) {
        action = "ClickOnCommonTablet_Button.EmptyBtn_Idle_mainmenu";
    } else if (Has(focused, "EndlessDefeat")) {
        user.sendEvent(application.getUserAt(N(0.0f)), S("FreemiumGameplayManagerAI"), S("onClickedButton"), OVXX::kNil,
                       S("HUDPopupMenu.CommonTablet_Button_Leave_Idle_skipEndlessDefeat_TXLeave"));
        return 0;
    } else if (Has(focused, "PopupMenu")) {
        user.sendEvent(u, S("GenericPopupAI"), S("onEscapeKeyPopup"));
        return 0;
    } else if (Has(focused, "NavigationBar")) {
        OVXX::log.message(
            S("[HUD] Player has pushed the back button but is in PeltoShop. HUDManagerAI will do nothing."));
        return 0;
    } else if (Has(focused, "HUDMenuPause")) {
        action = "ClickOnCommonTablet_Button.Launch_Idle_resume";
    } else {
        action = "ClickOnCommonTablet_Button.Back_Idle";
    }
    // The key takes the same way as a press on the on-screen button: screen part and action make,
    // for example, "HUDShop.ClickOnCommonTablet_Button.Back_Idle".
    hud.callAction(u, S((screen + action).c_str()));
    return 0;
}

// Darkens a clicked button for a moment and saves its colours so that they can be put back. The
// saved table holds the looks of one click at a time.
void HUDManagerAI::clickFeedback(const std::string& tag) {
    const AIVariable u = GetLinkedUser();
    const AIVariable saved = GetVariable(S("tFeedbackClickButton"));
    if (!table.isEmpty(saved).IsTrue()) {
        // An earlier click is undone first. Otherwise a second click on the same button would save
        // the darkened colour as the normal one, and the button would stay dark.
        user.sendEventImmediate(u, S("HUDManagerAI"), S("onReturnToNormalBackgroundColor"),
                                table.getAt(saved, N(0.0f)));
    }
    if (!table.isEmpty(saved).IsTrue()) {
        return;
    }
    const size_t dot = tag.find('.');
    // "Tablet" is removed from the screen part alone, as component names behind the dot can
    // contain the word: "HUDShopTablet.CommonTablet_Button" becomes "HUDShop.CommonTablet_Button".
    const std::string feedback = dot == std::string::npos
                                     ? ReplaceAll(tag, "Tablet", "")
                                     : ReplaceAll(tag.substr(0, dot), "Tablet", "") + tag.substr(dot);
    auto darken = [&](const std::string& look) {
        const AIVariable component = Component(u, look);
        if (!Exists(component)) {
            return false;
        }
        const OVXX::AIResults<4> colour = hud.getComponentBackgroundColor(component);
        // The tag and the original colour are saved before the change, in the order in which
        // onReturnToNormalBackgroundColor reads them.
        Append(saved, look);
        for (int i = 0; i < 4; ++i) {
            table.add(saved, N(NumberOr(colour[i], 0.0f)));
        }
        // Red, green and blue are halved and the fourth value is kept: 200, 100, 50, 255 becomes
        // 100, 50, 25, 255.
        hud.setComponentBackgroundColor(component, N(NumberOr(colour[0], 0.0f) / 2.0f),
                                        N(NumberOr(colour[1], 0.0f) / 2.0f), N(NumberOr(colour[2], 0.0f) / 2.0f),
                                        N(NumberOr(colour[3], 0.0f)));
        return true;
    };
    if (darken(feedback)) {
        // The restoring event carries the tag of this click, by which it is recognised 0.3 seconds
        // later.
        user.postEvent(u, N(0.3f), S("HUDManagerAI"), S("onReturnToNormalBackgroundColor"), S(feedback.c_str()));
    }
    // The validated look is darkened too, as showValidatedComponent shows it right after. It forms
    // the second group of the table and is restored together with the first.
    darken(ReplaceAll(feedback, "Idle", "Validated"));
}

// (sTag)
int HUDManagerAI::onReturnToNormalBackgroundColor(int argumentCount, const AIVariable* arguments) {
    const AIVariable saved = GetVariable(S("tFeedbackClickButton"));
    if (table.isEmpty(saved).IsTrue()) {
        return 0;
    }
    // An event left over from an earlier click names another button than the first saved one and
    // is ignored, so it cannot cut short the feedback of the current click.
    if (Text(table.getAt(saved, N(0.0f))) != Text(Arg(argumentCount, arguments, 0))) {
        return 0;
    }
    // Ends even when the button has vanished, so later clicks show theirs.
    const AIVariable u = GetLinkedUser();
    const int size = SaturateCast<int>(NumberOr(table.getSize(saved), 0.0f));
    // Reads at most two groups of five, starting at entries 0 and 5, and skips an incomplete
    // group. A component that has vanished is passed over.
    for (int group = 0; group + kFeedbackGroup <= size && group < 2 * kFeedbackGroup; group += kFeedbackGroup) {
        const AIVariable component = Component(u, Text(table.getAt(saved, N(static_cast<float>(group)))));
        if (Exists(component)) {
            const auto at = [&](int i) { return table.getAt(saved, N(static_cast<float>(group + i))); };
            hud.setComponentBackgroundColor(component, at(1), at(2), at(3), at(4));
        }
    }
    table.empty(saved);
    return 0;
}

int HUDManagerAI::onEnterFrame(int, const AIVariable*) {
    // onReceiveAction and checked clicks compare this counter with 2 and set it back to 0, so it
    // has to rise once per frame.
    SetVariable(S("nNbFramesSinceLastReceivedAction"), GetVariable(S("nNbFramesSinceLastReceivedAction")) + 1.0f);
    const char* sound = nullptr;
    // The handlers set flags and the sound is chosen here, so one frame sends at most one. Back
    // goes before select and select before move. A move request in the same frame is dropped with
    // either, as a click often changes the focus too.
    if (GetVariable(S("bPlaySoundBack")).IsTrue()) {
        sound = "Menu_Back";
        SetVariable(S("bPlaySoundBack"), B(false));
        SetVariable(S("bPlaySoundMove"), B(false));
    } else if (GetVariable(S("bPlaySoundSelect")).IsTrue()) {
        sound = "Menu_Select";
        SetVariable(S("bPlaySoundSelect"), B(false));
        SetVariable(S("bPlaySoundMove"), B(false));
    } else if (GetVariable(S("bPlaySoundMove")).IsTrue()) {
        sound = "Menu_Move";
        SetVariable(S("bPlaySoundBack"), B(false));
        SetVariable(S("bPlaySoundSelect"), B(false));
        SetVariable(S("bPlaySoundMove"), B(false));
    }
    if (sound != nullptr) {
        user.sendEvent(GetLinkedUser(), S("MusicAI"), S("onPlaySound"), S(sound));
    }
    return 0;
}
