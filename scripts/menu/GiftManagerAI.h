#pragma once

// GiftManagerAI: the advertisers' gifts. For now it only keeps whether the
// menus listen for gains (state AdvertiserListener) or not (idle), and logs
// the events it is sent; the daily gift and the advertiser menu are logged
// only. Its variables name the daily gift (sPackName, sLastDayGift, the
// week's calendar tPackOfTheWeek) and count the consecutive days of
// connection, which the economy manager reads for its statistics.

#include "SDK/OVXXSDK.h"

class GiftManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int AdvertiserListener_onEnter();
    int AdvertiserListener_onLoop();
    int AdvertiserListener_onLeave();

    int onListenForGains(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopListeningForGains(int argumentCount, const OVXX::AIVariable* arguments);
    // The daily gift and the advertiser menu: logged only.
    int onComputeDailyGift(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchAdvertiserMenu(int argumentCount, const OVXX::AIVariable* arguments);
};
