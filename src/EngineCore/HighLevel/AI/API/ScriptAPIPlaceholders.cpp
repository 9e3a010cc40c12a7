// Stand-in implementations of the script API functions not written yet:
// each logs a warning naming itself and writes no result.
//
// A written function is listed below as KORVA_DONE_<family>_<name>; a
// family written whole is listed as KORVA_DONE_<family>. Both expand to
// KORVA_DONE, which the probe below detects.

#include "EngineCore/HighLevel/AI/API/ScriptAPIPlaceholders.h"

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"

// What matters is the comma: when this expands inside a macro argument list it becomes two
// arguments and moves the 1 into second place, where KORVA_SECOND picks it up. The tilde only
// fills the first place and never reaches the compiled code. Parentheses around the pair would
// hide the comma and break the probe.
#define KORVA_DONE ~, 1

// ---- written functions

// application: game, users, frame timing, platform queries
#define KORVA_DONE_application_getName KORVA_DONE
// An entry here and a function body elsewhere go together. A body without its entry would be
// defined a second time by the placeholder below, while an entry without a body leaves the
// function declared but undefined. The name must match the slot list exactly, since an entry with
// another spelling is never looked up and changes nothing.
#define KORVA_DONE_application_getPackDirectory KORVA_DONE
#define KORVA_DONE_application_getUserCount KORVA_DONE
#define KORVA_DONE_application_getUserAt KORVA_DONE
#define KORVA_DONE_application_getUser KORVA_DONE
#define KORVA_DONE_application_getCurrentUser KORVA_DONE
#define KORVA_DONE_application_isPersistentStorageAvailable KORVA_DONE
#define KORVA_DONE_application_getPlatformStateA KORVA_DONE
#define KORVA_DONE_application_getPlatformStateB KORVA_DONE
#define KORVA_DONE_application_getPlatformStateC KORVA_DONE
#define KORVA_DONE_application_getPlatformStateD KORVA_DONE
#define KORVA_DONE_application_getLastFrameTime KORVA_DONE
#define KORVA_DONE_application_getAverageFrameTime KORVA_DONE
#define KORVA_DONE_application_setMinFrameTime KORVA_DONE
#define KORVA_DONE_application_setMaxFrameTime KORVA_DONE
#define KORVA_DONE_application_getTotalFrameTime KORVA_DONE
#define KORVA_DONE_application_setTotalFrameTime KORVA_DONE
#define KORVA_DONE_application_setFrameTimeAverageSampleCount KORVA_DONE
#define KORVA_DONE_application_setFrameTimeFactor KORVA_DONE
#define KORVA_DONE_application_getFrameTimeFactor KORVA_DONE
#define KORVA_DONE_application_restart KORVA_DONE
#define KORVA_DONE_application_quit KORVA_DONE
#define KORVA_DONE_application_getPlatformStateE KORVA_DONE
#define KORVA_DONE_application_flushEvents KORVA_DONE
#define KORVA_DONE_application_createUser KORVA_DONE
#define KORVA_DONE_application_destroyUser KORVA_DONE
#define KORVA_DONE_application_getIdentifier KORVA_DONE
#define KORVA_DONE_application_openPersistentStorage KORVA_DONE
#define KORVA_DONE_application_isNativePluginRegistered KORVA_DONE
// application: the current user
#define KORVA_DONE_application_getCurrentUserScene KORVA_DONE
// The application family has no entry of its own, so only names listed one by one count as
// written. A name of this family in the slot list but not here gets a placeholder.
#define KORVA_DONE_application_getCurrentUserSceneName KORVA_DONE
#define KORVA_DONE_application_setCurrentUserScene KORVA_DONE
#define KORVA_DONE_application_getCurrentUserSceneTaggedObject KORVA_DONE
#define KORVA_DONE_application_startCurrentUserScenePreloading KORVA_DONE
#define KORVA_DONE_application_getCurrentUserScenePreloadingStatus KORVA_DONE
#define KORVA_DONE_application_getCurrentUserDefaultCamera KORVA_DONE
#define KORVA_DONE_application_getCurrentUserActiveCamera KORVA_DONE
#define KORVA_DONE_application_setCurrentUserActiveCamera KORVA_DONE
#define KORVA_DONE_application_resetCurrentUserActiveCamera KORVA_DONE
#define KORVA_DONE_application_getCurrentUserViewportAspectRatio KORVA_DONE
#define KORVA_DONE_application_getCurrentUserViewportWidth KORVA_DONE
#define KORVA_DONE_application_getCurrentUserViewportHeight KORVA_DONE
#define KORVA_DONE_application_saveCurrentUserViewportToFile KORVA_DONE
#define KORVA_DONE_application_getCurrentUserAIVariable KORVA_DONE
#define KORVA_DONE_application_setCurrentUserAIVariable KORVA_DONE
#define KORVA_DONE_application_getCurrentUserAIState KORVA_DONE
#define KORVA_DONE_application_getCurrentUserEnvironmentVariableCount KORVA_DONE
#define KORVA_DONE_application_getCurrentUserEnvironmentVariableNameAt KORVA_DONE
#define KORVA_DONE_application_setCurrentUserEnvironmentVariable KORVA_DONE
#define KORVA_DONE_application_getCurrentUserEnvironmentVariable KORVA_DONE
#define KORVA_DONE_application_unsetCurrentUserEnvironmentVariable KORVA_DONE
#define KORVA_DONE_application_clearCurrentUserEnvironment KORVA_DONE
#define KORVA_DONE_application_saveCurrentUserEnvironment KORVA_DONE
#define KORVA_DONE_application_setCurrentUserEnvironmentName KORVA_DONE
#define KORVA_DONE_application_setCurrentUserEnvironmentTitle KORVA_DONE
#define KORVA_DONE_application_setCurrentUserEnvironmentDescription KORVA_DONE
#define KORVA_DONE_application_loadCurrentUserEnvironment KORVA_DONE
#define KORVA_DONE_application_getCurrentUserEnvironmentVariableStatus KORVA_DONE
#define KORVA_DONE_application_saveCurrentUserEnvironmentVariable KORVA_DONE
#define KORVA_DONE_application_loadCurrentUserEnvironmentVariable KORVA_DONE
#define KORVA_DONE_application_setEnvironmentServerAddress KORVA_DONE
#define KORVA_DONE_application_getEnvironmentServerAddress KORVA_DONE
#define KORVA_DONE_application_getCurrentUserEnvironmentName KORVA_DONE
// application: options, movies, resident resources
#define KORVA_DONE_application_playMovieFile KORVA_DONE
#define KORVA_DONE_application_playMovie KORVA_DONE
#define KORVA_DONE_application_stopMovie KORVA_DONE
#define KORVA_DONE_application_isMoviePlaying KORVA_DONE
#define KORVA_DONE_application_keepModelLoaded KORVA_DONE
#define KORVA_DONE_application_keepResourceLoaded KORVA_DONE
#define KORVA_DONE_application_isModelLoaded KORVA_DONE
#define KORVA_DONE_application_isResourceLoaded KORVA_DONE
#define KORVA_DONE_application_setOption KORVA_DONE
#define KORVA_DONE_application_getOption KORVA_DONE
#define KORVA_DONE_application_isModelReferenced KORVA_DONE
#define KORVA_DONE_application_isResourceReferenced KORVA_DONE
#define KORVA_DONE_application_preloadResource KORVA_DONE
#define KORVA_DONE_application_getLoadedModelCount KORVA_DONE
#define KORVA_DONE_application_getLoadedResourceCount KORVA_DONE

// user: state, rendering, cameras, AI models, environment
#define KORVA_DONE_user_getSceneName KORVA_DONE
// The user family is listed by name as well, so a function added to it in the slot list stays a
// placeholder until it has a line here.
#define KORVA_DONE_user_isLocal KORVA_DONE
#define KORVA_DONE_user_getID KORVA_DONE
#define KORVA_DONE_user_setReferencedObject KORVA_DONE
#define KORVA_DONE_user_getReferencedObject KORVA_DONE
#define KORVA_DONE_user_setFactorA KORVA_DONE
#define KORVA_DONE_user_getFactorA KORVA_DONE
#define KORVA_DONE_user_setFactorB KORVA_DONE
#define KORVA_DONE_user_getFactorB KORVA_DONE
#define KORVA_DONE_user_setCustomValue KORVA_DONE
#define KORVA_DONE_user_getCustomValue KORVA_DONE
#define KORVA_DONE_user_setViewport KORVA_DONE
#define KORVA_DONE_user_getViewport KORVA_DONE
#define KORVA_DONE_user_setBufferClearMode KORVA_DONE
#define KORVA_DONE_user_getBufferClearMode KORVA_DONE
#define KORVA_DONE_user_setRenderingEnabled KORVA_DONE
#define KORVA_DONE_user_isRenderingEnabled KORVA_DONE
#define KORVA_DONE_user_setRenderingPriority KORVA_DONE
#define KORVA_DONE_user_getRenderingPriority KORVA_DONE
#define KORVA_DONE_user_getActiveCamera KORVA_DONE
#define KORVA_DONE_user_setActiveCamera KORVA_DONE
#define KORVA_DONE_user_getScene KORVA_DONE
#define KORVA_DONE_user_getScenePreloadingProgress KORVA_DONE
#define KORVA_DONE_user_getAIModelCount KORVA_DONE
#define KORVA_DONE_user_getAIModelNameAt KORVA_DONE
#define KORVA_DONE_user_hasAIModel KORVA_DONE
#define KORVA_DONE_user_hasAIEventHandler KORVA_DONE
#define KORVA_DONE_user_getAIState KORVA_DONE
#define KORVA_DONE_user_clearEnvironment KORVA_DONE
#define KORVA_DONE_user_saveEnvironment KORVA_DONE
#define KORVA_DONE_user_loadEnvironment KORVA_DONE
#define KORVA_DONE_user_getEnvironmentStatus KORVA_DONE
#define KORVA_DONE_user_getSaveEnvironmentResult KORVA_DONE
#define KORVA_DONE_user_getLoadEnvironmentResult KORVA_DONE
#define KORVA_DONE_user_setEnvironmentName KORVA_DONE
#define KORVA_DONE_user_getEnvironmentName KORVA_DONE
#define KORVA_DONE_user_setEnvironmentTitle KORVA_DONE
#define KORVA_DONE_user_getEnvironmentTitle KORVA_DONE
#define KORVA_DONE_user_setEnvironmentDescription KORVA_DONE
#define KORVA_DONE_user_getEnvironmentDescription KORVA_DONE
#define KORVA_DONE_user_getEnvironmentVariableCount KORVA_DONE
#define KORVA_DONE_user_getEnvironmentVariableNameAt KORVA_DONE
#define KORVA_DONE_user_setEnvironmentVariable KORVA_DONE
#define KORVA_DONE_user_getEnvironmentVariable KORVA_DONE
#define KORVA_DONE_user_unsetEnvironmentVariable KORVA_DONE
#define KORVA_DONE_user_saveEnvironmentVariable KORVA_DONE
#define KORVA_DONE_user_loadEnvironmentVariable KORVA_DONE
#define KORVA_DONE_user_getEnvironmentVariableStatus KORVA_DONE
#define KORVA_DONE_user_sendEvent KORVA_DONE
#define KORVA_DONE_user_postEvent KORVA_DONE
#define KORVA_DONE_user_sendEventImmediate KORVA_DONE
#define KORVA_DONE_user_addAIModel KORVA_DONE
#define KORVA_DONE_user_removeAIModel KORVA_DONE
#define KORVA_DONE_user_getAIVariable KORVA_DONE
#define KORVA_DONE_user_setAIVariable KORVA_DONE
#define KORVA_DONE_user_setScene KORVA_DONE
#define KORVA_DONE_user_preloadScene KORVA_DONE

// table, hashtable, string, xml: whole families
#define KORVA_DONE_table KORVA_DONE
// A family entry marks every name of that family as written, including names added to the slot
// list later. Such a new function gets no placeholder, so its body has to exist at once.
#define KORVA_DONE_hashtable KORVA_DONE
#define KORVA_DONE_string KORVA_DONE
#define KORVA_DONE_xml KORVA_DONE

// dynamics: whole family
#define KORVA_DONE_dynamics KORVA_DONE

// animation, camera, collider, group: whole families
#define KORVA_DONE_animation KORVA_DONE
#define KORVA_DONE_camera KORVA_DONE
#define KORVA_DONE_collider KORVA_DONE
#define KORVA_DONE_group KORVA_DONE

// system, cache, video, debug: whole families
#define KORVA_DONE_system KORVA_DONE
#define KORVA_DONE_cache KORVA_DONE
#define KORVA_DONE_video KORVA_DONE
#define KORVA_DONE_debug KORVA_DONE

// sound: whole family
#define KORVA_DONE_sound KORVA_DONE
// math, log: whole families
#define KORVA_DONE_math KORVA_DONE
#define KORVA_DONE_log KORVA_DONE
// pixelmap, mesh: whole families
#define KORVA_DONE_pixelmap KORVA_DONE
#define KORVA_DONE_mesh KORVA_DONE
// object: identity, hierarchy, state flags, events, AI models
#define KORVA_DONE_object_getIDString KORVA_DONE
// These entries overlap with the entry for the whole object family further down. For these names
// both probes give 1, the case that KORVA_OR_11 handles.
#define KORVA_DONE_object_isEqualTo KORVA_DONE
#define KORVA_DONE_object_isKindOf KORVA_DONE
#define KORVA_DONE_object_hasController KORVA_DONE
#define KORVA_DONE_object_getScene KORVA_DONE
#define KORVA_DONE_object_getParent KORVA_DONE
#define KORVA_DONE_object_setParent KORVA_DONE
#define KORVA_DONE_object_getModelName KORVA_DONE
#define KORVA_DONE_object_enableDistanceClipping KORVA_DONE
#define KORVA_DONE_object_setDistanceClippingThresholds KORVA_DONE
#define KORVA_DONE_object_setDistanceClippingFadeTime KORVA_DONE
#define KORVA_DONE_object_setCanBeReflected KORVA_DONE
#define KORVA_DONE_object_setCanBeRefracted KORVA_DONE
#define KORVA_DONE_object_canBeReflected KORVA_DONE
#define KORVA_DONE_object_canBeRefracted KORVA_DONE
#define KORVA_DONE_object_sendEvent KORVA_DONE
#define KORVA_DONE_object_postEvent KORVA_DONE
#define KORVA_DONE_object_isActive KORVA_DONE
#define KORVA_DONE_object_setVisible KORVA_DONE
#define KORVA_DONE_object_isVisible KORVA_DONE
#define KORVA_DONE_object_addAIModel KORVA_DONE
#define KORVA_DONE_object_removeAIModel KORVA_DONE
#define KORVA_DONE_object_getAIModelCount KORVA_DONE
#define KORVA_DONE_object_getAIModelNameAt KORVA_DONE
#define KORVA_DONE_object_hasAIModel KORVA_DONE
#define KORVA_DONE_object_hasAIVariable KORVA_DONE
#define KORVA_DONE_object_getAIVariable KORVA_DONE
#define KORVA_DONE_object_setAIVariable KORVA_DONE
#define KORVA_DONE_object_getAIState KORVA_DONE
#define KORVA_DONE_object_setSoundBank KORVA_DONE
#define KORVA_DONE_object_setAnimBank KORVA_DONE
#define KORVA_DONE_object_getChildCount KORVA_DONE
#define KORVA_DONE_object_getChildAt KORVA_DONE
#define KORVA_DONE_object_setPickable KORVA_DONE
#define KORVA_DONE_object_setUserValues KORVA_DONE
#define KORVA_DONE_object_setUpdateOnlyInView KORVA_DONE
#define KORVA_DONE_object_setParentJoint KORVA_DONE
#define KORVA_DONE_object_clearParentJoint KORVA_DONE
#define KORVA_DONE_object_retainNativePointer KORVA_DONE
#define KORVA_DONE_object_getHandleFromNativePointer KORVA_DONE
#define KORVA_DONE_object_releaseNativePointer KORVA_DONE
#define KORVA_DONE_object_setSuspended KORVA_DONE
#define KORVA_DONE_object_sendEventImmediate KORVA_DONE
#define KORVA_DONE_object_setDebugListed KORVA_DONE
#define KORVA_DONE_object_isDebugListed KORVA_DONE
// object: transforms, options, bounds; the family is complete
#define KORVA_DONE_object KORVA_DONE
// scene: users, objects, tags, runtime objects, events
#define KORVA_DONE_scene_getName KORVA_DONE
// The scene family has no entry for the whole, so each of its functions depends on its own line.
#define KORVA_DONE_scene_getUserCount KORVA_DONE
#define KORVA_DONE_scene_getUserAt KORVA_DONE
#define KORVA_DONE_scene_sendEventToAllObjects KORVA_DONE
#define KORVA_DONE_scene_sendEventToAllUsers KORVA_DONE
#define KORVA_DONE_scene_getTaggedObjectCount KORVA_DONE
#define KORVA_DONE_scene_getTaggedObjectAt KORVA_DONE
#define KORVA_DONE_scene_getTaggedObjectTagAt KORVA_DONE
#define KORVA_DONE_scene_getTaggedObject KORVA_DONE
#define KORVA_DONE_scene_getObjectTag KORVA_DONE
#define KORVA_DONE_scene_setObjectTag KORVA_DONE
#define KORVA_DONE_scene_createRuntimeObject KORVA_DONE
#define KORVA_DONE_scene_destroyRuntimeObject KORVA_DONE
#define KORVA_DONE_scene_duplicateRuntimeObject KORVA_DONE
#define KORVA_DONE_scene_getObjectCount KORVA_DONE
#define KORVA_DONE_scene_getObjectAt KORVA_DONE
// scene: ray casts
#define KORVA_DONE_scene_castRayColliders KORVA_DONE
// Names are matched whole, never by prefix: the entry for castRayColliders does not cover
// castRayCollidersEx, so each variant needs its own line.
#define KORVA_DONE_scene_castRayCollidersEx KORVA_DONE
#define KORVA_DONE_scene_castRayCollidersWithMask KORVA_DONE
#define KORVA_DONE_scene_castRayCollidersWithMaskEx KORVA_DONE
#define KORVA_DONE_scene_castRaySensors KORVA_DONE
#define KORVA_DONE_scene_castRaySensorsWithMask KORVA_DONE
#define KORVA_DONE_scene_castRaySensorsWithMaskRange KORVA_DONE
#define KORVA_DONE_scene_castRayCollidersTest KORVA_DONE

// input, navigation, music, microphone, network, server, session: whole
// families
#define KORVA_DONE_input KORVA_DONE
// The order of entries is free, because they are looked up when the slot list is expanded. They
// only have to stand above the first include of that list.
#define KORVA_DONE_navigation KORVA_DONE
#define KORVA_DONE_music KORVA_DONE
#define KORVA_DONE_microphone KORVA_DONE
#define KORVA_DONE_network KORVA_DONE
#define KORVA_DONE_server KORVA_DONE
#define KORVA_DONE_session KORVA_DONE

// ---- the probe: 1 when KORVA_DONE_<family>_<name> or KORVA_DONE_<family>
// expands to KORVA_DONE, else 0

#define KORVA_SECOND(a, b, ...) b
// The argument is expanded first and then split again at its commas. For a listed name the call
// becomes KORVA_SECOND(~, 1, 0, ~) and yields 1. An unlisted name is not a macro and stays a
// single token, so the call becomes KORVA_SECOND(token, 0, ~) and yields 0. The last tilde keeps
// the variadic part from being empty in that second case.
#define KORVA_PROBE(...) KORVA_SECOND(__VA_ARGS__, 0, ~)
// A truth table for the two probes, written as macros because the result must be a bare digit. It
// is pasted into a macro name later, which an expression such as 0 || 1 would not allow.
#define KORVA_OR_00 0
#define KORVA_OR_01 1
#define KORVA_OR_10 1
#define KORVA_OR_11 1
// Pasting with ## uses its operands unexpanded, so this macro must receive finished digits.
#define KORVA_OR_(a, b) KORVA_OR_##a##b
// This extra level lets both arguments expand to 0 or 1 before KORVA_OR_ pastes them. Without it
// the text of the KORVA_PROBE calls would be pasted instead of their results.
#define KORVA_OR(a, b) KORVA_OR_(a, b)
// Asks for the single name and for the whole family, and either is enough. For user and getID the
// probes give 1 and 0, so KORVA_OR_10 yields 1; for any name in sound the family probe alone gives
// 1. With neither entry the result is KORVA_OR_00, which is 0.
#define KORVA_IS_DONE(family, name) \
    KORVA_OR(KORVA_PROBE(KORVA_DONE_##family##_##name), KORVA_PROBE(KORVA_DONE_##family))

namespace {

constexpr u32 kLogCategoryScripting = 5;

// Built at compile time by including the slot list with its three macros defined to give one
// element each, so an element's index is its slot number. The leading false takes slot 0 and puts
// the first list line at index 1. A shared slot is judged by impl, the function it stands for, not
// by its own name. Reserved slots are false. More lines than kTableSize allows fail to compile,
// while missing ones at the end would read as false.
constexpr bool kPlaceholder[ScriptAPI::kTableSize] = {
    false,
#define KORVA_API_FN(family, name) !KORVA_IS_DONE(family, name),
#define KORVA_API_SHARED(family, name, impl) !KORVA_IS_DONE(family, impl),
#define KORVA_API_RESERVED(family, slot, key) false,
#include "EngineCore/HighLevel/AI/ScriptAPISlotList.inl"
#undef KORVA_API_FN
#undef KORVA_API_SHARED
#undef KORVA_API_RESERVED
};

}  // namespace

// The bound is tested before the table is read, so any number may be passed. False does not prove
// that a slot has a written function: slot 0, reserved slots and numbers past the table give false
// too.
bool ScriptAPI::HoldsPlaceholder(u32 slot) {
    return slot < kTableSize && kPlaceholder[slot];
}

// Chosen for a written function. It expands to nothing, since the body is defined elsewhere and a
// second one would clash with it.
#define KORVA_PLACEHOLDER_1(family, name)
// Defines the function itself. The stringized parts and the literals join into one text at compile
// time, so family scene and name x would log "scene.x is not implemented yet". The parameters have
// no names because they are not used; the results stay untouched and the return value is 0. The
// warning comes on each call, not just the first.
#define KORVA_PLACEHOLDER_0(family, name)                                                 \
    i32 AIAPI::family::name(i32, const OVXX::AIVariable*, OVXX::AIVariable*) {            \
        Log::Warning(kLogCategoryScripting, #family "." #name " is not implemented yet"); \
        return 0;                                                                         \
    }
// Pastes the digit onto the macro name, so done must already be 0 or 1 here.
#define KORVA_PLACEHOLDER_SELECT(done, family, name) KORVA_PLACEHOLDER_##done(family, name)
// The extra level that makes this so: done is not next to ## here, so KORVA_IS_DONE is worked out
// before KORVA_PLACEHOLDER_SELECT sees it.
#define KORVA_PLACEHOLDER_IF(done, family, name) KORVA_PLACEHOLDER_SELECT(done, family, name)

// Second pass over the same slot list, this time producing function bodies instead of table
// elements. Both passes use KORVA_IS_DONE, so the table and the bodies agree on which functions
// are placeholders. For user and getID the digit is 1 and nothing is produced; a name with digit 0
// gets a body. The pass stands outside the unnamed namespace because it defines members of AIAPI
// by their qualified names.
#define KORVA_API_FN(family, name) KORVA_PLACEHOLDER_IF(KORVA_IS_DONE(family, name), family, name)
// A shared slot produces no body: it stands for impl, and a body under its own name would not be
// the function the table judged.
#define KORVA_API_SHARED(family, name, impl)
// Reserved slots name no function, so there is nothing to define. The macro must still exist, or
// the list's lines that use it would be left in the code unexpanded.
#define KORVA_API_RESERVED(family, slot, key)
#include "EngineCore/HighLevel/AI/ScriptAPISlotList.inl"
#undef KORVA_API_FN
#undef KORVA_API_SHARED
#undef KORVA_API_RESERVED
