#pragma once

// HUDElement: one component of a HUD tree, as the client interface sees
// it: its kind and its text.

#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class HUDElement {
public:
    static constexpr u8 kKindEditBox = 6;

    HUDElement() = default;
    virtual ~HUDElement() = default;
    HUDElement(const HUDElement&) = delete;
    HUDElement& operator=(const HUDElement&) = delete;

    u8 GetKind() const { return mKind; }
    void SetKind(u8 kind) { mKind = kind; }
    const String& GetText() const { return mText; }
    virtual void SetText(const String& text) { mText.Set(text); }

private:
    u8 mKind = 0;
    String mText;
};
