import { mutation, query, type UpdateInput } from "@/api/common";
import type { CreateUserRequestDto, ListUsersFiltersDto, UpdateUserRequestDto, UserResponse } from "@/api/records";

export type { CreateUserRequestDto, ListUsersFiltersDto, UpdateUserRequestDto, UserResponse };

export const userApi = {
  list: query<ListUsersFiltersDto | null, UserResponse[]>("user.list_users"),
  get: query<string, UserResponse>("user.get_user"),
  create: mutation<CreateUserRequestDto, UserResponse>("user.create_user"),
  update: mutation<UpdateInput<UpdateUserRequestDto>, UserResponse>("user.update_user"),
  delete: mutation<string, null>("user.delete_user"),
  ban: mutation<string, UserResponse>("user.ban_user"),
  unban: mutation<string, UserResponse>("user.unban_user"),
};
