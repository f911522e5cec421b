interface CalendarData {
  /** Start of the loaded range (local midnight, first day of the week). */
  from: Timestamp;
  /** End of the loaded range (exclusive). Events after it aren't included. */
  to: Timestamp;
  /** Events overlapping the range, sorted by start time. Cancelled events are left out. */
  events: CalendarEvent[];
  /** Only when the manifest asks for `calendar.lists`: each list, by its name. */
  lists?: { [name: string]: CalendarList };
  /** Only when the manifest asks for `calendar.days`: each summary by day, by its name. */
  days?: { [name: string]: CalendarDays };
}

interface CalendarEvent {
  /** Unique per occurrence. */
  id: string;
  /** Title ("Untitled" if empty). */
  title: string;
  /** Name of the calendar it's in. */
  calendar: string;
  /** The calendar's colour. */
  color: Color;
  /** Start. */
  start: Timestamp;
  /** End (exclusive). */
  end: Timestamp;
  /** All-day event: ignore the times, it covers whole days. */
  allDay: boolean;
  /** First line of the location. */
  location?: string;
  /** Video-call link (Zoom, Meet, Teams, Webex, FaceTime…) found in the event's URL, location or notes. */
  joinURL?: URLString;
  /** Opens the Calendar app at this event's time. */
  openURL: URLString;
}

interface CalendarList {
  /** The events, in the list's `sort` order, at most its `limit`. Cancelled events are left out. */
  events: CalendarEvent[];
  /** How many events are in the range (after the list's filters), including those past the `limit`. Integer. */
  count: number;
  /** Start of the range (now for `upcoming`). */
  from?: Timestamp;
  /** End of the range, exclusive (now for `lastDays`). */
  to?: Timestamp;
  /** `upcoming` only: the next events after the listed ones (up to `limit` more), for images drawn later: leave out events with `end <= W.renderedAt` and fill up from these. */
  more?: CalendarEvent[];
  /** Why the list couldn't be made as asked (bad option, no calendar with that name). It's then empty, or lists what it could. */
  problem?: string;
}

interface CalendarDays {
  /** Each day of the range that has events (after the filters), earliest first. Days without events are left out. */
  days: CalendarDay[];
  /** Start of the range: local midnight of its first day. */
  from: Timestamp;
  /** End of the range, exclusive: local midnight after its last day. */
  to: Timestamp;
  /** Why the summary couldn't be made as asked (bad option, no calendar with that name). It's then empty, or has what it could. */
  problem?: string;
}

interface CalendarDay {
  /** The day. */
  day: Day;
  /** How many events are on it (after the filters). An event is on every day it overlaps. Integer. */
  count: number;
  /** The colours of the calendars its events are in, without repeats, the earliest event's first: at most 3. */
  colors: Color[];
}