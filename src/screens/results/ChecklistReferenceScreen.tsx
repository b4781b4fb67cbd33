// The rule catalogue behind Plan Health: when each check fires, what it suggests and
// where it points, with hidden and set-aside rules brought back one at a time.
import { useMemo, useState } from 'react';
import { Link } from 'react-router';
import { logError } from '../../app/diagnostics';
import { todayIsoDate } from '../../app/dates';
import { CommonScreenHeader, SearchBox } from '../../components';
import type { VelCore } from '../../core';
import { buildFixIt, checklistRules, findingLocationRoute, planFindings, type FixItResult } from '../../core/health';
import { buildExamplePlan } from '../../core/plan';
import { currentRefDataFingerprint } from '../../core/refdata';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { unhideFinding, useHiddenFindingCodes } from '../../state/hiddenRules';
import { DEFAULT_SAMPLE_PLAN_ID } from '../../training/catalog';
import { useTraining } from '../training/TrainingProvider';
import { fixItPreviewLesson } from './fixIt';
import { opensInThisBuild } from './opensInThisBuild';
import { SEVERITIES } from './planHealth';
import { listedRules, RULE_CATEGORIES, inCategory, type RuleCategory } from './rulesReference';

const SEVERITY_DISPLAY: Record<string, { label: string; icon: string; bar: string; badge: string }> = {
  critical: { label: 'Critical', icon: '⛔', bar: 'bg-red-500', badge: 'bg-red-100 text-red-800' },
  warning: { label: 'Warning', icon: '⚠️', bar: 'bg-amber-500', badge: 'bg-amber-100 text-amber-800' },
  info: { label: 'Info', icon: 'ℹ️', bar: 'bg-blue-500', badge: 'bg-blue-100 text-blue-800' },
  opportunity: { label: 'Opportunity', icon: '💡', bar: 'bg-emerald-500', badge: 'bg-emerald-100 text-emerald-800' },
};

/**
 * Every rule run on the default sample plan, and the walkthrough built there for each
 * finding that has one leading only to screens this build has, by rule code.
 */
function sampleWalkthroughs(core: VelCore): Map<string, FixItResult> {
  const out = new Map<string, FixItResult>();
  try {
    const refData = currentRefDataFingerprint() ?? undefined;
    const sample = buildExamplePlan(core, DEFAULT_SAMPLE_PLAN_ID);
    for (const finding of planFindings(core, { plan: sample, refData, today: todayIsoDate(), currentYear })) {
      const fixIt = buildFixIt(core, { plan: sample, finding, refData });
      if (fixIt && fixIt.steps.every((s) => opensInThisBuild(s.route))) out.set(finding.code, fixIt);
    }
  } catch (e) {
    logError('rulesReference.sampleWalkthroughs', e);
  }
  return out;
}

export default function ChecklistReferenceScreen() {
  const core = useCore();
  const { plan, setPlan } = usePlanStore();
  const training = useTraining();
  const rules = useMemo(() => checklistRules(core), [core]);
  const walkthroughs = useMemo(() => sampleWalkthroughs(core), [core]);
  const [category, setCategory] = useState<RuleCategory | 'all'>('all');
  const [severity, setSeverity] = useState('all');
  const [search, setSearch] = useState('');
  const hidden = useHiddenFindingCodes();
  const listed = listedRules(rules, category, severity, search);
  const setAside = new Map((plan.settings.dismissedPrompts ?? []).map((d) => [d.code, d.kind]));
  const inCat = rules.filter((r) => inCategory(r, category));
  const catLabel = RULE_CATEGORIES.find((c) => c.key === category)?.label;

  const showAgain = (code: string) => unhideFinding(code);
  const askAgain = (code: string) =>
    setPlan({
      ...plan,
      settings: { ...plan.settings, dismissedPrompts: plan.settings.dismissedPrompts.filter((d) => d.code !== code) },
    });

  const chip = (key: string, label: string) => (
    <button
      key={key}
      type="button"
      aria-pressed={severity === key}
      onClick={() => setSeverity(key)}
      className={`rounded-full border px-2.5 py-0.5 text-xs ${severity === key ? 'border-transparent bg-slate-700 text-white' : 'border-slate-300 bg-white text-slate-700'}`}
    >
      {label}
    </button>
  );

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Rules reference"
        heading={<span data-training-id="training-checklist-reference-heading">Rules List Reference</span>}
        question="What can Plan Health notice, and which checks are in view right now?"
        summary="Browse the complete rule catalog, understand when each check fires, and return to Plan Health for the findings that apply to this client."
        actions={
          <Link to="/plan-health" className="text-sm text-teal-700 hover:underline">
            Open Plan Health
          </Link>
        }
        metrics={[
          { label: 'Rules', value: rules.length, detail: 'Checks in the catalog' },
          { label: 'Showing', value: listed.length, detail: 'Match the current filters' },
          {
            label: 'Hidden',
            value: rules.filter((r) => hidden.has(r.code)).length,
            detail: 'Suppressed on this device',
          },
          {
            label: 'Category',
            value: catLabel ?? 'All',
            detail: severity === 'all' ? 'All severity levels' : SEVERITY_DISPLAY[severity]?.label,
          },
        ]}
      />
      <div className="grid gap-2 sm:grid-cols-2 lg:grid-cols-5" data-training-id="training-checklist-category-cards">
        {RULE_CATEGORIES.map((c) => {
          const n = rules.filter((r) => inCategory(r, c.key)).length;
          const active = category === c.key;
          return (
            <button
              key={c.key}
              type="button"
              aria-pressed={active}
              onClick={() => setCategory(active ? 'all' : c.key)}
              className={`rounded-lg border p-3 text-left ${active ? 'border-teal-600 ring-1 ring-teal-600' : 'border-slate-200'} bg-white hover:bg-slate-50`}
            >
              <div className="text-sm font-semibold text-slate-800">{c.label}</div>
              <div className="text-xs text-slate-500">{c.description}</div>
              <div className="mt-1 text-xs font-medium text-slate-700">
                {n} {n === 1 ? 'rule' : 'rules'}
              </div>
            </button>
          );
        })}
      </div>
      <div className="flex flex-wrap items-center gap-2" data-training-id="training-checklist-filter-bar">
        <SearchBox value={search} onValueChange={setSearch} placeholder="Search rules…" aria-label="Search rules" />
        {chip('all', 'All severities')}
        {SEVERITIES.map((s) =>
          chip(s, `${SEVERITY_DISPLAY[s].label} (${inCat.filter((r) => r.severity === s).length})`),
        )}
        <span className="ml-auto text-xs text-slate-500">
          {listed.length === rules.length ? `${rules.length} rules` : `${listed.length} of ${rules.length} rules`}
        </span>
      </div>
      {listed.length === 0 ? (
        <p className="text-sm text-slate-600">No rules match the current filters.</p>
      ) : (
        <div className="space-y-2">
          {listed.map((r) => {
            const sev = SEVERITY_DISPLAY[r.severity] ?? SEVERITY_DISPLAY.info;
            const cat = RULE_CATEGORIES.find((c) => c.key === r.series);
            const kind = setAside.get(r.code);
            const to = findingLocationRoute(core, r.location);
            const walk = walkthroughs.get(r.code);
            return (
              <article
                key={r.code}
                className="relative overflow-hidden rounded-lg border border-slate-200 bg-white p-3 pl-5"
              >
                <span className={`absolute inset-y-0 left-0 w-1.5 ${sev.bar}`} />
                <div className="flex flex-wrap items-center gap-2">
                  <span aria-hidden>{sev.icon}</span>
                  <h3 className="m-0 text-sm font-semibold text-slate-800">{r.title}</h3>
                  <span className={`rounded px-1.5 text-xs ${sev.badge}`}>{sev.label}</span>
                  <span className={`rounded px-1.5 text-xs ${cat?.tint ?? ''}`}>{r.series}-series</span>
                  <span className="rounded bg-slate-100 px-1.5 font-mono text-xs text-slate-700">{r.code}</span>
                  {hidden.has(r.code) && <span className="rounded bg-slate-200 px-1.5 text-xs">Hidden</span>}
                  {kind && (
                    <span className="rounded bg-slate-200 px-1.5 text-xs">
                      {kind === 'never' ? 'Not asked' : 'Asked later'}
                    </span>
                  )}
                </div>
                <p className="m-0 mt-1 text-xs text-slate-500">
                  {r.source === 'sim'
                    ? 'Requires simulation run — fires after the engine processes year-by-year output.'
                    : 'Plan rule — checked against your inputs before the simulation runs.'}
                </p>
                <p className="m-0 mt-1 text-sm text-slate-700">Fires when: {r.when}</p>
                {r.suggestedAction && <p className="m-0 mt-1 text-sm italic text-slate-700">→ {r.suggestedAction}</p>}
                <div className="mt-2 flex flex-wrap gap-3 text-sm">
                  {to && opensInThisBuild(to.href) && (
                    <Link to={to.href} className="text-teal-700 hover:underline">
                      🔗 Relevant screen: {to.label}
                    </Link>
                  )}
                  {walk && (
                    <button
                      type="button"
                      data-testid="fixit-preview"
                      className="text-teal-700 hover:underline"
                      onClick={() => void training.previewCustomLesson(fixItPreviewLesson(r, walk))}
                    >
                      🧭 Walk me through it — preview on the sample plan
                    </button>
                  )}
                  {kind && (
                    <button type="button" className="text-teal-700 hover:underline" onClick={() => askAgain(r.code)}>
                      💬 Ask this on the Dashboard again
                    </button>
                  )}
                  {hidden.has(r.code) && (
                    <button type="button" className="text-teal-700 hover:underline" onClick={() => showAgain(r.code)}>
                      👁️ Show again
                    </button>
                  )}
                </div>
              </article>
            );
          })}
        </div>
      )}
    </div>
  );
}
