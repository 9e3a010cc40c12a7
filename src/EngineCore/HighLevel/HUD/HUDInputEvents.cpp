// HUD input: the frame's input events for the scripts of the tree's user,
// posted to every AI model of the user that handles them.

#include <cmath>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AILinks.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/INPDevice.h"
#include "EngineCore/Kernel/Kernel.h"

namespace {

// Arguments of one event; the longest has 15 numbers.
class EventPoster {
public:
    // The controller may be null, in which case Post sends nothing and only clears the numbers.
    // The queue is used unchecked, so the caller has to rule out a null one first.
    EventPoster(AIMessageQueue* queue, GamePlayer* user, AIController* controller)
        : mQueue(queue), mUser(user), mController(controller) {}

    // Returns the poster itself so that an event reads as one chain ending in Post. A number past
    // the sixteenth is dropped silently.
    EventPoster& N(float value) {
        if (mCount < kMaxNumbers) {
            mNumbers[mCount++] = value;
        }
        return *this;
    }
    // Adds six numbers: the origin, then the direction to the end scaled to length 1. From (0, 0,
    // 0) to (0, 3, 4) the squared length is 25, the inverse 0.2 and the direction (0, 0.6, 0.8).
    EventPoster& Ray(const Vector3& origin, const Vector3& end) {
        float dx = end.x - origin.x;
        float dy = end.y - origin.y;
        float dz = end.z - origin.z;
        const float squared = dx * dx + dy * dy + dz * dz;
        // A ray no longer than about 1e-5 gets a zero direction instead of a division by almost
        // nothing. It still adds six numbers, so the argument count stays the same.
        if (squared > 1e-10f) {
            const float inverse = 1.0f / std::sqrt(squared);
            dx *= inverse;
            dy *= inverse;
            dz *= inverse;
        } else {
            dx = dy = dz = 0.0f;
        }
        return N(origin.x).N(origin.y).N(origin.z).N(dx).N(dy).N(dz);
    }
    // One message per model of the user that has the handler; the
    // arguments are spent.
    void Post(const char* handler) {
        AIController* controller = mController;
        const String name(handler);
        // The null test sits in the loop condition rather than in an early return, so that the
        // reset of mCount below is reached without a controller too.
        for (u32 i = 0; controller != nullptr && i < controller->GetInstanceCount(); ++i) {
            const AIModelInstance* instance = controller->GetInstanceAt(i);
            const AIModel* model = instance != nullptr ? instance->GetModel() : nullptr;
            const AIModelHandler* entry = model != nullptr ? model->FindHandler(name) : nullptr;
            // Passes over models without the handler, and also those whose entry carries
            // kUserHandler even though the name matches.
            if (entry == nullptr || (entry->flags & AIModelHandler::kUserHandler) != 0) {
                continue;
            }
            // The handler name goes first, then the numbers in the order they were added, all
            // before PostMessage. The whole set is pushed again for each receiving model.
            mQueue->PushStringArgument(handler);
            for (u32 n = 0; n < mCount; ++n) {
                mQueue->PushNumberArgument(mNumbers[n]);
            }
            mQueue->PostMessage(mUser, model->GetName().GetText(), kAIMessageUserEvent);
        }
        // Reset even when no model took the event; otherwise its numbers would lead the arguments
        // of the next one.
        mCount = 0;
    }

private:
    static constexpr u32 kMaxNumbers = 16;

    AIMessageQueue* mQueue;
    GamePlayer* mUser;
    AIController* mController;
    float mNumbers[kMaxNumbers] = {};
    u32 mCount = 0;
};

float Float(u32 value) {
    return static_cast<float>(value);
}

}  // namespace

// Posts in a fixed order: mouse, joypads, keyboard, touches. One poster serves all events, so each
// chain of numbers must end in a Post before the next begins.
void HUDTree::PostInputEvents() {
    Kernel* kernel = Kernel::GetInstance();
    Game* game = kernel->GetCurrentGame();
    AIGameLink* link = AIGameLink::Get();
    AIMessageQueue* queue = (game != nullptr && link != nullptr) ? link->GetMessageQueue(game) : nullptr;
    // A missing game or link also shows up as a null queue, so past this test link can be used
    // without a check of its own.
    if (queue == nullptr || mOwner == nullptr) {
        return;
    }
    const InputState& in = input;
    EventPoster post(queue, mOwner, link->GetUserAIController(mOwner));

    if (in.pointerMoved != 0) {
        post.N(in.pointer.x).N(in.pointer.y);
        post.N(in.pointer.x - in.previousPointer.x).N(in.pointer.y - in.previousPointer.y);
        post.Ray(in.rayOrigin, in.rayEnd).Post("onMouseMove");
    }
    // Down and up are tested separately: a button with its bit in both masks gives a down event,
    // then an up event.
    for (u32 b = 0; b < 5; ++b) {
        const u8 bit = static_cast<u8>(1u << b);
        if ((in.buttonsPressed & bit) != 0) {
            post.N(Float(b)).N(in.pointer.x).N(in.pointer.y).Ray(in.rayOrigin, in.rayEnd).Post("onMouseButtonDown");
        }
        if ((in.buttonsReleased & bit) != 0) {
            post.N(Float(b)).N(in.pointer.x).N(in.pointer.y).Ray(in.rayOrigin, in.rayEnd).Post("onMouseButtonUp");
        }
    }
    // Only the direction is sent: 3 becomes 1 and -2 becomes -1.
    if (in.wheel != 0) {
        post.N(in.wheel > 0 ? 1.0f : -1.0f).Post("onMouseWheel");
    }

    // The entries of changed are laid out as 0 to 2 for the sticks, 3 and 4 for the motions, 5 for
    // the IR points and 6 for the IR pointer.
    for (u32 j = 0; j < InputState::kJoypadCount; ++j) {
        const InputState::Joypad& pad = in.joypads[j];
        for (u32 s = 0; s < 3; ++s) {
            if (pad.changed[s] != 0) {
                post.N(Float(j)).N(Float(s)).N(pad.sticks[s].x).N(pad.sticks[s].y).Post("onJoypadStickMove");
            }
        }
        for (u32 m = 0; m < 2; ++m) {
            if (pad.changed[3 + m] != 0) {
                const Vector3& v = pad.motions[m];
                post.N(Float(j)).N(Float(m)).N(v.x).N(v.y).N(v.z).Post("onJoypadMove");
            }
        }
        if (pad.changed[5] != 0) {
            post.N(Float(j)).N(0.0f);
            for (const Vector3& point : pad.irPoints) {
                post.N(point.x).N(point.y).N(point.z);
            }
            post.Post("onJoypadIRMove");
        }
        if (pad.changed[6] != 0) {
            post.N(Float(j)).N(0.0f).N(pad.irPointer.x).N(pad.irPointer.y);
            post.N(pad.irPointer.x - pad.previousIRPointer.x).N(pad.irPointer.y - pad.previousIRPointer.y);
            post.Ray(pad.irRayOrigin, pad.irRayEnd).Post("onJoypadIRPointerMove");
        }
        // Compares the two masks bit by bit. With previousButtons 0011 and buttons 0110 in binary,
        // bit 0 gives an up event, bit 2 a down event, and bit 1 nothing.
        for (u32 b = 0; b < 32; ++b) {
            const bool now = (pad.buttons >> b & 1u) != 0;
            const bool before = (pad.previousButtons >> b & 1u) != 0;
            if (now && !before) {
                post.N(Float(j)).N(Float(b)).Post("onJoypadButtonDown");
            } else if (!now && before) {
                post.N(Float(j)).N(Float(b)).Post("onJoypadButtonUp");
            }
            // Independent of the up and down test, so one button can post both kinds in a frame.
            // Differences below 1e-6 count as no change.
            if (std::fabs(pad.previousPressures[b] - pad.pressures[b]) >= 1e-6f) {
                post.N(Float(j)).N(Float(b)).N(pad.pressures[b]).Post("onJoypadButtonPressureChange");
            }
        }
    }

    const INPDevice* device = kernel->GetInputDevice();
    // The keyboard has two exclusive sources. The event list keeps the order and repeats of the
    // keys; the tables give at most one down and one up per key, by rising index.
    if (device != nullptr && device->IsKeyboardEnabled()) {
        for (u32 i = 0; i < in.keyEvents.GetCount(); ++i) {
            const InputState::KeyEvent& event = in.keyEvents[i];
            post.N(Float(event.keyCode)).Post(event.down != 0 ? "onKeyboardKeyDown" : "onKeyboardKeyUp");
        }
    } else {
        for (u32 k = 0; k < 256; ++k) {
            if (in.IsKeyIn(in.keysPressed, k)) {
                post.N(Float(k)).Post("onKeyboardKeyDown");
            }
            if (in.IsKeyIn(in.keysReleased, k)) {
                post.N(Float(k)).Post("onKeyboardKeyUp");
            }
        }
    }

    // Five slots: 15 numbers.
    auto touches = [&]() -> EventPoster& {
        // Fills the poster without posting, so the caller must add the Post. Slot i takes numbers
        // 3i to 3i + 2, whatever its state.
        for (u32 i = 0; i < 5; ++i) {
            post.N(Float(in.touches[i].state)).N(in.touches[i].x).N(in.touches[i].y);
        }
        return post;
    };
    // At an end the change event goes first and uses up the touch numbers, so the end event has
    // none; at a begin the bare event goes first. Only one branch runs, and touchEnds wins over
    // touchBegins.
    if (in.touchEnds != 0) {
        touches().Post("onTouchSequenceChange");
        post.Post("onTouchSequenceEnd");
    } else if (in.touchBegins != 0) {
        post.Post("onTouchSequenceBegin");
        touches().Post("onTouchSequenceChange");
    } else if (in.touchChanged != 0) {
        touches().Post("onTouchSequenceChange");
    }
}
