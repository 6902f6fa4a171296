#include "fake_keygen/resources.hpp"

namespace fake_keygen {

// Add one call per resource file, e.g. install_products(fake); (declared in resources.hpp).
void install_resources(FakeKeygen& fake) {
    install_products(fake);
    install_policies(fake);
    // Before the licenses, which may be owned by the users stored at start.
    install_users(fake);
    install_licenses(fake);
    install_machines(fake);
    install_webhook_endpoints(fake);
    install_webhook_events(fake);
}

}  // namespace fake_keygen
