#pragma once
// Owners of the curl handles the program uses: easy and share handles, header lists, URL handles
// and the text curl allocates. Thread: a handle is used by one thread at a time.

#include <curl/curl.h>

#include <memory>

namespace http {

/// Frees a curl handle with the function curl gives for its kind.
template <auto Free>
struct CurlFree {
    template <class Handle>
    void operator()(Handle* handle) const {
        Free(handle);
    }
};

using CurlEasy = std::unique_ptr<CURL, CurlFree<curl_easy_cleanup>>;
using CurlShare = std::unique_ptr<CURLSH, CurlFree<curl_share_cleanup>>;
using CurlSlist = std::unique_ptr<curl_slist, CurlFree<curl_slist_free_all>>;
using CurlUrl = std::unique_ptr<CURLU, CurlFree<curl_url_cleanup>>;
using CurlText = std::unique_ptr<char, CurlFree<curl_free>>;

}  // namespace http
