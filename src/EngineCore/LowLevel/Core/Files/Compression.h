#pragma once

// Compression: one-shot zlib compression and decompression, and decoding
// of the older UCL/NRV2B streams. The destination length is in/out:
// capacity on entry, bytes produced on return.

#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class Compression {
public:
    // zlib at level 9.
    static bool Compress(const void* source, u32 sourceLength, void* destination, u32* destinationLength);
    static bool Uncompress(const void* source, u32 sourceLength, void* destination, u32* destinationLength);
    // NRV2B with bounds checks; true only when the end code is reached and
    // every input byte was used.
    static bool UncompressUCL(const void* source, u32 sourceLength, void* destination, u32* destinationLength);
    // Not supported any more: logs and fails.
    static bool CompressUCL();
};

// Signature and certificate checks are not supported: each logs and fails.
class Buffer;
bool ValidateSignature(const char* certificate, const Buffer* signedData, const Buffer* signature);
bool ValidateCertificate(const char* certificate, bool flagA, bool flagB);
// Answers the text "0".
String GetCertificateInformation();
