// SPDX-License-Identifier: MIT
// Fuzz target for the text-file codec: every byte sequence decodes, encodes
// again without loss, and comes back exactly.
#include "cipher/codepage.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string text = cipher::decodeCodePage(bytes);
    if (text.size() != bytes.size())
        std::abort();
    const auto encoded = cipher::encodeCodePage(text);
    if (!encoded || *encoded != bytes)
        std::abort();
    return 0;
}
