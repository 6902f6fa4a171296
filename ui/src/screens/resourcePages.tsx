import type { ComponentType } from "react";
import { PageHeader } from "@/components/shared/PageHeader";
import { LicensesPage } from "@/screens/licenses/LicensesPage";
import { PoliciesPage } from "@/screens/policies/PoliciesPage";
import { ProductsPage } from "@/screens/products/ProductsPage";

// The resource screens below an account. Each entry is replaced by its screen's own folder as
// the screens land; until then the page shows its header only.

function pendingPage(title: string): ComponentType {
  return function PendingPage() {
    return <PageHeader title={title} />;
  };
}

export const resourcePages: { path: string; Page: ComponentType }[] = [
  { path: "products", Page: ProductsPage },
  { path: "policies", Page: PoliciesPage },
  { path: "licenses", Page: LicensesPage },
  { path: "machines", Page: pendingPage("Machines") },
  { path: "users", Page: pendingPage("Users") },
  { path: "webhook-endpoints", Page: pendingPage("Webhook Endpoints") },
  { path: "webhook-events", Page: pendingPage("Webhook Events") },
];
