#pragma once
// The product records exchanged with the interface, and the product resource read from the
// service. Members are snake_case, as the interface sends and receives them.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <tuple>
#include <vector>

#include "api/json.hpp"
#include "api/records/description.hpp"
#include "api/records/list_input.hpp"
#include "api/records/product_vocabulary.hpp"
#include "api/records/record_reader.hpp"
#include "api/records/result_record.hpp"
#include "json/decode.hpp"
#include "keygen/client.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

struct ProductFields;

struct ProductListModule {
    static constexpr std::string_view type_name = "ListProductsRequestDto";
    /// "limit", "page[size]", "page[number]", "page[cursor]"; no input, no query.
    static constexpr PagingOrder order = PagingOrder::SizeFirst;
    static constexpr Unasked unasked = Unasked::NoQueryWithoutInput;
};
using ListProductsRequestDto = PagingInput<std::uint32_t, ProductListModule>;

/// The members create and update share, each optional.
struct ProductSettings {
    std::optional<std::string> distribution_strategy;
    std::optional<std::string> url;
    std::optional<std::vector<std::string>> platforms;
    std::optional<std::vector<std::string>> permissions;
    std::optional<json> metadata;
};

struct CreateProductRequestDto : ProductSettings,
                                 Described<CreateProductRequestDto, Slot::Create, ProductFields> {
    std::string name;
    std::string code;  // may be empty: then no code is sent

    static constexpr std::string_view type_name = "CreateProductRequestDto";
};

struct UpdateProductRequestDto : ProductSettings,
                                 Described<UpdateProductRequestDto, Slot::Update, ProductFields> {
    std::optional<std::string> name;
    std::optional<std::string> code;  // an empty code is sent

    static constexpr std::string_view type_name = "UpdateProductRequestDto";
};

struct ProductResponse : Described<ProductResponse, Slot::Result, ProductFields> {
    std::string id;
    std::string name;
    std::optional<std::string> code;
    std::optional<std::string> distribution_strategy;
    std::optional<std::string> url;
    std::optional<std::vector<std::string>> platforms;
    std::optional<std::vector<std::string>> permissions;
    std::optional<json> metadata;
    std::string created;
    std::string updated;

    static constexpr std::string_view type_name = "ProductResponse";
    static constexpr bool is_result = true;
};

/// Every product field: the interface's member, the service's attribute, and which records carry
/// it. The create document (document_of()) carries the name always and the code only when not
/// empty; the update document the members present (an empty code included).
struct ProductFields {
    static constexpr ResourceShape shape{
        .collection = "products",
        .log_target = "quorlan_lib::api::handlers::product",
        .noun = "product",
        .names = {"ProductDocument", "ProductListDocument", "ProductData", "ProductAttributes"}};
    static constexpr auto list = [] {
        using R = ProductResponse;
        using C = CreateProductRequestDto;
        using U = UpdateProductRequestDto;
        using S = ProductSettings;
        return std::make_tuple(
            resource_id().in_result(&R::id),
            attribute("name", "name").in_result(&R::name).in_create(&C::name).in_update(&U::name),
            attribute("code", "code")
                .in_result(&R::code)
                .in_create(&C::code)
                .in_update(&U::code)
                .unless_empty(),
            attribute("distribution_strategy", "distributionStrategy")
                .in_result(&R::distribution_strategy)
                .in_inputs(&S::distribution_strategy)
                .known(&kDistributionStrategyTexts),
            attribute("url", "url").in_result(&R::url).in_inputs(&S::url),
            attribute("platforms", "platforms")
                .in_result(&R::platforms)
                .in_inputs(&S::platforms)
                .known(&kPlatformTexts),
            // Taken from the interface but never sent: the service is not asked to change them.
            attribute("permissions", "permissions")
                .in_result(&R::permissions)
                .in_inputs(&S::permissions)
                .never_sent(),
            attribute("metadata", "metadata").in_result(&R::metadata).in_inputs(&S::metadata),
            attribute("created", "created").in_result(&R::created),
            attribute("updated", "updated").in_result(&R::updated));
    }();
};

/// Thread: any. Reading {"data": resource} and {"data": [resources]}: a missing required
/// attribute or a value of the wrong kind is the client's JSON error; an unknown strategy or
/// platform text is passed on as sent.
extern const DocumentReader<ProductResponse> kProductDocuments;

}  // namespace api::records
