#pragma once

// SNDVoiceCodec: the voice codec of SNDStream (kind 1), a 4-bit ADPCM with
// its own reconstruction and block headers.
//
// Byte stream (mono): a header "U", step index (int8), predictor (int16
// little-endian) before the first data byte and then every 256 data bytes;
// each data byte holds two samples, high nibble first (bit 3 the sign).
// The encoder works on the largest power-of-two chunk waiting, after a
// spectral floor pass and a fixed gain; the decoder is paced by the stream
// clock.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class SNDStream;

// In place over n complex values stored as (re, im) pairs, n a power of
// two: X[k] = sum over j of x[j] e^(i sign 2 pi j k / n), unscaled.
void ComplexFFT(float* values, u32 n, i32 sign);

class SNDVoiceCodec {
public:
    static constexpr u8 kHeaderByte = 0x55;
    static constexpr u32 kHeaderBytes = 4;
    static constexpr i32 kTargetGain = 43086;
    static constexpr u32 kStepCount = 89;

    static bool OpenEncoder(SNDStream& stream);
    static bool OpenDecoder(SNDStream& stream);
    static bool EncodeStep(SNDStream& stream);
    static bool DecodeStep(SNDStream& stream);
    // One sample from a nibble; predictor and step index updated.
    static i16 DecodeNibble(u8 nibble, i16* predictor, u8* stepIndex);
    static i32 StepSize(u8 index);
};
