import type { ComponentType } from "react";
import { LicensesPage } from "@/screens/licenses/LicensesPage";
import { MachinesPage } from "@/screens/machines/MachinesPage";
import { PoliciesPage } from "@/screens/policies/PoliciesPage";
import { ProductsPage } from "@/screens/products/ProductsPage";
import { UsersPage } from "@/screens/users/UsersPage";
import { WebhookEndpointsPage } from "@/screens/webhook-endpoints/WebhookEndpointsPage";
import { WebhookEventsPage } from "@/screens/webhook-events/WebhookEventsPage";

// The resource screens below an account, each from its screen's own folder.

export const resourcePages: { path: string; Page: ComponentType }[] = [
  { path: "products", Page: ProductsPage },
  { path: "policies", Page: PoliciesPage },
  { path: "licenses", Page: LicensesPage },
  { path: "machines", Page: MachinesPage },
  { path: "users", Page: UsersPage },
  { path: "webhook-endpoints", Page: WebhookEndpointsPage },
  { path: "webhook-events", Page: WebhookEventsPage },
];
