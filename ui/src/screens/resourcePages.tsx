import type { ComponentType } from "react";
import { PageHeader } from "@/components/shared/PageHeader";
import { MachinesPage } from "@/screens/machines/MachinesPage";
import { ProductsPage } from "@/screens/products/ProductsPage";
import { UsersPage } from "@/screens/users/UsersPage";
import { WebhookEndpointsPage } from "@/screens/webhook-endpoints/WebhookEndpointsPage";
import { WebhookEventsPage } from "@/screens/webhook-events/WebhookEventsPage";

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
  { path: "machines", Page: MachinesPage },
  { path: "users", Page: UsersPage },
  { path: "webhook-endpoints", Page: WebhookEndpointsPage },
  { path: "webhook-events", Page: WebhookEventsPage },
];
