// The camera family: a camera object's lens, the projection between world
// and view space, and the post-effect settings the renderer reads.
//
// Sections: helpers; lens; projection; post effects.

#include <cmath>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// [SECTION] helpers

constexpr float kDegreesToRadians = 0.017453292f;
// This is 180 / pi, the inverse of the constant above, so an angle set and read back agrees up to
// float rounding: 60 degrees is stored as about 1.0472 radians and read as about 60.
constexpr float kRadiansToDegrees = 57.29578f;

// The camera attribute of the object of argument 0; null for an invalid
// handle (reported) or an object that is no camera.
ObjectCameraAttributes* Camera(const ScriptAPIArguments& args, const Object** owner = nullptr) {
    // The owner is written before the null test, so a caller that passes one gets a defined value
    // on every path: the object itself even when it has no camera, or null when the handle is
    // invalid.
    const Object* object = args.ObjectOf<Object>(0, AIModelManager::kHandleObject);
    if (owner != nullptr) {
        *owner = object;
    }
    if (object == nullptr) {
        return nullptr;
    }
    // The cast is unchecked and rests on the camera slot holding an ObjectCameraAttributes. A null
    // attribute stays null through static_cast, which is how an object without a camera is told to
    // the callers.
    return static_cast<ObjectCameraAttributes*>(object->GetAttributes(Object::kAttributeCamera));
}

// Written so that NaN fails every test and takes the low bound.
float Limit(float value, float low, float high) {
    // With bounds 0 and 1, a value of 5 passes the first test, fails the second and gives 1; a
    // value of -2 fails the first and gives 0. Turning the first test round to value < low would
    // let NaN through to the wrong branch.
    return value > low ? (value < high ? value : high) : low;
}

// A plain float-to-float function, so its address can be handed to SetEffect as the limit of a
// factor. NaN ends as 0.
float Limit01(float value) {
    return Limit(value, 0.0f, 1.0f);
}

// Lower bound only: large values and positive infinity pass unchanged, while negatives and NaN
// become 0. It shares its signature with Limit01 so that either can serve as a SetEffect limit.
float NotBelow0(float value) {
    return value > 0.0f ? value : 0.0f;
}

// Maps 0..1 to 0..255 by truncation, not rounding: 0.5 becomes 127.5 and is stored as 127, and 255
// is reached from 1.0 upwards.
u8 ColorByte(float value) {
    const float scaled = value * 255.0f;
    // The negated comparison also catches NaN. Both range tests have to stand before the cast,
    // because converting NaN or an out-of-range float to an integer type is undefined in C++.
    if (!(scaled > 0.0f)) {
        return 0;
    }
    return scaled >= 255.0f ? 255 : static_cast<u8>(scaled);
}

// Without a device the answer is 0, which the rotation switches of projectPoint and unprojectPoint
// treat as an upright screen.
i32 ScreenRotation(const GFXDevice* device) {
    return device != nullptr ? device->ScreenRotation : 0;
}

// The viewport a local user draws this camera in, when one views through
// it. Outside drawing the target's viewport is the whole screen, which is
// not the shape a split-screen user's view is drawn with.
bool UserViewport(const Object* cameraObject, float fractions[4]) {
    // A null camera object leaves game null and so skips the loop. Without this, a null user,
    // whose view is null as well, would compare equal below and then be dereferenced for its
    // viewport.
    const Game* game = cameraObject != nullptr ? Kernel::GetInstance()->GetCurrentGame() : nullptr;
    for (u32 i = 0; game != nullptr && i < game->GetLocalUserCount(); ++i) {
        const GamePlayer* user = game->GetLocalUserAt(i);
        // The active camera takes precedence over the user's own one. A user whose active camera
        // is another object therefore does not count as viewing through its plain camera.
        const Object* view =
            user == nullptr ? nullptr : (user->activeCamera != nullptr ? user->activeCamera : user->camera);
        // The first matching user wins, so when two users view through the same camera the one
        // with the lower index sets the shape.
        if (view == cameraObject) {
            for (int k = 0; k < 4; ++k) {
                // Written only on a match, which lets the caller keep its own defaults otherwise.
                // ViewportRatio uses elements 2 and 3 as the width and height fractions of the
                // surface.
                fractions[k] = user->viewport[k];
            }
            return true;
        }
    }
    return false;
}

// The viewport's height over width in pixels, corrected for the pixel
// aspect: the viewport of the user viewing through the camera, else the
// target's current one; false when the surface or the viewport has no
// width.
bool ViewportRatio(const GFXDevice* device, const Object* cameraObject, float* ratio) {
    if (device == nullptr) {
        return false;
    }
    // The bound render target is preferred and the device's default one is the fallback. The
    // result can still be null, so each later use tests it.
    const GFXRenderTarget* target =
        device->GetRenderTarget() != nullptr ? device->GetRenderTarget() : device->DefaultRenderTarget;
    // The surface comes from the target when it has a driver, else from the current GLES2 device.
    // If neither exists, the sizes below become 0 and the check further down refuses the ratio.
    const GFXDeviceGLES2* surface =
        target != nullptr && target->driver != nullptr ? target->driver : GFXDeviceGLES2::Current;
    const float width = surface != nullptr ? static_cast<float>(surface->SurfaceWidth) : 0.0f;
    const float height = surface != nullptr ? static_cast<float>(surface->SurfaceHeight) : 0.0f;
    // Starts as the full surface, and stays so when no user views through the camera and there is
    // no target to ask.
    float fractions[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // The order matters: a user's viewport fills the array and the short circuit then keeps the
    // target's viewport from overwriting it.
    if (!UserViewport(cameraObject, fractions) && target != nullptr) {
        target->GetViewport(fractions);
    }
    const float pixelAspect = device->AspectCorrection;
    // These are the divisors of the next statement, plus the height. The width fraction test is
    // negated so that NaN is refused too. Example: a 1920 by 1080 surface with fractions 0, 0, 1,
    // 0.5 and pixel aspect 1 gives 540 / 1920 = 0.28125.
    if (width == 0.0f || height == 0.0f || !(fractions[2] >= 0.001f) || pixelAspect == 0.0f) {
        // The output is left untouched on failure, so callers have to test the result before they
        // use the ratio.
        return false;
    }
    *ratio = (height * fractions[3]) / (fractions[2] * width) / pixelAspect;
    return true;
}

// Rebuilds the camera's matrices and planes for its viewport (or its
// render map); without a usable viewport they keep their values.
void RefreshProjection(ObjectCameraAttributes* camera, const Object* cameraObject) {
    // Needs a non-null camera. The callers run this before they read the view-projection matrix,
    // its inverse or the frustum, because all of these depend on the viewport and the screen
    // rotation of the moment.
    const GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
    const i32 rotation = ScreenRotation(device);
    // A camera with a render map is given a square ratio of 1, whatever the screen or a user's
    // viewport looks like, and this path needs no device.
    if (camera->GetRenderMap() != nullptr) {
        camera->UpdateProjection(1.0f, rotation);
        return;
    }
    float ratio = 0.0f;
    // On failure UpdateProjection is not called, so the results that follow come from the last
    // projection that was built.
    if (ViewportRatio(device, cameraObject, &ratio)) {
        camera->UpdateProjection(ratio, rotation);
    }
}

// The three coordinates from position first.
Vector3 Point(const ScriptAPIArguments& args, u32 first) {
    // Takes three consecutive positions, so Point(args, 1) uses arguments 1 to 3 and the sphere
    // test finds its radius at 4.
    return {args.Number(first), args.Number(first + 1), args.Number(first + 2)};
}

// Adds exactly three results in the order x, y, z. The failure paths use it too, so that a script
// gets the same number of values in either case.
void PutPoint(ScriptAPIResults& out, const Vector3& p) {
    out.Number(p.x);
    out.Number(p.y);
    out.Number(p.z);
}

// Setter and getter of one post-effect float, stored through limit.
template <float ObjectCameraPostEffects::*Field>
i32 SetEffect(Slot slot, float (*limit)(float), i32 argc, const Value* arguments) {
    // The field is a template argument, so each effect gets its own instantiation, while the slot
    // and the limit arrive at run time from the macro further down.
    ScriptAPIArguments args(slot, argc, arguments);
    if (ObjectCameraAttributes* camera = Camera(args)) {
        const float value = args.Number(1);
        // A null limit stores the number as it was read. Otherwise the value is bounded before it
        // enters the settings, so the renderer has no need to clamp those fields itself.
        camera->GetPostEffects().*Field = limit != nullptr ? limit(value) : value;
    }
    return 0;
}

template <float ObjectCameraPostEffects::*Field>
i32 GetEffect(Slot slot, i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectCameraAttributes* camera = Camera(args);
    // One number is returned in either case. A missing camera reads as 0, which a script cannot
    // tell from an effect that is set to 0.
    out.Number(camera != nullptr ? camera->GetPostEffects().*Field : 0.0f);
    return out.Done();
}

template <Vector2 ObjectCameraPostEffects::*Field>
i32 SetEffectPair(Slot slot, float low, float high, i32 argc, const Value* arguments) {
    ScriptAPIArguments args(slot, argc, arguments);
    if (ObjectCameraAttributes* camera = Camera(args)) {
        // A reference into the camera's own settings, so the two assignments below take effect at
        // once and nothing has to be written back.
        Vector2& pair = camera->GetPostEffects().*Field;
        // Each component is bounded on its own: with limits -64 and 64, the pair (100, -3) is
        // stored as (64, -3). NaN takes the low bound, so it becomes -64 there and 0 where the low
        // bound is 0.
        pair.x = Limit(args.Number(1), low, high);
        pair.y = Limit(args.Number(2), low, high);
    }
    return 0;
}

template <Vector2 ObjectCameraPostEffects::*Field>
i32 GetEffectPair(Slot slot, i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectCameraAttributes* camera = Camera(args);
    // Both components are copied before anything is written out; without a camera the pair is (0,
    // 0), and two results are returned in either case.
    const Vector2 pair = camera != nullptr ? camera->GetPostEffects().*Field : Vector2{0.0f, 0.0f};
    out.Number(pair.x);
    out.Number(pair.y);
    return out.Done();
}

}  // namespace

// [SECTION] lens

i32 AIAPI::camera::setFieldOfView(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::camera_setFieldOfView, argc, arguments);
    if (ObjectCameraAttributes* camera = Camera(args)) {
        // Scripts speak in degrees and the attribute in radians: 90 is handed over as about
        // 1.5708. No range is enforced at this point.
        camera->SetFieldOfView(args.Number(1) * kDegreesToRadians);
    }
    return 0;
}

i32 AIAPI::camera::getFieldOfView(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::camera_getFieldOfView, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectCameraAttributes* camera = Camera(args);
    // Converts back to degrees. The 0 for a missing camera is never multiplied, as the factor
    // belongs to the first branch only.
    out.Number(camera != nullptr ? camera->GetFieldOfView() * kRadiansToDegrees : 0.0f);
    return out.Done();
}

i32 AIAPI::camera::setNearClipDistance(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::camera_setNearClipDistance, argc, arguments);
    if (ObjectCameraAttributes* camera = Camera(args)) {
        // The distance is passed on as read, with no clamp here and no comparison with the far
        // distance.
        camera->SetNearClipDistance(args.Number(1));
    }
    return 0;
}

i32 AIAPI::camera::getNearClipDistance(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::camera_getNearClipDistance, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectCameraAttributes* camera = Camera(args);
    out.Number(camera != nullptr ? camera->GetNearClipDistance() : 0.0f);
    return out.Done();
}

i32 AIAPI::camera::setFarClipDistance(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::camera_setFarClipDistance, argc, arguments);
    if (ObjectCameraAttributes* camera = Camera(args)) {
        // As with the near distance, the number is passed on as read; the two are set by separate
        // calls and not ordered against each other here.
        camera->SetFarClipDistance(args.Number(1));
    }
    return 0;
}

i32 AIAPI::camera::getFarClipDistance(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::camera_getFarClipDistance, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectCameraAttributes* camera = Camera(args);
    out.Number(camera != nullptr ? camera->GetFarClipDistance() : 0.0f);
    return out.Done();
}

i32 AIAPI::camera::setAspectRatioScale(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::camera_setAspectRatioScale, argc, arguments);
    if (ObjectCameraAttributes* camera = Camera(args)) {
        camera->SetAspectRatioFactor(args.Number(1));
    }
    return 0;
}

i32 AIAPI::camera::getAspectRatioScale(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::camera_getAspectRatioScale, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectCameraAttributes* camera = Camera(args);
    // The fallback is 1, unlike the 0 of the other lens getters, because this is a factor: a
    // script that multiplies by it gets its value back unchanged.
    out.Number(camera != nullptr ? camera->GetAspectRatioFactor() : 1.0f);
    return out.Done();
}

// [SECTION] projection

i32 AIAPI::camera::projectPoint(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::camera_projectPoint, argc, arguments);
    ScriptAPIResults out(results);
    // The owning object is needed beside the attribute, since RefreshProjection looks for the
    // local user who views through that object.
    const Object* owner = nullptr;
    ObjectCameraAttributes* camera = Camera(args, &owner);
    if (camera == nullptr) {
        PutPoint(out, {0.0f, 0.0f, 0.0f});
        return out.Done();
    }
    // Has to come before the matrix is read. Otherwise the point would be projected with whatever
    // viewport or rotation the camera was last built for.
    RefreshProjection(camera, owner);
    Vector3 p;
    Matrix44::TransformCoord(p, camera->GetViewProjection(), Point(args, 1));
    // Back to the upright screen.
    switch (ScreenRotation(Kernel::GetInstance()->GetGraphicsDevice())) {
        // The braces build a whole new vector before the assignment, so p.x is still the old value
        // when y is set. Example: (0.5, 0.25) becomes (-0.25, 0.5), with depth unchanged.
        case 90:
            p = {-p.y, p.x, p.z};
            break;
        case 180:
            p = {-p.x, -p.y, p.z};
            break;
        // The opposite quarter turn: (0.5, 0.25) becomes (0.25, -0.5). Rotation 0 and unlisted
        // values fall to the default and leave the point alone.
        case -90:
            p = {p.y, -p.x, p.z};
            break;
        default:
            break;
    }
    PutPoint(out, p);
    return out.Done();
}

i32 AIAPI::camera::unprojectPoint(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::camera_unprojectPoint, argc, arguments);
    ScriptAPIResults out(results);
    const Object* owner = nullptr;
    ObjectCameraAttributes* camera = Camera(args, &owner);
    if (camera == nullptr) {
        PutPoint(out, {0.0f, 0.0f, 0.0f});
        return out.Done();
    }
    // The inverse matrix read below has to belong to the same viewport and rotation that
    // projectPoint would use now, or a round trip would not return to the starting point.
    RefreshProjection(camera, owner);
    Vector3 p = Point(args, 1);
    // The reverse of projectPoint, in reverse order: the point is turned into the rotated screen
    // first and only then sent through the inverse matrix.
    switch (ScreenRotation(Kernel::GetInstance()->GetGraphicsDevice())) {
        // Undoes the 90 case of projectPoint: (-0.25, 0.5) becomes (0.5, 0.25) again. The 90 and
        // -90 formulas trade places between the two functions, while 180 is its own inverse, so a
        // change to one switch needs the matching change in the other.
        case 90:
            p = {p.y, -p.x, p.z};
            break;
        case 180:
            p = {-p.x, -p.y, p.z};
            break;
        case -90:
            p = {-p.y, p.x, p.z};
            break;
        default:
            break;
    }
    Vector3 world;
    Matrix44::TransformCoord(world, camera->GetInverseViewProjection(), p);
    PutPoint(out, world);
    return out.Done();
}

i32 AIAPI::camera::isPointInFrustum(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::camera_isPointInFrustum, argc, arguments);
    ScriptAPIResults out(results);
    const Object* owner = nullptr;
    ObjectCameraAttributes* camera = Camera(args, &owner);
    // Stays false when there is no camera, so a script sees every point as outside in that case.
    bool inside = false;
    if (camera != nullptr) {
        RefreshProjection(camera, owner);
        const Vector3 p = Point(args, 1);
        inside = true;
        for (const Plane& plane : camera->GetFrustum().planes) {
            // The planes face inwards, so a negative distance to a single one puts the point
            // outside. A distance of exactly 0 counts as inside.
            if (plane.Distance(p) < 0.0f) {
                inside = false;
                break;
            }
        }
    }
    out.Boolean(inside);
    return out.Done();
}

i32 AIAPI::camera::isSphereInFrustum(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::camera_isSphereInFrustum, argc, arguments);
    ScriptAPIResults out(results);
    const Object* owner = nullptr;
    ObjectCameraAttributes* camera = Camera(args, &owner);
    bool visible = false;
    if (camera != nullptr) {
        RefreshProjection(camera, owner);
        const Vector3 p = Point(args, 1);
        const float radius = args.Number(4);
        visible = true;
        for (const Plane& plane : camera->GetFrustum().planes) {
            // The sphere is out once it lies wholly behind one plane. With radius 2, a distance of
            // -2 merely touches and counts as out, while -1.9 is visible. A radius of 0 at
            // distance 0 is out as well, where isPointInFrustum would say inside.
            if (-radius >= plane.Distance(p)) {
                visible = false;
                break;
            }
        }
    }
    out.Boolean(visible);
    return out.Done();
}

// [SECTION] post effects

#define KORVA_CAMERA_EFFECT(setter, getter, field, limit)                                                   \
    i32 AIAPI::camera::setter(i32 argc, const Value* arguments, Value*) {                                   \
        return SetEffect<&ObjectCameraPostEffects::field>(Slot::camera_##setter, limit, argc, arguments);   \
    }                                                                                                       \
    i32 AIAPI::camera::getter(i32 argc, const Value* arguments, Value* results) {                           \
        return GetEffect<&ObjectCameraPostEffects::field>(Slot::camera_##getter, argc, arguments, results); \
    }

// Each line defines one setter and getter pair on the same field. Factors are held to 0..1 and the
// focus range to 0 and up, whereas a null limit keeps the number as read. The minimum and maximum
// of the focus range are stored independently, without being compared.
KORVA_CAMERA_EFFECT(setPostEffect3Factor, getPostEffect3Factor, effect3Factor, &Limit01)
KORVA_CAMERA_EFFECT(setMotionBlurFactor, getMotionBlurFactor, motionBlurFactor, &Limit01)
KORVA_CAMERA_EFFECT(setDepthBlurFactor, getDepthBlurFactor, depthBlurFactor, &Limit01)
KORVA_CAMERA_EFFECT(setDepthBlurFocusRangeMin, getDepthBlurFocusRangeMin, depthBlurFocusRangeMin, &NotBelow0)
KORVA_CAMERA_EFFECT(setDepthBlurFocusRangeMax, getDepthBlurFocusRangeMax, depthBlurFocusRangeMax, &NotBelow0)
KORVA_CAMERA_EFFECT(setPostEffect7Factor, getPostEffect7Factor, effect7Factor, &Limit01)
KORVA_CAMERA_EFFECT(setPostEffect7ParameterB, getPostEffect7ParameterB, effect7ParameterB, &Limit01)
KORVA_CAMERA_EFFECT(setPostEffect7ParameterC, getPostEffect7ParameterC, effect7ParameterC, nullptr)
KORVA_CAMERA_EFFECT(setPostEffect7ParameterD, getPostEffect7ParameterD, effect7ParameterD, nullptr)
KORVA_CAMERA_EFFECT(setPostEffect11Factor, getPostEffect11Factor, effect11Factor, &Limit01)
KORVA_CAMERA_EFFECT(setPostEffect11ParameterB, getPostEffect11ParameterB, effect11ParameterB, &Limit01)

#undef KORVA_CAMERA_EFFECT

i32 AIAPI::camera::setPostEffect11MapOffset(i32 argc, const Value* arguments, Value*) {
    // Offsets may be negative, hence the symmetric bounds; the scale setter below starts at 0
    // instead.
    return SetEffectPair<&ObjectCameraPostEffects::effect11MapOffset>(Slot::camera_setPostEffect11MapOffset, -64.0f,
                                                                      64.0f, argc, arguments);
}

i32 AIAPI::camera::getPostEffect11MapOffset(i32 argc, const Value* arguments, Value* results) {
    return GetEffectPair<&ObjectCameraPostEffects::effect11MapOffset>(Slot::camera_getPostEffect11MapOffset, argc,
                                                                      arguments, results);
}

i32 AIAPI::camera::setPostEffect11MapScale(i32 argc, const Value* arguments, Value*) {
    // Both scale components are held to 0..64, so a negative scale is stored as 0 and cannot
    // mirror the map.
    return SetEffectPair<&ObjectCameraPostEffects::effect11MapScale>(Slot::camera_setPostEffect11MapScale, 0.0f, 64.0f,
                                                                     argc, arguments);
}

i32 AIAPI::camera::getPostEffect11MapScale(i32 argc, const Value* arguments, Value* results) {
    return GetEffectPair<&ObjectCameraPostEffects::effect11MapScale>(Slot::camera_getPostEffect11MapScale, argc,
                                                                     arguments, results);
}

i32 AIAPI::camera::setPostEffect11Map(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::camera_setPostEffect11Map, argc, arguments);
    ObjectCameraAttributes* camera = Camera(args);
    if (camera == nullptr) {
        return 0;
    }
    // The raw text is looked at before SafeName, so that an empty name can mean removal and is not
    // mistaken for a name that was refused.
    const char* text = args.Text(1);
    // Null or empty text clears the map. This stands before the kind is read, so a script can
    // clear without passing a kind.
    if (text == nullptr || text[0] == '\0') {
        camera->SetPostEffect11Texture(nullptr);
        return 0;
    }
    const u8 kind = args.Byte(2);
    // An unknown kind leaves the present map in place, as do a refused name and a resource that is
    // not found: only empty text removes a map.
    if (kind != ObjectCameraAttributes::kMapTexture && kind != ObjectCameraAttributes::kMapPixelMap) {
        return 0;
    }
    const char* name = args.SafeName(1);
    ResourceFactory* factory = ResourceFactory::GetInstance();
    if (name == nullptr || factory == nullptr) {
        return 0;
    }
    // The name is resolved in relation to the model whose script is running. Null is handed on
    // when no instance runs.
    const AIModelInstance* running = AIModelInstance::GetRunning();
    String resolved;
    AIModel::ResolveResourceName(resolved, WrappedString(name).Get(),
                                 running != nullptr ? running->GetModel() : nullptr);
    // This choice and the branch after the lookup must agree, because the pixel map cast below
    // relies on the resource having been requested under the pixel map type.
    const i32 type = kind == ObjectCameraAttributes::kMapTexture ? GFXTexture::kType : GFXPixelMap::kResourceType;
    Resource* map = factory->GetResource(type, resolved);
    if (map == nullptr) {
        return 0;
    }
    if (kind == ObjectCameraAttributes::kMapTexture) {
        camera->SetPostEffect11Texture(map);
    } else {
        camera->SetPostEffect11PixelMap(static_cast<GFXPixelMap*>(map));
    }
    // Gives back the reference obtained from the factory, on both kinds. It has to come after the
    // camera was handed the map, since releasing first could free the resource too early.
    map->Release();
    return 0;
}

i32 AIAPI::camera::setPostEffect11Channels(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::camera_setPostEffect11Channels, argc, arguments);
    if (ObjectCameraAttributes* camera = Camera(args)) {
        // Both selectors are stored as the bytes read, without a check against a list of channels.
        camera->GetPostEffects().effect11Channels[0] = args.Byte(1);
        camera->GetPostEffects().effect11Channels[1] = args.Byte(2);
    }
    return 0;
}

i32 AIAPI::camera::getPostEffect11Channels(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::camera_getPostEffect11Channels, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectCameraAttributes* camera = Camera(args);
    // Two results are returned whether or not there is a camera; 0 stands in for each selector
    // when there is none.
    out.Unsigned(camera != nullptr ? camera->GetPostEffects().effect11Channels[0] : 0);
    out.Unsigned(camera != nullptr ? camera->GetPostEffects().effect11Channels[1] : 0);
    return out.Done();
}

i32 AIAPI::camera::createPostEffect13Mesh(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::camera_createPostEffect13Mesh, argc, arguments);
    ScriptAPIResults out(results);
    ObjectCameraAttributes* camera = Camera(args);
    ResourceFactory* factory = ResourceFactory::GetInstance();
    // The mesh is made only when a camera exists to take it, so an invalid handle leaves no stray
    // resource behind.
    Resource* mesh =
        camera != nullptr && factory != nullptr ? factory->CreateTemporaryResource(GFXMesh::kResourceType) : nullptr;
    // A mesh that could not be created is passed on as null too, so a failed call replaces the
    // camera's former mesh instead of keeping it.
    if (camera != nullptr) {
        // The camera holds the only reference from here on.
        camera->SetPostEffect13Mesh(mesh);
    }
    // Drops the creating reference, and only after the camera was given the mesh. Without this the
    // mesh would outlive the camera's use of it.
    if (mesh != nullptr) {
        mesh->Release();
    }
    // Read back from the camera, not taken from the local pointer, whose reference has been given
    // up by now.
    out.Handle(AIModelManager::kHandleMesh, camera != nullptr ? camera->GetPostEffect13Mesh() : nullptr);
    return out.Done();
}

i32 AIAPI::camera::getPostEffect13Mesh(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::camera_getPostEffect13Mesh, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectCameraAttributes* camera = Camera(args);
    // Creates nothing: a camera without such a mesh gives the same null handle value as a missing
    // camera.
    out.Handle(AIModelManager::kHandleMesh, camera != nullptr ? camera->GetPostEffect13Mesh() : nullptr);
    return out.Done();
}

i32 AIAPI::camera::setPostEffect13Enabled(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::camera_setPostEffect13Enabled, argc, arguments);
    if (ObjectCameraAttributes* camera = Camera(args)) {
        // Stored as exactly 1 or 0, not as a bool, matching the numeric field in the settings.
        camera->GetPostEffects().effect13Enabled = args.Boolean(1) ? 1 : 0;
    }
    return 0;
}

i32 AIAPI::camera::setPostEffect13Flag(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::camera_setPostEffect13Flag, argc, arguments);
    if (ObjectCameraAttributes* camera = Camera(args)) {
        camera->GetPostEffects().effect13Flag = args.Boolean(1) ? 1 : 0;
    }
    return 0;
}

i32 AIAPI::camera::setPostEffect13Color(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::camera_setPostEffect13Color, argc, arguments);
    if (ObjectCameraAttributes* camera = Camera(args)) {
        for (u32 i = 0; i < 3; ++i) {
            // Arguments 1 to 3 fill bytes 0 to 2, so (1, 0.5, 0) is stored as 255, 127, 0. No
            // other byte is written here.
            camera->GetPostEffects().effect13Color[i] = ColorByte(args.Number(1 + i));
        }
    }
    return 0;
}
