// ScoreManagerAI: combos, mentions, kill bookkeeping and the boat window.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Combos
// [SECTION] Mentions
// [SECTION] Listeners, objectives and kills
// [SECTION] States
// [SECTION] Handlers

#include "powers/ScoreManagerAI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::table;
using OVXX::user;
using power_common::Number;
using power_common::NumberAt;
using power_common::TableSize;

// ScoreManagerAI may add no data members to AIModel. Whatever has to last between two calls lives
// in the variables listed in GetVariables and is read and written by name, so a C++ member added
// to the class stops the build here.
static_assert(sizeof(ScoreManagerAI) == sizeof(OVXX::AIModel));

namespace {

using namespace model_helpers;
using M = ScoreManagerAI;

constexpr const char* kModel = "ScoreManagerAI";
constexpr const char* kHUD = "HUDInGame";
// Least game time between two longCombo reports in inComboMode_onLoop.
constexpr float kTickPeriod = 5.0f;
// Kills a mention may ask for; more could never be gathered.
constexpr float kMaxKillsForMention = 1.0e6f;

// ---- values ----

bool IsNumber(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber;
}

bool IsFiniteNumber(const AIVariable& value) {
    return IsNumber(value) && std::isfinite(value.GetNumber());
}

// Nil reads 0; anything else must be a finite number. Logs the refusal.
bool FiniteOrNil(const AIVariable& value, const char* handler, const char* what) {
    if (value.type == AIVariable::kTypeNil || IsFiniteNumber(value)) {
        return true;
    }
    const std::string text = std::string(kModel) + "." + handler + ": " + what + " should be a finite number, refused";
    OVXX::log.warning(S(text.c_str()));
    return false;
}

// Whatever is not a string gives an empty text. The null test is needed because building a
// std::string from a null pointer is undefined.
std::string Text(const AIVariable& value) {
    return value.type == AIVariable::kTypeString && value.ToString() != nullptr ? std::string(value.ToString())
                                                                                : std::string();
}

// A number as the script writes it ("%g").
std::string NumberText(float value) {
    char text[32];
    // %g writes whole numbers without decimals, so 12 becomes "12", but it keeps six significant
    // digits: identifiers of seven digits or more could share one key.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// ---- power hashtables (keys: the identifier as "%g" text) ----

// The number under the identifier; 0 when the key or the number is missing.
float CountAt(const AIVariable& ht, const AIVariable& nPowerID) {
    if (!IsNumber(nPowerID)) {
        return 0.0f;
    }
    const std::string key = NumberText(nPowerID.GetNumber());
    return Number(hashtable.get(ht, S(key.c_str())));
}

// Replaces the value under the identifier; a key the table lacks stays out.
void SetCountAt(const AIVariable& ht, const AIVariable& nPowerID, const AIVariable& value) {
    if (!IsNumber(nPowerID)) {
        return;
    }
    const std::string key = NumberText(nPowerID.GetNumber());
    // The mention tables have no key for kPowerRain (see onInit), and this test is what keeps a
    // write for it from adding one.
    if (hashtable.contains(ht, S(key.c_str())).IsTrue()) {
        hashtable.set(ht, S(key.c_str()), value);
    }
}

// The identifiers the keeper records, in their order.
const AIVariable* PowerKeys(int* count) {
    static const AIVariable kKeys[] = {
        korvaConstants::kPowerFireball,     korvaConstants::kPowerFirewall, korvaConstants::kPowerMeteors,
        korvaConstants::kPowerRain,         korvaConstants::kPowerBlizzard, korvaConstants::kPowerBlizzardFreeze,
        korvaConstants::kPowerFlood,        korvaConstants::kPowerCrush,    korvaConstants::kPowerRift,
        korvaConstants::kPowerRollingStone, korvaConstants::kPowerBolt,     korvaConstants::kPowerTornado,
        korvaConstants::kPowerTempest};
    *count = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);
    return kKeys;
}

// ---- events to the first user ----

AIVariable FirstUser() {
    // Events go to user 0 whichever player the score belongs to; the handlers that must tell
    // players apart get nPlayerId as an argument.
    return OVXX::application.getUserAt(N(0));
}

template <class... A>
void SendToUser(const char* model, const char* handler, const A&... arguments) {
    user.sendEvent(FirstUser(), S(model), S(handler), arguments...);
}

template <class... A>
void PostToUser(float delay, const char* model, const char* handler, const A&... arguments) {
    user.postEvent(FirstUser(), N(delay), S(model), S(handler), arguments...);
}

AIVariable GameTime() {
    return korvaGame::getElapsedInGameTime(B(false), B(false));
}

// ---- recent kills: three tables kept at one length ----

struct RecentKills {
    // Item i of the three tables describes one kill: when it happened, with which power, and in
    // which launch of that power. Removals through this struct are not written back to the model,
    // so the members have to refer to the model's own tables.
    AIVariable times;
    AIVariable ids;
    AIVariable counts;

    void RemoveAt(int i) const {
        table.removeAt(times, N(static_cast<float>(i)));
        table.removeAt(ids, N(static_cast<float>(i)));
        table.removeAt(counts, N(static_cast<float>(i)));
    }
    void RemoveFirst() const {
        table.removeFirst(times);
        table.removeFirst(ids);
        table.removeFirst(counts);
    }
    // The shortest length is the bound, so an index below Size() is valid in all three tables.
    int Size() const { return std::min({TableSize(times), TableSize(ids), TableSize(counts)}); }
};

// ---- kill bookkeeping by unit kind ----

struct KillKind {
    // model is compared with the sCharacterModel of a kill, counter names a variable of this
    // model, and total is a key in the player's session dictionary. word goes to the event manager
    // and is what sObjectiveCharacterType has to equal.
    const char* model;
    const char* counter;
    const char* total;
    const char* word;
    int trophy;  // 0 none, 1 worker kills, 2 cursed jars
};

// The counter and total names follow no common pattern (nUrnDestroyed beside nTotalPriestKilled),
// so they cannot be built from the word. A new kind needs its counter declared in GetVariables
// too.
constexpr KillKind kKillKinds[] = {
    {"CharacterPriestAI", "nNbPriestKilled", "nTotalPriestKilled", "Priest", 0},
    {"CharacterWorkerAI", "nNbWorkerKilled", "nTotalWorkerKilled", "Worker", 1},
    {"CharacterWoodTowerAI", "nNbWoodTowerDestroyed", "nTotalWoodTowerDestroyed", "SiegeTower", 0},
    {"CharacterUrn", "nNbUrnKilled", "nUrnDestroyed", "Urn", 2},
    {"CharacterBoatAI", "nNbBoatDestroyed", "nTotalBoatKilled", "Boat", 0},
};

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // The names are the ones SendStateChange is called with. The list is returned without a
    // length, so the entry with the empty name has to stay last.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"inComboMode", &OVXX::Thunk<M, &M::inComboMode_onEnter>, &OVXX::Thunk<M, &M::inComboMode_onLoop>,
         &OVXX::Thunk<M, &M::inComboMode_onLeave>},
        {"inEndBoat", &OVXX::Thunk<M, &M::inEndBoat_onEnter>, &OVXX::Thunk<M, &M::inEndBoat_onLoop>,
         &OVXX::Thunk<M, &M::inEndBoat_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

// Events find a handler by the text given here. onStartBoatEndTime posts onResetBoatScore to this
// same model by that name, so renaming an entry means changing its senders as well.
const OVXX::HandlerDescriptor* M::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onInitializeScoreManager", &OVXX::Thunk<M, &M::onInitializeScoreManager>},
        {"onStart", &OVXX::Thunk<M, &M::onStart>},
        {"onUpdateScore", &OVXX::Thunk<M, &M::onUpdateScore>},
        {"onPowerHit", &OVXX::Thunk<M, &M::onPowerHit>},
        {"onUpdateComboScore", &OVXX::Thunk<M, &M::onUpdateComboScore>},
        {"onSetBonusPointPerKill", &OVXX::Thunk<M, &M::onSetBonusPointPerKill>},
        {"onSetTotalEndScoreMultiplier", &OVXX::Thunk<M, &M::onSetTotalEndScoreMultiplier>},
        {"onSetComboCounterIncrease", &OVXX::Thunk<M, &M::onSetComboCounterIncrease>},
        {"onIncreaseComboTime", &OVXX::Thunk<M, &M::onIncreaseComboTime>},
        {"onEnableScoreObjective", &OVXX::Thunk<M, &M::onEnableScoreObjective>},
        {"onEnableUrnObjective", &OVXX::Thunk<M, &M::onEnableUrnObjective>},
        {"onEnableKillerCounterObjective", &OVXX::Thunk<M, &M::onEnableKillerCounterObjective>},
        {"onEnableEventScore", &OVXX::Thunk<M, &M::onEnableEventScore>},
        {"onEnableEventMention", &OVXX::Thunk<M, &M::onEnableEventMention>},
        {"onEnableEventComboScore", &OVXX::Thunk<M, &M::onEnableEventComboScore>},
        {"onEnableEventComboMultiplier", &OVXX::Thunk<M, &M::onEnableEventComboMultiplier>},
        {"onRegisterUpdateScoreListener", &OVXX::Thunk<M, &M::onRegisterUpdateScoreListener>},
        {"onRegisterIncreaseComboListener", &OVXX::Thunk<M, &M::onRegisterIncreaseComboListener>},
        {"onUrnSpared", &OVXX::Thunk<M, &M::onUrnSpared>},
        {"onStartBoatEndTime", &OVXX::Thunk<M, &M::onStartBoatEndTime>},
        {"onResetBoatScore", &OVXX::Thunk<M, &M::onResetBoatScore>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onEndGame", &OVXX::Thunk<M, &M::onEndGame>},
        {"onChangeAngelColor", &OVXX::Thunk<M, &M::onChangeAngelColor>},
        {"", nullptr}};
    return kHandlers;
}

// The code reaches these variables through plain strings, so the compiler does not notice a name
// that differs between this list and a Var, Num or SetNum call.
const OVXX::VariableDescriptor* M::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nPlayerId", kNumber},
                                                              {"bSoloMode", kBoolean},
                                                              {"bShowLog", kBoolean},
                                                              {"nCurrentScore", kNumber},
                                                              {"nCurrentScoreWithoutModifier", kNumber},
                                                              {"nCurrentScoreWithModifier", kNumber},
                                                              {"nTotalEndScoreMultiplier", kNumber},
                                                              {"nBonusPointPerKill", kNumber},
                                                              {"bInComboMode", kBoolean},
                                                              {"nCurrentComboScore", kNumber},
                                                              {"nComboCounter", kNumber},
                                                              {"nComboCounterModifier", kNumber},
                                                              {"nComboMax", kNumber},
                                                              {"nComboTime", kNumber},
                                                              {"nComboDurationBase", kNumber},
                                                              {"nComboDurationCurrent", kNumber},
                                                              {"nComboBonusDuration", kNumber},
                                                              {"nComboStartTime", kNumber},
                                                              {"nComboLastTickTime", kNumber},
                                                              {"nLastPowerID", kNumber},
                                                              {"htPowerCountByID", kHashtable},
                                                              {"nLastComboScore", kNumber},
                                                              {"nCurrentBoatScore", kNumber},
                                                              {"nBonusBoatTime", kNumber},
                                                              {"nCurrentMention", kNumber},
                                                              {"nNbMention", kNumber},
                                                              {"tMentionName", kTable},
                                                              {"tMentionBonus", kTable},
                                                              {"sMentionIDPrefix", kString},
                                                              {"nCurrentMentionScore", kNumber},
                                                              {"nTimeForNextMention", kNumber},
                                                              {"nNbKillForNextMention", kNumber},
                                                              {"tCharacterHitTime", kTable},
                                                              {"tCharacterHitPowerId", kTable},
                                                              {"tCharacterHitPowerCount", kTable},
                                                              {"htPowerCountForMention", kHashtable},
                                                              {"htNbKillPerPowerForMention", kHashtable},
                                                              {"nNbWorkerKilled", kNumber},
                                                              {"nNbPriestKilled", kNumber},
                                                              {"nNbUrnKilled", kNumber},
                                                              {"nNbWoodTowerDestroyed", kNumber},
                                                              {"nNbBoatDestroyed", kNumber},
                                                              {"nNbUrnsSpared", kNumber},
                                                              {"nLastKillTime", kNumber},
                                                              {"bScoreObjective", kBoolean},
                                                              {"bUrnSparedObjective", kBoolean},
                                                              {"sObjectiveCharacterType", kString},
                                                              {"bEventAtScore", kBoolean},
                                                              {"bEventAtMention", kBoolean},
                                                              {"bEventComboScore", kBoolean},
                                                              {"bEventComboMultiplier", kBoolean},
                                                              {"bComboWithTrail", kBoolean},
                                                              {"tUpdateScoreListener", kTable},
                                                              {"tIncreaseComboListeners", kTable},
                                                              {"tAngelPlanePool", kTable},
                                                              {"nNbAngelMax", kNumber},
                                                              {"nCurrentAngelPlaneIndex", kNumber},
                                                              {"sAngelPlaneModelName", kString},
                                                              {"tAngelColor", kTable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(ScoreManagerAI)

// [SECTION] Helpers

namespace {

AIVariable Var(M& m, const char* name) {
    return m.GetVariable(S(name));
}

float Num(M& m, const char* name) {
    return Number(m.GetVariable(S(name)));
}

void SetNum(M& m, const char* name, float value) {
    m.SetVariable(S(name), N(value));
}

bool Flag(M& m, const char* name) {
    return m.GetVariable(S(name)).IsTrue();
}

// The session dictionary "LevelVariables" / "Player<n>".
AIVariable PlayerDictionary(M& m) {
    const AIVariable level = peltoSave::getSessionDictionary(S("LevelVariables"));
    const std::string name = "Player" + NumberText(Num(m, "nPlayerId"));
    return peltoSave::getSessionDictionary(S(name.c_str()), level);
}

float SessionNumber(const AIVariable& dictionary, const char* name) {
    return Number(peltoSave::getSessionNumber(dictionary, S(name)));
}

RecentKills Recent(M& m) {
    return {Var(m, "tCharacterHitTime"), Var(m, "tCharacterHitPowerId"), Var(m, "tCharacterHitPowerCount")};
}

// Kills one mention needs: a whole number of at least 1.
float KillsForMention(M& m) {
    // Rounds up, so 2.5 asks for 3 kills. Zero and negative values give 1, and so does NaN,
    // because it fails the comparison below. The upper bound also keeps the float loop counter in
    // checkMentions exact.
    const float n = std::ceil(Num(m, "nNbKillForNextMention"));
    return n >= 1.0f ? std::min(n, kMaxKillsForMention) : 1.0f;
}

// bEnable, or true when it is nil.
AIVariable EnableValue(int count, const AIVariable* arguments) {
    const AIVariable bEnable = Arg(count, arguments, 0);
    return B(bEnable.type == AIVariable::kTypeNil || bEnable.IsTrue());
}

}  // namespace

// [SECTION] Combos

void M::registerHit(float nPoints, const AIVariable& nPowerID, const AIVariable& nPowerCount, bool bKill) {
    // A hit takes one of three ways. In the boat mini game the points only gather in
    // nCurrentBoatScore. In a running combo they are added to it, its time is refilled and the
    // counter may rise. Otherwise the hit starts a new combo.
    if (power_common::IsBoatMiniGame()) {
        const float boat = Num(*this, "nCurrentBoatScore") + nPoints;
        SetNum(*this, "nCurrentBoatScore", boat);
        SendToUser(kHUD, "onUpdateMultiplierText", Var(*this, "nPlayerId"), N(0), N(boat));
        return;
    }
    const AIVariable counts = Var(*this, "htPowerCountByID");
    if (Flag(*this, "bInComboMode")) {
        // Nil never equals a number, so it always differs.
        const bool differs = !(nPowerID == Var(*this, "nLastPowerID"));
        // One launch can raise the counter once. After a combo begun by launch 1 of power A, a
        // kill by launch 1 of power B takes it from 1 to 2. More kills by that launch change
        // nothing, since the power is the same. A late kill by launch 1 of A fails the count test
        // (1 < 1), while launch 2 of A raises it to 3. A hit without a kill marks the launch as
        // used as well.
        if (differs && CountAt(counts, nPowerID) < Number(nPowerCount)) {
            SetVariable(S("nLastPowerID"), nPowerID);
            SetCountAt(counts, nPowerID, nPowerCount);
            if (bKill) {
                increaseComboCounter();
            }
        }
        // Comes after the counter may have risen, so that the HUD message sent from here shows the
        // new multiplier beside the new score.
        addComboScore(nPoints);
        refreshComboTime();
        if (bKill) {
            // Only kills count towards mentions. The three adds belong together: checkMentions
            // reads the tables by a common index.
            const RecentKills recent = Recent(*this);
            table.add(recent.times, GameTime());
            table.add(recent.ids, nPowerID);
            table.add(recent.counts, nPowerCount);
        }
        return;
    }
    // Set before the state change is requested, because inComboMode_onEnter sends this score to
    // the HUD.
    SetNum(*this, "nCurrentComboScore", nPoints + Num(*this, "nCurrentBoatScore"));
    SendStateChange(S("inComboMode"));
    SetVariable(S("nLastPowerID"), nPowerID);
    SetCountAt(counts, nPowerID, nPowerCount);
    refreshComboTime();
    // Set here rather than in the state's enter, so the next hit takes the running-combo branch
    // above, whatever the state machine has done by then. stopComboMode clears it again.
    SetVariable(S("bInComboMode"), B(true));
    // A combo starts at the step itself, not at 1: with a modifier of 2 the first multiplier is 2
    // and the next one 4.
    SetVariable(S("nComboCounter"), Var(*this, "nComboCounterModifier"));
    notifyListeners(Var(*this, "tIncreaseComboListeners"));
}

// The points are added as they are; the counter multiplies the sum once, in stopComboMode. A later
// rise of the multiplier therefore also covers points made earlier in the combo.
void M::addComboScore(float nPoints) {
    const float score = Num(*this, "nCurrentComboScore") + nPoints;
    SetNum(*this, "nCurrentComboScore", score);
    if (Flag(*this, "bShowLog")) {
        OVXX::log.message(S("[COMBO] x"), Var(*this, "nComboCounter"), S(" : "), N(score));
    }
    SendToUser(kHUD, "onUpdateMultiplierText", Var(*this, "nPlayerId"), Var(*this, "nComboCounter"), N(score));
}

// Refills the time instead of adding to it: with a duration of 4 and a bonus of 2, a hit sets 6
// whether 1 or 5 was left.
void M::refreshComboTime() {
    SetNum(*this, "nComboTime", Num(*this, "nComboDurationCurrent") + Num(*this, "nComboBonusDuration"));
}

// The result is held at nComboMax: from 9 with a step of 2 and a maximum of 10 it becomes 10. The
// challenge and the listeners are told even when the cap left the counter where it was.
void M::increaseComboCounter() {
    float counter = Num(*this, "nComboCounter") + Num(*this, "nComboCounterModifier");
    const float most = Num(*this, "nComboMax");
    if (counter > most) {
        counter = most;
    }
    SetNum(*this, "nComboCounter", counter);
    SendToUser("ChallengeAI", "onUpdateChallenge", S("largeMultiplier"), N(counter));
    notifyListeners(Var(*this, "tIncreaseComboListeners"));
}

// Banks the combo into the score and clears it. With 100 combo points, a counter of 3, a score of
// 500 and an end multiplier of 1.5, the total is 300, nCurrentScore becomes 800 and
// nCurrentScoreWithModifier 1200. It may be called with no combo running: a combo score of 0 adds
// nothing. With bEndGame the modified score becomes the final one.
void M::stopComboMode(bool bEndGame) {
    const AIVariable playerId = Var(*this, "nPlayerId");
    const float kept = Num(*this, "nComboCounter");
    float counter = kept;
    float comboScore = Num(*this, "nCurrentComboScore");
    const float boat = Num(*this, "nCurrentBoatScore");
    // Boat points are banked at a multiplier of 1, together with whatever the combo score holds.
    // Clearing them here keeps a later call from banking them twice.
    if (boat > 0.0f) {
        comboScore += boat;
        SetNum(*this, "nCurrentComboScore", comboScore);
        SetNum(*this, "nCurrentBoatScore", 0);
        counter = 1.0f;
    }
    const float total = comboScore * counter;
    // The counter of 1 was for the product only; the best multiplier and the statistics below use
    // the combo's own.
    counter = kept;
    if (Flag(*this, "bShowLog")) {
        OVXX::log.message(S("[COMBO] StopComboMode: "), N(total), S(" points made with this combo"));
    }
    float score = Num(*this, "nCurrentScore") + total;
    SetNum(*this, "nCurrentScore", score);
    SetNum(*this, "nCurrentScoreWithoutModifier", score);
    // Worked out from the whole score each time, not from this combo's share, so the rounding down
    // does not add up over many combos. 801 at 1.5 gives 1201.
    const float withModifier = std::floor(score * Num(*this, "nTotalEndScoreMultiplier"));
    SetNum(*this, "nCurrentScoreWithModifier", withModifier);
    if (Flag(*this, "bScoreObjective")) {
        incrementObjectiveValue(N(total));
    }

    const AIVariable player = PlayerDictionary(*this);
    // The best combo is judged by its product. A stored 50 at 4 makes 200, so a combo of 105 at 2
    // replaces it with its 210 although the multiplier is lower. The two numbers are written
    // together so that they describe the same combo.
    if (total > SessionNumber(player, "nBestCombo") * SessionNumber(player, "nBestMultiplier")) {
        peltoSave::setSessionNumber(player, S("nBestCombo"), N(comboScore));
        peltoSave::setSessionNumber(player, S("nBestMultiplier"), N(counter));
    }
    // A combo whose counter did not get above 1 is banked all the same, but sends neither the
    // challenge update nor the statistics event.
    if (counter > 1.0f) {
        SendToUser("ChallengeAI", "onUpdateChallenge", S("comboEfficiency"), N(total));
        const AIVariable mission = user.getAIVariable(FirstUser(), S("MainMenuAI"), S("sChosenMission"));
        const float mention = Num(*this, "nCurrentMention");
        // -1 stands for no mention and must not be used as an index. This read has to come before
        // resetMention, which puts the variable back to -1.
        const AIVariable distinction =
            mention > -1.0f ? table.getAt(Var(*this, "tMentionName"), N(mention)) : S("None");
        peltoBusiness::logEventForStat(S("ValidateCombo"), B(false), S("MissionName"), mission, S("Multiplier"),
                                       OVXX::string.format(S("%d"), N(counter)), S("ComboScore"), N(comboScore),
                                       S("Distinction"), distinction, S("TotalScore"),
                                       OVXX::string.format(S("%d"), N(total)));
    }
    SetNum(*this, "nLastComboScore", total);
    SetNum(*this, "nCurrentComboScore", 0);
    SetNum(*this, "nLastPowerID", -1);
    resetMention();
    peltoEventManager::sendEventToEventManager(S("onEndComboScore"), playerId);
    // inComboMode_onLeave tests this flag. With it cleared, a combo banked from onEndGame is not
    // banked a second time when the state is left.
    SetVariable(S("bInComboMode"), B(false));
    // The HUD gets the score without the end multiplier, because score takes the modified value
    // only further down. The last two arguments are always opposites: the first is true for a
    // combo in play, the second at the game's end.
    PostToUser(0.3f, kHUD, "onUpdateScore", playerId, N(score), B(!bEndGame), B(bEndGame));
    SendToUser(kHUD, "onResetMultiplier", playerId, N(total), B(false));
    // From here on nCurrentScore holds the modified score, and the unmodified one remains in
    // nCurrentScoreWithoutModifier. The session and the last challenge update then use whichever
    // value applies.
    if (bEndGame) {
        score = withModifier;
        SetNum(*this, "nCurrentScore", score);
        SendToUser("ChallengeAI", "onUpdateChallenge", S("scoreAccu"), N(score));
    }
    peltoSave::setSessionNumber(player, S("nCurrentScore"), N(score));
    SendToUser("ChallengeAI", "onUpdateChallenge", S("gg"), N(score));
}

// Takes the planes in turn: with three of them the indices run 0, 1, 2, 0. A plane is launched
// again when its turn comes, and nothing here asks whether it has finished its flight.
void M::launchAngelPlane(float nX, float nY, float nZ) {
    const AIVariable pool = Var(*this, "tAngelPlanePool");
    // The pool can hold fewer planes than nNbAngelMax, since onInit stops at the first one it
    // cannot create. With no planes at all a kill is scored without one.
    const int size = std::min(TableSize(pool), OVXX::ToCount(Var(*this, "nNbAngelMax")));
    if (size < 1) {
        return;
    }
    int index = OVXX::ToCount(Var(*this, "nCurrentAngelPlaneIndex"));
    if (index < 0 || index >= size) {
        index = 0;
    }
    const AIVariable plane = table.getAt(pool, N(static_cast<float>(index)));
    const AIVariable colour = Var(*this, "tAngelColor");
    AIVariable rgb[3] = {OVXX::kNil, OVXX::kNil, OVXX::kNil};
    // onChangeAngelColor stores three components or none, so one item is enough to know that all
    // three are there. After a reset the table is empty and the plane gets three nils.
    if (TableSize(colour) >= 1) {
        for (int i = 0; i < 3; ++i) {
            rgb[i] = table.getAt(colour, N(static_cast<float>(i)));
        }
    }
    object.sendEvent(plane, S("AngelPlaneAI"), S("onLaunch"), N(nX), N(nY), N(nZ), rgb[0], rgb[1], rgb[2]);
    ++index;
    SetNum(*this, "nCurrentAngelPlaneIndex", index >= size ? 0.0f : static_cast<float>(index));
}

// [SECTION] Mentions

void M::checkMentions() {
    // Runs once per frame of a combo and gives at most one mention. The loop first drops the kills
    // that can no longer count; if enough are left, the oldest ones pay for the mention and are
    // charged to the powers that made them.
    const RecentKills recent = Recent(*this);
    const AIVariable launches = Var(*this, "htPowerCountForMention");
    const AIVariable spent = Var(*this, "htNbKillPerPowerForMention");
    const float need = KillsForMention(*this);
    const float window = Num(*this, "nTimeForNextMention");
    int i = 0;
    while (i < recent.Size()) {
        const float now = Number(GameTime());
        // With a window of 5 at time 20, a kill from 14 is dropped and one from 15 still counts.
        // After a removal the next kill moves to index i, so i must not advance.
        if (NumberAt(recent.times, i) < now - window) {
            recent.RemoveAt(i);
            continue;
        }
        const AIVariable id = table.getAt(recent.ids, N(static_cast<float>(i)));
        const AIVariable count = table.getAt(recent.counts, N(static_cast<float>(i)));
        // A higher launch number starts a new allowance for its power, so what earlier launches
        // spent is forgotten. The stored number begins at -1, which lets launch 0 count as new.
        if (CountAt(launches, id) < Number(count)) {
            SetCountAt(spent, id, N(0));
            SetCountAt(launches, id, count);
        }
        // One launch can pay at most the kills of one mention. With a need of 3, a launch that has
        // paid 3 loses its remaining kills here. kPowerRain has no key in these tables, so it
        // always reads 0 and is not limited as long as a mention needs at least one kill.
        if (CountAt(spent, id) >= need) {
            recent.RemoveAt(i);
            continue;
        }
        ++i;
    }
    // The kills that are left stay in the tables for a later frame, until the window drops them.
    if (static_cast<float>(recent.Size()) < need) {
        return;
    }
    triggerMention();
    // With a need of 3 and four kills left, the three oldest are used and one stays. They are used
    // up even when triggerMention found that the last mention had been reached.
    for (float k = 0.0f; k < need; k += 1.0f) {
        const AIVariable id = table.getFirst(recent.ids);
        SetCountAt(spent, id, N(CountAt(spent, id) + 1.0f));
        recent.RemoveFirst();
    }
}

void M::triggerMention() {
    float mention = Num(*this, "nCurrentMention");
    // The index runs from 0 to nNbMention - 1: with five mentions, index 4 is the last and nothing
    // follows it until resetMention or onReset.
    if (mention >= Num(*this, "nNbMention") - 1.0f) {
        OVXX::log.message(S("Already trigger the last mention"));
        return;
    }
    mention += 1.0f;
    SetNum(*this, "nCurrentMention", mention);
    // The text key is the prefix followed by the index, so the third mention of a combo looks up
    // the prefix with "2" behind it.
    const std::string key = Text(Var(*this, "sMentionIDPrefix")) + NumberText(mention);
    const AIVariable title = peltoTools::getLocalizedText(S(key.c_str()));
    // The bonuses add up over one combo: 100 and then 200 show 100 and 300. This sum is not added
    // to the combo score here; onUpdateComboScore does that with the amount it is handed.
    const float score =
        NumberAt(Var(*this, "tMentionBonus"), SaturateCast<int>(mention)) + Num(*this, "nCurrentMentionScore");
    SetNum(*this, "nCurrentMentionScore", score);
    if (Flag(*this, "bShowLog")) {
        OVXX::log.message(S("[COMBO] "), title);
    }
    const AIVariable playerId = Var(*this, "nPlayerId");
    // The challenge gets a count, not an index, so the first mention reports 1.
    SendToUser("ChallengeAI", "onUpdateChallenge", S("worthyAndRewarded"), N(mention + 1.0f));
    SendToUser(kHUD, "onUpdateMention", playerId, title, N(score));
    PostToUser(1.0f, kHUD, "onAnimateMentionScore", playerId, N(score));
}

// The achievement has to get the mention reached before the next line clears it; a combo without
// any mention reports -1.
void M::resetMention() {
    SendToUser("AchievementsAI", "onUpdateRealValue", korvaConstants::kTrophyCombos, Var(*this, "nCurrentMention"));
    SetNum(*this, "nCurrentMention", -1);
    SetNum(*this, "nCurrentMentionScore", 0);
    SendToUser(kHUD, "onUpdateMention", Var(*this, "nPlayerId"), S(""), S(""));
}

// [SECTION] Listeners, objectives and kills

void M::notifyListeners(const AIVariable& tListeners) {
    // An odd last item is half a pair: left out.
    const int pairs = TableSize(tListeners) / 2;
    // Pair k sits at items 2k (the model) and 2k + 1 (the handler), so five items give two pairs.
    // The events are posted with a delay of 0 and carry no arguments.
    for (int k = 0; k < pairs; ++k) {
        const AIVariable model = table.getAt(tListeners, N(static_cast<float>(2 * k)));
        const AIVariable handler = table.getAt(tListeners, N(static_cast<float>(2 * k + 1)));
        user.postEvent(FirstUser(), N(0), model, handler);
    }
}

void M::incrementObjectiveValue(const AIVariable& nValue) {
    SendToUser("MissionManagerAI", "onIncrementValueForObjective", nValue);
}

void M::countKill(const AIVariable& sCharacterModel) {
    const std::string model = Text(sCharacterModel);
    // Every scored kill names its kind, those without bookkeeping too.
    if (Flag(*this, "bShowLog")) {
        OVXX::log.message(S("[COMBO] Kill: "), sCharacterModel);
    }
    // A kind is found by its exact model name and the search ends at the first match. A unit that
    // is not in the table gets no counter, event or objective step.
    for (const KillKind& kind : kKillKinds) {
        if (model != kind.model) {
            continue;
        }
        // The variable counts for this model, while the total belongs to the player's session
        // dictionary, which onReset does not touch.
        SetNum(*this, kind.counter, Num(*this, kind.counter) + 1.0f);
        const AIVariable player = PlayerDictionary(*this);
        peltoSave::setSessionNumber(player, S(kind.total), N(SessionNumber(player, kind.total) + 1.0f));
        peltoEventManager::sendEventToEventManager(S("onUnitKilled"), Var(*this, "nPlayerId"), S(kind.word));
        // The objective is compared with the word and not with the model name: "SiegeTower"
        // matches a CharacterWoodTowerAI kill.
        if (Text(Var(*this, "sObjectiveCharacterType")) == kind.word) {
            incrementObjectiveValue(N(1));
        }
        if (kind.trophy != 0 && Flag(*this, "bSoloMode")) {
            const AIVariable trophy =
                kind.trophy == 1 ? korvaConstants::kTrophyLifeTimeWorkerKills : korvaConstants::kTrophyCursedJars;
            SendToUser("AchievementsAI", "onUpdateSpecificValueForAchievement", trophy, N(1), N(0), B(true), B(true));
        }
        return;
    }
}

// [SECTION] States

int M::idle_onEnter() {
    // idle does no work of its own. It is left when registerHit starts a combo or
    // onStartBoatEndTime opens the boat window.
    return 0;
}

int M::idle_onLoop() {
    return 0;
}

int M::idle_onLeave() {
    return 0;
}

// Both times start equal, so the first longCombo report comes after one full tick period. The
// start time stays fixed for the whole combo and gives its length.
int M::inComboMode_onEnter() {
    if (Flag(*this, "bShowLog")) {
        OVXX::log.message(S("[COMBO] StartComboMode"));
    }
    const AIVariable now = GameTime();
    SetVariable(S("nComboStartTime"), now);
    SetVariable(S("nComboLastTickTime"), now);
    SendToUser(kHUD, "onUpdateMultiplierText", Var(*this, "nPlayerId"), Var(*this, "nComboCounter"),
               Var(*this, "nCurrentComboScore"));
    return 0;
}

int M::inComboMode_onLoop() {
    const float time = Num(*this, "nComboTime") - Number(OVXX::application.getLastFrameTime());
    SetNum(*this, "nComboTime", time);
    // Only a time below 0 ends the combo. Its points are not banked here but in
    // inComboMode_onLeave, once the state is left. The rest of this frame still runs, which is why
    // the share below has to cope with a negative time.
    if (time < 0.0f) {
        SendStateChange(S("idle"));
    }
    const float now = Number(GameTime());
    if (now > Num(*this, "nComboLastTickTime") + kTickPeriod) {
        // The tick moves on by the period, not to the current time, so late frames do not shift
        // the later reports. In a combo begun at 100, a frame at 105.2 reports 5.2 and the next
        // report is due after 110.
        SetNum(*this, "nComboLastTickTime", Num(*this, "nComboLastTickTime") + kTickPeriod);
        SendToUser("ChallengeAI", "onUpdateChallenge", S("longCombo"), N(now - Num(*this, "nComboStartTime")));
    }
    const float duration = Num(*this, "nComboDurationCurrent");
    // Time above the duration comes from the combo bonus and shows as a full bar: with a duration
    // of 4, a time of 6 gives 1 and a time of 1 gives 0.25. The first test also keeps a duration
    // of 0 from dividing 0 by 0, and a negative time ends up at 0.
    const float part = time >= duration ? 1.0f : std::fmax(time / duration, 0.0f);
    SendToUser(kHUD, "onUpdateMultiplier", Var(*this, "nPlayerId"), N(part));
    checkMentions();
    return 0;
}

// Banks the combo still running. One the reset dropped, or the game's end
// banked already (both clear bInComboMode), scores nothing anywhere.
int M::inComboMode_onLeave() {
    if (!Flag(*this, "bInComboMode")) {
        return 0;
    }
    // Reports the final length, which the ticks miss when the combo ends between two of them.
    SendToUser("ChallengeAI", "onUpdateChallenge", S("longCombo"),
               N(Number(GameTime()) - Num(*this, "nComboStartTime")));
    stopComboMode(false);
    return 0;
}

// The window borrows the combo's duration and time, so the HUD bar can run on the same variables.
// inEndBoat_onLeave has to put the base duration back, or the next combo would last as long as the
// boat window.
int M::inEndBoat_onEnter() {
    SetVariable(S("nComboDurationCurrent"), Var(*this, "nBonusBoatTime"));
    SetVariable(S("nComboTime"), Var(*this, "nComboDurationCurrent"));
    return 0;
}

int M::inEndBoat_onLoop() {
    const float time = Num(*this, "nComboTime") - Number(OVXX::application.getLastFrameTime());
    SetNum(*this, "nComboTime", time);
    // If onResetBoatScore has banked the points already and none came since, both scores are 0 and
    // this call adds nothing.
    if (time < 0.0f) {
        stopComboMode(false);
        SendStateChange(S("idle"));
    }
    // fmax returns the other operand when one is NaN, so even a window of length 0 with no time
    // gone sends 0.
    SendToUser(kHUD, "onUpdateMultiplier", Var(*this, "nPlayerId"),
               N(std::fmax(time / Num(*this, "nComboDurationCurrent"), 0.0f)));
    return 0;
}

int M::inEndBoat_onLeave() {
    SetVariable(S("nComboDurationCurrent"), Var(*this, "nComboDurationBase"));
    SetVariable(S("nComboTime"), Var(*this, "nComboDurationCurrent"));
    // Points still waiting here are dropped, so banking has to happen before the state is left, as
    // inEndBoat_onLoop does.
    SetNum(*this, "nCurrentBoatScore", 0);
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    // Creates every key the power tables will ever have, because SetCountAt only replaces values
    // that exist. It has to run before the first hit, or launches would not be remembered and the
    // counter would not stop rising for repeated ones.
    int keyCount = 0;
    const AIVariable* keys = PowerKeys(&keyCount);
    const AIVariable counts = Var(*this, "htPowerCountByID");
    const AIVariable spent = Var(*this, "htNbKillPerPowerForMention");
    const AIVariable launches = Var(*this, "htPowerCountForMention");
    for (int i = 0; i < keyCount; ++i) {
        const std::string key = NumberText(keys[i].GetNumber());
        hashtable.add(counts, S(key.c_str()), N(0));
    }
    for (const AIVariable* ht : {&spent, &launches}) {
        // The address tells the tables apart: kills spent start at 0, launch numbers at -1, so
        // that launch 0 is already newer than the stored one.
        const float value = ht == &spent ? 0.0f : -1.0f;
        for (int i = 0; i < keyCount; ++i) {
            // Leaving this power out of both tables frees its kills from the limit per launch in
            // checkMentions.
            if (keys[i] == korvaConstants::kPowerRain) {
                continue;
            }
            const std::string key = NumberText(keys[i].GetNumber());
            hashtable.add(*ht, S(key.c_str()), N(value));
        }
    }

    const AIVariable self = GetLinkedObject();
    const AIVariable scene = object.getScene(self);
    const AIVariable pool = Var(*this, "tAngelPlanePool");
    const AIVariable alias = Var(*this, "sAngelPlaneModelName");
    const int planes = power_common::PoolSize(Var(*this, "nNbAngelMax"), kModel, "nNbAngelMax");
    for (int i = 0; i < planes; ++i) {
        const AIVariable plane = peltoResource::createObjectWithAlias(scene, alias);
        // A pool cut short here still works: launchAngelPlane and onReset both go by the number of
        // planes really in it.
        if (plane.type == AIVariable::kTypeNil) {
            OVXX::log.warning(S("ScoreManagerAI.onInit: no angel plane could be made from "), alias);
            break;
        }
        // Gives the plane the object that carries this model, as its way back to the score
        // manager.
        object.setAIVariable(plane, S("AngelPlaneAI"), S("hScoreManager"), self);
        table.add(pool, plane);
    }
    table.reserve(Var(*this, "tAngelColor"), N(3));
    return 0;
}

// (nPlayerId)
int M::onInitializeScoreManager(int count, const AIVariable* arguments) {
    // The identifier names the session dictionary and goes along with the HUD events, so it has to
    // be set before anything is scored.
    SetVariable(S("nPlayerId"), Arg(count, arguments, 0));
    return 0;
}

// (bSoloMode)
int M::onStart(int count, const AIVariable* arguments) {
    // bSoloMode decides whether countKill reports trophies, and a missing argument reads as false.
    // The current duration has to be filled from the base here, because refreshComboTime works
    // with the current one alone.
    SetNum(*this, "nCurrentAngelPlaneIndex", 0);
    SetVariable(S("bSoloMode"), B(Arg(count, arguments, 0).IsTrue()));
    SetVariable(S("nComboDurationCurrent"), Var(*this, "nComboDurationBase"));
    return 0;
}

// (nX, nY, nZ, sCharacterModel, nPoints, nPowerID, nPowerCount)
int M::onUpdateScore(int count, const AIVariable* arguments) {
    const AIVariable nPoints = Arg(count, arguments, 4);
    // The check stands before any change, so a refused kill launches no plane and is not counted.
    // A NaN let through would stay in every later sum of the score.
    if (!FiniteOrNil(nPoints, "onUpdateScore", "nPoints")) {
        return 0;
    }
    launchAngelPlane(Number(Arg(count, arguments, 0)), Number(Arg(count, arguments, 1)) + 1.0f,
                     Number(Arg(count, arguments, 2)));
    // The bonus joins the points before the combo multiplies them: 100 points and a bonus of 25 at
    // a counter of 2 are worth 250. With nil points the kill still earns the bonus.
    const float points = Number(nPoints) + Num(*this, "nBonusPointPerKill");
    // The score and the kill counts are brought up to date before the listeners' events are
    // posted, so a listener that reads them finds this kill included.
    registerHit(points, Arg(count, arguments, 5), Arg(count, arguments, 6), true);
    countKill(Arg(count, arguments, 3));
    notifyListeners(Var(*this, "tUpdateScoreListener"));
    return 0;
}

// (nPowerID, nPowerCount)
int M::onPowerHit(int count, const AIVariable* arguments) {
    // A hit that kills nothing scores 0, but it still starts a combo or refills the time of the
    // running one. It neither raises the counter nor counts towards a mention.
    registerHit(0.0f, Arg(count, arguments, 0), Arg(count, arguments, 1), false);
    return 0;
}

// (nBonus, sStopComponent, sIncrementComponent)
int M::onUpdateComboScore(int count, const AIVariable* arguments) {
    const AIVariable nBonus = Arg(count, arguments, 0);
    if (!FiniteOrNil(nBonus, "onUpdateComboScore", "nBonus")) {
        return 0;
    }
    // The bonus goes into the combo score and is multiplied with it at the end: 200 added to 300
    // at a counter of 2 banks 1000. The combo time is not refilled.
    const float score = Number(nBonus) + Num(*this, "nCurrentComboScore");
    SetNum(*this, "nCurrentComboScore", score);
    SendToUser(kHUD, "onUpdateMention", Var(*this, "nPlayerId"), S(""), S(""));
    SendToUser("HUDAnimationFactory", "onStopHUDAnimation", Arg(count, arguments, 1));
    SendToUser("HUDAnimationFactory", "onLaunchHUDAnimationIncrementScore", Arg(count, arguments, 2), OVXX::kNil, N(1),
               N(score));
    return 0;
}

namespace {

// The tuning setters: a finite number, else a warning and no change.
int SetTuning(M& m, int count, const AIVariable* arguments, const char* handler, const char* variable) {
    // Unlike FiniteOrNil this refuses nil too. A missing argument would otherwise read as 0, and
    // an end multiplier of 0 would wipe out the final score.
    const AIVariable nValue = Arg(count, arguments, 0);
    if (!IsFiniteNumber(nValue)) {
        const std::string text = std::string(kModel) + "." + handler + ": the value should be a finite number, refused";
        OVXX::log.warning(S(text.c_str()));
        return 0;
    }
    m.SetVariable(S(variable), nValue);
    return 0;
}

}  // namespace

int M::onSetBonusPointPerKill(int count, const AIVariable* arguments) {
    return SetTuning(*this, count, arguments, "onSetBonusPointPerKill", "nBonusPointPerKill");
}

// Acts on the whole score and not only on later points: stopComboMode multiplies everything banked
// so far by the value set at that moment.
int M::onSetTotalEndScoreMultiplier(int count, const AIVariable* arguments) {
    return SetTuning(*this, count, arguments, "onSetTotalEndScoreMultiplier", "nTotalEndScoreMultiplier");
}

// The new step applies from the next rise on and is also the counter the next combo starts with.
// The counter of a running combo stays as it is.
int M::onSetComboCounterIncrease(int count, const AIVariable* arguments) {
    return SetTuning(*this, count, arguments, "onSetComboCounterIncrease", "nComboCounterModifier");
}

// Replaces the bonus instead of adding to it: 2 followed by 3 leaves 3. A running combo gets it
// with its next hit, when refreshComboTime reads it.
int M::onIncreaseComboTime(int count, const AIVariable* arguments) {
    return SetTuning(*this, count, arguments, "onIncreaseComboTime", "nComboBonusDuration");
}

// (bEnable)
int M::onEnableScoreObjective(int count, const AIVariable* arguments) {
    SetVariable(S("bScoreObjective"), B(Arg(count, arguments, 0).IsTrue()));
    return 0;
}

// (bEnable)
int M::onEnableUrnObjective(int count, const AIVariable* arguments) {
    SetVariable(S("bUrnSparedObjective"), B(Arg(count, arguments, 0).IsTrue()));
    return 0;
}

// (bEnable, sCharacterType)
int M::onEnableKillerCounterObjective(int count, const AIVariable* arguments) {
    // The type has to be one of the words in kKillKinds, such as "Worker". Switching off, or
    // passing something that is not text, clears the stored type.
    const AIVariable sType = Arg(count, arguments, 1);
    const bool text = sType.type == AIVariable::kTypeString;
    SetVariable(S("sObjectiveCharacterType"), Arg(count, arguments, 0).IsTrue() && text ? sType : S(""));
    return 0;
}

// Sent without an argument this turns the flag on, whereas onEnableScoreObjective and
// onEnableUrnObjective take a missing argument as off. The three handlers below work the same way.
int M::onEnableEventScore(int count, const AIVariable* arguments) {
    SetVariable(S("bEventAtScore"), EnableValue(count, arguments));
    return 0;
}

int M::onEnableEventMention(int count, const AIVariable* arguments) {
    SetVariable(S("bEventAtMention"), EnableValue(count, arguments));
    return 0;
}

int M::onEnableEventComboScore(int count, const AIVariable* arguments) {
    SetVariable(S("bEventComboScore"), EnableValue(count, arguments));
    return 0;
}

int M::onEnableEventComboMultiplier(int count, const AIVariable* arguments) {
    SetVariable(S("bEventComboMultiplier"), EnableValue(count, arguments));
    return 0;
}

// (sAIModel, sHandler)
int M::onRegisterUpdateScoreListener(int count, const AIVariable* arguments) {
    // Both items are added whatever they hold, because notifyListeners counts in twos and one
    // missing item would shift all later pairs. A listener registered twice is called twice, and
    // onReset empties the list, so listeners have to register again afterwards.
    const AIVariable listeners = Var(*this, "tUpdateScoreListener");
    table.add(listeners, Arg(count, arguments, 0));
    table.add(listeners, Arg(count, arguments, 1));
    return 0;
}

// (sAIModel, sHandler)
int M::onRegisterIncreaseComboListener(int count, const AIVariable* arguments) {
    const AIVariable listeners = Var(*this, "tIncreaseComboListeners");
    table.add(listeners, Arg(count, arguments, 0));
    table.add(listeners, Arg(count, arguments, 1));
    return 0;
}

// The count and the event go out for every spared urn; only the step of the objective depends on
// its flag.
int M::onUrnSpared(int, const AIVariable*) {
    SetNum(*this, "nNbUrnsSpared", Num(*this, "nNbUrnsSpared") + 1.0f);
    peltoEventManager::sendEventToEventManager(S("onUrnSpared"), Var(*this, "nPlayerId"));
    if (Flag(*this, "bUrnSparedObjective")) {
        incrementObjectiveValue(N(1));
    }
    return 0;
}

int M::onStartBoatEndTime(int, const AIVariable*) {
    object.postEvent(GetLinkedObject(), Var(*this, "nBonusBoatTime"), S(kModel), S("onResetBoatScore"));
    const AIVariable hUser = FirstUser();
    const AIVariable from = OVXX::hud.getComponent(hUser, S("InGameSingle_Label.ScoreMultiplier_NoText"));
    const AIVariable to = OVXX::hud.getComponent(hUser, S("InGameSingle.Current_BonusLabel_1"));
    // Moves the text from the multiplier label to the bonus label. It is read before the source is
    // overwritten, and if either label is missing both keep what they show.
    if (from.type != AIVariable::kTypeNil && to.type != AIVariable::kTypeNil) {
        OVXX::hud.setLabelText(to, OVXX::hud.getLabelText(from));
        OVXX::hud.setLabelText(from, S(""));
    }
    SendStateChange(S("inEndBoat"));
    SendToUser(kHUD, "onUpdateMultiplierText", Var(*this, "nPlayerId"));
    return 0;
}

// Posted by onStartBoatEndTime for the window's length, so it comes just
// before the window's own end: it banks the boat score as that end would.
int M::onResetBoatScore(int, const AIVariable*) {
    // Written as a negated comparison, so NaN returns here as well. A running combo is left alone
    // because its own stopComboMode takes the boat points along. The state is asked as well as the
    // flag, since the two can differ while a state change is under way.
    if (!(Num(*this, "nCurrentBoatScore") > 0.0f) || Flag(*this, "bInComboMode") ||
        object.getAIState(GetLinkedObject(), S(kModel)) == "inComboMode") {
        return 0;
    }
    stopComboMode(false);
    SendToUser(kHUD, "onUpdateBoatScore");
    return 0;
}

// Puts scores, counters and power tables back to their start. No combo is banked and resetMention
// is not called, so the achievements hear nothing of a mention that was reached.
int M::onReset(int, const AIVariable*) {
    const AIVariable pool = Var(*this, "tAngelPlanePool");
    const int planes = std::min(TableSize(pool), OVXX::ToCount(Var(*this, "nNbAngelMax")));
    for (int i = 0; i < planes; ++i) {
        object.sendEvent(table.getAt(pool, N(static_cast<float>(i))), S("AngelPlaneAI"), S("onReset"));
    }
    struct Write {
        const char* name;
        AIVariable value;
    };
    // The entries are compile-time constants, so a value copied from another variable, like the
    // combo duration further down, cannot be listed here. bInComboMode has to be false before the
    // change to idle at the end, or inComboMode_onLeave would bank the combo into the fresh score.
    static constexpr Write kWrites[] = {{"nCurrentAngelPlaneIndex", N(0)},
                                        {"nLastPowerID", N(-1)},
                                        {"nLastKillTime", N(0)},
                                        {"nLastComboScore", N(0)},
                                        {"nComboTime", N(0)},
                                        {"bInComboMode", B(false)},
                                        {"nCurrentMention", N(-1)},
                                        {"nCurrentBoatScore", N(0)},
                                        {"nCurrentComboScore", N(0)},
                                        {"nCurrentScore", N(0)},
                                        {"nCurrentMentionScore", N(0)},
                                        {"nNbPriestKilled", N(0)},
                                        {"nNbUrnKilled", N(0)},
                                        {"nNbWoodTowerDestroyed", N(0)},
                                        {"nNbWorkerKilled", N(0)},
                                        {"nNbUrnsSpared", N(0)},
                                        {"bScoreObjective", B(false)},
                                        {"bUrnSparedObjective", B(false)},
                                        {"sObjectiveCharacterType", S("")},
                                        {"bEventAtMention", B(false)},
                                        {"bEventAtScore", B(false)},
                                        {"bEventComboMultiplier", B(false)},
                                        {"bEventComboScore", B(false)}};
    for (const Write& write : kWrites) {
        SetVariable(S(write.name), write.value);
    }
    SetVariable(S("nComboDurationCurrent"), Var(*this, "nComboDurationBase"));
    // These are the values that change nothing: a bonus of 0, but an end multiplier and a counter
    // step of 1. The tuning handlers have to be sent again after a reset.
    static constexpr Write kTuning[] = {{"nBonusPointPerKill", N(0)},        {"nTotalEndScoreMultiplier", N(1)},
                                        {"nComboCounterModifier", N(1)},     {"nComboBonusDuration", N(0)},
                                        {"nCurrentScoreWithModifier", N(0)}, {"nCurrentScoreWithoutModifier", N(0)}};
    for (const Write& write : kTuning) {
        SetVariable(S(write.name), write.value);
    }

    // Launch numbers start again at 0 after a reset: every table of them
    // goes back to its first values.
    const AIVariable counts = Var(*this, "htPowerCountByID");
    // Walks the keys the table really has, so the power missing from the mention tables needs no
    // special case. Only values are replaced, so the size read beforehand stays right.
    const int size = OVXX::ToCount(hashtable.getSize(counts));
    for (int i = 0; i < size; ++i) {
        hashtable.set(counts, hashtable.getKeyAt(counts, N(static_cast<float>(i))), N(0));
    }
    const AIVariable launches = Var(*this, "htPowerCountForMention");
    const AIVariable spent = Var(*this, "htNbKillPerPowerForMention");
    const int mentionKeys = OVXX::ToCount(hashtable.getSize(launches));
    for (int i = 0; i < mentionKeys; ++i) {
        hashtable.set(launches, hashtable.getKeyAt(launches, N(static_cast<float>(i))), N(-1));
    }
    const int spentKeys = OVXX::ToCount(hashtable.getSize(spent));
    for (int i = 0; i < spentKeys; ++i) {
        hashtable.set(spent, hashtable.getKeyAt(spent, N(static_cast<float>(i))), N(0));
    }

    table.empty(Var(*this, "tUpdateScoreListener"));
    table.empty(Var(*this, "tIncreaseComboListeners"));
    table.empty(Var(*this, "tAngelColor"));
    SendStateChange(S("idle"));
    return 0;
}

// Works without a running combo as well, since the end multiplier has to be applied in any case.
// It should come once per game: the multiplied score is written back, so at 1.5 a score of 800
// becomes 1200 and a second call before onReset would make it 1800.
int M::onEndGame(int, const AIVariable*) {
    stopComboMode(true);
    return 0;
}

// (nR, nG, nB), each from 0 to 255
int M::onChangeAngelColor(int count, const AIVariable* arguments) {
    // All three values are checked before the table is emptied, so a refused colour leaves the old
    // one in place and the table holds either none or three.
    for (int i = 0; i < 3; ++i) {
        if (!IsFiniteNumber(Arg(count, arguments, i))) {
            OVXX::log.warning(
                S("ScoreManagerAI.onChangeAngelColor: the colour should be three finite numbers, refused"));
            return 0;
        }
    }
    const AIVariable colour = Var(*this, "tAngelColor");
    table.empty(colour);
    for (int i = 0; i < 3; ++i) {
        // Dividing by 256 turns 128 into 0.5 and 255 into about 0.996, so a component within the
        // range stays below 1.
        table.add(colour, N(Arg(count, arguments, i).GetNumber() / 256.0f));
    }
    return 0;
}
