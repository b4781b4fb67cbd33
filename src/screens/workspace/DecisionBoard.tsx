// "Scenario conversation": one saved question inspected against the plan, and what the
// client decided about it recorded in the household's record. Approval keeps an agreed
// version of the plan and turns the question (or the product recommended with it) into
// implementation work; promotion also makes it the working plan.
import { useMemo, useState } from 'react';
import { Link } from 'react-router';
import type { ProtectionReview, ScenarioDisposition } from '../../core/practice';
import type { WhatIfStackRun } from '../../core/whatif';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import type { WhatIfRequest } from '../../workers/whatIfAnswers';
import { isBuiltAddress } from '../practice/built';
import { SavedWhatIfWorkbench } from '../whatif/SavedWhatIfWorkbench';
import { planKey, useKeptRun, useYearContext } from '../whatif/useWhatIfAnswer';
import { WorkflowStatus } from './MonitorBoards';
import {
  captureNeedLine,
  careQuoteLine,
  decisionButton,
  DISPOSITIONS,
  dispositionLabel,
  lastResponseLine,
  planEffectText,
  SOLUTIONS,
  type DecisionForm,
  type RecommendationArea,
} from './scenarioBoards';
import type { AgencyWorkflow } from './useAgencyWorkflow';

const EMPTY_FORM: DecisionForm = {
  disposition: 'consider',
  note: '',
  promote: false,
  product: false,
  coverage: '',
  quote: '',
};

/** The single what-if run as a stack: the plan effect a recommendation is recorded with. */
function usePlanEffect(whatIfId: string | null, wanted: boolean): WhatIfStackRun | null {
  const { plan } = usePlanStore();
  const options = useYearContext(plan);
  const key = `effect|${planKey(plan)}|${wanted ? whatIfId : ''}|${options.originYear}`;
  const request = useMemo<WhatIfRequest | null>(
    () => (wanted && whatIfId ? { name: 'runWhatIfStack', args: { plan, options, selectedIds: [whatIfId] } } : null),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [key],
  );
  return useKeptRun<WhatIfStackRun>(request, key).value;
}

export function DecisionBoard({ workflow, householdOpen }: { workflow: AgencyWorkflow; householdOpen: boolean }) {
  const core = useCore();
  const { plan } = usePlanStore();
  const [chosenId, setChosenId] = useState<string | null>(null);
  const [form, setForm] = useState<DecisionForm>(EMPTY_FORM);
  const [area, setArea] = useState<RecommendationArea>('long-term-care');
  const [saving, setSaving] = useState(false);
  const whatIf = plan.whatIfs.find((w) => w.id === chosenId) ?? plan.whatIfs[0] ?? null;
  const effect = usePlanEffect(whatIf?.id ?? null, form.product);

  const header = (
    <div className="flex flex-wrap items-start justify-between gap-2">
      <div>
        <h2 className="m-0 text-base font-semibold text-slate-800">Scenario conversation</h2>
        <p className="m-0 text-xs text-slate-500">
          Select a saved question, inspect it against the current plan, and record what the client decided.
        </p>
      </div>
      {whatIf && isBuiltAddress('/zazeraz') && (
        <Link
          to={`/zazeraz?view=summary&whatIf=${encodeURIComponent(whatIf.id)}`}
          className="text-xs font-semibold text-blue-600 hover:underline"
        >
          Compare in ZazEraz
        </Link>
      )}
    </div>
  );

  if (!whatIf)
    return (
      <section aria-label="Scenario conversation" className="space-y-2 rounded-lg border border-slate-200 bg-white p-4">
        {header}
        <p className="m-0 text-sm font-semibold text-slate-700">No saved questions yet</p>
        <p className="m-0 text-sm text-slate-500">
          Build a scenario first, then return here to compare it and record the client’s response.
        </p>
        <Link to="/but-what-if" className="take2-secondary-command inline-flex">
          Build scenario
        </Link>
      </section>
    );

  const responses = workflow.responses.filter((r) => r.whatIfId === whatIf.id);
  const last = responses.length ? responses[responses.length - 1] : null;
  const button = decisionButton(form, last, householdOpen && workflow.available, saving);
  const set = (patch: Partial<DecisionForm>) => setForm((f) => ({ ...f, ...patch }));
  // Choosing a solution fills its coverage and quote from what is stored for it.
  const fillFor = (next: RecommendationArea) => {
    const stored = workflow.recommendations.find((r) => r.area === next);
    const quote =
      stored?.quoteReference ?? (next === 'long-term-care' ? careQuoteLine(core, plan.ltcQuote ?? null) : '');
    set({ coverage: stored?.recommendation ?? '', quote });
  };
  const review: ProtectionReview | undefined = workflow.reviews.find((r) => r.area === area);
  const record = async () => {
    setSaving(true);
    const ok = await workflow.recordScenarioDecision({
      whatIfId: whatIf.id,
      scenarioName: whatIf.name,
      disposition: form.disposition,
      note: form.note.trim(),
      ...(form.disposition === 'adopt' && form.promote ? { promoteToWorkingPlan: true } : {}),
      ...(form.product
        ? {
            recommendation: {
              area,
              recommendation: form.coverage.trim(),
              quoteReference: form.quote.trim(),
              planEffect: planEffectText(core, effect),
            },
          }
        : {}),
    });
    setSaving(false);
    if (ok) set({ note: '' });
  };

  return (
    <section
      id="scenario-conversation"
      aria-label="Scenario conversation"
      className="space-y-3 rounded-lg border border-slate-200 bg-white p-4"
      data-testid="decision-board"
    >
      {header}
      <label className="block text-xs text-slate-600">
        Question on the plan
        <select
          className="mt-0.5 w-full rounded-md border border-slate-300 px-2 py-1 text-sm"
          value={whatIf.id}
          onChange={(e) => {
            setChosenId(e.target.value);
            setForm(EMPTY_FORM);
          }}
        >
          {plan.whatIfs.map((w) => (
            <option key={w.id} value={w.id}>
              {w.name}
            </option>
          ))}
        </select>
      </label>
      <div className="rounded-md border border-slate-100 p-3">
        <SavedWhatIfWorkbench key={whatIf.id} saved={whatIf} compact />
      </div>
      <fieldset className="m-0 space-y-1 border-0 p-0">
        <legend className="text-xs font-semibold text-slate-700">Client response</legend>
        <div className="flex flex-wrap gap-x-4 gap-y-1 text-sm">
          {DISPOSITIONS.map((d: ScenarioDisposition) => (
            <label key={d} className="flex items-center gap-1.5">
              <input
                type="radio"
                name="client-response"
                checked={form.disposition === d}
                onChange={() => set({ disposition: d })}
              />
              {dispositionLabel(d)}
            </label>
          ))}
        </div>
      </fieldset>
      {form.disposition === 'adopt' && (
        <fieldset className="m-0 space-y-1 rounded-md bg-emerald-50 p-2">
          <div className="flex flex-wrap gap-x-4 text-sm">
            <label className="flex items-center gap-1.5">
              <input
                type="radio"
                name="approval-kind"
                checked={!form.promote}
                onChange={() => set({ promote: false })}
              />
              Record agreement only
            </label>
            <label className="flex items-center gap-1.5">
              <input type="radio" name="approval-kind" checked={form.promote} onChange={() => set({ promote: true })} />
              Promote to working plan
            </label>
          </div>
          <p className="m-0 text-xs text-slate-600">
            {form.promote
              ? 'The current plan is retained with the agreed version before the working plan changes. Implementation tasks stay linked to that version.'
              : 'This records the client decision and creates follow-up tasks. The saved plan stays unchanged.'}
          </p>
        </fieldset>
      )}
      <label className="block text-xs text-slate-600">
        Reason, concern, or follow-up
        <textarea
          className="mt-0.5 w-full rounded-md border border-slate-300 px-2 py-1 text-sm"
          rows={2}
          value={form.note}
          onChange={(e) => set({ note: e.target.value })}
        />
      </label>
      <label className="flex items-center gap-1.5 text-sm">
        <input
          type="checkbox"
          checked={form.product}
          onChange={(e) => {
            set({ product: e.target.checked });
            if (e.target.checked) fillFor(area);
          }}
        />
        This decision recommends a product
      </label>
      {form.product && (
        <div className="grid gap-2 rounded-md border border-slate-100 p-3 sm:grid-cols-3">
          <label className="block text-xs text-slate-600">
            Solution
            <select
              className="mt-0.5 w-full rounded-md border border-slate-300 px-2 py-1 text-sm"
              value={area}
              onChange={(e) => {
                const next = e.target.value as RecommendationArea;
                setArea(next);
                fillFor(next);
              }}
            >
              {SOLUTIONS.map(([value, label]) => (
                <option key={value} value={value}>
                  {label}
                </option>
              ))}
            </select>
          </label>
          <label className="block text-xs text-slate-600">
            Recommended coverage
            <input
              className="mt-0.5 w-full rounded-md border border-slate-300 px-2 py-1 text-sm"
              value={form.coverage}
              onChange={(e) => set({ coverage: e.target.value })}
            />
          </label>
          <label className="block text-xs text-slate-600">
            Carrier quote or illustration
            <input
              className="mt-0.5 w-full rounded-md border border-slate-300 px-2 py-1 text-sm"
              value={form.quote}
              onChange={(e) => set({ quote: e.target.value })}
            />
          </label>
          <p className="m-0 text-xs text-slate-600 sm:col-span-3">{captureNeedLine(review)}</p>
          <p className="m-0 text-xs text-slate-600 sm:col-span-3" data-testid="plan-effect">
            Plan effect, from this scenario: {planEffectText(core, effect)}
          </p>
        </div>
      )}
      <div className="flex flex-wrap items-center gap-3">
        <button
          type="button"
          className="take2-primary-command"
          disabled={button.disabled}
          onClick={() => void record()}
        >
          {button.label}
        </button>
        {button.hint && <span className="text-xs text-slate-500">{button.hint}</span>}
      </div>
      {lastResponseLine(last) && (
        <p className="m-0 text-sm text-slate-700" data-testid="last-response">
          {lastResponseLine(last)}
        </p>
      )}
      <WorkflowStatus workflow={workflow} />
    </section>
  );
}
