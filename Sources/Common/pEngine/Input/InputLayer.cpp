/*
 * Answers each listener registration with a warning; the parameter is unnamed because nothing
 * stores or calls it.
 */
#include "Common/pEngine/Input/InputLayer.h"

#include "Common/pEngine/Core/FrameworkLog.h"

void InputLayer::SetInputListener(InputListener*) {
    pEngine::Log(pEngine::kLogWarning, pEngine::kLogInput, __FILE__, "", __LINE__,
                 "No input driver has been defined on this platform. Ignoring input listener.");
}
