#pragma once
// The content type of a served asset. Thread: any.

#include <string>
#include <string_view>

namespace shell {

/// The type of a recognised binary or markup signature at the start of bytes (HTML as the MIME
/// Sniffing standard recognises it); empty when nothing is recognised.
std::string_view sniff_content_type(std::string_view bytes);

/// The type for an asset path: ".svg" by extension alone; otherwise a recognised signature other
/// than "text/plain", then the extension table ("text/html" for anything unknown).
std::string content_type_for(std::string_view path, std::string_view bytes);

}  // namespace shell
