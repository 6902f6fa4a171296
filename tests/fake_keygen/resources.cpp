#include "fake_keygen/resources.hpp"

namespace fake_keygen {

// Add one call per resource file, e.g. install_products(fake); (declared in resources.hpp).
void install_resources(FakeKeygen&) {}

}  // namespace fake_keygen
