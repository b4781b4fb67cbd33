// The banner over a saved what-if or a stack shown in the overview: the plan and the
// scenarios on top of it, the way back, and either the stack's order with what each
// change does or the compact workbench whose working changes the screen follows.
import { useMemo } from 'react';
import { logError } from '../../app/diagnostics';
import { describeChange, type WhatIfChange } from '../../core/whatif';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { yearContext } from '../../state/years';
import { SavedWhatIfWorkbench } from '../whatif/SavedWhatIfWorkbench';
import type { ShownScenario } from './useShownScenario';

export function WhatIfBanner({
  scenario,
  back,
  onDraftChange,
}: {
  scenario: ShownScenario;
  back: () => void;
  onDraftChange: (changes: WhatIfChange[]) => void;
}) {
  const core = useCore();
  const { plan } = usePlanStore();
  const isStack = scenario.source === 'stack';
  const names = isStack ? scenario.stack.map((s) => s.name) : [scenario.name];
  const steps = useMemo(() => {
    if (!isStack) return [];
    try {
      const { originYear } = yearContext(core, plan);
      const call = { plan, options: { originYear } };
      return scenario.stack.map((s) => ({
        id: s.id,
        name: s.name,
        text: s.changes.map((c) => describeChange(core, call, c)).join(' '),
      }));
    } catch (e) {
      logError('ZazEraz.savedWhatIf', e);
      return scenario.stack.map((s) => ({ id: s.id, name: s.name, text: '' }));
    }
  }, [core, plan, isStack, scenario.stack]);

  const tip =
    `Every figure below includes “${scenario.name}”. ` +
    (isStack
      ? 'Return to the Plan or Meeting workspace to reorder or disable a saved question'
      : 'Drag or select an item on its timeline to test a different timing or value') +
    '; the base plan remains untouched.';

  return (
    <div
      className="space-y-3 rounded border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900"
      data-testid="zazeraz-whatif-banner"
    >
      <div className="flex flex-wrap items-center gap-2">
        <span className="rounded-full border border-slate-300 bg-white px-2 py-0.5 text-slate-700">Current plan</span>
        {names.map((n, i) => (
          <span key={`${n}-${i}`} className="flex items-center gap-2">
            <span aria-hidden>+</span>
            <span className="rounded-full border border-amber-400 bg-white px-2 py-0.5">{n}</span>
          </span>
        ))}
        <strong title={tip}>Scenario on top of the current plan.</strong>
        <button type="button" className="ml-auto rounded border border-amber-400 bg-white px-2 py-0.5" onClick={back}>
          Back to the current plan
        </button>
      </div>
      {isStack ? (
        <div>
          <div className="font-semibold">Applied in this order</div>
          <ol className="m-0 list-decimal space-y-0.5 pl-5">
            {steps.map((s) => (
              <li key={s.id}>
                <strong>{s.name}</strong> {s.text}
              </li>
            ))}
          </ol>
        </div>
      ) : (
        scenario.whatIf && (
          <div className="rounded bg-white p-2 text-slate-800">
            <SavedWhatIfWorkbench
              key={scenario.whatIf.id}
              saved={scenario.whatIf}
              compact
              onDraftChange={onDraftChange}
            />
          </div>
        )
      )}
    </div>
  );
}
