// Bytes as a received voice stream: appended to a decoding stream in
// pieces of varying size while its clock advances, each piece followed by
// a decode step and a partial read of the output.

#include <cstddef>
#include <cstdint>

#include "EngineCore/LowLevel/Sound/SNDStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte picks the rate.
    static const u16 kRates[] = {44100, 22050, 11025, 8000, 5000};
    SNDStream stream;
    stream.SetChannels(1);
    stream.SetSampleRate(kRates[data[0] % 5]);
    stream.SetMode(SNDStream::kModeDecode | SNDStream::kModePlay);
    if (!stream.OpenDecoder()) {
        __builtin_trap();
    }
    size_t at = 1;
    u32 step = 0;
    while (at < size) {
        const size_t piece = 1 + (data[at] % 97) * (1 + step % 5);
        const size_t count = piece < size - at ? piece : size - at;
        stream.AppendInput(data + at, static_cast<u32>(count));
        at += count;
        stream.AdvanceClock(0.001 * (1 + (step % 40)));
        stream.DecodeStep();
        stream.LockOutput();
        const u32 produced = stream.GetOutputBlock()->data.GetSize();
        if (produced % 2 != 0 || produced > stream.GetOutputCap()) {
            __builtin_trap();
        }
        stream.ConsumeOutput((produced / 2 + (step % 3) * 64) & ~1u);
        stream.UnlockOutput();
        if (stream.GetInputOffset() > stream.GetInput().GetSize() + 4) {
            __builtin_trap();
        }
        ++step;
    }
    return 0;
}
