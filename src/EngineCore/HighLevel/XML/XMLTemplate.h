#pragma once

// XMLTemplate: resource holding one XML text read from the application's
// resources. The file is plain XML with no resource header.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class XMLTemplate : public Resource {
public:
    static constexpr i32 kType = 6;

    XMLTemplate();
    ~XMLTemplate() override;

    // Factory entry for the type; null when out of memory.
    static Resource* Create();

    void Release() override { DropReference(); }
    // True also when the file is missing: the text then stays empty.
    bool Load() override;
    bool Reload() override;
    bool Save() override;

    const String& GetText() const { return mText; }
    void SetText(const String& text);

private:
    String mText;
};
