import type { Client } from "./common";

/** A stored service account as the host returns it; the interface never reads its token. */
export interface AccountConfig {
  id: string;
  name: string;
  account_id: string;
  domain: string;
  token_kind?: string | null;
  permissions?: string[] | null;
}

export interface AddAccountRequest {
  name: string;
  account_id: string;
  token: string;
  domain: string;
}

export interface SettingsResponse {
  success: boolean;
  message: string;
}

export const settingsApi = {
  getAccounts: (client: Client) => client.query<AccountConfig[]>("settings.get_accounts"),
  getActiveAccount: (client: Client) =>
    client.query<AccountConfig | null>("settings.get_active_account"),
  addAccount: (client: Client, input: AddAccountRequest) =>
    client.mutation<SettingsResponse>("settings.add_account", input),
  removeAccount: (client: Client, accountRecordId: string) =>
    client.mutation<SettingsResponse>("settings.remove_account", { account_id: accountRecordId }),
  switchAccount: (client: Client, accountRecordId: string) =>
    client.mutation<SettingsResponse>("settings.switch_account", { account_id: accountRecordId }),
};
