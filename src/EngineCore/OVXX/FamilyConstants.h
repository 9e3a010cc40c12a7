#pragma once

// Pre-built constant variables: the constant nil, then the constants of the
// script API families as one block of consecutive variables, all generated
// from FamilyConstantList.inc. Compiled code passes their addresses and
// never writes them; they are constant-initialised, so usable before main.
//
//   OVXX::kNil                                  position 0
//   OVXX::application.kOptionRenderingEnabled   a family constant
//   OVXX::kFamilyConstantByPosition[i]          any of them by position

#include "EngineCore/OVXX/AIVariable.h"

namespace OVXX {

#define OVXX_FAMILY_BEGIN(family, Type) struct Type {
#define OVXX_NUMBER(family, name, value) AIVariable name;
#define OVXX_NIL(family, name) AIVariable name;
#define OVXX_FAMILY_END(family) \
    }                           \
    ;
#include "EngineCore/OVXX/FamilyConstantList.inc"
#undef OVXX_FAMILY_BEGIN
#undef OVXX_NUMBER
#undef OVXX_NIL
#undef OVXX_FAMILY_END

struct FamilyConstantBlock {
    AIVariable nil;
#define OVXX_FAMILY_BEGIN(family, Type) Type family;
#define OVXX_NUMBER(family, name, value)
#define OVXX_NIL(family, name)
#define OVXX_FAMILY_END(family)
#include "EngineCore/OVXX/FamilyConstantList.inc"
#undef OVXX_FAMILY_BEGIN
#undef OVXX_NUMBER
#undef OVXX_NIL
#undef OVXX_FAMILY_END
};

inline constexpr u32 kFamilyConstantCount = 579;
static_assert(sizeof(FamilyConstantBlock) == kFamilyConstantCount * sizeof(AIVariable));

inline constexpr FamilyConstantBlock kFamilyConstants = {
    AIVariable::MakeNil(),
#define OVXX_FAMILY_BEGIN(family, Type) {
#define OVXX_NUMBER(family, name, value) AIVariable::MakeNumber(value),
#define OVXX_NIL(family, name) AIVariable::MakeNil(),
#define OVXX_FAMILY_END(family) \
    }                           \
    ,
#include "EngineCore/OVXX/FamilyConstantList.inc"
#undef OVXX_FAMILY_BEGIN
#undef OVXX_NUMBER
#undef OVXX_NIL
#undef OVXX_FAMILY_END
};

inline constexpr const AIVariable& kNil = kFamilyConstants.nil;

#define OVXX_FAMILY_BEGIN(family, Type) inline constexpr const Type& family = kFamilyConstants.family;
#define OVXX_NUMBER(family, name, value)
#define OVXX_NIL(family, name)
#define OVXX_FAMILY_END(family)
#include "EngineCore/OVXX/FamilyConstantList.inc"
#undef OVXX_FAMILY_BEGIN
#undef OVXX_NUMBER
#undef OVXX_NIL
#undef OVXX_FAMILY_END

inline constexpr const AIVariable* kFamilyConstantByPosition[kFamilyConstantCount] = {
    &kFamilyConstants.nil,
#define OVXX_FAMILY_BEGIN(family, Type)
#define OVXX_NUMBER(family, name, value) &kFamilyConstants.family.name,
#define OVXX_NIL(family, name) &kFamilyConstants.family.name,
#define OVXX_FAMILY_END(family)
#include "EngineCore/OVXX/FamilyConstantList.inc"
#undef OVXX_FAMILY_BEGIN
#undef OVXX_NUMBER
#undef OVXX_NIL
#undef OVXX_FAMILY_END
};

// Scratch variables: compiled code copies a value here just before testing
// its truth; nothing else reads them.
inline AIVariable gScratchA;
inline AIVariable gScratchB;

}  // namespace OVXX
