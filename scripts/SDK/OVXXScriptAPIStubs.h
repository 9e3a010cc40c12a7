/*
 * Turns a C++ member call into a call through the engine's published function table. A handler
 * calls a stub on a family object, the stub names a slot and a result count, and InvokeScriptAPI
 * packs the arguments, looks the slot up and hands the results back. The structs hold no data, so
 * the shared state is the published table, looked up on each call; until it is published a call
 * does nothing and its results stay nil. The table function gets the argument count but not the
 * room for results, so the number in InvokeScriptAPI<N> must cover all the values it writes.
 */
#pragma once

// Script API call stubs: one struct per family, each stub named after its
// function. The family objects of OVXXFamilies.h derive from them, so
// OVXX::table.getAt(t, i) calls a stub. Every stub runs InvokeScriptAPI, the
// sequence handlers also run in place.

#include <type_traits>

#include "SDK/OVXXScriptAPICall.h"

namespace OVXX {

// Compile-time check for the stubs that take a parameter pack. There the argument types are
// deduced, so nothing is converted to AIVariable on the way in, as it could be for a stub with
// named AIVariable parameters. A float or a whole AIResults record passed by mistake is stopped
// here, with the stub's own message.
template <class... Arguments>
constexpr bool AllValues() {
    // The parameters are deduced from const A&, so const and references are already gone and a
    // const AIVariable still matches. An empty pack folds to true, which is why the callers also
    // check the number of arguments.
    return (std::is_same_v<Arguments, AIVariable> && ...);
}

// Largest record a stub hands back: table.getRangeAt asks for at most this.
constexpr int kMaxRangeResults = 32;

// Clip playback calls. The setters hand back nothing, so a handler can't tell from the call
// whether it took effect; it has to read the state again. Playback mode and key frame each have a
// reader with two arguments and a setter with those two plus a value, while speed and current clip
// have just the setter here.
struct AnimationStubs {
    // Min and max of a clip's range are two separate slots with the same arguments, so reading a
    // range costs two table calls. If one slot is empty its value is nil while the other may still
    // be valid, so check both before computing with them.
    AIVariable getClipKeyFrameRangeMax(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::animation_getClipKeyFrameRangeMax, a0, a1);
    }
    // The HUD animations' clip playback.
    void setPlaybackSpeed(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        // InvokeScriptAPI<0> gives the table function no room for a result. If the function behind
        // a slot starts to return a value, both this number and the stub's return type have to
        // change.
        InvokeScriptAPI<0>(Slot::animation_setPlaybackSpeed, a0, a1, a2);
    }
    // Takes the same three arguments as setPlaybackSpeed, setCurrentClip and setPlaybackKeyFrame.
    // Swapping one of these stubs for another still compiles, so the slot name in the body is the
    // only thing that tells them apart.
    void setPlaybackMode(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::animation_setPlaybackMode, a0, a1, a2);
    }
    void setCurrentClip(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::animation_setCurrentClip, a0, a1, a2);
    }
    // Takes two values where the clip playback setters take three. The count is passed on to the
    // table function as it stands, so a third value can't be added here without checking what the
    // function does with it.
    void setObjectChannel(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::animation_setObjectChannel, a0, a1);
    }
    AIVariable getClipKeyFrameRangeMin(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::animation_getClipKeyFrameRangeMin, a0, a1);
    }
    // Moves playback to a key frame in one call and reports nothing back. Read the position with
    // getPlaybackKeyFrame, which takes the first two arguments and returns the third's
    // counterpart.
    void setPlaybackKeyFrame(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::animation_setPlaybackKeyFrame, a0, a1, a2);
    }
    AIVariable getPlaybackKeyFrame(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::animation_getPlaybackKeyFrame, a0, a1);
    }
    // Rift units, the unit kinds' controllers and boat units.
    void setEnabled(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::animation_setEnabled, a0, a1);
    }
    // Uses the same two-argument form as setEnabled above, but it is a separate slot: switching
    // one leaves the other call unmade, so a handler that needs both must make both calls.
    void setIgnoreScaleChannels(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::animation_setIgnoreScaleChannels, a0, a1);
    }
    // The worker's stone taking up the body's playback.
    AIVariable getPlaybackMode(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::animation_getPlaybackMode, a0, a1);
    }
    // The iron ball's landing clip.
    AIVariable getPlaybackKeyFrameEnd(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::animation_getPlaybackKeyFrameEnd, a0, a1);
    }
};

// Camera projection and lens settings. The two projection calls return three values as one
// AIResults<3>, and the lens getters return a single value. Field of view and far distance can be
// read and written here, so they can be saved and put back; the near distance can only be read
// through these stubs.
struct CameraStubs {
    AIResults<3> projectPoint(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                              const AIVariable& a3) const {
        // Four arguments go in and three come out, the same shape as unprojectPoint. The two stubs
        // are opposite directions, and since their types are equal the compiler won't notice when
        // one is used for the other.
        return InvokeScriptAPI<3>(Slot::camera_projectPoint, a0, a1, a2, a3);
    }
    // Screen point to world point.
    AIResults<3> unprojectPoint(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                const AIVariable& a3) const {
        return InvokeScriptAPI<3>(Slot::camera_unprojectPoint, a0, a1, a2, a3);
    }
    // Game camera: field of view in degrees, clip distances.
    AIVariable getFieldOfView(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::camera_getFieldOfView, a0);
    }
    // To restore the lens later, keep what getFieldOfView returned before this call. With an empty
    // slot that saved value is nil, so test it before sending it back here.
    void setFieldOfView(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::camera_setFieldOfView, a0, a1);
    }
    AIVariable getFarClipDistance(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::camera_getFarClipDistance, a0);
    }
    void setFarClipDistance(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::camera_setFarClipDistance, a0, a1);
    }
    AIVariable getNearClipDistance(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::camera_getNearClipDistance, a0);
    }
};

// Diagnostic calls that hand back nothing. With no table published they do nothing apart from the
// one logged miss for their slot, so a handler's logic can't depend on them.
struct DebugStubs {
    void compileShaderList(const AIVariable& a0) const { InvokeScriptAPI<0>(Slot::debug_compileShaderList, a0); }
    // Meteor shower.
    template <class... A>
    void drawLine(const A&... a) const {
        // Exactly ten values are needed, not a range: nine or eleven both fail to compile. The
        // pack replaces ten named parameters, and the type check keeps a plain float from reaching
        // the packing step.
        static_assert(AllValues<A...>() && sizeof...(A) == 10, "debug.drawLine takes 10 values");
        InvokeScriptAPI<0>(Slot::debug_drawLine, a...);
    }
};

// Physics calls on bodies and joints. Switches and limits are setters with no result, the create
// calls return one value to test, and contact data comes back as records of three. Spaces are
// passed in two ways: addLinearImpulse takes a u8 and wraps it, while the velocity setters and the
// joint setters expect an AIVariable that already holds the number.
struct DynamicsStubs {
    void setEnabled(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::dynamics_setEnabled, a0, a1);
    }
    // A switch of its own beside setEnabled and setIdle. The three go to different slots and the
    // stubs keep no link between them, so a handler that wants a body fully out of play has to
    // decide on each one.
    void setCollisionsEnabled(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::dynamics_setCollisionsEnabled, a0, a1);
    }
    void setIdle(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::dynamics_setIdle, a0, a1);
    }
    void setPositionLimitsEnabled(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::dynamics_setPositionLimitsEnabled, a0, a1);
    }
    // Category and mask bits are set one at a time, by one call per bit. Changing several bits
    // therefore takes several calls, and the setup is only complete after the last one. The sensor
    // family has its own pair with one more argument.
    void setCollisionCategoryBit(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::dynamics_setCollisionCategoryBit, a0, a1, a2);
    }
    void setCollisionMaskBit(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::dynamics_setCollisionMaskBit, a0, a1, a2);
    }
    // Five arguments, passed on as they are. The space isn't converted here as it is in
    // addLinearImpulse, so it must already be an AIVariable, for example one made with
    // MakeNumber(0) for global.
    void setLinearVelocity(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                           const AIVariable& a4) const {
        InvokeScriptAPI<0>(Slot::dynamics_setLinearVelocity, a0, a1, a2, a3, a4);
    }
    AIVariable getTimeSinceLastCollision(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::dynamics_getTimeSinceLastCollision, a0);
    }
    // Read this count before asking for contact positions or normals. With an empty slot it is nil
    // rather than zero, so a loop should get its limit from a checked number.
    AIVariable getLastCollisionContactCount(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::dynamics_getLastCollisionContactCount, a0);
    }
    // Returns x, y and z together, so one point costs one table call. The normal is a separate
    // slot with the same two arguments; pass the same index to both stubs to keep a point and its
    // normal together.
    AIResults<3> getLastCollisionContactPositionAt(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<3>(Slot::dynamics_getLastCollisionContactPositionAt, a0, a1);
    }
    AIResults<3> getLastCollisionContactNormalAt(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<3>(Slot::dynamics_getLastCollisionContactNormalAt, a0, a1);
    }
    // Ragdolls: bodies, joints and velocities.
    AIVariable createSphereBody(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::dynamics_createSphereBody, a0, a1);
    }
    // Boxes and capsules take four arguments and spheres two, but each create call returns a
    // single value. Ignoring that value compiles, so a failed creation goes unseen unless the
    // caller looks at it.
    AIVariable createBoxBody(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                             const AIVariable& a3) const {
        return InvokeScriptAPI<1>(Slot::dynamics_createBoxBody, a0, a1, a2, a3);
    }
    AIVariable createCapsuleBody(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                 const AIVariable& a3) const {
        return InvokeScriptAPI<1>(Slot::dynamics_createCapsuleBody, a0, a1, a2, a3);
    }
    void setMass(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::dynamics_setMass, a0, a1);
    }
    // Three values follow a0, with no space argument, unlike the velocity and impulse calls.
    // Passing a space here would be a fifth argument and would not compile.
    void setOffset(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3) const {
        InvokeScriptAPI<0>(Slot::dynamics_setOffset, a0, a1, a2, a3);
    }
    // Linear and angular damping are two slots with the same form. Setting one doesn't send the
    // other, so a body that should slow down in both ways needs both calls.
    void setLinearDamping(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::dynamics_setLinearDamping, a0, a1);
    }
    void setAngularDamping(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::dynamics_setAngularDamping, a0, a1);
    }
    void setFriction(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::dynamics_setFriction, a0, a1);
    }
    void setGravityEnabled(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::dynamics_setGravityEnabled, a0, a1);
    }
    void setMaxAngularSpeed(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::dynamics_setMaxAngularSpeed, a0, a1);
    }
    // Has the same five-argument form as setLinearVelocity, and the compiler can't tell the two
    // apart. The limits on speed are separate too, with setMaxAngularSpeed for this one and
    // setMaxLinearSpeed for the linear velocity.
    void setAngularVelocity(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                            const AIVariable& a4) const {
        InvokeScriptAPI<0>(Slot::dynamics_setAngularVelocity, a0, a1, a2, a3, a4);
    }
    // Creates the joint from three values and returns one. Axes, anchor and limit values are then
    // sent by the setters below in calls of their own, so create first: those setters have nothing
    // to act on before it.
    AIVariable createUniversalJoint(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<1>(Slot::dynamics_createUniversalJoint, a0, a1, a2);
    }
    // Axis or anchor x, y, z in a space (0 global).
    void setUniversalJointAxis1(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                                const AIVariable& a4, const AIVariable& a5) const {
        // Six arguments: two to find the joint, then x, y, z and the space, as in the note above.
        // The space is an AIVariable here, so a raw u8 isn't wrapped for the caller.
        InvokeScriptAPI<0>(Slot::dynamics_setUniversalJointAxis1, a0, a1, a2, a3, a4, a5);
    }
    void setUniversalJointAxis2(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                                const AIVariable& a4, const AIVariable& a5) const {
        InvokeScriptAPI<0>(Slot::dynamics_setUniversalJointAxis2, a0, a1, a2, a3, a4, a5);
    }
    // Uses the same six-argument form as the two axis setters. An axis is a direction and an
    // anchor a point, so swapping the stubs compiles but gives the joint wrong geometry.
    void setUniversalJointAnchor(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                                 const AIVariable& a4, const AIVariable& a5) const {
        InvokeScriptAPI<0>(Slot::dynamics_setUniversalJointAnchor, a0, a1, a2, a3, a4, a5);
    }
    // One limit value of a universal joint's axis, by slot.
    void setUniversalJointValue(Slot slot, const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        // This stub takes its slot from the caller, so the compiler checks only that it is a Slot.
        // Pass a slot whose function takes exactly these three values and writes no result; any
        // other would be called with the wrong arguments, and one that writes a result would have
        // no room for it.
        InvokeScriptAPI<0>(slot, a0, a1, a2);
    }
    // Flood: the bodies the tsunami wave carries.
    void setMaxLinearSpeed(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::dynamics_setMaxLinearSpeed, a0, a1);
    }
    AIVariable isIdle(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::dynamics_isIdle, a0); }
    // Sends five arguments: a0 to a3 and then the space. The space is a u8 so that a handler can
    // pass a plain constant such as 0 for global.
    void addLinearImpulse(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                          u8 space) const {
        // The table takes AIVariable values only, so the u8 is turned into a number first: space 2
        // arrives as 2.0 in the fifth place. A float holds every u8 value exactly, so nothing is
        // lost.
        InvokeScriptAPI<0>(Slot::dynamics_addLinearImpulse, a0, a1, a2, a3,
                           AIVariable::MakeNumber(static_cast<float>(space)));
    }
    // The iron ball's body mass.
    AIVariable getMass(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::dynamics_getMass, a0); }
};

// Application-wide calls: users, frame times, options, movies and resources held in memory. Many
// take no argument and act on the application or the current user, so they need no handle. Stubs
// for one particular user are in UserStubs and need that user's handle as first argument.
struct ApplicationStubs {
    // Packs no arguments, so the table function gets a count of zero. The one result is the
    // caller's link to the new user; keep it, since destroyUser needs a value to name the user.
    AIVariable createUser() const { return InvokeScriptAPI<1>(Slot::application_createUser); }
    AIVariable getUserCount() const { return InvokeScriptAPI<1>(Slot::application_getUserCount); }
    // Looks a user up by position, together with getUserCount. getUser below does it by
    // identifier; both take one AIVariable, so mixing up a position and an identifier compiles and
    // finds the wrong user or none.
    AIVariable getUserAt(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::application_getUserAt, a0); }
    // Tile banks: the scene without a user and the atlases held loaded.
    AIVariable getCurrentUserScene() const { return InvokeScriptAPI<1>(Slot::application_getCurrentUserScene); }
    // Takes three values where keepModelLoaded takes two, so the calls aren't interchangeable.
    // Neither returns a result, and a handler can't learn from the call whether the resource was
    // found.
    void keepResourceLoaded(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::application_keepResourceLoaded, a0, a1, a2);
    }
    // By identifier (end of loading and play).
    AIVariable getUser(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::application_getUser, a0); }
    // Shortcut that needs no user handle. This family has no matching setter; to write a variable,
    // use user.setAIVariable, which needs the user as its first argument.
    AIVariable getCurrentUserAIVariable(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::application_getCurrentUserAIVariable, a0, a1);
    }
    // Total, last and average frame time are three different slots and all come without arguments.
    // Each call asks the table again, so store the value in a local if a calculation uses it more
    // than once and must see the same number.
    AIVariable getTotalFrameTime() const { return InvokeScriptAPI<1>(Slot::application_getTotalFrameTime); }
    // The main menu's quit confirmation.
    void quit() const { InvokeScriptAPI<0>(Slot::application_quit); }
    // The system family has a stub of the same name with its own slot. A result from one says
    // nothing about whether the other slot is filled, so don't treat them as one call.
    AIVariable isPersistentStorageAvailable() const {
        return InvokeScriptAPI<1>(Slot::application_isPersistentStorageAvailable);
    }
    // Takes an option and its value and returns nothing. To check or restore an option, read it
    // with getOption, which takes the option alone.
    void setOption(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::application_setOption, a0, a1);
    }
    AIVariable getOption(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::application_getOption, a0); }
    AIVariable getLastFrameTime() const { return InvokeScriptAPI<1>(Slot::application_getLastFrameTime); }
    // The HUD animations' pixel conversion.
    AIVariable getCurrentUserViewportWidth() const {
        return InvokeScriptAPI<1>(Slot::application_getCurrentUserViewportWidth);
    }
    AIVariable getCurrentUserViewportHeight() const {
        return InvokeScriptAPI<1>(Slot::application_getCurrentUserViewportHeight);
    }
    // Width, height and aspect ratio come from three separate slots. If you compute the ratio from
    // the first two instead, guard against a nil or zero height before dividing.
    AIVariable getCurrentUserViewportAspectRatio() const {
        return InvokeScriptAPI<1>(Slot::application_getCurrentUserViewportAspectRatio);
    }
    // Has no arguments and no result. It acts on the whole application rather than on one
    // receiver, so keep in mind the other handlers whose events may be pending when you call it.
    void flushEvents() const { InvokeScriptAPI<0>(Slot::application_flushEvents); }
    AIVariable getName() const { return InvokeScriptAPI<1>(Slot::application_getName); }
    // Takes only the model, while isResourceReferenced takes two values. An empty slot gives nil,
    // which isn't the same as a real false: treat both as not referenced unless the difference
    // matters.
    AIVariable isModelReferenced(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::application_isModelReferenced, a0);
    }
    AIVariable getPackDirectory() const { return InvokeScriptAPI<1>(Slot::application_getPackDirectory); }
    // Full-screen videos: a movie resource, a movie file, and the resource
    // check of the video manager.
    AIVariable playMovie(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::application_playMovie, a0); }
    // Goes to a different slot from playMovie, for a file instead of a movie resource. Both take
    // one value, so a resource name passed here compiles and reaches the wrong function.
    AIVariable playMovieFile(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::application_playMovieFile, a0);
    }
    AIVariable isResourceReferenced(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::application_isResourceReferenced, a0, a1);
    }
    void setMaxFrameTime(const AIVariable& a0) const { InvokeScriptAPI<0>(Slot::application_setMaxFrameTime, a0); }
    // Unlike most setters of this family it returns a value. Keep the result if later steps depend
    // on the scene change; dropping it compiles without a warning.
    AIVariable setCurrentUserScene(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::application_setCurrentUserScene, a0);
    }
    AIVariable getAverageFrameTime() const { return InvokeScriptAPI<1>(Slot::application_getAverageFrameTime); }
    // Hands back nothing and takes the model and one more value. A second call with another second
    // value goes out as a new request, as the stub doesn't remember what was held before.
    void keepModelLoaded(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::application_keepModelLoaded, a0, a1);
    }
    // Player users removed when a level is cleared.
    void destroyUser(const AIVariable& a0) const { InvokeScriptAPI<0>(Slot::application_destroyUser, a0); }
    // The end of a full-screen video.
    AIVariable isMoviePlaying() const { return InvokeScriptAPI<1>(Slot::application_isMoviePlaying); }
};

// Access to a group's parts by count and position. The count is nil when its slot is empty, so
// convert or check it before using it as a loop limit.
struct GroupStubs {
    AIVariable getSubObjectAt(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::group_getSubObjectAt, a0, a1);
    }
    // paths and units
    AIVariable getSubObjectCount(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::group_getSubObjectCount, a0);
    }
};

// Calls on a hashtable handle, which is the first argument of all stubs here except create.
// Entries can be reached by key or by position: get, set and remove work with a key, and getKeyAt
// and getAt with a position. The stubs keep no copy, so each read goes back to the table function.
struct HashtableStubs {
    AIVariable getSize(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::hashtable_getSize, a0); }
    // A missing key and an empty slot can both look like nil to the caller. Ask contains first
    // when the difference between no entry and no value matters.
    AIVariable get(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::hashtable_get, a0, a1);
    }
    // set and add are separate slots with the same three arguments. Pick the one whose behaviour
    // for an existing key you want; the compiler can't tell that they were swapped.
    void set(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::hashtable_set, a0, a1, a2);
    }
    // Clears the table, although in the standard library the same name asks whether a container is
    // empty. The question is isEmpty here, and since this stub returns void, using it as a
    // condition doesn't compile.
    void empty(const AIVariable& a0) const { InvokeScriptAPI<0>(Slot::hashtable_empty, a0); }
    void add(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::hashtable_add, a0, a1, a2);
    }
    // Takes the key and reports nothing. Removing entries while walking by position can shift the
    // ones that follow, so collect the keys first or walk from the end.
    void remove(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hashtable_remove, a0, a1);
    }
    AIVariable contains(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::hashtable_contains, a0, a1);
    }
    AIVariable create() const { return InvokeScriptAPI<1>(Slot::hashtable_create); }
    AIVariable isEmpty(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::hashtable_isEmpty, a0); }
    // Gives the key at a position, and getAt gives the value at a position. Read both with the
    // same position and without changing the table in between, or key and value may not belong
    // together.
    AIVariable getKeyAt(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::hashtable_getKeyAt, a0, a1);
    }
    AIVariable getAt(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::hashtable_getAt, a0, a1);
    }
    // Wave picking.
    AIVariable getIndex(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::hashtable_getIndex, a0, a1);
    }
};

// The largest family: components, labels, lists, actions and sounds of a user's interface. A
// component has to be obtained before it can be changed, through getComponent, newComponent or a
// walk over children. Nearly all setters return nothing, but a few return one value, such as those
// for container, image and font. Colours are always four values and positions, sizes and UV pairs
// two, so a getter's record fits the matching setter after a0.
struct HudStubs {
    // Generic popups.
    void stopAction(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_stopAction, a0, a1);
    }
    // Takes a0 and two bounds, and getLabelTextVisibleRange returns those two bounds as one
    // record. Reading the range, changing one bound and writing both back is the way to move only
    // one end.
    void setLabelTextVisibleRange(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::hud_setLabelTextVisibleRange, a0, a1, a2);
    }
    AIResults<2> getLabelTextVisibleRange(const AIVariable& a0) const {
        return InvokeScriptAPI<2>(Slot::hud_getLabelTextVisibleRange, a0);
    }
    void setCursorVisible(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setCursorVisible, a0, a1);
    }
    // Returns nothing, unlike newComponent. The caller gets no handle from this call and has to
    // look up the new instance's components afterwards, for example with getComponent.
    void newTemplateInstance(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::hud_newTemplateInstance, a0, a1, a2);
    }
    // Takes two values where newTemplateInstance takes three. Handles to the instance's components
    // that a handler has stored should be dropped at the same time, since the stub can't clear
    // them.
    void destroyTemplateInstance(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_destroyTemplateInstance, a0, a1);
    }
    AIVariable newComponent(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<1>(Slot::hud_newComponent, a0, a1, a2);
    }
    // The usual way to a component handle. A nil answer covers an unknown component as well as an
    // empty slot, so test it before passing it to the setters: they take any AIVariable and report
    // nothing.
    AIVariable getComponent(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::hud_getComponent, a0, a1);
    }
    void setComponentZOrder(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentZOrder, a0, a1);
    }
    AIVariable getComponentZOrder(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getComponentZOrder, a0);
    }
    // This setter returns one value, so the stub asks for one result. Lowering that to zero would
    // leave the table function without room for what it writes.
    AIVariable setComponentContainer(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::hud_setComponentContainer, a0, a1);
    }
    // The origin is a single value here, while position and size are pairs. Keep origin and
    // position apart when copying a component: they are two slots, and both have to be copied for
    // it to land in the same place.
    void setComponentOrigin(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentOrigin, a0, a1);
    }
    AIVariable getComponentOrigin(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getComponentOrigin, a0);
    }
    // Both coordinates go in one call. To move along one axis only, read the pair with
    // getComponentPosition, replace one value and send both again.
    void setComponentPosition(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentPosition, a0, a1, a2);
    }
    AIResults<2> getComponentPosition(const AIVariable& a0) const {
        return InvokeScriptAPI<2>(Slot::hud_getComponentPosition, a0);
    }
    void setComponentSize(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentSize, a0, a1, a2);
    }
    AIResults<2> getComponentSize(const AIVariable& a0) const {
        return InvokeScriptAPI<2>(Slot::hud_getComponentSize, a0);
    }
    void setComponentRotation(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentRotation, a0, a1);
    }
    void setComponentOpacity(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentOpacity, a0, a1);
    }
    AIVariable getComponentOpacity(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getComponentOpacity, a0);
    }
    // The item feedback icons' turn.
    AIVariable getComponentRotation(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getComponentRotation, a0);
    }
    // The reading side is isComponentVisible, which takes the component alone. Visibility, opacity
    // and the active flag each have a slot of their own, so showing a component that was faded out
    // may need more than this call.
    void setComponentVisible(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentVisible, a0, a1);
    }
    // Returns one value, so a caller can find out whether the image was accepted. The name alone
    // can be read back with getComponentBackgroundImageName; offset and scale of the image are
    // separate calls.
    AIVariable setComponentBackgroundImage(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::hud_setComponentBackgroundImage, a0, a1);
    }
    AIVariable getComponentBackgroundImageName(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getComponentBackgroundImageName, a0);
    }
    // Four colour values follow a0, so five arguments go out. getComponentBackgroundColor returns
    // the same number of values, which lets a handler change the opacity value alone by reading,
    // replacing one and writing all four.
    void setComponentBackgroundColor(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                     const AIVariable& a3, const AIVariable& a4) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentBackgroundColor, a0, a1, a2, a3, a4);
    }
    AIResults<4> getComponentBackgroundColor(const AIVariable& a0) const {
        return InvokeScriptAPI<4>(Slot::hud_getComponentBackgroundColor, a0);
    }
    void setComponentForegroundColor(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                     const AIVariable& a3, const AIVariable& a4) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentForegroundColor, a0, a1, a2, a3, a4);
    }
    AIResults<4> getComponentForegroundColor(const AIVariable& a0) const {
        return InvokeScriptAPI<4>(Slot::hud_getComponentForegroundColor, a0);
    }
    // Lets a copied component take over the border of its model: read the four values here and
    // pass them on to setComponentBorderColor after the new component.
    AIResults<4> getComponentBorderColor(const AIVariable& a0) const {
        return InvokeScriptAPI<4>(Slot::hud_getComponentBorderColor, a0);
    }
    // The malus voyager copies its model's border; sprites set theirs.
    void setComponentBorderColor(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                                 const AIVariable& a4) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentBorderColor, a0, a1, a2, a3, a4);
    }
    void setComponentIgnoredByPointer(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentIgnoredByPointer, a0, a1);
    }
    // The offset is a pair and doesn't include the scale. A scrolling or atlas image needs both
    // this and setComponentBackgroundImageUVScale; setting one sends nothing for the other.
    void setComponentBackgroundImageUVOffset(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentBackgroundImageUVOffset, a0, a1, a2);
    }
    AIResults<2> getComponentBackgroundImageUVOffset(const AIVariable& a0) const {
        return InvokeScriptAPI<2>(Slot::hud_getComponentBackgroundImageUVOffset, a0);
    }
    void setComponentBackgroundImageUVScale(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentBackgroundImageUVScale, a0, a1, a2);
    }
    AIResults<2> getComponentBackgroundImageUVScale(const AIVariable& a0) const {
        return InvokeScriptAPI<2>(Slot::hud_getComponentBackgroundImageUVScale, a0);
    }
    void setLabelText(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setLabelText, a0, a1);
    }
    // Returns one value, like setButtonFont and unlike setLabelText. Labels and buttons have
    // separate slots for text, encoding and font, so the label stub can't stand in for the button
    // one.
    AIVariable setLabelFont(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::hud_setLabelFont, a0, a1);
    }
    void setButtonText(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setButtonText, a0, a1);
    }
    void setButtonTextEncoding(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setButtonTextEncoding, a0, a1);
    }
    // The credits labels.
    void setComponentAspectRatioCorrected(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentAspectRatioCorrected, a0, a1);
    }
    AIVariable setButtonFont(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::hud_setButtonFont, a0, a1);
    }
    // Hands back nothing, so if the progress may be limited on the way, read what was kept with
    // getProgressValue.
    void setProgressValue(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setProgressValue, a0, a1);
    }
    AIVariable getProgressValue(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getProgressValue, a0);
    }
    // Main menu carousel.
    void finishAllActions(const AIVariable& a0) const { InvokeScriptAPI<0>(Slot::hud_finishAllActions, a0); }
    template <class... A>
    AIVariable callAction(const A&... a) const {
        // At least two values are required and the pack may hold sixteen, so up to fourteen extra
        // values can follow the required ones. The limit counts all arguments, not just the
        // extras.
        static_assert(AllValues<A...>() && VariadicCountFits<2, A...>(), "hud.callAction takes 2 to 16 values");
        return InvokeScriptAPI<1>(Slot::hud_callAction, a...);
    }
    // Use it with getContainerChildAt to walk a container. When children are destroyed or moved on
    // the way, the count read at the start no longer fits, so read it again or walk backwards.
    AIVariable getContainerChildCount(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getContainerChildCount, a0);
    }
    AIVariable getContainerChildAt(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::hud_getContainerChildAt, a0, a1);
    }
    AIVariable getComponentTag(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getComponentTag, a0);
    }
    AIVariable getComponentType(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getComponentType, a0);
    }
    AIVariable isComponentVisible(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_isComponentVisible, a0);
    }
    AIVariable getLabelText(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::hud_getLabelText, a0); }
    // Height, line spacing and letter spacing are three separate settings, each with its getter in
    // this family. A copied label looks the same only if all three are carried over along with
    // font and alignment.
    void setLabelTextHeight(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setLabelTextHeight, a0, a1);
    }
    AIVariable getLabelTextHeight(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getLabelTextHeight, a0);
    }
    void setLabelTextLineSpacing(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setLabelTextLineSpacing, a0, a1);
    }
    AIVariable getLabelFontName(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getLabelFontName, a0);
    }
    AIVariable getLabelTextLineCount(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getLabelTextLineCount, a0);
    }
    // The item feedback overlays copy the shape of their effect component.
    AIVariable getComponentShapeType(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getComponentShapeType, a0);
    }
    // The in-game HUD's atlas walk shapes the multiplier arcs.
    void setComponentShapeType(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentShapeType, a0, a1);
    }
    // The start and end angles of the ellipse are set in two calls, so between them the shape
    // holds one new and one old angle. Make both calls in the same handler.
    void setComponentShapeEllipseStartAngle(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentShapeEllipseStartAngle, a0, a1);
    }
    void setComponentShapeEllipseEndAngle(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentShapeEllipseEndAngle, a0, a1);
    }
    // The in-game HUD's rings copy their angles.
    AIVariable getComponentShapeEllipseStartAngle(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getComponentShapeEllipseStartAngle, a0);
    }
    AIVariable getComponentShapeEllipseEndAngle(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getComponentShapeEllipseEndAngle, a0);
    }
    // The component under the cursor and its container walk.
    AIVariable getUnderCursorComponent(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getUnderCursorComponent, a0);
    }
    // Applied again to its own result, this stub climbs from a component to its outer containers.
    // A loop has to stop at nil; with an empty slot the first step is nil already, so the walk
    // ends at once.
    AIVariable getComponentContainer(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getComponentContainer, a0);
    }
    // Menu screens and notifications.
    void setComponentActive(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentActive, a0, a1);
    }
    void finishAction(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_finishAction, a0, a1);
    }
    // The item carousel's check for a running turn animation.
    AIVariable getActionCount(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::hud_getActionCount, a0); }
    // Reads one action by position, after getActionCount. Pass the result to getActionTag to see
    // which action it is; finishAction and isActionRunning take two values, not this handle alone.
    AIVariable getActionAt(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::hud_getActionAt, a0, a1);
    }
    AIVariable getActionTag(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::hud_getActionTag, a0); }
    AIVariable isActionRunning(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::hud_isActionRunning, a0, a1);
    }
    // Sprites and scrolling labels (the border colour is above).
    void destroyComponent(const AIVariable& a0) const { InvokeScriptAPI<0>(Slot::hud_destroyComponent, a0); }
    // Alignment is two values here, and getLabelTextAlignment returns both in one record. A call
    // with one value doesn't compile, so a caller can't change just one of them by accident.
    void setLabelTextAlignment(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::hud_setLabelTextAlignment, a0, a1, a2);
    }
    void setLabelTextEncoding(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setLabelTextEncoding, a0, a1);
    }
    void setLabelTextMonospaced(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setLabelTextMonospaced, a0, a1);
    }
    void setLabelTextLetterSpacing(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setLabelTextLetterSpacing, a0, a1);
    }
    // Interface sounds of the user's HUD sound bank.
    AIVariable setSoundBank(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::hud_setSoundBank, a0, a1);
    }
    // Four values are needed, against five for sound.play and three for music.play. The three
    // families go to different slots; a HUD sound has to be stopped with stopSound here, not with
    // the stop of another family.
    void playSound(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3) const {
        InvokeScriptAPI<0>(Slot::hud_playSound, a0, a1, a2, a3);
    }
    void stopSound(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_stopSound, a0, a1);
    }
    // Pausing and stopping are separate slots, and a paused sound is continued with resumeSound.
    // The stub doesn't remember that it was called, so keep a flag in the model if the handler
    // must know.
    void pauseSound(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_pauseSound, a0, a1);
    }
    void resumeSound(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_resumeSound, a0, a1);
    }
    AIVariable isSoundPlaying(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::hud_isSoundPlaying, a0, a1);
    }
    // The shop's component copies: actions that send a user event, the
    // copied text and list settings.
    AIVariable newAction(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::hud_newAction, a0, a1);
    }
    AIVariable getAction(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::hud_getAction, a0, a1);
    }
    // A command is built by several calls: begin, then the push calls, then endActionCommand. The
    // stubs carry no state from one to the next and don't check the order, so the caller must keep
    // it. An early return after this call leaves the command without its end.
    void beginActionCommand(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_beginActionCommand, a0, a1);
    }
    void pushActionCommandArgument(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_pushActionCommandArgument, a0, a1);
    }
    // Has the same two-argument form as pushActionCommandArgument but its own slot, for a runtime
    // argument instead of a fixed one. The order of the push calls is the order in which the
    // arguments reach the table, so don't sort them by kind.
    void pushActionCommandRuntimeArgument(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_pushActionCommandRuntimeArgument, a0, a1);
    }
    void endActionCommand(const AIVariable& a0) const { InvokeScriptAPI<0>(Slot::hud_endActionCommand, a0); }
    // Takes an event in addition to component and action, so it needs three values.
    // setButtonOnClickedAction is fixed to one event and takes two.
    void setComponentEventAction(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::hud_setComponentEventAction, a0, a1, a2);
    }
    void setButtonOnClickedAction(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setButtonOnClickedAction, a0, a1);
    }
    AIVariable getButtonText(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::hud_getButtonText, a0); }
    AIResults<2> getLabelTextAlignment(const AIVariable& a0) const {
        return InvokeScriptAPI<2>(Slot::hud_getLabelTextAlignment, a0);
    }
    AIVariable getLabelTextLineSpacing(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getLabelTextLineSpacing, a0);
    }
    AIVariable getLabelTextLetterSpacing(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getLabelTextLetterSpacing, a0);
    }
    void setLabelTextMipmapped(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setLabelTextMipmapped, a0, a1);
    }
    AIVariable getListItemsHeight(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::hud_getListItemsHeight, a0);
    }
    // Drag, mouse wheel and smooth scrolling are independent switches with one slot each. This
    // family has no getters for them, so a handler that wants to restore a list must remember what
    // it sent.
    void setListDragScrolling(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setListDragScrolling, a0, a1);
    }
    void setListMouseWheelScrolling(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setListMouseWheelScrolling, a0, a1);
    }
    void setListSmoothScrolling(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setListSmoothScrolling, a0, a1);
    }
    void setListSelectionEnabled(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setListSelectionEnabled, a0, a1);
    }
    // Single selection and setListEmptySelectionAllowed are two different rules for a list, and
    // setListSelectionEnabled is a third. No stub sets the others on the way, so a new list needs
    // each call whose value matters.
    void setListSingleSelection(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setListSingleSelection, a0, a1);
    }
    void setListEmptySelectionAllowed(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setListEmptySelectionAllowed, a0, a1);
    }
    void setListScrollInertia(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setListScrollInertia, a0, a1);
    }
    void setListVerticalScrollBarWidth(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::hud_setListVerticalScrollBarWidth, a0, a1);
    }
// The list colours share one five-argument form, so a macro writes their stubs. The name is used
// twice, as the method's name and joined to hud_ for the slot: setListItemsBackgroundColor becomes
// Slot::hud_setListItemsBackgroundColor. A name without such a slot therefore fails to compile.
// The macro is undefined after the last use so that it doesn't leak into files that include this
// one.
#define OVXX_HUD_COLOR_SETTER(name)                                                                   \
    void name(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3, \
              const AIVariable& a4) const {                                                           \
        InvokeScriptAPI<0>(Slot::hud_##name, a0, a1, a2, a3, a4);                                     \
    }
    // Each line below becomes one complete stub taking a0 and four colour values. To add a list
    // colour, add its slot to the table first and then a line here, spelled exactly as the slot
    // without its hud_ prefix.
    OVXX_HUD_COLOR_SETTER(setListVerticalScrollBarBackgroundColor)
    OVXX_HUD_COLOR_SETTER(setListVerticalScrollBarSliderColor)
    OVXX_HUD_COLOR_SETTER(setListVerticalScrollBarArrowColor)
    OVXX_HUD_COLOR_SETTER(setListItemsBackgroundColor)
    OVXX_HUD_COLOR_SETTER(setListItemsBackgroundColorEven)
    OVXX_HUD_COLOR_SETTER(setListItemsBackgroundColorOdd)
    OVXX_HUD_COLOR_SETTER(setListItemsBackgroundColorSelected)
#undef OVXX_HUD_COLOR_SETTER
};

// Input devices. Multi-touch and the virtual mouse return a value when they are enabled, so a
// caller can see whether the device took it; the motion sensors and the mouse position return
// nothing.
struct InputStubs {
    AIVariable enableMultiTouch(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::input_enableMultiTouch, a0, a1);
    }
    // Takes three values where the other two enable calls take two, and there is no result to
    // test. Don't write code that waits for an answer from this stub.
    void enableJoypadMotionSensors(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::input_enableJoypadMotionSensors, a0, a1, a2);
    }
    AIVariable enableVirtualMouse(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::input_enableVirtualMouse, a0, a1);
    }
    // The position goes to a different slot from the one that enables the virtual mouse. Enable it
    // first and look at that result; this call can't report that no virtual mouse is there.
    void setVirtualMousePosition(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::input_setVirtualMousePosition, a0, a1, a2);
    }
};

// Colour and activity of a light. The colour has three values, not the four of the HUD colours, so
// a HUD record can't be passed on as it is. Reading the colour before a fade and sending it back
// afterwards restores it.
struct LightStubs {
    AIResults<3> getColor(const AIVariable& a0) const { return InvokeScriptAPI<3>(Slot::light_getColor, a0); }
    void setColor(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3) const {
        InvokeScriptAPI<0>(Slot::light_setColor, a0, a1, a2, a3);
    }
    // No stub here reads this switch back. A handler that turns a light off for a while should
    // note that it did so, or it can't tell its own change from a light that was off before.
    void setActive(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::light_setActive, a0, a1);
    }
};

// Log output at three levels. Each takes 1 to 16 values in one call. With no table published, a
// message is lost apart from the single note about the empty slot, so an absent line doesn't prove
// that a handler didn't run.
struct LogStubs {
    template <class... A>
    void message(const A&... a) const {
        // The lower limit is one, so a call without values is refused at compile time even though
        // AllValues is true for an empty pack. Text has to be wrapped as an AIVariable first, for
        // example with S("txt").
        static_assert(AllValues<A...>() && VariadicCountFits<1, A...>(), "log.message takes 1 to 16 values");
        InvokeScriptAPI<0>(Slot::log_message, a...);
    }
    template <class... A>
    void warning(const A&... a) const {
        static_assert(AllValues<A...>() && VariadicCountFits<1, A...>(), "log.warning takes 1 to 16 values");
        InvokeScriptAPI<0>(Slot::log_warning, a...);
    }
    template <class... A>
    void error(const A&... a) const {
        static_assert(AllValues<A...>() && VariadicCountFits<1, A...>(), "log.error takes 1 to 16 values");
        InvokeScriptAPI<0>(Slot::log_error, a...);
    }
};

// Arithmetic done by the engine's functions instead of the C++ library. Arguments and results are
// AIVariable, and without a table a result is nil, not zero, so check values that later steps
// divide by or index with. Vectors are passed as loose components, and the calls that give back a
// vector return a record of three.
struct MathStubs {
    // The three values are told apart by position alone. Give them in the order the table function
    // expects; the types are equal, so a swapped limit compiles and gives a wrong result without
    // any message.
    AIVariable clamp(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<1>(Slot::math_clamp, a0, a1, a2);
    }
    AIVariable interpolate(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<1>(Slot::math_interpolate, a0, a1, a2);
    }
    // As a member this needs no std:: name, but a function-like macro called min, such as the one
    // windows.h defines without NOMINMAX, would break this declaration. The same goes for max
    // below.
    AIVariable min(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::math_min, a0, a1);
    }
    AIVariable max(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::math_max, a0, a1);
    }
    AIVariable random(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::math_random, a0, a1);
    }
    // floor, round and ceil take one value, while trunc takes two. They differ in how they treat a
    // fraction, so keep the one the handler was written with: for 2.5, floor gives 2 and ceil
    // gives 3.
    AIVariable floor(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::math_floor, a0); }
    AIVariable round(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::math_round, a0); }
    AIVariable trunc(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::math_trunc, a0, a1);
    }
    AIVariable abs(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::math_abs, a0); }
    // The HUD animations' curves (angles in degrees).
    AIVariable cos(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::math_cos, a0); }
    // Takes its angle in degrees, as the note above cos says. An angle in radians from other code
    // has to be converted first, since both are plain numbers and neither the stub nor the
    // compiler can notice.
    AIVariable sin(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::math_sin, a0); }
    AIVariable pow(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::math_pow, a0, a1);
    }
    AIVariable ceil(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::math_ceil, a0); }
    AIVariable mod(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::math_mod, a0, a1);
    }
    // Three components in, three out, with no handle in front. The record has to be taken apart
    // again before it can be passed to another vector stub, because those take single values.
    AIResults<3> vectorNormalize(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<3>(Slot::math_vectorNormalize, a0, a1, a2);
    }
    AIVariable vectorLength(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<1>(Slot::math_vectorLength, a0, a1, a2);
    }
    // Six single values, three for each vector, and one result. vectorCrossProduct takes the same
    // six but returns three, so exchanging the two shows up in the return type and doesn't compile
    // unnoticed.
    AIVariable vectorDotProduct(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                                const AIVariable& a4, const AIVariable& a5) const {
        return InvokeScriptAPI<1>(Slot::math_vectorDotProduct, a0, a1, a2, a3, a4, a5);
    }
    // Game camera curves.
    AIVariable evaluateCatmullRom(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                  const AIVariable& a3, const AIVariable& a4) const {
        // Five values are passed straight through. The curve is evaluated for one number at a
        // time, so a point in space needs one call for each coordinate, with the same curve
        // position in each.
        return InvokeScriptAPI<1>(Slot::math_evaluateCatmullRom, a0, a1, a2, a3, a4);
    }
    // Flood: the ground direction of the wave.
    AIResults<3> vectorCrossProduct(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                    const AIVariable& a3, const AIVariable& a4, const AIVariable& a5) const {
        return InvokeScriptAPI<3>(Slot::math_vectorCrossProduct, a0, a1, a2, a3, a4, a5);
    }
    // Iron ball: the camera spring along the fall.
    AIResults<3> vectorScale(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                             const AIVariable& a3) const {
        return InvokeScriptAPI<3>(Slot::math_vectorScale, a0, a1, a2, a3);
    }
};

// Calls on scene objects: transforms, hierarchy, visibility, events and AI models. The object is
// the first argument. Where a stub has a u8 space, it wraps the number itself and sends it at the
// place the table function expects; parameter names skip that place, so a5 after a space at
// position 4 is still argument 5.
struct ObjectStubs {
    // The siege tower's broken parts leave their parent's transform.
    AIVariable setTransformOption(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<1>(Slot::object_setTransformOption, a0, a1, a2);
    }
    // Ragdolls: the carried object's visibility.
    AIVariable isVisible(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::object_isVisible, a0); }
    AIVariable getIDString(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::object_getIDString, a0); }
    // Ask this before calling a family that needs a certain controller, as those stubs accept any
    // handle and their setters don't report a miss.
    AIVariable hasController(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::object_hasController, a0, a1);
    }
    AIVariable getScene(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::object_getScene, a0); }
    // Takes a third value beside the object and its parent, and returns nothing. Read the result
    // back with getParent if a later step depends on the new parent.
    void setParent(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::object_setParent, a0, a1, a2);
    }
    // Tile banks: the tile objects stay out of the render-map passes.
    void setCanBeReflected(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::object_setCanBeReflected, a0, a1);
    }
    // Reflection and refraction are two slots. An object that must stay out of both passes needs
    // this call and setCanBeReflected.
    void setCanBeRefracted(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::object_setCanBeRefracted, a0, a1);
    }
    template <class... A>
    void sendEvent(const A&... a) const {
        // Three values are always needed, and since sixteen is the limit for all arguments
        // together, thirteen are left for the event's own. A longer payload has to go in a table
        // or in several events.
        static_assert(AllValues<A...>() && VariadicCountFits<3, A...>(), "object.sendEvent takes 3 to 16 values");
        InvokeScriptAPI<0>(Slot::object_sendEvent, a...);
    }
    // Returns x, y and z in one record. Here the second argument is an AIVariable and isn't
    // wrapped, while setTranslation below takes its space as a u8; copying an argument list from
    // one to the other needs that change.
    AIResults<3> getTranslation(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<3>(Slot::object_getTranslation, a0, a1);
    }
    AIResults<3> getBoundingSphereCenter(const AIVariable& a0) const {
        return InvokeScriptAPI<3>(Slot::object_getBoundingSphereCenter, a0);
    }
    // The space (0 global, 1 parent, 2 local) travels as a number.
    void setTranslation(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                        u8 space) const {
        // Five arguments leave here, with the space last. For a move in parent space the caller
        // passes 1, which arrives as the number 1.0.
        InvokeScriptAPI<0>(Slot::object_setTranslation, a0, a1, a2, a3,
                           AIVariable::MakeNumber(static_cast<float>(space)));
    }
    void setVisible(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::object_setVisible, a0, a1);
    }
    // Gives one model name by position, and getAIModelCount gives the number to walk. Both ask the
    // object again each time, so don't add models in the middle of such a walk.
    AIVariable getAIModelNameAt(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::object_getAIModelNameAt, a0, a1);
    }
    AIVariable getAIVariable(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<1>(Slot::object_getAIVariable, a0, a1, a2);
    }
    // Takes one value more than getAIVariable and returns one. That result can be dropped without
    // a warning, so a write to a model or variable that isn't there is easy to miss.
    AIVariable setAIVariable(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                             const AIVariable& a3) const {
        return InvokeScriptAPI<1>(Slot::object_setAIVariable, a0, a1, a2, a3);
    }
    AIVariable getAIState(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::object_getAIState, a0, a1);
    }
    template <class... A>
    void sendEventImmediate(const A&... a) const {
        // Has the same lower limit as sendEvent but a slot of its own. Choose between them by when
        // the receiver must run, not by their arguments, which are the same.
        static_assert(AllValues<A...>() && VariadicCountFits<3, A...>(),
                      "object.sendEventImmediate takes 3 to 16 values");
        InvokeScriptAPI<0>(Slot::object_sendEventImmediate, a...);
    }
    template <class... A>
    void postEvent(const A&... a) const {
        // Needs four values, one more than sendEvent, which leaves twelve free places under the
        // limit of sixteen. An argument list copied from sendEvent with no extras therefore fails
        // to compile here instead of being misread.
        static_assert(AllValues<A...>() && VariadicCountFits<4, A...>(), "object.postEvent takes 4 to 16 values");
        InvokeScriptAPI<0>(Slot::object_postEvent, a...);
    }
    // The distance activation functions, in the slots of their older names.
    void enableDistanceActivation(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::object_setPickable, a0, a1);
    }
    // Takes two thresholds after the object and goes through the slot named setUserValues, as the
    // note above explains. Search for that slot name, not for this stub's, when looking for the
    // function behind it.
    void setDistanceActivationThresholds(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::object_setUserValues, a0, a1, a2);
    }
    // The space (0 global, 1 parent, 2 local) travels as a number.
    void lookAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3, u8 space,
                const AIVariable& a5) const {
        // Six arguments in all: object and target first, the space fifth and a5 last. The space
        // must stay between a3 and a5, since the table function knows its arguments by position
        // alone.
        InvokeScriptAPI<0>(Slot::object_lookAt, a0, a1, a2, a3, AIVariable::MakeNumber(static_cast<float>(space)),
                           a5);
    }
    // Resets only the rotation; translation has its own stub, resetTranslation, with the same
    // form. Resetting in parent space (1) and in global space (0) differ as soon as the object has
    // a rotated parent.
    void resetRotation(const AIVariable& a0, u8 space) const {
        InvokeScriptAPI<0>(Slot::object_resetRotation, a0, AIVariable::MakeNumber(static_cast<float>(space)));
    }
    // One factor for all three axes. When the axes differ, use setScale, which takes three values;
    // getScale returns three in either case.
    void setUniformScale(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::object_setUniformScale, a0, a1);
    }
    // Needs three values, while the reading stub isActive takes the object alone. Suspension isn't
    // the same as visibility, which setVisible controls through another slot.
    void setSuspended(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::object_setSuspended, a0, a1, a2);
    }
    AIVariable isActive(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::object_isActive, a0); }
    // paths and units
    AIVariable getAIModelCount(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::object_getAIModelCount, a0);
    }
    // Crush, rain and bolt powers.
    void setRotation(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                     const AIVariable& a4) const {
        // All five values are passed on as AIVariable, so a space must be wrapped by the caller
        // here, unlike in setTranslation. rotate has the same form but turns the object further
        // instead of setting its rotation, so swapping them compiles.
        InvokeScriptAPI<0>(Slot::object_setRotation, a0, a1, a2, a3, a4);
    }
    AIResults<3> getRotation(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<3>(Slot::object_getRotation, a0, a1);
    }
    void rotate(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                const AIVariable& a4) const {
        InvokeScriptAPI<0>(Slot::object_rotate, a0, a1, a2, a3, a4);
    }
    // Min and max are two calls with three values each. Take both in the same handler, before the
    // object moves, or the two corners don't describe one box.
    AIResults<3> getBoundingBoxMin(const AIVariable& a0) const {
        return InvokeScriptAPI<3>(Slot::object_getBoundingBoxMin, a0);
    }
    AIResults<3> getBoundingBoxMax(const AIVariable& a0) const {
        return InvokeScriptAPI<3>(Slot::object_getBoundingBoxMax, a0);
    }
    // Units: reset and distances.
    void resetTranslation(const AIVariable& a0, u8 space) const {
        // Two arguments go out, the object and the space as a number. Rotation and scale are left
        // alone, as this slot is for the translation.
        InvokeScriptAPI<0>(Slot::object_resetTranslation, a0, AIVariable::MakeNumber(static_cast<float>(space)));
    }
    // Player target queries.
    AIVariable getModelName(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::object_getModelName, a0); }
    // Saves reading two translations and computing the length. With an empty slot the result is
    // nil, and it mustn't then be taken for a distance of zero.
    AIVariable getDistanceToObject(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::object_getDistanceToObject, a0, a1);
    }
    // Meteor shower. Spaces (0 global, 1 parent, 2 local) travel as numbers.
    void rotateAxisAngle(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                         const AIVariable& a4, u8 space) const {
        // Six arguments: a0 to a4 and the space at the end, so space 2 becomes the sixth value,
        // 2.0. rotate takes five and no u8, so the two can't be exchanged by accident.
        InvokeScriptAPI<0>(Slot::object_rotateAxisAngle, a0, a1, a2, a3, a4,
                           AIVariable::MakeNumber(static_cast<float>(space)));
    }
    AIResults<3> transformPoint(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                                u8 from, u8 to) const {
        // from goes before to. With from 2 and to 0 the last two arguments are 2.0 and 0.0, which
        // takes a point from local to global space. Both are u8, so swapping them compiles and
        // converts the wrong way.
        return InvokeScriptAPI<3>(Slot::object_transformPoint, a0, a1, a2, a3,
                                  AIVariable::MakeNumber(static_cast<float>(from)),
                                  AIVariable::MakeNumber(static_cast<float>(to)));
    }
    // Has the same form as transformPoint but is for a direction. A direction has no position, so
    // an offset has to go through this stub and a point through the other.
    AIResults<3> transformVector(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                                 u8 from, u8 to) const {
        return InvokeScriptAPI<3>(Slot::object_transformVector, a0, a1, a2, a3,
                                  AIVariable::MakeNumber(static_cast<float>(from)),
                                  AIVariable::MakeNumber(static_cast<float>(to)));
    }
    // The three factors are sent together and no space is passed. To change one axis, read all
    // three with getScale first and send the other two unchanged.
    void setScale(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3) const {
        InvokeScriptAPI<0>(Slot::object_setScale, a0, a1, a2, a3);
    }
    // Rift units: target x, y, z, up x, y, z, space and factor.
    void lookAtWithUp(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                      const AIVariable& a4, const AIVariable& a5, const AIVariable& a6, u8 space,
                      const AIVariable& a8) const {
        // Nine arguments, counted from zero: the object, the target at 1 to 3, the up direction at
        // 4 to 6, the space at 7 and the factor at 8. The last parameter is named a8 for that
        // reason, and a value inserted before the space would shift all that follow.
        InvokeScriptAPI<0>(Slot::object_lookAtWithUp, a0, a1, a2, a3, a4, a5, a6,
                           AIVariable::MakeNumber(static_cast<float>(space)), a8);
    }
    // Game camera: orbit, aim and axes.
    void rotateAround(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                      const AIVariable& a4, const AIVariable& a5, const AIVariable& a6, u8 space) const {
        // Eight arguments with the space in the last place. The seven before it are passed on
        // unchanged, so their order is entirely up to the caller.
        InvokeScriptAPI<0>(Slot::object_rotateAround, a0, a1, a2, a3, a4, a5, a6,
                           AIVariable::MakeNumber(static_cast<float>(space)));
    }
    // The sound-effect pool and the camera's moves. The space (0 global,
    // 1 parent, 2 local) travels as a number; then the camera's axes.
    void translateTo(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3, u8 space,
                     const AIVariable& a5) const {
        // The space is the fifth argument and a5 the sixth, as in lookAt. translate below ends
        // with the space and has no sixth value, since it moves by an amount instead of towards a
        // target.
        InvokeScriptAPI<0>(Slot::object_translateTo, a0, a1, a2, a3, AIVariable::MakeNumber(static_cast<float>(space)),
                           a5);
    }
    // Each axis is a slot of its own and returns one direction as three values. A full set of axes
    // takes three calls; use the same space in all of them, or the directions don't belong
    // together.
    AIResults<3> getXAxis(const AIVariable& a0, u8 space) const {
        return InvokeScriptAPI<3>(Slot::object_getXAxis, a0, AIVariable::MakeNumber(static_cast<float>(space)));
    }
    AIResults<3> getYAxis(const AIVariable& a0, u8 space) const {
        return InvokeScriptAPI<3>(Slot::object_getYAxis, a0, AIVariable::MakeNumber(static_cast<float>(space)));
    }
    AIResults<3> getZAxis(const AIVariable& a0, u8 space) const {
        return InvokeScriptAPI<3>(Slot::object_getZAxis, a0, AIVariable::MakeNumber(static_cast<float>(space)));
    }
    // Gives one step up the hierarchy. Repeated on its own result it climbs further, and the loop
    // must end at nil.
    AIVariable getParent(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::object_getParent, a0); }
    // Sprites and the 2D particle emitter.
    AIResults<3> getScale(const AIVariable& a0) const { return InvokeScriptAPI<3>(Slot::object_getScale, a0); }
    // Returns one value, which is the only sign of whether the model was added. Check it before
    // sending the new model events or setting its variables.
    AIVariable addAIModel(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::object_addAIModel, a0, a1);
    }
    // Iron ball: the stone group's relative move. The space travels as a
    // number.
    void translate(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                   u8 space) const {
        InvokeScriptAPI<0>(Slot::object_translate, a0, a1, a2, a3, AIVariable::MakeNumber(static_cast<float>(space)));
    }
};

// Drawing and reading of pixel maps, starting from the handle that getResourceHandle returns.
// Reading pixels is bracketed by lock and unlock, while brushes, pen and fill settings are sent in
// calls of their own before drawing. Two pairs here have names that differ from their slots, so
// check the slot in the body before moving a stub.
struct PixelmapStubs {
    // The brush count and origin setter, in the slots of their older names.
    AIVariable getBrushCount(const AIVariable& a0) const {
        // The slot keeps its older name, getBrushScale, but the value that comes back is used as a
        // count. Don't correct the slot to match the stub.
        return InvokeScriptAPI<1>(Slot::pixelmap_getBrushScale, a0);
    }
    void setBrushOrigin(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                        const AIVariable& a3) const {
        // Shares Slot::pixelmap_drawBrush with drawBrush below, and both send the same four
        // values. A change in that slot's function affects both stubs, and the miss of an empty
        // slot is logged once for the two together.
        InvokeScriptAPI<0>(Slot::pixelmap_drawBrush, a0, a1, a2, a3);
    }
    // Tempest: the wind maps, drawn from textures and read pixel by pixel.
    // drawBrush is the slot of the brush origin setter.
    AIVariable getResourceHandle(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::pixelmap_getResourceHandle, a0);
    }
    AIVariable getWidth(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::pixelmap_getWidth, a0); }
    AIVariable getHeight(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::pixelmap_getHeight, a0); }
    // Returns a value that the caller should test before reading pixels. The stub gives no
    // automatic release, so every path after a successful lock, early returns included, has to
    // reach unlock.
    AIVariable lock(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::pixelmap_lock, a0); }
    void unlock(const AIVariable& a0) const { InvokeScriptAPI<0>(Slot::pixelmap_unlock, a0); }
    // Returns four values for one pixel, and each pixel costs a full table call. When scanning a
    // map, copy the needed values once and keep them instead of reading the same pixel again.
    AIResults<4> getPixel(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<4>(Slot::pixelmap_getPixel, a0, a1, a2);
    }
    // Takes three values and returns one. The brush is chosen later by setPenBrush in a separate
    // call, so creating it alone changes nothing in what drawPoint does.
    AIVariable createBrushFromTexture(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<1>(Slot::pixelmap_createBrushFromTexture, a0, a1, a2);
    }
    void drawBrush(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3) const {
        InvokeScriptAPI<0>(Slot::pixelmap_drawBrush, a0, a1, a2, a3);
    }
    void setPenBrush(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::pixelmap_setPenBrush, a0, a1);
    }
    void setBlendMode(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::pixelmap_setBlendMode, a0, a1);
    }
    // Blend, fill and pen mode are three settings with one slot each and no getter here. They stay
    // as last sent, so set those that matter before drawing instead of relying on an earlier
    // handler.
    void setFillMode(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::pixelmap_setFillMode, a0, a1);
    }
    void setPenMode(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::pixelmap_setPenMode, a0, a1);
    }
    // Draws with the pen settings made before it, and passes no colour or brush of its own. The
    // order therefore matters: setPenMode and setPenBrush first, then the points.
    void drawPoint(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::pixelmap_drawPoint, a0, a1, a2);
    }
};

// Opacity of a projector. There is no getter, so a fade has to keep its current value in the model
// instead of reading it back.
struct ProjectorStubs {
    void setOpacity(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::projector_setOpacity, a0, a1);
    }
};

// Scene-wide calls: tags, runtime objects, light and fog, ocean, post effects, physics stepping
// and ray casts. The scene is the first argument. Settings here affect everything in the scene, so
// a handler that changes one for a while should save it first where a getter exists. Some slots
// have letter names and some have no reading stub, noted where it matters.
struct SceneStubs {
    AIVariable getName(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::scene_getName, a0); }
    // Takes the object and its tag and returns one value, while getTaggedObject goes from tag to
    // object. Reusing a tag changes what later lookups find, for the code that still expects the
    // earlier object too.
    AIVariable setObjectTagEx(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<1>(Slot::scene_setObjectTagEx, a0, a1, a2);
    }
    AIVariable getTaggedObject(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::scene_getTaggedObject, a0, a1);
    }
    // Returns the new object, or nil, and the result is the caller's only direct link to it. Keep
    // it for destroyRuntimeObject, which has to be called by whoever no longer needs the object.
    AIVariable createRuntimeObject(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::scene_createRuntimeObject, a0, a1);
    }
    void destroyRuntimeObject(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::scene_destroyRuntimeObject, a0, a1);
    }
    // The merge function, in the slot of its older name.
    AIVariable createMergedRuntimeObject(const AIVariable& a0, const AIVariable& a1) const {
        // Calls the merge function through the slot called duplicateRuntimeObject. The name
        // suggests a plain copy; go by the stub's name, and leave the slot alone.
        return InvokeScriptAPI<1>(Slot::scene_duplicateRuntimeObject, a0, a1);
    }
    // The pause switch, in the slot of its older name.
    void setPaused(const AIVariable& a0, const AIVariable& a1) const {
        // The pause goes through the slot named setRenderSwitch. There is no reading stub for it,
        // so a handler that needs to know whether the scene is paused must keep its own flag.
        InvokeScriptAPI<0>(Slot::scene_setRenderSwitch, a0, a1);
    }
    AIResults<3> getAmbientColor(const AIVariable& a0) const {
        return InvokeScriptAPI<3>(Slot::scene_getAmbientColor, a0);
    }
    // Three colour values after the scene, matching the three that getAmbientColor returns. Save
    // that record before a change and send it back to end an effect.
    void setAmbientColor(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3) const {
        InvokeScriptAPI<0>(Slot::scene_setAmbientColor, a0, a1, a2, a3);
    }
    AIResults<3> getFogColor(const AIVariable& a0) const { return InvokeScriptAPI<3>(Slot::scene_getFogColor, a0); }
    void setFogColor(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3) const {
        InvokeScriptAPI<0>(Slot::scene_setFogColor, a0, a1, a2, a3);
    }
    AIVariable getFogDensity(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::scene_getFogDensity, a0); }
    // Density and colour of the fog are separate settings. A fade between two fogs has to
    // interpolate both, one value here and three in setFogColor.
    void setFogDensity(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::scene_setFogDensity, a0, a1);
    }
    AIVariable getBloomIntensity(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::scene_getBloomIntensity, a0);
    }
    void setBloomIntensity(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::scene_setBloomIntensity, a0, a1);
    }
    AIResults<4> getPostEffect2Parameters(const AIVariable& a0) const {
        return InvokeScriptAPI<4>(Slot::scene_getPostEffect2Parameters, a0);
    }
    // Four values after the scene, the same number that getPostEffect2Parameters returns. All four
    // are sent each time, so read the present ones first when only one should change. Post effect
    // 4 works the same way through its own pair of slots.
    void setPostEffect2Parameters(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                  const AIVariable& a3, const AIVariable& a4) const {
        InvokeScriptAPI<0>(Slot::scene_setPostEffect2Parameters, a0, a1, a2, a3, a4);
    }
    // Returns nothing. Ocean readers called afterwards may have nothing to read, so save the
    // height and the other settings first if the ocean should come back.
    void destroyOcean(const AIVariable& a0) const { InvokeScriptAPI<0>(Slot::scene_destroyOcean, a0); }
    AIVariable getOceanHeight(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::scene_getOceanHeight, a0); }
    void setOceanHeight(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::scene_setOceanHeight, a0, a1);
    }
    AIVariable getOceanParameterA(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::scene_getOceanParameterA, a0);
    }
    AIVariable getOceanParameterB(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::scene_getOceanParameterB, a0);
    }
    // Parameters A and B of the ocean can be read and written, but F and M have no reading stub. A
    // handler that changes those two temporarily needs to know the values to return to from
    // somewhere else.
    void setOceanParameterB(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::scene_setOceanParameterB, a0, a1);
    }
    void setOceanParameterF(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::scene_setOceanParameterF, a0, a1);
    }
    void setOceanParameterM(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::scene_setOceanParameterM, a0, a1);
    }
    // Sends two values after the scene, as does vector parameter B. Neither has a getter in this
    // family.
    void setOceanVectorParameterA(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::scene_setOceanVectorParameterA, a0, a1, a2);
    }
    void setOceanVectorParameterB(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::scene_setOceanVectorParameterB, a0, a1, a2);
    }
    // The three values come back in the form that setOceanColorParameterA expects after the scene,
    // so a colour can be faded from its current state.
    AIResults<3> getOceanColorParameterA(const AIVariable& a0) const {
        return InvokeScriptAPI<3>(Slot::scene_getOceanColorParameterA, a0);
    }
    void setOceanSwitch(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::scene_setOceanSwitch, a0, a1);
    }
    // The time step and the number of iterations per step are two slots, and both shape the cost
    // and stability of the simulation. Look at them together when you change one.
    void setDynamicsTimeStep(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::scene_setDynamicsTimeStep, a0, a1);
    }
    void setDynamicsIterationsPerStep(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::scene_setDynamicsIterationsPerStep, a0, a1);
    }
    void setTerrainLODSwitchThreshold(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::scene_setTerrainLODSwitchThreshold, a0, a1);
    }
    // Only the first terrain threshold can be read back, with getTerrainLODSwitchThreshold. The
    // value sent here has to be remembered by the caller if it is to be restored.
    void setTerrainSecondaryLODThreshold(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::scene_setTerrainSecondaryLODThreshold, a0, a1);
    }
    void setPostEffect4Parameters(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                  const AIVariable& a3, const AIVariable& a4) const {
        InvokeScriptAPI<0>(Slot::scene_setPostEffect4Parameters, a0, a1, a2, a3, a4);
    }
    AIResults<4> getPostEffect4Parameters(const AIVariable& a0) const {
        return InvokeScriptAPI<4>(Slot::scene_getPostEffect4Parameters, a0);
    }
    // Parameters B to E are four slots with the same form and no reading stubs. The letter is all
    // that tells them apart, so check it when copying a line.
    void setParameterB(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::scene_setParameterB, a0, a1);
    }
    void setParameterC(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::scene_setParameterC, a0, a1);
    }
    void setParameterD(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::scene_setParameterD, a0, a1);
    }
    void setParameterE(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::scene_setParameterE, a0, a1);
    }
    AIVariable getTerrainLODSwitchThreshold(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::scene_getTerrainLODSwitchThreshold, a0);
    }
    // Object, distance, surface, hit point x, y, z and normal x, y, z.
    AIResults<9> castRayCollidersEx(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                    const AIVariable& a3, const AIVariable& a4, const AIVariable& a5,
                                    const AIVariable& a6, const AIVariable& a7) const {
        // Nine results, counted from zero: object 0, distance 1, surface 2, hit point 3 to 5 and
        // normal 6 to 8. The number nine is the room the function needs, so it can't be lowered
        // for callers that want only the first few.
        return InvokeScriptAPI<9>(Slot::scene_castRayCollidersEx, a0, a1, a2, a3, a4, a5, a6, a7);
    }
    // Rift: object, distance and surface of the nearest collider.
    AIResults<3> castRayColliders(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                  const AIVariable& a3, const AIVariable& a4, const AIVariable& a5,
                                  const AIVariable& a6, const AIVariable& a7) const {
        // Takes the same eight arguments as castRayCollidersEx and returns just the first three of
        // its values. Switching to the longer one needs no change to the arguments, and the first
        // three results keep their places. With no function in the slot the object is nil, which
        // reads as no hit.
        return InvokeScriptAPI<3>(Slot::scene_castRayColliders, a0, a1, a2, a3, a4, a5, a6, a7);
    }
    // The boat mini-game's camera user.
    AIVariable getUserAt(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::scene_getUserAt, a0, a1);
    }
    // Flood: the water level and the ocean's colour.
    void setOceanParameterA(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::scene_setOceanParameterA, a0, a1);
    }
    void setOceanColorParameterA(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                 const AIVariable& a3) const {
        InvokeScriptAPI<0>(Slot::scene_setOceanColorParameterA, a0, a1, a2, a3);
    }
};

// Skeleton joints, curves and mesh materials of an object's shape. Joint readers return three
// values and take the space as an AIVariable. Material overrides exist for the whole mesh and for
// one subset: the subset forms have the subset as second argument, so their values start one place
// later.
struct ShapeStubs {
    // Ragdolls: skeleton joints (space 0 global, 2 local).
    AIResults<3> getSkeletonJointTranslation(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<3>(Slot::shape_getSkeletonJointTranslation, a0, a1, a2);
    }
    // The joint readers for translation, rotation and the three axes share one form, with the
    // space third. Wrap the space with MakeNumber, as these stubs don't take a u8, and use the
    // same space for values that are combined.
    AIResults<3> getSkeletonJointRotation(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<3>(Slot::shape_getSkeletonJointRotation, a0, a1, a2);
    }
    AIResults<3> getSkeletonJointXAxis(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<3>(Slot::shape_getSkeletonJointXAxis, a0, a1, a2);
    }
    AIResults<3> getSkeletonJointYAxis(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<3>(Slot::shape_getSkeletonJointYAxis, a0, a1, a2);
    }
    AIResults<3> getSkeletonJointZAxis(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<3>(Slot::shape_getSkeletonJointZAxis, a0, a1, a2);
    }
    // (object, joint, x, y, z, space, blend)
    void setSkeletonJointCustomTranslation(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                           const AIVariable& a3, const AIVariable& a4, const AIVariable& a5,
                                           const AIVariable& a6) const {
        InvokeScriptAPI<0>(Slot::shape_setSkeletonJointCustomTranslation, a0, a1, a2, a3, a4, a5, a6);
    }
    // Uses the seven places given above for the translation, with a rotation at places 2 to 4. The
    // two are separate calls, so a joint that should follow a body in full needs both, with the
    // same space and blend.
    void setSkeletonJointCustomRotation(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                        const AIVariable& a3, const AIVariable& a4, const AIVariable& a5,
                                        const AIVariable& a6) const {
        InvokeScriptAPI<0>(Slot::shape_setSkeletonJointCustomRotation, a0, a1, a2, a3, a4, a5, a6);
    }
    // Position x, y, z and colour r, g, b, a.
    AIResults<7> evaluateCurve(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        // Seven results, counted from zero: the position is 0 to 2 and the colour 3 to 6, with the
        // opacity in place 6. Anything that passes the colour on must start at 3.
        return InvokeScriptAPI<7>(Slot::shape_evaluateCurve, a0, a1, a2);
    }
    void setMeshOpacity(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::shape_setMeshOpacity, a0, a1);
    }
    // Reads the four values of one subset, while overrideMeshMaterialAmbient below takes no subset
    // and sets them for the mesh. Writing back what was read from one subset therefore reaches the
    // others as well.
    AIResults<4> getMeshSubsetMaterialAmbientOverride(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<4>(Slot::shape_getMeshSubsetMaterialAmbientOverride, a0, a1);
    }
    AIResults<2> getMeshSubsetMaterialFactorsCOverride(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<2>(Slot::shape_getMeshSubsetMaterialFactorsCOverride, a0, a1);
    }
    void overrideMeshMaterialAmbient(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                     const AIVariable& a3, const AIVariable& a4) const {
        InvokeScriptAPI<0>(Slot::shape_overrideMeshMaterialAmbient, a0, a1, a2, a3, a4);
    }
    // Ambient, emissive and specular overrides have the same form of object plus four values but
    // separate slots. An effect that changes several has to undo each of them.
    void overrideMeshMaterialEmissive(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                      const AIVariable& a3, const AIVariable& a4) const {
        InvokeScriptAPI<0>(Slot::shape_overrideMeshMaterialEmissive, a0, a1, a2, a3, a4);
    }
    // Object, subset and two values, which are the two that getMeshSubsetMaterialFactorsCOverride
    // returns. Reading first and writing back later restores that subset alone.
    void overrideMeshSubsetMaterialFactorsC(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                            const AIVariable& a3) const {
        InvokeScriptAPI<0>(Slot::shape_overrideMeshSubsetMaterialFactorsC, a0, a1, a2, a3);
    }
    // The unit kinds' looks: default material, death material, dry look.
    AIVariable getMeshSubsetMaterialName(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::shape_getMeshSubsetMaterialName, a0, a1);
    }
    // Replaces the material for the whole mesh by name. To go back later, read the name with
    // getMeshSubsetMaterialName before this call, since afterwards it may give the new one.
    void overrideMeshMaterial(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::shape_overrideMeshMaterial, a0, a1);
    }
    void overrideMeshMaterialSpecular(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                      const AIVariable& a3, const AIVariable& a4) const {
        InvokeScriptAPI<0>(Slot::shape_overrideMeshMaterialSpecular, a0, a1, a2, a3, a4);
    }
    void overrideMeshSubsetMaterialSpecularFactors(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                                   const AIVariable& a3) const {
        InvokeScriptAPI<0>(Slot::shape_overrideMeshSubsetMaterialSpecularFactors, a0, a1, a2, a3);
    }
    // The character effects: the un-pop mesh's scrolling effect map.
    void setMeshSubsetMaterialEffectMap0UVOffset(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                                 const AIVariable& a3) const {
        // Object, subset and a pair of offsets. The stub sends the offsets as they are and adds
        // nothing, so a scrolling effect must keep a running value and send the new total each
        // frame.
        InvokeScriptAPI<0>(Slot::shape_setMeshSubsetMaterialEffectMap0UVOffset, a0, a1, a2, a3);
    }
    // paths and units
    AIVariable addCurve(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::shape_addCurve, a0, a1);
    }
    // Removing a curve can change the positions of those behind it. Stored curve indexes should be
    // looked up again, or the curves removed from the last one down.
    void removeCurve(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::shape_removeCurve, a0, a1);
    }
    AIVariable getCurveCount(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::shape_getCurveCount, a0); }
    // Object and curve come first, then the point's three coordinates. Points are sent one at a
    // time, so evaluateCurve and getCurveLength describe the finished curve only after the last
    // call.
    void addCurvePoint(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                       const AIVariable& a4) const {
        InvokeScriptAPI<0>(Slot::shape_addCurvePoint, a0, a1, a2, a3, a4);
    }
    void setCurveStartColor(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                            const AIVariable& a4) const {
        InvokeScriptAPI<0>(Slot::shape_setCurveStartColor, a0, a1, a2, a3, a4);
    }
    void setCurveEndColor(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                          const AIVariable& a4) const {
        InvokeScriptAPI<0>(Slot::shape_setCurveEndColor, a0, a1, a2, a3, a4);
    }
    // The curve's opacity is set apart from its colour: the colour setters send three values and
    // this one sends one. evaluateCurve returns all four together, so a curve's look takes both
    // calls at each end.
    void setCurveStartOpacity(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::shape_setCurveStartOpacity, a0, a1, a2);
    }
    void setCurveEndOpacity(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::shape_setCurveEndOpacity, a0, a1, a2);
    }
    AIVariable getCurveLength(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::shape_getCurveLength, a0, a1);
    }
    AIVariable getMeshOpacity(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::shape_getMeshOpacity, a0); }
};

// Sounds of an object, addressed by object and sound index. Starting takes five values and stop,
// pause and resume take two. The spatial settings take no index, so they apply to the object and
// not to one of its sounds.
struct SoundStubs {
    void play(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
              const AIVariable& a4) const {
        InvokeScriptAPI<0>(Slot::sound_play, a0, a1, a2, a3, a4);
    }
    void stop(const AIVariable& a0, const AIVariable& a1) const { InvokeScriptAPI<0>(Slot::sound_stop, a0, a1); }
    // Units: pitch, pause and resume.
    void setPitch(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::sound_setPitch, a0, a1, a2);
    }
    // Pausing isn't stopping: isPaused and isPlaying are two slots, and resume continues a paused
    // sound. Check both states when deciding whether a sound slot is free.
    void pause(const AIVariable& a0, const AIVariable& a1) const { InvokeScriptAPI<0>(Slot::sound_pause, a0, a1); }
    void resume(const AIVariable& a0, const AIVariable& a1) const { InvokeScriptAPI<0>(Slot::sound_resume, a0, a1); }
    AIVariable isPlaying(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::sound_isPlaying, a0, a1);
    }
    AIVariable getName(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::sound_getName, a0, a1);
    }
    // The sound-effect pool: volume, progress and spatialisation.
    void setVolume(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        // Object, sound index and volume. There is no stub to read a volume, so a fade has to keep
        // the current value in the model.
        InvokeScriptAPI<0>(Slot::sound_setVolume, a0, a1, a2);
    }
    AIVariable isPaused(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::sound_isPaused, a0, a1);
    }
    AIVariable getPlaybackProgress(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::sound_getPlaybackProgress, a0, a1);
    }
    // Writes the position that getPlaybackProgress returns, with the same object and index in
    // front. Together they let one sound take over at the point where another stopped.
    void setPlaybackProgress(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::sound_setPlaybackProgress, a0, a1, a2);
    }
    void enableSpatialization(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::sound_enableSpatialization, a0, a1);
    }
    AIVariable isSpatializationEnabled(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::sound_isSpatializationEnabled, a0);
    }
    // The rolloff factor and the reference distance both shape how a sound fades with distance,
    // and each has a getter. Save both before a temporary change and restore both.
    void setSpatializationRolloffFactor(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::sound_setSpatializationRolloffFactor, a0, a1);
    }
    AIVariable getSpatializationRolloffFactor(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::sound_getSpatializationRolloffFactor, a0);
    }
    void setSpatializationReferenceDistance(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::sound_setSpatializationReferenceDistance, a0, a1);
    }
    AIVariable getSpatializationReferenceDistance(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::sound_getSpatializationReferenceDistance, a0);
    }
};

// Particle emitters and trails of an effect object. Calls with All in their name take the object
// alone, and those ending in At also take an emitter position. Of the factors, only the rate can
// be read back here; size, speed and life time have to be remembered by the caller.
struct SfxStubs {
    void startAllParticleEmitters(const AIVariable& a0) const {
        InvokeScriptAPI<0>(Slot::sfx_startAllParticleEmitters, a0);
    }
    void stopAllParticleEmitters(const AIVariable& a0) const {
        InvokeScriptAPI<0>(Slot::sfx_stopAllParticleEmitters, a0);
    }
    void pauseAllParticleEmitters(const AIVariable& a0) const {
        InvokeScriptAPI<0>(Slot::sfx_pauseAllParticleEmitters, a0);
    }
    // Pauses one emitter by position and leaves the others running, unlike
    // pauseAllParticleEmitters. It is continued with startParticleEmitterAt, as this family has no
    // resume stub.
    void pauseParticleEmitterAt(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::sfx_pauseParticleEmitterAt, a0, a1);
    }
    // Unit kinds: the urn's breaking emitters.
    void startParticleEmitterAt(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::sfx_startParticleEmitterAt, a0, a1);
    }
    // Object, emitter and factor. The value goes out as it is and isn't multiplied with an earlier
    // one here, so a repeated change must start from the wanted total.
    void setParticleEmitterLifeTimeFactorAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::sfx_setParticleEmitterLifeTimeFactorAt, a0, a1, a2);
    }
    // Meteor shower.
    AIVariable getParticleEmitterCount(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::sfx_getParticleEmitterCount, a0);
    }
    void setParticleEmitterSizeFactorAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::sfx_setParticleEmitterSizeFactorAt, a0, a1, a2);
    }
    // Rift units: live particles of an emitter.
    AIVariable getParticleEmitterAliveParticleCountAt(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::sfx_getParticleEmitterAliveParticleCountAt, a0, a1);
    }
    // Needs the particle's position in the emitter as well as the emitter. Read
    // getParticleEmitterAliveParticleCountAt in the same handler, as particles die between frames
    // and an older count may reach too far.
    AIResults<3> getParticlePositionAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<3>(Slot::sfx_getParticlePositionAt, a0, a1, a2);
    }
    AIVariable getParticleSizeAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<1>(Slot::sfx_getParticleSizeAt, a0, a1, a2);
    }
    // Boat units' wake trails.
    void startAllPolygonTrails(const AIVariable& a0) const { InvokeScriptAPI<0>(Slot::sfx_startAllPolygonTrails, a0); }
    void stopAllPolygonTrails(const AIVariable& a0) const { InvokeScriptAPI<0>(Slot::sfx_stopAllPolygonTrails, a0); }
    // The 2D particle emitter.
    void setParticleEmitterSpeedFactorAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::sfx_setParticleEmitterSpeedFactorAt, a0, a1, a2);
    }
    // Flood: the tsunami wave's bubbles and scums.
    void setParticleEmitterBoundingBoxAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                         const AIVariable& a3, const AIVariable& a4, const AIVariable& a5,
                                         const AIVariable& a6, const AIVariable& a7) const {
        // Eight arguments: object, emitter and six values for the box. Whether the box is used is
        // a separate setting, setParticleEmitterBoundingBoxEnabledAt, so sending a box doesn't
        // switch it on here.
        InvokeScriptAPI<0>(Slot::sfx_setParticleEmitterBoundingBoxAt, a0, a1, a2, a3, a4, a5, a6, a7);
    }
    void setParticleEmitterBoundingBoxEnabledAt(const AIVariable& a0, const AIVariable& a1,
                                                const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::sfx_setParticleEmitterBoundingBoxEnabledAt, a0, a1, a2);
    }
    AIVariable getParticleEmitterRateFactorAt(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::sfx_getParticleEmitterRateFactorAt, a0, a1);
    }
    // Can be undone, since getParticleEmitterRateFactorAt reads the present factor. Take that
    // reading before the first change and not during a fade, or the reduced value is taken for the
    // original.
    void setParticleEmitterRateFactorAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::sfx_setParticleEmitterRateFactorAt, a0, a1, a2);
    }
    // The urn carrier: its emitters follow the urn's joint.
    void setParticleEmitterTranslationAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                         const AIVariable& a3, const AIVariable& a4, const AIVariable& a5) const {
        InvokeScriptAPI<0>(Slot::sfx_setParticleEmitterTranslationAt, a0, a1, a2, a3, a4, a5);
    }
    // Has the same six places as setParticleEmitterTranslationAt, and all of them are AIVariable,
    // the space included. An emitter that follows a joint needs both calls each frame.
    void setParticleEmitterRotationAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                                      const AIVariable& a3, const AIVariable& a4, const AIVariable& a5) const {
        InvokeScriptAPI<0>(Slot::sfx_setParticleEmitterRotationAt, a0, a1, a2, a3, a4, a5);
    }
};

// Text functions on AIVariable strings. Results come back as new values, so the argument isn't
// changed: replace, lower and upper have no effect unless the result is used.
struct StringStubs {
    AIVariable getLength(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::string_getLength, a0); }
    template <class... A>
    AIVariable format(const A&... a) const {
        // The format text counts as one of the values, so at least one value must follow it and up
        // to fifteen can. A text without values to insert needs no call here.
        static_assert(AllValues<A...>() && VariadicCountFits<2, A...>(), "string.format takes 2 to 16 values");
        return InvokeScriptAPI<1>(Slot::string_format, a...);
    }
    AIVariable replace(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<1>(Slot::string_replace, a0, a1, a2);
    }
    AIVariable contains(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::string_contains, a0, a1);
    }
    // Takes a third value beside the text and the part to find. When nothing is found the answer
    // isn't a position, so test it before passing it to getSubString.
    AIVariable findFirst(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<1>(Slot::string_findFirst, a0, a1, a2);
    }
    // Returns one AIVariable and not a record of pieces, so the number of pieces isn't limited by
    // this stub as it is in getRangeAt.
    AIVariable explode(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<1>(Slot::string_explode, a0, a1, a2);
    }
    AIVariable lower(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::string_lower, a0); }
    // The help screens' topic names.
    AIVariable upper(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::string_upper, a0); }
    // Asks the engine to convert, unlike AIVariable::ToNumber, which getRangeAt calls directly in
    // C++. The result is an AIVariable and is nil when the slot is empty, so check it before using
    // it as a number.
    AIVariable toNumber(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::string_toNumber, a0); }
    AIVariable getSubString(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<1>(Slot::string_getSubString, a0, a1, a2);
    }
    // Returns the outcome of a comparison as a value and not as a plain yes or no. In the usual
    // convention for such functions zero means equal, so don't use the result directly as a
    // condition.
    AIVariable compare(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::string_compare, a0, a1);
    }
};

// Facts about the device and a few switches, with no handle to pass. The type calls return codes
// that are compared with the family's constants, and an empty slot gives nil, which matches none
// of them.
struct SystemStubs {
    AIVariable getOSType() const { return InvokeScriptAPI<1>(Slot::system_getOSType); }
    AIVariable getClientType() const { return InvokeScriptAPI<1>(Slot::system_getClientType); }
    AIVariable getTimeOfDay() const { return InvokeScriptAPI<1>(Slot::system_getTimeOfDay); }
    // The pause screen's help link.
    void openURL(const AIVariable& a0, const AIVariable& a1) const { InvokeScriptAPI<0>(Slot::system_openURL, a0, a1); }
    // Stays in force after the handler ends, since the stub keeps nothing that would undo it.
    // Whoever turns it on has to turn it off again.
    void setKeepScreenOn(const AIVariable& a0) const { InvokeScriptAPI<0>(Slot::system_setKeepScreenOn, a0); }
    AIVariable isPersistentStorageAvailable() const {
        return InvokeScriptAPI<1>(Slot::system_isPersistentStorageAvailable);
    }
    // Screen transitions and ratio bands.
    AIVariable getScreenScale() const { return InvokeScriptAPI<1>(Slot::system_getScreenScale); }
};

// Calls on a table handle, the first argument of all stubs here except create. Single values are
// moved one per call, and ranges through getRangeAt and setRangeAt, whose limits differ: 32 values
// can be read at once, but a write takes 16 arguments in all. empty clears the table, and isEmpty
// asks.
struct TableStubs {
    AIVariable isEmpty(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::table_isEmpty, a0); }
    AIVariable getSize(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::table_getSize, a0); }
    AIVariable getAt(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::table_getAt, a0, a1);
    }
    AIVariable getFirst(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::table_getFirst, a0); }
    AIVariable getLast(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::table_getLast, a0); }
    // Replaces the value at a position, while insertAt has the same three arguments and makes room
    // for a new one. Swapping them compiles but changes the size of the table.
    void setAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::table_setAt, a0, a1, a2);
    }
    void empty(const AIVariable& a0) const { InvokeScriptAPI<0>(Slot::table_empty, a0); }
    void add(const AIVariable& a0, const AIVariable& a1) const { InvokeScriptAPI<0>(Slot::table_add, a0, a1); }
    void removeFirst(const AIVariable& a0) const { InvokeScriptAPI<0>(Slot::table_removeFirst, a0); }
    // The values behind the removed one move up by one place. A loop that removes by position must
    // therefore run from the last to the first, or stay at the same position after a removal.
    void removeAt(const AIVariable& a0, const AIVariable& a1) const { InvokeScriptAPI<0>(Slot::table_removeAt, a0, a1); }
    void removeLast(const AIVariable& a0) const { InvokeScriptAPI<0>(Slot::table_removeLast, a0); }
    void insertAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::table_insertAt, a0, a1, a2);
    }
    AIVariable contains(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::table_contains, a0, a1);
    }
    // The count is clamped so that the values written stay inside the record.
    AIResults<kMaxRangeResults> getRangeAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        // The record has room for 32 values and the table function isn't told so. A request for 40
        // is cut to 32, while 32 or 10 pass unchanged. Without this step a larger count would
        // write past the end of the record.
        const AIVariable count =
            a2.ToNumber() > kMaxRangeResults ? AIVariable::MakeNumber(static_cast<float>(kMaxRangeResults)) : a2;
        // The record always has 32 places, whatever was asked for. With a count of 5 the function
        // fills at most five, and the other places stay nil, so the caller should go by its own
        // count and not by the size of the record.
        return InvokeScriptAPI<kMaxRangeResults>(Slot::table_getRangeAt, a0, a1, count);
    }
    template <class... A>
    void setRangeAt(const A&... a) const {
        // At least four values and at most sixteen, with the table and the position counted. A
        // full record of 32 from getRangeAt doesn't fit and has to be written back in several
        // calls, each with its own start position.
        static_assert(AllValues<A...>() && VariadicCountFits<4, A...>(), "table.setRangeAt takes 4 to 16 values");
        InvokeScriptAPI<0>(Slot::table_setRangeAt, a...);
    }
    AIVariable create() const { return InvokeScriptAPI<1>(Slot::table_create); }
    // Main menu carousel: the table becomes a copy of the source.
    void copy(const AIVariable& a0, const AIVariable& a1) const { InvokeScriptAPI<0>(Slot::table_copy, a0, a1); }
    void reserve(const AIVariable& a0, const AIVariable& a1) const { InvokeScriptAPI<0>(Slot::table_reserve, a0, a1); }
};

// Calls on one user, whose handle is the first argument. They mirror the object family for events,
// variables and states but use their own slots, and as both handles are AIVariable the compiler
// can't notice an object passed as a user. Scene changes, environment and camera calls return a
// value to check; viewport, clear mode and priority return nothing.
struct UserStubs {
    // The urn carrier: users in the urn's scene.
    AIVariable getSceneName(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::user_getSceneName, a0); }
    template <class... A>
    void sendEvent(const A&... a) const {
        // The smallest call has three values, so with the limit of sixteen, thirteen more can
        // follow. postEvent below needs four and leaves twelve.
        static_assert(AllValues<A...>() && VariadicCountFits<3, A...>(), "user.sendEvent takes 3 to 16 values");
        InvokeScriptAPI<0>(Slot::user_sendEvent, a...);
    }
    template <class... A>
    void postEvent(const A&... a) const {
        static_assert(AllValues<A...>() && VariadicCountFits<4, A...>(), "user.postEvent takes 4 to 16 values");
        InvokeScriptAPI<0>(Slot::user_postEvent, a...);
    }
    AIVariable getActiveCamera(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::user_getActiveCamera, a0);
    }
    AIVariable getAIVariable(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<1>(Slot::user_getAIVariable, a0, a1, a2);
    }
    // The one result shows the outcome of the write, and nothing warns when it is ignored.
    // application.getCurrentUserAIVariable reads from the current user without a handle, but the
    // write needs the handle here.
    AIVariable setAIVariable(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                             const AIVariable& a3) const {
        return InvokeScriptAPI<1>(Slot::user_setAIVariable, a0, a1, a2, a3);
    }
    AIVariable getAIState(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::user_getAIState, a0, a1);
    }
    template <class... A>
    void sendEventImmediate(const A&... a) const {
        // Kept apart from sendEvent by its slot only, with the same limits. Moving a call from one
        // to the other changes when the receiver runs, and with it the order against the rest of
        // the handler.
        static_assert(AllValues<A...>() && VariadicCountFits<3, A...>(),
                      "user.sendEventImmediate takes 3 to 16 values");
        InvokeScriptAPI<0>(Slot::user_sendEventImmediate, a...);
    }
    AIVariable hasAIModel(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::user_hasAIModel, a0, a1);
    }
    AIVariable getScene(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::user_getScene, a0); }
    // The in-game cursor names its user to the tile manager.
    AIVariable getID(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::user_getID, a0); }
    // Returns a value, so check it before using objects of the new scene. Handles from the
    // previous scene that a model has stored shouldn't be used after a change.
    AIVariable setScene(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::user_setScene, a0, a1);
    }
    // Reports progress for one moment and doesn't wait. A loading screen has to call it again in
    // later frames, and must allow for nil so that it doesn't take a missing answer for zero
    // progress for ever.
    AIVariable getScenePreloadingProgress(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::user_getScenePreloadingProgress, a0);
    }
    // Four values after the user, in the order of getViewport below: x, y, width and height in
    // units from 0 to 1. The right half of the screen is 0.5, 0, 0.5, 1.
    void setViewport(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                     const AIVariable& a4) const {
        InvokeScriptAPI<0>(Slot::user_setViewport, a0, a1, a2, a3, a4);
    }
    void setBufferClearMode(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::user_setBufferClearMode, a0, a1);
    }
    AIVariable getEnvironmentStatus(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::user_getEnvironmentStatus, a0);
    }
    AIVariable setEnvironmentName(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::user_setEnvironmentName, a0, a1);
    }
    AIVariable setEnvironmentTitle(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::user_setEnvironmentTitle, a0, a1);
    }
    AIVariable setEnvironmentDescription(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::user_setEnvironmentDescription, a0, a1);
    }
    // Returns at once with one value, and the state of the loading is read with
    // getEnvironmentStatus. Don't read the user's saved variables before that status says the
    // loading is done.
    AIVariable loadEnvironment(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::user_loadEnvironment, a0, a1);
    }
    void setRenderingPriority(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::user_setRenderingPriority, a0, a1);
    }
    AIVariable preloadScene(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                            const AIVariable& a3) const {
        return InvokeScriptAPI<1>(Slot::user_preloadScene, a0, a1, a2, a3);
    }
    AIVariable addAIModel(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::user_addAIModel, a0, a1);
    }
    // Takes user, model and handler, and so lets a caller ask before sending an event. hasAIModel
    // answers the wider question, whether the model is there at all.
    AIVariable hasAIEventHandler(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        return InvokeScriptAPI<1>(Slot::user_hasAIEventHandler, a0, a1, a2);
    }
    // Menu screens: the in-game HUD models leave at the end of a game.
    AIVariable removeAIModel(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::user_removeAIModel, a0, a1);
    }
    // (x, y, width, height) in [0, 1] units.
    AIResults<4> getViewport(const AIVariable& a0) const { return InvokeScriptAPI<4>(Slot::user_getViewport, a0); }
    // Game camera.
    AIVariable setActiveCamera(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::user_setActiveCamera, a0, a1);
    }
};

// Reads and builds XML documents. A document comes from a resource, a string or a download,
// getRootElement gives its first element, and the element calls go on from there. Each step may
// return nil when there is no such node, so test a result before the next call uses it.
struct XmlStubs {
    AIVariable getRootElement(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::xml_getRootElement, a0); }
    AIVariable getElementChildCount(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::xml_getElementChildCount, a0);
    }
    AIVariable getElementChildAt(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::xml_getElementChildAt, a0, a1);
    }
    // With getElementNextSibling this walks all children without a count: start here, step until
    // nil. Walking by position with getElementChildAt works too but needs getElementChildCount
    // first.
    AIVariable getElementFirstChild(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::xml_getElementFirstChild, a0);
    }
    // Gives the attribute, not its text. Pass the result to getAttributeValue for the value, and
    // check it in between, since the attribute may be missing.
    AIVariable getElementAttributeWithName(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::xml_getElementAttributeWithName, a0, a1);
    }
    AIVariable getElementFirstChildWithName(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::xml_getElementFirstChildWithName, a0, a1);
    }
    // Continues from an element to the next one of the same name. Started with
    // getElementFirstChildWithName, it visits just the wanted children and skips the rest.
    AIVariable getElementNextSiblingWithName(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::xml_getElementNextSiblingWithName, a0, a1);
    }
    AIVariable getAttributeValue(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::xml_getAttributeValue, a0);
    }
    AIVariable getElementName(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::xml_getElementName, a0); }
    // Fills the document given as first argument and returns one value for the outcome. Elements
    // taken from the document before belong to its old content and should be fetched again.
    AIVariable createFromResource(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::xml_createFromResource, a0, a1);
    }
    AIVariable getElementValue(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::xml_getElementValue, a0); }
    AIVariable receive(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::xml_receive, a0, a1);
    }
    // Tells how a download started by receive is going. The stub asks once and returns, so the
    // handler has to come back to it later, and getRootElement should wait until the status says
    // the document has arrived.
    AIVariable getReceiveStatus(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::xml_getReceiveStatus, a0);
    }
    // wave settings
    AIVariable getElementNextSibling(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::xml_getElementNextSibling, a0);
    }
    AIVariable toString(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::xml_toString, a0); }
    // The in-game HUD manager drops its configuration.
    void empty(const AIVariable& a0) const { InvokeScriptAPI<0>(Slot::xml_empty, a0); }
    AIVariable createFromString(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::xml_createFromString, a0, a1);
    }
};

// The sensor family (first used by the tower's building steps and blocks).
struct SensorStubs {
    // Switches all sensors of an object in one call, where setActiveAt takes a position and
    // switches one. Calling this after setActiveAt overrides the single settings.
    void setAllActive(const AIVariable& a0, const AIVariable& a1) const {
        InvokeScriptAPI<0>(Slot::sensor_setAllActive, a0, a1);
    }
    void removeAll(const AIVariable& a0) const { InvokeScriptAPI<0>(Slot::sensor_removeAll, a0); }
    void setActiveAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::sensor_setActiveAt, a0, a1, a2);
    }
    // Gives a sensor's identifier for its position. Positions can change when sensors are added or
    // removed, so code that must find one sensor again should go by the identifier.
    AIVariable getIDAt(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::sensor_getIDAt, a0, a1);
    }
    void setIDAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::sensor_setIDAt, a0, a1, a2);
    }
    // Four values, one more than dynamics.setCollisionCategoryBit, because the sensor's position
    // comes second. As there, one call sets one bit, and the mask has a call of its own.
    void setCategoryBitAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2,
                          const AIVariable& a3) const {
        InvokeScriptAPI<0>(Slot::sensor_setCategoryBitAt, a0, a1, a2, a3);
    }
    void setMaskBitAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3) const {
        InvokeScriptAPI<0>(Slot::sensor_setMaskBitAt, a0, a1, a2, a3);
    }
    // Units' history.
    AIVariable isActiveAt(const AIVariable& a0, const AIVariable& a1) const {
        return InvokeScriptAPI<1>(Slot::sensor_isActiveAt, a0, a1);
    }
    // Rift units: box sensors.
    void setBoxSizeAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                      const AIVariable& a4) const {
        InvokeScriptAPI<0>(Slot::sensor_setBoxSizeAt, a0, a1, a2, a3, a4);
    }
    void setBoxCenterAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                        const AIVariable& a4, u8 space) const {
        // Six arguments with the space last, as a number: space 2 for a local centre arrives as
        // 2.0. The size is set separately by setBoxSizeAt, which takes no space.
        InvokeScriptAPI<0>(Slot::sensor_setBoxCenterAt, a0, a1, a2, a3, a4,
                           AIVariable::MakeNumber(static_cast<float>(space)));
    }
    // Boat units' sensor ids.
    AIVariable getCount(const AIVariable& a0) const { return InvokeScriptAPI<1>(Slot::sensor_getCount, a0); }
    // The power impact sensor: sphere sensors and their radius.
    AIVariable add(const AIVariable& a0, const AIVariable& a1) const {
        // Returns one value for the new sensor. Radius, centre, identifier and bits are all set by
        // later calls, so finish these before the sensor is expected to react.
        return InvokeScriptAPI<1>(Slot::sensor_add, a0, a1);
    }
    void setSphereRadiusAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::sensor_setSphereRadiusAt, a0, a1, a2);
    }
    // Flood: the box sensors of the flood and its wave.
    AIResults<3> getBoxSizeAt(const AIVariable& a0, const AIVariable& a1) const {
        // Three values that setBoxSizeAt accepts after object and position, so a box can be grown
        // from its present size without storing it.
        return InvokeScriptAPI<3>(Slot::sensor_getBoxSizeAt, a0, a1);
    }
    // Iron ball: the look-ahead sphere. The space travels as a number.
    void setSphereCenterAt(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2, const AIVariable& a3,
                           const AIVariable& a4, u8 space) const {
        InvokeScriptAPI<0>(Slot::sensor_setSphereCenterAt, a0, a1, a2, a3, a4,
                           AIVariable::MakeNumber(static_cast<float>(space)));
    }
    // Tempest: the wind box's centre.
    AIResults<3> getBoxCenterAt(const AIVariable& a0, const AIVariable& a1, u8 space) const {
        // Three arguments, with the space in third place. To move the box relative to where it is,
        // read and write the centre in the same space.
        return InvokeScriptAPI<3>(Slot::sensor_getBoxCenterAt, a0, a1, AIVariable::MakeNumber(static_cast<float>(space)));
    }
};

// Music of a scene's music list, by index.
struct MusicStubs {
    // Takes three values, fewer than sound.play, because music belongs to a scene and not to an
    // object. The scene is the first argument here.
    void play(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::music_play, a0, a1, a2);
    }
    void stop(const AIVariable& a0, const AIVariable& a1) const { InvokeScriptAPI<0>(Slot::music_stop, a0, a1); }
    void pause(const AIVariable& a0, const AIVariable& a1) const { InvokeScriptAPI<0>(Slot::music_pause, a0, a1); }
    void resume(const AIVariable& a0, const AIVariable& a1) const { InvokeScriptAPI<0>(Slot::music_resume, a0, a1); }
    // Scene, volume and one more value, with no reading stub. A handler that lowers the music for
    // a while must know the volume to go back to.
    void setVolume(const AIVariable& a0, const AIVariable& a1, const AIVariable& a2) const {
        InvokeScriptAPI<0>(Slot::music_setVolume, a0, a1, a2);
    }
    // Takes the scene alone, while sound.getPlaybackProgress also takes an index. The answer is
    // therefore for the scene's music as a whole, and the caller must know which piece it started.
    AIVariable getPlaybackProgress(const AIVariable& a0) const {
        return InvokeScriptAPI<1>(Slot::music_getPlaybackProgress, a0);
    }
};

}  // namespace OVXX
