import { defineLookup } from "@/stores/lookups";
import { change, recordChanges, defineResourceStore, emptyFilters, orNull, pagedByLimit, DEFAULT_PAGE_SIZE } from "@/stores/resourceStore";
import { userApi, type ListUsersFiltersDto, type UserResponse } from "./userApi";
import { namesOneUser } from "./userKeys";

const USER_FILTER_KEYS = ["status", "assigned", "product", "group", "roles", "metadata"] as const;

export const USER_FILTERS: ListUsersFiltersDto = {
  limit: DEFAULT_PAGE_SIZE,
  page_size: null,
  page_number: null,
  ...emptyFilters(USER_FILTER_KEYS),
};

export const userStore = defineResourceStore<UserResponse, ListUsersFiltersDto, string>({
  name: "users",
  list: userApi.list,
  initialFilters: USER_FILTERS,
  paged: pagedByLimit((filters: ListUsersFiltersDto) => orNull(filters, USER_FILTER_KEYS)),
  changes: {
    ...recordChanges(userApi, "User"),
    ban: change(userApi.ban, "User Banned", "User ban failed:"),
    unban: change(userApi.unban, "User Unbanned", "User unban failed:"),
  },
  refetchAfterChange: true,
});

// A user id or e-mail address typed whole into a choice is asked for at once.
export const userLookup = defineLookup(userStore, userApi.get, { namesOne: namesOneUser });

// A user is named by its e-mail address where another record refers to it.
export const userEmail = (user: UserResponse) => user.email;
// The choice of a user in a form (FormRecordChoice).
export const USER_CHOICES = { lookup: userLookup, text: userEmail, things: "users" };
