// Monitoring Settings: how far a plan has to move before the Practice Worklist mentions
// it, and how often the practice expects its scheduled sweep to run. Both are the
// practice's own, kept with its other settings in the practice folder; a household's
// own thresholds (in its client record) still win over these for that household.
import { useCallback, useEffect, useRef, useState } from 'react';
import { Link } from 'react-router';
import { logRecovered } from '../../app/diagnostics';
import { CommonScreenHeader } from '../../components';
import type { VelCore } from '../../core';
import type { SweepCadence, SweepToleranceOverrides } from '../../core/generated/practice';
import { resolveTolerances, type ToleranceKey } from '../../core/monitoring';
import { useCore } from '../../state/core';
import { readFirmSettings } from '../../storage/firmDefaults';
import {
  messageOf,
  monitoringSettingsOf,
  saveSweepCadence,
  saveToleranceOverrides,
  type MonitoringSettings,
  type SettingSave,
} from '../../storage/practice';
import { isBuiltAddress } from './built';
import { practiceFolderOf, useWorkspaceFolder } from './workspace';

const PANEL = 'rounded-lg border border-slate-200 bg-white p-4';

const CADENCES: { value: SweepCadence; label: string }[] = [
  { value: 'none', label: 'Not scheduled' },
  { value: 'daily', label: 'Daily — recommended' },
  { value: 'weekly', label: 'Weekly' },
  { value: 'biweekly', label: 'Every other week' },
  { value: 'monthly', label: 'Monthly' },
];

interface Row {
  key: ToleranceKey;
  label: string;
  help: string;
  step: number;
  decimals: number;
  max: number;
  whole: boolean;
}

const ROWS: Row[] = [
  {
    key: 'moneyLastsYears',
    label: 'Money-lasts year moves by',
    help: 'Whole years — the unit an adviser says out loud.',
    step: 1,
    decimals: 0,
    max: 20,
    whole: true,
  },
  {
    key: 'readinessPoints',
    label: 'Plan readiness moves by',
    help: 'Points on the 0–100 readiness score.',
    step: 1,
    decimals: 0,
    max: 50,
    whole: false,
  },
  {
    key: 'essentialsCoveragePoints',
    label: 'Essentials coverage moves by',
    help: 'Percentage points of the horizon in which essentials are covered.',
    step: 1,
    decimals: 0,
    max: 50,
    whole: false,
  },
  {
    key: 'railMarginPoints',
    label: 'A plan sits within',
    help: 'Points of withdrawal rate from a spending guardrail. Smaller means hearing about it later, and less often.',
    step: 0.1,
    decimals: 1,
    max: 10,
    whole: false,
  },
  {
    key: 'deadlineHorizonDays',
    label: 'A dated deadline is within',
    help: 'Days ahead.',
    step: 5,
    decimals: 0,
    max: 365,
    whole: true,
  },
  {
    key: 'bequestGapPoints',
    label: 'A plan drifts from its bequest goal by',
    help: 'A percentage of the goal itself, not dollars, since goals differ by orders of magnitude. Only for households that stated a goal.',
    step: 1,
    decimals: 0,
    max: 100,
    whole: false,
  },
  {
    key: 'claimLeadYears',
    label: 'A Social Security claim age is raised',
    help: 'Years before someone turns 62 or 70; zero means the year it arrives. Every year of the lead is the same finding, so dismissing it once keeps it dismissed.',
    step: 1,
    decimals: 0,
    max: 10,
    whole: true,
  },
];

/** The typed text's problem, or null when it may be saved (empty: use the default). */
function fieldProblem(row: Row, text: string): string | null {
  if (text.trim() === '') return null;
  const v = Number(text);
  if (!Number.isFinite(v) || v < 0 || v > row.max || (row.whole && !Number.isInteger(v)))
    return `Enter ${row.whole ? 'a whole number' : 'a number'} from 0 to ${row.max}.`;
  return null;
}

function useSavedFlash(): [boolean, () => void] {
  const [saved, setSaved] = useState(false);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  const flash = useCallback(() => {
    setSaved(true);
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => setSaved(false), 1500);
  }, []);
  return [saved, flash];
}

function Outcome({ saved, error }: { saved: boolean; error: string | null }) {
  if (error)
    return (
      <p className="mt-2 text-sm text-rose-800" role="alert">
        {error}
      </p>
    );
  return saved ? (
    <p className="mt-2 text-sm text-emerald-800" role="status">
      Saved
    </p>
  ) : null;
}

function ThresholdRows({
  core,
  overrides,
  onChange,
}: {
  core: VelCore;
  overrides: SweepToleranceOverrides;
  onChange: (next: SweepToleranceOverrides) => void;
}) {
  const [texts, setTexts] = useState<Partial<Record<ToleranceKey, string>>>({});
  const resolution = resolveTolerances(core, overrides, null);
  const shipped = resolveTolerances(core, null, null).values;
  const shown = (key: ToleranceKey) => texts[key] ?? (overrides[key] === undefined ? '' : String(overrides[key]));
  const edit = (row: Row, text: string) => {
    setTexts((t) => ({ ...t, [row.key]: text }));
    if (fieldProblem(row, text)) return;
    const next = { ...overrides };
    if (text.trim() === '') delete next[row.key];
    else next[row.key] = Number(text);
    onChange(next);
  };
  const restoreDefault = (row: Row) => {
    setTexts((t) => ({ ...t, [row.key]: '' }));
    const next = { ...overrides };
    delete next[row.key];
    onChange(next);
  };
  return (
    <ul className="mt-3 divide-y divide-slate-100">
      {ROWS.map((row) => {
        const text = shown(row.key);
        const problem = fieldProblem(row, text);
        const set = overrides[row.key] !== undefined;
        const id = `threshold-${row.key}`;
        return (
          <li key={row.key} className="grid gap-2 py-3 sm:grid-cols-[16rem_7rem_1fr]" data-threshold={row.key}>
            <div>
              <label htmlFor={id} className="text-sm font-medium text-slate-900">
                {row.label}
              </label>
              <p className="text-xs text-slate-500">{row.help}</p>
            </div>
            <div>
              <input
                id={id}
                type="number"
                inputMode="decimal"
                min={0}
                max={row.max}
                step={row.step}
                placeholder={shipped[row.key].toFixed(row.decimals)}
                value={text}
                aria-invalid={problem !== null}
                onChange={(e) => edit(row, e.target.value)}
                className={`w-24 rounded-md border px-2 py-1 text-sm tabular-nums placeholder:text-slate-400 ${
                  problem ? 'border-rose-400' : 'border-slate-300'
                }`}
              />
              {problem && <p className="mt-1 text-xs text-rose-800">{problem}</p>}
            </div>
            <div className="flex flex-wrap items-center gap-3 text-sm">
              <span
                className={set ? 'rounded bg-amber-50 px-1.5 py-0.5 text-amber-900' : 'text-slate-600'}
                data-testid={`describe-${row.key}`}
              >
                {resolution.descriptions[row.key]}
              </span>
              {set && (
                <button
                  type="button"
                  className="text-xs font-medium text-emerald-800 hover:underline"
                  onClick={() => restoreDefault(row)}
                >
                  Use the default
                </button>
              )}
            </div>
          </li>
        );
      })}
    </ul>
  );
}

export default function AgencyMonitoringSettingsScreen() {
  const core = useCore();
  const folder = practiceFolderOf(core, useWorkspaceFolder());
  const [settings, setSettings] = useState<MonitoringSettings | null>(null);
  const [thresholdError, setThresholdError] = useState<string | null>(null);
  const [cadenceError, setCadenceError] = useState<string | null>(null);
  const [thresholdsSaved, flashThresholds] = useSavedFlash();
  const [cadenceSaved, flashCadence] = useSavedFlash();

  useEffect(() => {
    let live = true;
    void readFirmSettings(folder).then((firm) => live && setSettings(monitoringSettingsOf(core, firm)));
    return () => {
      live = false;
    };
  }, [core, folder]);

  const settle = (outcome: SettingSave, flash: () => void, fail: (s: string | null) => void) => {
    if (outcome.saved) {
      fail(null);
      flash();
    } else fail(outcome.sentence);
  };

  const changeThresholds = (overrides: SweepToleranceOverrides) => {
    setSettings((s) => (s ? { ...s, overrides } : s));
    saveToleranceOverrides(core, folder, overrides)
      .then((o) => settle(o, flashThresholds, setThresholdError))
      .catch((e: unknown) => {
        logRecovered('agencyMonitoringSettings.save', e);
        setThresholdError(`The thresholds could not be saved: ${messageOf(e)}`);
      });
  };

  const changeCadence = (cadence: SweepCadence) => {
    setSettings((s) => (s ? { ...s, cadence } : s));
    saveSweepCadence(folder, cadence)
      .then((o) => settle(o, flashCadence, setCadenceError))
      .catch((e: unknown) => {
        logRecovered('agencyMonitoringSettings.saveCadence', e);
        setCadenceError(`The expected cadence could not be saved: ${messageOf(e)}`);
      });
  };

  return (
    <div className="take2-workspace-screen flex flex-col gap-4 p-4" data-route="/agency-monitoring-settings">
      <CommonScreenHeader
        eyebrow="Monitor / Settings"
        heading={<span data-training-id="training-agency-monitoring-settings-heading">Monitoring Settings</span>}
        summary="How far something has to move before the Practice Worklist mentions it."
        actions={
          isBuiltAddress('/agency-practice') ? (
            <Link className="text-sm font-medium text-emerald-800 hover:underline" to="/agency-practice">
              ← Practice Worklist
            </Link>
          ) : undefined
        }
      />
      <p className="text-sm text-slate-600">How far something has to move before the Practice Worklist mentions it.</p>
      {settings === null ? (
        <p className={`${PANEL} text-sm text-slate-600`} role="status">
          Reading the practice's settings…
        </p>
      ) : (
        <>
          <section className={PANEL} data-training-id="training-agency-sweep-cadence" aria-labelledby="cadence-heading">
            <h2 id="cadence-heading" className="text-sm font-semibold text-slate-900">
              How often the sweep should run
            </h2>
            <p className="mt-1 text-xs text-slate-600">
              The app never installs a schedule. Declaring the cadence your operating system's scheduler keeps lets the
              Practice Worklist say when a whole cycle has gone by without a run.
            </p>
            <label className="mt-2 flex items-center gap-2 text-sm">
              <span className="text-slate-700">Expected cadence</span>
              <select
                className="rounded-md border border-slate-300 bg-white px-2 py-1 text-sm"
                value={settings.cadence}
                onChange={(e) => changeCadence(e.target.value as SweepCadence)}
              >
                {CADENCES.map((c) => (
                  <option key={c.value} value={c.value}>
                    {c.label}
                  </option>
                ))}
              </select>
            </label>
            <Outcome saved={cadenceSaved} error={cadenceError} />
          </section>
          <section
            className={PANEL}
            data-training-id="training-agency-monitoring-settings-thresholds"
            aria-labelledby="thresholds-heading"
          >
            <h2 id="thresholds-heading" className="text-sm font-semibold text-slate-900">
              What counts as movement
            </h2>
            <ThresholdRows core={core} overrides={settings.overrides} onChange={changeThresholds} />
            <Outcome saved={thresholdsSaved} error={thresholdError} />
            <p className="mt-2 text-xs text-slate-600">
              Leave a box empty to use the app’s default — the grayed number is what that is. Setting one to zero is a
              real choice and means <em>tell me about any movement at all</em>.
            </p>
          </section>
          <section className={PANEL} aria-labelledby="thresholds-source-heading">
            <h2 id="thresholds-source-heading" className="text-sm font-semibold text-slate-900">
              Where these numbers come from
            </h2>
            <p className="mt-1 text-sm text-slate-700">
              The defaults are this app's own judgement of what is worth an adviser's attention, not a published
              standard. They are printed here so that your practice can disagree with them. What you set applies to
              every household in this practice folder, except where a household's client record holds thresholds of its
              own: those replace only the thresholds they name, and the rest still come from here.
            </p>
          </section>
        </>
      )}
    </div>
  );
}
