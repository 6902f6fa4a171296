#include "http/curl_memory.hpp"

#include <curl/curl.h>
#include <malloc.h>
#include <string.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace http {
namespace {

void* plain_malloc(std::size_t size) {
    return std::malloc(size);
}

void* plain_calloc(std::size_t count, std::size_t size) {
    return std::calloc(count, size);
}

void wiping_free(void* block) {
    if (!block) return;
    ::explicit_bzero(block, ::malloc_usable_size(block));
    std::free(block);
}

// Never grows in place: the old block is zeroed before it goes back to the heap.
void* wiping_realloc(void* block, std::size_t size) {
    if (!block) return std::malloc(size);
    const std::size_t held = ::malloc_usable_size(block);
    if (size <= held) return block;  // its unused tail is zeroed with the block when freed
    void* moved = std::malloc(size);
    if (!moved) return nullptr;  // the old block stays valid, as with realloc
    std::memcpy(moved, block, held);
    wiping_free(block);
    return moved;
}

char* wiping_strdup(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(size));
    if (copy) std::memcpy(copy, text, size);
    return copy;
}

}  // namespace

void init_curl() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init_mem(CURL_GLOBAL_DEFAULT, &plain_malloc, &wiping_free, &wiping_realloc,
                             &wiping_strdup, &plain_calloc);
    });
}

}  // namespace http
