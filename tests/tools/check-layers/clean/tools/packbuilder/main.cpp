#include "support/PackWriter.h"
#include "ClientCore/Cache/CacheManager.h"
