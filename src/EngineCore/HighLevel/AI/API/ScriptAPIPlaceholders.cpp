// Stand-in implementations of the script API functions whose family is not
// written yet: each logs a warning naming itself and writes no result.
// A family that defines its functions sets its line below to 0.

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

#define KORVA_PLACEHOLDER_animation 1
#define KORVA_PLACEHOLDER_application 1
#define KORVA_PLACEHOLDER_cache 1
#define KORVA_PLACEHOLDER_camera 1
#define KORVA_PLACEHOLDER_collider 1
#define KORVA_PLACEHOLDER_debug 1
#define KORVA_PLACEHOLDER_dynamics 1
#define KORVA_PLACEHOLDER_group 1
#define KORVA_PLACEHOLDER_hashtable 1
#define KORVA_PLACEHOLDER_hud 1
#define KORVA_PLACEHOLDER_input 1
#define KORVA_PLACEHOLDER_light 1
#define KORVA_PLACEHOLDER_log 1
#define KORVA_PLACEHOLDER_math 1
#define KORVA_PLACEHOLDER_mesh 1
#define KORVA_PLACEHOLDER_microphone 1
#define KORVA_PLACEHOLDER_music 1
#define KORVA_PLACEHOLDER_navigation 1
#define KORVA_PLACEHOLDER_network 1
#define KORVA_PLACEHOLDER_object 1
#define KORVA_PLACEHOLDER_pixelmap 1
#define KORVA_PLACEHOLDER_projector 1
#define KORVA_PLACEHOLDER_scene 1
#define KORVA_PLACEHOLDER_sensor 1
#define KORVA_PLACEHOLDER_server 1
#define KORVA_PLACEHOLDER_session 1
#define KORVA_PLACEHOLDER_sfx 1
#define KORVA_PLACEHOLDER_shape 1
#define KORVA_PLACEHOLDER_sound 1
#define KORVA_PLACEHOLDER_string 1
#define KORVA_PLACEHOLDER_system 1
#define KORVA_PLACEHOLDER_table 1
#define KORVA_PLACEHOLDER_user 1
#define KORVA_PLACEHOLDER_video 1
#define KORVA_PLACEHOLDER_xml 1

namespace {

constexpr u32 kLogCategoryScripting = 5;

}  // namespace

#define KORVA_PLACEHOLDER_0(family, name)
#define KORVA_PLACEHOLDER_1(family, name)                                                 \
    i32 AIAPI::family::name(i32, const OVXX::AIVariable*, OVXX::AIVariable*) {            \
        Log::Warning(kLogCategoryScripting, #family "." #name " is not implemented yet"); \
        return 0;                                                                         \
    }
#define KORVA_PLACEHOLDER_SELECT(enabled, family, name) KORVA_PLACEHOLDER_##enabled(family, name)
#define KORVA_PLACEHOLDER_IF(enabled, family, name) KORVA_PLACEHOLDER_SELECT(enabled, family, name)

#define KORVA_API_FN(family, name) KORVA_PLACEHOLDER_IF(KORVA_PLACEHOLDER_##family, family, name)
#define KORVA_API_SHARED(family, name, impl)
#define KORVA_API_RESERVED(family, slot, key)
#include "EngineCore/HighLevel/AI/ScriptAPISlotList.inl"
#undef KORVA_API_FN
#undef KORVA_API_SHARED
#undef KORVA_API_RESERVED
