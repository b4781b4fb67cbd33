// The frame every guided step is drawn in: the stepper, the question bar, metric cards,
// titled panels and the step navigation. Links go only to screens this build draws.
import type { ReactNode } from 'react';
import { Link, useLocation } from 'react-router';
import { HoverTip, SectionPanel } from '../../../components';
import { stepperMarks } from './guidedText';

export const LINK = 'text-blue-600 underline';

export { ScreenLink } from '../../practice/ScreenLink';

function Stepper() {
  const { pathname } = useLocation();
  return (
    <nav aria-label="Guided plan steps" data-training-id="training-guided-stepper">
      <ol className="m-0 flex list-none flex-wrap gap-2 p-0">
        {stepperMarks(pathname).map(({ step, mark, current }) => (
          <li key={step.route}>
            <Link
              to={step.route}
              aria-current={current ? 'step' : undefined}
              className={`flex items-center gap-2 rounded-full border px-3 py-1 text-sm no-underline ${
                current
                  ? 'border-teal-600 bg-teal-50 font-semibold text-teal-800'
                  : 'border-slate-300 bg-white text-slate-700 hover:bg-slate-50'
              }`}
            >
              <span
                className={`inline-grid h-5 w-5 place-items-center rounded-full text-xs ${
                  current ? 'bg-teal-600 text-white' : 'bg-slate-200 text-slate-700'
                }`}
              >
                {mark}
              </span>
              {step.stepLabel}
            </Link>
          </li>
        ))}
      </ol>
    </nav>
  );
}

export function GuidedFrame({
  heading,
  headingTrainingId,
  question,
  detail,
  action,
  previous,
  next,
  children,
}: {
  heading: string;
  headingTrainingId: string;
  question: string;
  detail?: ReactNode;
  action?: ReactNode;
  previous?: { route: string; label: string };
  next?: { route: string; label: string };
  children: ReactNode;
}) {
  return (
    <div className="flex flex-col gap-4 p-4">
      <Stepper />
      <h1 className="m-0 text-2xl font-semibold text-slate-900" data-training-id={headingTrainingId}>
        {heading}
      </h1>
      <div className="flex flex-wrap items-center gap-3 rounded-lg border border-teal-200 bg-teal-50 px-4 py-3">
        <div className="min-w-0 flex-1">
          <div className="text-base font-semibold text-teal-900" data-testid="guided-question">
            {question}
          </div>
          {detail && <div className="mt-0.5 text-sm text-teal-800">{detail}</div>}
        </div>
        {action && <div className="text-sm">{action}</div>}
      </div>
      {children}
      {(previous || next) && (
        <nav aria-label="Step navigation" className="flex items-center justify-between border-t border-slate-200 pt-3">
          <span>{previous && <Link className={LINK} to={previous.route}>{`← ${previous.label}`}</Link>}</span>
          <span>
            {next && (
              <Link
                className="rounded bg-teal-600 px-4 py-2 text-sm font-semibold text-white no-underline hover:bg-teal-700"
                to={next.route}
              >
                {`${next.label} →`}
              </Link>
            )}
          </span>
        </nav>
      )}
    </div>
  );
}

const ACCENTS = {
  green: 'border-t-emerald-500',
  blue: 'border-t-blue-500',
  teal: 'border-t-teal-500',
} as const;

export function MetricCard({
  title,
  value,
  label,
  accent,
  hover,
  trainingId,
  testId,
  children,
}: {
  title: string;
  value: string;
  label: string;
  accent: keyof typeof ACCENTS;
  hover?: string;
  trainingId?: string;
  testId?: string;
  children?: ReactNode;
}) {
  return (
    <div
      className={`flex min-w-[12rem] flex-1 flex-col gap-1 rounded-lg border border-t-4 border-slate-200 bg-white p-4 ${ACCENTS[accent]}`}
      data-training-id={trainingId}
    >
      <div className="text-sm font-medium text-slate-600">{title}</div>
      <div className="text-2xl font-semibold text-slate-900" data-testid={testId}>
        {value}
      </div>
      <div className="text-xs text-slate-500">
        {hover ? (
          <HoverTip text={hover}>
            <span className="cursor-help underline decoration-dotted">{label}</span>
          </HoverTip>
        ) : (
          label
        )}
      </div>
      {children && <div className="mt-1 text-sm">{children}</div>}
    </div>
  );
}

export function CardRow({ children }: { children: ReactNode }) {
  return <div className="flex flex-wrap gap-3">{children}</div>;
}

/** A titled panel; a hover text on the title when given. */
export function GuidedPanel({
  title,
  hint,
  action,
  hover,
  trainingId,
  children,
}: {
  title: string;
  hint?: ReactNode;
  action?: ReactNode;
  hover?: string;
  trainingId?: string;
  children: ReactNode;
}) {
  return (
    <SectionPanel
      title={
        hover ? (
          <HoverTip text={hover}>
            <span className="cursor-help">{title}</span>
          </HoverTip>
        ) : (
          title
        )
      }
      hint={hint}
      action={action}
      data-training-id={trainingId}
    >
      {children}
    </SectionPanel>
  );
}
