#pragma once

// OVXX::AIModel: base of the compiled model classes, and the descriptor
// tables through which the engine finds a model's states, handlers and
// variables.
//
// A model object holds no data: a running model's state lives in its engine
// instance. Factories make objects with `new`, and `delete` through an
// AIModel pointer frees exactly what the factory took, both through Memory.
//
// Descriptor tables are constexpr arrays of plain function pointers made by
// the Thunk templates and end with an entry named "" whose other fields are
// null or 0:
//
//   constexpr OVXX::HandlerDescriptor kHandlers[] = {
//       {"onInit", &OVXX::Thunk<MyModel, &MyModel::onInit>},
//       {"", nullptr}};

#include <cstddef>

#include "EngineCore/OVXX/AIVariable.h"

namespace OVXX {

class AIModel {
public:
    virtual ~AIModel() = default;

    // Null when the allocation fails; the new-expression then yields null.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;

    // ---- "this": operations on the running instance ----
    // They act on the innermost running instance and the current game, never
    // on the object they are called on. Messages go to the instance's own
    // model on its own object (or user); state changes happen on delivery.

    // Handles of the instance's object or user; nil when it has none.
    AIVariable GetLinkedObject();
    AIVariable GetLinkedUser();

    // sendEvent(handler, a1 ... ak) and postEvent(delay, handler, a1 ... ak),
    // k <= 16.
    template <class... Arguments>
    void SendEvent(const AIVariable& handler, const Arguments&... arguments) {
        static_assert(sizeof...(Arguments) <= kMaxEventArguments, "at most 16 event arguments");
        const AIVariable packed[] = {handler, arguments...};
        SendEventArgs(static_cast<int>(sizeof...(Arguments)) + 1, packed, nullptr);
    }
    template <class... Arguments>
    void PostEvent(const AIVariable& delay, const AIVariable& handler, const Arguments&... arguments) {
        static_assert(sizeof...(Arguments) <= kMaxEventArguments, "at most 16 event arguments");
        const AIVariable packed[] = {delay, handler, arguments...};
        PostEventArgs(static_cast<int>(sizeof...(Arguments)) + 2, packed, nullptr);
    }
    void SendStateChange(const AIVariable& state);
    void PostStateChange(const AIVariable& delay, const AIVariable& state);

    // The instance's variable by declared name (exact case); nil when absent.
    AIVariable GetVariable(const AIVariable& name);
    // Writes when the value suits the declared type (a write never changes
    // it) and returns the variable as read afterwards.
    AIVariable SetVariable(const AIVariable& name, const AIVariable& value);

    // Array forms, in the script API function shape.
    static int GetLinkedObjectArgs(int count, const AIVariable* arguments, AIVariable* results);
    static int GetLinkedUserArgs(int count, const AIVariable* arguments, AIVariable* results);
    static int SendEventArgs(int count, const AIVariable* arguments, AIVariable* results);
    static int PostEventArgs(int count, const AIVariable* arguments, AIVariable* results);
    static int SendStateChangeArgs(int count, const AIVariable* arguments, AIVariable* results);
    static int PostStateChangeArgs(int count, const AIVariable* arguments, AIVariable* results);
    // arguments[0] is the function's index in the game's native function
    // table; at most 32 arguments and results pass.
    static int CallNativePluginFunctionArgs(int count, const AIVariable* arguments, AIVariable* results);
    // Mode 2 writes arguments[1] into the variable named arguments[0]; any
    // other mode reads. Always writes one result.
    static int AccessVariableArgs(int mode, const AIVariable* arguments, AIVariable* result);

    static constexpr int kMaxEventArguments = 16;
    static constexpr int kMaxNativeArguments = 32;
};

using ModelFactory = AIModel* (*)();
using StateFunction = int (*)(AIModel* model);
using HandlerFunction = int (*)(AIModel* model, int argumentCount, const AIVariable* arguments);

struct StateDescriptor {
    const char* name;
    StateFunction onEnter;
    StateFunction onLoop;
    StateFunction onLeave;
};

struct HandlerDescriptor {
    const char* name;
    HandlerFunction handler;
};

// Type codes are those of the engine AIVariable: 1 number, 2 string,
// 3 boolean, 4 table, 5 object, 6 hashtable, 7 xml.
struct VariableDescriptor {
    const char* name;
    u32 type;
};

using StatesGetter = const StateDescriptor* (*)();
using HandlersGetter = const HandlerDescriptor* (*)();
using VariablesGetter = const VariableDescriptor* (*)();

template <class M, int (M::*F)()>
int Thunk(AIModel* model) {
    return (static_cast<M*>(model)->*F)();
}

template <class M, int (M::*F)(int, const AIVariable*)>
int Thunk(AIModel* model, int argumentCount, const AIVariable* arguments) {
    return (static_cast<M*>(model)->*F)(argumentCount, arguments);
}

// Table entries by name: a state's three functions are name_onEnter,
// name_onLoop and name_onLeave; a handler's function is its name.
#define OVXX_STATE_ENTRY(Model, name)                                                                       \
    {                                                                                                       \
#name, &OVXX::Thunk < Model, &Model::name##_onEnter>, &OVXX::Thunk < Model, &Model::name##_onLoop>, \
            &OVXX::Thunk < Model, &Model::name##_onLeave>                                                   \
    }
#define OVXX_HANDLER_ENTRY(Model, name) \
    { #name, &OVXX::Thunk < Model, &Model::name> }

// The factory of model class M.
template <class M>
AIModel* NewModel() {
    return new M;
}

}  // namespace OVXX
