// XML text: parse, write, parse the written text again, destroy both trees.
// The input is the text up to its first NUL.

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
        second.Parse(written.GetText(), nullptr);
        String again;
        second.ToString(again);
        XMLNode copy("", nullptr);
        copy.CopyFrom(second.GetDocumentNode());
    }
    return 0;
}
