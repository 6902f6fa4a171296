#pragma once
// Reading the service's license documents: {"data": resource} and {"data": [resources]}.
// A document that does not fit is a JsonError carrying the reader's message; one bad resource
// makes a whole list unreadable.

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>
#include <vector>

#include "api/records/license.hpp"
#include "api/records/record_reader.hpp"
#include "keygen/client_error.hpp"

namespace api::records {

/// Thread: any. A status word outside the host's table is kept as sent and logged at Warn.
extern const DocumentReader<LicenseRecord> kLicenseDocuments;

}  // namespace api::records
