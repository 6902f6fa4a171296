/*
 * Looks up embedded files by key and decompresses them on request. A lookup scans the entries in
 * order and hands the matching stream to the decoder, which grows its output until the stream
 * ends. The table only views its entries, so their storage must outlive it.
 */
#include "shell/asset_table.hpp"

#include <brotli/decode.h>

#include <memory>

namespace shell {

std::optional<std::string> brotli_decode(std::span<const unsigned char> stream) {
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!decoder) return std::nullopt;

    // The first capacity is the stored length; the buffer grows while the decoder asks for room.
    std::string out(std::max<std::size_t>(stream.size(), 64), '\0');
    // These two live outside the loop because the decoder advances them; each round resumes at the
    // first unread byte.
    std::size_t available_in = stream.size();
    const uint8_t* next_in = stream.data();
    std::size_t written = 0;
    for (;;) {
        // Recomputed each round, since growing the string can move its storage and leave the old
        // output pointer dangling.
        std::size_t available_out = out.size() - written;
        auto* next_out = reinterpret_cast<uint8_t*>(out.data() + written);
        const auto result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                          &available_out, &next_out, nullptr);
        written = out.size() - available_out;
        if (result == BROTLI_DECODER_RESULT_SUCCESS) {
            out.resize(written);
            return out;
        }
        if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
            // Doubling works because the first capacity is at least 64. A 10-byte stream that
            // decodes to 200 bytes goes through 64, 128 and 256, then is trimmed to 200.
            out.resize(out.size() * 2);
            continue;
        }
        // An error, or input that ends before the stream's last meta-block.
        return std::nullopt;
    }
}

std::optional<std::string> AssetTable::get(std::string_view key) const {
    for (const auto& entry : m_entries) {
        if (entry.key == key) return brotli_decode(entry.brotli);
    }
    return std::nullopt;
}

}  // namespace shell
