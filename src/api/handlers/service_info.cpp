// service_info.* procedures: what the active account's service reveals through its ping.
#include "keygen/service_info.hpp"

#include <map>
#include <optional>
#include <string>

#include "api/handlers/modules.hpp"
#include "api/map_client_error.hpp"

namespace api::handlers {
namespace service_info {
namespace {

struct ServiceInfoDto {
    std::optional<std::string> timestamp;
    std::optional<std::string> api_version;
    std::optional<std::string> message;
    std::map<std::string, std::string> headers;

    static constexpr std::string_view type_name = "ServiceInfoDto";
    // These four names are written again in to_json. A member added to one list has to be added to
    // the other, or the declared fields and the JSON sent will differ.
    static constexpr auto fields() {
        return std::make_tuple(jsonio::field("timestamp", &ServiceInfoDto::timestamp),
                               jsonio::field("api_version", &ServiceInfoDto::api_version),
                               jsonio::field("message", &ServiceInfoDto::message),
                               jsonio::field("headers", &ServiceInfoDto::headers));
    }
};

// An absent text becomes JSON null, so its key is still sent. Both arms are spelled as json
// because the conditional needs one common type.
json nullable(const std::optional<std::string>& text) {
    return text ? json(*text) : json(nullptr);
}

void to_json(json& j, const ServiceInfoDto& dto) {
    j = json{{"timestamp", nullable(dto.timestamp)},
             {"api_version", nullable(dto.api_version)},
             {"message", nullable(dto.message)},
             {"headers", dto.headers}};
}

}  // namespace

Result<ServiceInfoDto> get_service_info(const AppContext&) {
    auto info = keygen::ping_service();
    if (!info)
        return tl::unexpected(
            map_client_error(std::move(info.error()), "Failed to get service info"));
    // The texts and the header map are moved out of info, a local that is not read again. The
    // initializers must keep the order in which the struct declares its members.
    return ServiceInfoDto{.timestamp = std::move(info->timestamp),
                          .api_version = std::move(info->api_version),
                          .message = std::move(info->message),
                          .headers = std::move(info->headers)};
}

// A failed ping is returned as an error, never as false, so a caller can tell "not supported" from
// "could not find out". False comes only from supports_version_1_8 judging a ping that was
// answered.
Result<bool> supports_product_code(const AppContext&) {
    // The service echoes the version a request asks for; the account's own one decides.
    auto info = keygen::ping_service(keygen::PingVersion::AccountOwn);
    if (!info)
        return tl::unexpected(
            map_client_error(std::move(info.error()), "Failed to check product code support"));
    return keygen::supports_version_1_8(*info);
}

}  // namespace service_info

RpcRouter service_info_router() {
    RpcRouter router;
    router.query<jsonio::NoInput>("supports_product_code", &service_info::supports_product_code);
    router.query<jsonio::NoInput>("get_service_info", &service_info::get_service_info);
    return router;
}

}  // namespace api::handlers
