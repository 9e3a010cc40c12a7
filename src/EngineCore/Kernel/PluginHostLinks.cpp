// What the pack reader's plug-in installation asks of the kernel.

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"

i32 GetPluginClientKind() {
    return Kernel::GetInstance()->GetClientKind();
}
