#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "progress/SaveStream.h"

// Any input must decode without a fault, and a record that decodes must survive being
// written and read again unchanged, bit for bit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DecodedSave decoded = DecodeSaveStream(std::span<const std::uint8_t>(data, size));
    if (decoded.record.has_value() != (decoded.failure == SaveDecodeFailure::None))
        std::abort();
    if (!decoded.record) {
        if (decoded.error.empty())
            std::abort();
        return 0;
    }
    const DecodedSave again = DecodeSaveStream(EncodeSaveStream(*decoded.record));
    if (!again.record || !SameBits(*again.record, *decoded.record))
        std::abort();
    return 0;
}
