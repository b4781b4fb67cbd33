// The adviser's display name from the profile kept on this computer: it signs the work
// items an adviser adds to a client record and names the adviser in the practice sidebar.
// The profile also says which calendar a follow-up appointment is written for.
import { logRecovered } from './log';
import { STORAGE_KEYS, localStore } from './keys';

/** Announced on the window whenever the adviser profile is stored. */
export const AGENT_PROFILE_CHANGED_EVENT = 'velmoor:agent-profile-changed';

function storedProfile(): Record<string, unknown> | null {
  const text = localStore()?.getItem(STORAGE_KEYS.agentProfile);
  if (!text) return null;
  const profile: unknown = JSON.parse(text);
  return profile && typeof profile === 'object' ? (profile as Record<string, unknown>) : null;
}

/** The stored display name, trimmed, or null when it is empty or cannot be read. */
export function agentDisplayName(): string | null {
  try {
    const name = storedProfile()?.displayName;
    return typeof name === 'string' && name.trim() ? name.trim() : null;
  } catch (e) {
    logRecovered('agentProfile.read', e);
    return null;
  }
}

export const CALENDAR_FORMATS = ['ics', 'google', 'outlook', 'yahoo', 'csv'] as const;
export type CalendarFormat = (typeof CALENDAR_FORMATS)[number];
export const CALENDAR_FORMAT_LABELS: Record<CalendarFormat, string> = {
  ics: 'iCalendar file (.ics)',
  google: 'Google Calendar',
  outlook: 'Outlook / Microsoft 365',
  yahoo: 'Yahoo Calendar',
  csv: 'CSV for Outlook desktop',
};

/** The calendar the profile names for appointments; an iCalendar file when it names none. */
export function agentCalendarFormat(): CalendarFormat {
  try {
    const format = storedProfile()?.calendarFormat;
    return CALENDAR_FORMATS.find((f) => f === format) ?? 'ics';
  } catch (e) {
    logRecovered('agentProfile.read', e);
    return 'ics';
  }
}

/** The adviser's own profile, kept on this computer only (never in the practice folder or a plan). */
export interface AgentProfile {
  displayName: string;
  email: string;
  calendarFormat: CalendarFormat;
}

export const DEFAULT_AGENT_PROFILE: AgentProfile = Object.freeze({ displayName: '', email: '', calendarFormat: 'ics' });

/** The stored profile with its defaults filled in; the defaults when nothing is stored or it cannot be read. */
export function readAgentProfile(): AgentProfile {
  try {
    const stored = storedProfile();
    if (!stored) return { ...DEFAULT_AGENT_PROFILE };
    return {
      displayName: typeof stored.displayName === 'string' ? stored.displayName : '',
      email: typeof stored.email === 'string' ? stored.email : '',
      calendarFormat: CALENDAR_FORMATS.find((f) => f === stored.calendarFormat) ?? 'ics',
    };
  } catch (e) {
    logRecovered('agentProfile.read', e);
    return { ...DEFAULT_AGENT_PROFILE };
  }
}

/**
 * Stores the profile and announces it. A calendar format outside the five is refused;
 * false when the profile was not stored (the failure is recorded).
 */
export function writeAgentProfile(profile: AgentProfile): boolean {
  try {
    if (!CALENDAR_FORMATS.includes(profile.calendarFormat))
      throw new Error(`Unknown calendar format: ${String(profile.calendarFormat)}`);
    const store = localStore();
    if (!store) throw new Error('This window has no local storage.');
    const { displayName, email, calendarFormat } = profile;
    store.setItem(STORAGE_KEYS.agentProfile, JSON.stringify({ displayName, email, calendarFormat }));
    if (typeof window !== 'undefined') window.dispatchEvent(new Event(AGENT_PROFILE_CHANGED_EVENT));
    return true;
  } catch (e) {
    logRecovered('agentProfile.write', e);
    return false;
  }
}
