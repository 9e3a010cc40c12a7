/*
 * Wraps zlib and the UCL library for whole blocks in memory. The zlib calls check their pointers,
 * pass the lengths through and turn the library's result code into a bool. The UCL path does more:
 * it starts the library on first use, copies the input into a padded block on the stack or heap,
 * decodes from that copy and frees it. The remaining functions log a warning and return a fixed
 * answer.
 */
#include "EngineCore/LowLevel/Core/Files/Compression.h"

#include <ucl/ucl.h>
#include <zlib.h>

#include <mutex>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

// The UCL decoder reads one byte past malformed input; every input is
// copied into a block with this much zeroed slack behind it.
constexpr u32 kUCLInputPadding = 8;
// Inputs up to this size use a stack copy instead of the heap.
constexpr u32 kUCLStackInput = 4096;

// The first caller runs ucl_init and stores the outcome; call_once makes concurrent callers wait
// for it. A failed start is remembered, not retried.
bool InitUCL() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = ucl_init() == UCL_E_OK; });
    return ready;
}

}  // namespace

bool Compression::Compress(const void* source, u32 sourceLength, void* destination, u32* destinationLength) {
    if (destinationLength == nullptr || destination == nullptr || (source == nullptr && sourceLength != 0)) {
        return false;
    }
    // compress2 works on a uLongf, which can be wider than u32, so the length goes through a
    // local. It is written back on failure too.
    uLongf produced = *destinationLength;
    const int result = compress2(static_cast<Bytef*>(destination), &produced, static_cast<const Bytef*>(source),
                                 sourceLength, Z_BEST_COMPRESSION);
    *destinationLength = static_cast<u32>(produced);
    return result == Z_OK;
}

bool Compression::Uncompress(const void* source, u32 sourceLength, void* destination, u32* destinationLength) {
    if (destinationLength == nullptr || (source == nullptr && sourceLength != 0)) {
        return false;
    }
    // Stands in for a null pointer, so zlib gets a valid address. A null destination counts as
    // capacity 0, and a stream that holds data then fails.
    static Bytef sEmpty = 0;
    Bytef* target = destination != nullptr ? static_cast<Bytef*>(destination) : &sEmpty;
    if (destination == nullptr) {
        *destinationLength = 0;
    }
    uLongf produced = *destinationLength;
    const int result =
        uncompress(target, &produced, source != nullptr ? static_cast<const Bytef*>(source) : &sEmpty, sourceLength);
    *destinationLength = static_cast<u32>(produced);
    return result == Z_OK;
}

bool Compression::UncompressUCL(const void* source, u32 sourceLength, void* destination, u32* destinationLength) {
    if (destinationLength == nullptr) {
        return false;
    }
    // The caller's length is zeroed before the checks, so each early return below reports 0 bytes
    // produced.
    const u32 capacity = *destinationLength;
    *destinationLength = 0;
    if ((source == nullptr && sourceLength != 0) || (destination == nullptr && capacity != 0)) {
        return false;
    }
    if (!InitUCL()) {
        Log::Error(0, "UCL library could not be initialized");
        return false;
    }
    // Keeps paddedLength from wrapping: a length of 0xFFFFFFFF plus 8 would give 7, a block far
    // smaller than the copy into it.
    if (sourceLength > UINT32_MAX - kUCLInputPadding) {
        return false;
    }
    const u32 paddedLength = sourceLength + kUCLInputPadding;
    alignas(16) u8 stackCopy[kUCLStackInput + kUCLInputPadding];
    u8* padded = stackCopy;
    if (sourceLength > kUCLStackInput) {
        padded = static_cast<u8*>(MEM_ALLOC(paddedLength, kMemoryTagBuffers));
        if (padded == nullptr) {
            Log::WarningF(0, "Not enough memory to decompress (%u bytes)", sourceLength);
            return false;
        }
    }
    Memory::Copy(padded, source, sourceLength);
    for (u32 i = 0; i < kUCLInputPadding; ++i) {
        padded[sourceLength + i] = 0;
    }
    static u8 sEmpty = 0;
    ucl_uint produced = capacity;
    // The decoder is given the length without the padding, so the zeroed bytes do not count as
    // input.
    const int result = ucl_nrv2b_decompress_safe_8(
        padded, sourceLength, destination != nullptr ? static_cast<u8*>(destination) : &sEmpty, &produced, nullptr);
    if (padded != stackCopy) {
        Memory::Free(padded, paddedLength);
    }
    *destinationLength = produced <= capacity ? static_cast<u32>(produced) : capacity;
    return result == UCL_E_OK;
}

bool Compression::CompressUCL() {
    Log::Warning(0, "UCL compression not supported anymore, use ZLIB instead...");
    return false;
}

bool ValidateSignature(const char* certificate, const Buffer* signedData, const Buffer* signature) {
    (void)certificate;
    (void)signedData;
    (void)signature;
    Log::Warning(1, "Signature validation not supported in this version of the engine.");
    return false;
}

bool ValidateCertificate(const char* certificate, bool flagA, bool flagB) {
    (void)certificate;
    (void)flagA;
    (void)flagB;
    Log::Warning(1, "Certificate validation not supported in this version of the engine.");
    return false;
}

String GetCertificateInformation() {
    Log::Warning(1, "Certificate information not supported in this version of the engine.");
    return String::FromInt(0);
}
