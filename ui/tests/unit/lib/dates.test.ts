import { describe, expect, it } from "vitest";
import {
  formatDate,
  formatDateTime,
  formatExpiry,
  formatRelativeTime,
  isPastDate,
  localDateTimeText,
  parseDate,
  parseLocalDateTime,
} from "@/lib/dates";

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

describe("the one date-time form", () => {
  it("writes a moment as medium date and short time, and refuses garbage", () => {
    const local = new Date(2026, 0, 5, 15, 4, 5).toISOString();
    expect(formatDateTime(local)).toBe("Jan 5, 2026, 3:04 PM");
    expect(formatDateTime("soon")).toBe("Invalid date");
  });
});

describe("date-and-time box text", () => {
  it.each([
    ["2031-12-31 23:59", new Date(2031, 11, 31, 23, 59)],
    ["2031-12-31T23:59", new Date(2031, 11, 31, 23, 59)],
    ["  2031-1-5 7:05 ", new Date(2031, 0, 5, 7, 5)],
    ["2031-12-31", new Date(2031, 11, 31, 0, 0)],
    ["2032-02-29 00:00", new Date(2032, 1, 29, 0, 0)],
  ])("%j names a local moment", (text, moment) => {
    expect(parseLocalDateTime(text)?.getTime()).toBe(moment.getTime());
  });

  it.each(["", "31/12/2031 10:00", "2031-02-29 10:00", "2031-13-01", "2031-12-31 24:00", "2031-12-31 10:60", "tomorrow"])(
    "%j names none",
    (text) => {
      expect(parseLocalDateTime(text)).toBeUndefined();
    },
  );

  it("shows an instant in local time to the minute, and nothing for none", () => {
    const moment = new Date(2030, 4, 6, 7, 8, 9);
    expect(localDateTimeText(moment.toISOString())).toBe("2030-05-06 07:08");
    expect(parseLocalDateTime(localDateTimeText(moment))?.getTime()).toBe(new Date(2030, 4, 6, 7, 8).getTime());
    expect(localDateTimeText(null)).toBe("");
    expect(localDateTimeText("not a date")).toBe("");
  });
});
