/*
 * Makes a pseudo-random text in a page of its own and searches the process's memory for further
 * copies of it. The scan lists the readable regions, reads them piece by piece through
 * /proc/self/mem into a buffer, and keeps the bytes that precede a hit. Text and buffer have
 * mappings of their own, so hits inside them can be told by address and dropped.
 */
#include "support/memory_scan.hpp"

#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test_support {
namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kChunk = std::size_t{4} << 20;
constexpr std::size_t kContext = 32;

char* map_pages(std::size_t size) {
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::runtime_error("mmap failed");
    return static_cast<char*>(block);
}

struct Region {
    std::uintptr_t start;
    std::uintptr_t end;
};

std::vector<Region> readable_regions() {
    std::ifstream maps("/proc/self/maps");
    std::vector<Region> regions;
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, name;
        fields >> range >> perms >> offset >> device >> inode >> name;
        if (perms.empty() || perms[0] != 'r' || name == "[vvar]" || name == "[vsyscall]") continue;
        const auto dash = range.find('-');
        // A line starting "1000-3000 r--p" gives start 0x1000 and end 0x3000, the first address
        // past the region.
        regions.push_back({std::stoull(range.substr(0, dash), nullptr, 16),
                           std::stoull(range.substr(dash + 1), nullptr, 16)});
    }
    return regions;
}

}  // namespace

CanaryText::CanaryText(unsigned seed) : m_page(map_pages(kPage)) {
    constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (std::size_t i = 0; i < kLength; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte of state picks the character: 73 gives 73 % 36 = 1, the letter b.
        m_page[i] = kDigits[(state >> 24) % 36];
    }
}

CanaryText::~CanaryText() {
    // explicit_bzero is not optimised away, as a plain memset before munmap could be.
    explicit_bzero(m_page, kPage);
    munmap(m_page, kPage);
}

std::vector<std::string> copies_in_memory(const CanaryText& canary) {
    const std::string_view needle = canary.text();
    const std::size_t overlap = needle.size() + kContext;
    char* buffer = map_pages(kChunk + overlap);
    const auto own = [&](std::uintptr_t at) {
        const auto page = reinterpret_cast<std::uintptr_t>(canary.page());
        const auto scratch = reinterpret_cast<std::uintptr_t>(buffer);
        return (at >= page && at < page + kPage) ||
               (at >= scratch && at < scratch + kChunk + overlap);
    };
    std::vector<std::string> found;
    const int memory = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (memory < 0) throw std::runtime_error("cannot open /proc/self/mem");
    for (const Region& region : readable_regions()) {
        // Chunks overlap, so that a copy across a chunk's end and its context are seen whole.
        for (std::uintptr_t from = region.start; from < region.end; from += kChunk) {
            const std::size_t want = std::min<std::uintptr_t>(kChunk + overlap, region.end - from);
            // The file offset is the address. An unreadable page makes pread fail, where a direct
            // read would crash the process.
            const ssize_t got = pread(memory, buffer, want, static_cast<off_t>(from));
            if (got <= 0) continue;
            const auto size = static_cast<std::size_t>(got);
            for (std::size_t at = 0; at + needle.size() <= size;) {
                const void* hit = memmem(buffer + at, size - at, needle.data(), needle.size());
                if (!hit) break;
                const auto offset =
                    static_cast<std::size_t>(static_cast<const char*>(hit) - buffer);
                at = offset + 1;
                // A copy in the overlap is counted by the next chunk.
                if (offset >= kChunk && from + kChunk < region.end) continue;
                if (own(from + offset)) continue;
                // A hit near the buffer's start has fewer bytes before it: offset 10 gives 10,
                // offset 500 gives 32.
                const std::size_t context = std::min(offset, kContext);
                found.emplace_back(buffer + offset - context, context);
            }
        }
    }
    close(memory);
    // The buffer has held raw process memory, so it is cleared before it goes back to the system.
    explicit_bzero(buffer, kChunk + overlap);
    munmap(buffer, kChunk + overlap);
    return found;
}

}  // namespace test_support
