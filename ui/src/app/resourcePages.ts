import { lazyScreen } from "@/app/lazyScreen";

// The resource screens below an account, each from its screen's own folder and its own chunk.

export const resourcePages = [
  { path: "products", Page: lazyScreen(() => import("@/features/products/ProductsPage"), (m) => m.ProductsPage) },
  { path: "policies", Page: lazyScreen(() => import("@/features/policies/PoliciesPage"), (m) => m.PoliciesPage) },
  { path: "licenses", Page: lazyScreen(() => import("@/features/licenses/LicensesPage"), (m) => m.LicensesPage) },
  { path: "machines", Page: lazyScreen(() => import("@/features/machines/MachinesPage"), (m) => m.MachinesPage) },
  { path: "users", Page: lazyScreen(() => import("@/features/users/UsersPage"), (m) => m.UsersPage) },
  {
    path: "webhook-endpoints",
    Page: lazyScreen(() => import("@/features/webhook-endpoints/WebhookEndpointsPage"), (m) => m.WebhookEndpointsPage),
  },
  {
    path: "webhook-events",
    Page: lazyScreen(() => import("@/features/webhook-events/WebhookEventsPage"), (m) => m.WebhookEventsPage),
  },
];
