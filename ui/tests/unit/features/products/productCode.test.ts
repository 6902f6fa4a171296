import { describe, expect, it } from "vitest";
import { generateProductCode, slugifyProductName } from "@/features/products/productCode";

const NOW = 1_767_225_600_000; // written in base 36 below
const T = NOW.toString(36);

describe("product codes", () => {
  it.each([
    ["My Product!", "my-product"],
    ["  Über__Tool -- v2 ", "ber-tool-v2"],
    ["!!!", ""],
  ])("slug of %j is %j", (name, slug) => {
    expect(slugifyProductName(name)).toBe(slug);
  });

  it.each([
    ["My Product!", `my-product-${T}`],
    ["!!!", `product-${T}`],
    ["   ", `product-${T}`],
    ["A very long product name indeed", `a-very-long-product--${T}`],
  ])("code of %j is %j", (name, code) => {
    expect(generateProductCode(name, NOW)).toBe(code);
  });
});
