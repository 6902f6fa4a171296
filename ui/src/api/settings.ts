import { mutation, query } from "./common";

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

/** What start-up found wrong with the settings file, and where the old file is now. */
export interface StoreNotice {
  message: string;
  file: string;
  /** The accounts were read as saved, but no change can be saved. */
  unwritable: boolean;
}

/** The account procedures name an account by its record id. */
const byRecordId = (accountRecordId: string) => ({ account_id: accountRecordId });

export const settingsApi = {
  getAccounts: query<void, AccountConfig[]>("settings.get_accounts"),
  getActiveAccount: query<void, AccountConfig | null>("settings.get_active_account"),
  addAccount: mutation<AddAccountRequest, SettingsResponse>("settings.add_account"),
  removeAccount: mutation<string, SettingsResponse>("settings.remove_account", byRecordId),
  switchAccount: mutation<string, SettingsResponse>("settings.switch_account", byRecordId),
  getStoreNotice: query<void, StoreNotice | null>("settings.get_store_notice"),
};
