#include "EngineCore/HighLevel/AI/AILinks.h"

namespace {
AIGameLink* gGameLink = nullptr;
AIXMLLink* gXMLLink = nullptr;
}  // namespace

void AIGameLink::Set(AIGameLink* link) {
    gGameLink = link;
}

AIGameLink* AIGameLink::Get() {
    return gGameLink;
}

void AIXMLLink::Set(AIXMLLink* link) {
    gXMLLink = link;
}

AIXMLLink* AIXMLLink::Get() {
    return gXMLLink;
}
