/*
 * Serves scripts a table of named numbers and two texts: a file name kept in one process-wide
 * buffer, and the running engine's version. Both tables are built at compile time and handed to
 * the base class by the constructor at the end. The handlers are static and share no state but the
 * buffer: setVersionFileName writes it through CopyVersionFileName, while getVersionFileName and
 * C++ callers of GetVersionFileNameBuffer read it. Texts go out to scripts as pool copies, and
 * nothing here opens the named file.
 */
#include "korvaConstants/KorvaConstantsPackage.h"

#include <cstring>
#include <string>

#include "Common/pEngine/Core/ScriptArgs.h"
#include "Common/pEngine/Game/GameEngine.h"

using Value = OVXX::AIVariable;

namespace {

// Set before any script runs, by static initialisation.
char gVersionFileName[KorvaConstantsPackage::kVersionFileNameSize] = "VersionUserSettingsDovovoviruPremium";

}  // namespace

// Hands out the live buffer, not a snapshot. The pointer stays valid for the whole run, but the
// text behind it changes with the next CopyVersionFileName, so a caller that needs the old name
// must copy it first.
const char* KorvaConstantsPackage::GetVersionFileNameBuffer() {
    return gVersionFileName;
}

void KorvaConstantsPackage::CopyVersionFileName(const char* name) {
    if (name == nullptr) {
        return;
    }
    // The limit leaves one byte for the terminator: a name of 1,500 bytes gives 1,023, a name of
    // 10 gives 10. strnlen also stops reading at that limit, so a longer text is cut without being
    // scanned to its end.
    const size_t length = strnlen(name, kVersionFileNameSize - 1);
    // memmove rather than memcpy, because the name may point into this same buffer, for instance
    // when a caller passes on what GetVersionFileNameBuffer returned.
    std::memmove(gVersionFileName, name, length);
    // Ends the new name right behind its last byte. Bytes of a longer earlier name remain after
    // this zero, so the buffer must be read as a C string and not as a block of 1,024 bytes.
    gVersionFileName[length] = '\0';
    // Keeps the header's rule about the last byte whatever the length. For a name cut to 1,023
    // bytes this is the same byte as the line above; for a shorter one it is a second zero at the
    // far end.
    gVersionFileName[kVersionFileNameSize - 1] = '\0';
}

// A pool copy: a later setVersionFileName leaves the script's text alone.
i32 KorvaConstantsPackage::GetVersionFileName(i32, const Value*, Value* results) {
    // With no place for the result the handler reports 0 results instead of writing through null.
    // The return value of these handlers is the number of results they wrote.
    if (results == nullptr) {
        return 0;
    }
    results[0] = Value::MakeString(Value::StringPoolCopy(gVersionFileName));
    return 1;
}

// A string as it is, a number as "%g"; nil, booleans and handles keep the
// stored name.
i32 KorvaConstantsPackage::SetVersionFileName(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    // The values that are to leave the name unchanged arrive here as a null text, which
    // CopyVersionFileName ignores. An empty string is not null: it is stored and empties the name.
    // The number 12 is stored as "12".
    CopyVersionFileName(in.Text(0));
    return 0;
}

// The running engine's version; "" with none running.
i32 KorvaConstantsPackage::GetVersion(i32, const Value*, Value* results) {
    if (results == nullptr) {
        return 0;
    }
    // The engine can be absent, so it is tested before use. Scripts then still receive one string
    // result, not nil and not a missing result.
    const GameEngine* engine = GameEngine::GetInstance();
    const std::string version = engine != nullptr ? engine->GetVersionString() : std::string();
    // The pool copy is needed because the local string is destroyed when the handler returns; a
    // result pointing at its characters would dangle.
    results[0] = Value::MakeString(Value::StringPoolCopy(version.c_str()));
    return 1;
}

namespace {

// A row holds the script name, the handler, the results, the arguments, the help text and a number
// left at 0. Results come before arguments, so the getter fills the third field and the setter the
// fourth. The row with a null name closes the table; new functions go above it.
constexpr ScriptPackageFunction kFunctions[] = {
    {"getVersionFileName", &KorvaConstantsPackage::GetVersionFileName, "sVersionFileName", "",
     "returns the name of the xml file configuring the given version.", 0},
    {"setVersionFileName", &KorvaConstantsPackage::SetVersionFileName, "", "sVersionFileName",
     "set the name of the xml file configuring the given version.", 0},
    {"getVersion", &KorvaConstantsPackage::GetVersion, "sVersion", "",
     "returns the version of the game (1.0.1.7899 for example).", 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

// Fills one row at compile time. The description defaults to an empty string and not to null, so
// that null texts stay confined to the closing row. Whole numbers of this size are exact as float,
// which lets scripts compare them for equality; 8.1f is the one value in the table that is
// rounded.
constexpr ScriptPackageConstant Constant(const char* name, float value, const char* description = "") {
    return {name, Value::MakeNumber(value), description, 0};
}

// Numbers have a meaning within their own group alone, and rows are not sorted by value.
// Leaderboard ids follow a pattern. In the first set, tower n has points at 2n and time one
// higher, with Hard adding 6: tower 1 gives 2, 3, 8 and 9. In the second set (the II names, and
// towers 3 and 4) points are at 12 + 4n, time adds 1 and Hard adds 2: tower 3 gives 24, 25, 26 and
// 27. kPowerTrail and kPowerDirectionnal are repeated as C++ constants in KorvaGamePackage.cpp and
// must keep the same values there.
constexpr ScriptPackageConstant kConstants[] = {
    // Audio tags.
    Constant("kAudioTagPause", 4),
    Constant("kAudioTagArcaneSwitch", 3),
    Constant("kAudioTagPowerDirBegin", 1),
    Constant("kAudioTagPowerDirCancel", 2),
    Constant("kAudioTagReload", 5),
    // Powers.
    Constant("kPowerNone", 0, "Power undefined"),
    Constant("kPowerCrush", 1),
    Constant("kPowerBolt", 2),
    Constant("kPowerMeteors", 3),
    Constant("kPowerRollingStone", 4),
    Constant("kPowerFlood", 5),
    Constant("kPowerFireball", 6),
    Constant("kPowerTempest", 7),
    Constant("kPowerFirewall", 8),
    Constant("kPowerBlizzard", 9),
    Constant("kPowerRift", 10),
    Constant("kPowerTornado", 11),
    Constant("kPowerRain", 12),
    Constant("kPowerBlizzardFreeze", 13),
    // Collision sensor ids; the super worker and priest share the worker's and the priest's.
    Constant("kSensorIDWorker", 20),
    Constant("kSensorIDPriest", 21),
    Constant("kSensorIDBoat", 22),
    Constant("kSensorIDUrn", 23),
    Constant("kSensorIDSiegeTower", 24),
    Constant("kSensorIDSuperPriest", 21),
    Constant("kSensorIDSuperWorker", 20),
    Constant("kSensorIDSuperviser", 25),
    Constant("kSensorIDPriestShield", 26),
    Constant("kSensorIDWorkerBuild", 27),
    Constant("kSensorIDBuilding", 28),
    Constant("kSensorIDSupervisorWhipArea", 29),
    // Wave kinds and game types.
    Constant("kWaveKindNone", 0),
    Constant("kWaveKindDefault", 1),
    Constant("kWaveKindBoat", 2),
    Constant("kWaveKindSeaPort", 3),
    Constant("kGameTypeNone", 0),
    Constant("kGameTypeSingle", 1),
    Constant("kGameTypeMultiVersus", 2),
    Constant("kGameTypeMultiCoop", 3),
    // Menu states and actions.
    Constant("kMenuStateCoop", 8),
    Constant("kMenuStateMulti", 9),
    Constant("kMenuStateArcane", 7),
    Constant("kMenuStateCampaign", 1),
    Constant("kMenuStateVersus", 2),
    Constant("kMenuStateDivineWrath", 3),
    Constant("kMenuStateScores", 4),
    Constant("kMenuStateOptions", 5),
    Constant("kMenuStateEncyclopedia", 6),
    Constant("kMenuStateMainMenu", 0),
    Constant("kMenuActionUp", 0),
    Constant("kMenuActionDown", 1),
    Constant("kMenuActionLeft", 2),
    Constant("kMenuActionRight", 3),
    Constant("kMenuActionValidate", 4),
    Constant("kMenuActionCancel", 5),
    Constant("kMenuBuy", 6),
    Constant("kMenuActionNext", 8),
    Constant("kMenuActionPrevious", 7),
    Constant("kMenuActionAction4", 9),
    Constant("kMenuActionStart", 10),
    // Arcanes, power types and the tower.
    Constant("kNbArcanes", 4),
    Constant("kNbPowerPerArcane", 3, "The number of powers available per arcane"),
    Constant("kNbPowerTypes", 4),
    Constant("kArcaneFire", 0),
    Constant("kArcaneWater", 1),
    Constant("kArcaneEarth", 2),
    Constant("kArcaneAir", 3),
    Constant("kArcane1", 4),
    Constant("kArcane2", 5),
    Constant("kArcaneAll", 6),
    Constant("kSiegeTowerHeight", 8.1f),
    Constant("kPowerPonctual", 0),
    Constant("kPowerTrail", 1),
    Constant("kPowerDirectionnal", 2),
    // Gesture ids (none is 21).
    Constant("kGestureLaunchMinigame", 28),
    Constant("kGestureRotateCamera", 20),
    Constant("kGesturePause", 24),
    Constant("kGestureNone", 0),
    Constant("kGesturePowerPointLaunch", 1),
    Constant("kGesturePowerDirLaunch", 3),
    Constant("kGesturePowerDirBegin", 2),
    Constant("kGesturePowerDirCancel", 5),
    Constant("kGesturePowerTrailBegin", 7),
    Constant("kGesturePowerTrailLaunch", 8),
    Constant("kGesturePowerTrailEnd", 9),
    Constant("kGesturePowerMiniGame", 10),
    Constant("kGesturePowerDirQTE", 4),
    Constant("kGesturePowerCooldown", 6),
    Constant("kGestureArcaneFire", 11),
    Constant("kGestureArcaneWater", 12),
    Constant("kGestureArcaneEarth", 13),
    Constant("kGestureArcaneAir", 14),
    Constant("kGestureArcanePrevious", 15),
    Constant("kGestureArcaneNext", 16),
    Constant("kGestureArcane1", 17),
    Constant("kGestureArcane2", 18),
    Constant("kGestureMoveTarget", 19),
    Constant("kGestureSpinCamera", 22),
    Constant("kGestureStart", 23),
    Constant("kGestureDebug", 26, "Switch the debug console state"),
    Constant("kGestureSkipCutscene", 27),
    Constant("kGestureCheatReload", 25),
    // Popup types (none is 6).
    Constant("kPopupTypeConfirm", 0),
    Constant("kPopupTypeInfo", 1),
    Constant("kPopupTypeText", 2),
    Constant("kPopupTypeInterlude", 3),
    Constant("kPopupTypeOk", 4),
    Constant("kPopupTypeInput", 5),
    Constant("kPopupTypeRedirection", 7),
    Constant("kPopupTypePurchase", 8),
    Constant("kPopupTypeUseScroll", 9),
    Constant("kPopupTypeBuyScroll", 10),
    Constant("kPopupTypeUnlockAllNumber", 11),
    Constant("kPopupTypeUnlockAllUpgrade", 12),
    Constant("kPopupTypeUnlockAllLock", 13),
    Constant("kPopupTypeRestart", 14),
    Constant("kPopupTypeGift", 15),
    Constant("kPopupTypeDailyGift", 16),
    Constant("kPopupTypeRateApplication", 17),
    Constant("kPopupTypeNewFeature", 18),
    // User contexts, presence and game results.
    Constant("kUserContextTower00", 0),
    Constant("kUserContextTower01", 1),
    Constant("kUserContextTower02", 2),
    Constant("kGameResultVictory", 0),
    Constant("kGameResultDefeat", 1),
    Constant("kGameResultDraw", 2),
    Constant("kUserContextIdTower", 2),
    Constant("kUserContextIdPresence", 0),
    Constant("kUserContextPresenceIdle", 0),
    Constant("kUserContextPresenceMenus", 1),
    Constant("kUserContextPresencePlaying", 2),
    Constant("kUserContextPresenceCampaign", 3),
    Constant("kUserContextPresenceEndless", 4),
    Constant("kUserContextPresenceDeathmatch", 5),
    Constant("kUserContextPresenceScoreBattle", 6),
    Constant("kUserContextPresenceCoop", 7),
    Constant("kUserPropertyCurrentMission", 0),
    // Leaderboard ids.
    Constant("kLeaderboardIdPointsTower0", 0),
    Constant("kLeaderboardIdPointsTower1", 2),
    Constant("kLeaderboardIdPointsTower2", 4),
    Constant("kLeaderboardIdPointsTower0Hard", 6),
    Constant("kLeaderboardIdPointsTower1Hard", 8),
    Constant("kLeaderboardIdPointsTower2Hard", 10),
    Constant("kLeaderboardIdTimeTower0", 1),
    Constant("kLeaderboardIdTimeTower1", 3),
    Constant("kLeaderboardIdTimeTower2", 5),
    Constant("kLeaderboardIdTimeTower0Hard", 7),
    Constant("kLeaderboardIdTimeTower1Hard", 9),
    Constant("kLeaderboardIdTimeTower2Hard", 11),
    Constant("kLeaderboardIdPointsTower0II", 12),
    Constant("kLeaderboardIdPointsTower1II", 16),
    Constant("kLeaderboardIdPointsTower2II", 20),
    Constant("kLeaderboardIdPointsTower3", 24),
    Constant("kLeaderboardIdPointsTower4", 28),
    Constant("kLeaderboardIdPointsTower0IIHard", 14),
    Constant("kLeaderboardIdPointsTower1IIHard", 18),
    Constant("kLeaderboardIdPointsTower2IIHard", 22),
    Constant("kLeaderboardIdPointsTower3Hard", 26),
    Constant("kLeaderboardIdPointsTower4Hard", 30),
    Constant("kLeaderboardIdTimeTower0II", 13),
    Constant("kLeaderboardIdTimeTower1II", 17),
    Constant("kLeaderboardIdTimeTower2II", 21),
    Constant("kLeaderboardIdTimeTower3", 25),
    Constant("kLeaderboardIdTimeTower4", 29),
    Constant("kLeaderboardIdTimeTower0IIHard", 15),
    Constant("kLeaderboardIdTimeTower1IIHard", 19),
    Constant("kLeaderboardIdTimeTower2IIHard", 23),
    Constant("kLeaderboardIdTimeTower3Hard", 27),
    Constant("kLeaderboardIdTimeTower4Hard", 31),
    // Trophy ids; achievements 8 and 9 are also the power-level and all-items trophies.
    Constant("kTrophyIronBall", 0),
    Constant("kTrophyMeteors", 1),
    Constant("kTrophyTsunami", 2),
    Constant("kTrophySandstorm", 3),
    Constant("kTrophyLifeTimeWorkerKills", 4),
    Constant("kTrophyCombos", 5),
    Constant("kTrophyGameWorkerKills", 6),
    Constant("kTrophyCampaign", 7),
    Constant("kTrophyVersus", 8),
    Constant("kTrophyCoop", 9),
    Constant("kTrophyCursedJars", 10),
    Constant("kTrophySurvivor", 11),
    Constant("kTrophyPowerLevel3", 8),
    Constant("kTrophyAllPassiveConsuUsed", 9),
    {nullptr, Value::MakeNumber(0.0f), nullptr, 0}};

}  // namespace

// Both tables have static storage, so they outlive any package object and the base class can refer
// to them at any time.
KorvaConstantsPackage::KorvaConstantsPackage() : PluginPackage("korvaConstants", kFunctions, kConstants) {}
