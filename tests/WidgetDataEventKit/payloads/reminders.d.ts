interface RemindersData {
  /** Incomplete reminders due before this are included (end of the day after tomorrow). */
  to: Timestamp;
  /** Sorted by due date, then priority, then title. At most 50. */
  reminders: Reminder[];
  /** Only when the manifest asks for `reminders.lists`: each list, by its name. */
  lists?: { [name: string]: ReminderList };
}

interface Reminder {
  /** Identifier; the argument of `reminders.toggle:<id>`. */
  id: string;
  /** Title ("Untitled" if empty). */
  title: string;
  /** Name of the list it's in. */
  list: string;
  /** The list's colour. */
  color: Color;
  /** When it's due. If `hasDueTime` is false, local midnight of the due day. Absent if undated. */
  due?: Timestamp;
  /** The due date has a time of day (not just a day). */
  hasDueTime: boolean;
  /** Ticked off (only reminders completed today are included). */
  completed: boolean;
  /** When it was completed. */
  completedAt?: Timestamp;
  /** Priority; absent if none. */
  priority?: "high" | "medium" | "low";
  /** Opens this reminder in the Reminders app. */
  openURL: URLString;
}

interface ReminderList {
  /** The reminders, in the list's `sort` order, at most its `limit`. Tick one off with `reminders.toggle:<id>`. */
  reminders: Reminder[];
  /** How many reminders are in the range (after the list's filters), including those past the `limit`. Integer. */
  count: number;
  /** Why the list couldn't be made as asked (bad option, no list with that name). It's then empty, or lists what it could. */
  problem?: string;
}