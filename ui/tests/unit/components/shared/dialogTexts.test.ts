import { describe, expect, it } from "vitest";
import { recordFormTexts } from "@/components/forms/FormDialog";
import type { AnyProcedure } from "@/api/common";
import { recordChanges } from "@/stores/resourceStore";
import { deletionTexts } from "@/components/shared/TypeToConfirmDialog";

// The texts made from a resource's name are what the screens and the host's tests read; a name
// of two words is where a casing rule goes wrong.
describe("texts made from a resource's name", () => {
  it.each([
    ["create", "Policy", { title: "Create New Policy", submitText: "Create Policy", busyText: "Creating..." }],
    ["edit", "Webhook Endpoint", { title: "Edit Webhook Endpoint", submitText: "Update Webhook Endpoint", busyText: "Updating..." }],
  ] as const)("%s dialog of a %s", (kind, noun, texts) => {
    expect(recordFormTexts(kind, noun)).toEqual(texts);
    expect(recordFormTexts(kind, noun, { title: "Add New Machine" }).title).toBe("Add New Machine");
  });

  it("names a deletion in title case and the record in lower case", () => {
    expect(deletionTexts("Webhook Endpoint", "w", "p")).toMatchObject({
      title: "Delete Webhook Endpoint",
      description: "This action will permanently delete the webhook endpoint and cannot be undone.",
      confirmText: "Yes, Delete Webhook Endpoint",
      runningText: "Deleting Webhook Endpoint...",
    });
  });

  it("gives a store's changes their usage events in title case and failures in sentence case", () => {
    const procedure = {} as AnyProcedure;
    const changes = recordChanges({ create: procedure, update: procedure, delete: procedure }, "Webhook Endpoint");
    expect(Object.values(changes).map(({ event, failureText }) => [event, failureText])).toEqual([
      ["Webhook Endpoint Created", "Webhook endpoint creation failed:"],
      ["Webhook Endpoint Updated", "Webhook endpoint update failed:"],
      ["Webhook Endpoint Deleted", "Webhook endpoint deletion failed:"],
    ]);
  });
});
