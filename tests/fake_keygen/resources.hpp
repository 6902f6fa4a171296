#pragma once
// The resources of the fake licensing service, one install function per file.
#include "fake_keygen/fake_keygen.hpp"

namespace fake_keygen {

/// Registers every resource below; called once by the FakeKeygen constructor.
void install_resources(FakeKeygen& fake);

void install_products(FakeKeygen& fake);
/// After install_products: the policies it starts with belong to those products.
void install_policies(FakeKeygen& fake);
/// After install_policies: the licenses it starts with hold those policies.
void install_licenses(FakeKeygen& fake);
/// After install_licenses: the machines it starts with belong to those licenses.
void install_machines(FakeKeygen& fake);

void install_users(FakeKeygen& fake);
void install_webhook_endpoints(FakeKeygen& fake);
void install_webhook_events(FakeKeygen& fake);

}  // namespace fake_keygen
