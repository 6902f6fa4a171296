import { lazyScreen } from "@/app/lazyScreen";

// The resource screens below an account, each from its screen's own folder and its own chunk,
// with the name its failure is shown under.

export const resourcePages = [
  { path: "products", title: "Products", Page: lazyScreen(() => import("@/features/products/ProductsPage"), (m) => m.ProductsPage) },
  { path: "policies", title: "Policies", Page: lazyScreen(() => import("@/features/policies/PoliciesPage"), (m) => m.PoliciesPage) },
  { path: "licenses", title: "Licenses", Page: lazyScreen(() => import("@/features/licenses/LicensesPage"), (m) => m.LicensesPage) },
  { path: "machines", title: "Machines", Page: lazyScreen(() => import("@/features/machines/MachinesPage"), (m) => m.MachinesPage) },
  { path: "users", title: "Users", Page: lazyScreen(() => import("@/features/users/UsersPage"), (m) => m.UsersPage) },
  {
    path: "webhook-endpoints",
    title: "Webhook Endpoints",
    Page: lazyScreen(() => import("@/features/webhook-endpoints/WebhookEndpointsPage"), (m) => m.WebhookEndpointsPage),
  },
  {
    path: "webhook-events",
    title: "Webhook Events",
    Page: lazyScreen(() => import("@/features/webhook-events/WebhookEventsPage"), (m) => m.WebhookEventsPage),
  },
];
