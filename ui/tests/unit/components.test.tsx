import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useSyncExternalStore } from "react";
import { Toaster } from "sonner";
import { describe, expect, it, vi } from "vitest";
import { PagedListPage } from "@/components/lists/PagedListPage";
import { CopyButton } from "@/components/shared/CopyButton";
import { SidebarProvider } from "@/components/sidebar/SidebarProvider";
import { MetadataBlock } from "@/components/shared/MetadataBlock";
import { TypeToConfirmDialog, confirmWithToasts } from "@/components/shared/TypeToConfirmDialog";
import { Badge, badgeVariants } from "@/components/ui/Badge";
import { Button, buttonVariants } from "@/components/ui/Button";
import { ALREADY_DELETED_TEXT, changeFailure, exceptionFailureText } from "@/lib/failureText";
import { cn } from "@/lib/utils";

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
    expect(screen.getByText("Pro Plan").closest("code")).not.toBeNull();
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
    ["a deletion that found the record gone", () => Promise.reject(changeFailure({ code: 404, message: "not found" }, true)), true, ALREADY_DELETED_TEXT],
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

describe("paged list screen", () => {
  // A store whose pages the test sets, as a page's arrival does.
  function pagedStore() {
    let pages = { rows: ["first"], isPending: false, isFetching: false, error: null as unknown, refetch: () => {} };
    const listeners = new Set<() => void>();
    const subscribe = (changed: () => void) => (listeners.add(changed), () => listeners.delete(changed));
    return {
      usePages: () => useSyncExternalStore(subscribe, () => pages),
      arrive(row: string) {
        pages = { ...pages, rows: [...pages.rows, row] };
        listeners.forEach((changed) => changed());
      },
    };
  }

  it("draws the table again at a page's arrival, and not what the screen made around it", () => {
    const store = pagedStore();
    const drawn = { screen: 0, bar: 0, dialog: 0 };
    const FilterBar = () => (drawn.bar++, <span>filters</span>);
    const Dialog = () => (drawn.dialog++, null);
    function Screen() {
      drawn.screen++;
      const bar = <FilterBar />;
      return (
        <PagedListPage store={store} title="Licenses" skeleton={{ columns: 1, rows: 1 }} table={(pages) => <p>{bar}{pages.rows.join(" ")}</p>}>
          <Dialog />
        </PagedListPage>
      );
    }
    render(
      <SidebarProvider>
        <Screen />
      </SidebarProvider>,
    );
    act(() => store.arrive("second"));
    expect(screen.getByText("first second", { exact: false })).toBeTruthy();
    expect(drawn).toEqual({ screen: 1, bar: 1, dialog: 1 });
  });
});

describe("remembered variant classes", () => {
  // Asked twice each: the second answer comes from what was remembered for the first.
  it.each([
    [undefined, undefined],
    ["ghost", "iconSm"],
    ["outline", undefined],
    [null, "sm"],
  ] as const)("a button of variant %j and size %j has the classes its variants give", (variant, size) => {
    const expected = cn(buttonVariants({ variant, size }));
    for (let round = 0; round < 2; round++) {
      const { container, unmount } = render(<Button variant={variant} size={size} />);
      expect(container.querySelector("button")?.className).toBe(expected);
      unmount();
    }
  });

  it.each([undefined, null, "destructive"] as const)("a badge of variant %j has the classes its variant gives", (variant) => {
    for (let round = 0; round < 2; round++) {
      const { container, unmount } = render(<Badge variant={variant} />);
      expect(container.querySelector("span")?.className).toBe(cn(badgeVariants({ variant })));
      unmount();
    }
  });
});
