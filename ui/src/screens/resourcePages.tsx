import type { ComponentType } from "react";
import { PageHeader } from "@/components/shared/PageHeader";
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
  { path: "policies", Page: pendingPage("Policies") },
  { path: "licenses", Page: pendingPage("Licenses") },
  { path: "machines", Page: pendingPage("Machines") },
  { path: "users", Page: pendingPage("Users") },
  { path: "webhook-endpoints", Page: pendingPage("Webhook Endpoints") },
  { path: "webhook-events", Page: pendingPage("Webhook Events") },
];
