// The meeting deck: the running order presented one step at a time, each step marked
// covered as the conversation reaches it. Titles and summaries are drawn as text.
import { useState } from 'react';

export interface DeckStep {
  id: string;
  kind: 'agenda' | 'pin';
  title: string;
  summary?: string;
}

export interface MeetingDeckProps {
  steps: readonly DeckStep[];
  covered: ReadonlySet<string>;
  onToggleCovered: (id: string) => void;
}

export function MeetingDeck({ steps, covered, onToggleCovered }: MeetingDeckProps) {
  const [position, setPosition] = useState(0);
  if (steps.length === 0)
    return (
      <p className="m-0 rounded-lg border border-dashed border-slate-300 bg-white p-4 text-sm text-slate-600">
        Nothing on the running order to walk through — leave Present mode to arrange the meeting.
      </p>
    );
  // Kept on the list when steps disappear under it.
  const at = Math.min(position, steps.length - 1);
  const step = steps[at];
  const done = covered.has(step.id);
  return (
    <section
      aria-label="Meeting deck"
      className="space-y-4 rounded-lg border border-slate-200 bg-white p-6"
      data-testid="meeting-deck"
    >
      <div className="flex items-center justify-between text-xs text-slate-500">
        <span>
          Step {at + 1} of {steps.length}
        </span>
        {done && <span className="font-semibold text-emerald-700">covered</span>}
      </div>
      <h2 className="m-0 text-2xl font-semibold text-slate-900">{step.title}</h2>
      {step.summary && <p className="m-0 text-base text-slate-700">{step.summary}</p>}
      <div className="flex flex-wrap items-center gap-2">
        <button
          type="button"
          className="take2-secondary-command"
          disabled={at === 0}
          onClick={() => setPosition(at - 1)}
        >
          ← Back
        </button>
        <button
          type="button"
          className={done ? 'take2-secondary-command' : 'take2-primary-command'}
          aria-pressed={done}
          onClick={() => onToggleCovered(step.id)}
        >
          {done ? 'Covered ✓' : 'Mark covered'}
        </button>
        <button
          type="button"
          className="take2-secondary-command"
          disabled={at >= steps.length - 1}
          onClick={() => setPosition(at + 1)}
        >
          Next →
        </button>
      </div>
    </section>
  );
}
