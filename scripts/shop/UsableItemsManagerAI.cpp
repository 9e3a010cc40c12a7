// UsableItemsManagerAI: the player's items in play.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Handlers
// [SECTION] Item settings
// [SECTION] Item use
// [SECTION] Effects

#include "shop/UsableItemsManagerAI.h"

#include <cmath>
#include <string>
#include <string_view>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "shop/FreemiumGameplayManagerAI.h"

using freemium::Join;
using shop_helpers::At;
using shop_helpers::Size;
using model_helpers::Arg;
using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::S;
using OVXX::table;
using OVXX::user;
using OVXX::xml;

// The model may add no C++ fields of its own: what it remembers lives in the engine's script
// variables, named in GetVariables and reached by name through Var and Set. A field added to the
// class that changes its size stops the build here.
static_assert(sizeof(UsableItemsManagerAI) == sizeof(OVXX::AIModel));

// [SECTION] Tables

const OVXX::StateDescriptor* UsableItemsManagerAI::GetStates() {
    // The entry with an empty name ends the list, so a lone one means no states. The table is
    // static so that the returned pointer stays valid after the return.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

// Besides the engine's events, this table is what turns an item name into code: useALevelItem and
// useAConsumable build "on" + item name and send it as an event. The effect entries must therefore
// spell the item names of the settings document exactly, as "Passive_FireRegen" is reached through
// "onPassive_FireRegen". A new effect needs its method and its entry here; the entry with the
// empty name stays last.
const OVXX::HandlerDescriptor* UsableItemsManagerAI::GetHandlers() {
    using M = UsableItemsManagerAI;
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onUseItem", &OVXX::Thunk<M, &M::onUseItem>},
        {"onInitObjects", &OVXX::Thunk<M, &M::onInitObjects>},
        {"onPassive_AirRegen", &OVXX::Thunk<M, &M::onPassive_AirRegen>},
        {"onPassive_ComboTime", &OVXX::Thunk<M, &M::onPassive_ComboTime>},
        {"onPassive_FireRegen", &OVXX::Thunk<M, &M::onPassive_FireRegen>},
        {"onPassive_FuryRegen", &OVXX::Thunk<M, &M::onPassive_FuryRegen>},
        {"onPassive_EarthRegen", &OVXX::Thunk<M, &M::onPassive_EarthRegen>},
        {"onPassive_WaterRegen", &OVXX::Thunk<M, &M::onPassive_WaterRegen>},
        {"onConsumable_Continue", &OVXX::Thunk<M, &M::onConsumable_Continue>},
        {"onConsumable_BonusScore", &OVXX::Thunk<M, &M::onConsumable_BonusScore>},
        {"onPassive_KorvasPerTime", &OVXX::Thunk<M, &M::onPassive_KorvasPerTime>},
        {"onConsumable_BonusKorvas", &OVXX::Thunk<M, &M::onConsumable_BonusKorvas>},
        {"onPassive_KorvasPerScore", &OVXX::Thunk<M, &M::onPassive_KorvasPerScore>},
        {"onPassive_UniversalRegen", &OVXX::Thunk<M, &M::onPassive_UniversalRegen>},
        {"onConsumable_ScorePerKill", &OVXX::Thunk<M, &M::onConsumable_ScorePerKill>},
        {"onPassive_AllElementsRegen", &OVXX::Thunk<M, &M::onPassive_AllElementsRegen>},
        {"onConsumable_CurseReduction", &OVXX::Thunk<M, &M::onConsumable_CurseReduction>},
        {"onConsumable_SpeedReduction", &OVXX::Thunk<M, &M::onConsumable_SpeedReduction>},
        {"onConsumable_ComboMultiplier", &OVXX::Thunk<M, &M::onConsumable_ComboMultiplier>},
        {"onConsumable_SlowConstruction", &OVXX::Thunk<M, &M::onConsumable_SlowConstruction>},
        {"", nullptr}};
    return kHandlers;
}

// Var and Set look variables up by these texts, so a spelling such as "bIntialized" has to be the
// same here and in each use. The empty name ends the list.
const OVXX::VariableDescriptor* UsableItemsManagerAI::GetVariables() {
    using namespace model_helpers;
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hTower", kObject},
                                                              {"tItemData", kTable},
                                                              {"tItemUsed", kTable},
                                                              {"bIntialized", kBoolean},
                                                              {"hPowerManager", kObject},
                                                              {"xUsableSettings", kXml},
                                                              {"sXmlResourceName", kString},
                                                              {"hCharacterFactory", kObject},
                                                              {"tUsableItemIndexPerName", kTable},
                                                              {"htItemDataIndexPerItemName", kHashtable},
                                                              {"tLevelableItemIndexPerName", kTable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(UsableItemsManagerAI)

// [SECTION] Helpers

namespace {

// The saved dictionary that holds both the passives' levels and the consumables' stocks, each
// under its item name.
constexpr const char* kItemsDictionary = "InApp";



// The value of the element's attribute at that position, nil past the end.
AIVariable AttributeValueAt(const AIVariable& element, float position) {
    const AIVariable attribute = OVXX::InvokeScriptAPI<1>(OVXX::Slot::xml_getElementAttributeAt, element, N(position));
    // A missing attribute is handed back as the nil it is, without asking for its value; NumberOr0
    // in loadItemSettings then turns it into a number.
    return attribute.type == AIVariable::kTypeNil ? attribute : xml.getAttributeValue(attribute);
}

float AttributeCount(const AIVariable& element) {
    return OVXX::InvokeScriptAPI<1>(OVXX::Slot::xml_getElementAttributeCount, element).ToNumber();
}

// A saved level or stock as a count: floored; 0 for an absent, negative or
// non-finite one.
float OwnedCount(const AIVariable& stored) {
    // The type is tested before the number is read, so a nil or text entry counts as nothing
    // owned. Flooring makes 2.7 count as 2 and 0.5 as 0, which both callers refuse with their test
    // for zero or less.
    if (stored.type != AIVariable::kTypeNumber || !freemium::IsAmount(stored.GetNumber())) {
        return 0.0f;
    }
    return std::floor(stored.GetNumber());
}

// Items name their effect handlers; any other name ("Init", "Reset") would
// reach one of the model's own handlers.
bool IsEffectName(const AIVariable& name) {
    const char* text = name.ToString();
    // A string_view must not be built from a null pointer, so a name without text becomes an empty
    // view, which matches neither prefix.
    const std::string_view view = text != nullptr ? text : "";
    return view.starts_with("Passive_") || view.starts_with("Consumable_");
}

// 1 + s / 100: a percentage as a factor.
AIVariable Factor(int count, const AIVariable* arguments) {
    // A strength of 20 gives 1.2, and 0 gives 1, which leaves a multiplied value as it is.
    return N(1.0f + Arg(count, arguments, 0).ToNumber() / 100.0f);
}

}  // namespace

AIVariable UsableItemsManagerAI::Var(const char* name) {
    return GetVariable(S(name));
}

void UsableItemsManagerAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// [SECTION] Handlers

int UsableItemsManagerAI::onInit(int, const AIVariable*) {
    // The name has to be stored before loadItemSettings runs, which reads it back from the
    // variable for loading and for its log lines.
    Set("sXmlResourceName", findFreemiumItemsXmlName());
    // When loading fails the flag is false, and onInitObjects and onUseItem then return at once,
    // so no item can be used.
    Set("bIntialized", B(loadItemSettings()));
    return 0;
}

int UsableItemsManagerAI::onInitObjects(int argumentCount, const AIVariable* arguments) {
    const AIVariable power = Arg(argumentCount, arguments, 0);
    const AIVariable factory = Arg(argumentCount, arguments, 1);
    const AIVariable tower = Arg(argumentCount, arguments, 2);
    // The three objects are taken together or not at all: one nil argument leaves all the
    // variables as they were, so objects of different calls are not mixed.
    if (!Var("bIntialized").IsTrue() || power.type == AIVariable::kTypeNil || factory.type == AIVariable::kTypeNil ||
        tower.type == AIVariable::kTypeNil) {
        return 0;
    }
    Set("hPowerManager", power);
    Set("hCharacterFactory", factory);
    Set("hTower", tower);
    Set("bIntialized", B(true));
    return 0;
}

int UsableItemsManagerAI::onUseItem(int argumentCount, const AIVariable* arguments) {
    if (!Var("bIntialized").IsTrue()) {
        return 0;
    }
    const AIVariable name = Arg(argumentCount, arguments, 0);
    // Only a string is looked up as a key. An argument of another type is treated like an unknown
    // name and ends in the warning below.
    const AIVariable index =
        name.type == AIVariable::kTypeString ? hashtable.get(Var("htItemDataIndexPerItemName"), name) : OVXX::kNil;
    if (index.type == AIVariable::kTypeNil) {
        OVXX::log.warning(Join(S("UsableItemsManagerAI: Try to use an unexisting item: "), name));
        return 0;
    }
    // The first entry of the item's record tells its kind: true leads to the stock, false to the
    // saved level.
    if (At(Var("tItemData"), index.ToNumber()).IsTrue()) {
        useAConsumable(name, index);
    } else {
        useALevelItem(name, index);
    }
    return 0;
}

int UsableItemsManagerAI::onReset(int, const AIVariable*) {
    // Only the list of uses is emptied. The loaded settings, the saved levels and stocks and the
    // usage statistics stay.
    table.empty(Var("tItemUsed"));
    return 0;
}

// [SECTION] Item settings

AIVariable UsableItemsManagerAI::startItemRecord(const AIVariable& xItem, const char* list) {
    const AIVariable name = freemium::Attribute(xItem, "Name");
    if (name.type == AIVariable::kTypeNil) {
        OVXX::log.warning(Join(S("[Freemium] loadItemSettings: an item of "), Var("sXmlResourceName"),
                               S(" has no name and is left out.")));
        return OVXX::kNil;
    }
    const AIVariable data = Var("tItemData");
    // The size before appending is the position the record's first entry will take, as positions
    // start at 0. With one passive of three levels already stored (flag, count and three
    // strengths), the next record starts at 5.
    const AIVariable index = N(Size(data));
    // A repeated name keeps its first record.
    hashtable.add(Var("htItemDataIndexPerItemName"), name, index);
    table.add(Var(list), name);
    // These two entries only hold the places of the kind and the count. The caller overwrites both
    // once it has read the item and knows how many strengths it has.
    table.add(data, B(true));
    table.add(data, N(0.0f));
    return index;
}

// Compares the number of names gathered in the given list with the counter of the same user's
// InAppManagerAI. A difference is logged and changes nothing else: loading still succeeds.
void UsableItemsManagerAI::checkItemCount(const char* counter, const char* list, const char* kind) {
    const AIVariable expected = user.getAIVariable(GetLinkedUser(), S("InAppManagerAI"), S(counter));
    const float listed = Size(Var(list));
    const AIVariable type =
        peltoSave::getSessionString(peltoSave::getSessionDictionary(S("Version")), S("sEcoModelType"));
    // The wording is from the economy model's side: 11 expected and 12 listed gives "has less", 13
    // expected gives "has more". Equal counts leave the pointer null and nothing is logged.
    const char* relation = nullptr;
    if (expected.ToNumber() < listed) {
        relation = " ) has less ";
    } else if (expected.ToNumber() > listed) {
        relation = " ) has more ";
    }
    if (relation != nullptr) {
        OVXX::log.error(Join(S("There is a problem with items related XMLs. The EcoModelType XML ( "), type,
                             S(relation), S(kind), S(" than the FreemiumGameplayItems XML ( "), Var("sXmlResourceName"),
                             S(" ).")));
    }
}

// Reads the passives, then the consumables, into one flat table, and compares the counts last,
// when both name lists are complete. It only appends, so it expects the item tables to be empty.
// For example, a passive with strengths 20, 30 and 40 followed by a consumable of 10 gives false,
// 3, 20, 30, 40, true, 1, 10, with the records at 0 and 5.
bool UsableItemsManagerAI::loadItemSettings() {
    const AIVariable name = Var("sXmlResourceName");
    const AIVariable document = Var("xUsableSettings");
    if (!xml.createFromResource(document, name).IsTrue()) {
        OVXX::log.error(Join(S("[Freemium] loadItemSettings: Could not load usable item Settings "), name, S(".")));
        return false;
    }
    const AIVariable root = xml.getRootElement(document);
    if (root.type == AIVariable::kTypeNil) {
        OVXX::log.error(Join(S("[Freemium] Freemium: Usable item Settingss "), name, S(": root element nil.")));
        return false;
    }
    const AIVariable data = Var("tItemData");
    const AIVariable item = S("Item");

    const AIVariable passives = xml.getElementFirstChildWithName(root, S("Passives"));
    // A missing section gives a nil first item, so the loop does not run and the section counts as
    // empty rather than as a failure. An item without a name is skipped with continue, which still
    // moves on to its next sibling.
    for (AIVariable passive = passives.type == AIVariable::kTypeNil ? OVXX::kNil
                                                                    : xml.getElementFirstChildWithName(passives, item);
         passive.type != AIVariable::kTypeNil; passive = xml.getElementNextSiblingWithName(passive, item)) {
        const AIVariable index = startItemRecord(passive, "tLevelableItemIndexPerName");
        if (index.type == AIVariable::kTypeNil) {
            continue;
        }
        // Levels count from Level1 up; a level out of order or missing
        // stops the later ones from counting.
        i32 levels = 0;
        const AIVariable levelList = xml.getElementFirstChildWithName(passive, S("Levels"));
        if (levelList.type != AIVariable::kTypeNil) {
            const float children = xml.getElementChildCount(levelList).ToNumber();
            for (float i = 0.0f; i < children; i += 1.0f) {
                const AIVariable level = xml.getElementChildAt(levelList, N(i));
                // The wanted name only advances after a match. Children Level1, Level3, Level2
                // therefore give two levels: Level3 is passed over while Level2 is awaited, and is
                // not looked at again.
                const std::string wanted = "Level" + std::to_string(levels + 1);
                if (xml.getElementName(level) == wanted.c_str()) {
                    // The strength is appended in the same step that raises the count, so the
                    // count always equals the number of strengths stored behind it. A value that
                    // is not usable as a number still takes its place, which keeps the later
                    // levels at their positions.
                    table.add(data, N(freemium::NumberOr0(AttributeValueAt(level, 0.0f))));
                    ++levels;
                }
            }
        }
        // Now that the levels are counted, the placeholders from startItemRecord get their values.
        // A passive without levels keeps a count of 0, which useALevelItem refuses.
        table.setAt(data, index, B(false));
        table.setAt(data, index + 1.0f, N(static_cast<float>(levels)));
    }

    const AIVariable consumables = xml.getElementFirstChildWithName(root, S("Consumables"));
    for (AIVariable consumable = consumables.type == AIVariable::kTypeNil
                                     ? OVXX::kNil
                                     : xml.getElementFirstChildWithName(consumables, item);
         consumable.type != AIVariable::kTypeNil; consumable = xml.getElementNextSiblingWithName(consumable, item)) {
        const AIVariable index = startItemRecord(consumable, "tUsableItemIndexPerName");
        if (index.type == AIVariable::kTypeNil) {
            continue;
        }
        // The strength is the second attribute, whatever its name.
        float values = AttributeCount(consumable) - 1.0f;
        if (values >= 1.0f) {
            table.add(data, N(freemium::NumberOr0(AttributeValueAt(consumable, 1.0f))));
            // Only one strength was appended, so the count is capped to match: four attributes
            // would otherwise claim three values, two of them lying in the next item's record.
            values = 1.0f;
        }
        table.setAt(data, index, B(true));
        table.setAt(data, index + 1.0f, N(values));
    }

    checkItemCount("nNumberOfConsumables", "tUsableItemIndexPerName", "consumables");
    checkItemCount("nNumberOfPassives", "tLevelableItemIndexPerName", "passives");
    return true;
}

// [SECTION] Item use

void UsableItemsManagerAI::useALevelItem(const AIVariable& sItemName, const AIVariable& nIndex) {
    const AIVariable dictionary = peltoSave::getStoredDictionary(S(kItemsDictionary));
    float level = OwnedCount(peltoSave::getStoredNumber(dictionary, sItemName));
    // An item that is not owned leaves before anything is recorded: no effect, no entry in
    // tItemUsed, no statistics.
    if (level <= 0.0f) {
        OVXX::log.warning(Join(S("[Freemium] useALevelItem: item "), sItemName, S(" is not available.")));
        return;
    }
    const AIVariable data = Var("tItemData");
    const float levels = At(data, nIndex.ToNumber() + 1.0f).ToNumber();
    // Checked before the clamp below, which would otherwise lower the level to 0 and make the
    // strength lookup land on the count itself.
    if (!(levels > 0.0f)) {
        OVXX::log.warning(Join(S("[Freemium] useALevelItem: no setting for item "), sItemName, S(".")));
        return;
    }
    // Past the item's own record lie other items' entries.
    if (level > levels) {
        OVXX::log.warning(Join(S("[Freemium] useALevelItem: item "), sItemName, S(" is saved at level "), N(level),
                               S(" of "), N(levels), S(": level "), N(levels), S(" is used.")));
        level = levels;
    }
    // Level 1 lies two places after the record's start, behind the kind and the count. For a
    // record at 5, level 2 is read at 5 + 1 + 2 = 8.
    const AIVariable strength = At(data, nIndex.ToNumber() + 1.0f + level);
    const AIVariable used = Var("tItemUsed");
    // Each use adds two entries, the kind and then the name, so the list has to be read in steps
    // of two. Here true marks a passive, the opposite of the flag in tItemData.
    table.add(used, B(true));
    table.add(used, sItemName);
    // The name test guards only the event. An item with another name is still listed and counted
    // as used.
    if (IsEffectName(sItemName)) {
        SendEvent(Join(S("on"), sItemName), strength);
    }
    recordItemUse(sItemName);
}

// Works on the stock in the order check, effect, list, stock, statistics. With no stock left it
// returns before the first of these, so a refused use costs and records nothing.
void UsableItemsManagerAI::useAConsumable(const AIVariable& sItemName, const AIVariable& nIndex) {
    const AIVariable dictionary = peltoSave::getStoredDictionary(S(kItemsDictionary));
    const float stock = OwnedCount(peltoSave::getStoredNumber(dictionary, sItemName));
    if (stock <= 0.0f) {
        OVXX::log.warning(Join(S("[Freemium] useAConsumable: Has no more consumable "), sItemName));
        return;
    }
    const AIVariable data = Var("tItemData");
    const AIVariable handler = Join(S("on"), sItemName);
    if (IsEffectName(sItemName)) {
        // The count tells whether a strength exists. With a count of 0 the entry at index + 2
        // would be the start of the next record, so the event is sent without a value.
        if (At(data, nIndex.ToNumber() + 1.0f).ToNumber() > 0.0f) {
            SendEvent(handler, At(data, nIndex.ToNumber() + 2.0f));
        } else {
            SendEvent(handler);
        }
    }
    const AIVariable used = Var("tItemUsed");
    table.add(used, B(false));
    table.add(used, sItemName);
    // Lowered with the use it records: the next save writes both.
    peltoSave::setStoredNumber(dictionary, sItemName, N(stock - 1.0f));
    recordItemUse(sItemName);
}

// Keeps two statistics in "GlobalStats": how often this item was used, under a name such as
// "nPassive_FireRegen_Used", and how many different items were used at least once.
void UsableItemsManagerAI::recordItemUse(const AIVariable& sItemName) {
    const AIVariable stats = peltoSave::getStoredDictionary(S("GlobalStats"));
    const AIVariable counter = Join(S("n"), sItemName, S("_Used"));
    const AIVariable used = peltoSave::getStoredNumber(stats, counter);
    // The counter is read before it is raised, so 0 marks the item's first recorded use. Only then
    // does the number of different items grow and the achievement get its step of 1. A second use
    // takes the counter from 1 to 2 and leaves both alone.
    if (used == 0.0f) {
        const AIVariable distinct = S("nPassiveAndConsumableUsed");
        peltoSave::setStoredNumber(stats, distinct, peltoSave::getStoredNumber(stats, distinct) + 1.0f);
        user.sendEvent(application.getUserAt(N(0.0f)), S("AchievementsAI"), S("onUpdateSpecificValueForAchievement"),
                       korvaConstants::kTrophyAllPassiveConsuUsed, N(1.0f), N(0.0f), B(true), B(true));
    }
    peltoSave::setStoredNumber(stats, counter, used + 1.0f);
}

// [SECTION] Effects

template <class... Values>
void UsableItemsManagerAI::sendToObject(const char* object, const char* model, const char* handler,
                                        const Values&... values) {
    const AIVariable target = Var(object);
    if (target.type != AIVariable::kTypeNil) {
        OVXX::object.sendEvent(target, S(model), S(handler), values...);
    }
}

// The four element handlers share this path and differ only in the text that names the element to
// PowerManagerAI.
void UsableItemsManagerAI::increaseRegenForArcane(const char* arcane, const AIVariable& factor) {
    sendToObject("hPowerManager", "PowerManagerAI", "onIncreaseManaRegenForArcane", S(arcane), factor);
}

// Unlike sendToObject this addresses a user, so it does not depend on the objects given to
// onInitObjects.
void UsableItemsManagerAI::sendModifier(const char* handler, const AIVariable& value) {
    user.sendEvent(GetLinkedUser(), S("FreemiumGameplayManagerAI"), S(handler), value);
}

int UsableItemsManagerAI::onPassive_FireRegen(int argumentCount, const AIVariable* arguments) {
    increaseRegenForArcane("Fire", Factor(argumentCount, arguments));
    return 0;
}

int UsableItemsManagerAI::onPassive_WaterRegen(int argumentCount, const AIVariable* arguments) {
    increaseRegenForArcane("Water", Factor(argumentCount, arguments));
    return 0;
}

int UsableItemsManagerAI::onPassive_EarthRegen(int argumentCount, const AIVariable* arguments) {
    increaseRegenForArcane("Earth", Factor(argumentCount, arguments));
    return 0;
}

int UsableItemsManagerAI::onPassive_AirRegen(int argumentCount, const AIVariable* arguments) {
    increaseRegenForArcane("Air", Factor(argumentCount, arguments));
    return 0;
}

// Two item names share this effect.
int UsableItemsManagerAI::onPassive_UniversalRegen(int argumentCount, const AIVariable* arguments) {
    sendToObject("hPowerManager", "PowerManagerAI", "onIncreaseAllManaRegen", Factor(argumentCount, arguments));
    return 0;
}

int UsableItemsManagerAI::onPassive_AllElementsRegen(int argumentCount, const AIVariable* arguments) {
    // A direct call and not a second event, so both names give exactly the same result for the
    // same strength.
    return onPassive_UniversalRegen(argumentCount, arguments);
}

int UsableItemsManagerAI::onPassive_FuryRegen(int argumentCount, const AIVariable* arguments) {
    sendToObject("hPowerManager", "PowerManagerAI", "onSetFuryBonusMultiplier", Factor(argumentCount, arguments));
    return 0;
}

int UsableItemsManagerAI::onPassive_ComboTime(int argumentCount, const AIVariable* arguments) {
    // The object in hPowerManager is also the one addressed for ScoreManagerAI, so no separate
    // variable is kept for the score. The strength is passed on as it stands, not turned into a
    // factor.
    sendToObject("hPowerManager", "ScoreManagerAI", "onIncreaseComboTime", Arg(argumentCount, arguments, 0));
    return 0;
}

int UsableItemsManagerAI::onPassive_KorvasPerTime(int argumentCount, const AIVariable* arguments) {
    sendModifier("onSetTimeModifier", Factor(argumentCount, arguments));
    return 0;
}

int UsableItemsManagerAI::onPassive_KorvasPerScore(int argumentCount, const AIVariable* arguments) {
    sendModifier("onSetScoreModifier", Factor(argumentCount, arguments));
    return 0;
}

int UsableItemsManagerAI::onConsumable_BonusKorvas(int argumentCount, const AIVariable* arguments) {
    sendModifier("onSetTotalModifier", Factor(argumentCount, arguments));
    return 0;
}

int UsableItemsManagerAI::onConsumable_BonusScore(int argumentCount, const AIVariable* arguments) {
    sendToObject("hPowerManager", "ScoreManagerAI", "onSetTotalEndScoreMultiplier", Factor(argumentCount, arguments));
    return 0;
}

int UsableItemsManagerAI::onConsumable_ScorePerKill(int argumentCount, const AIVariable* arguments) {
    // The strength is passed as an absolute value: 10 is sent as 10, not as 1.1.
    sendToObject("hPowerManager", "ScoreManagerAI", "onSetBonusPointPerKill", Arg(argumentCount, arguments, 0));
    return 0;
}

// The arguments are ignored: the value sent is always 2, whatever strength the settings document
// gives this item.
int UsableItemsManagerAI::onConsumable_ComboMultiplier(int, const AIVariable*) {
    sendToObject("hPowerManager", "ScoreManagerAI", "onSetComboCounterIncrease", N(2.0f));
    return 0;
}

int UsableItemsManagerAI::onConsumable_CurseReduction(int argumentCount, const AIVariable* arguments) {
    // A reduction, so the percentage is taken off: 25 gives 0.75. At 100 the multiplier is 0, and
    // a larger strength would make it negative; nothing here limits it.
    sendToObject("hPowerManager", "PowerManagerAI", "onSetCurseDurationMultiplier",
                 N(1.0f - Arg(argumentCount, arguments, 0).ToNumber() / 100.0f));
    return 0;
}

int UsableItemsManagerAI::onConsumable_SpeedReduction(int argumentCount, const AIVariable* arguments) {
    // This ratio is sent on a scale of 100, not as a factor: a strength of 30 gives 70, where the
    // curse handler would give 0.7. Keep the scales apart when changing either one.
    sendToObject("hCharacterFactory", "CharacterFactoryAI", "onSetSpeedRatio",
                 N(100.0f - Arg(argumentCount, arguments, 0).ToNumber()));
    return 0;
}

int UsableItemsManagerAI::onConsumable_SlowConstruction(int argumentCount, const AIVariable* arguments) {
    sendToObject("hTower", "TowerAI", "onAddChraracterNeededForState", Arg(argumentCount, arguments, 0), N(3.0f));
    return 0;
}

// The mission flow carries out the continue itself.
int UsableItemsManagerAI::onConsumable_Continue(int, const AIVariable*) {
    return 0;
}
