import { describe, expect, it } from "vitest";
import { formatDate, formatExpiry, formatRelativeTime, isPastDate, parseDate } from "@/lib/dates";

const now = new Date("2026-03-10T12:00:00Z");
const minutesFromNow = (minutes: number) => new Date(now.getTime() + minutes * 60_000).toISOString();

describe("relative time", () => {
  it.each([
    [0, "less than a minute ago"],
    [-1, "1 minute ago"],
    [-44, "44 minutes ago"],
    [-50, "about 1 hour ago"],
    [-90, "about 2 hours ago"],
    [-24 * 60, "1 day ago"],
    [-42 * 60, "2 days ago"],
    [-35 * 24 * 60, "about 1 month ago"],
    [-65 * 24 * 60, "2 months ago"],
    [-(365 + 30) * 24 * 60, "about 1 year ago"],
    [-(2 * 365 + 120) * 24 * 60, "over 2 years ago"],
    [-(2 * 365 + 300) * 24 * 60, "almost 3 years ago"],
    [180, "in about 3 hours"],
  ])("%i minutes gives %s", (minutes, expected) => {
    expect(formatRelativeTime(minutesFromNow(minutes), now)).toBe(expected);
  });

  it("says Invalid date for text that is not a date", () => {
    expect(formatRelativeTime("yesterday", now)).toBe("Invalid date");
  });
});

describe("expiry and dates", () => {
  it.each([
    [null, "Never"],
    ["", "Never"],
    [new Date(now.getTime() - 1000).toISOString(), "Expired"],
    ["2027-01-05T12:00:00Z", "Jan 5, 2027"],
    ["not a date", "Invalid date"],
  ])("formatExpiry(%j) is %s", (text, expected) => {
    expect(formatExpiry(text, now)).toBe(expected);
  });

  it.each([
    [new Date(now.getTime() - 1).toISOString(), true],
    [now.toISOString(), false],
    [minutesFromNow(1), false],
    ["garbage", false],
  ])("isPastDate(%s) is %s", (text, expected) => {
    expect(isPastDate(text, now)).toBe(expected);
  });

  it("formats with the default and a given pattern, and refuses garbage", () => {
    expect(formatDate("2026-01-05")).toBe("Jan 5, 2026");
    expect(formatDate("2026-01-05", "yyyy/MM/dd")).toBe("2026/01/05");
    expect(formatDate("2026-13-45")).toBe("Invalid date");
    expect(parseDate("2026-01-05T10:00:00+02:00")?.toISOString()).toBe("2026-01-05T08:00:00.000Z");
    expect(parseDate(undefined)).toBeUndefined();
  });
});
