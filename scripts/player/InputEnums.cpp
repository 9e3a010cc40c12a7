/*
 * Fills two lookup tables that lead from a button or key code, written as text, to a menu action.
 * onInit runs once the model is to be set up, picks the code lists by operating system and passes
 * them through Put. In tablet mode, or on a system it does not list, both tables are left as they
 * were.
 */
#include "player/InputEnums.h"

#include <cstdio>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::hashtable;
using OVXX::N;
using OVXX::S;

namespace {

using namespace model_helpers;

// One row of a code list. The action is a pointer to a shared constant, read only when Put stores
// it, so the constant must outlive the row.
struct Entry {
    float code;
    const AIVariable* action;
};

// Sets the entry under the code printed "%g": add keeps a key's first
// value, so a key of the data is set instead.
void Put(const AIVariable& table, float code, const AIVariable& action) {
    // "%g" prints whole codes without a decimal point, so 12 becomes "12", and a lookup must use
    // the same form. It keeps six significant digits: 1000000 would become "1e+06". The longest
    // float text fits easily in 32 characters.
    char key[32];
    std::snprintf(key, sizeof key, "%g", static_cast<double>(code));
    if (hashtable.contains(table, S(key)).IsTrue()) {
        hashtable.set(table, S(key), action);
    } else {
        hashtable.add(table, S(key), action);
    }
}

void PutAll(const AIVariable& table, const Entry* entries, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        Put(table, entries[i].code, *entries[i].action);
    }
}

bool IsTabletMode() {
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    return peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue();
}

}  // namespace

const OVXX::StateDescriptor* InputEnums::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* InputEnums::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {OVXX_HANDLER_ENTRY(InputEnums, onInit), {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* InputEnums::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"htJoypadButtonIdByName", kHashtable}, {"htKeyboardButtonIdByName", kHashtable}, {"", 0}};
    return kVariables;
}

// Writes through the table handles of the model's own variables, so nothing has to be stored back
// at the end.
int InputEnums::onInit(int, const AIVariable*) {
    const AIVariable pads = GetVariable(S("htJoypadButtonIdByName"));
    const AIVariable keys = GetVariable(S("htKeyboardButtonIdByName"));
    if (IsTabletMode()) {
        return 0;
    }
    using namespace korvaConstants;
    // The engine's joypad button codes.
    const Entry engineJoypad[] = {
        {7, &kMenuActionUp},       {8, &kMenuActionDown},     {9, &kMenuActionLeft}, {10, &kMenuActionRight},
        {0, &kMenuActionValidate}, {1, &kMenuActionCancel},   {3, &kMenuBuy},        {2, &kMenuActionAction4},
        {12, &kMenuActionStart},   {4, &kMenuActionPrevious}, {6, &kMenuActionNext}, {13, &kMenuActionPrevious},
        {14, &kMenuActionNext}};
    const AIVariable os = korvaGame::getOSType();
    // These systems use the engine's codes and get no keyboard entries. Two codes may share an
    // action: 4 and 13 both mean previous, 6 and 14 both mean next.
    if (os == 13.0f || korvaGame::getOSType() == 5.0f) {
        PutAll(pads, engineJoypad, sizeof engineJoypad / sizeof engineJoypad[0]);
        return 0;
    }
    if (korvaGame::getOSType() == 1.0f || korvaGame::getOSType() == 3.0f) {
        using namespace peltoInput;
        // Paired by position with pcActions, so an insertion in one array needs the same in the
        // other; the loop takes its length from this one. The shoulder buttons occur twice with
        // the same action, so their second Put changes nothing.
        const AIVariable* pcKeys[] = {&kJoypadButtonPCLUp,       &kJoypadButtonPCRDown,     &kJoypadButtonPCRLeft,
                                      &kJoypadButtonPCRRight,    &kJoypadButtonPCA,         &kJoypadButtonPCB,
                                      &kJoypadButtonPCX,         &kJoypadButtonPCY,         &kJoypadButtonPCStart,
                                      &kJoypadButtonPCLShoulder, &kJoypadButtonPCRShoulder, &kJoypadButtonPCLShoulder,
                                      &kJoypadButtonPCRShoulder};
        const AIVariable* pcActions[] = {
            &kMenuActionUp,       &kMenuActionDown,     &kMenuActionLeft, &kMenuActionRight,
            &kMenuActionValidate, &kMenuActionCancel,   &kMenuBuy,        &kMenuActionAction4,
            &kMenuActionStart,    &kMenuActionPrevious, &kMenuActionNext, &kMenuActionPrevious,
            &kMenuActionNext};
        for (size_t i = 0; i < sizeof pcKeys / sizeof pcKeys[0]; ++i) {
            Put(pads, pcKeys[i]->ToNumber(), *pcActions[i]);
        }
        // The engine's key codes.
        const Entry keyboard[] = {{39, &kMenuActionValidate}, {31, &kMenuActionDown},  {30, &kMenuActionUp},
                                  {33, &kMenuActionLeft},     {32, &kMenuActionRight}, {35, &kGestureStart},
                                  {34, &kMenuActionCancel}};
        // The keyboard codes go into their own table, because the same number can mean something
        // else on a joypad.
        PutAll(keys, keyboard, sizeof keyboard / sizeof keyboard[0]);
    }
    return 0;
}

OVXX_EXPORT_COMPILED_MODEL(InputEnums)
