// Local-storage keys the shell itself reads and writes.
export const RECOVERY_SNAPSHOT_KEY = 'velmoor:recovery-snapshot:v1';
