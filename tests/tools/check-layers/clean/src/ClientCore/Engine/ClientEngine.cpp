#include "ClientCore/Platform/ClientPlatform.h"
#include "ClientCore/Cache/CacheManager.h"
