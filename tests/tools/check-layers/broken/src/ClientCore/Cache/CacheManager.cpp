#include "ClientCore/Cache/CacheManager.h"

#include "ClientCore/Engine/ClientPlatform.h"
