/*
 * Forwards script calls to the plug-in's functions through the binding slots. Each stub sits in
 * its package's namespace, so the bare slot name in its body finds that package's slot. The slot
 * is read at the moment of the call, so binding or clearing takes effect from the next call on.
 * InvokePlugin packs the arguments, and its template number fixes how many results come back; two
 * stubs that receive a ready array use CallPlugin instead. Since the arguments share one type, the
 * compiler does not catch swapped ones: position alone gives them meaning.
 */
#pragma once

// Plug-in call stubs: package::function(arguments). An unbound function
// is not called and every result reads nil.

#include "SDK/OVXXPluginCall.h"

namespace peltoSystem {

// Template number 0 means nothing is returned, so the caller cannot learn here whether a function
// was bound and ran.
inline void setIOSRotation(const OVXX::AIVariable& nNewRotation) {
    OVXX::InvokePlugin<0>(setIOSRotationFn, nNewRotation);
}
// Template number 1 hands back a single value. Test its type before using it as a number, since it
// can be nil.
inline OVXX::AIVariable getRatingScreenType() {
    return OVXX::InvokePlugin<1>(getRatingScreenTypeFn);
}
// The device's own background music, off while a video plays.
inline OVXX::AIVariable enableBackgroundMusic(const OVXX::AIVariable& bEnable) {
    // Unlike setIOSRotation above, this setter hands back what the plug-in wrote as its result.
    return OVXX::InvokePlugin<1>(enableBackgroundMusicFn, bEnable);
}
}  // namespace peltoSystem

namespace peltoResource {

// The scene goes before the alias. Be ready for a nil result before using it as an object.
inline OVXX::AIVariable createObjectWithAlias(const OVXX::AIVariable& hScene, const OVXX::AIVariable& sModelAlias) {
    return OVXX::InvokePlugin<1>(createObjectWithAliasFn, hScene, sModelAlias);
}
// Goes from alias to name; getResourceAlias, further down in the same package, goes the other way.
// Both take and return plain values, so mixing them up still compiles.
inline OVXX::AIVariable getResourceName(const OVXX::AIVariable& sResourceAlias) {
    return OVXX::InvokePlugin<1>(getResourceNameFn, sResourceAlias);
}
// Gives nothing back, so a failed load cannot be seen from this call.
inline void loadXMLConfigs(const OVXX::AIVariable& bSpecificPlatform) {
    OVXX::InvokePlugin<0>(loadXMLConfigsFn, bSpecificPlatform);
}
}  // namespace peltoResource

namespace peltoContent {

// With an empty parameter list the plug-in function gets an argument count of 0.
inline void initContentSettings() {
    OVXX::InvokePlugin<0>(initContentSettingsFn);
}
// The XML is named in two parts, the model and its variable, instead of being passed as a handle.
// loadLangFile and setXmlHandlePath start with the same pair.
inline void loadLogicalPackageXML(const OVXX::AIVariable& sAIModelName, const OVXX::AIVariable& sXMLVariableName) {
    OVXX::InvokePlugin<0>(loadLogicalPackageXMLFn, sAIModelName, sXMLVariableName);
}
// Nothing here checks the order of the three peltoContent calls, so the caller has to keep it.
inline void finalizeContentSettings() {
    OVXX::InvokePlugin<0>(finalizeContentSettingsFn);
}
}  // namespace peltoContent

namespace peltoHud {

// The current button and the semantics together form the question; graphNavigationSetNextButton
// starts with the same two and adds the target.
inline OVXX::AIVariable graphNavigationGetNextButton(const OVXX::AIVariable& sCurrentButton,
                                                     const OVXX::AIVariable& sNavigationSemantics) {
    return OVXX::InvokePlugin<1>(graphNavigationGetNextButtonFn, sCurrentButton, sNavigationSemantics);
}
// The order is from, semantics, to. Swapping the two buttons compiles but describes the opposite
// link.
inline void graphNavigationSetNextButton(const OVXX::AIVariable& sCurrentButton,
                                         const OVXX::AIVariable& sNavigationSemantics,
                                         const OVXX::AIVariable& sNextButton) {
    OVXX::InvokePlugin<0>(graphNavigationSetNextButtonFn, sCurrentButton, sNavigationSemantics, sNextButton);
}
// No semantics are passed, so the flag is for the button as a whole and not for one link.
inline void graphNavigationSetButtonSelectable(const OVXX::AIVariable& sButton, const OVXX::AIVariable& bSelectable) {
    OVXX::InvokePlugin<0>(graphNavigationSetButtonSelectableFn, sButton, bSelectable);
}
}  // namespace peltoHud

namespace peltoKinect {

// An empty slot gives nil, which is a different type from a boolean false; code that must tell
// "no" from "no plug-in" can test the type.
inline OVXX::AIVariable isKinectConnected() {
    return OVXX::InvokePlugin<1>(isKinectConnectedFn);
}
// Visibility and position of the visualizer go through two slots, so setting one does not send the
// other.
inline void setNuiVisualizerVisible(const OVXX::AIVariable& bVisible) {
    OVXX::InvokePlugin<0>(setNuiVisualizerVisibleFn, bVisible);
}
inline void setPointerEnabled(const OVXX::AIVariable& bEnabled) {
    OVXX::InvokePlugin<0>(setPointerEnabledFn, bEnabled);
}
// The prefixes n and b only suggest a number or a boolean: the stub checks no type and clamps no
// range.
inline void setPointerSmoothFactor(const OVXX::AIVariable& nValue) {
    OVXX::InvokePlugin<0>(setPointerSmoothFactorFn, nValue);
}
// X and Y are two separate values and are passed on unscaled.
inline void setNuiVisualizerPosition(const OVXX::AIVariable& nPosX, const OVXX::AIVariable& nPosY) {
    OVXX::InvokePlugin<0>(setNuiVisualizerPositionFn, nPosX, nPosY);
}
inline void setNuiGuideOnPauseGesture(const OVXX::AIVariable& bEnable) {
    OVXX::InvokePlugin<0>(setNuiGuideOnPauseGestureFn, bEnable);
}
// The player is chosen by number, whereas setAutoDetectMainHand below takes no player at all.
inline OVXX::AIVariable isPlayerLeftHanded(const OVXX::AIVariable& nPlayer) {
    return OVXX::InvokePlugin<1>(isPlayerLeftHandedFn, nPlayer);
}
inline void setAutoDetectMainHand(const OVXX::AIVariable& bAutoDetect) {
    OVXX::InvokePlugin<0>(setAutoDetectMainHandFn, bAutoDetect);
}
// The pause screen's guide button.
inline void showNuiGuide() {
    OVXX::InvokePlugin<0>(showNuiGuideFn);
}
}  // namespace peltoKinect

namespace peltoEventManager {

// Clearing and initialising have separate slots and no check that one came before the other; the
// order is the caller's to keep.
inline void clearEventManager() {
    OVXX::InvokePlugin<0>(clearEventManagerFn);
}
inline void initEventManager() {
    OVXX::InvokePlugin<0>(initEventManagerFn);
}
// Of the two game-step stubs only this one returns a value; after setGameStep the caller has
// nothing to inspect.
inline OVXX::AIVariable nextGameStep() {
    return OVXX::InvokePlugin<1>(nextGameStepFn);
}
inline void setGameStep(const OVXX::AIVariable& nGameStep) {
    OVXX::InvokePlugin<0>(setGameStepFn, nGameStep);
}
// Takes the name alone, while sending an event also needs a player.
inline void stopEvent(const OVXX::AIVariable& sEventName) {
    OVXX::InvokePlugin<0>(stopEventFn, sEventName);
}

// The three overloads share one slot and differ in the count the plug-in sees: 2 here, then 3 and
// 4. A parameter left out is not sent as nil; it is simply not counted.
inline void sendEventToEventManager(const OVXX::AIVariable& sEventName, const OVXX::AIVariable& nPlayerID) {
    OVXX::InvokePlugin<0>(sendEventToEventManagerFn, sEventName, nPlayerID);
}
// Passing nil as the event parameter still makes the count 3, so it is not the same call as the
// shorter overload.
inline void sendEventToEventManager(const OVXX::AIVariable& sEventName, const OVXX::AIVariable& nPlayerID,
                                    const OVXX::AIVariable& oEventParameter1) {
    OVXX::InvokePlugin<0>(sendEventToEventManagerFn, sEventName, nPlayerID, oEventParameter1);
}
// The widest form, with a count of 4. An event with more to say needs a further overload or one
// value that holds several, such as a table.
inline void sendEventToEventManager(const OVXX::AIVariable& sEventName, const OVXX::AIVariable& nPlayerID,
                                    const OVXX::AIVariable& oEventParameter1,
                                    const OVXX::AIVariable& oEventParameter2) {
    OVXX::InvokePlugin<0>(sendEventToEventManagerFn, sEventName, nPlayerID, oEventParameter1, oEventParameter2);
}
// Level driving and the event log (mission objectives).
inline void updateEventManager() {
    // No elapsed time is passed in, so the caller sends only the fact that an update is due.
    OVXX::InvokePlugin<0>(updateEventManagerFn);
}
inline void enableEventLog(const OVXX::AIVariable& bEnable) {
    OVXX::InvokePlugin<0>(enableEventLogFn, bEnable);
}
}  // namespace peltoEventManager

namespace korvaGame {

// Nothing is cached between setGamePhase and this stub: each read is a fresh call into the
// plug-in.
inline OVXX::AIVariable getGamePhase() {
    return OVXX::InvokePlugin<1>(getGamePhaseFn);
}
inline OVXX::AIVariable getOSType() {
    return OVXX::InvokePlugin<1>(getOSTypeFn);
}
// Two results from one call, read as [0] and [1]. peltoInput::getInput has the same shape but is
// another slot in another package.
inline OVXX::AIResults<2> getPlayerInput(const OVXX::AIVariable& nPlayerId) {
    return OVXX::InvokePlugin<2>(getPlayerInputFn, nPlayerId);
}
// isInGame and isInMenu are separate questions. Do not take one as the opposite of the other: with
// nothing bound, both read nil.
inline OVXX::AIVariable isInGame() {
    return OVXX::InvokePlugin<1>(isInGameFn);
}
inline OVXX::AIVariable isInMenu() {
    return OVXX::InvokePlugin<1>(isInMenuFn);
}
// Two flags in a fixed order, mini-game first and cutscene second; swapping them compiles and asks
// for a different time.
inline OVXX::AIVariable getElapsedInGameTime(const OVXX::AIVariable& bConsiderMiniGame,
                                             const OVXX::AIVariable& bConsiderCutscene) {
    return OVXX::InvokePlugin<1>(getElapsedInGameTimeFn, bConsiderMiniGame, bConsiderCutscene);
}
inline void setGamePhase(const OVXX::AIVariable& nGamePhase) {
    OVXX::InvokePlugin<0>(setGamePhaseFn, nGamePhase);
}
inline void setCurrentPlayerCount(const OVXX::AIVariable& nPlayerCount) {
    OVXX::InvokePlugin<0>(setCurrentPlayerCountFn, nPlayerCount);
}
// Takes no flags, unlike getElapsedInGameTime, so there is nothing to choose at the call.
inline OVXX::AIVariable getElapsedMiniGameTime() {
    return OVXX::InvokePlugin<1>(getElapsedMiniGameTimeFn);
}
// The player comes last here, while setVibrations and setUserContext put it first. Type 2, state 1
// and player 0 are packed as {2, 1, 0}.
inline void setPowerState(const OVXX::AIVariable& nPowerType, const OVXX::AIVariable& nState,
                          const OVXX::AIVariable& nPlayerId) {
    OVXX::InvokePlugin<0>(setPowerStateFn, nPowerType, nState, nPlayerId);
}
}  // namespace korvaGame

namespace peltoTools {

// The three results belong to one call and are read by index 0 to 2. Check for nil before building
// a text from them.
inline OVXX::AIResults<3> getCurrentDate() {
    return OVXX::InvokePlugin<3>(getCurrentDateFn);
}
// With nothing bound the result is nil and not the id, so a caller that shows the text needs its
// own fallback.
inline OVXX::AIVariable getLocalizedText(const OVXX::AIVariable& id) {
    return OVXX::InvokePlugin<1>(getLocalizedTextFn, id);
}
inline OVXX::AIVariable getPlayer(const OVXX::AIVariable& nPlayer) {
    return OVXX::InvokePlugin<1>(getPlayerFn, nPlayer);
}
inline void createUniformGuardBox(const OVXX::AIVariable& hObject) {
    OVXX::InvokePlugin<0>(createUniformGuardBoxFn, hObject);
}
// getLanguageCount, further down in this package, gives the count that goes with walking the
// languages.
inline OVXX::AIVariable getLanguageAt(const OVXX::AIVariable& id) {
    return OVXX::InvokePlugin<1>(getLanguageAtFn, id);
}
// The file prefix comes third, after the model and variable that name the XML.
inline void loadLangFile(const OVXX::AIVariable& sAIModel, const OVXX::AIVariable& sXmlVariable,
                         const OVXX::AIVariable& sFilePrefix) {
    OVXX::InvokePlugin<0>(loadLangFileFn, sAIModel, sXmlVariable, sFilePrefix);
}
// Read this again after setCurrentLanguage; the stubs remember no language of their own.
inline OVXX::AIVariable getCurrentLanguage() {
    return OVXX::InvokePlugin<1>(getCurrentLanguageFn);
}
}  // namespace peltoTools

namespace peltoInput {

// The input type comes first here but last in setInput, so arguments cannot be copied from one
// call to the other in the same order.
inline OVXX::AIVariable getPlayerId(const OVXX::AIVariable& nInputType, const OVXX::AIVariable& nSlot) {
    return OVXX::InvokePlugin<1>(getPlayerIdFn, nInputType, nSlot);
}
// Both results come from one call, so the pair describes the same player at the same moment.
inline OVXX::AIResults<2> getInput(const OVXX::AIVariable& nPlayerIndex) {
    return OVXX::InvokePlugin<2>(getInputFn, nPlayerIndex);
}
// Player, then id, then type; the last two look alike at the call and are easily swapped.
inline void setInput(const OVXX::AIVariable& nPlayerIndex, const OVXX::AIVariable& nInputId,
                     const OVXX::AIVariable& nInputType) {
    OVXX::InvokePlugin<0>(setInputFn, nPlayerIndex, nInputId, nInputType);
}
// Both settings go in one call, so changing one means sending the current value of the other
// again.
inline void setPSMoveParameters(const OVXX::AIVariable& nPSMoveSensibility, const OVXX::AIVariable& bPSMoveBottom) {
    OVXX::InvokePlugin<0>(setPSMoveParametersFn, nPSMoveSensibility, bPSMoveBottom);
}
// The listener is a model's name, not a handle. No handler name is given, unlike in InitShop.
inline void setGestureListener(const OVXX::AIVariable& sAIModel) {
    OVXX::InvokePlugin<0>(setGestureListenerFn, sAIModel);
}
// The on... stubs of this package run the other way from getInput: the scripts tell the plug-in
// about an event instead of asking it for one.
inline void onTouchEvent(const OVXX::AIVariable& nTouchIndex, const OVXX::AIVariable& nEvent) {
    OVXX::InvokePlugin<0>(onTouchEventFn, nTouchIndex, nEvent);
}
// The coordinates are passed as received, so any change of scale has to happen in the caller.
inline void onPointerMoveEvent(const OVXX::AIVariable& nX, const OVXX::AIVariable& nY) {
    OVXX::InvokePlugin<0>(onPointerMoveEventFn, nX, nY);
}
// Has no device number; the joypad version further down puts one in front of the button.
inline void onMouseButtonEvent(const OVXX::AIVariable& nButton, const OVXX::AIVariable& nEvent) {
    OVXX::InvokePlugin<0>(onMouseButtonEventFn, nButton, nEvent);
}
inline void onMouseWheelEvent(const OVXX::AIVariable& nDelta) {
    OVXX::InvokePlugin<0>(onMouseWheelEventFn, nDelta);
}
// Rumble: the two motors of a player's pad.
inline void setVibrations(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& nAmplitude1,
                          const OVXX::AIVariable& nAmplitude2) {
    // Both amplitudes go together, so stopping one motor means repeating the value of the other.
    OVXX::InvokePlugin<0>(setVibrationsFn, nPlayer, nAmplitude1, nAmplitude2);
}
}  // namespace peltoInput

namespace peltoUser {

// No player is passed and nothing comes back; use isUserSignedIn to find out where a player
// stands.
inline void showSignInUI() {
    OVXX::InvokePlugin<0>(showSignInUIFn);
}
inline OVXX::AIVariable isUserSignedIn(const OVXX::AIVariable& nPlayerIndex) {
    return OVXX::InvokePlugin<1>(isUserSignedInFn, nPlayerIndex);
}
}  // namespace peltoUser

namespace peltoSocial {

// setUserProperty has the same shape on another slot. A property id sent here by mistake is not
// caught, because both ids are plain values.
inline OVXX::AIVariable setUserContext(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& nContextId,
                                       const OVXX::AIVariable& nContextValue) {
    return OVXX::InvokePlugin<1>(setUserContextFn, nPlayer, nContextId, nContextValue);
}
inline OVXX::AIVariable setUserProperty(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& nPropertyId,
                                        const OVXX::AIVariable& nValue) {
    return OVXX::InvokePlugin<1>(setUserPropertyFn, nPlayer, nPropertyId, nValue);
}
// The player comes first. setActionLumraCompleted below takes a key and no player.
inline OVXX::AIVariable unlockAchievementDirect(const OVXX::AIVariable& nPlayer,
                                                const OVXX::AIVariable& nAchievementId) {
    return OVXX::InvokePlugin<1>(unlockAchievementDirectFn, nPlayer, nAchievementId);
}
inline OVXX::AIVariable setActionLumraCompleted(const OVXX::AIVariable& sActionKey) {
    return OVXX::InvokePlugin<1>(setActionLumraCompletedFn, sActionKey);
}
// The leaderboard comes before the player, the reverse of unlockAchievementDirect, which starts
// with the player.
inline void showLeaderboardUI(const OVXX::AIVariable& nLeaderboardId, const OVXX::AIVariable& nPlayer) {
    OVXX::InvokePlugin<0>(showLeaderboardUIFn, nLeaderboardId, nPlayer);
}
// The badge news shown over the pause.
inline OVXX::AIVariable openBrennixBadgeNews() {
    // Opening returns a value while closing returns none, so only this half of the pair can report
    // anything.
    return OVXX::InvokePlugin<1>(openBrennixBadgeNewsFn);
}
inline void closeBrennixBadgeNews() {
    OVXX::InvokePlugin<0>(closeBrennixBadgeNewsFn);
}
// The row count comes before the first rank: for ten rows from rank 21 the last two arguments are
// 10 and 21. The single result is not the rows themselves; getHighScoreAt takes a row number for
// those.
inline OVXX::AIVariable readHighScore(const OVXX::AIVariable& nLeaderboardId, const OVXX::AIVariable& nUserTypeFilter,
                                      const OVXX::AIVariable& nNumRows, const OVXX::AIVariable& nRankStart) {
    return OVXX::InvokePlugin<1>(readHighScoreFn, nLeaderboardId, nUserTypeFilter, nNumRows, nRankStart);
}
// Five results, the widest return in this header, read by index 0 to 4. A list takes one call for
// each row.
inline OVXX::AIResults<5> getHighScoreAt(const OVXX::AIVariable& nRow) {
    return OVXX::InvokePlugin<5>(getHighScoreAtFn, nRow);
}
// Leaderboard, player, score, time. Score and time are both plain values, so swapping them is not
// caught.
inline OVXX::AIVariable writeHighScore(const OVXX::AIVariable& nLeaderboardId, const OVXX::AIVariable& nPlayer,
                                       const OVXX::AIVariable& nScore, const OVXX::AIVariable& nTime) {
    return OVXX::InvokePlugin<1>(writeHighScoreFn, nLeaderboardId, nPlayer, nScore, nTime);
}
}  // namespace peltoSocial

namespace peltoBusiness {

// The overloads share one slot and differ only in count. By the layout given at the array form,
// four values are a name, a flag and one name/value pair.
inline void logEventForStat(const OVXX::AIVariable& a0, const OVXX::AIVariable& a1, const OVXX::AIVariable& a2,
                            const OVXX::AIVariable& a3) {
    OVXX::InvokePlugin<0>(logEventForStatFn, a0, a1, a2, a3);
}
// Eight values: a name, a flag and three pairs.
inline void logEventForStat(const OVXX::AIVariable& a0, const OVXX::AIVariable& a1, const OVXX::AIVariable& a2,
                            const OVXX::AIVariable& a3, const OVXX::AIVariable& a4, const OVXX::AIVariable& a5,
                            const OVXX::AIVariable& a6, const OVXX::AIVariable& a7) {
    OVXX::InvokePlugin<0>(logEventForStatFn, a0, a1, a2, a3, a4, a5, a6, a7);
}
// Ten values, which leave room for four pairs.
inline void logEventForStat(const OVXX::AIVariable& a0, const OVXX::AIVariable& a1, const OVXX::AIVariable& a2,
                            const OVXX::AIVariable& a3, const OVXX::AIVariable& a4, const OVXX::AIVariable& a5,
                            const OVXX::AIVariable& a6, const OVXX::AIVariable& a7, const OVXX::AIVariable& a8,
                            const OVXX::AIVariable& a9) {
    OVXX::InvokePlugin<0>(logEventForStatFn, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
}
// Six values, which leave room for two pairs.
inline void logEventForStat(const OVXX::AIVariable& a0, const OVXX::AIVariable& a1, const OVXX::AIVariable& a2,
                            const OVXX::AIVariable& a3, const OVXX::AIVariable& a4, const OVXX::AIVariable& a5) {
    OVXX::InvokePlugin<0>(logEventForStatFn, a0, a1, a2, a3, a4, a5);
}
// Twelve values, or five pairs, is the longest overload with separate parameters. Longer events go
// through the array form near the end of this header.
inline void logEventForStat(const OVXX::AIVariable& a0, const OVXX::AIVariable& a1, const OVXX::AIVariable& a2,
                            const OVXX::AIVariable& a3, const OVXX::AIVariable& a4, const OVXX::AIVariable& a5,
                            const OVXX::AIVariable& a6, const OVXX::AIVariable& a7, const OVXX::AIVariable& a8,
                            const OVXX::AIVariable& a9, const OVXX::AIVariable& a10, const OVXX::AIVariable& a11) {
    OVXX::InvokePlugin<0>(logEventForStatFn, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
}
// The stop form has no timed flag, so its first pair starts at index 1 and not at index 2 as in
// logEventForStat.
inline void stopLogEventForStat(const OVXX::AIVariable& sEventName, const OVXX::AIVariable& sName1,
                                const OVXX::AIVariable& value1) {
    OVXX::InvokePlugin<0>(stopLogEventForStatFn, sEventName, sName1, value1);
}
}  // namespace peltoBusiness

namespace peltoLog {

// The category comes first, as in message below, so the level is the second argument.
inline void setLogLevel(const OVXX::AIVariable& kCategory, const OVXX::AIVariable& kLogLevel) {
    OVXX::InvokePlugin<0>(setLogLevelFn, kCategory, kLogLevel);
}
// Takes exactly two values after the category; a message of one part still has to pass something
// as the second.
inline void message(const OVXX::AIVariable& kCategory, const OVXX::AIVariable& s1, const OVXX::AIVariable& s2) {
    OVXX::InvokePlugin<0>(messageFn, kCategory, s1, s2);
}
}  // namespace peltoLog

namespace korvaConstants {

inline OVXX::AIVariable getVersionFileName() {
    return OVXX::InvokePlugin<1>(getVersionFileNameFn);
}
// Returns nothing; getVersionFileName is the way to read the name back.
inline void setVersionFileName(const OVXX::AIVariable& sName) {
    OVXX::InvokePlugin<0>(setVersionFileNameFn, sName);
}
// Has its own slot, apart from the file name's, and takes no file name as an argument.
inline OVXX::AIVariable getVersion() {
    return OVXX::InvokePlugin<1>(getVersionFn);
}
}  // namespace korvaConstants

// path queues
namespace korvaPath {

// The two distances share a type and follow the path: the spacing between characters first, the
// restart distance second.
inline void createPathQueue(const OVXX::AIVariable& hPath, const OVXX::AIVariable& nDistanceBetweenChar,
                            const OVXX::AIVariable& nDistanceToRestart) {
    OVXX::InvokePlugin<0>(createPathQueueFn, hPath, nDistanceBetweenChar, nDistanceToRestart);
}
// The sensor is named only here; the later calls about a queued character pass just its path and
// handle.
inline void registerCharacterOnQueue(const OVXX::AIVariable& hPath, const OVXX::AIVariable& hChar,
                                     const OVXX::AIVariable& nSensorID) {
    OVXX::InvokePlugin<0>(registerCharacterOnQueueFn, hPath, hChar, nSensorID);
}
// The path must be passed again, so the caller has to remember which path a character was
// registered on.
inline void unregisterCharacterOnQueue(const OVXX::AIVariable& hPath, const OVXX::AIVariable& hChar) {
    OVXX::InvokePlugin<0>(unregisterCharacterOnQueueFn, hPath, hChar);
}
inline void restartCharacterInQueue(const OVXX::AIVariable& hPath, const OVXX::AIVariable& hChar) {
    OVXX::InvokePlugin<0>(restartCharacterInQueueFn, hPath, hChar);
}
// Takes the same two arguments as restartCharacterInQueue but uses its own slot, so being stopped
// and being restarted are reported as separate events.
inline void characterStoppedByPower(const OVXX::AIVariable& hPath, const OVXX::AIVariable& hChar) {
    OVXX::InvokePlugin<0>(characterStoppedByPowerFn, hPath, hChar);
}
// A diagnostic: the path queue's entries, or only those of units of the
// kind model sKindModel; nil for a path without a queue.
inline OVXX::AIVariable getQueueEntryCount(const OVXX::AIVariable& hPath, const OVXX::AIVariable& sKindModel) {
    // An empty slot gives nil too, so nil alone does not prove that the path has no queue.
    return OVXX::InvokePlugin<1>(getQueueEntryCountFn, hPath, sKindModel);
}
// The factory's walk: advances every path queue.
inline void updateQueueManager() {
    // No path is passed: one call covers them all, so do not repeat it for each path.
    OVXX::InvokePlugin<0>(updateQueueManagerFn);
}
}  // namespace korvaPath

namespace peltoSave {

// Has its own slot, apart from loadStoredUserSettings below; calling one does not call the other.
inline OVXX::AIVariable earlyLoadStoredUserSettings() {
    return OVXX::InvokePlugin<1>(earlyLoadStoredUserSettingsFn);
}
// Session and stored settings have separate resets. Neither takes an argument, so neither can be
// limited to one dictionary.
inline OVXX::AIVariable resetSessionUserSettings() {
    return OVXX::InvokePlugin<1>(resetSessionUserSettingsFn);
}
// Passes two names, not the XML itself, and returns nothing.
inline void setXmlHandlePath(const OVXX::AIVariable& sAIModelName, const OVXX::AIVariable& sVariableName) {
    OVXX::InvokePlugin<0>(setXmlHandlePathFn, sAIModelName, sVariableName);
}
inline OVXX::AIVariable resetStoredUserSettings() {
    return OVXX::InvokePlugin<1>(resetStoredUserSettingsFn);
}
inline OVXX::AIVariable loadStoredUserSettings() {
    return OVXX::InvokePlugin<1>(loadStoredUserSettingsFn);
}

// Returns nothing, so the caller cannot see from here whether the settings were written.
inline void synchronize() {
    OVXX::InvokePlugin<0>(synchronizeFn);
}
// The flag is negative: a caller that holds a "may save" value has to invert it first.
inline void setNoSave(const OVXX::AIVariable& bNoSave) {
    OVXX::InvokePlugin<0>(setNoSaveFn, bNoSave);
}

// The six setters share one shape: dictionary index, entry name, value. Only the slot separates
// stored from session and string from bool or number, so picking the wrong stub still compiles.
inline OVXX::AIVariable setStoredString(const OVXX::AIVariable& nDictionaryIndex, const OVXX::AIVariable& sEntryName,
                                        const OVXX::AIVariable& sValue) {
    return OVXX::InvokePlugin<1>(setStoredStringFn, nDictionaryIndex, sEntryName, sValue);
}
inline OVXX::AIVariable setSessionString(const OVXX::AIVariable& nDictionaryIndex, const OVXX::AIVariable& sEntryName,
                                         const OVXX::AIVariable& sValue) {
    return OVXX::InvokePlugin<1>(setSessionStringFn, nDictionaryIndex, sEntryName, sValue);
}
// The value is passed as it is; a number is not turned into a boolean on the way.
inline OVXX::AIVariable setStoredBool(const OVXX::AIVariable& nDictionaryIndex, const OVXX::AIVariable& sEntryName,
                                      const OVXX::AIVariable& bValue) {
    return OVXX::InvokePlugin<1>(setStoredBoolFn, nDictionaryIndex, sEntryName, bValue);
}
inline OVXX::AIVariable setSessionBool(const OVXX::AIVariable& nDictionaryIndex, const OVXX::AIVariable& sEntryName,
                                       const OVXX::AIVariable& bValue) {
    return OVXX::InvokePlugin<1>(setSessionBoolFn, nDictionaryIndex, sEntryName, bValue);
}
inline OVXX::AIVariable setStoredNumber(const OVXX::AIVariable& nDictionaryIndex, const OVXX::AIVariable& sEntryName,
                                        const OVXX::AIVariable& nValue) {
    return OVXX::InvokePlugin<1>(setStoredNumberFn, nDictionaryIndex, sEntryName, nValue);
}
inline OVXX::AIVariable setSessionNumber(const OVXX::AIVariable& nDictionaryIndex, const OVXX::AIVariable& sEntryName,
                                         const OVXX::AIVariable& nValue) {
    return OVXX::InvokePlugin<1>(setSessionNumberFn, nDictionaryIndex, sEntryName, nValue);
}
// Sends one argument, while the overload below adds the parent's index, so the plug-in can tell
// the two lookups apart by the count.
inline OVXX::AIVariable getStoredDictionary(const OVXX::AIVariable& sDictionaryName) {
    return OVXX::InvokePlugin<1>(getStoredDictionaryFn, sDictionaryName);
}
// For a dictionary B inside A, first fetch A's index, then pass "B" with that index; the result is
// the index to use for the entries of B.
inline OVXX::AIVariable getStoredDictionary(const OVXX::AIVariable& sDictionaryName,
                                            const OVXX::AIVariable& nParentDictionaryIndex) {
    return OVXX::InvokePlugin<1>(getStoredDictionaryFn, sDictionaryName, nParentDictionaryIndex);
}
// An index from here goes with the session getters and setters, and one from getStoredDictionary
// with the stored ones. Both are plain values, so nothing stops a mix-up.
inline OVXX::AIVariable getSessionDictionary(const OVXX::AIVariable& sDictionaryName) {
    return OVXX::InvokePlugin<1>(getSessionDictionaryFn, sDictionaryName);
}
inline OVXX::AIVariable getSessionDictionary(const OVXX::AIVariable& sDictionaryName,
                                             const OVXX::AIVariable& nParentDictionaryIndex) {
    return OVXX::InvokePlugin<1>(getSessionDictionaryFn, sDictionaryName, nParentDictionaryIndex);
}
// The getters take no default value, so the caller has to supply one when the result is nil.
inline OVXX::AIVariable getSessionString(const OVXX::AIVariable& nDictionaryIndex, const OVXX::AIVariable& sEntryName) {
    return OVXX::InvokePlugin<1>(getSessionStringFn, nDictionaryIndex, sEntryName);
}
inline OVXX::AIVariable getSessionBool(const OVXX::AIVariable& nDictionaryIndex, const OVXX::AIVariable& sEntryName) {
    return OVXX::InvokePlugin<1>(getSessionBoolFn, nDictionaryIndex, sEntryName);
}
inline OVXX::AIVariable getStoredBool(const OVXX::AIVariable& nDictionaryIndex, const OVXX::AIVariable& sEntryName) {
    return OVXX::InvokePlugin<1>(getStoredBoolFn, nDictionaryIndex, sEntryName);
}
inline OVXX::AIVariable getStoredString(const OVXX::AIVariable& nDictionaryIndex, const OVXX::AIVariable& sEntryName) {
    return OVXX::InvokePlugin<1>(getStoredStringFn, nDictionaryIndex, sEntryName);
}
// Check for nil before doing arithmetic: nil is not the same answer as a stored 0.
inline OVXX::AIVariable getStoredNumber(const OVXX::AIVariable& nDictionaryIndex, const OVXX::AIVariable& sEntryName) {
    return OVXX::InvokePlugin<1>(getStoredNumberFn, nDictionaryIndex, sEntryName);
}
inline OVXX::AIVariable getSessionNumber(const OVXX::AIVariable& nDictionaryIndex, const OVXX::AIVariable& sEntryName) {
    return OVXX::InvokePlugin<1>(getSessionNumberFn, nDictionaryIndex, sEntryName);
}
}  // namespace peltoSave

// Menu screens: the Facebook gate.
namespace peltoFacebook {

// The name is general, so call it with its namespace to show which feature is asked about.
inline OVXX::AIVariable isEnabled() {
    return OVXX::InvokePlugin<1>(isEnabledFn);
}
}  // namespace peltoFacebook

namespace PeltoShop {

// The table is handed in by the caller, and the returned value is separate from it.
inline OVXX::AIVariable getAllPackOfItem(const OVXX::AIVariable& sItemName, const OVXX::AIVariable& tPacks) {
    return OVXX::InvokePlugin<1>(getAllPackOfItemFn, sItemName, tPacks);
}
// Goes from a pack to its item, the opposite direction of getAllPackOfItem.
inline OVXX::AIVariable getItemNameOfPack(const OVXX::AIVariable& sPackName) {
    return OVXX::InvokePlugin<1>(getItemNameOfPackFn, sPackName);
}
// With nothing bound this is nil and not an amount of 0; test the type before comparing it with a
// price.
inline OVXX::AIVariable getRemainingMoney(const OVXX::AIVariable& sMoneyName) {
    return OVXX::InvokePlugin<1>(getRemainingMoneyFn, sMoneyName);
}
// Two results, read by index. The key is a pack name, while getItemPriceWithRealMoney takes a shop
// id.
inline OVXX::AIResults<2> getPackPrice(const OVXX::AIVariable& sPackName) {
    return OVXX::InvokePlugin<2>(getPackPriceFn, sPackName);
}
// The economy model's start-up and frame.
inline void InitShop(const OVXX::AIVariable& sListenerAIModelName, const OVXX::AIVariable& sHandlerName,
                     const OVXX::AIVariable& sXmlVariableName) {
    // Call this before LaunchBuyItemRequest, which names no listener of its own. The listener is
    // given as a model name and a handler name, and the XML variable comes last.
    OVXX::InvokePlugin<0>(InitShopFn, sListenerAIModelName, sHandlerName, sXmlVariableName);
}
// This name and its slot begin with a capital, unlike onSaveHasBeenInitialized below. Keep the
// spelling, because binding compares names exactly.
inline void OnEnterFrame() {
    OVXX::InvokePlugin<0>(OnEnterFrameFn);
}
inline void onSaveHasBeenInitialized() {
    OVXX::InvokePlugin<0>(onSaveHasBeenInitializedFn);
}
// The model and variable names come first, followed by the XML value and the version.
inline OVXX::AIVariable GetDownloadedXml(const OVXX::AIVariable& sAIModelName, const OVXX::AIVariable& sXmlVariable,
                                         const OVXX::AIVariable& kXml, const OVXX::AIVariable& sGameVersion) {
    return OVXX::InvokePlugin<1>(GetDownloadedXmlFn, sAIModelName, sXmlVariable, kXml, sGameVersion);
}
// (price text, price) of a store item.
inline OVXX::AIResults<2> getItemPriceWithRealMoney(const OVXX::AIVariable& nShopId) {
    // Show [0] and calculate with [1]; the text is not meant to be parsed back into a number.
    return OVXX::InvokePlugin<2>(getItemPriceWithRealMoneyFn, nShopId);
}
// (result code, info): the money short of or the blocking dependency.
inline OVXX::AIResults<2> isPackBuyable(const OVXX::AIVariable& sPackName) {
    // Read [0] first, because the meaning of [1] depends on it.
    return OVXX::InvokePlugin<2>(isPackBuyableFn, sPackName);
}
// The price comes first and the money's name second, so the name is not the leading argument as it
// is in getRemainingMoney.
inline OVXX::AIVariable getSufficientMoneyPack(const OVXX::AIVariable& nPrice, const OVXX::AIVariable& sMoneyName) {
    return OVXX::InvokePlugin<1>(getSufficientMoneyPackFn, nPrice, sMoneyName);
}
// The store's answer comes later to the listener InitShop named.
inline OVXX::AIVariable LaunchBuyItemRequest(const OVXX::AIVariable& nShopId) {
    // The returned value is only the immediate answer to the request, so do not hand out the item
    // on the strength of it.
    return OVXX::InvokePlugin<1>(LaunchBuyItemRequestFn, nShopId);
}
}  // namespace PeltoShop

// The bolt renderers of the lightning bolt power.
namespace korvaPowerBolt {

// One object plus 31 settings make 32. The constant both sizes the array parameter and is the
// count sent, so the two cannot drift apart.
constexpr int kCreateArgumentCount = 32;

// A renderer made from its object and 31 settings, in order; its index.
inline OVXX::AIVariable createBoltRenderer(const OVXX::AIVariable (&arguments)[kCreateArgumentCount]) {
    // The parameter is a reference to an array of exactly 32 values, so a shorter array does not
    // compile. The index stays nil when no function is bound.
    OVXX::AIVariable index;
    // The arguments already lie in one array, so the call goes straight to CallPlugin without
    // packing them again.
    OVXX::CallPlugin(createBoltRendererFn, kCreateArgumentCount, arguments, &index);
    return index;
}
// The first argument is the index createBoltRenderer returned; check that it is not nil before
// passing it on.
inline void startBoltRenderer(const OVXX::AIVariable& nBoltRendererIndex, const OVXX::AIVariable& hLineRenderer,
                              const OVXX::AIVariable& hCamera) {
    OVXX::InvokePlugin<0>(startBoltRendererFn, nBoltRendererIndex, hLineRenderer, hCamera);
}
// The line renderer and camera are sent again on every update, because the stub keeps nothing from
// startBoltRenderer.
inline void updateBoltRenderer(const OVXX::AIVariable& nBoltRendererIndex, const OVXX::AIVariable& hLineRenderer,
                               const OVXX::AIVariable& hCamera) {
    OVXX::InvokePlugin<0>(updateBoltRendererFn, nBoltRendererIndex, hLineRenderer, hCamera);
}
// The target is three separate coordinates after the index, not an object handle, so one that
// moves has to be sent again by the caller.
inline void addNewBoltTarget(const OVXX::AIVariable& nBoltRendererIndex, const OVXX::AIVariable& nX,
                             const OVXX::AIVariable& nY, const OVXX::AIVariable& nZ) {
    OVXX::InvokePlugin<0>(addNewBoltTargetFn, nBoltRendererIndex, nX, nY, nZ);
}
}  // namespace korvaPowerBolt

// Game over, restart and the boat mini-game.
namespace peltoResource {
// Takes the resource's name and returns its alias; the script-side score key is built from such an
// alias.
inline OVXX::AIVariable getResourceAlias(const OVXX::AIVariable& sResourceName) {
    return OVXX::InvokePlugin<1>(getResourceAliasFn, sResourceName);
}
}  // namespace peltoResource
namespace korvaGame {
inline void clearPowerManager() {
    OVXX::InvokePlugin<0>(clearPowerManagerFn);
}
}  // namespace korvaGame
namespace korvaPath {
// Clearing and resetting are two slots with the same empty argument list, so only the name at the
// call shows which one is meant.
inline void clearPathSystem() {
    OVXX::InvokePlugin<0>(clearPathSystemFn);
}
inline void resetPathSystem() {
    OVXX::InvokePlugin<0>(resetPathSystemFn);
}
// Despite its name it takes no tower, and it returns nothing.
inline void setTowerInQueueManager() {
    OVXX::InvokePlugin<0>(setTowerInQueueManagerFn);
}
}  // namespace korvaPath
namespace peltoBusiness {
// Name, timed flag and name/value pairs, as many as the array holds.
inline void logEventForStat(const OVXX::AIVariable* arguments, int count) {
    // The count is passed on unchecked and must not exceed the array's length. A name, a flag and
    // three pairs give 2 + 2 * 3 = 8. The results pointer is null, so the bound function has
    // nowhere to write one.
    OVXX::CallPlugin(logEventForStatFn, count, arguments, nullptr);
}
// Two pairs after the name, so the count is 1 + 2 * 2 = 5, against 3 for the shorter overload.
inline void stopLogEventForStat(const OVXX::AIVariable& sEventName, const OVXX::AIVariable& sName1,
                                const OVXX::AIVariable& value1, const OVXX::AIVariable& sName2,
                                const OVXX::AIVariable& value2) {
    OVXX::InvokePlugin<0>(stopLogEventForStatFn, sEventName, sName1, value1, sName2, value2);
}
}  // namespace peltoBusiness

// The results screen.
namespace peltoSocial {
// There is no matching close stub for this one, unlike the badge news above.
inline OVXX::AIVariable openBrennixUrgentNews() {
    return OVXX::InvokePlugin<1>(openBrennixUrgentNewsFn);
}
}  // namespace peltoSocial
namespace peltoUser {
// Can be nil, so check the result before joining it to other text.
inline OVXX::AIVariable getUserName(const OVXX::AIVariable& nPlayerIndex) {
    return OVXX::InvokePlugin<1>(getUserNameFn, nPlayerIndex);
}
}  // namespace peltoUser
namespace peltoBusiness {
inline OVXX::AIVariable getNbAvailableAdvertiser() {
    return OVXX::InvokePlugin<1>(getNbAvailableAdvertiserFn);
}
}  // namespace peltoBusiness

// Pads, the Kinect tuner and held-back statistics (input periphery and
// auto-play).
namespace peltoInput {
// The joypad number leads, and the rest matches onMouseButtonEvent: button, then event.
inline void onJoypadButtonEvent(const OVXX::AIVariable& nJoypad, const OVXX::AIVariable& nButton,
                                const OVXX::AIVariable& nEvent) {
    OVXX::InvokePlugin<0>(onJoypadButtonEventFn, nJoypad, nButton, nEvent);
}
// One call carries both axes of one stick; a pad with two sticks takes two calls.
inline void onJoypadStickMove(const OVXX::AIVariable& nJoypad, const OVXX::AIVariable& nStick,
                              const OVXX::AIVariable& nAxisX, const OVXX::AIVariable& nAxisY) {
    OVXX::InvokePlugin<0>(onJoypadStickMoveFn, nJoypad, nStick, nAxisX, nAxisY);
}
}  // namespace peltoInput
namespace peltoKinect {
// A different question from isKinectConnected, with its own slot; do not use one in place of the
// other.
inline OVXX::AIVariable isActive() {
    return OVXX::InvokePlugin<1>(isActiveFn);
}
inline void showNuiTuner() {
    OVXX::InvokePlugin<0>(showNuiTunerFn);
}
}  // namespace peltoKinect
namespace peltoBusiness {
// The flag is negative, as in setNoSave: true asks for statistics to be held back.
inline void inhibStats(const OVXX::AIVariable& bInhib) {
    OVXX::InvokePlugin<0>(inhibStatsFn, bInhib);
}
}  // namespace peltoBusiness
// The main screen, its social screens and the help and options menu.
namespace peltoSocial {
// The capital H is part of the slot's name, while hasRetrieveFunctions below starts with a small
// one. Evening them out in the package list would stop the name from matching.
inline OVXX::AIVariable HasSpecificUI(const OVXX::AIVariable& kSocialFeature) {
    return OVXX::InvokePlugin<1>(HasSpecificUIFn, kSocialFeature);
}
inline OVXX::AIVariable hasRetrieveFunctions(const OVXX::AIVariable& kSocialFeature) {
    return OVXX::InvokePlugin<1>(hasRetrieveFunctionsFn, kSocialFeature);
}
// Keep the odd spelling of the slot, since the binder looks for exactly this name.
inline OVXX::AIVariable doesBrennixhasNews() {
    return OVXX::InvokePlugin<1>(doesBrennixhasNewsFn);
}
}  // namespace peltoSocial
// The main screen's partner, news and achievement buttons.
namespace peltoSocial {
// One stub with a flag, where the badge news has separate stubs to open and to close.
inline void openBrennixWebNews(const OVXX::AIVariable& bOpen) {
    OVXX::InvokePlugin<0>(openBrennixWebNewsFn, bOpen);
}
inline void openLumra() {
    OVXX::InvokePlugin<0>(openLumraFn);
}
// Only the player is passed, so the player is the first argument here but the second in
// showLeaderboardUI.
inline void showAchievementsUI(const OVXX::AIVariable& nPlayer) {
    OVXX::InvokePlugin<0>(showAchievementsUIFn, nPlayer);
}
}  // namespace peltoSocial
namespace peltoBusiness {
inline OVXX::AIVariable isQrtEnable() {
    return OVXX::InvokePlugin<1>(isQrtEnableFn);
}
// Returns nothing; getNotificationEnabled below reads the setting back through its own slot.
inline void setNotificationEnabled(const OVXX::AIVariable& bEnable) {
    OVXX::InvokePlugin<0>(setNotificationEnabledFn, bEnable);
}
}  // namespace peltoBusiness
namespace peltoUser {
// The second argument picks which piece of the user's data is meant.
inline OVXX::AIVariable getUserData(const OVXX::AIVariable& nPlayerIndex, const OVXX::AIVariable& kUserDataType) {
    return OVXX::InvokePlugin<1>(getUserDataFn, nPlayerIndex, kUserDataType);
}
// Takes the same pair as getUserData but returns nothing, so fetch the value again through that
// stub.
inline void editUserData(const OVXX::AIVariable& nPlayerIndex, const OVXX::AIVariable& kUserDataType) {
    OVXX::InvokePlugin<0>(editUserDataFn, nPlayerIndex, kUserDataType);
}
}  // namespace peltoUser
namespace peltoBusiness {
inline OVXX::AIVariable getNotificationEnabled() {
    return OVXX::InvokePlugin<1>(getNotificationEnabledFn);
}
}  // namespace peltoBusiness
namespace peltoTools {
// Can be nil, so check it before using it as the limit of a loop.
inline OVXX::AIVariable getLanguageCount() {
    return OVXX::InvokePlugin<1>(getLanguageCountFn);
}
// Returns a value, so unlike with setNotificationEnabled the caller has an answer to check.
inline OVXX::AIVariable setCurrentLanguage(const OVXX::AIVariable& sLanguage) {
    return OVXX::InvokePlugin<1>(setCurrentLanguageFn, sLanguage);
}
}  // namespace peltoTools
