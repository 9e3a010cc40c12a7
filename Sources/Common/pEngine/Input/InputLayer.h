#pragma once

// InputLayer: the framework's platform input hooks. No input driver exists
// on this platform, so every hook does nothing and a listener is refused
// with a warning; device events reach the game through the scripts and the
// input package instead.

#include "EngineCore/LowLevel/Core/Base/Types.h"

// What a platform input driver reports to. No driver exists here, so
// nothing reports yet.
class InputListener {
public:
    // A device of the type in the slot changed status (extra: a status detail).
    virtual void OnDeviceStatusChanged(u32 inputType, i32 slot, u32 status, u32 extra) = 0;
    // A motion sensor's pointer moved.
    virtual void OnKinectPointerMove(u32 pointer, float x, float y) = 0;
    // A device's feedback on how it is used.
    virtual void OnInputFeedback(u32 first, u32 second, u32 third) = 0;

protected:
    InputListener() = default;
    ~InputListener() = default;
    InputListener(const InputListener&) = default;
    InputListener& operator=(const InputListener&) = default;
};

class InputLayer {
public:
    virtual ~InputLayer() = default;

    static void Initialize() {}
    static void Update() {}
    static void Render() {}
    static void Finalize() {}
    // Tells the intent observer, if any; nothing else here.
    static void SendIntentToPlay(i32 inputType, i32 inputIndex) {
        if (sIntentObserver != nullptr) {
            sIntentObserver(inputType, inputIndex);
        }
    }
    // Logs a warning and keeps nothing.
    static void SetInputListener(InputListener* listener);

    // Sees each intent to play. Only tests set one; returns the one it
    // replaces.
    using IntentObserver = void (*)(i32 inputType, i32 inputIndex);
    static IntentObserver SetIntentObserver(IntentObserver observer) {
        const IntentObserver previous = sIntentObserver;
        sIntentObserver = observer;
        return previous;
    }

private:
    InputLayer() = default;

    static inline IntentObserver sIntentObserver = nullptr;
};
