import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Toaster } from "sonner";
import { describe, expect, it, vi } from "vitest";
import { CopyButton } from "@/components/shared/CopyButton";
import { MetadataBlock } from "@/components/shared/MetadataBlock";
import { TypeToConfirmDialog, confirmWithToasts } from "@/components/shared/TypeToConfirmDialog";
import { exceptionFailureText } from "@/lib/failureText";

const TEXTS = {
  title: "Delete Policy",
  description: "This permanently deletes the policy.",
  warning: "Licenses under it stop working.",
  promptEnding: "to confirm deletion",
  placeholder: "Enter policy name",
  confirmText: "Yes, Delete Policy",
  runningText: "Deleting Policy...",
};

function renderDialog(onConfirm: () => Promise<boolean>, onClose = vi.fn()) {
  const view = render(
    <TypeToConfirmDialog
      open
      onClose={onClose}
      target="Pro Plan"
      facts={[{ label: "Policy ID", value: "pol-1", mono: true }]}
      texts={TEXTS}
      onConfirm={onConfirm}
    />,
  );
  return { ...view, onClose, input: screen.getByPlaceholderText("Enter policy name"), confirm: screen.getByRole("button", { name: "Yes, Delete Policy" }) };
}

describe("type-to-confirm dialog", () => {
  it("enables confirm only for the exact target, surrounding spaces ignored", async () => {
    const user = userEvent.setup();
    const { input, confirm } = renderDialog(async () => true);
    expect(screen.getByText("Pro Plan").tagName).toBe("CODE");
    expect((confirm as HTMLButtonElement).disabled).toBe(true);
    await user.type(input, "pro plan");
    expect((confirm as HTMLButtonElement).disabled).toBe(true);
    await user.clear(input);
    await user.type(input, "  Pro Plan ");
    expect((confirm as HTMLButtonElement).disabled).toBe(false);
  });

  it("shows the running text while the change runs and closes on success", async () => {
    const user = userEvent.setup();
    let finish: (closed: boolean) => void = () => {};
    const { input, confirm, onClose } = renderDialog(() => new Promise<boolean>((resolve) => (finish = resolve)));
    await user.type(input, "Pro Plan");
    await user.click(confirm);
    expect(screen.getByRole("button", { name: "Deleting Policy..." })).toBeTruthy();
    expect((screen.getByRole("button", { name: "Cancel" }) as HTMLButtonElement).disabled).toBe(true);
    await act(async () => finish(true));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("stays open with the typed text after a failure", async () => {
    const user = userEvent.setup();
    const { input, confirm, onClose } = renderDialog(async () => false);
    await user.type(input, "Pro Plan");
    await user.click(confirm);
    await waitFor(() => expect(screen.getByRole("button", { name: "Yes, Delete Policy" })).toBeTruthy());
    expect(onClose).not.toHaveBeenCalled();
    expect((input as HTMLInputElement).value).toBe("Pro Plan");
  });
});

describe("confirmation with toasts", () => {
  it.each([
    ["success", () => Promise.resolve(null), true, "Policy deleted successfully"],
    ["a procedure failure", () => Promise.reject({ code: 500, message: "host text" }), false, "Failed to delete policy"],
  ])("after %s", async (_name, run, closes, toastText) => {
    render(<Toaster />);
    const closed = await confirmWithToasts(run, "Policy deleted successfully", (failure) =>
      exceptionFailureText(failure, "Failed to delete policy"),
    );
    expect(closed).toBe(closes);
    expect(await screen.findByText(toastText)).toBeTruthy();
  });
});

describe("copy button", () => {
  // After userEvent.setup(), which installs a clipboard of its own.
  function setClipboard(writeText: (text: string) => Promise<void>) {
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
  }

  it.each([
    ["accepted", () => Promise.resolve(), "Policy ID copied to clipboard", true],
    ["refused", () => Promise.reject(new Error("denied")), "Failed to copy Policy ID", false],
  ])("reports the clipboard's answer when it %s the text", async (_name, write, toastText, checked) => {
    const user = userEvent.setup();
    const writeText = vi.fn(write);
    setClipboard(writeText);
    render(
      <>
        <CopyButton value="pol-1" label="Copy Policy ID" success="Policy ID copied to clipboard" failure="Failed to copy Policy ID" />
        <Toaster />
      </>,
    );
    await user.click(screen.getByRole("button", { name: "Copy Policy ID" }));
    expect(await screen.findByText(toastText)).toBeTruthy();
    expect(writeText).toHaveBeenCalledWith("pol-1");
    expect(screen.getByRole("button", { name: "Copy Policy ID" }).querySelector(".text-green-600") !== null).toBe(checked);
  });

  it("writes a console line instead of a toast where the copy has no failure toast", async () => {
    const user = userEvent.setup();
    setClipboard(() => Promise.reject(new Error("denied")));
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    render(<CopyButton value="prod-1" label="Copy" consoleFailure="Failed to copy product ID:" />);
    await user.click(screen.getByRole("button", { name: "Copy" }));
    await waitFor(() => expect(consoleError).toHaveBeenCalledWith("Failed to copy product ID:", new Error("denied")));
  });
});

describe("metadata block", () => {
  it.each([
    [null, null],
    [{}, null],
    [[1], null],
    [{ tier: "gold", seats: 3 }, '{\n  "tier": "gold",\n  "seats": 3\n}'],
  ])("metadata %j shows %j", (metadata, text) => {
    const { container } = render(<MetadataBlock metadata={metadata} />);
    expect(container.querySelector("pre")?.textContent ?? null).toBe(text);
  });
});
