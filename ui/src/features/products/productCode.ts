// Product codes generated from a product's name: a slug of the name and the current time.

const SLUG_LENGTH = 20;

export function slugifyProductName(name: string): string {
  return name
    .toLowerCase()
    .trim()
    .replace(/[^a-z0-9_\s-]/g, "")
    .replace(/[\s_-]+/g, "-")
    .replace(/^-+|-+$/g, "");
}

export function generateProductCode(name: string, nowMs: number = Date.now()): string {
  const time = nowMs.toString(36);
  const slug = name.trim() === "" ? "" : slugifyProductName(name).slice(0, SLUG_LENGTH);
  return slug === "" ? `product-${time}` : `${slug}-${time}`;
}
