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

// The factory of model class M.
template <class M>
AIModel* NewModel() {
    return new M;
}

}  // namespace OVXX
