#pragma once

// The script API family objects. One object per family carries the
// family's call stubs and its pre-built constants:
//
//   OVXX::hud.getComponent(user, S("Menu"))     a stub
//   OVXX::application.kOptionRenderingEnabled   a constant
//   OVXX::API::hud                              the same object as OVXX::hud
//
// The constant nil and the constants of every family form one block of
// consecutive variables, generated from FamilyConstantList.inl. Compiled
// code passes their addresses and never writes them; they are
// constant-initialised, so usable before main.
//
//   OVXX::kNil                                  position 0
//   OVXX::kFamilyConstantByPosition[i]          any constant by position

#include "SDK/OVXXScriptAPIStubs.h"

namespace OVXX {

// Families with constants: the stubs are an empty base, so the object's
// address is that of its first constant.
#define OVXX_FAMILY_BEGIN(family, Type, Stubs) struct Type : Stubs {
#define OVXX_NUMBER(family, name, value) AIVariable name;
#define OVXX_NIL(family, name) AIVariable name;
#define OVXX_FAMILY_END(family) \
    }                           \
    ;
#include "SDK/FamilyConstantList.inl"
#undef OVXX_FAMILY_BEGIN
#undef OVXX_NUMBER
#undef OVXX_NIL
#undef OVXX_FAMILY_END

struct FamilyConstantBlock {
    AIVariable nil;
#define OVXX_FAMILY_BEGIN(family, Type, Stubs) Type family;
#define OVXX_NUMBER(family, name, value)
#define OVXX_NIL(family, name)
#define OVXX_FAMILY_END(family)
#include "SDK/FamilyConstantList.inl"
#undef OVXX_FAMILY_BEGIN
#undef OVXX_NUMBER
#undef OVXX_NIL
#undef OVXX_FAMILY_END
};

inline constexpr u32 kFamilyConstantCount = 579;
static_assert(sizeof(FamilyConstantBlock) == kFamilyConstantCount * sizeof(AIVariable));

inline constexpr FamilyConstantBlock kFamilyConstants = {
    AIVariable::MakeNil(),
#define OVXX_FAMILY_BEGIN(family, Type, Stubs) \
    {                                          \
        Stubs{},
#define OVXX_NUMBER(family, name, value) AIVariable::MakeNumber(value),
#define OVXX_NIL(family, name) AIVariable::MakeNil(),
#define OVXX_FAMILY_END(family) \
    }                           \
    ,
#include "SDK/FamilyConstantList.inl"
#undef OVXX_FAMILY_BEGIN
#undef OVXX_NUMBER
#undef OVXX_NIL
#undef OVXX_FAMILY_END
};

inline constexpr const AIVariable& kNil = kFamilyConstants.nil;

#define OVXX_FAMILY_BEGIN(family, Type, Stubs) inline constexpr const Type& family = kFamilyConstants.family;
#define OVXX_NUMBER(family, name, value)
#define OVXX_NIL(family, name)
#define OVXX_FAMILY_END(family)
#include "SDK/FamilyConstantList.inl"
#undef OVXX_FAMILY_BEGIN
#undef OVXX_NUMBER
#undef OVXX_NIL
#undef OVXX_FAMILY_END

// Families with stubs only.
inline constexpr CameraStubs camera{};
inline constexpr DebugStubs debug{};
inline constexpr GroupStubs group{};
inline constexpr HashtableStubs hashtable{};
inline constexpr LightStubs light{};
inline constexpr LogStubs log{};
inline constexpr PixelmapStubs pixelmap{};
inline constexpr ProjectorStubs projector{};
inline constexpr SfxStubs sfx{};
inline constexpr SoundStubs sound{};
inline constexpr StringStubs string{};
inline constexpr TableStubs table{};
inline constexpr XmlStubs xml{};
// Stub-only families added later.
inline constexpr SensorStubs sensor{};
// The music family.
inline constexpr MusicStubs music{};

inline constexpr const AIVariable* kFamilyConstantByPosition[kFamilyConstantCount] = {
    &kFamilyConstants.nil,
#define OVXX_FAMILY_BEGIN(family, Type, Stubs)
#define OVXX_NUMBER(family, name, value) &kFamilyConstants.family.name,
#define OVXX_NIL(family, name) &kFamilyConstants.family.name,
#define OVXX_FAMILY_END(family)
#include "SDK/FamilyConstantList.inl"
#undef OVXX_FAMILY_BEGIN
#undef OVXX_NUMBER
#undef OVXX_NIL
#undef OVXX_FAMILY_END
};

// The family objects under the stubs' earlier names.
namespace API {

inline constexpr const auto& animation = OVXX::animation;
inline constexpr const auto& application = OVXX::application;
inline constexpr const auto& camera = OVXX::camera;
inline constexpr const auto& debug = OVXX::debug;
inline constexpr const auto& group = OVXX::group;
inline constexpr const auto& hashtable = OVXX::hashtable;
inline constexpr const auto& hud = OVXX::hud;
inline constexpr const auto& input = OVXX::input;
inline constexpr const auto& light = OVXX::light;
inline constexpr const auto& log = OVXX::log;
inline constexpr const auto& math = OVXX::math;
inline constexpr const auto& music = OVXX::music;
inline constexpr const auto& object = OVXX::object;
inline constexpr const auto& pixelmap = OVXX::pixelmap;
inline constexpr const auto& projector = OVXX::projector;
inline constexpr const auto& scene = OVXX::scene;
inline constexpr const auto& sensor = OVXX::sensor;
inline constexpr const auto& sfx = OVXX::sfx;
inline constexpr const auto& shape = OVXX::shape;
inline constexpr const auto& sound = OVXX::sound;
inline constexpr const auto& string = OVXX::string;
inline constexpr const auto& system = OVXX::system;
inline constexpr const auto& table = OVXX::table;
inline constexpr const auto& user = OVXX::user;
inline constexpr const auto& xml = OVXX::xml;

}  // namespace API

// Scratch variables: compiled code copies a value here just before testing
// its truth; nothing else reads them.
inline AIVariable gScratchA;
inline AIVariable gScratchB;

}  // namespace OVXX
