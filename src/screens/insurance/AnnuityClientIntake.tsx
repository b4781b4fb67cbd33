// "Suitability record": what the adviser has asked before recommending an annuity. Six
// short cards prefilled from the open plan (and from the client's record when the plan
// sits in a client folder), read on request by the core (`processAnnuityIntake`) into
// three bands that each name their rule, with the next actions. It never decides
// suitability. Answers are filed with the client only on "File with the client",
// never into the plan.
import { useMemo } from 'react';
import { Button, LearnMore, SectionPanel } from '../../components';
import { annuityIntakeStart, processAnnuityIntake, type AnnuityIntakeRead } from '../../core/insurance';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { todayIsoDate } from '../../app/dates';
import {
  INTAKE_FIELD,
  IntakeBandRow,
  IntakeCard,
  IntakeChoice,
  IntakePersonFields,
  IntakeReadPanel,
  IntakeSegmented,
} from './IntakeCards';
import { useClientIntake } from './useClientIntake';
import {
  ANSWER_OPTIONS,
  annuityIntakeFromRecord,
  annuityOnFile,
  annuityReadStamp,
  annuityRecordFields,
  INCOME_GAP,
  RIDER_INTEREST,
  SALES_STAGE,
  withAnnuityAnswer,
  type AnnuityAnswers,
  type AnnuityIntake,
  type AnswerKey,
  type IncomeGap,
  type RiderInterest,
  type SalesStage,
} from './annuityIntakeRecord';

const CHIP: Record<string, string> = {
  recorded: 'bg-green-100 text-green-800',
  fits: 'bg-green-100 text-green-800',
  clear: 'bg-green-100 text-green-800',
  check: 'bg-amber-100 text-amber-800',
  mismatch: 'bg-amber-100 text-amber-800',
  conflict: 'bg-red-100 text-red-800',
  replacement: 'bg-red-100 text-red-800',
  'cant-say': 'bg-slate-100 text-slate-700',
};

const LABELS: Record<string, string> = {
  'lifetime-income': 'Lifetime income',
  'principal-protection': 'Principal protection',
  'tax-deferral': 'Tax deferral',
  'market-participation': 'Market participation with protection',
  'legacy-death-benefit': 'Legacy / death benefit',
  now: 'Now',
  'in-1-5-years': 'In 1–5 years',
  '5-10-years': '5–10 years',
  '10-plus-years': '10+ years',
  high: 'High',
  moderate: 'Moderate',
  low: 'Low',
  unknown: 'Unknown',
  'ira-rollover': 'IRA rollover',
  'nonqualified-savings': 'Nonqualified savings',
  'cd-bank-money': 'CD / bank money',
  'brokerage-account': 'Brokerage account',
  'existing-annuity': 'Existing annuity',
  qualified: 'Qualified',
  nonqualified: 'Nonqualified',
  mixed: 'Mixed',
  no: 'No',
  'yes-annuity': 'Yes – annuity',
  'yes-life-policy': 'Yes – life policy',
  unsure: 'Unsure',
  '12-plus-months': '12+ months',
  '6-12-months': '6–12 months',
  'under-6-months': 'Less than 6 months',
  '0-4-years': '0–4 years',
  '5-7-years': '5–7 years',
  '8-10-years': '8–10 years',
  'not-comfortable': 'Not comfortable',
  'fixed-indexed-income-rider': 'Fixed indexed annuity with income rider',
  'spia-immediate': 'SPIA / immediate income',
  myga: 'MYGA',
  rila: 'RILA',
  'variable-annuity': 'Variable annuity',
  retired: 'Retired',
  '0-3-years': '0–3 years',
  '3-7-years': '3–7 years',
  '7-plus-years': '7+ years',
  'income-rider': 'Income rider',
  'ltc-enhanced-benefit': 'LTC / enhanced benefit',
  'death-benefit': 'Death benefit',
  none: 'None',
  'suitability-review': 'Suitability review',
  'illustration-request': 'Illustration request',
  'carrier-comparison': 'Carrier comparison',
  application: 'Application',
};

export function AnnuityClientIntake() {
  const core = useCore();
  const { plan } = usePlanStore();
  const start = useMemo(() => annuityIntakeStart(core, plan, currentYear), [core, plan]);
  const prefill = useMemo<AnnuityIntake>(
    () => ({
      client: start.client,
      dateOfBirth: start.dateOfBirth,
      state: start.state,
      retirementTiming: start.retirementTiming,
      answers: start.answers,
      riderInterest: null,
      stage: null,
      incomeGap: null,
      conversationNote: '',
    }),
    [start],
  );
  const { intake, edit, clientDir, canFile, onFile, filedAt, filing, writeFailed, file, read, stale, setRead } =
    useClientIntake<AnnuityIntake, AnnuityIntakeRead>({
      tag: 'annuityClientIntake',
      prefill,
      fromRecord: annuityIntakeFromRecord,
      onFileOf: annuityOnFile,
      fields: annuityRecordFields,
      hasAnswers: (i) => Object.keys(i.answers).length > 0,
      stampOf: annuityReadStamp,
    });
  const a = intake.answers;
  const setAnswer = <K extends AnswerKey>(key: K, value: AnnuityAnswers[K] | undefined) =>
    edit({ answers: withAnnuityAnswer(intake.answers, key, value) });
  const choice = <K extends keyof typeof ANSWER_OPTIONS>(key: K, label: string) => (
    <IntakeChoice
      labels={LABELS}
      label={label}
      value={a[key] as string | undefined}
      options={ANSWER_OPTIONS[key]}
      onChange={(v) => setAnswer(key, (v ?? undefined) as AnnuityAnswers[K] | undefined)}
    />
  );

  const process = () => {
    const r = processAnnuityIntake(core, intake.answers, {
      ...(intake.dateOfBirth ? { dateOfBirth: intake.dateOfBirth } : {}),
      asOf: todayIsoDate(),
    });
    setRead(r);
  };

  const names = plan.individuals.map((i) => i.name).filter((n) => n.trim() !== '');
  const firstName = plan.individuals[0]?.name?.trim();
  const facts = start.filled;

  return (
    <div data-training-id="training-annuity-intake-section" className="space-y-2">
      {writeFailed && (
        <p className="m-0 rounded-md bg-red-50 p-2 text-sm text-red-800" role="alert">
          The client record could not be written. Your answers are still on screen.
        </p>
      )}
      <SectionPanel
        title="Suitability record"
        doorTrainingId="training-annuity-intake-open"
        reading={onFile ? 'Details are already on file for this client.' : 'Nothing recorded for this client yet.'}
      >
        <div className="grid gap-4 lg:grid-cols-[1fr_18rem]" data-testid="annuity-intake">
          <div className="min-w-0 space-y-3">
            <div className="flex flex-wrap items-start justify-between gap-3 text-xs text-slate-600">
              <p className="m-0 max-w-xl">
                {clientDir
                  ? `Read from ${firstName ? `${firstName}’s plan` : 'the open plan'}: who they are, their state, where they are against retirement${facts.length ? `, ${facts.join(', ')}` : ''}. Change anything they tell you differently. What you add here is filed with the client, not in the plan that goes to them.`
                  : 'The profile below is read from the open plan. Nothing is filed until this plan sits in a client folder in your Agency Root.'}
              </p>
              <div className="flex flex-col items-end gap-1">
                {stale && <span className="text-amber-700">An answer changed. Process again.</span>}
                {filedAt && <span className="text-green-700">Filed at {filedAt}</span>}
                <div className="flex gap-2">
                  <Button variant="secondary" onClick={file} disabled={filing || !canFile}>
                    {filing ? 'Filing…' : 'File with the client'}
                  </Button>
                  <Button
                    onClick={process}
                    data-training-id="training-annuity-intake-process"
                    data-testid="annuity-process"
                  >
                    {read ? 'Process again' : 'Process'}
                  </Button>
                </div>
              </div>
            </div>
            <div className="grid gap-3 md:grid-cols-2">
              <IntakeCard n={1} title="Client Profile" tag="required" training="training-annuity-intake-profile">
                <IntakePersonFields
                  names={names}
                  client={intake.client}
                  dateOfBirth={intake.dateOfBirth}
                  state={intake.state}
                  onChange={edit}
                />
                <IntakeChoice
                  labels={LABELS}
                  label="Retirement timing"
                  value={intake.retirementTiming}
                  options={['retired', '0-3-years', '3-7-years', '7-plus-years']}
                  onChange={(v) => edit({ retirementTiming: v as AnnuityIntake['retirementTiming'] })}
                />
              </IntakeCard>
              <IntakeCard n={2} title="Primary Objective" tag="intent" training="training-annuity-intake-objective">
                {choice('goal', 'Goal')}
                {choice('incomeNeeded', 'Income needed')}
                {choice('guaranteePriority', 'Guarantee priority')}
              </IntakeCard>
              <IntakeCard
                n={3}
                title="Funding Source"
                tag="contract"
                training="training-annuity-intake-funding"
                help={
                  <LearnMore title="Why these four are not preferences">
                    <p>
                      Where the money comes from decides how it is taxed on the way in and out: qualified money carries
                      the 59½ rule and required minimum distributions with it, and a replacement brings its own review
                      and disclosure. They are facts about the money, not choices about the product.
                    </p>
                  </LearnMore>
                }
              >
                {choice('source', 'Source')}
                {choice('amountConsidered', 'Amount considered')}
                {choice('qualifiedStatus', 'Qualified status')}
                {choice('replacementInvolved', 'Replacement involved')}
              </IntakeCard>
              <IntakeCard
                n={4}
                title="Suitability"
                tag="best interest"
                training="training-annuity-intake-suitability"
                help={
                  <LearnMore title="What this section is, and what it is not">
                    <p>
                      The NAIC Suitability in Annuity Transactions Model Regulation asks a producer to know the
                      consumer&apos;s financial situation — income, net worth, liquid assets and tax status among them —
                      before recommending an annuity. This section records those facts.
                    </p>
                    <p>It is not the best-interest judgment itself; that stays yours to make and to document.</p>
                  </LearnMore>
                }
              >
                {choice('incomeBand', 'Annual income')}
                {choice('netWorthBand', 'Net worth')}
                {choice('liquidNetWorthBand', 'Liquid net worth')}
                {choice('taxStatus', 'Tax status')}
              </IntakeCard>
              <IntakeCard
                n={5}
                title="Liquidity and Risk"
                tag="fit"
                training="training-annuity-intake-liquidity"
                wide
                help={
                  <LearnMore title="How the read uses these answers">
                    <p>
                      The liquidity band weighs the reserves they keep and how long they could leave the money alone
                      against a surrender schedule. A large withdrawal, a need for penalty-free access, reserves under
                      six months, discomfort with any surrender period and a short comfort on an income-rider path each
                      count against it; two or more say it does not fit yet.
                    </p>
                  </LearnMore>
                }
              >
                <div className="grid gap-2 md:grid-cols-3">
                  <IntakeSegmented
                    label="Market risk tolerance"
                    options={ANSWER_OPTIONS.riskTolerance.map((v) => ({ value: v, label: LABELS[v] ?? v }))}
                    value={a.riskTolerance}
                    onChange={(v) => setAnswer('riskTolerance', v as AnnuityAnswers['riskTolerance'])}
                  />
                  {choice('emergencyReserves', 'Emergency reserves')}
                  {choice('surrenderComfort', 'Surrender comfort')}
                </div>
                <div className="grid grid-cols-2 gap-2 text-sm md:grid-cols-4">
                  {(
                    [
                      ['needsPenaltyFreeAccess', 'Needs penalty-free access'],
                      ['largeWithdrawalExpected', 'Large withdrawal expected'],
                      ['ageFiftyNineHalfReviewed', 'Age 59½ reviewed'],
                    ] as const
                  ).map(([key, label]) => (
                    <label key={key} className="flex items-center gap-1">
                      <input
                        type="checkbox"
                        checked={a[key] === true}
                        onChange={(e) => setAnswer(key, e.target.checked ? true : undefined)}
                      />
                      {label}
                    </label>
                  ))}
                  <IntakeSegmented
                    label="RMD coordination needed"
                    options={[
                      { value: 'yes', label: 'Yes' },
                      { value: 'no', label: 'No' },
                    ]}
                    value={a.rmdCoordinationNeeded === undefined ? undefined : a.rmdCoordinationNeeded ? 'yes' : 'no'}
                    onChange={(v) => setAnswer('rmdCoordinationNeeded', v === undefined ? undefined : v === 'yes')}
                  />
                </div>
                <p className="m-0 text-[11px] text-slate-500">
                  A ticked box is a yes. An unticked one that nobody asked about is not a no — the read says which it is
                  going on.
                </p>
              </IntakeCard>
              <IntakeCard
                n={6}
                title="Product Direction and Next Step"
                tag="handoff"
                training="training-annuity-intake-handoff"
                wide
              >
                <div className="grid gap-2 md:grid-cols-2">
                  {choice('productPath', 'Starting product path')}
                  <IntakeChoice
                    labels={LABELS}
                    label="Rider interest"
                    value={intake.riderInterest}
                    options={RIDER_INTEREST}
                    onChange={(v) => edit({ riderInterest: v as RiderInterest | null })}
                  />
                  <IntakeChoice
                    labels={LABELS}
                    label="Sales-cycle stage"
                    value={intake.stage}
                    options={SALES_STAGE}
                    onChange={(v) => edit({ stage: v as SalesStage | null })}
                  />
                  <IntakeChoice
                    labels={LABELS}
                    label="Income gap"
                    value={intake.incomeGap}
                    options={INCOME_GAP}
                    onChange={(v) => edit({ incomeGap: v as IncomeGap | null })}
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
            testId="annuity-initial-read"
            label="Annuity initial read"
            stale={stale}
            explainer="Three bands appear here — suitability, liquidity and objective — each printing the rule that produced it. None of them is a suitability determination."
            read={
              read && {
                headline:
                  read.suitability.band === 'replacement'
                    ? 'A replacement comes first'
                    : read.suitability.band === 'cant-say'
                      ? 'The file is not complete yet'
                      : 'Enough on file to compare products',
                caveat:
                  'Each band below names the rule that produced it. Nothing here is a score, and none of it is a suitability determination.',
                actions: read.actions,
              }
            }
            footer={
              <p className="m-0 mt-2 text-xs font-semibold text-red-700">
                Do not illustrate until liquidity needs, replacement status and funding source are confirmed.
              </p>
            }
          >
            {read && (
              <>
                <IntakeBandRow chips={CHIP} name="Suitability" band={read.suitability} />
                <IntakeBandRow chips={CHIP} name="Liquidity" band={read.liquidity} />
                <IntakeBandRow chips={CHIP} name="Objective" band={read.objective} />
              </>
            )}
          </IntakeReadPanel>
        </div>
      </SectionPanel>
    </div>
  );
}
