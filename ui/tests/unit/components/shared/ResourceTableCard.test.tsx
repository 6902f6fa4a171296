import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ColumnDef } from "@tanstack/react-table";
import { describe, expect, it } from "vitest";
import { ResourceTableCard } from "@/components/shared/ResourceTableCard";
import { DropdownMenuItem } from "@/components/ui/DropdownMenu";

interface Row {
  id: string;
  name: string;
  uses: number;
}

const columns: ColumnDef<Row, unknown>[] = [
  { accessorKey: "name", header: "Name" },
  { accessorKey: "uses", header: "Uses" },
];

const ROWS: Row[] = [
  { id: "1", name: "beta", uses: 5 },
  { id: "2", name: "Alpha", uses: 5 },
  { id: "3", name: "gamma", uses: 9 },
];

function renderCard(rows: Row[], isFetching = false) {
  return render(
    <ResourceTableCard
      title="All Things"
      description="Every thing"
      rows={rows}
      columns={columns}
      isFetching={isFetching}
      getRowId={(row) => row.id}
      empty={{ icon: null, title: "No things found", description: "Create one." }}
      rowMenu={(row) => <DropdownMenuItem>View {row.name}</DropdownMenuItem>}
    />,
  );
}

const names = () =>
  screen
    .getAllByRole("row")
    .slice(1)
    .map((row) => within(row).getAllByRole("cell")[0].textContent);

describe("resource table card", () => {
  it("sorts text ascending first, then descending, then back to the loaded order", async () => {
    const user = userEvent.setup();
    renderCard(ROWS);
    const header = screen.getByRole("columnheader", { name: "Name" });
    const orders = [names()];
    for (let step = 0; step < 3; step++) {
      await user.click(header);
      orders.push(names());
    }
    expect(orders).toEqual([
      ["beta", "Alpha", "gamma"],
      ["Alpha", "beta", "gamma"],
      ["gamma", "beta", "Alpha"],
      ["beta", "Alpha", "gamma"],
    ]);
  });

  it("sorts numbers descending first, keeps equal rows in loaded order, and adds keys with Shift", async () => {
    const user = userEvent.setup();
    renderCard(ROWS);
    await user.click(screen.getByRole("columnheader", { name: "Uses" }));
    expect(names()).toEqual(["gamma", "beta", "Alpha"]);
    await user.keyboard("{Shift>}");
    await user.click(screen.getByRole("columnheader", { name: "Name" }));
    await user.keyboard("{/Shift}");
    expect(names()).toEqual(["gamma", "Alpha", "beta"]);
  });

  it("keeps the chosen sort when more rows arrive", async () => {
    const user = userEvent.setup();
    const { rerender } = renderCard(ROWS);
    await user.click(screen.getByRole("columnheader", { name: "Name" }));
    rerender(
      <ResourceTableCard
        title="All Things"
        description="Every thing"
        rows={[...ROWS, { id: "4", name: "aardvark", uses: 1 }]}
        columns={columns}
        isFetching={false}
        getRowId={(row) => row.id}
        empty={{ icon: null, title: "No things found", description: "Create one." }}
      />,
    );
    expect(names()).toEqual(["aardvark", "Alpha", "beta", "gamma"]);
  });

  it.each([
    [false, true],
    [true, false],
  ])("with no rows and fetching %s shows the empty state: %s", (fetching, shown) => {
    renderCard([], fetching);
    expect(screen.queryByText("No things found") !== null).toBe(shown);
    expect(screen.queryByRole("table")).toBeNull();
  });

  it("opens a row menu headed Actions", async () => {
    const user = userEvent.setup();
    renderCard(ROWS);
    await user.click(screen.getAllByRole("button", { name: /^Actions for / })[1]);
    const menu = await screen.findByRole("menu");
    expect(within(menu).getByText("Actions")).toBeTruthy();
    expect(within(menu).getByRole("menuitem").textContent).toBe("View Alpha");
  });
});
