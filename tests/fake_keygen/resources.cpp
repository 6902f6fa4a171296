#include "fake_keygen/resources.hpp"

namespace fake_keygen {

// Add one call per resource file, e.g. install_products(fake); (declared in resources.hpp).
void install_resources(FakeKeygen& fake) {
    install_products(fake);
    install_policies(fake);
    install_licenses(fake);
    install_machines(fake);
    install_users(fake);
    install_webhook_endpoints(fake);
    install_webhook_events(fake);
}

}  // namespace fake_keygen
