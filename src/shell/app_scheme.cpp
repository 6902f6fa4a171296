/*
 * Connects the application's URI scheme to the asset table. register_app_scheme hands WebKit the
 * table's address, and answer_request gets it back with each request, asks serve for the answer
 * and passes status, headers and body to the engine as one response.
 */
#include "shell/app_scheme.hpp"

#include <webkit2/webkit2.h>

#include <string>

#include "shell/asset_server.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/origin.hpp"

namespace shell {
namespace {

void answer_request(WebKitURISchemeRequest* request, gpointer data) {
    const auto* assets = static_cast<const AssetTable*>(data);
    const gchar* uri = webkit_uri_scheme_request_get_uri(request);
    auto answer = serve(*assets, uri ? uri : "");

    // The body moves to the heap so that GBytes can point into it without a copy; the free
    // function deletes the string when the last reference to the bytes goes.
    auto* body = new std::string(std::move(answer.body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer owned) { delete static_cast<std::string*>(owned); },
        body);
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
    // The stream holds its own reference, so dropping this one keeps the body alive until the
    // stream is done with it.
    g_bytes_unref(bytes);

    GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), length));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status),
                                          nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
    for (const auto& [name, value] : answer.headers)
        soup_message_headers_append(headers, std::string(name).c_str(), std::string(value).c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, const AssetTable* assets) {
    const std::string scheme(kAppScheme);
    // The cast only satisfies the C signature: answer_request reads the table as const. No destroy
    // function is given, as the table is not the context's to free.
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), &answer_request,
                                           const_cast<AssetTable*>(assets), nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace shell
