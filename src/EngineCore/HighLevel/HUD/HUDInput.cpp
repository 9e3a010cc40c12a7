// HUD input: the per-frame entry, the focus check and the snapshot of the
// input device, with the pointer rays.
//
// [SECTION] frame entry
// [SECTION] snapshot
// [SECTION] pointer rays
//
// Values from the device that are not finite are ignored: the previous
// value stays.

#include <cmath>
#include <cstring>

#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

namespace {

constexpr u32 kInputLogCategory = 1;

// Focus actions in the event slots (events 1-4, 7, 8, 5, 6).
constexpr u32 kSlotFocusGained = 4;
// These are slot indexes, not event numbers: by the order above, slot 4 belongs to event 7 and
// slot 5 to event 8.
constexpr u32 kSlotFocusLost = 5;

void KeepFinite(float* field, float value) {
    // Vectors are filtered one component at a time, so a bad x does not hold back a good y.
    if (std::isfinite(value)) {
        *field = value;
    }
}

bool SameBits(float a, float b) {
    // Compares bits, not values: a NaN equals the same NaN, while 0.0 and -0.0 differ.
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

bool SameBits(const Vector3& a, const Vector3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

bool SameTouch(const HUDTree::InputState::Touch& a, const HUDTree::InputState::Touch& b) {
    return a.state == b.state && a.unused == b.unused && SameBits(a.x, b.x) && SameBits(a.y, b.y);
}

// Whether the component or an ancestor keeps a focus from being held.
bool IsFocusHoldable(const HUDElement* component) {
    // True when the component and all its ancestors are active, visible, not fully transparent and
    // not of zero size. Size fails only if width and height are both 0. A null component gives
    // true, so the caller tests for null first.
    for (const HUDElement* c = component; c != nullptr; c = c->GetParent()) {
        if (!c->HasFlags(HUDElement::kFlagActive) || !c->HasFlags(HUDElement::kFlagVisible) ||
            (c->GetWidth() == 0.0f && c->GetHeight() == 0.0f) || c->GetOpacity() == 0) {
            return false;
        }
    }
    return true;
}

// The ray through a point of the view (-1..1), from the near plane, 100
// world units long; false (nothing written) without a camera.
bool ComputeRay(const GamePlayer* owner, Vector2 point, Vector3* origin, Vector3* end) {
    AIGameLink* link = AIGameLink::Get();
    if (owner == nullptr || link == nullptr) {
        return false;
    }
    Object* camera = link->GetUserActiveCamera(owner);
    // The user's own camera stands in when no active one is set.
    if (camera == nullptr) {
        camera = link->GetUserCamera(owner);
    }
    const ObjectCameraAttributes* lens =
        camera != nullptr ? dynamic_cast<const ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))
                          : nullptr;
    if (lens == nullptr) {
        return false;
    }
    float px = point.x < -1.0f ? -1.0f : (point.x > 1.0f ? 1.0f : point.x);
    float py = point.y < -1.0f ? -1.0f : (point.y > 1.0f ? 1.0f : point.y);
    const GFXDevice* graphics = Kernel::GetInstance()->GetGraphicsDevice();
    const i16 rotation = graphics != nullptr ? graphics->ScreenRotation : 0;
    // Copies are needed because px is overwritten before py is derived from it. At rotation 90 the
    // point (0.5, 0.2) becomes (0.2, -0.5).
    const float x = px;
    const float y = py;
    if (rotation == 90) {
        px = y;
        py = -x;
    } else if (rotation == 180) {
        px = -x;
        py = -y;
    } else if (rotation == -90) {
        px = -y;
        py = x;
    }
    const float nearClip = lens->GetNearClipDistance();
    Vector3 world = {0.0f, 0.0f, 0.0f};
    Matrix44::TransformCoord(world, lens->GetInverseViewProjection(), Vector3{px, py, -nearClip});
    const Vector3 eye = camera->GetGlobalPosition();
    Vector3 d = {world.x - eye.x, world.y - eye.y, world.z - eye.z};
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    // Too short a vector cannot be normalized. The direction is then zero, and origin and end both
    // fall on the camera position.
    if (squared > 1e-10f) {
        const float inverse = 1.0f / std::sqrt(squared);
        d = {d.x * inverse, d.y * inverse, d.z * inverse};
    } else {
        d = {0.0f, 0.0f, 0.0f};
    }
    *origin = {eye.x + d.x * nearClip, eye.y + d.y * nearClip, eye.z + d.z * nearClip};
    *end = {origin->x + d.x * 100.0f, origin->y + d.y * 100.0f, origin->z + d.z * 100.0f};
    // With a near distance of 0.1 the origin lies 0.1 from the camera along the ray and the end
    // 100.1.
    return true;
}

}  // namespace

// [SECTION] frame entry

void HUDTree::UpdateFromInput(bool pointerBlocked) {
    Kernel* kernel = Kernel::GetInstance();
    if (kernel->IsStopRequested()) {
        return;
    }
    INPDevice* device = kernel->GetInputDevice();
    if (device == nullptr || !device->IsInitialized()) {
        // Once until the device is there, not every frame.
        if (input.deviceWarned == 0) {
            Log::Warning(kInputLogCategory, "HUDTree::UpdateFromInput ( ) : input device not initialized");
            input.deviceWarned = 1;
        }
        return;
    }
    // Cleared once the device works, so a later loss is logged again.
    input.deviceWarned = 0;

    // Runs before the snapshot, so components never get this frame's input while a hidden,
    // inactive or unfocusable one still holds the focus. A blocked pointer drops the focus too.
    if (pointerBlocked || mFocused == nullptr || !mFocused->HasFlags(HUDElement::kFlagFocusable) ||
        !IsFocusHoldable(mFocused)) {
        SetFocus(nullptr);
    }
    input.frameCursorShape = 0;
    // The components work from this snapshot, so it has to be complete before they are updated.
    ReadInputState(device);
    UpdateComponentsFromInput(pointerBlocked);
    // Stored after the component update, which therefore still sees the value of the frame before.
    input.pointerInside = device->IsPointerInside() ? 1 : 0;

    // Compares the focus once per frame, whichever step changed it. Moving from A to B and back to
    // A within a frame starts no action.
    if (mFocused != input.previousFocused) {
        HUDElement* previous = input.previousFocused;
        // The old component may have left the tree since. Contains must come first, as it is what
        // allows the pointer to be followed.
        if (previous != nullptr && mComponents.Contains(previous) && previous->eventActions[kSlotFocusLost] != nullptr) {
            StartAction(previous->eventActions[kSlotFocusLost]);
        }
        if (mFocused != nullptr && mFocused->eventActions[kSlotFocusGained] != nullptr) {
            StartAction(mFocused->eventActions[kSlotFocusGained]);
        }
        input.previousFocused = mFocused;
    }
    PostInputEvents();
}

// [SECTION] snapshot

void HUDTree::ReadInputState(INPDevice* device) {
    InputState& in = input;

    in.keyboardAvailable = device->IsKeyboardAvailable() ? 1 : 0;
    if (in.keyboardAvailable != 0) {
        // The list holds one frame of events. With the keyboard disabled it stays empty, and the
        // device's queue is not read.
        in.keyEvents.Clear(false);
        if (device->IsKeyboardEnabled()) {
            while (const INPDevice::KeyEntry* entry = device->PopKeyEvent()) {
                InputState::KeyEvent event;
                event.character = entry->head;
                event.keyCode = entry->keyCode;
                event.down = entry->down;
                in.keyEvents.Add(event);  // dropped when the list cannot grow
            }
        }
        for (u32 k = 0; k < 256; ++k) {
            // 256 keys are packed in eight 32-bit words: key 70 is bit 6 of word 2.
            const u32 word = k >> 5;
            const u32 bit = 1u << (k & 31u);
            const bool wasDown = (in.keysDown[word] & bit) != 0;
            if (device->IsKeyDown(static_cast<u8>(k))) {
                // Pressed and released are edges lasting one frame. A key held for three frames is
                // pressed in the first, down in all three and released in the fourth. wasDown is
                // taken before keysDown changes, or no edge would be found.
                in.keysPressed[word] = wasDown ? (in.keysPressed[word] & ~bit) : (in.keysPressed[word] | bit);
                in.keysReleased[word] &= ~bit;
                in.keysDown[word] |= bit;
            } else {
                in.keysPressed[word] &= ~bit;
                in.keysReleased[word] = wasDown ? (in.keysReleased[word] | bit) : (in.keysReleased[word] & ~bit);
                in.keysDown[word] &= ~bit;
            }
        }
    }

    if (!device->IsMouseEnabled() && !device->IsVirtualMouseEnabled()) {
        // The position and button fields keep their last values while no pointer is available.
        in.pointerAvailable = 0;
    } else {
        in.pointerAvailable = 1;
        in.previousPointer = in.pointer;
        const Vector2 raw = device->GetPointerPosition();
        // Goes from -1..1 to 0..1, then into the viewport and back to -1..1. With a viewport start
        // of 0.25 and size of 0.5, raw 0.5 becomes 0.75, then 1.0 of the viewport, and ends as 1.
        const float x = ((raw.x * 0.5f + 0.5f) - mViewport[0]) * Math::SafeInverse(mViewport[2]) * 2.0f - 1.0f;
        const float y = ((raw.y * 0.5f + 0.5f) - mViewport[1]) * Math::SafeInverse(mViewport[3]) * 2.0f - 1.0f;
        KeepFinite(&in.pointer.x, x);
        KeepFinite(&in.pointer.y, y);
        const bool moved = in.pointer.x != in.previousPointer.x || in.pointer.y != in.previousPointer.y;
        in.pointerMoved = (moved && in.suppressNextMove == 0) ? 1 : 0;
        // Cleared even when the pointer stood still, so the request covers just the next read.
        in.suppressNextMove = 0;
        // Down wins if the device reports both directions.
        in.wheel = device->IsWheelDown() ? -1 : (device->IsWheelUp() ? 1 : 0);
        in.buttonsPressed = 0;
        in.buttonsReleased = 0;
        for (u32 i = 0; i < kPointerButtonCount; ++i) {
            const u8 bit = static_cast<u8>(1u << i);
            const bool deviceDown = device->IsButtonDown(static_cast<u8>(i));
            if ((in.buttonsDown & bit) != 0) {
                if (!deviceDown) {
                    // A release counts wherever the pointer is, so a drag that ends outside does
                    // not leave the button down.
                    in.buttonsReleased |= bit;
                    in.buttonsDown &= static_cast<u8>(~bit);
                }
            } else if (deviceDown && device->IsPointerInside()) {
                in.buttonsPressed |= bit;
                in.buttonsDown |= bit;
                in.pressPositions[i][0] = in.pointer.x;
                in.pressPositions[i][1] = in.pointer.y;
            }
        }
    }

    // No joypad reports itself connected on this platform; the state keeps
    // its start values then.
    bool joypads = false;
    for (u32 j = 0; j < InputState::kJoypadCount && !joypads; ++j) {
        joypads = device->IsJoypadConnected(j);
    }
    in.joypadsAvailable = joypads ? 1 : 0;
    // One connected joypad is enough for all slots to be read.
    if (joypads) {
        ReadJoypadState(device);
    }

    if (device->IsMultiTouchEnabled()) {
        u32 now = 0;
        u32 before = 0;
        bool changed = false;
        for (u32 i = 0; i < InputState::kTouchCount; ++i) {
            const INPDevice::Touch& slot = device->GetTouch(i);
            InputState::Touch& touch = in.touches[i];
            touch.state = slot.state;
            touch.unused = slot.tapCount;
            KeepFinite(&touch.x, slot.x);
            KeepFinite(&touch.y, slot.y);
            now += touch.state != 0 ? 1 : 0;
            before += in.previousTouches[i].state != 0 ? 1 : 0;
            // Compared with the last frame before the copy at the end overwrites it. Bits are
            // compared, so even a change from 0.0 to -0.0 counts.
            changed = changed || !SameTouch(touch, in.previousTouches[i]);
        }
        // Begin and end concern the touches as a whole: the first finger down and the last one up.
        // Going from one finger to two sets neither, only touchChanged.
        in.touchBegins = (before == 0 && now > 0) ? 1 : 0;
        in.touchEnds = (before > 0 && now == 0) ? 1 : 0;
        in.touchChanged = changed ? 1 : 0;
        for (u32 i = 0; i < InputState::kTouchCount; ++i) {
            in.previousTouches[i] = in.touches[i];
        }
    }
}

void HUDTree::ReadJoypadState(INPDevice* device) {
    for (u32 j = 0; j < InputState::kJoypadCount; ++j) {
        InputState::Joypad& pad = input.joypads[j];
        for (u32 s = 0; s < 3; ++s) {
            pad.previousSticks[s] = pad.sticks[s];
            const Vector2 v = device->GetJoypadStick(j, s);
            KeepFinite(&pad.sticks[s].x, v.x);
            KeepFinite(&pad.sticks[s].y, v.y);
            // Slots of changed: 0 to 2 are the sticks, 3 and 4 the motions, 5 the IR points and 6
            // the IR pointer.
            pad.changed[s] = (pad.sticks[s].x != pad.previousSticks[s].x || pad.sticks[s].y != pad.previousSticks[s].y);
        }
        for (u32 m = 0; m < 2; ++m) {
            pad.previousMotions[m] = pad.motions[m];
            const Vector3 v = device->GetJoypadMotion(j, m);
            KeepFinite(&pad.motions[m].x, v.x);
            KeepFinite(&pad.motions[m].y, v.y);
            KeepFinite(&pad.motions[m].z, v.z);
            const Vector3& a = pad.motions[m];
            const Vector3& b = pad.previousMotions[m];
            pad.changed[3 + m] = (a.x != b.x || a.y != b.y || a.z != b.z);
        }
        pad.previousIRPointer = pad.irPointer;
        const Vector2 ir = device->GetJoypadIRPointer(j, 0);
        KeepFinite(&pad.irPointer.x, ir.x);
        KeepFinite(&pad.irPointer.y, ir.y);
        pad.changed[6] = (pad.irPointer.x != pad.previousIRPointer.x || pad.irPointer.y != pad.previousIRPointer.y);
        // Compared before this frame's read: a change shows one frame late.
        bool points = false;
        for (u32 k = 0; k < 4; ++k) {
            // Uses the bit comparison because these points are stored unfiltered: one that stays
            // the same NaN is not a change.
            points = points || !SameBits(pad.irPoints[k], pad.previousIRPoints[k]);
        }
        pad.changed[5] = points ? 1 : 0;
        for (u32 k = 0; k < 4; ++k) {
            pad.previousIRPoints[k] = pad.irPoints[k];
            pad.irPoints[k] = device->GetJoypadIRMotion(j, k);
        }
        // Saved before the loop rewrites the mask bit by bit, so that the two masks differ exactly
        // in the buttons that changed.
        pad.previousButtons = pad.buttons;
        for (u32 b = 0; b < 32; ++b) {
            const u32 bit = 1u << b;
            pad.buttons = device->IsJoypadButtonDown(j, b) ? (pad.buttons | bit) : (pad.buttons & ~bit);
            pad.previousPressures[b] = pad.pressures[b];
            KeepFinite(&pad.pressures[b], device->GetJoypadButtonPressure(j, b));
        }
        // The ray is computed again only when the IR pointer moved. Without a camera ComputeRay
        // writes nothing and the earlier ray remains.
        if (pad.changed[6] != 0) {
            ComputeRay(mOwner, pad.irPointer, &pad.irRayOrigin, &pad.irRayEnd);
        }
    }
}

// [SECTION] pointer rays

void HUDTree::UpdatePointerRay() {
    // Has no test for movement, so each call also follows a camera that moved under a resting
    // pointer. Without a pointer or camera the last ray stays.
    if (input.pointerAvailable != 0) {
        ComputeRay(mOwner, input.pointer, &input.rayOrigin, &input.rayEnd);
    }
}
