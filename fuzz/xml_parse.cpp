// XML text: parse, write, parse the written text again, destroy both trees.
// The input is the text up to its first NUL. Written text reads back as the
// same tree: writing it again gives the same text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/XML/XMLDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    XMLDocument first;
    XMLParseSettings lenient;
    lenient.lenientClosing = 1;
    first.Parse(text.c_str(), (size & 1) != 0 ? &lenient : nullptr);
    String written;
    if (first.ToString(written)) {
        XMLDocument second;
        const bool reread = second.Parse(written.GetText(), nullptr) != nullptr;
        String again;
        second.ToString(again);
        const auto bytes = [](const String& text) {
            return text.IsEmpty() ? std::string() : std::string(text.GetText(), text.GetTextLength());
        };
        if (reread && !first.HasError() && bytes(again) != bytes(written)) {
            __builtin_trap();
        }
        XMLNode copy("", nullptr);
        copy.CopyFrom(second.GetDocumentNode());
    }
    return 0;
}
