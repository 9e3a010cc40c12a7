#pragma once

// The script package "peltoFacebook": the social network through the
// FacebookFactory. Calls that want an answer name a model and a handler;
// the answer arrives later as handler(code, response) through an
// OVXFacebookListener. Each function checks its argument list and answers
// its fallback, with an error line, on a bad one.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoFacebookPackage : public pEngine::PluginPackage {
public:
    PeltoFacebookPackage();
};
