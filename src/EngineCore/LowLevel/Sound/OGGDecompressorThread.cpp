/*
 * Runs one decode with no lock, so others may touch input, output and overflow only before the
 * start and after IsRunning turns false; the destructor polls for that moment.
 */
#include "EngineCore/LowLevel/Sound/OGGDecompressorThread.h"

#include <unistd.h>

#include "EngineCore/LowLevel/Sound/SNDDevice.h"

OGGDecompressorThread::OGGDecompressorThread() {
    SetName("OGGDecompressorThread");
    SetProcessorHint(4);
    SetPriority(-0.5f);
}

OGGDecompressorThread::~OGGDecompressorThread() {
    while (IsRunning()) {
        usleep(1000);
    }
}

i32 OGGDecompressorThread::Run() {
    u32 length = 0;
    SNDDevice::DecodeOggToPCM(input.GetData(), input.GetSize(), output.GetCapacity(), output.GetData(), &length,
                              &overflow);
    output.SetSize(length);
    return 0;
}
