// The retirement strategy profile: each person answers six questions on a five-step
// scale, separately, and the answers are set beside what the plan does on the same six
// dimensions. The plan's readings and the verdicts come from the core; nothing is
// combined into a score.
import { useMemo, useState } from 'react';
import { Button, CommonScreenHeader, Icon, LearnMore, SectionPanel, useCollapsedSections } from '../../components';
import {
  compareStrategyProfile,
  strategyDimensions,
  type StrategyComparison,
  type StrategyDimensionInfo,
  type StrategyVerdictKind,
} from '../../core/health';
import type { Individual } from '../../core/generated/plan';
import { todayIsoDate } from '../../app/dates';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { ScreenLink } from '../practice/ScreenLink';
import { answeredCount, hasAnswers, withAnswer, type Answers } from './strategyProfile';

export default function StrategyProfileScreen() {
  const core = useCore();
  const { plan } = usePlanStore();
  const dimensions = useMemo(() => strategyDimensions(core), [core]);
  const profiled = plan.individuals.filter((p) => hasAnswers(p.strategyProfile?.answers));
  return (
    <div className="flex flex-col gap-4 p-4">
      <CommonScreenHeader
        eyebrow="Retirement strategy profile"
        heading={<span data-training-id="training-strategy-profile-heading">Retirement Strategy Profile</span>}
        question="What does each person want from their retirement money, and does the plan do it?"
        summary="Six questions on a five-step scale, answered by each person on their own, then set beside what the plan does on the same six lines."
        actions={<ScreenLink to="/plan-health">Open Plan Health</ScreenLink>}
      />
      {profiled.length > 0 && <AlignmentPanel people={profiled} dimensions={dimensions} />}
      {plan.individuals.map((person, i) => (
        <QuestionsPanel key={person.id} person={person} first={i === 0} dimensions={dimensions} />
      ))}
    </div>
  );
}

function QuestionsPanel({
  person,
  first,
  dimensions,
}: {
  person: Individual;
  first: boolean;
  dimensions: StrategyDimensionInfo[];
}) {
  const { updatePlan } = usePlanStore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const saved = person.strategyProfile;
  const [edited, setEdited] = useState<Answers>(() => ({ ...(saved?.answers ?? {}) }));
  const [savedOn, setSavedOn] = useState<string | null>(null);
  const id = `strategy-profile-questions-${person.id}`;
  // Folded on arrival when the person has answered before (or is not the first person);
  // a save on this visit leaves the panel as it is.
  const [startsFolded] = useState(() => hasAnswers(saved?.answers) || !first);
  const options = { defaultCollapsed: startsFolded };
  const answered = answeredCount(
    dimensions.map((d) => d.id),
    edited,
  );
  const date = savedOn ?? saved?.takenAt ?? null;

  const save = () => {
    // The local calendar day: a US evening is already tomorrow in UTC.
    const takenAt = todayIsoDate();
    const answers = { ...edited };
    updatePlan((p) => ({
      ...p,
      individuals: p.individuals.map((i) => (i.id === person.id ? { ...i, strategyProfile: { takenAt, answers } } : i)),
    }));
    setSavedOn(takenAt);
  };

  return (
    <SectionPanel
      id={id}
      data-training-id={first ? 'training-strategy-profile-questions' : undefined}
      title={`${person.name} — what you want`}
      hint="Pick where you sit on each line. Nothing is filled in from the plan."
      help={
        <LearnMore title="Why each person answers separately">
          <p className="m-0 text-sm">
            A couple who see these six things differently have found something worth talking about. The page shows each
            person&apos;s answers against the plan on their own rather than averaging them into one position that
            neither of them holds.
          </p>
          <p className="mt-2 mb-0 text-sm">
            Nothing is filled in from the plan: if the answers started from the plan&apos;s own reading, they would
            agree with it by construction and every verdict would read &ldquo;aligned&rdquo;.
          </p>
        </LearnMore>
      }
      collapsed={isCollapsed(id, options)}
      onToggleCollapse={() => toggleSection(id, options)}
    >
      <ol className="m-0 flex list-none flex-col gap-4 p-0">
        {dimensions.map((d, n) => {
          const group = `${person.id}-${d.id}`;
          return (
            <li key={d.id} className="flex flex-col gap-1">
              <div className="text-sm font-semibold text-slate-800">
                {n + 1}. {d.title}
              </div>
              <div className="text-sm text-slate-600">{d.question}</div>
              <div role="radiogroup" aria-label={d.title} className="flex flex-wrap items-center gap-3 text-sm">
                <span className="w-36 text-right text-slate-500">{d.left}</span>
                {[1, 2, 3, 4, 5].map((v) => (
                  <label key={v} className="flex cursor-pointer items-center gap-1">
                    <input
                      type="radio"
                      name={group}
                      value={v}
                      checked={edited[d.id] === v}
                      onChange={() => setEdited((e) => withAnswer(e, d.id, v))}
                    />
                    {v}
                  </label>
                ))}
                <span className="w-36 text-slate-500">{d.right}</span>
              </div>
            </li>
          );
        })}
      </ol>
      <div className="mt-4 flex flex-wrap items-center gap-3">
        <Button variant="primary" disabled={answered === 0} onClick={save}>
          {`Save ${person.name}’s answers`}
        </Button>
        <span className="text-sm text-slate-600" data-testid={`strategy-profile-status-${person.id}`}>
          {`${answered} of ${dimensions.length} answered`}
          {date ? ` · saved ${date}` : ' · not yet saved'}
        </span>
      </div>
    </SectionPanel>
  );
}

const VERDICT_TEXT: Record<StrategyVerdictKind, { text: string; className: string }> = {
  aligned: { text: 'aligned', className: 'text-emerald-700' },
  gap: { text: 'a gap', className: 'text-amber-700' },
  'cannot-say': { text: 'can’t say', className: 'text-slate-500' },
};

function AlignmentPanel({ people, dimensions }: { people: Individual[]; dimensions: StrategyDimensionInfo[] }) {
  const core = useCore();
  const { plan, refData } = usePlanStore();
  const tables = useMemo(
    () =>
      people.map((person) => ({
        person,
        rows: compareStrategyProfile(core, { plan, personId: person.id, currentYear, refData }),
      })),
    [core, people, plan, refData],
  );
  return (
    <SectionPanel
      data-training-id="training-strategy-profile-alignment"
      title="Plan alignment"
      hint="Client answers and current plan behavior are shown dimension by dimension. There is no combined score."
      help={
        <LearnMore title="Why there is no score">
          <p className="m-0 text-sm">
            One number would need weights — how much income certainty matters against legacy, say — and only the
            household can state those. Each line is shown on its own instead.
          </p>
          <p className="mt-2 mb-0 text-sm">
            A gap of two steps or more is also a Plan Health finding in the S series. The finding states the discrepancy
            and names the tool where the trade-off is worked; it does not advise which side should move.
          </p>
          <p className="mt-2 mb-0 text-sm">
            The six questions draw on published academic work on retirement income style. They are a conversation
            starter, not a validated questionnaire.
          </p>
        </LearnMore>
      }
    >
      <div className="flex flex-col gap-5">
        {tables.map(({ person, rows }) => (
          <PersonAlignment key={person.id} person={person} rows={rows} dimensions={dimensions} />
        ))}
        <p className="m-0 text-sm text-slate-600">
          Gaps also appear on{' '}
          <ScreenLink to="/plan-health" plain>
            Plan Health
          </ScreenLink>
          , in the S series, in the same words.
        </p>
      </div>
    </SectionPanel>
  );
}

function PersonAlignment({
  person,
  rows,
  dimensions,
}: {
  person: Individual;
  rows: StrategyComparison[];
  dimensions: StrategyDimensionInfo[];
}) {
  return (
    <div data-testid={`strategy-alignment-${person.id}`}>
      <div className="mb-2 text-sm">
        <span className="font-semibold text-slate-800">{person.name}</span>{' '}
        <span className="text-slate-500">profile taken {person.strategyProfile?.takenAt}</span>
      </div>
      <table className="w-full border-collapse text-sm">
        <thead>
          <tr className="border-b border-slate-200 text-left text-xs text-slate-500">
            <th className="py-1 pr-3 font-medium">Dimension</th>
            <th className="py-1 pr-3 font-medium">Client / plan position</th>
            <th className="py-1 pr-3 font-medium">Verdict</th>
            <th className="py-1 font-medium">What the plan does</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((row) => {
            const d = dimensions.find((x) => x.id === row.dimension);
            const verdict = VERDICT_TEXT[row.verdict];
            return (
              <tr key={row.dimension} className="border-b border-slate-100 align-top">
                <td className="py-2 pr-3 text-slate-800">{d?.title ?? row.dimension}</td>
                <td className="py-2 pr-3">
                  <PositionStrip stated={row.stated} mark={row.plan.mark} />
                </td>
                <td className={`py-2 pr-3 font-medium ${verdict.className}`}>{verdict.text}</td>
                <td className="py-2 text-slate-700">
                  {row.plan.says}
                  {row.verdict === 'gap' && d && (
                    <>
                      {' '}
                      <ScreenLink to={d.toolRoute}>{`${d.toolLabel} →`}</ScreenLink>
                    </>
                  )}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

/** Five steps: a check on the stated answer, the strategy mark on the plan's. */
function PositionStrip({ stated, mark }: { stated: number | null; mark: number | null }) {
  const label = `Client ${stated ?? 'not answered'}, plan ${mark ?? 'not read'}`;
  return (
    <div className="flex gap-0.5" role="img" aria-label={label}>
      {[1, 2, 3, 4, 5].map((step) => (
        <span
          key={step}
          className={`flex h-6 w-7 items-center justify-center gap-px rounded border ${
            step === stated || step === mark ? 'border-slate-400 bg-slate-50' : 'border-slate-200'
          }`}
        >
          {step === stated && <Icon name="check" size={12} />}
          {step === mark && <Icon name="strategy" size={12} />}
        </span>
      ))}
    </div>
  );
}
