/*
 * Converts between 16-bit mono PCM and 4-bit ADPCM, with the predictor, step index and block
 * counter kept in the stream from one step to the next. A header holding the predictor and step
 * index goes before each 256 coded bytes, which lets a decoder pick up the state there. EncodeStep
 * takes a power-of-two run of input, may reshape its spectrum through ComplexFFT, and codes it
 * into an empty output. DecodeStep is paced by the stream's clock and decodes as many samples as
 * the elapsed time calls for. A successful open has to come first, because the steps divide by the
 * sample rate.
 */
#include "EngineCore/LowLevel/Sound/SNDVoiceCodec.h"

#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"
#include "EngineCore/LowLevel/Sound/SNDStream.h"

namespace {

const i16 kStepTable[SNDVoiceCodec::kStepCount] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Bit 3 is the sign, so both halves match. Codes 0 to 3 shrink the step slowly, while 4 to 7 raise
// it by up to 8 places to catch up with a fast signal.
const i8 kIndexAdjust[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// The five rates capture can run at.
bool IsCaptureRate(u32 rate) {
    return rate == 44100 || rate == 22050 || rate == 11025 || rate == 8000 || rate == 5000;
}

i32 ClampSample(i32 value) {
    return value < -32768 ? -32768 : (value > 32767 ? 32767 : value);
}

u8 ClampIndex(i32 index) {
    return static_cast<u8>(index < 0 ? 0 : (index > 88 ? 88 : index));
}

// Mirrors the lowest bits: 1 in 3 bits (001) becomes 4 (100).
u32 ReverseBits(u32 value, u32 bits) {
    u32 result = 0;
    for (u32 i = 0; i < bits; ++i) {
        result = (result << 1) | ((value >> i) & 1u);
    }
    return result;
}

}  // namespace

// Transforms n complex values in place, stored as 2n floats with real and imaginary parts
// alternating. An n that is not a power of two, or is below 2, leaves them untouched. Nothing is
// scaled, so a pass with sign 1 followed by one with -1 multiplies the data by n, and the caller
// has to divide.
void ComplexFFT(float* values, u32 n, i32 sign) {
    if (values == nullptr || n < 2 || (n & (n - 1)) != 0) {
        return;
    }
    u32 bits = 0;
    while ((1u << bits) < n) {
        ++bits;
    }
    for (u32 i = 0; i < n; ++i) {
        const u32 r = ReverseBits(i, bits);
        // Each pair is met twice, as (i, r) and as (r, i); swapping only when i is smaller keeps
        // the second meeting from undoing the first.
        if (i < r) {
            float t = values[2 * i];
            values[2 * i] = values[2 * r];
            values[2 * r] = t;
            t = values[2 * i + 1];
            values[2 * i + 1] = values[2 * r + 1];
            values[2 * r + 1] = t;
        }
    }
    for (u32 span = 1; span < n; span <<= 1) {
        const double theta = sign * 2.0 * M_PI / (2.0 * span);
        const double half = std::sin(0.5 * theta);
        // This form keeps precision at small angles, where subtracting 1 from a cosine close to 1
        // would lose digits.
        const double wpr = -2.0 * half * half;  // cos(theta) - 1
        const double wpi = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (u32 m = 0; m < span; ++m) {
            for (u32 i = m; i < n; i += 2 * span) {
                const u32 j = i + span;
                const double tr = wr * values[2 * j] - wi * values[2 * j + 1];
                const double ti = wr * values[2 * j + 1] + wi * values[2 * j];
                values[2 * j] = static_cast<float>(values[2 * i] - tr);
                values[2 * j + 1] = static_cast<float>(values[2 * i + 1] - ti);
                values[2 * i] = static_cast<float>(values[2 * i] + tr);
                values[2 * i + 1] = static_cast<float>(values[2 * i + 1] + ti);
            }
            // The update of wi needs the old wr, which the next line overwrites.
            const double next = wr;
            wr = wr + wr * wpr - wi * wpi;
            wi = wi + wi * wpr + next * wpi;
        }
    }
}

i32 SNDVoiceCodec::StepSize(u8 index) {
    return kStepTable[index < kStepCount ? index : kStepCount - 1];
}

// Moves the predictor by a step scaled by the low three bits, with bit 3 as the sign. From
// predictor 0 and index 0 the step is 7, so nibble 4 adds (7 >> 3) + (28 >> 2) = 7 and raises the
// index to 2; nibble 12 subtracts 7 instead.
i16 SNDVoiceCodec::DecodeNibble(u8 nibble, i16* predictor, u8* stepIndex) {
    const i32 s = StepSize(*stepIndex);
    const i32 diff = (s >> 3) + ((s * (nibble & 7)) >> 2);
    i32 value = *predictor;
    value = (nibble & 8) != 0 ? value - diff : value + diff;
    value = ClampSample(value);
    *predictor = static_cast<i16>(value);
    *stepIndex = ClampIndex(*stepIndex + kIndexAdjust[nibble & 15]);
    return static_cast<i16>(value);
}

bool SNDVoiceCodec::OpenEncoder(SNDStream& stream) {
    // Unset values fail silently, quality 0 included; only a format that was set but is
    // unsupported gets a warning.
    if (stream.mChannels == 0 || stream.mSampleRate == 0 || stream.mQuality == 0.0f) {
        return false;
    }
    if (stream.mChannels != 1 || !IsCaptureRate(stream.mSampleRate)) {
        Log::WarningF(7, "Voice encoder: %u channels at %u Hz refused", stream.mChannels, stream.mSampleRate);
        return false;
    }
    stream.mInputOffset = 0;
    LockGuard guard(stream.mOutput.mutex);
    // These reservations are made ahead of use and their results can be ignored, since EncodeStep
    // reserves what it needs and checks it.
    stream.mOutput.data.Reserve(stream.mSampleRate);
    stream.mWork.Reserve(stream.mSampleRate * 4u);
    return true;
}

bool SNDVoiceCodec::OpenDecoder(SNDStream& stream) {
    if (stream.mChannels == 0 || stream.mSampleRate == 0) {
        return false;
    }
    // Other formats fall back to raw PCM.
    if (stream.mChannels != 1 || !IsCaptureRate(stream.mSampleRate)) {
        return false;
    }
    stream.mInputOffset = 0;
    {
        LockGuard guard(stream.mOutput.mutex);
        stream.mOutput.data.Reserve(2u * stream.mSampleRate);
    }
    // A stopped stream would fail each step, so opening it clears the bit.
    stream.mControl &= ~SNDStream::kControlStopped;
    return true;
}

bool SNDVoiceCodec::EncodeStep(SNDStream& stream) {
    if ((stream.mControl & SNDStream::kControlStopped) != 0) {
        return false;
    }
    LockGuard inputGuard(stream.mInputMutex);
    LockGuard outputGuard(stream.mOutput.mutex);
    // Earlier output has to be taken completely before more input is encoded.
    if (stream.mOutput.data.GetSize() != 0) {
        return false;
    }
    const u32 size = stream.mInput.GetSize();
    const u32 avail = size > stream.mInputOffset ? size - stream.mInputOffset : 0;
    u32 n = 1;
    // Finds the largest power of two strictly below the waiting bytes: 5000 gives 4096, but
    // exactly 4096 gives 2048. The transform needs such a length, and the remainder waits for a
    // later step.
    while (n * 2 < avail) {
        n *= 2;
    }
    // Short runs wait for more input: at 8000 Hz the limit is 1000 bytes, so the smallest run is
    // 1024 bytes or 512 samples.
    if (n <= static_cast<u32>(stream.mSampleRate) / 8u) {
        return true;
    }
    const u32 count = n / 2;  // samples
    // The work area: count samples then count zeros, read as count complex values.
    const u32 workBytes = count * 2u * static_cast<u32>(sizeof(float));
    if (stream.mWork.GetCapacity() < workBytes && !stream.mWork.Reserve(workBytes)) {
        Log::Warning(7, "Voice encoder: no memory for its work area");
        return false;
    }
    stream.mWork.SetSize(workBytes);
    u8* samples = stream.mInput.GetData() + stream.mInputOffset;
    auto* work = reinterpret_cast<float*>(stream.mWork.GetData());
    // Read as complex values, neighbouring samples form the real and imaginary parts of the first
    // half, and the zeros pad the second half.
    for (u32 k = 0; k < count; ++k) {
        i16 v;
        std::memcpy(&v, samples + 2 * k, 2);
        work[k] = static_cast<float>(v);
        work[count + k] = 0.0f;
    }
    ComplexFFT(work, count, 1);
    float m = 0.0f;
    // Takes the smallest real-part magnitude in the first count / 2 bins as this run's floor
    // estimate.
    for (u32 k = 0; k < count; k += 2) {
        const float a = std::fabs(work[k]);
        if (k == 0 || a < m) {
            m = a;
        }
    }
    // The first run only records its estimate and is coded unchanged. Later runs blend theirs in:
    // a floor of 100 and an estimate of 50 give 90, so t is 135 and weaker real parts are set to
    // 135 with their sign kept. A floor outside the range is replaced by the new estimate.
    if (stream.mNoiseFloor > 0.0f && stream.mNoiseFloor < 16000.0f) {
        stream.mNoiseFloor = 0.2f * m + 0.8f * stream.mNoiseFloor;
        const float t = 1.5f * stream.mNoiseFloor;
        for (u32 k = 0; k < count; k += 2) {
            if (std::fabs(work[k]) < t) {
                work[k] = work[k] >= 0.0f ? t : -t;
            }
        }
        ComplexFFT(work, count, -1);
        for (u32 k = 0; k < count; ++k) {
            // Dividing by count undoes the gain of the two unscaled transforms. The result is
            // written back over the input, where the coding loop below reads it.
            const float value = std::trunc(work[k] / static_cast<float>(count));
            const i16 v = static_cast<i16>(value < -32768.0f ? -32768.0f : (value > 32767.0f ? 32767.0f : value));
            std::memcpy(samples + 2 * k, &v, 2);
        }
    } else {
        stream.mNoiseFloor = m;
    }

    Buffer& out = stream.mOutput.data;
    // Two samples a byte and a header every 256 bytes.
    const u32 need = count / 2 + (count / 512 + 2) * kHeaderBytes;
    if (!out.Reserve(out.GetSize() + need)) {
        Log::Warning(7, "Voice encoder: no memory for its output");
        return false;
    }
    u8 high = 0;
    for (u32 k = 0; k < count; ++k) {
        i16 sample;
        std::memcpy(&sample, samples + 2 * k, 2);
        // The gain moves halfway to its target at each sample, which avoids a jump in level. It is
        // a 16.16 factor, hence the shift by 16 where it is applied.
        stream.mGainState = (kTargetGain + stream.mGainState) >> 1;
        const bool highPhase = (k & 1u) == 0;
        if (highPhase) {
            // The counter has 8 bits and advances once per coded byte, so it returns to 0 after
            // 256 bytes and brings the next header.
            const u8 before = stream.mBlockCounter++;
            if (before == 0) {
                // The header records the state before the coming sample, so a decoder that loads
                // it continues exactly where the encoder stood.
                const u8 header[kHeaderBytes] = {kHeaderByte, stream.mStepIndex,
                                                 static_cast<u8>(static_cast<u16>(stream.mPredictor) & 0xFF),
                                                 static_cast<u8>(static_cast<u16>(stream.mPredictor) >> 8)};
                out.Append(kHeaderBytes, header);
            }
        }
        const i32 v = static_cast<i32>((static_cast<i64>(sample) * stream.mGainState) >> 16);
        const i32 d = v - stream.mPredictor;
        const i32 s = StepSize(stream.mStepIndex);
        i32 predictor = stream.mPredictor;
        u8 nibble;
        // The predictor follows the value the decoder will rebuild, not the true sample, so coding
        // errors are corrected by later nibbles instead of adding up. With step 7 and a difference
        // of 10, the code is 40 / 7 = 5 and the predictor rises by 35 >> 2 = 8.
        if (d >= 0) {
            const i32 code = (4 * d) / s < 7 ? (4 * d) / s : 7;
            predictor += (s >> 3) + ((s * code) >> 2);
            nibble = static_cast<u8>(code);
        } else {
            const i32 code = (-4 * d) / s < 7 ? (-4 * d) / s : 7;
            predictor -= (s >> 3) + ((s * code) >> 2);
            nibble = static_cast<u8>(8 | code);
        }
        stream.mPredictor = static_cast<i16>(ClampSample(predictor));
        stream.mStepIndex = ClampIndex(stream.mStepIndex + kIndexAdjust[nibble]);
        if (highPhase) {
            // The earlier sample goes into the high nibble, the order DecodeStep reads them in.
            high = static_cast<u8>(nibble << 4);
        } else {
            const u8 byte = static_cast<u8>(high | nibble);
            out.Append(1, &byte);
        }
    }
    stream.mInputOffset += n;
    const u32 perSecond = static_cast<u32>(stream.mChannels) * stream.mSampleRate * 2u;
    stream.mLastStep += static_cast<double>(n / perSecond);
    return true;
}

bool SNDVoiceCodec::DecodeStep(SNDStream& stream) {
    const double clock = stream.mClock;
    u32 avail;
    {
        LockGuard inputGuard(stream.mInputMutex);
        const u32 size = stream.mInput.GetSize();
        avail = size > stream.mInputOffset ? size - stream.mInputOffset : 0;
    }
    // With no input noted so far, this call only records what is there and starts the timing;
    // decoding begins at a later step.
    if (stream.mPendingInput <= 0) {
        stream.mPendingInput = static_cast<i32>(avail > 0x7FFFFFFFu ? 0x7FFFFFFFu : avail);
        stream.mLastStep = clock;
        return true;
    }
    // At 8000 Hz, 0.02 s of elapsed time owes 160 samples, which is 80 coded bytes.
    const double owed = (clock - stream.mLastStep + stream.mCarry) * stream.mSampleRate;
    // More than the output can hold is never owed.
    const double cap = static_cast<double>(stream.GetOutputCap() / 2u);
    const u32 samples = owed <= 0.0 ? 0u : static_cast<u32>(owed < cap ? owed : cap);
    const u32 bytes = samples >> 1;
    if (bytes == 0) {
        return true;
    }
    // Input must exceed the coded bytes plus the headers likely among them: 160 samples need more
    // than 80 bytes and one header. Otherwise the owed time is given up and timing restarts now,
    // so a late delivery does not cause a burst.
    if (avail <= bytes + (samples >> 7) * kHeaderBytes) {
        stream.mLastStep = clock;
        stream.mPendingInput = static_cast<i32>(avail > 0x7FFFFFFFu ? 0x7FFFFFFFu : avail);
        stream.mCarry = 0.0;
        return true;
    }
    LockGuard inputGuard(stream.mInputMutex);
    LockGuard outputGuard(stream.mOutput.mutex);
    stream.PrepareOwnChannelOutput();
    Buffer& out = stream.mOutput.data;
    // Each coded byte makes two samples of two bytes, so 80 bytes need 320 bytes of output.
    if (out.GetSize() + 4u * bytes > stream.GetOutputCap()) {
        // Nobody takes the output: drop the owed time rather than grow.
        stream.mLastStep = clock;
        stream.mCarry = 0.0;
        return true;
    }
    if (!out.Reserve(out.GetSize() + 4u * bytes)) {
        Log::Warning(7, "Voice decoder: no memory for its output");
        return false;
    }
    const u8* in = stream.mInput.GetData();
    // The size is read again because the input lock was released after the first look.
    const u32 size = stream.mInput.GetSize();
    u32 pos = stream.mInputOffset;
    u32 due = 2u * bytes;
    i16 predictor = stream.mPredictor;
    u8 stepIndex = stream.mStepIndex;
    while (due > 0 && pos < size) {
        const u8 before = stream.mBlockCounter++;
        // A header is looked for only when the counter is 0. If another byte stands there, it is
        // decoded as data and the counter is put back to 0, so each following byte is tested until
        // a header turns up.
        if (before == 0) {
            if (in[pos] == kHeaderByte) {
                if (size - pos < kHeaderBytes) {
                    // The rest of the header has not arrived.
                    stream.mBlockCounter = 0;
                    break;
                }
                if (due <= 8) {
                    pos += kHeaderBytes;
                    break;
                }
                const i8 index = static_cast<i8>(in[pos + 1]);
                // Received values are clamped to the step table: byte 100 becomes 88, and byte 200
                // reads as -56 and becomes 0.
                stepIndex = ClampIndex(index);
                predictor = static_cast<i16>(static_cast<u16>(in[pos + 2] | (in[pos + 3] << 8)));
                pos += kHeaderBytes;
                if (pos >= size) {
                    break;
                }
            } else {
                stream.mBlockCounter = 0;
            }
        }
        const u8 byte = in[pos++];
        const u8 nibbles[2] = {static_cast<u8>(byte >> 4), static_cast<u8>(byte & 15)};
        for (u8 nibble : nibbles) {
            if (due == 0) {
                break;
            }
            const i16 sample = DecodeNibble(nibble, &predictor, &stepIndex);
            u8* at = out.ExtendWithinCapacity(2);
            if (at == nullptr) {
                due = 0;
                break;
            }
            std::memcpy(at, &sample, 2);
            const u16 magnitude = static_cast<u16>(sample < 0 ? -static_cast<i32>(sample) : sample);
            if (magnitude > stream.mPeak) {
                stream.mPeak = magnitude;
            }
            --due;
        }
    }
    stream.mInputOffset = pos;
    stream.mPredictor = predictor;
    stream.mStepIndex = stepIndex;
    stream.mOutputStarted = 1;
    const u32 left = size > pos ? size - pos : 0;
    // When all input is used this is 0, which sends the next step back to the branch that restarts
    // the timing.
    stream.mPendingInput = static_cast<i32>(left > 0x7FFFFFFFu ? 0x7FFFFFFFu : left);
    const double d = clock - stream.mLastStep;
    // A step arriving after more than twice the last interval adds the excess to the carry:
    // intervals of 0.01 s and then 0.05 s add 0.04 s, which later steps owe.
    if (stream.mLastInterval > 0.0 && d + stream.mCarry > 2.0 * stream.mLastInterval) {
        stream.mCarry += d - stream.mLastInterval;
    }
    stream.mLastInterval = d;
    // Only the time of the samples decoded is spent, as the mixer counts
    // what it mixed: what was owed and not decoded (a sample's fraction, the
    // odd one, a header that ended the step) stays owed, or a voice decoded
    // every millisecond falls behind real time and starves its channel.
    stream.mLastStep += static_cast<double>(2u * bytes - due) / stream.mSampleRate;
    stream.FinishOwnChannelOutput();
    return true;
}
