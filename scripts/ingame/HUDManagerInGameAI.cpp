// HUDManagerInGameAI: in-game HUD templates, their ratio and their fades.
//
// [SECTION] Tables
// [SECTION] Functions
// [SECTION] States
// [SECTION] Handlers

#include "ingame/HUDManagerInGameAI.h"

#include <cmath>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::N;
using OVXX::S;
using OVXX::table;
using OVXX::user;

namespace {

using namespace model_helpers;

// Compared directly with getComponentType's result, which is why it is a float and not an integer.
constexpr float kComponentContainer = 1.0f;
constexpr int kMaxPlayers = 4;
// Limits the recursion of RegisterPlacement. The placement's root is level 0, so levels 0 to 31
// are walked and a container on level 32 is refused with one warning.
constexpr int kMaxNesting = 32;

// Building a std::string from a null pointer is undefined, so a value with no text is turned into
// an empty string here. Callers can then test with empty() alone.
std::string Text(const AIVariable& value) {
    const char* text = value.ToString();
    return text != nullptr ? std::string(text) : std::string();
}

// Lookups of components and XML elements report a missing result as nil. Testing the type rather
// than the truth of the value keeps handles and booleans from being mistaken for an absence.
bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

// Callers often pass a temporary, such as name + Text(N(player)), and keep the result in a
// variable. The buffer behind c_str() is gone by then, so the returned value must not depend on
// it.
AIVariable T(const std::string& text) {
    return AIVariable::Concat(S(""), S(text.c_str()));
}

// The search goes on after the inserted text, not inside it. A replacement that itself contains
// the searched marker is therefore left as it is and cannot loop forever.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// How a placed HUD's box follows the screen's ratio. On a screen as wide as
// the base ratio or wider the widths are scaled by base / current and the
// heights kept. On a narrower one (a portrait display) that would carry the
// HUD off the screen's sides, so the layout is kept whole in a band of the
// base ratio across the screen's width, centred: the widths are kept and
// the heights and the vertical offsets from the centre scaled by
// current / base.
struct RatioScale {
    // The default of 1 by 1 keeps a box unchanged, and Rescale returns it when the ratio cannot be
    // used.
    float width = 1.0f;
    float height = 1.0f;
};

// A ratio is used as a divisor, so zero, negative, infinite and NaN values are refused. NaN
// already fails the first test, since a comparison with it is false.
bool Usable(float ratio) {
    return ratio > 0.0f && std::isfinite(ratio);
}

RatioScale ScaleFor(float base, float current) {
    if (Usable(base) && current < base) {
        return RatioScale{1.0f, current / base};
    }
    return RatioScale{base / current, 1.0f};
}

// The scale from the box placed for one ratio to the box for another, or
// none (and a warning) when the new ratio cannot divide. Between two ratios
// at least as wide as the base only the width changes, by old / current.
RatioScale Rescale(float base, float old, float current, bool& warned) {
    // The old ratio needs only to be finite here, since a zero or negative one is dealt with
    // below. The new one has to be fully usable because the widths are divided by it.
    if (!Usable(current) || !std::isfinite(old) || !std::isfinite(base)) {
        // The flag belongs to the caller. A Loader placing many HUDs for the same bad ratio
        // therefore logs one warning, not one per HUD.
        if (!warned) {
            OVXX::log.warning(S("[HUD] HUDManagerInGameAI: screen ratio "), N(current),
                              S(" cannot scale the HUD widths, widths kept."));
            warned = true;
        }
        return RatioScale{};
    }
    // One narrow ratio on either side is enough to need the two-step path, because heights then
    // change as well as widths. An unusable base leaves no narrow case and falls back to old /
    // current.
    const bool narrow = Usable(base) && (old < base || current < base);
    if (!narrow) {
        // Both widths are base / ratio, so the base cancels out: (base / current) / (base / old)
        // is old / current. Going from 2.0 to 2.5 multiplies the widths by 0.8.
        return RatioScale{old / current, 1.0f};
    }
    // The old scale is undone and the new one applied. With a base of 2.0, going from 1.0 to 4.0
    // gives from = (1, 0.5) and to = (0.5, 1), hence width 0.5 and height 2. A zero or negative
    // old ratio is replaced by the base, whose scale is 1 by 1, which keeps zero out of the
    // divisors below.
    const RatioScale from = ScaleFor(base, Usable(old) ? old : base);
    const RatioScale to = ScaleFor(base, current);
    return RatioScale{to.width / from.width, to.height / from.height};
}

// Places a root's box (percent of the screen, centre 50) for the scale.
void ScaleBox(const AIVariable& root, float x, float y, float w, float h, const RatioScale& scale) {
    // Only a height change moves the box, and only vertically: x is passed back unchanged. The
    // offset is measured from the centre, so with a height scale of 0.5 a box at y = 20 goes to 50
    // + (20 - 50) * 0.5 = 35, and one at 50 stays there. Without a height change the position is
    // not written at all, so a caller placing a new root must set it first.
    if (scale.height != 1.0f) {
        hud.setComponentPosition(root, N(x), N(50.0f + (y - 50.0f) * scale.height));
    }
    hud.setComponentSize(root, N(w * scale.width), N(h * scale.height));
}

// The non-saved debug setting that hides the in-game HUD; a missing
// dictionary or entry reads as false.
bool DebugHidesHUD() {
    // The setting is read again on each call, so a change applies from the next request on. It
    // does not by itself touch HUDs that are already shown.
    const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"));
    return peltoSave::getSessionBool(debug, S("bHideInGameHUD")).IsTrue();
}

// Placement and loading steps on the running instance.
struct Loader {
    // A reference to the running instance, so a Loader is made on the stack of one handler call
    // and must not outlive it.
    HUDManagerInGameAI& m;
    AIVariable hUser;
    // These flags limit each kind of warning to one per Loader, which means one per load request.
    bool ratioWarned = false;
    bool depthWarned = false;

    AIVariable Var(const char* name) const { return m.GetVariable(S(name)); }

    // Walks the placement's containers and fills htComponentsName, which LoadRequired later
    // searches with a key built from the HUD's name and tag. Of head only the length is used, to
    // find where the HUD name starts in the tag. Children are handled before their parent, and a
    // component that is not a container ends its branch.
    void RegisterPlacement(const AIVariable& sTag, const std::string& head, int depth) {
        const AIVariable h = hud.getComponent(hUser, sTag);
        if (!Exists(h) || hud.getComponentType(h) != kComponentContainer) {
            return;
        }
        if (depth >= kMaxNesting) {
            if (!depthWarned) {
                OVXX::log.warning(
                    S("[HUD] HUDManagerInGameAI: placement containers nested deeper than 32 levels, "
                      "deeper ones not registered."));
                depthWarned = true;
            }
            return;
        }
        const int count = SaturateCast<int>(hud.getContainerChildCount(h).ToNumber());
        for (int i = 0; i < count; ++i) {
            const AIVariable child = hud.getContainerChildAt(h, N(static_cast<float>(i)));
            RegisterPlacement(T(Text(hud.getComponentTag(child))), head, depth + 1);
        }
        const std::string tag = Text(sTag);
        // A container without the marker, such as the placement's root, is not a placement box
        // itself. This test comes after the loop over the children so that boxes inside it are
        // still found.
        if (tag.find("_ContainerPct_") == std::string::npos) {
            return;
        }
        // The segment after the HUD name's first underscore is dropped; with
        // no underscore there the key starts at the tag's first one.
        const size_t first = tag.find('_', head.size() + 1);
        // For placement "HUDFoo" the tag "HUDFoo.Foo_ContainerPct_Score_Left_P1" has its first
        // underscore after "Score" and its second after "Left". The key becomes
        // "HUDFoo.Foo_ContainerPct_Score_P1", the form LoadRequired builds for name "Score" and
        // tag "P1". With nothing after "Left", the key ends at "Score" and serves a HUD without a
        // tag.
        std::string key = first == std::string::npos ? std::string() : tag.substr(0, first);
        const size_t second = tag.find('_', first == std::string::npos ? 0 : first + 1);
        if (second != std::string::npos) {
            key += tag.substr(second);
        }
        hashtable.add(Var("htComponentsName"), T(key), T(tag));
    }

    // Creates one HUD from an XML element, records it under the template and gives it the box of
    // its placement container. Three names are derived: the resource to instantiate, the prefix of
    // the instance and the key of the placement. The template's entries in
    // htTemplatePrefixPerTemplate and htTemplateLoadedIndexByName must exist before the call.
    void LoadRequired(const AIVariable& xElement, const AIVariable& vTag, const AIVariable& nPlayer,
                      const std::string& sTemplate) {
        std::string name =
            Text(OVXX::xml.getAttributeValue(OVXX::xml.getElementAttributeWithName(xElement, S("Name"))));
        const std::string tag = Text(vTag);
        // The tag goes in before the player number, so a "$P" that comes from the tag is replaced
        // as well.
        if (name.find("$T") != std::string::npos) {
            ReplaceAll(name, "$T", tag);
        }
        if (name.find("$P") != std::string::npos) {
            ReplaceAll(name, "$P", Text(nPlayer));
        }
        const AIVariable prefixes = Var("htTemplatePrefixPerTemplate");
        const std::string templatePrefix = Text(hashtable.get(prefixes, T(sTemplate)));
        const std::string componentPrefix = templatePrefix + name;
        // With template prefix "Duo" and name "Score" the resource is "HUDDuoScore". The template
        // prefix takes no part in the instance prefix or the placement key.
        const std::string resource = "HUD" + componentPrefix;
        std::string hudPrefix = name;
        std::string suffix;
        // Only an empty text counts as no tag.
        const bool tagged = !(vTag.type == AIVariable::kTypeString && tag.empty());
        // The tag keeps the instances of several players apart. Name "Score" with tag "P1" gets
        // prefix "ScoreP1", whereas "Score$T" has already become "ScoreP1" and is not extended
        // again. The placement key takes the "_P1" suffix in both cases.
        if (tagged) {
            suffix = "_" + tag;
            if (name.find(tag) == std::string::npos) {
                hudPrefix = name + tag;
                OVXX::log.message(S("[HUD] HUDManagerInGameAI: HUD "), T(name), S(" will have prefix "), T(hudPrefix),
                                  S(" for player "), T(tag));
            }
        }
        // This entry is what setHUDVisibility and requestHUDFade test to accept a prefix, and its
        // keys are what the unload and ratio handlers go through. It is written before the
        // instance exists, so being listed here does not prove that a container can be found.
        hashtable.add(Var("htHUDComponentPrefixByHUDPrefix"), T(hudPrefix), T(componentPrefix));
        const AIVariable created =
            OVXX::InvokeScriptAPI<1>(OVXX::Slot::hud_newTemplateInstance, hUser, T(resource), T(hudPrefix));
        if (!created.IsTrue()) {
            return;
        }
        const std::string rootTag = hudPrefix + ".Container";
        user.sendEvent(hUser, S("HUDManagerAI"), S("onInitInGameComponents"), T(rootTag));
        OVXX::log.message(S("[HUD] HUDManagerInGameAI: Has correctly loaded hud "), T(resource), S(" with prefix "),
                          T(hudPrefix));
        table.add(Var("tPlayersHUDs"), T(hudPrefix));
        const AIVariable data = Var("tTemplateData");
        const AIVariable i0 = hashtable.get(Var("htTemplateLoadedIndexByName"), T(sTemplate));
        // The prefix is appended at the very end of tTemplateData and the template's count raised
        // by one. This is right only while the template's record is the last one in the table,
        // hence the rule in onLoadPlayerConfig that only the current template can be extended.
        table.add(data, T(hudPrefix));
        table.setAt(data, i0, table.getAt(data, i0) + 1.0f);
        const std::string placement = Text(table.getAt(data, i0 + 2.0f));
        const std::string placementPrefix = Text(table.getAt(data, i0 + 3.0f));
        // Without a placement the HUD keeps the box from its own template. It is already created
        // and recorded at this point, so visibility and fades work for it too.
        if (placement.empty() || placementPrefix.empty()) {
            OVXX::log.message(S("[HUD] HUDManagerInGameAI: No hud placement. Will not be resize and replace."));
            return;
        }
        const std::string key = placement + "." + placementPrefix + "_ContainerPct_" + name + suffix;
        const AIVariable names = Var("htComponentsName");
        if (!hashtable.contains(names, T(key)).IsTrue()) {
            OVXX::log.message(S("[HUD] HUDManagerInGameAI: No placement found for HUD "), T(placementPrefix),
                              S(". Will not be resize and replace."));
            return;
        }
        const AIVariable place = hud.getComponent(hUser, hashtable.get(names, T(key)));
        const AIVariable root = hud.getComponent(hUser, T(rootTag));
        const OVXX::AIResults<2> position = hud.getComponentPosition(place);
        const OVXX::AIResults<2> size = hud.getComponentSize(place);
        const AIVariable origin = hud.getComponentOrigin(place);
        // The position is set before ScaleBox because ScaleBox writes it only when the height
        // scale differs from 1. On a screen at least as wide as the base this is the only line
        // that moves the root to its place.
        hud.setComponentPosition(root, position[0], position[1]);
        const float base = m.GetVariable(S("nBaseRatio")).ToNumber();
        // The placement box is laid out for the base ratio, so the base also serves as the old
        // ratio. The placement container itself is only read, and each HUD loaded later starts
        // from the same unscaled box.
        const RatioScale scale = Rescale(base, base, m.GetVariable(S("nCurrentRatio")).ToNumber(), ratioWarned);
        ScaleBox(root, position[0].ToNumber(), position[1].ToNumber(), size[0].ToNumber(), size[1].ToNumber(), scale);
        hud.setComponentOrigin(root, origin);
        // A new instance has to be hidden here as well, since the visibility handlers act only
        // when they are called.
        if (DebugHidesHUD()) {
            hud.setComponentVisible(root, B(false));
        }
    }

    // Each "HUDRequire" child of the element, in document order.
    void LoadAll(const AIVariable& xParent, const AIVariable& vTag, float nPlayer, const std::string& sTemplate) {
        for (AIVariable e = OVXX::xml.getElementFirstChildWithName(xParent, S("HUDRequire")); Exists(e);
             e = OVXX::xml.getElementNextSiblingWithName(e, S("HUDRequire"))) {
            LoadRequired(e, vTag, N(nPlayer), sTemplate);
        }
    }

    // Reads one template from the open configuration: the NbPlayer and Prefix attributes, the
    // elements Player1, Player2 and so on, then the HUDs common to all players. onLoadTemplate
    // must have opened the XML and added the template's record first. A missing element or a
    // missing NbPlayer ends the load with an error.
    void LoadTemplateContent(const std::string& sTemplate) {
        const AIVariable root = OVXX::xml.getRootElement(Var("xInGameConfig"));
        const AIVariable ct = OVXX::xml.getElementFirstChildWithName(root, S("ConfigTemplates"));
        if (!Exists(ct)) {
            OVXX::log.error(S("[HUD] HUDManagerInGameAI: No template found."));
            return;
        }
        const AIVariable te = OVXX::xml.getElementFirstChildWithName(ct, T(sTemplate));
        if (!Exists(te)) {
            OVXX::log.error(S("[HUD] HUDManagerInGameAI: Template "), T(sTemplate), S(" not found."));
            return;
        }
        const AIVariable count = OVXX::xml.getElementAttributeWithName(te, S("NbPlayer"));
        if (!Exists(count)) {
            OVXX::log.error(S("[HUD] HUDManagerInGameAI: Template "), T(sTemplate),
                            S(" has no attribute NbPlayer (required)."));
            return;
        }
        float n = OVXX::string.toNumber(OVXX::xml.getAttributeValue(count)).ToNumber();
        // NaN becomes 0, so text that is no number loads no player HUDs, yet the common ones
        // further down still load.
        if (std::isnan(n)) {
            n = 0.0f;
        }
        if (n > static_cast<float>(kMaxPlayers)) {
            OVXX::log.error(S("[HUD] HUDManagerInGameAI: Template "), T(sTemplate), S(" has too many players ("), N(n),
                            S("), using 4."));
            n = static_cast<float>(kMaxPlayers);
        }
        const AIVariable prefix = OVXX::xml.getAttributeValue(OVXX::xml.getElementAttributeWithName(te, S("Prefix")));
        // Stored before the first LoadAll, because LoadRequired looks the prefix up by template
        // name for each HUD it creates.
        hashtable.add(Var("htTemplatePrefixPerTemplate"), T(sTemplate), T(Text(prefix)));
        // Players are numbered from 1, and the comparison is made in floats, so a count of 2.5
        // loads players 1 and 2. Zero or a negative count skips the loop.
        for (int p = 1; static_cast<float>(p) <= n; ++p) {
            const std::string player = "Player" + std::to_string(p);
            const AIVariable pe = OVXX::xml.getElementFirstChildWithName(te, T(player));
            AIVariable tag = S("");
            if (Exists(pe)) {
                tag = OVXX::xml.getAttributeValue(OVXX::xml.getElementAttributeWithName(pe, S("Tag")));
                if (tag.type == AIVariable::kTypeString) {
                    tag = T(Text(tag));
                }
                LoadAll(pe, tag, static_cast<float>(p), sTemplate);
            }
            // A player without an element still adds its empty tag, so the tags stay in player
            // order without a gap.
            table.add(Var("tPlayersTag"), tag);
        }
        // Number 0 stands for the common HUDs. The index is taken before they load and so points
        // at the first of them; the HUDs of the template's own players lie before it.
        hashtable.add(Var("htHUDStartIndexByPlayer"), T(sTemplate + "0"), table.getSize(Var("tPlayersHUDs")));
        LoadAll(te, S(""), 0.0f, sTemplate);
    }
};

}  // namespace

// [SECTION] Tables

#define HIGM_STATE(name) OVXX_STATE_ENTRY(HUDManagerInGameAI, name)
#define HIGM_HANDLER(name) OVXX_HANDLER_ENTRY(HUDManagerInGameAI, name)

const OVXX::StateDescriptor* HUDManagerInGameAI::GetStates() {
    // Static storage keeps the array alive after the return. Only a pointer goes out, without a
    // length, so the entry with the empty name has to stay last; the handler and variable tables
    // end the same way.
    static constexpr OVXX::StateDescriptor kStates[] = {
        HIGM_STATE(idle), HIGM_STATE(fading), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* HUDManagerInGameAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {HIGM_HANDLER(onInit),
                                                            HIGM_HANDLER(onFadeHUD),
                                                            HIGM_HANDLER(onFadeTemplate),
                                                            HIGM_HANDLER(onLoadTemplate),
                                                            HIGM_HANDLER(onSetBaseRatio),
                                                            HIGM_HANDLER(onSetHUDVisible),
                                                            HIGM_HANDLER(onLoadPlayerConfig),
                                                            HIGM_HANDLER(onUnloadInGameHUDs),
                                                            HIGM_HANDLER(onChangeScreenRatio),
                                                            HIGM_HANDLER(onSetTemplateVisible),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef HIGM_STATE
#undef HIGM_HANDLER

const OVXX::VariableDescriptor* HUDManagerInGameAI::GetVariables() {
    // The code reaches these variables by name as text, so a renamed entry has to be changed in
    // each GetVariable, SetVariable and Var call too; the compiler does not check it.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nOldRatio", kNumber},
                                                              {"nBaseRatio", kNumber},
                                                              {"tPlayersTag", kTable},
                                                              {"tPlayersHUDs", kTable},
                                                              {"nCurrentRatio", kNumber},
                                                              {"tTemplateData", kTable},
                                                              {"xInGameConfig", kXml},
                                                              {"tHUDFadingData", kTable},
                                                              {"htComponentsName", kHashtable},
                                                              {"sCurrentTemplate", kString},
                                                              {"htHUDPlacementOpened", kHashtable},
                                                              {"htHUDStartIndexByPlayer", kHashtable},
                                                              {"htTemplateLoadedIndexByName", kHashtable},
                                                              {"htTemplatePrefixPerTemplate", kHashtable},
                                                              {"htFadingDataIndexByHudPrefix", kHashtable},
                                                              {"htHUDComponentPrefixByHUDPrefix", kHashtable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(HUDManagerInGameAI)

// [SECTION] Functions

void HUDManagerInGameAI::setHUDOpacity(const AIVariable& sHUDPrefix, const AIVariable& nFactor) {
    // Opacity is set on the HUD's root container, the component named after its prefix plus
    // ".Container".
    const AIVariable tag = AIVariable::Concat(sHUDPrefix, S(".Container"));
    const AIVariable container = hud.getComponent(GetLinkedUser(), tag);
    if (container.type == AIVariable::kTypeNil) {
        return;
    }
    // The factor runs from 0 to 1 and the component's opacity from 0 to 255, so 0.5 is written as
    // 127.5.
    hud.setComponentOpacity(container, N(nFactor.ToNumber() * 255.0f));
}

void HUDManagerInGameAI::setHUDVisibility(const AIVariable& sHUDPrefix, bool bVisible) {
    if (!hashtable.contains(GetVariable(S("htHUDComponentPrefixByHUDPrefix")), sHUDPrefix).IsTrue()) {
        OVXX::log.warning(S("[HUD] HUDManagerInGameAI: hud "), sHUDPrefix,
                          S(" not registered, discard setVisibility."));
        return;
    }
    // The prefix can be registered without a container to show, as when the creation of the
    // instance failed, so the result is checked before use.
    const AIVariable container = hud.getComponent(GetLinkedUser(), AIVariable::Concat(sHUDPrefix, S(".Container")));
    if (container.type != AIVariable::kTypeNil) {
        hud.setComponentVisible(container, B(bVisible));
    }
}

// Shows or hides each HUD of a loaded template. The result tells only whether the template is
// known, and onFadeTemplate uses it to stop before it reads the template's record.
bool HUDManagerInGameAI::setTemplateVisibility(const AIVariable& sTemplate, bool bVisible) {
    const AIVariable loaded = GetVariable(S("htTemplateLoadedIndexByName"));
    if (!hashtable.contains(loaded, sTemplate).IsTrue()) {
        OVXX::log.warning(S("[HUD] HUDManagerInGameAI: template "), sTemplate,
                          S(" not registered, discard setVisibility."));
        return false;
    }
    const AIVariable data = GetVariable(S("tTemplateData"));
    // A record in tTemplateData starts with its own length, followed by the hide flag, the
    // placement and the placement prefix, then the HUD prefixes. A template at index 6 with two
    // HUDs holds 6 at index 6, and its prefixes are at 10 and 11, with end at 12.
    const float i0 = hashtable.get(loaded, sTemplate).ToNumber();
    const float end = i0 + table.getAt(data, N(i0)).ToNumber();
    for (float i = i0 + 4.0f; i < end; i += 1.0f) {
        setHUDVisibility(table.getAt(data, N(i)), bVisible);
    }
    return true;
}

// Starts a fade or redirects one that is running. Each fade takes four places in tHUDFadingData:
// prefix, direction, factor and speed. htFadingDataIndexByHudPrefix holds where each begins, so a
// HUD has at most one fade and a repeated request does not add another.
void HUDManagerInGameAI::requestHUDFade(const AIVariable& sHUDPrefix, const AIVariable& bFadeIn,
                                        const AIVariable& nSpeed) {
    if (!hashtable.contains(GetVariable(S("htHUDComponentPrefixByHUDPrefix")), sHUDPrefix).IsTrue()) {
        OVXX::log.warning(S("[HUD] HUDManagerInGameAI: hud "), sHUDPrefix,
                          S(" not registered, discard setVisibility."));
        return;
    }
    const AIVariable data = GetVariable(S("tHUDFadingData"));
    const AIVariable index = GetVariable(S("htFadingDataIndexByHudPrefix"));
    if (!hashtable.contains(index, sHUDPrefix).IsTrue()) {
        // The size before the four additions is the index of the new record: with two fades
        // running it is 8. The order of the additions is the order fading_onLoop reads back.
        const AIVariable i = table.getSize(data);
        const AIVariable start = N(bFadeIn.IsTrue() ? 0.0f : 1.0f);
        table.add(data, sHUDPrefix);
        table.add(data, bFadeIn);
        table.add(data, start);
        table.add(data, nSpeed);
        // The starting opacity is applied at once, without waiting for the first fading_onLoop. A
        // HUD about to fade in is therefore already transparent before that loop runs.
        setHUDOpacity(sHUDPrefix, start);
        hashtable.add(index, sHUDPrefix, i);
    } else {
        // The current factor stays: a reversed fade goes on from where it is.
        const float i = hashtable.get(index, sHUDPrefix).ToNumber();
        // Places i to i + 3 are the record, and i + 2, the factor, is skipped. A fade-out at 0.3
        // that is turned into a fade-in rises from 0.3 and does not jump to 0.
        table.setAt(data, N(i), sHUDPrefix);
        table.setAt(data, N(i + 1.0f), bFadeIn);
        table.setAt(data, N(i + 3.0f), nSpeed);
    }
    SendStateChange(S("fading"));
}

// Empties the tables together because some hold positions in others: htTemplateLoadedIndexByName
// points into tTemplateData and htFadingDataIndexByHudPrefix into tHUDFadingData. The three ratios
// are kept, so templates loaded afterwards still scale for the current screen. If a fade was
// running, the next fading_onLoop finds no records and asks for idle.
void HUDManagerInGameAI::clearHUDData() {
    for (const char* name :
         {"htComponentsName", "htFadingDataIndexByHudPrefix", "htHUDComponentPrefixByHUDPrefix", "htHUDPlacementOpened",
          "htHUDStartIndexByPlayer", "htTemplateLoadedIndexByName", "htTemplatePrefixPerTemplate"}) {
        hashtable.empty(GetVariable(S(name)));
    }
    for (const char* name : {"tPlayersHUDs", "tHUDFadingData", "tPlayersTag", "tTemplateData"}) {
        table.empty(GetVariable(S(name)));
    }
    // An XML variable always holds a document: dropping the configuration
    // empties it.
    OVXX::xml.empty(GetVariable(S("xInGameConfig")));
    SetVariable(S("sCurrentTemplate"), S(""));
}

// [SECTION] States

int HUDManagerInGameAI::idle_onEnter() {
    return 0;
}

int HUDManagerInGameAI::idle_onLoop() {
    return 0;
}

int HUDManagerInGameAI::idle_onLeave() {
    return 0;
}

int HUDManagerInGameAI::fading_onEnter() {
    return 0;
}

int HUDManagerInGameAI::fading_onLoop() {
    const float dt = OVXX::application.getLastFrameTime().ToNumber();
    const AIVariable data = GetVariable(S("tHUDFadingData"));
    const float startSize = table.getSize(data).ToNumber();
    float size = startSize;
    float i = 0.0f;
    while (i < size) {
        const OVXX::AIResults<OVXX::kMaxRangeResults> r = table.getRangeAt(data, N(i), N(4.0f));
        const AIVariable prefix = r[0];
        const bool fadeIn = r[1].IsTrue();
        float factor = r[2].ToNumber();
        const float speed = r[3].ToNumber();
        bool finished = false;
        if (!std::isfinite(speed)) {
            // A speed that is not a number would write NaN opacities: the
            // fade ends where it was going.
            OVXX::log.warning(S("[HUD] HUDManagerInGameAI: hud "), prefix, S(" fade speed "), r[3],
                              S(" is not finite, fade ended."));
            factor = fadeIn ? 1.0f : 0.0f;
            finished = true;
        } else if (fadeIn) {
            factor += speed * dt;
            // The end is reached only beyond the limit, and the factor is then clamped: 0.95 plus
            // 0.1 is written as 1, not 1.05. A factor of exactly 1 stays in the list and finishes
            // on the next frame if the speed is positive. The fade-out below mirrors this at 0.
            if (factor > 1.0f) {
                factor = 1.0f;
                finished = true;
            }
        } else {
            factor -= speed * dt;
            if (factor < 0.0f) {
                factor = 0.0f;
                finished = true;
            }
        }
        // Written before the record can be removed, so the last frame leaves the HUD at exactly 0
        // or 1.
        setHUDOpacity(prefix, N(factor));
        if (finished) {
            // Each removal moves the rest of the table down by one, so removing four times at the
            // same index takes out the whole record. The next one then starts at i, which is why i
            // advances only in the other branch. With 8 entries and the first fade finished, size
            // becomes 4 and the second record is read at 0.
            for (int k = 0; k < 4; ++k) {
                table.removeAt(data, N(i));
            }
            size = table.getSize(data).ToNumber();
        } else {
            table.setAt(data, N(i + 2.0f), N(factor));
            i += 4.0f;
        }
    }
    const AIVariable index = GetVariable(S("htFadingDataIndexByHudPrefix"));
    // The index is emptied with the last record. A later request for the same HUD then starts a
    // new fade from its full start value.
    if (size == 0.0f) {
        hashtable.empty(index);
        SendStateChange(S("idle"));
    } else if (size != startSize) {
        // Removed records shift those behind them, so the stored positions are stale and are
        // rebuilt from the table. If nothing finished, the positions still hold and this is
        // skipped.
        hashtable.empty(index);
        for (float k = 0.0f; k < size; k += 4.0f) {
            hashtable.add(index, table.getAt(data, N(k)), N(k));
        }
    }
    return 0;
}

int HUDManagerInGameAI::fading_onLeave() {
    // fading_onLoop asks for idle only once its list is empty, so on that path the action follows
    // the last running fade and is not sent for each HUD. It goes to the user at index 0, whereas
    // the components are looked up on the linked user.
    hud.callAction(OVXX::application.getUserAt(N(0.0f)), S("Hud.ConsumableHelpAnimation"));
    return 0;
}

// [SECTION] Handlers

int HUDManagerInGameAI::onInit(int, const AIVariable*) {
    SetVariable(S("nOldRatio"), GetVariable(S("nBaseRatio")));
    // LoadRequired scales new HUDs by this ratio, so it has to be set before a template with a
    // placement is loaded.
    SetVariable(S("nCurrentRatio"), OVXX::application.getCurrentUserViewportAspectRatio());
    return 0;
}

int HUDManagerInGameAI::onFadeHUD(int argumentCount, const AIVariable* arguments) {
    // A fade request is dropped entirely while the debug setting hides the HUD, so no record is
    // left to resume later.
    if (DebugHidesHUD()) {
        return 0;
    }
    requestHUDFade(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1),
                   Arg(argumentCount, arguments, 2));
    return 0;
}

int HUDManagerInGameAI::onFadeTemplate(int argumentCount, const AIVariable* arguments) {
    if (DebugHidesHUD()) {
        return 0;
    }
    const AIVariable sTemplate = Arg(argumentCount, arguments, 0);
    // Every HUD shows first, also for a fade-out.
    if (!setTemplateVisibility(sTemplate, true)) {
        return 0;
    }
    const AIVariable loaded = GetVariable(S("htTemplateLoadedIndexByName"));
    const AIVariable data = GetVariable(S("tTemplateData"));
    const float i0 = hashtable.get(loaded, sTemplate).ToNumber();
    const float end = i0 + table.getAt(data, N(i0)).ToNumber();
    for (float i = i0 + 4.0f; i < end; i += 1.0f) {
        requestHUDFade(table.getAt(data, N(i)), Arg(argumentCount, arguments, 1), Arg(argumentCount, arguments, 2));
    }
    return 0;
}

int HUDManagerInGameAI::onLoadTemplate(int argumentCount, const AIVariable* arguments) {
    const AIVariable sTemplate = Arg(argumentCount, arguments, 0);
    const AIVariable sConfigXml = Arg(argumentCount, arguments, 1);
    const AIVariable bHidePlacement = Arg(argumentCount, arguments, 2);
    const AIVariable sPlacementTemplate = Arg(argumentCount, arguments, 3);
    const std::string name = Text(sTemplate);
    if (!Exists(sTemplate) || name.empty()) {
        OVXX::log.error(S("[HUD] HUDManagerInGameAI->onLoadTemplate: Need a template name."));
        return 0;
    }
    const AIVariable loaded = GetVariable(S("htTemplateLoadedIndexByName"));
    if (hashtable.contains(loaded, T(name)).IsTrue()) {
        OVXX::log.error(S("[HUD] HUDManagerInGameAI: Template "), T(name), S(" already registered."));
        return 0;
    }
    // The configuration replaces the one of the template loaded before, and onLoadPlayerConfig
    // reads from this same variable. This is a second reason why player configs can be added only
    // to the last template. A failure here happens before the template is registered, so its name
    // can be used again.
    if (!OVXX::xml.createFromResource(GetVariable(S("xInGameConfig")), sConfigXml).IsTrue()) {
        OVXX::log.error(T("[HUD] HUDManagerInGameAI: error trying open xml config " + Text(sConfigXml)));
        return 0;
    }
    Loader loader{*this, GetLinkedUser()};
    std::string placement;
    std::string placementPrefix;
    if (Exists(sPlacementTemplate) && !Text(sPlacementTemplate).empty()) {
        placement = Text(sPlacementTemplate);
        const AIVariable opened = GetVariable(S("htHUDPlacementOpened"));
        // Several templates can share one placement, so its instance is created only for the first
        // of them. The same text serves as the resource name and as the prefix of the instance.
        if (!hashtable.contains(opened, T(placement)).IsTrue()) {
            const AIVariable created =
                OVXX::InvokeScriptAPI<1>(OVXX::Slot::hud_newTemplateInstance, loader.hUser, T(placement), T(placement));
            if (!created.IsTrue()) {
                OVXX::log.error(S("[HUD] HUDManagerInGameAI: error at HUD creation ( "), T(placement), S(" )"));
                return 0;
            }
            hashtable.add(opened, T(placement), B(true));
        }
        // The first three characters are cut off: "HUDFoo" gives "Foo". A name of three characters
        // or fewer gives an empty prefix, which LoadRequired treats as having no placement.
        placementPrefix = placement.size() > 3 ? placement.substr(3) : std::string();
        const std::string rootTag = placement + ".Container";
        // Only a real boolean true hides the placement; nil or a value of another type leaves it
        // shown. The boxes can still be read afterwards through the component calls in
        // LoadRequired.
        if (bHidePlacement.type == AIVariable::kTypeBoolean && bHidePlacement.GetBoolean()) {
            hud.setComponentVisible(hud.getComponent(loader.hUser, T(rootTag)), B(false));
        }
        loader.RegisterPlacement(T(rootTag), placement + "." + placementPrefix + "_ContainerPct_", 0);
    } else {
        OVXX::log.message(S("[HUD] HUDManagerInGameAI: Template "), T(name),
                          S(" will be created with no HUD placement."));
    }
    SetVariable(S("sCurrentTemplate"), T(name));
    const AIVariable data = GetVariable(S("tTemplateData"));
    // The table's size before the additions is the index of the new record. A first template with
    // two HUDs fills 0 to 5, so the second is stored at 6.
    hashtable.add(loaded, T(name), table.getSize(data));
    // The length starts at 4, the four header places including itself, and LoadRequired raises it
    // by one for each HUD. The header must be complete before LoadTemplateContent runs, because
    // that reads the placement from it and appends behind it.
    table.add(data, N(4.0f));
    table.add(data, bHidePlacement);
    table.add(data, T(placement));
    table.add(data, T(placementPrefix));
    loader.LoadTemplateContent(name);
    return 0;
}

int HUDManagerInGameAI::onSetBaseRatio(int argumentCount, const AIVariable* arguments) {
    // Only stores the value. HUDs already placed keep their boxes until the next ratio change, and
    // those loaded later use the new base.
    SetVariable(S("nBaseRatio"), Arg(argumentCount, arguments, 0));
    return 0;
}

int HUDManagerInGameAI::onSetHUDVisible(int argumentCount, const AIVariable* arguments) {
    // The debug setting wins over the argument: a request to show becomes a request to hide, while
    // a request to hide is unaffected.
    const bool visible = !DebugHidesHUD() && Arg(argumentCount, arguments, 1).IsTrue();
    setHUDVisibility(Arg(argumentCount, arguments, 0), visible);
    return 0;
}

int HUDManagerInGameAI::onLoadPlayerConfig(int argumentCount, const AIVariable* arguments) {
    const AIVariable nPlayer = Arg(argumentCount, arguments, 0);
    const std::string config = Text(Arg(argumentCount, arguments, 1));
    const std::string name = Text(Arg(argumentCount, arguments, 2));
    const std::string current = Text(GetVariable(S("sCurrentTemplate")));
    // A player's HUDs are appended to the end of tTemplateData and read from the open
    // configuration, and both belong to the last template loaded.
    if (name != current) {
        OVXX::log.warning(S("[HUD] HUDManagerInGameAI.onLoadPlayerConfig: you can only add player config on the last "
                            "template registered ("),
                          T(current), S(")."));
        return 0;
    }
    if (!hashtable.contains(GetVariable(S("htTemplateLoadedIndexByName")), T(name)).IsTrue()) {
        OVXX::log.error(S("[HUD] HUDManagerInGameAI: template "), T(name), S(" not registered, discard config "),
                        T(config));
        return 0;
    }
    const AIVariable tags = GetVariable(S("tPlayersTag"));
    const AIVariable size = table.getSize(tags);
    const float player = nPlayer.ToNumber();
    // Written as a negated comparison so that NaN is refused too: player <= size is false for NaN,
    // whereas player > size would let it through.
    if (!(player <= size.ToNumber())) {
        OVXX::log.error(S("[HUD] HUDManagerInGameAI: There is only "), size,
                        S(" player(s) declared in the current template."));
        return 0;
    }
    const AIVariable starts = GetVariable(S("htHUDStartIndexByPlayer"));
    // Template name and player number form the key, so "Duo" and player 1 give "Duo1". It is the
    // same scheme as the "0" entry for the common HUDs, and it stops a second config for the same
    // player.
    const AIVariable key = T(name + Text(N(player)));
    if (hashtable.contains(starts, key).IsTrue()) {
        OVXX::log.error(S("[HUD] HUDManagerInGameAI: Player "), N(player), S(" already registered for template "),
                        T(name));
        return 0;
    }
    // Taken before LoadAll, so it is the position the player's first HUD from this config will
    // have in tPlayersHUDs.
    hashtable.add(starts, key, table.getSize(GetVariable(S("tPlayersHUDs"))));
    // Players count from 1 and table positions from 0.
    const AIVariable tag = table.getAt(tags, N(player - 1.0f));
    const AIVariable root = OVXX::xml.getRootElement(GetVariable(S("xInGameConfig")));
    const AIVariable pc = OVXX::xml.getElementFirstChildWithName(root, S("PlayerConfigs"));
    if (!Exists(pc)) {
        OVXX::log.error(S("[HUD] HUDManagerInGameAI: No player config found."));
        return 0;
    }
    const AIVariable ce = OVXX::xml.getElementFirstChildWithName(pc, T(config));
    if (!Exists(ce)) {
        OVXX::log.error(S("[HUD] HUDManagerInGameAI: Player config "), T(config), S(" not found."));
        return 0;
    }
    Loader loader{*this, GetLinkedUser()};
    loader.LoadAll(ce, tag, player, name);
    return 0;
}

// Destroys the HUD instances and the flagged placements, then forgets them. clearHUDData has to
// come last, since both loops read their prefixes from the tables it empties.
int HUDManagerInGameAI::onUnloadInGameHUDs(int, const AIVariable*) {
    const AIVariable hUser = GetLinkedUser();
    const AIVariable prefixes = GetVariable(S("htHUDComponentPrefixByHUDPrefix"));
    const int count = SaturateCast<int>(hashtable.getSize(prefixes).ToNumber());
    for (int i = 0; i < count; ++i) {
        hud.destroyTemplateInstance(hUser, hashtable.getKeyAt(prefixes, N(static_cast<float>(i))));
    }
    const AIVariable loaded = GetVariable(S("htTemplateLoadedIndexByName"));
    const AIVariable data = GetVariable(S("tTemplateData"));
    const int templates = SaturateCast<int>(hashtable.getSize(loaded).ToNumber());
    for (int i = 0; i < templates; ++i) {
        const AIVariable i0 = hashtable.getAt(loaded, N(static_cast<float>(i)));
        const AIVariable flag = table.getAt(data, i0 + 1.0f);
        // The stored flag is the caller's argument as it came and may be nil, so its type is
        // checked before GetBoolean. Only placements loaded with a true flag are destroyed here.
        if (flag.type == AIVariable::kTypeBoolean && flag.GetBoolean()) {
            hud.destroyTemplateInstance(hUser, table.getAt(data, i0 + 2.0f));
        }
    }
    clearHUDData();
    return 0;
}

int HUDManagerInGameAI::onChangeScreenRatio(int argumentCount, const AIVariable* arguments) {
    // The old ratio has to be saved before the current one is overwritten; in the other order both
    // would be equal and the scale would be 1.
    SetVariable(S("nOldRatio"), GetVariable(S("nCurrentRatio")));
    SetVariable(S("nCurrentRatio"), Arg(argumentCount, arguments, 0));
    bool warned = false;
    // The scale is relative to the boxes as they are now, not to the placement. With a base of
    // 2.0, going from 2.0 to 1.5 multiplies heights by 0.75 and going back divides them by it,
    // which restores the layout apart from rounding.
    const RatioScale scale = Rescale(GetVariable(S("nBaseRatio")).ToNumber(), GetVariable(S("nOldRatio")).ToNumber(),
                                     GetVariable(S("nCurrentRatio")).ToNumber(), warned);
    const AIVariable hUser = GetLinkedUser();
    const AIVariable prefixes = GetVariable(S("htHUDComponentPrefixByHUDPrefix"));
    const int count = SaturateCast<int>(hashtable.getSize(prefixes).ToNumber());
    // Goes through all registered prefixes, so HUDs without a placement box are scaled here as
    // well. A prefix whose container cannot be found is skipped.
    for (int i = 0; i < count; ++i) {
        const AIVariable key = hashtable.getKeyAt(prefixes, N(static_cast<float>(i)));
        const AIVariable root = hud.getComponent(hUser, T(Text(key) + ".Container"));
        if (!Exists(root)) {
            continue;
        }
        const OVXX::AIResults<2> position = hud.getComponentPosition(root);
        const OVXX::AIResults<2> size = hud.getComponentSize(root);
        ScaleBox(root, position[0].ToNumber(), position[1].ToNumber(), size[0].ToNumber(), size[1].ToNumber(), scale);
    }
    return 0;
}

int HUDManagerInGameAI::onSetTemplateVisible(int argumentCount, const AIVariable* arguments) {
    // The debug setting overrides the argument as it does for a single HUD, here for each HUD of
    // the template.
    const bool visible = !DebugHidesHUD() && Arg(argumentCount, arguments, 1).IsTrue();
    setTemplateVisibility(Arg(argumentCount, arguments, 0), visible);
    return 0;
}
