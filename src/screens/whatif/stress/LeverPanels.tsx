// The levers tab's two side panels: the rate-model card (what the plan uses now, each
// figure linked to the screen that owns it) and the saved scenarios with the policy
// sliders (the Social Security COLA, the OBBBA senior bonus) and the named overlays.
import { useState, type ReactNode } from 'react';
import { Link } from 'react-router';
import { ClippedText, ConfirmModal, HoverTip, LearnMore } from '../../../components';
import { formatRatePercent } from '../../../components/chart';
import type { Plan } from '../../../core/generated/plan';
import type { RefData } from '../../../core/generated/refdata';
import type { RateModel } from '../../../core/stress';
import { fillPlaceholders } from '../../../help/glossary';
import { logError } from '../../../app/diagnostics';
import type { VelCore } from '../../../core';
import { fileHost } from '../../../storage/fileHost';
import {
  activeSetPath,
  addOverlay,
  branchScenario,
  findScenarioSet,
  removeOverlay,
  scenarioOverlays,
  setActiveSetPath,
  type ScenarioLevers,
  type ScenarioOverlay,
} from '../../../storage/scenarioSets';

export function Slider({
  label,
  help,
  min,
  max,
  step,
  value,
  onChange,
  show,
}: {
  label: string;
  help: string;
  min: number;
  max: number;
  step: number;
  value: number;
  onChange: (v: number) => void;
  show: (v: number) => string;
}) {
  return (
    <label className="block text-sm">
      <span className="flex items-center gap-2 font-medium">
        {label}
        <span title={help} aria-label={`About ${label}`} className="cursor-help text-slate-400">
          ?
        </span>
        <span className="ml-auto tabular-nums">{show(value)}</span>
      </span>
      <input
        type="range"
        min={min}
        max={max}
        step={step}
        value={value}
        aria-label={label}
        onChange={(e) => onChange(Number(e.target.value))}
        className="w-full"
      />
      <span className="flex justify-between text-xs text-slate-500">
        <span>{show(min)}</span>
        <span>{show(max)}</span>
      </span>
    </label>
  );
}

const FROM_WHAT_IF = { fromWhatIf: true };
const rate = (v: number) => formatRatePercent(v, 2);

function Badge({ perYear }: { perYear: boolean }) {
  return perYear ? <span className="rounded bg-amber-100 px-1.5 text-xs text-amber-800">Per-year schedule</span> : null;
}

function Row({ label, value, children }: { label: string; value: string; children?: ReactNode }) {
  return (
    <div className="flex flex-wrap items-center gap-2">
      <span className="w-40 text-slate-600">{label}</span>
      <span className="font-semibold tabular-nums">{value}</span>
      {children}
    </div>
  );
}

function OwnerLink({ to, text }: { to: string; text: string }) {
  return (
    <Link to={to} state={FROM_WHAT_IF} className="text-teal-700 underline">
      {text}
    </Link>
  );
}

/** The rates the plan uses now; nothing here edits the plan. */
export function RateModelCard({ model }: { model: RateModel }) {
  const [open, setOpen] = useState(false);
  const n = model.overrides.length;
  if (!open)
    return (
      <button
        type="button"
        onClick={() => setOpen(true)}
        className="flex w-full flex-wrap items-center gap-1 rounded-lg border border-slate-200 bg-white p-3 text-left text-sm"
      >
        <span className="font-semibold">Rate Model</span>
        <span className="text-slate-600">
          {[
            `CPI ${rate(model.inflation.rate)}`,
            `Health ${rate(model.healthInflation)}`,
            `Return ${rate(model.targetReturn.rate)}${n > 0 ? ` (+${n} ${n === 1 ? 'override' : 'overrides'})` : ''}`,
            `SS COLA ${rate(model.socialSecurityCola.rate)}`,
          ].join(' · ')}
        </span>
        <span className="ml-auto text-teal-700 underline">Details</span>
      </button>
    );
  return (
    <section aria-label="Rate Model" className="space-y-3 rounded-lg border border-slate-200 bg-white p-4 text-sm">
      <div className="flex items-center gap-2">
        <h2 className="m-0 text-base font-semibold text-slate-800">Rate Model — currently active</h2>
        <LearnMore title="What the rate model changes, and why it is the biggest lever">
          <p>
            Inflation escalates spending, tax brackets, IRMAA tiers and most income; the return grows every account; the
            COLA raises Social Security each year. Over a thirty-year plan a single point on any of them moves the
            outcome more than most decisions do.
          </p>
          <p>
            These are the rates the plan uses now. The sliders above try other rates on a copy; the rates themselves are
            changed on the linked screens.
          </p>
        </LearnMore>
        <span className="text-xs text-slate-500">Change these on the linked screens.</span>
        <button type="button" className="ml-auto text-teal-700 underline" onClick={() => setOpen(false)}>
          Close
        </button>
      </div>
      <div className="space-y-1">
        <h3 className="m-0 text-sm font-semibold text-slate-700">Inflation</h3>
        <Row label="General CPI" value={rate(model.inflation.rate)}>
          <Badge perYear={model.inflation.perYear} />
          <OwnerLink to="/settings" text="Settings →" />
        </Row>
        <Row label="Health" value={rate(model.healthInflation)}>
          <span className="text-xs text-slate-500">Applied to medical premiums + Health budget lines</span>
          <OwnerLink to="/medical" text="Medical →" />
        </Row>
      </div>
      <div className="space-y-1">
        <h3 className="m-0 text-sm font-semibold text-slate-700">Rate of Return</h3>
        <Row label="Plan default" value={rate(model.targetReturn.rate)}>
          <Badge perYear={model.targetReturn.perYear} />
          <span className="text-xs text-slate-500">Applies to investments without a per-account override</span>
          <OwnerLink to="/settings" text="Settings →" />
        </Row>
        {n > 0 && (
          <>
            <Row label={`${n} per-account ${n === 1 ? 'override' : 'overrides'}`} value="">
              <OwnerLink to="/assets" text="Assets →" />
            </Row>
            <ul className="m-0 list-none space-y-1 pl-4">
              {model.overrides.map((a) => (
                <li key={a.id}>
                  <span>{a.description}</span>{' '}
                  <span className="font-semibold tabular-nums">
                    {a.approximate ? '~' : ''}
                    {rate(a.rate)}
                  </span>
                  <span className="block text-xs text-slate-500">{a.detail}</span>
                </li>
              ))}
            </ul>
          </>
        )}
        {model.showAssetClassDefaults && (
          <Row label="Asset class defaults" value="">
            <span className="text-xs text-slate-500">Used when an account has allocation or glidepath set.</span>
            <span>
              Stocks {rate(model.stocks)} · Bonds {rate(model.bonds)} · Cash {rate(model.cash)}
            </span>
            <OwnerLink to="/settings" text="Settings →" />
          </Row>
        )}
      </div>
      <div className="space-y-1">
        <h3 className="m-0 text-sm font-semibold text-slate-700">Social Security COLA</h3>
        <Row label="COLA" value={rate(model.socialSecurityCola.rate)}>
          <Badge perYear={model.socialSecurityCola.perYear} />
          <OwnerLink to="/settings" text="Settings →" />
        </Row>
      </div>
    </section>
  );
}

const US = new Intl.NumberFormat('en-US');

/**
 * The saved-scenarios panel: the policy sliders, then the named overlays (kept in the
 * stored scenario set; the saved plan never changes) with Load, File and delete.
 */
export function SavedScenariosPanel({
  core,
  plan,
  planPath,
  refData,
  model,
  levers,
  planLevers,
  setLevers,
  scenarioPlan,
  setStatus,
}: {
  core: VelCore;
  plan: Plan;
  planPath: string | null;
  refData: RefData | null;
  model: RateModel | null;
  levers: ScenarioLevers;
  /** The levers as the plan sets them. */
  planLevers: ScenarioLevers;
  setLevers: (next: ScenarioLevers) => void;
  /** The plan with an overlay's levers applied, as the file of that overlay holds it. */
  scenarioPlan: (levers: ScenarioLevers) => Plan;
  setStatus: (text: string) => void;
}) {
  const [open, setOpen] = useState(false);
  const [overlays, setOverlays] = useState<ScenarioOverlay[]>(() => scenarioOverlays(core));
  const [name, setName] = useState('');
  const [filing, setFiling] = useState<ScenarioOverlay | null>(null);
  const [busy, setBusy] = useState(false);
  const desktop = fileHost().available();
  const set = (patch: Partial<ScenarioLevers>) => setLevers({ ...levers, ...patch });
  const save = () => {
    if (!name.trim()) return;
    const overlay = addOverlay(core, name.trim(), levers);
    setOverlays((list) => [...list, overlay]);
    setName('');
  };
  const writeFile = async (overlay: ScenarioOverlay) => {
    if (!fileHost().available()) {
      setStatus('Scenario files require the desktop app.');
      return;
    }
    if (!planPath) {
      setStatus('Save this plan first in Plan files, then you can save a scenario as its own editable file.');
      return;
    }
    setBusy(true);
    try {
      const existing = await findScenarioSet(core, planPath, activeSetPath(core));
      const made = await branchScenario(core, {
        currentPlan: plan,
        currentPath: planPath,
        branchName: overlay.name,
        existing,
        newPlanContent: scenarioPlan(overlay.levers),
      });
      setActiveSetPath(core, made.velsetPath);
      setStatus(
        `Created editable scenario “${overlay.name}”. Open it from the Scenarios list when you are ready to edit it.`,
      );
    } catch (e) {
      logError('WhatIf.materializeOverlay', e);
      setStatus(`Could not create the scenario file: ${e instanceof Error ? e.message : String(e)}`);
    } finally {
      setBusy(false);
    }
  };

  return (
    <section
      aria-label="Saved scenarios and policy assumptions"
      className="space-y-3 rounded-lg border border-slate-200 bg-white p-4 text-sm"
    >
      <div className="flex items-center gap-2">
        <button
          type="button"
          aria-expanded={open}
          onClick={() => setOpen((o) => !o)}
          className="text-base font-semibold text-slate-800"
        >
          {open ? '▾' : '▸'} Saved scenarios and policy assumptions
        </button>
        <span className="text-xs text-slate-500">SS COLA, OBBBA bonus, named scenarios</span>
        <LearnMore title="Scenario levers">
          <p>
            Each slider re-runs the whole plan on a throw-away copy; the dashed line in the chart is that scenario, the
            solid line the saved plan. The break-even readout under Spending is the highest spending multiple at which
            the saved plan still lasts.
          </p>
          <p>
            Nothing is committed until “Apply to plan”. A saved scenario is an overlay: the lever positions kept under a
            name on top of the plan, which can be loaded here again, compared on the Compare screen, or turned into a
            separate scenario file in the desktop app.
          </p>
        </LearnMore>
      </div>
      {open && (
        <>
          <Slider
            label="Social Security COLA"
            help={`${model?.socialSecurityCola.planDefault ?? ''} Annual Social Security benefit escalation.`.trim()}
            min={0}
            max={0.08}
            step={0.0025}
            value={levers.ssCola}
            onChange={(v) => set({ ssCola: v })}
            show={rate}
          />
          <Slider
            label="OBBBA bonus — amount per person 65+"
            help={fillPlaceholders(
              `Plan default $${US.format(planLevers.obbbaBonusPerPerson)}. Statutory amount is {{seniorBonusDeduction}} per filer 65+, phased out above $75K MAGI (Single) / $150K (MFJ).`,
              refData,
            )}
            min={0}
            max={15000}
            step={500}
            value={levers.obbbaBonusPerPerson}
            onChange={(v) => set({ obbbaBonusPerPerson: v })}
            show={(v) => `$${US.format(v)}`}
          />
          <Slider
            label="OBBBA bonus — last applicable tax year"
            help={`Plan default ${planLevers.obbbaExpiryYear}. The assumption has no effect before the current tax year and continues after the stated year.`}
            min={2024}
            max={2040}
            step={1}
            value={levers.obbbaExpiryYear}
            onChange={(v) => set({ obbbaExpiryYear: v })}
            show={String}
          />
          <div className="flex flex-wrap items-center gap-2">
            <input
              value={name}
              onChange={(e) => setName(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter') save();
              }}
              placeholder="Name this scenario (e.g. Lean spend, Retire at 62)"
              aria-label="Scenario name"
              className="min-w-64 flex-1 rounded border border-slate-300 px-2 py-1"
            />
            <button
              type="button"
              disabled={!name.trim()}
              onClick={save}
              className="rounded bg-teal-700 px-3 py-1 text-white disabled:opacity-50"
            >
              Save as scenario
            </button>
          </div>
          <p className="m-0 text-xs text-slate-600">
            <HoverTip text="Saves the current lever positions as a named scenario you can re-apply here. It's stored on top of your plan — your saved plan is never changed.">
              Saved plan unchanged.
            </HoverTip>{' '}
            Compare on the{' '}
            <Link to="/compare" className="text-teal-700 underline">
              Compare
            </Link>{' '}
            screen.
          </p>
          {overlays.length > 0 && (
            <ul className="m-0 list-none space-y-1 p-0" aria-label="Saved scenarios">
              {overlays.map((o) => (
                <li key={o.id} className="flex items-center gap-2">
                  <ClippedText text={o.name} className="max-w-xs flex-1 truncate" />
                  <button type="button" className="text-teal-700 underline" onClick={() => setLevers(o.levers)}>
                    Load
                  </button>
                  {desktop && (
                    <button
                      type="button"
                      title="Save as a separate editable scenario file"
                      disabled={busy}
                      className="text-teal-700 underline disabled:opacity-50"
                      onClick={() => setFiling(o)}
                    >
                      File
                    </button>
                  )}
                  <button
                    type="button"
                    title={`Delete scenario ${o.name}`}
                    aria-label={`Delete scenario ${o.name}`}
                    className="text-red-700"
                    onClick={() => {
                      removeOverlay(core, o.id);
                      setOverlays((list) => list.filter((x) => x.id !== o.id));
                    }}
                  >
                    ×
                  </button>
                </li>
              ))}
            </ul>
          )}
        </>
      )}
      {filing && (
        <ConfirmModal
          title={`Save “${filing.name}” as an editable scenario?`}
          body="This creates a separate scenario file with the current lever settings. Your active plan will not be changed."
          confirmLabel="Save scenario file"
          onCancel={() => setFiling(null)}
          onConfirm={() => {
            const overlay = filing;
            setFiling(null);
            void writeFile(overlay);
          }}
        />
      )}
    </section>
  );
}
