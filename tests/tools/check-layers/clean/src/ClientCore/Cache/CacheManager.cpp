#include "ClientCore/Cache/CacheManager.h"

#include "ClientCore/Platform/ClientPlatform.h"
