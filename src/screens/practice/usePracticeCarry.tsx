// Carrying the practice's settings (letterhead, rate cards, house view and the rest, all in
// firm.json) from the folder an adviser left into the one they switched to: copied
// without asking when the new folder has none, asked first when it has its own. Client
// files are never touched, and a failed copy changes neither folder.
import { useCallback, useState, type ReactNode } from 'react';
import { ConfirmModal } from '../../components';
import { logRecovered } from '../../app/diagnostics';
import { readFirmSettings, replaceFirmSettings } from '../../storage/firmDefaults';

const SETTING_KEYS = [
  'branding',
  'firmDefaults',
  'sweepTolerances',
  'outreachTemplates',
  'sweepCadence',
  'clientTools',
  'ltcCostOfCare',
  'ltcRateCards',
] as const;

/** Whether a firm file holds practice settings (the presentation mode alone does not count). */
export function hasPracticeSettings(settings: Record<string, unknown> | null): boolean {
  if (!settings) return false;
  return (
    SETTING_KEYS.some((k) => settings[k] !== undefined && settings[k] !== null) ||
    settings.ltcShowStarterRateCards === false
  );
}

export type CarryPlan = 'none' | 'copy' | 'ask';

export async function planCarry(
  previous: string | null,
  next: string,
  read: (folder: string) => Promise<Record<string, unknown> | null> = readFirmSettings,
): Promise<CarryPlan> {
  if (!previous || previous === next) return 'none';
  if (!hasPracticeSettings(await read(previous))) return 'none';
  return hasPracticeSettings(await read(next)) ? 'ask' : 'copy';
}

export const COPIED_NOTE =
  'Your practice settings — letterhead, rate cards and the rest — were copied into this folder. Your clients’ own files were not moved.';
export const COPY_FAILED_NOTE =
  'Could not copy your practice settings into this folder. Nothing was changed; the folder you came from still has them.';
export const KEPT_NOTE = 'Kept this folder’s own practice settings. Nothing was copied.';

/** Copies the previous folder's firm file whole into the new folder. */
async function copySettings(previous: string, next: string): Promise<void> {
  const settings = await readFirmSettings(previous);
  if (!settings) throw new Error('The settings of the folder you came from could not be read.');
  await replaceFirmSettings(next, settings);
}

export function usePracticeCarry(): {
  offer: (previous: string | null, next: string) => Promise<void>;
  note: string | null;
  dismissNote: () => void;
  dialog: ReactNode;
} {
  const [note, setNote] = useState<string | null>(null);
  const [asking, setAsking] = useState<{ previous: string; next: string } | null>(null);

  const copy = useCallback(async (previous: string, next: string, tag: string, failed: string) => {
    try {
      await copySettings(previous, next);
      setNote(COPIED_NOTE);
    } catch (e) {
      logRecovered(tag, e);
      setNote(failed);
    }
  }, []);

  const offer = useCallback(
    async (previous: string | null, next: string) => {
      try {
        let plan: CarryPlan;
        try {
          plan = await planCarry(previous, next);
        } catch (e) {
          logRecovered('agencyPracticeCarry.plan', e);
          plan = 'none';
        }
        if (plan === 'copy' && previous) await copy(previous, next, 'agencyPracticeCarry.copy', COPY_FAILED_NOTE);
        else if (plan === 'ask' && previous) setAsking({ previous, next });
      } catch (e) {
        logRecovered('practiceCarry.offer', e);
      }
    },
    [copy],
  );

  const dialog = asking ? (
    <ConfirmModal
      title="This folder already has practice settings"
      danger
      body={
        <>
          <p className="mt-0">
            The folder you just chose already holds its own letterhead, rate cards and practice settings — it may be a
            colleague’s, or your own from before.
          </p>
          <p>
            Replacing them puts <strong>your current settings</strong> in their place, and what is there now cannot be
            got back from inside the app.
          </p>
          <p className="mb-0 text-xs text-slate-500">Either way, no client file is touched.</p>
        </>
      }
      confirmLabel="Replace them with mine"
      cancelLabel="Keep this folder’s own"
      onConfirm={() => {
        const { previous, next } = asking;
        setAsking(null);
        void copy(
          previous,
          next,
          'practiceCarry.confirm',
          'Could not copy your practice settings into this folder. Nothing was changed.',
        );
      }}
      onCancel={() => {
        setAsking(null);
        setNote(KEPT_NOTE);
      }}
    />
  ) : null;

  return { offer, note, dismissNote: () => setNote(null), dialog };
}

/** The carry note with its "Dismiss" button. */
export function CarryNote({ note, onDismiss }: { note: string | null; onDismiss: () => void }) {
  if (!note) return null;
  return (
    <div role="status" className="flex items-start gap-2 rounded-md bg-sky-50 px-3 py-2 text-sm text-sky-900">
      <span className="flex-1">{note}</span>
      <button type="button" className="text-xs font-medium underline" onClick={onDismiss}>
        Dismiss
      </button>
    </div>
  );
}
