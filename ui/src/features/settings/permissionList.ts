export const COLLAPSED_PERMISSION_COUNT = 4;

/** What the permission block shows: the entries in view, the count badge and the toggle text. */
export function permissionView(permissions: string[], expanded: boolean) {
  const collapsible = permissions.length > COLLAPSED_PERMISSION_COUNT;
  const shown = expanded || !collapsible ? permissions : permissions.slice(0, COLLAPSED_PERMISSION_COUNT);
  const hiddenCount = permissions.length - shown.length;
  return {
    shown,
    moreBadge: hiddenCount > 0 ? `+${hiddenCount} more` : undefined,
    toggleText: collapsible ? (expanded ? "Show less" : `Show all (${permissions.length})`) : undefined,
  };
}
