#pragma once
// Reading the service's license documents: {"data": resource} and {"data": [resources]}.
// A document that does not fit is a JsonError carrying the reader's message; one bad resource
// makes a whole list unreadable.

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>
#include <vector>

#include "api/records/license.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

/// Thread: any. A status word outside the host's table is kept as sent and logged at Warn.
tl::expected<LicenseRecord, keygen::ClientError> read_license_document(const json& document);
tl::expected<std::vector<LicenseRecord>, keygen::ClientError> read_license_list_document(
    const json& document);

}  // namespace api::records
