#pragma once

// NotificationPopupAI: short notifications in the "WaitPopup" instance. A
// request is queued as a record of five items (type, text, display time,
// hide time, parameter string or nil), shown one at a time, hidden after
// its display time or on request; the next record follows when the popup
// has disappeared, which the template's Hide and InstantHide actions
// report. Parameterised notifications pick a layout of the popup from
// named parameters, fill it and may report a click to a callback model.
//
// The parameter string escapes ';', '=' and '\' with a '\', so a key or
// a value holding them comes back whole. The queue holds at most 64
// records.
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside FlowModelHost::RunAs.

#include <string>
#include <utility>
#include <vector>

#include "SDK/OVXXSDK.h"

class NotificationPopupAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    static constexpr int kRecordSize = 5;
    static constexpr int kMaxRecords = 64;

    // Parameters in the order of the requester's hashtable.
    using Parameters = std::vector<std::pair<std::string, std::string>>;
    // The record's parameter string of htParameters, and back.
    static std::string EncodeParameters(const Parameters& parameters);
    static Parameters DecodeParameters(const std::string& text);

    void showNextNotification();
    void hideNotificationChildren(const OVXX::AIVariable& hContainer);
    void applyNotificationParameters(const Parameters& parameters);

    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInstantHide(int argumentCount, const OVXX::AIVariable* arguments);
    int onClickedButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseOnButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onHideNotification(int argumentCount, const OVXX::AIVariable* arguments);
    int onShowNotification(int argumentCount, const OVXX::AIVariable* arguments);
    int onPopupHasDisappeared(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangePositionOfNotification(int argumentCount, const OVXX::AIVariable* arguments);
};
