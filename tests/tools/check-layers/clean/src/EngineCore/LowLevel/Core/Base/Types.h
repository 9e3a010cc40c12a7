#pragma once

#include "Platform/PlatformScreen.h"
