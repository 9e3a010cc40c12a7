/*
 * Runs libucl's compressor into a worst-case buffer, then cuts that buffer to the length the
 * compressor reports.
 */
#include "support/UCLFixture.h"

#include <ucl/ucl.h>

std::vector<u8> CompressNRV2B(const std::vector<u8>& bytes) {
    if (ucl_init() != UCL_E_OK) {
        return {};
    }
    // Worst case from the library's documentation: n + n/8 + 256.
    std::vector<u8> out(bytes.size() + bytes.size() / 8 + 256);
    ucl_uint length = static_cast<ucl_uint>(out.size());
    // data() of an empty vector may be null, so empty input passes a real address with length 0.
    static const u8 kEmpty = 0;
    const int result =
        ucl_nrv2b_99_compress(bytes.empty() ? &kEmpty : bytes.data(), static_cast<ucl_uint>(bytes.size()), out.data(),
                              &length, nullptr, 10, nullptr, nullptr);
    if (result != UCL_E_OK) {
        return {};
    }
    out.resize(length);
    return out;
}
