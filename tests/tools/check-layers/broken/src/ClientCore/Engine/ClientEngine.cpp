#include "ClientCore/Engine/ClientPlatform.h"
#include "ClientCore/Cache/CacheManager.h"
