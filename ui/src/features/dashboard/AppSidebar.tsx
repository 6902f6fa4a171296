import { Link, useLocation, useParams } from "react-router";
import { useAccountState } from "@/stores/accounts";
import { AccountSwitcher } from "./AccountSwitcher";
import { NAVIGATION, pagePath } from "./navigation";
import {
  Sidebar,
  SidebarContent,
  SidebarGroup,
  SidebarGroupLabel,
  SidebarHeader,
  SidebarMenu,
  SidebarMenuButton,
  SidebarMenuItem,
  SidebarRail,
} from "@/components/sidebar/Sidebar";

/** Attribute by which the host's page script makes an element the window's drag handle. */
export const DRAG_REGION_ATTRIBUTE = "data-shell-drag-region";

export function AppSidebar() {
  const { account } = useParams();
  const { pathname } = useLocation();
  const { activeAccount } = useAccountState();
  if (!account || !activeAccount) return null;

  return (
    <Sidebar>
      <SidebarHeader className="pt-14" {...{ [DRAG_REGION_ATTRIBUTE]: "true" }}>
        <AccountSwitcher />
      </SidebarHeader>
      <SidebarContent>
        {NAVIGATION.map((group) => (
          <SidebarGroup key={group.label}>
            <SidebarGroupLabel>{group.label}</SidebarGroupLabel>
            <SidebarMenu>
              {group.items.map((item) => {
                const to = pagePath(account, item.path);
                return (
                  <SidebarMenuItem key={item.path}>
                    <SidebarMenuButton asChild isActive={pathname === to} tooltip={item.title}>
                      <Link to={to}>
                        <item.icon />
                        <span>{item.title}</span>
                      </Link>
                    </SidebarMenuButton>
                  </SidebarMenuItem>
                );
              })}
            </SidebarMenu>
          </SidebarGroup>
        ))}
      </SidebarContent>
      <SidebarRail />
    </Sidebar>
  );
}
