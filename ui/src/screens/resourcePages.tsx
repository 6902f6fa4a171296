import { lazyScreen } from "@/app/lazyScreen";

// The resource screens below an account, each from its screen's own folder and its own chunk.

export const resourcePages = [
  { path: "products", Page: lazyScreen(() => import("@/screens/products/ProductsPage"), (m) => m.ProductsPage) },
  { path: "policies", Page: lazyScreen(() => import("@/screens/policies/PoliciesPage"), (m) => m.PoliciesPage) },
  { path: "licenses", Page: lazyScreen(() => import("@/screens/licenses/LicensesPage"), (m) => m.LicensesPage) },
  { path: "machines", Page: lazyScreen(() => import("@/screens/machines/MachinesPage"), (m) => m.MachinesPage) },
  { path: "users", Page: lazyScreen(() => import("@/screens/users/UsersPage"), (m) => m.UsersPage) },
  {
    path: "webhook-endpoints",
    Page: lazyScreen(() => import("@/screens/webhook-endpoints/WebhookEndpointsPage"), (m) => m.WebhookEndpointsPage),
  },
  {
    path: "webhook-events",
    Page: lazyScreen(() => import("@/screens/webhook-events/WebhookEventsPage"), (m) => m.WebhookEventsPage),
  },
];
