import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import { FilterBar, filterCount, type FilterDescription } from "@/components/lists/ListFilters";

interface Filters {
  name?: string | null;
  color?: string | null;
  sold?: boolean | null;
}

const BAR: readonly FilterDescription<Filters>[] = [
  { kind: "text", key: "name", placeholder: "Filter by name" },
  { kind: "choice", key: "color", label: "Filter by color", allText: "All Colors", entries: [{ value: "red", label: "Red" }] },
  { kind: "flag", key: "sold", label: "Filter by sale", allText: "Sold or not", yesText: "Sold", noText: "Not sold" },
];

// Radix's select asks the element for what jsdom does not have.
Element.prototype.hasPointerCapture ??= () => false;
Element.prototype.releasePointerCapture ??= () => {};
Element.prototype.scrollIntoView ??= () => {};

function Bar({ start }: { start: Filters }) {
  const [filters, setFilters] = useState(start);
  return (
    <>
      <FilterBar descriptions={BAR} filters={filters} setFilters={(changes) => setFilters({ ...filters, ...changes })} clearFilters={() => setFilters({})} />
      <output>{JSON.stringify(filters)}</output>
    </>
  );
}

describe("list filter bar", () => {
  it.each([
    ["nothing", {}, 0],
    ["a blank text", { name: "" }, 0],
    ["a flag set to no", { sold: false }, 1],
    ["every kind", { name: "a", color: "red", sold: true }, 3],
  ])("counts %s set as its filters", (_name, filters: Filters, count) => {
    expect(filterCount(BAR, filters)).toBe(count);
  });

  it("sets a yes/no filter to false, to true and back to unset, and counts it while set", async () => {
    const user = userEvent.setup();
    render(<Bar start={{}} />);
    const shown = () => JSON.parse(screen.getByRole("status").textContent ?? "");
    await user.click(screen.getByRole("combobox", { name: "Filter by sale" }));
    await user.click(screen.getByRole("option", { name: "Not sold" }));
    expect(shown()).toEqual({ sold: false });
    expect(screen.getByText("1 filter")).toBeTruthy();
    await user.click(screen.getByRole("combobox", { name: "Filter by sale" }));
    await user.click(screen.getByRole("option", { name: "Sold" }));
    expect(shown()).toEqual({ sold: true });
    await user.click(screen.getByRole("combobox", { name: "Filter by sale" }));
    await user.click(screen.getByRole("option", { name: "Sold or not" }));
    expect(shown()).toEqual({ sold: null });
    expect(screen.queryByText(/filters?$/)).toBeNull();
  });
});
