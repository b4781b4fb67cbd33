// Which screen answers which retirement-date question: the timing scan or the What If
// Explorer. Collapsed at the top of the timing workroom, open in the help guide.
import { useState } from 'react';
import { Link } from 'react-router';

const TIMING = { label: 'Retirement Timing', to: '/retirement-timing' };
const WHAT_IF = { label: 'What If Explorer', to: '/what-if' };

export const TIMING_CHOICES: Array<{ want: string; use: typeof TIMING }> = [
  { want: 'Compare many retire-year options on the same fixed budget', use: TIMING },
  { want: 'Trade off retire year against spending in real time', use: WHAT_IF },
  { want: 'See a table with metrics + winners highlighted', use: TIMING },
  { want: 'Drag sliders and watch a net-worth chart update', use: WHAT_IF },
  { want: 'Explore what spending impact does to your plan', use: WHAT_IF },
  { want: 'Find the single optimal retire year objectively', use: TIMING },
];

function Card({
  title,
  question,
  points,
  footer,
}: {
  title: string;
  question: string;
  points: string[];
  footer: string;
}) {
  return (
    <div className="rounded-lg border border-slate-200 bg-white p-3">
      <div className="font-semibold text-slate-800">{title}</div>
      <div className="text-sm italic text-slate-600">{question}</div>
      <ul className="mt-2 list-disc space-y-0.5 pl-5 text-sm text-slate-700">
        {points.map((p) => (
          <li key={p}>{p}</li>
        ))}
      </ul>
      <div className="mt-2 text-xs text-slate-500">{footer}</div>
    </div>
  );
}

function Body() {
  return (
    <div className="space-y-3 text-sm">
      <p className="m-0 text-slate-700">
        Both screens explore retiring in a different year, but they answer different shapes of question with different
        workflows.
      </p>
      <div className="grid gap-3 md:grid-cols-2">
        <Card
          title="Retirement Timing"
          question="Which year should I retire?"
          points={[
            'Set a year range and run the scan',
            'Every candidate year is a full simulation',
            'A side-by-side table with the winners marked',
            'Only the retirement year varies; spending is fixed',
            'Apply the year you choose to the plan',
          ]}
          footer="Best for: comparing many retire-year options head-to-head."
        />
        <Card
          title="What If Explorer"
          question="How do retire year & spending trade off?"
          points={[
            'Two live sliders: retirement year and spending percentage',
            'The chart updates while you drag',
            'One scenario shown as a dashed line against the saved baseline',
            'Both can vary together',
            '"Apply to plan" commits the change',
          ]}
          footer="Best for: balancing a later retirement year against a spending trim."
        />
      </div>
      <table className="w-full text-sm">
        <thead>
          <tr className="text-left text-xs text-slate-500">
            <th className="py-1 font-medium">If you want to…</th>
            <th className="py-1 font-medium">Use</th>
          </tr>
        </thead>
        <tbody>
          {TIMING_CHOICES.map((c) => (
            <tr key={c.want} className="border-t border-slate-100">
              <td className="py-1 pr-3">{c.want}</td>
              <td className="py-1">
                <Link className="text-blue-600 hover:underline" to={c.use.to}>
                  {c.use.label}
                </Link>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

export function TimingVsLifestyleHelp({ variant = 'collapsible' }: { variant?: 'collapsible' | 'open' }) {
  const [open, setOpen] = useState(false);
  if (variant === 'open')
    return (
      <section className="rounded-lg border border-slate-200 bg-slate-50 p-4">
        <h2 className="m-0 text-base font-semibold">Retirement Timing vs What If Explorer</h2>
        <p className="m-0 mb-3 text-sm text-slate-600">
          Two screens, two workflows. Pick the right one for the question you&apos;re asking.
        </p>
        <Body />
      </section>
    );
  return (
    <section className="rounded-lg border border-slate-200 bg-slate-50 p-3">
      <button
        type="button"
        className="flex w-full items-start gap-2 text-left"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        <span aria-hidden>{open ? '▼' : '▶'}</span>
        <span>
          <span className="block font-semibold text-slate-800">Not sure which screen to use?</span>
          <span className="block text-xs text-slate-600">Quick comparison: Retirement Timing vs What If Explorer.</span>
        </span>
      </button>
      {open && (
        <div className="mt-3">
          <Body />
        </div>
      )}
    </section>
  );
}
