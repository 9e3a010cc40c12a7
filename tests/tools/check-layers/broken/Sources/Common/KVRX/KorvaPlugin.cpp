#include "Common/KVRX/KorvaPlugin.h"

#include "SDK/OVXXSDK.h"
