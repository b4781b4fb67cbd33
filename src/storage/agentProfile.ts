// The adviser's display name from the profile kept on this computer: it signs the work
// items an adviser adds to a client record and names the adviser in the practice sidebar.
import { logRecovered } from './log';
import { STORAGE_KEYS, localStore } from './keys';

/** Announced on the window whenever the adviser profile is stored. */
export const AGENT_PROFILE_CHANGED_EVENT = 'velmoor:agent-profile-changed';

/** The stored display name, trimmed, or null when it is empty or cannot be read. */
export function agentDisplayName(): string | null {
  try {
    const text = localStore()?.getItem(STORAGE_KEYS.agentProfile);
    if (!text) return null;
    const profile: unknown = JSON.parse(text);
    const name =
      profile && typeof profile === 'object' ? (profile as { displayName?: unknown }).displayName : undefined;
    return typeof name === 'string' && name.trim() ? name.trim() : null;
  } catch (e) {
    logRecovered('agentProfile.read', e);
    return null;
  }
}
