// The plan's notes that alert today, one at a time under the top bar. Today is fixed when
// the window first draws; a dismissed note stays hidden until the window closes.
import { useState } from 'react';
import { todayIsoDate } from '../../app/dates';
import { launchNotesWindow } from '../../app/popouts';
import { usePlanStore } from '../../state/PlanProvider';
import { reminderBanner } from './notes';

export function NoteReminderNotice() {
  const { plan } = usePlanStore();
  const [today] = useState(() => todayIsoDate());
  const [dismissed, setDismissed] = useState<ReadonlySet<string>>(() => new Set());
  const banner = reminderBanner(plan.notes, today, dismissed);
  if (!banner) return null;
  return (
    <div role="status" className="flex items-start gap-3 border-b border-sky-200 bg-sky-50 px-6 py-2 text-sm">
      <div className="flex-1">
        <strong>{banner.title}</strong>
        {banner.body && <span> — {banner.body}</span>}
        {banner.more > 0 && <span className="ml-2 text-slate-600">+ {banner.more} more</span>}
      </div>
      <button type="button" className="underline" onClick={() => void launchNotesWindow()}>
        View notes →
      </button>
      <button type="button" aria-label="Dismiss" onClick={() => setDismissed(new Set([...dismissed, banner.id]))}>
        ✕
      </button>
    </div>
  );
}
