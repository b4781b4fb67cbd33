// "Client context": the adviser's first long-term-care conversation. A five-card intake
// prefilled from the open plan (and from the client's record when the plan sits in a
// client folder), read on request by the core's pre-screen into three bands with their
// rules and the next actions. Answers are filed with the client only on "File with the
// client", never into the plan.
import { useEffect, useMemo, useState } from 'react';
import { Button, SectionPanel } from '../../components';
import type { LtcIntakeBands } from '../../core/generated/health';
import {
  ltcPrescreen,
  type IntakeRead,
  type LtcPositioningInput,
  type LtcPrescreenAnswersInput,
} from '../../core/insurance';
import { clientDirForPlanPath } from '../../core/practice';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { todayIsoDate } from '../../app/dates';
import { logRecovered } from '../../app/diagnostics';
import { readWorkspaceFolder } from '../../storage/firmDefaults';
import { fileHost } from '../../storage/fileHost';
import { hostPracticeFs } from '../../storage/practice/fileAccess';
import { readClientRecord, writeClientRecord } from '../../storage/practice/clients';
import { ALL_STATES } from '../nav/states';
import { IntakeBandRow, IntakeCard, IntakeChoice, IntakePersonFields } from './IntakeCards';
import { intakeFromRecord, intakeRecordFields, type Intake, type Scope, type Stage } from './ltcIntakeRecord';
import { useFirmCare } from './useFirmCare';

type Prescreen = LtcPrescreenAnswersInput;
type Positioning = LtcPositioningInput;

const CHIP: Record<string, string> = {
  'likely-insurable': 'bg-green-100 text-green-800',
  comfortable: 'bg-green-100 text-green-800',
  clear: 'bg-green-100 text-green-800',
  'likely-rated': 'bg-amber-100 text-amber-800',
  stretch: 'bg-amber-100 text-amber-800',
  partial: 'bg-amber-100 text-amber-800',
  'likely-declined': 'bg-red-100 text-red-800',
  unsuitable: 'bg-red-100 text-red-800',
  unclear: 'bg-red-100 text-red-800',
  'cant-say': 'bg-slate-100 text-slate-700',
};

const COVERAGE = ['None known', 'Traditional LTC', 'Life with LTC rider', 'Annuity with LTC rider'];
const INVESTABLE = ['$500k–$1M', '$1M–$2M', '$2M–$5M', '$5M+'];
const INCOME = ['$100k–$175k', '$175k–$300k', '$300k+'];
const PREMIUM = ['$250–$500 / month', '$500–$1,000 / month', 'Single-pay / asset reposition'];
const PROTECT = ['Retirement portfolio', 'Spouse lifestyle', 'Legacy goal', 'Not sure'];
const LABELS: Record<string, string> = {
  couple: 'Couple',
  'client-only': 'Client only',
  'spouse-only': 'Spouse only',
  no: 'No',
  yes: 'Yes',
  former: 'Former',
  home: 'Home',
  assisted: 'Assisted',
  facility: 'Facility',
  limited: 'Limited',
  likely: 'Likely',
  unknown: 'Unknown',
  'avoid-burdening-family': 'Avoid burdening family',
  'protect-assets': 'Protect assets',
  'stay-at-home': 'Stay at home',
  'compare-options': 'Compare options',
  education: 'Education',
  'rough-estimate': 'Rough estimate',
  'quote-request': 'Quote request',
  'underwriting-prescreen': 'Underwriting pre-screen',
};

/** A pre-screen answer set, or removed when `value` is undefined ("not asked"). */
function withAnswer<K extends keyof Prescreen>(p: Prescreen, key: K, value: Prescreen[K] | undefined): Prescreen {
  const next = { ...p };
  if (value === undefined) delete next[key];
  else next[key] = value;
  return next;
}

export function LtcClientIntake() {
  const core = useCore();
  const { plan, openDoc } = usePlanStore();
  const firm = useFirmCare();
  const bands = useMemo(() => core.fn('ltcIntakeBands', { plan }) as LtcIntakeBands, [core, plan]);
  const prefill = useMemo<Intake>(
    () => ({
      client: plan.individuals[0]?.name ?? '',
      dateOfBirth: plan.individuals[0]?.dateOfBirth ?? '',
      state: plan.taxes.state,
      planningScope: bands.planningScope,
      prescreen: {},
      positioning: { investableBand: bands.investableBand, incomeBand: bands.incomeBand },
      existingCoverage: null,
      stage: null,
      conversationNote: '',
    }),
    [plan, bands],
  );
  const folder = readWorkspaceFolder();
  const clientDir = useMemo(() => {
    if (!folder || !openDoc.path) return null;
    try {
      return clientDirForPlanPath(core, folder, openDoc.path);
    } catch {
      return null;
    }
  }, [core, folder, openDoc.path]);
  const canFile = clientDir !== null && fileHost().available();
  const [intake, setIntake] = useState<Intake>(prefill);
  const [onFile, setOnFile] = useState(false);
  const [read, setRead] = useState<{ read: IntakeRead; signature: string } | null>(null);
  const [filedAt, setFiledAt] = useState<string | null>(null);
  const [filing, setFiling] = useState(false);
  const [writeFailed, setWriteFailed] = useState(false);

  // The stored record replaces the prefill once per client folder.
  useEffect(() => {
    if (!clientDir || !canFile) return;
    let live = true;
    void readClientRecord(core, clientDir, hostPracticeFs(core))
      .then(({ record }) => {
        if (!live || !record) return;
        const r = record as Record<string, unknown>;
        const stored = (r.ltcPrescreen as Prescreen | undefined) ?? null;
        setOnFile(stored !== null && Object.keys(stored).length > 0);
        setRead(null);
        setIntake((prev) => intakeFromRecord(prev, r));
      })
      .catch((e: unknown) => logRecovered('ltcClientIntake.read', e));
    return () => {
      live = false;
    };
  }, [core, clientDir, canFile]);

  const hasLocalCostFigure =
    plan.ltcRegionalCosts.length > 0 || firm.costRows.some((row) => row.state === plan.taxes.state);
  const signature = JSON.stringify([intake.dateOfBirth, intake.prescreen, intake.positioning, hasLocalCostFigure]);
  const edit = (patch: Partial<Intake>) => {
    setFiledAt(null);
    setIntake((prev) => ({ ...prev, ...patch }));
  };
  const setPrescreen = <K extends keyof Prescreen>(key: K, value: Prescreen[K] | undefined) =>
    edit({ prescreen: withAnswer(intake.prescreen, key, value) });
  const setPositioning = (patch: Positioning) => edit({ positioning: { ...intake.positioning, ...patch } });

  const process = () => {
    const r = ltcPrescreen(core, {
      prescreen: intake.prescreen,
      positioning: intake.positioning,
      dateOfBirth: intake.dateOfBirth,
      today: todayIsoDate(),
      hasLocalCostFigure,
      hasPlan: true,
    });
    setRead({ read: r, signature });
  };

  const file = () => {
    if (!clientDir || filing) return;
    setFiling(true);
    setWriteFailed(false);
    void writeClientRecord(core, clientDir, intakeRecordFields(intake), hostPracticeFs(core))
      .then(() => setFiledAt(new Date().toLocaleTimeString()))
      .catch((e: unknown) => {
        logRecovered('ltcClientIntake.write', e);
        setWriteFailed(true);
      })
      .finally(() => setFiling(false));
  };

  const p = intake.prescreen;
  const nothingFlagged = p.cognitiveConcern === false && p.mobilityOrOxygen === false && p.adlHelpToday === false;
  const names = plan.individuals.map((i) => i.name).filter((n) => n.trim() !== '');
  const stateName = ALL_STATES.find((s) => s.code === intake.state)?.name;
  const outOfDate = read !== null && read.signature !== signature;
  const held = [
    bands.filled.includes('investableBand') && bands.investableBand ? `what they hold (${bands.investableBand})` : null,
    bands.filled.includes('incomeBand') && bands.incomeBand ? `what they earn (${bands.incomeBand})` : null,
  ].filter(Boolean);

  return (
    <div data-training-id="training-ltc-intake-section">
      <SectionPanel
        title="Long-term care intake"
        doorTrainingId="training-ltc-intake-open"
        reading={
          onFile
            ? 'Answers are already on file for this client — open it to read them back or change them.'
            : 'Nothing recorded for this client yet.'
        }
      >
        <div className="grid gap-4 lg:grid-cols-[1fr_18rem]">
          <div className="space-y-3">
            <div className="flex flex-wrap items-start justify-between gap-3 text-xs text-slate-600">
              <p className="m-0 max-w-xl">
                {clientDir
                  ? `Read from ${names[0] ? `${names[0]}’s plan` : 'the open plan'}: who they are, their state, who is being planned for${held.length ? `, ${held.join(', ')}` : ''}. Change anything they tell you differently. What you add here is filed with the client, not in the plan that goes to them.`
                  : 'The household below is read from the open plan. Nothing is filed until this plan sits in a client folder in your Agency Root.'}
              </p>
              <div className="flex flex-col items-end gap-1">
                {filedAt && <span className="text-green-700">Filed at {filedAt}</span>}
                {writeFailed && (
                  <span className="text-red-700">
                    The client record could not be written. Your answers are still on screen.
                  </span>
                )}
                <div className="flex gap-2">
                  <Button variant="secondary" onClick={file} disabled={filing || !canFile}>
                    {filing ? 'Filing…' : 'File with the client'}
                  </Button>
                  <Button onClick={process} data-training-id="training-ltc-intake-process" data-testid="ltc-process">
                    {read ? 'Process again' : 'Process'}
                  </Button>
                </div>
                {outOfDate && <span className="text-amber-700">An answer changed. Process again.</span>}
              </div>
            </div>
            <div className="grid gap-3 md:grid-cols-2">
              <IntakeCard n={1} title="Household" tag="required" training="training-ltc-intake-household">
                <IntakePersonFields
                  names={names}
                  client={intake.client}
                  dateOfBirth={intake.dateOfBirth}
                  state={intake.state}
                  onChange={edit}
                />
                <IntakeChoice
                  labels={LABELS}
                  label="Planning scope"
                  value={intake.planningScope}
                  options={['couple', 'client-only', 'spouse-only']}
                  onChange={(v) => edit({ planningScope: v as Scope | null })}
                />
              </IntakeCard>
              <IntakeCard n={2} title="Health Screen" tag="eligibility" training="training-ltc-intake-health">
                <label className="flex flex-col gap-1 text-xs font-medium text-slate-700">
                  Major diagnosis or recent care event
                  <input
                    className="rounded border border-slate-300 px-2 py-1 text-sm font-normal"
                    placeholder="None disclosed"
                    value={p.diagnosisNote ?? ''}
                    onChange={(e) => setPrescreen('diagnosisNote', e.target.value === '' ? undefined : e.target.value)}
                  />
                </label>
                <IntakeChoice
                  labels={LABELS}
                  label="Tobacco use"
                  value={p.tobacco}
                  options={['no', 'yes', 'former']}
                  onChange={(v) => setPrescreen('tobacco', (v ?? undefined) as Prescreen['tobacco'])}
                />
                <IntakeChoice
                  labels={LABELS}
                  label="Current meds count"
                  value={p.medicationCount}
                  options={['0-2', '3-5', '6+']}
                  onChange={(v) => setPrescreen('medicationCount', (v ?? undefined) as Prescreen['medicationCount'])}
                />
                <div className="grid grid-cols-2 gap-1 text-sm">
                  {(
                    [
                      ['cognitiveConcern', 'Cognitive concern'],
                      ['mobilityOrOxygen', 'Mobility concern'],
                      ['adlHelpToday', 'ADL support'],
                      ['familyHistory', 'Family history'],
                    ] as const
                  ).map(([key, label]) => (
                    <label key={key} className="flex items-center gap-1">
                      <input
                        type="checkbox"
                        checked={p[key] === true}
                        onChange={(e) => setPrescreen(key, e.target.checked ? true : undefined)}
                      />
                      {label}
                    </label>
                  ))}
                  <label className="col-span-2 flex items-center gap-1">
                    <input
                      type="checkbox"
                      checked={nothingFlagged}
                      onChange={(e) => {
                        const v = e.target.checked ? false : undefined;
                        let next = withAnswer(p, 'cognitiveConcern', v);
                        next = withAnswer(next, 'mobilityOrOxygen', v);
                        edit({ prescreen: withAnswer(next, 'adlHelpToday', v) });
                      }}
                    />
                    Asked all three — nothing flagged
                  </label>
                </div>
                <p className="m-0 text-[11px] text-slate-500">
                  A ticked box is a yes. An unticked one that nobody asked about is not a no — so tick the last box once
                  you have been through the three above and found nothing, and the read can finish.
                </p>
              </IntakeCard>
              <IntakeCard n={3} title="Financial Capacity" tag="suitability" training="training-ltc-intake-financial">
                <IntakeChoice
                  labels={LABELS}
                  label="Investable assets"
                  value={intake.positioning.investableBand}
                  options={INVESTABLE}
                  onChange={(v) => setPositioning({ investableBand: v })}
                />
                <IntakeChoice
                  labels={LABELS}
                  label="Annual income"
                  value={intake.positioning.incomeBand}
                  options={INCOME}
                  onChange={(v) => setPositioning({ incomeBand: v })}
                />
                <IntakeChoice
                  labels={LABELS}
                  label="Premium comfort"
                  value={intake.positioning.premiumBand}
                  options={PREMIUM}
                  onChange={(v) => setPositioning({ premiumBand: v })}
                />
                <IntakeChoice
                  labels={LABELS}
                  label="Assets to protect"
                  value={intake.positioning.assetsToProtect}
                  options={PROTECT}
                  onChange={(v) => setPositioning({ assetsToProtect: v })}
                />
              </IntakeCard>
              <IntakeCard n={4} title="Care Preference" tag="positioning" training="training-ltc-intake-positioning">
                <div className="flex flex-col gap-1 text-xs font-medium text-slate-700">
                  Preferred care setting
                  <div className="flex gap-1">
                    {(['home', 'assisted', 'facility'] as const).map((s) => (
                      <button
                        key={s}
                        type="button"
                        aria-pressed={intake.positioning.preferredSetting === s}
                        className={`rounded border px-2 py-1 text-sm font-normal ${intake.positioning.preferredSetting === s ? 'border-blue-600 bg-blue-50 text-blue-800' : 'border-slate-300'}`}
                        onClick={() =>
                          setPositioning({ preferredSetting: intake.positioning.preferredSetting === s ? null : s })
                        }
                      >
                        {LABELS[s]}
                      </button>
                    ))}
                  </div>
                </div>
                <IntakeChoice
                  labels={LABELS}
                  label="Family care support"
                  value={intake.positioning.familySupport}
                  options={['limited', 'likely', 'unknown']}
                  onChange={(v) => setPositioning({ familySupport: v as Positioning['familySupport'] })}
                />
                <IntakeChoice
                  labels={LABELS}
                  label="Main motivation"
                  value={intake.positioning.motivation}
                  options={['avoid-burdening-family', 'protect-assets', 'stay-at-home', 'compare-options']}
                  onChange={(v) => setPositioning({ motivation: v as Positioning['motivation'] })}
                />
              </IntakeCard>
              <IntakeCard
                n={5}
                title="Existing Coverage and Next Step"
                tag="handoff"
                training="training-ltc-intake-handoff"
                wide
              >
                <div className="grid gap-2 md:grid-cols-2">
                  <IntakeChoice
                    labels={LABELS}
                    label="Existing LTC coverage"
                    value={intake.existingCoverage}
                    options={COVERAGE}
                    onChange={(v) => edit({ existingCoverage: v })}
                  />
                  <IntakeChoice
                    labels={LABELS}
                    label="Sales-cycle stage"
                    value={intake.stage}
                    options={['education', 'rough-estimate', 'quote-request', 'underwriting-prescreen']}
                    onChange={(v) => edit({ stage: v as Stage | null })}
                  />
                </div>
                <label className="flex flex-col gap-1 text-xs font-medium text-slate-700">
                  Conversation note
                  <textarea
                    rows={3}
                    className="rounded border border-slate-300 px-2 py-1 text-sm font-normal"
                    value={intake.conversationNote}
                    onChange={(e) => edit({ conversationNote: e.target.value })}
                  />
                </label>
              </IntakeCard>
            </div>
            {stateName && (
              <p className="m-0 text-xs text-slate-500" data-training-id="training-ltc-intake-state-rule">
                {stateName}: what an insurer there has to offer for inflation protection is set by the state’s own rule.
              </p>
            )}
          </div>
          <aside
            className={`rounded-lg border p-3 text-sm ${outOfDate ? 'border-amber-400 bg-amber-50' : 'border-slate-200 bg-slate-50'}`}
            data-testid="ltc-planning-read"
          >
            <div className="text-xs font-semibold uppercase tracking-wide text-slate-500">Planning read</div>
            {!read ? (
              <>
                <div className="mt-1 font-semibold">Not read yet</div>
                <p className="m-0 mt-1">Answer what you asked and press Process.</p>
                <p className="m-0 mt-1 text-xs text-slate-600">
                  Three bands appear here, each printing the rule that produced it, and the actions those rules point
                  to. Nothing is read from a half-filled form — a confident band beside blank health answers is the one
                  thing this screen must not show you in front of a client.
                </p>
              </>
            ) : (
              <>
                <div className="mt-1 font-semibold">
                  {read.read.eligibility.band === 'likely-declined'
                    ? 'Worth talking about funding, not insuring'
                    : 'Worth an LTC conversation'}
                </div>
                <p className="m-0 mt-1 text-xs text-slate-600">
                  Each band below names the rule that produced it. Nothing here is a score.
                </p>
                {outOfDate && (
                  <p className="m-0 mt-1 text-xs text-amber-800">
                    This read is of the answers as they were when you pressed Process. One has changed since.
                  </p>
                )}
                <IntakeBandRow chips={CHIP} name="Eligibility" band={read.read.eligibility} />
                <IntakeBandRow chips={CHIP} name="Suitability" band={read.read.suitability} />
                <IntakeBandRow chips={CHIP} name="Need clarity" band={read.read.clarity} />
                {read.read.actions.length > 0 && (
                  <>
                    <div className="mt-2 text-xs font-semibold text-slate-700">Recommended next actions</div>
                    <ol className="m-0 mt-1 list-decimal pl-5 text-xs">
                      {read.read.actions.map((a) => (
                        <li key={a}>{a}</li>
                      ))}
                    </ol>
                  </>
                )}
                {read.read.anyHealthUnanswered && (
                  <p className="m-0 mt-2 text-xs font-semibold text-red-700">
                    Do not quote yet if cognitive, mobility, ADL, or medication details are incomplete.
                  </p>
                )}
              </>
            )}
          </aside>
        </div>
      </SectionPanel>
    </div>
  );
}
