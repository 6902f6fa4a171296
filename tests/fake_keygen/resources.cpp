#include "fake_keygen/resources.hpp"

namespace fake_keygen {

// Add one call per resource file, e.g. install_products(fake); (declared in resources.hpp).
void install_resources(FakeKeygen& fake) {
    install_products(fake);
    install_policies(fake);
}

}  // namespace fake_keygen
