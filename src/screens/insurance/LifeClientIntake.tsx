// "Life insurance intake": what the adviser has asked before recommending life cover.
// Five cards prefilled from the open plan (and from the client's record when the plan
// sits in a client folder), read on request by the core (`processLifeIntake`) into a
// need, a financial and a health band that each name their rule, with the next
// actions. It sizes no cover — that is the need curves' job — and it is no
// underwriting decision. Answers are filed with the client only on "File with the
// client", never into the plan.
import { useMemo } from 'react';
import { Button, LearnMore, SectionPanel } from '../../components';
import { lifeIntakeStart, processLifeIntake, type LifeIntakeRead } from '../../core/insurance';
import type { LifeDependents } from '../../core/generated/insurance';
import { LifeDependentsValues } from '../../core/generated/insurance';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import {
  INTAKE_FIELD,
  IntakeBandRow,
  IntakeCard,
  IntakeChoice,
  IntakePersonFields,
  IntakeReadPanel,
  IntakeSegmented,
} from './IntakeCards';
import {
  EXISTING_COVERAGE,
  LIFE_ANSWER_OPTIONS,
  LIFE_RIDER_INTEREST,
  LIFE_STAGE,
  lifeIntakeFromRecord,
  lifeOnFile,
  lifeReadAnswers,
  lifeReadStamp,
  lifeRecordFields,
  PROTECTION_TYPE,
  withBuildNote,
  withLifeAnswer,
  type ExistingCoverage,
  type LifeAnswerKey,
  type LifeAnswers,
  type LifeIntake,
  type LifeRiderInterest,
  type LifeStage,
  type ProtectionType,
} from './lifeIntakeRecord';
import { useClientIntake } from './useClientIntake';

const LIFE_CHIP: Record<string, string> = {
  supportable: 'bg-green-100 text-green-800',
  comfortable: 'bg-green-100 text-green-800',
  'likely-standard': 'bg-green-100 text-green-800',
  check: 'bg-amber-100 text-amber-800',
  partial: 'bg-amber-100 text-amber-800',
  'ask-more': 'bg-amber-100 text-amber-800',
  'expect-rating': 'bg-amber-100 text-amber-800',
  'cant-say': 'bg-slate-100 text-slate-700',
};

const LIFE_LABELS: Record<string, string> = {
  'spouse-plus-adult-children': 'Spouse plus adult children',
  spouse: 'Spouse',
  'minor-children': 'Minor children',
  none: 'None',
  'income-replacement': 'Income replacement',
  'mortgage-or-debt': 'Mortgage or debt payoff',
  'estate-liquidity': 'Estate liquidity',
  'business-protection': 'Business protection',
  'legacy-goal': 'Legacy goal',
  'needs-analysis': 'Needs analysis',
  '10-years': '10 years',
  '20-years': '20 years',
  '30-years': '30 years',
  lifetime: 'Lifetime',
  unknown: 'Unknown',
  'mortgage-only': 'Mortgage only',
  'mortgage-plus-consumer': 'Mortgage plus consumer debt',
  'business-debt': 'Business debt',
  no: 'No',
  yes: 'Yes',
  former: 'Former',
  term: 'Term',
  permanent: 'Permanent',
  unsure: 'Unsure',
  'none-known': 'None known',
  'group-term': 'Group term',
  'individual-term': 'Individual term',
  'permanent-policy': 'Permanent policy',
  'living-benefits': 'Living benefits',
  'ltc-chronic-illness': 'LTC / chronic illness',
  'disability-waiver': 'Disability waiver',
  'rough-estimate': 'Rough estimate',
  'quote-request': 'Quote request',
  application: 'Application',
};

const HEALTH_TICKS = [
  ['currentMedications', 'Current medications'],
  ['familyHistory', 'Family history'],
  ['hazardousActivity', 'Hazardous activity'],
  ['recentDuiOrBankruptcy', 'Recent DUI / bankruptcy'],
] as const;

export function LifeClientIntake() {
  const core = useCore();
  const { plan } = usePlanStore();
  const start = useMemo(() => lifeIntakeStart(core, plan, currentYear), [core, plan]);
  const prefill = useMemo<LifeIntake>(
    () => ({
      client: start.client,
      dateOfBirth: start.dateOfBirth,
      state: start.state,
      dependents: start.dependents,
      answers: start.answers,
      protectionType: null,
      existingCoverage: null,
      riderInterest: null,
      stage: null,
      conversationNote: '',
    }),
    [start],
  );
  const { intake, edit, clientDir, canFile, onFile, filedAt, filing, writeFailed, file, read, stale, setRead } =
    useClientIntake<LifeIntake, LifeIntakeRead>({
      tag: 'lifeClientIntake',
      prefill,
      fromRecord: lifeIntakeFromRecord,
      onFileOf: lifeOnFile,
      fields: lifeRecordFields,
      hasAnswers: (i) => Object.keys(i.answers).length > 0,
      stampOf: lifeReadStamp,
    });

  const a = intake.answers;
  const setAnswer = <K extends LifeAnswerKey>(key: K, value: LifeAnswers[K] | undefined) =>
    edit({ answers: withLifeAnswer(intake.answers, key, value) });
  const choice = <K extends keyof typeof LIFE_ANSWER_OPTIONS>(key: K, label: string) => (
    <IntakeChoice
      labels={LIFE_LABELS}
      label={label}
      value={a[key] as string | undefined}
      options={LIFE_ANSWER_OPTIONS[key]}
      onChange={(v) => setAnswer(key, (v ?? undefined) as LifeAnswers[K] | undefined)}
    />
  );

  const process = () => setRead(processLifeIntake(core, lifeReadAnswers(intake)));

  const names = plan.individuals.map((i) => i.name).filter((n) => n.trim() !== '');
  const firstName = plan.individuals[0]?.name?.trim();
  const facts = start.filled;
  const healthOpen = read !== null && (read.health.band === 'cant-say' || read.health.band === 'partial');

  return (
    <div className="space-y-2" data-training-id="training-life-intake-section">
      {writeFailed && (
        <p className="m-0 rounded-md bg-red-50 p-2 text-sm text-red-800" role="alert">
          The client record could not be written. Your answers are still on screen.
        </p>
      )}
      <SectionPanel
        title="Life insurance intake"
        doorTrainingId="training-life-intake-open"
        reading={
          onFile
            ? 'Answers are already on file for this client — open it to read them back or change them.'
            : 'Nothing recorded for this client yet.'
        }
      >
        <div className="grid gap-4 lg:grid-cols-[1fr_18rem]" data-testid="life-intake">
          <div className="min-w-0 space-y-3">
            <div className="flex flex-wrap items-start justify-between gap-3 text-xs text-slate-600">
              <p className="m-0 max-w-xl">
                {clientDir
                  ? `Read from ${firstName ? `${firstName}’s plan` : 'the open plan'}: who they are, their state, who depends on them${facts.length ? `, ${facts.join(', ')}` : ''}. Change anything they tell you differently. What you add here is filed with the client, not in the plan that goes to them.`
                  : 'The household below is read from the open plan. Nothing is filed until this plan sits in a client folder in your Agency Root.'}
              </p>
              <div className="flex flex-col items-end gap-1">
                {stale && <span className="text-amber-700">An answer changed. Process again.</span>}
                {filedAt && <span className="text-green-700">Filed at {filedAt}</span>}
                <div className="flex gap-2">
                  <Button variant="secondary" onClick={file} disabled={filing || !canFile}>
                    {filing ? 'Filing…' : 'File with the client'}
                  </Button>
                  <Button onClick={process} data-training-id="training-life-intake-process" data-testid="life-process">
                    {read ? 'Process again' : 'Process'}
                  </Button>
                </div>
              </div>
            </div>
            <div className="grid gap-3 md:grid-cols-2">
              <IntakeCard n={1} title="Household" tag="required" training="training-life-intake-household">
                <IntakePersonFields
                  names={names}
                  client={intake.client}
                  dateOfBirth={intake.dateOfBirth}
                  state={intake.state}
                  onChange={edit}
                />
                <IntakeChoice
                  labels={LIFE_LABELS}
                  label="Dependents"
                  value={intake.dependents}
                  options={LifeDependentsValues}
                  onChange={(v) => edit({ dependents: v as LifeDependents | null })}
                />
              </IntakeCard>
              <IntakeCard
                n={2}
                title="Coverage Need"
                tag="purpose"
                training="training-life-intake-need"
                help={
                  <LearnMore title="What these three decide">
                    <p>
                      What the cover is for, who depends on it and how long it has to last are what a needs calculation
                      is built from: replacing income runs to a retirement date, clearing a debt runs to its payoff, a
                      legacy runs for life. A target figure on its own has none of them.
                    </p>
                    <p>
                      The amount itself is worked out on Survivor Protection, from the plan&apos;s own income, spending
                      and assets if one of the two dies.
                    </p>
                  </LearnMore>
                }
              >
                {choice('primaryReason', 'Primary reason')}
                {choice('targetBenefit', 'Target benefit')}
                {choice('coverageLength', 'Coverage length')}
              </IntakeCard>
              <IntakeCard
                n={3}
                title="Financial Justification"
                tag="suitability"
                training="training-life-intake-financial"
              >
                {choice('incomeBand', 'Annual income')}
                {choice('netWorthBand', 'Net worth')}
                {choice('majorDebts', 'Major debts')}
                {choice('premiumBand', 'Premium comfort')}
              </IntakeCard>
              <IntakeCard
                n={4}
                title="Health Screen"
                tag="underwriting"
                training="training-life-intake-health"
                help={
                  <LearnMore title="What these decide, and what they do not">
                    <p>
                      Tobacco, build and a disclosed diagnosis are the three answers the health band waits for; current
                      medications, a hazardous activity and a diagnosis each count as something a carrier prices for,
                      and two or more suggest a rated offer.
                    </p>
                    <p>
                      None of it is an underwriting decision. Carriers weigh the same answers differently, and only a
                      carrier&apos;s own pre-screen or application says what class is offered.
                    </p>
                  </LearnMore>
                }
              >
                <label className="flex flex-col gap-1 text-xs font-medium text-slate-700">
                  Height / weight
                  <input
                    className={INTAKE_FIELD}
                    placeholder={'5\u2032 11\u2033, 188 lb'}
                    value={a.buildNote ?? ''}
                    onChange={(e) => edit({ answers: withBuildNote(intake.answers, e.target.value) })}
                  />
                </label>
                {choice('tobacco', 'Tobacco or nicotine')}
                <label className="flex flex-col gap-1 text-xs font-medium text-slate-700">
                  Major diagnosis or recent care event
                  <input
                    className={INTAKE_FIELD}
                    placeholder="None disclosed"
                    value={a.diagnosisNote ?? ''}
                    onChange={(e) => setAnswer('diagnosisNote', e.target.value)}
                  />
                </label>
                <div className="grid grid-cols-2 gap-2 text-sm">
                  {HEALTH_TICKS.map(([key, label]) => (
                    <label key={key} className="flex items-center gap-1">
                      <input
                        type="checkbox"
                        checked={a[key] === true}
                        onChange={(e) => setAnswer(key, e.target.checked ? true : undefined)}
                      />
                      {label}
                    </label>
                  ))}
                </div>
                <p className="m-0 text-[11px] text-slate-500">
                  A ticked box is a yes. An unticked one that nobody asked about is not a no — the read says which it is
                  going on.
                </p>
              </IntakeCard>
              <IntakeCard
                n={5}
                title="Product Direction and Next Step"
                tag="handoff"
                training="training-life-intake-handoff"
                wide
              >
                <div className="grid gap-2 md:grid-cols-2">
                  <IntakeSegmented
                    label="Protection type"
                    options={PROTECTION_TYPE.map((v) => ({ value: v, label: LIFE_LABELS[v] ?? v }))}
                    value={intake.protectionType ?? undefined}
                    onChange={(v) => edit({ protectionType: (v ?? null) as ProtectionType | null })}
                  />
                  <IntakeChoice
                    labels={LIFE_LABELS}
                    label="Existing life coverage"
                    value={intake.existingCoverage}
                    options={EXISTING_COVERAGE}
                    onChange={(v) => edit({ existingCoverage: v as ExistingCoverage | null })}
                  />
                  <IntakeChoice
                    labels={LIFE_LABELS}
                    label="Rider interest"
                    value={intake.riderInterest}
                    options={LIFE_RIDER_INTEREST}
                    onChange={(v) => edit({ riderInterest: v as LifeRiderInterest | null })}
                  />
                  <IntakeChoice
                    labels={LIFE_LABELS}
                    label="Sales-cycle stage"
                    value={intake.stage}
                    options={LIFE_STAGE}
                    onChange={(v) => edit({ stage: v as LifeStage | null })}
                  />
                </div>
                <label className="flex flex-col gap-1 text-xs font-medium text-slate-700">
                  Conversation note
                  <textarea
                    rows={3}
                    className={INTAKE_FIELD}
                    value={intake.conversationNote}
                    onChange={(e) => edit({ conversationNote: e.target.value })}
                  />
                </label>
              </IntakeCard>
            </div>
          </div>
          <IntakeReadPanel
            testId="life-initial-read"
            label="Life insurance initial read"
            stale={stale}
            explainer="Three bands appear here — need, financial and health — each with the rule that produced it, and the next actions they lead to. Nothing is read from a half-filled form until you ask for it, and a blank answer is read as not asked."
            read={
              read && {
                headline: read.need.band === 'cant-say' ? 'Not framed yet' : 'Need looks supportable',
                caveat:
                  'Each band below names the rule that produced it. Nothing here is a score, and none of it is an underwriting decision.',
                actions: read.actions,
              }
            }
            footer={
              read &&
              healthOpen && (
                <p className="m-0 mt-2 text-xs font-semibold text-red-700">
                  Do not submit until diagnosis, medication and tobacco answers are complete.
                </p>
              )
            }
          >
            {read && (
              <>
                <IntakeBandRow chips={LIFE_CHIP} name="Need" band={read.need} />
                <IntakeBandRow chips={LIFE_CHIP} name="Financial" band={read.financial} />
                <IntakeBandRow chips={LIFE_CHIP} name="Health" band={read.health} />
              </>
            )}
          </IntakeReadPanel>
        </div>
      </SectionPanel>
    </div>
  );
}
