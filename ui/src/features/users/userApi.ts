import { mutation, query, type JsonObject, type PageFilters, type UpdateInput } from "@/api/common";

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
  list: query<ListUsersFiltersDto | null, UserResponse[]>("user.list_users"),
  get: query<string, UserResponse>("user.get_user"),
  create: mutation<CreateUserRequestDto, UserResponse>("user.create_user"),
  update: mutation<UpdateInput<UpdateUserRequestDto>, UserResponse>("user.update_user"),
  delete: mutation<string, null>("user.delete_user"),
  ban: mutation<string, UserResponse>("user.ban_user"),
  unban: mutation<string, UserResponse>("user.unban_user"),
};
