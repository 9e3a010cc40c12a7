#pragma once

// HUDInGame: the HUD during play. It runs on the main user (in two-player
// games both players' parts live on that user, addressed by player 1 or 2)
// and shows the powers of each player's two arcane slots with their mana
// fillers, reload sweeps, curses and ultimate bars, and the score with its
// multiplier, ring, combo score and mentions. It animates components only
// through HUDAnimationFactory, by event.
//
// Indexing: a player's power p (0-5) is slot x 3 + type (0 ponctual, 1
// trail, 2 ultimate); the global power index g is (player - 1) x 6 + p and
// indexes every per-power table; the arcane slot a is floor(g / 3) and
// indexes the per-slot tables. Only a stored false makes a power or an
// arcane unavailable.
//
// Built here: the power fillers, reload sweeps, ultimate bars and curses,
// the multiplier, combo score and mentions, the malus waves, the objective
// text, count-down, arcane buttons and debug toggle, the QTE labels and
// per-player input HUDs, and the two inert handlers (onUpdateBoatScore,
// onSetPassiveAndConsumable), the game-start set-up (onInitializeHUD, the
// per-player tables, score and objective labels), the per-player set-up
// (onInitForPlayer with its score and power binders) and the GUI atlas
// walk, the play-time handlers (power and arcane slots, the refresh
// queue and full-mana highlight, ultimates and QTEs, score, mentions and
// animation ends, objectives, played time, items, buttons and pause), and
// the end of a mission: result titles, continue, reset and destroy. The
// four feedback models the input HUDs attach by name are not among this
// program's models: events to them are dropped.
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside FlowModelHost::RunAs.

#include <string>

#include "SDK/OVXXSDK.h"

class HUDInGame : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    struct MultiplierComponents {
        OVXX::AIVariable m1;  // multiplier label
        OVXX::AIVariable m2;  // score-multiplier (combo score) label
        OVXX::AIVariable m3;  // multiplier ring
    };

    // ---- powers ----
    // (nPlayer - 1) x 6 + nPower.
    OVXX::AIVariable getPowerIndex(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& nPower);
    // Redraws the filler of power g with the mana of its player's power
    // manager.
    void updatePowerFillerByIndex(const OVXX::AIVariable& g);
    // Draws the rings of a ponctual or trail power (nPlayer is not read).
    void updatePowerFiller(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& hOnRing,
                           const OVXX::AIVariable& hOffRing, const OVXX::AIVariable& hOnButton,
                           const OVXX::AIVariable& nMana, const OVXX::AIVariable& g);
    // Draws an ultimate's bars (nPlayer and hBar are not read).
    void UpdateFuryFiller(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& hFull, const OVXX::AIVariable& hBar,
                          const OVXX::AIVariable& hPreload, const OVXX::AIVariable& sBarTag,
                          const OVXX::AIVariable& nPercent, const OVXX::AIVariable& a);
    void launchFillerPulse(const OVXX::AIVariable& sTag);
    // The reload sweep on the power's buttons (the third argument is not
    // read).
    void updateHighlightReloadTime(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& nPower,
                                   const OVXX::AIVariable& vUnused, const OVXX::AIVariable& nRatio);

    // ---- slots ----
    // Shows or hides the component of that tag; nil or "" does nothing.
    void setComponentVisibleByName(const OVXX::AIVariable& sTag, const OVXX::AIVariable& vVisible);
    // The player's feedback HUD model name, or nil.
    OVXX::AIVariable getFeedbackHUDModel(const OVXX::AIVariable& nPlayer);
    // The tablet's idle and selected arcane backgrounds, slot a0 active.
    void refreshTabletArcaneBackgrounds(const OVXX::AIVariable& p0, const OVXX::AIVariable& a0);
    // Every part of the slot's three buttons and ultimate gauges shown or
    // hidden, curses hidden.
    void setArcanePowerComponentsEnabled(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& a0,
                                         const OVXX::AIVariable& bEnable);
    // Queues the powers whose mana changed (ultimates always) and refreshes
    // at most nMaxPowerUpdatePerFrame of the queue, first in first out.
    void updatePowerRefreshQueue();

    // ---- score ----
    // The player's score, or the players' sum in co-operative games.
    OVXX::AIVariable getDisplayedScore(const OVXX::AIVariable& nPlayer);
    OVXX::AIVariable getScoreLabel(const OVXX::AIVariable& nPlayer);
    OVXX::AIVariable getScoreMultiplierLabel(const OVXX::AIVariable& nPlayer);
    MultiplierComponents getMultiplierComponents(const OVXX::AIVariable& nPlayer);
    // Flies the combo score label onto the score label.
    void moveComboScoreToScore(const OVXX::AIVariable& nPlayer);
    // Shows (with its localised text) or hides a mention label.
    void animateMention(const OVXX::AIVariable& sTag, const OVXX::AIVariable& sTextId, const OVXX::AIVariable& bHide);

    struct Pair {
        OVXX::AIVariable x;
        OVXX::AIVariable y;
    };

    // ---- malus waves ----
    // Records the difficulty, pulses the player's voyager and flies it.
    void launchMalusWave(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& nDifficulty,
                         const OVXX::AIVariable& nKind);
    // Makes "HUDInGameMulti.MalusVoyager_P<n>" once, shows it, returns its
    // tag.
    OVXX::AIVariable createMalusVoyager(const OVXX::AIVariable& nPlayer);
    // The model component's size scaled by the player's malus container.
    Pair getMalusVoyagerSize(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& sModelTag);
    // A component of the player's malus container in the container's parent
    // space (player 1's container is right-anchored, player 2's left).
    Pair getMalusVoyagerPosition(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& sTag);
    // Flies the voyager onto the opponent's send-malus icon in a second.
    void sendMalusVoyager(const OVXX::AIVariable& nPlayer);

    // ---- objectives ----
    void setObjectiveText(const OVXX::AIVariable& sText);

    // ---- QTE and input HUDs ----
    void updateQTELabel(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& nLabel);
    void showQTEVictoryColor(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& nLabel);
    void resetQTELabel(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& nLabel, const OVXX::AIVariable& bReset);
    // Chooses the feedback model of the player's input, attaches and
    // initialises it.
    void initPlayerFeedbackHUD(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& sSuffix);
    void loadFeedbackHUD(const OVXX::AIVariable& sModel, const OVXX::AIVariable& nIndex);
    // Asks HUDManagerInGameAI, at once, to load the player's configuration.
    void loadPlayerConfig(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& sTemplate);
    void loadGUIData(const OVXX::AIVariable& sResource);

    // ---- end of game ----
    // No arcane active (2) in every slot, and the "Time" objective.
    void resetArcaneAndObjective();

    // ---- set-up ----
    // Appends every per-player table's defaults for that many players.
    void initPlayerTables(const OVXX::AIVariable& nPlayers);
    // Names the score and objective components of the game type and shows
    // the stored best score.
    void initScoreAndObjectiveLabels();

    // ---- per-player binders ----
    // Score, multiplier, mention, malus and QTE tags of the player.
    void bindScoreComponents(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& sSuffix);
    // Power, ultimate and ready tags of the standard layout.
    void bindPowerComponents(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& sPrefix);
    // The same on the tablet's two arcane panels, with the arcane buttons.
    void bindTabletPowerComponents(const OVXX::AIVariable& nPlayer);
    // The per-power and per-slot tags on the bases of slots 1 and 2.
    void bindPowerTags(float p0, const std::string* powersBases, const std::string* ultiBases,
                       const std::string& centreBase);

    // ---- GUI atlas ----
    // Applies the atlas in xGUIData to every component under the container,
    // with the player's arcanes from the session.
    void applyGUIAtlasToContainer(const OVXX::AIVariable& sContainerTag, const OVXX::AIVariable& nPlayer,
                                  const OVXX::AIVariable& sPrefix, const OVXX::AIVariable& sTexture);
    // Depth-first walk over the container's children (32 levels at most,
    // one warning past that).
    void applyGUIAtlasToChildren(const OVXX::AIVariable& hContainer, const OVXX::AIVariable& sArcane1,
                                 const OVXX::AIVariable& sArcane2, const OVXX::AIVariable& hAtlasRoot,
                                 const OVXX::AIVariable& sPrefix, const OVXX::AIVariable& sTexture);
    // The atlas element whose "name" ("." read as "_") is the name + "_png".
    OVXX::AIVariable findGUIAtlasSprite(const OVXX::AIVariable& sSpriteName, const OVXX::AIVariable& hAtlasRoot);
    // The atlas element's image and UV placement on the component; a value
    // that is not a finite number reads 0, with one warning per element.
    void applyGUIImage(const OVXX::AIVariable& hComponent, const OVXX::AIVariable& xElement,
                       const OVXX::AIVariable& sImage);

    // ---- states ----
    int isIdle_onEnter();
    int isIdle_onLoop();
    int isIdle_onLeave();
    int running_onEnter();
    int running_onLoop();
    int running_onLeave();

    // ---- handlers ----
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onDestroy(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onUltiReady(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateQTE(int argumentCount, const OVXX::AIVariable* arguments);
    int onCursePower(int argumentCount, const OVXX::AIVariable* arguments);
    int onSpinCamera(int argumentCount, const OVXX::AIVariable* arguments);
    int onUltiLocked(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangePower(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnablePower(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateScore(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableArcane(int argumentCount, const OVXX::AIVariable* arguments);
    int onPowerClicked(int argumentCount, const OVXX::AIVariable* arguments);
    int onClickedButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndButtonAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndCursePower(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitForPlayer(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitializeHUD(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetTextForHUD(int argumentCount, const OVXX::AIVariable* arguments);
    int onUltiCancelled(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateMention(int argumentCount, const OVXX::AIVariable* arguments);
    int onHUDAnimationEnd(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchMalusWave(int argumentCount, const OVXX::AIVariable* arguments);
    int onPauseButtonDown(int argumentCount, const OVXX::AIVariable* arguments);
    int onResetMultiplier(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopQTEFeedback(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateBoatScore(int argumentCount, const OVXX::AIVariable* arguments);
    int onAudioTagDetected(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayHUDInGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onExchangeHUDMalus(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetObjectiveType(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateManaFiller(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateMultiplier(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdatePlayedTime(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitTimeCountDown(int argumentCount, const OVXX::AIVariable* arguments);
    int onAnimateMentionScore(int argumentCount, const OVXX::AIVariable* arguments);
    int onDoSpecificTreatment(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateMultiplierText(int argumentCount, const OVXX::AIVariable* arguments);
    int onResetCurrentHUDInGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeArcaneButtonDown(int argumentCount, const OVXX::AIVariable* arguments);
    int onDebugDisplayScoreStone(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetPassiveAndConsumable(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeArcaneLayerClicked(int argumentCount, const OVXX::AIVariable* arguments);
    int onSelectPassiveOrConsumable(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateHighlightReloadTime(int argumentCount, const OVXX::AIVariable* arguments);
    int onCheckLevelMaxManaHighlight(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateTablePowersAvailable(int argumentCount, const OVXX::AIVariable* arguments);
    int onContinueAfterDestructionScroll(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // Logs the warning once per instance for each bit of the mask.
    bool firstTime(u32* logged, u32 bit);
    // Sends the event to the user's HUDAnimationFactory.
    template <class... A>
    void animate(const char* handler, const A&... arguments);

    u32 mCostWarned = 0;       // powers whose costs were refused, by g
    u32 mSweepWarned = 0;      // powers whose sweep parts were missing, by g
    u32 mNotFiniteWarned = 0;  // steps that met a non-finite number
    int mAtlasDepth = 0;       // nesting of the running atlas walk
    bool mAtlasDepthWarned = false;
};
