import {
  addDays,
  addMonths,
  format,
  isSameDay,
  isSameMonth,
  startOfMonth,
  startOfWeek,
} from "date-fns";
import { CalendarIcon, ChevronLeftIcon, ChevronRightIcon } from "lucide-react";
import { Popover } from "radix-ui";
import { useRef, useState } from "react";
import { Button } from "@/components/ui/Button";
import { Input } from "@/components/ui/Input";
import { LOCAL_DATE_TIME_HINT, localDateTimeText, parseLocalDateTime } from "@/lib/dates";
import { cn } from "@/lib/utils";

const WEEKDAYS = ["Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"];
const WEEKS_SHOWN = 6;

/** The days of the six weeks that show a month, from the Sunday on or before its first day. */
function monthGrid(month: Date): Date[] {
  const first = startOfWeek(startOfMonth(month));
  return Array.from({ length: WEEKS_SHOWN * 7 }, (_, index) => addDays(first, index));
}

function Calendar({ selected, onPick }: { selected: Date | undefined; onPick: (day: Date) => void }) {
  const [month, setMonth] = useState(() => startOfMonth(selected ?? new Date()));
  const today = new Date();
  return (
    <div className="w-64 space-y-2">
      <div className="flex items-center justify-between">
        <Button type="button" variant="ghost" size="iconSm" aria-label="Previous month" onClick={() => setMonth(addMonths(month, -1))}>
          <ChevronLeftIcon />
        </Button>
        <div className="text-sm font-medium" aria-live="polite">
          {format(month, "MMMM yyyy")}
        </div>
        <Button type="button" variant="ghost" size="iconSm" aria-label="Next month" onClick={() => setMonth(addMonths(month, 1))}>
          <ChevronRightIcon />
        </Button>
      </div>
      <div className="grid grid-cols-7 gap-1 text-center text-xs text-muted-foreground">
        {WEEKDAYS.map((day) => (
          <div key={day}>{day}</div>
        ))}
      </div>
      <div className="grid grid-cols-7 gap-1">
        {monthGrid(month).map((day) => {
          const chosen = selected !== undefined && isSameDay(day, selected);
          return (
            <Button
              key={day.getTime()}
              type="button"
              variant={chosen ? "default" : "ghost"}
              size="iconSm"
              aria-label={format(day, "MMMM d, yyyy")}
              aria-pressed={chosen}
              className={cn(
                "font-normal",
                !isSameMonth(day, month) && !chosen && "text-muted-foreground",
                isSameDay(day, today) && !chosen && "border",
              )}
              onClick={() => onPick(day)}
            >
              {day.getDate()}
            </Button>
          );
        })}
      </div>
    </div>
  );
}

/**
 * A date and time typed as text in local time (YYYY-MM-DD HH:MM) or a day picked from a
 * calendar. The box holds exactly what is typed, so an empty box means no value and what is
 * shown is what is saved; the form checks that the text names a moment.
 */
export function DateTimeField({
  id,
  value,
  onChange,
  onBlur,
  disabled,
  invalid,
}: {
  id: string;
  value: string;
  onChange: (text: string) => void;
  onBlur?: () => void;
  disabled?: boolean;
  invalid?: boolean;
}) {
  const [picking, setPicking] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const typed = parseLocalDateTime(value);

  // A picked day keeps the time of day already typed; midnight when none is.
  const pick = (day: Date) => {
    const moment = new Date(day);
    moment.setHours(typed?.getHours() ?? 0, typed?.getMinutes() ?? 0, 0, 0);
    onChange(localDateTimeText(moment));
    setPicking(false);
  };

  return (
    <div className="flex gap-2">
      <Input
        ref={input}
        id={id}
        className="font-mono"
        placeholder={LOCAL_DATE_TIME_HINT}
        autoComplete="off"
        value={value}
        disabled={disabled}
        aria-invalid={invalid ? true : undefined}
        onChange={(event) => onChange(event.target.value)}
        onBlur={onBlur}
      />
      <Popover.Root open={picking} onOpenChange={setPicking}>
        <Popover.Trigger asChild>
          <Button type="button" variant="outline" size="icon" aria-label="Pick a date" disabled={disabled}>
            <CalendarIcon />
          </Button>
        </Popover.Trigger>
        <Popover.Portal>
          <Popover.Content
            align="end"
            sideOffset={4}
            className="z-50 rounded-md border bg-popover p-3 text-popover-foreground shadow-md"
            aria-label="Choose a date"
            onCloseAutoFocus={(event) => {
              event.preventDefault();
              input.current?.focus();
            }}
          >
            <Calendar selected={typed} onPick={pick} />
          </Popover.Content>
        </Popover.Portal>
      </Popover.Root>
    </div>
  );
}
