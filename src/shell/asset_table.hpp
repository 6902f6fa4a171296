#pragma once
// The embedded interface files: keys beginning with "/", each value one raw brotli stream.
// Thread: any (read-only).

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shell {

struct AssetEntry {
    std::string_view key;
    std::span<const unsigned char> brotli;
};

class AssetTable {
  public:
    AssetTable() = default;
    explicit AssetTable(std::span<const AssetEntry> entries) : m_entries(entries) {}

    /// The decoded bytes of the entry with exactly this key (case-sensitive), decoded afresh;
    /// nothing when the key is absent or its stream does not decode.
    std::optional<std::string> get(std::string_view key) const;

    /// Every entry with its stored bytes, in table order.
    std::span<const AssetEntry> entries() const { return m_entries; }

  private:
    std::span<const AssetEntry> m_entries;
};

/// Decodes one raw brotli stream; nothing when it is not a complete valid stream.
std::optional<std::string> brotli_decode(std::span<const unsigned char> stream);

}  // namespace shell
