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
#include "api/records/record_reader.hpp"
#include "api/records/result_record.hpp"
#include "api/records/shared_fields.hpp"
#include "json/decode.hpp"
#include "keygen/client.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

struct ListProductsRequestDto {
    std::optional<std::uint32_t> limit;
    std::optional<std::uint32_t> page_size;
    std::optional<std::uint32_t> page_number;
    /// The id of the last product already shown: the page after it.
    std::optional<std::string> cursor;

    static constexpr std::string_view type_name = "ListProductsRequestDto";
    static constexpr auto fields() {
        using T = ListProductsRequestDto;
        return std::make_tuple(
            jsonio::field("limit", &T::limit), jsonio::field("page_size", &T::page_size),
            jsonio::field("page_number", &T::page_number), jsonio::field("cursor", &T::cursor));
    }
};

/// The members create and update share, each optional.
struct ProductSettings {
    std::optional<std::string> distribution_strategy;
    std::optional<std::string> url;
    std::optional<std::vector<std::string>> platforms;
    std::optional<std::vector<std::string>> permissions;
    std::optional<json> metadata;

    template <class Record>
    static constexpr auto fields_of() {
        using S = ProductSettings;
        return std::make_tuple(
            inherited_field<Record>("distribution_strategy", &S::distribution_strategy),
            inherited_field<Record>("url", &S::url),
            inherited_field<Record>("platforms", &S::platforms),
            inherited_field<Record>("permissions", &S::permissions),
            inherited_field<Record>("metadata", &S::metadata));
    }
};

struct CreateProductRequestDto : ProductSettings {
    std::string name;
    std::string code;  // may be empty: then no code is sent

    static constexpr std::string_view type_name = "CreateProductRequestDto";
    static constexpr auto fields() {
        using T = CreateProductRequestDto;
        return std::tuple_cat(
            std::make_tuple(jsonio::field("name", &T::name), jsonio::field("code", &T::code)),
            fields_of<T>());
    }
};

struct UpdateProductRequestDto : ProductSettings {
    std::optional<std::string> name;
    std::optional<std::string> code;  // an empty code is sent

    static constexpr std::string_view type_name = "UpdateProductRequestDto";
    static constexpr auto fields() {
        using T = UpdateProductRequestDto;
        return std::tuple_cat(
            std::make_tuple(jsonio::field("name", &T::name), jsonio::field("code", &T::code)),
            fields_of<T>());
    }
};

struct ProductResponse {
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
    static constexpr auto fields() {
        using T = ProductResponse;
        return std::make_tuple(
            jsonio::field("id", &T::id), jsonio::field("name", &T::name),
            jsonio::field("code", &T::code),
            jsonio::field("distribution_strategy", &T::distribution_strategy),
            jsonio::field("url", &T::url), jsonio::field("platforms", &T::platforms),
            jsonio::field("permissions", &T::permissions), jsonio::field("metadata", &T::metadata),
            jsonio::field("created", &T::created), jsonio::field("updated", &T::updated));
    }
};

/// Thread: any. Reading {"data": resource} and {"data": [resources]}: a missing required
/// attribute or a value of the wrong kind is the client's JSON error; an unknown strategy or
/// platform text is passed on as sent.
extern const DocumentReader<ProductResponse> kProductDocuments;

/// The list query ("limit", "page[size]", "page[number]", "page[cursor]"); no input, no query.
std::optional<keygen::QueryPairs> product_list_query(
    const std::optional<ListProductsRequestDto>& in);

/// The create document: name always, code only when not empty.
json product_create_document(const CreateProductRequestDto& in);

/// The update document: only the members present (an empty code included).
json product_update_document(const UpdateProductRequestDto& in);

}  // namespace api::records
