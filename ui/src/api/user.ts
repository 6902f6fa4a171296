import type { Client, JsonObject, PageFilters, UpdateInput } from "./common";

export interface ListUsersFiltersDto extends PageFilters {
  status?: string | null;
  assigned?: boolean | null;
  product?: string | null;
  group?: string | null;
  roles?: string[] | null;
  metadata?: Record<string, string> | null;
}

export interface UserResponse {
  id: string;
  email: string;
  first_name: string | null;
  last_name: string | null;
  full_name: string | null;
  status: string;
  role: string;
  permissions: string[] | null;
  metadata: JsonObject | null;
  created: string;
  updated: string;
}

export interface CreateUserRequestDto {
  email: string;
  first_name?: string | null;
  last_name?: string | null;
  role?: string | null;
  permissions?: string[] | null;
  metadata?: JsonObject | null;
}

export interface UpdateUserRequestDto {
  email?: string | null;
  first_name?: string | null;
  last_name?: string | null;
  role?: string | null;
  metadata?: JsonObject | null;
}

export const userApi = {
  list: (client: Client, filters: ListUsersFiltersDto | null) =>
    client.query<UserResponse[]>("user.list_users", filters),
  get: (client: Client, id: string) => client.query<UserResponse>("user.get_user", id),
  create: (client: Client, input: CreateUserRequestDto) =>
    client.mutation<UserResponse>("user.create_user", input),
  update: (client: Client, input: UpdateInput<UpdateUserRequestDto>) =>
    client.mutation<UserResponse>("user.update_user", input),
  delete: (client: Client, id: string) => client.mutation<null>("user.delete_user", id),
  ban: (client: Client, id: string) => client.mutation<UserResponse>("user.ban_user", id),
  unban: (client: Client, id: string) => client.mutation<UserResponse>("user.unban_user", id),
};
