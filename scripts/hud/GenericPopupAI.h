#pragma once

// GenericPopupAI: the game's popup service. It shows one popup of a fixed
// catalogue in the "HUDPopupMenu" or "HUDPopupInGame" instance, fills its
// text, moves the menu focus onto its default button, forwards its buttons
// to the owner model and closes it when asked or when its lifetime ends.
// Popups that take the focus are shown one at a time; later requests wait
// in a queue (at most 32) and are replayed when the shown one closes.
//
// The shop-family, daily gift, reward and unlock-all popups ask the shop
// model for their pack, item and icon data.
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside FlowModelHost::RunAs.

#include <utility>

#include "SDK/OVXXSDK.h"

class GenericPopupAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- popups ----
    // "HUDPopupInGame" for the Text type, "HUDPopupMenu" for any other.
    OVXX::AIVariable getHUDName(const OVXX::AIVariable& nType);
    void showPopup(const OVXX::AIVariable& sHUD, const OVXX::AIVariable& sName, const OVXX::AIVariable& nFadeTime,
                   const OVXX::AIVariable& nTime);
    void setPopupText(const OVXX::AIVariable& nType, const OVXX::AIVariable& sHUD, const OVXX::AIVariable& sTextKey,
                      const OVXX::AIVariable& vArg7, const OVXX::AIVariable& vArg8);
    void startPopupInput(const OVXX::AIVariable& sHUD, const OVXX::AIVariable& nType, const OVXX::AIVariable& sOwner);
    // The default button's tag and the log label; nils for a type without.
    std::pair<OVXX::AIVariable, OVXX::AIVariable> getDefaultButton(const OVXX::AIVariable& sHUD,
                                                                   const OVXX::AIVariable& nType);
    void destroyPopup(const OVXX::AIVariable& nType, const OVXX::AIVariable& nFadeTime);
    void hidePopup(const OVXX::AIVariable& sHUD, const OVXX::AIVariable& sName, const OVXX::AIVariable& nFadeTime);
    // Appends a request of eight values; false when the queue is full.
    bool queueInputPopup(const OVXX::AIVariable* values);
    OVXX::AIVariable getTypeOfName(const OVXX::AIVariable& sName);
    void placeInputPopup(const OVXX::AIVariable& bInGame);
    void addInputPosition(const OVXX::AIVariable& sTag);
    void setButtonHover(const OVXX::AIVariable& sButton, const OVXX::AIVariable& bOn);

    // ---- shop family ----
    struct ItemData {
        OVXX::AIVariable itemKey, secondKey, itemName;
    };
    void createShopPopup(const OVXX::AIVariable& nType, const OVXX::AIVariable& nFadeTime,
                         const OVXX::AIVariable& sPack, const OVXX::AIVariable& vArg4, const OVXX::AIVariable& vArg5,
                         const OVXX::AIVariable& vArg6, const OVXX::AIVariable& sOwner);
    // Puts the texture into the icon container and fits its size to the
    // image's proportions; remembers the container's former size.
    void setIcon(const OVXX::AIVariable& sTag, const OVXX::AIVariable& sTexture, const OVXX::AIVariable& nU,
                 const OVXX::AIVariable& nV, const OVXX::AIVariable& nScaleU, const OVXX::AIVariable& nScaleV,
                 const OVXX::AIVariable& nImageWidth, const OVXX::AIVariable& nImageHeight);
    ItemData getItemData(const OVXX::AIVariable& sPack, const OVXX::AIVariable& sPackKey);
    // Shows or hides a text button with its label (both must exist).
    void setButtonVisible(const OVXX::AIVariable& hUser, const OVXX::AIVariable& sHUD, const char* sSuffix,
                          bool bVisible);
    void createDailyGiftPopup(const OVXX::AIVariable& nType, const OVXX::AIVariable& nFadeTime,
                              const OVXX::AIVariable& sPack, const OVXX::AIVariable& vAmount,
                              const OVXX::AIVariable& sLastDayText, const OVXX::AIVariable& nDayIndex,
                              const OVXX::AIVariable& sCalendarModel, const OVXX::AIVariable& sCalendarVariable,
                              const OVXX::AIVariable& sOwner);
    void createUnlockAllPopup(const OVXX::AIVariable& nType, const OVXX::AIVariable& nFadeTime,
                              const OVXX::AIVariable& sPriceText, const OVXX::AIVariable& nFirstFullStar);
    void restoreIconSize(const OVXX::AIVariable& sTag, const OVXX::AIVariable& nWidth, const OVXX::AIVariable& nHeight);

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int ShowPopup_onEnter();
    int ShowPopup_onLoop();
    int ShowPopup_onLeave();
    int WriteText_onEnter();
    int WriteText_onLoop();
    int WriteText_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onCreatePopup(int argumentCount, const OVXX::AIVariable* arguments);
    int onDestroyPopup(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayNextPopup(int argumentCount, const OVXX::AIVariable* arguments);
    int onEmptyPopupQueue(int argumentCount, const OVXX::AIVariable* arguments);
    int onClickedButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onEscapeKeyPopup(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onLeaveButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onMenuAction(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseOnButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisableCurrentPopUpTime(int argumentCount, const OVXX::AIVariable* arguments);
    int onCreateShopPopup(int argumentCount, const OVXX::AIVariable* arguments);
    int onCreateGiftPopup(int argumentCount, const OVXX::AIVariable* arguments);
    int onCreateDailyGiftPopup(int argumentCount, const OVXX::AIVariable* arguments);
    int onDestroyShopPopup(int argumentCount, const OVXX::AIVariable* arguments);
    int onCreateRewardPopup(int argumentCount, const OVXX::AIVariable* arguments);
    int onCreateUnlockAllPopup(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // Shows the skip button and, from idle, enters ShowPopup.
    void showSkipAndStart(const OVXX::AIVariable& sHUD, bool bLog);
    // Forwards the event to the owner when it has the handler.
    void forward(const char* handler, int argumentCount, const OVXX::AIVariable* arguments);
};
