// Creating an heir's hand-over plan from the Heirs section: the seed year, what happens
// to each home and vehicle the heir would receive, the costs the heir's plan starts
// with, the core's preview of the seed, and the file written beside this plan.
import { useMemo, useState } from 'react';
import { createPortal } from 'react-dom';
import { useModalA11y } from '../../components';
import type { Heir, Home, Plan, Vehicle } from '../../core/generated/plan';
import { logRecovered } from '../../app/diagnostics';
import { fileHost } from '../../storage';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { buildExamplePlan, isExampleFlowThruPath } from '../../core/plan';
import {
  buildFlowThruPlan,
  createFlowThruFile,
  flowThruSeed,
  switchFlowThruFile,
  trustedHeirPlanPath,
  type HandOverChoice,
  type HandOverMode,
} from './flowThru';
import { wholeDollars } from './format';

const MODES: Array<[HandOverMode, string]> = [
  ['flows-through', 'Flows through'],
  ['estimate-cost', 'Estimate a replacement cost'],
  ['sold', 'Mark as sold'],
];
const INPUT = 'rounded border border-slate-300 px-2 py-1 text-sm';

/** The heir's share of an asset: through its trust when it is held in one, else its own split. */
function shareOf(plan: Plan, asset: Home | Vehicle, heirId: string): number {
  const trustId = asset.trustId ?? null;
  const list = trustId
    ? (plan.trusts.find((t) => t.id === trustId)?.beneficiaryAllocations ?? [])
    : (asset.bequestAllocations ?? []);
  return list.find((a) => a.heirId === heirId)?.percent ?? 0;
}

function ChoiceGroup({
  label,
  value,
  onChange,
}: {
  label: string;
  value: HandOverChoice;
  onChange: (v: HandOverChoice) => void;
}) {
  return (
    <fieldset className="m-0 rounded border border-slate-200 p-2">
      <legend className="px-1 text-xs font-semibold text-slate-700">{label}</legend>
      <div className="flex flex-wrap gap-3 text-sm">
        {MODES.map(([mode, text]) => (
          <label key={mode} className="inline-flex items-center gap-1">
            <input
              type="radio"
              name={label}
              checked={value.mode === mode}
              onChange={() => onChange({ ...value, mode })}
            />
            {text}
          </label>
        ))}
      </div>
      {value.mode !== 'flows-through' && (
        <label className="mt-2 flex items-center gap-2 text-xs text-slate-600">
          Estimated annual cost (today&apos;s $)
          <input
            type="number"
            min={0}
            className={`${INPUT} w-28`}
            aria-label={`Estimated annual cost for ${label}`}
            value={value.estimatedAnnualCost || ''}
            onChange={(e) => onChange({ ...value, estimatedAnnualCost: Math.max(0, Number(e.target.value) || 0) })}
          />
        </label>
      )}
    </fieldset>
  );
}

function Dialog({ heir, onClose }: { heir: Heir; onClose: () => void }) {
  const core = useCore();
  const { plan, result, openDoc, updatePlan } = usePlanStore();
  const ref = useModalA11y<HTMLDivElement>(onClose);
  const name = heir.name.trim() || 'this heir';
  const years = result?.yearResults.map((y) => y.year) ?? [];
  const [year, setYear] = useState(years.at(-1) ?? currentYear);
  const [homes, setHomes] = useState<Record<string, HandOverChoice>>({});
  const [vehicles, setVehicles] = useState<Record<string, HandOverChoice>>({});
  const [medical, setMedical] = useState(0);
  const [other, setOther] = useState(0);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<{ error: boolean; text: string; path?: string } | null>(null);
  const desktop = fileHost().available();
  const ownHomes = plan.homes.filter((h) => shareOf(plan, h, heir.id) > 0);
  const ownVehicles = plan.vehicles.filter((v) => shareOf(plan, v, heir.id) > 0);
  const flowsThrough: HandOverChoice = { mode: 'flows-through', estimatedAnnualCost: 0 };
  const seed = useMemo(
    () =>
      flowThruSeed(core, plan, {
        heirId: heir.id,
        targetYear: year,
        currentYear,
        endingBalances: result?.yearResults.find((y) => y.year === year)?.endingBalances ?? null,
        homes,
        vehicles,
        medicalAnnualCost: medical,
        allOtherAnnualCost: other,
      }),
    [core, plan, result, heir.id, year, homes, vehicles, medical, other],
  );
  const done = message !== null && !message.error;

  const create = async () => {
    if (!seed) return;
    if (!openDoc.path) {
      setMessage({
        error: true,
        text: 'Save this plan to a file first — FlowThru needs a real file location to create a linked plan next to.',
      });
      return;
    }
    setBusy(true);
    setMessage(null);
    try {
      const now = new Date().toISOString();
      const out = await createFlowThruFile(core, {
        rootPlan: plan,
        rootPath: openDoc.path,
        flowThruPlan: buildFlowThruPlan(core, seed, now),
        heirId: heir.id,
        heirName: heir.name,
        sourceYear: year,
        now,
      });
      updatePlan(() => out.updatedRootPlan);
      setMessage({ error: false, text: 'FlowThru plan created.', path: out.flowThruPath });
    } catch (e) {
      logRecovered('flowthru-create', e);
      setMessage({
        error: true,
        text:
          e instanceof Error && e.message
            ? e.message
            : "Couldn't create the FlowThru file — see the error log for details.",
      });
    } finally {
      setBusy(false);
    }
  };

  return createPortal(
    <div
      className="fixed inset-0 z-50 flex items-center justify-center bg-black/40 p-4"
      onMouseDown={(e) => e.target === e.currentTarget && onClose()}
    >
      <div
        ref={ref}
        role="dialog"
        aria-labelledby="flowthru-title"
        data-training-id="training-create-flowthru-modal"
        className="flex max-h-[90vh] w-full max-w-2xl flex-col gap-3 overflow-auto rounded-lg bg-white p-5 shadow-2xl"
      >
        <div>
          <h2 id="flowthru-title" className="m-0 text-lg font-semibold text-slate-900">
            Create FlowThru plan for {name}
          </h2>
          <p className="m-0 text-sm text-slate-600">
            A linked, living plan file seeded from this plan&apos;s own projection — not a one-time snapshot.
          </p>
        </div>
        <label className="flex flex-col gap-1 text-sm font-semibold text-slate-700">
          Seed starting amounts from year
          <select className={`${INPUT} w-32`} value={year} onChange={(e) => setYear(Number(e.target.value))}>
            {(years.length ? years : [currentYear]).map((y) => (
              <option key={y} value={y}>
                {y}
              </option>
            ))}
          </select>
          <span className="text-xs font-normal text-slate-500">
            Investment amounts are scaled from the projected bucket totals of that year; homes, vehicles and policies
            grow or wear at their own rates.
          </span>
        </label>
        {ownHomes.length > 0 && (
          <div className="flex flex-col gap-2">
            <h3 className="m-0 text-sm font-semibold text-slate-800">Homes allocated to {name}</h3>
            {ownHomes.map((h) => (
              <ChoiceGroup
                key={h.id}
                label={h.description || 'Home'}
                value={homes[h.id] ?? flowsThrough}
                onChange={(v) => setHomes({ ...homes, [h.id]: v })}
              />
            ))}
          </div>
        )}
        {ownVehicles.length > 0 && (
          <div className="flex flex-col gap-2">
            <h3 className="m-0 text-sm font-semibold text-slate-800">Vehicles allocated to {name}</h3>
            {ownVehicles.map((v) => (
              <ChoiceGroup
                key={v.id}
                label={v.description || 'Vehicle'}
                value={vehicles[v.id] ?? flowsThrough}
                onChange={(c) => setVehicles({ ...vehicles, [v.id]: c })}
              />
            ))}
          </div>
        )}
        <div className="flex flex-wrap gap-4 text-sm">
          <label className="flex flex-col gap-1">
            Estimated medical cost (annual)
            <input
              type="number"
              min={0}
              className={`${INPUT} w-36`}
              value={medical || ''}
              onChange={(e) => setMedical(Math.max(0, Number(e.target.value) || 0))}
            />
          </label>
          <label className="flex flex-col gap-1">
            Estimated all-other cost (annual)
            <input
              type="number"
              min={0}
              className={`${INPUT} w-36`}
              value={other || ''}
              onChange={(e) => setOther(Math.max(0, Number(e.target.value) || 0))}
            />
          </label>
        </div>
        <section aria-label="Preview" className="rounded-md bg-slate-50 p-3 text-sm" data-testid="flowthru-preview">
          <h3 className="m-0 mb-1 text-sm font-semibold text-slate-800">Preview</h3>
          {!seed || (seed.items.length === 0 && seed.annualCosts.length === 0) ? (
            <p className="m-0 text-slate-600">
              Nothing is assigned to this heir yet — assign a share on &quot;Assign assets to trusts / heirs&quot;
              first.
            </p>
          ) : (
            <table className="w-full">
              <tbody>
                {seed.items.map((i, n) => (
                  <tr key={`i${n}`}>
                    <td>{i.label}</td>
                    <td className="text-right tabular-nums">{wholeDollars(i.amount)}</td>
                  </tr>
                ))}
                {seed.annualCosts.map((c, n) => (
                  <tr key={`c${n}`} className="text-slate-600">
                    <td>{c.label} (annual)</td>
                    <td className="text-right tabular-nums">{wholeDollars(c.amount)}</td>
                  </tr>
                ))}
                <tr className="font-semibold">
                  <td colSpan={2} data-testid="flowthru-total">
                    Total (assets only): {wholeDollars(seed.total)}
                  </td>
                </tr>
              </tbody>
            </table>
          )}
        </section>
        {!desktop && (
          <p className="m-0 text-xs text-amber-800">
            FlowThru plan files are written next to this plan&apos;s file, which needs the desktop app.
          </p>
        )}
        {message && (
          <div role="status" className={`text-sm ${message.error ? 'text-red-700' : 'text-emerald-800'}`}>
            <p className="m-0 font-semibold">{message.text}</p>
            {message.path && (
              <>
                <p className="m-0 font-mono text-xs break-all">{message.path}</p>
                <p className="m-0 text-xs text-slate-600">
                  Open it from the plan-files menu (&quot;Open plan…&quot;) — direct open/return switching from here is
                  planned but not built yet.
                </p>
              </>
            )}
          </div>
        )}
        <div className="flex justify-end gap-2">
          <button
            type="button"
            data-training-id="training-create-flowthru-modal-close"
            className="rounded border border-slate-300 px-3 py-1 text-sm"
            onClick={onClose}
          >
            {done ? 'Close' : 'Cancel'}
          </button>
          <button
            type="button"
            className="rounded bg-emerald-700 px-3 py-1 text-sm font-semibold text-white disabled:opacity-50"
            disabled={busy || !seed || !desktop || done}
            onClick={() => void create()}
          >
            {busy ? 'Creating…' : 'Create FlowThru plan'}
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}

/** The heir row's button, or why an heir plan cannot make one of its own. */
export function CreateFlowThruButton({ plan, heir }: { plan: Plan; heir: Heir }) {
  const [open, setOpen] = useState(false);
  const linked = (plan.meta.flowThru ?? []).some((l) => l.heirId === heir.id);
  if (plan.meta.flowThruOf)
    return (
      <span className="flex items-center gap-2 text-xs text-slate-500">
        <button
          type="button"
          disabled
          title="Can't create a FlowThru plan from within a FlowThru plan"
          className="rounded border border-slate-200 px-2 py-1 text-xs opacity-50"
        >
          Create FlowThru plan…
        </button>
        This is a FlowThru plan — it can&apos;t create its own FlowThru.
      </span>
    );
  return (
    <>
      <button
        type="button"
        data-training-id="training-create-flowthru-button"
        className="rounded border border-slate-300 px-2 py-1 text-xs font-semibold text-slate-700 hover:bg-slate-50"
        onClick={() => setOpen(true)}
      >
        {linked ? 'Recreate FlowThru plan…' : 'Create FlowThru plan…'}
      </button>
      {open && <Dialog heir={heir} onClose={() => setOpen(false)} />}
    </>
  );
}

/** "Open FlowThru plan →": switches this window to the heir's linked plan. */
export function OpenFlowThruButton({ heir }: { heir: Heir }) {
  const core = useCore();
  const { plan, openDoc, openDocument, noteDiskHash } = usePlanStore();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const link = (plan.meta.flowThru ?? []).find((l) => l.heirId === heir.id);
  const example = link !== undefined && isExampleFlowThruPath(link.path);
  if (heir.isCharity || !link || (!example && !fileHost().available())) return null;
  const open = async () => {
    if (example) {
      openDocument(buildExamplePlan(core, 'flowthru-heir-avery'), { path: null });
      return;
    }
    if (!openDoc.path) return;
    setBusy(true);
    setError(null);
    try {
      const toPath = await trustedHeirPlanPath(core, openDoc.path, link.path, heir.name);
      if (!toPath) return;
      const out = await switchFlowThruFile(core, { fromPath: openDoc.path, fromPlan: plan, toPath });
      openDocument(out.plan, { path: out.path });
      noteDiskHash(out.diskHash);
    } catch (e) {
      logRecovered('flowthru-open', e);
      setError(
        e instanceof Error && e.message
          ? e.message
          : "Couldn't open the FlowThru file — see the error log for details.",
      );
    } finally {
      setBusy(false);
    }
  };
  return (
    <span className="flex flex-col">
      <button
        type="button"
        data-training-id="training-open-flowthru-button"
        disabled={busy}
        className="rounded border border-emerald-300 bg-emerald-50 px-2 py-1 text-xs font-semibold text-emerald-800 disabled:opacity-50"
        onClick={() => void open()}
      >
        {busy ? 'Opening…' : 'Open FlowThru plan →'}
      </button>
      {error && <span className="text-xs text-red-700">{error}</span>}
    </span>
  );
}
