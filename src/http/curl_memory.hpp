#pragma once
// libcurl's one global set-up, with allocation functions that zero each block before it is freed:
// the request text, the header list and the option copies that curl makes hold account tokens,
// and freed memory is left as it was until reused.

namespace http {

/// Initialises libcurl on the first call; later calls do nothing. Call before the first easy
/// handle or header list is made. Thread: any.
void init_curl();

}  // namespace http
