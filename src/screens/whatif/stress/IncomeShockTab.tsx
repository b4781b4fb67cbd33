// The income shock tab: pay stops for a stretch of the working years and resumes,
// often at less, while the retirement year stays. Read-only.
import { useState } from 'react';
import { Link } from 'react-router';
import { incomeShockPresets, type IncomeShockAnswer, type IncomeShockWho } from '../../../core/stress';
import { useCore } from '../../../state/core';
import { currentYear, usePlanStore } from '../../../state/PlanProvider';
import { formatCurrency } from '../../results/format';
import { ChoiceButtons, Footer, OutcomeCards, Panel, Working } from './StressParts';
import { failedRun, useStressRun } from './useStressRun';

const STARTS = [1, 3, 5, 10] as const;
const WHO: IncomeShockWho[] = ['primary', 'spouse', 'both'];

/** A sentence of the core's with one word of it turned into a link. */
function Linked({ text, word, to }: { text: string; word: string; to: string }) {
  const at = text.indexOf(word);
  if (at < 0) return <>{text}</>;
  return (
    <>
      {text.slice(0, at)}
      <Link to={to} className="text-teal-700 underline">
        {word}
      </Link>
      {text.slice(at + word.length)}
    </>
  );
}

export function IncomeShockTab() {
  const core = useCore();
  const { plan } = usePlanStore();
  const presets = incomeShockPresets(core);
  const [presetId, setPresetId] = useState('layoff-paycut');
  const [start, setStart] = useState<number>(5);
  const [who, setWho] = useState<IncomeShockWho>('primary');
  const preset = presets.find((p) => p.id === presetId) ?? presets[0];
  const twoPeople = plan.individuals.length > 1;
  const spec = {
    gapYears: preset.gapYears,
    recoveryFraction: preset.recoveryFraction,
    replacementIncomeAnnual: preset.replacementIncomeAnnual,
    replacementIsTaxable: preset.replacementIsTaxable,
    who: twoPeople ? who : 'primary',
    startYear: currentYear + start,
  };
  const answer = useStressRun<IncomeShockAnswer>('incomeShock', plan, { spec }, failedRun);
  const r = answer?.result;
  const names = (w: IncomeShockWho) =>
    w === 'both'
      ? 'Both'
      : w === 'primary'
        ? plan.individuals[0]?.name || 'Primary'
        : plan.individuals[1]?.name || 'Spouse';
  return (
    <Panel title="Income shock">
      <div data-training-id="training-income-shock-preset">
        <ChoiceButtons
          label="What happens"
          choices={presets.map((p) => p.id)}
          value={preset.id}
          onChange={setPresetId}
          text={(id) => presets.find((p) => p.id === id)?.label ?? id}
          tip={(id) => presets.find((p) => p.id === id)?.detail ?? ''}
        />
        <p className="m-0 mt-1 text-xs text-slate-500">{preset.detail}.</p>
      </div>
      <ChoiceButtons
        label="Starting in"
        choices={STARTS}
        value={start}
        onChange={setStart}
        text={(n) => `${n} ${n === 1 ? 'yr' : 'yrs'} (${currentYear + n})`}
      />
      {twoPeople && (
        <ChoiceButtons label="Whose income stops" choices={WHO} value={who} onChange={setWho} text={names} />
      )}
      {!answer ? (
        <Working />
      ) : (
        <div className="space-y-3 text-sm" data-training-id="training-income-shock-result">
          <p className="m-0 text-slate-700">
            {answer.status === 'notSimulatingFromToday' ? (
              <Linked text={answer.text} word="Assets" to="/assets" />
            ) : answer.status === 'noEmployment' ? (
              <Linked text={answer.text} word="Income" to="/income" />
            ) : (
              answer.text
            )}
          </p>
          {answer.affectedText && <p className="m-0 text-slate-600">{answer.affectedText}</p>}
          {r && (
            <div className="grid gap-3 md:grid-cols-2">
              <section className="rounded-lg border border-slate-200 bg-white p-3">
                <h3 className="m-0 mb-2 text-sm font-semibold text-slate-800">What it costs permanently</h3>
                <dl className="m-0 space-y-1">
                  <div className="flex justify-between gap-2">
                    <dt>Contributions + match never made</dt>
                    <dd className="m-0 font-semibold text-red-700 tabular-nums">
                      {formatCurrency(r.lostContributions)}
                    </dd>
                  </div>
                  {r.addedEarlyWithdrawalPenalty > 0.5 && (
                    <div className="flex justify-between gap-2">
                      <dt>Early-withdrawal penalty</dt>
                      <dd className="m-0 font-semibold text-red-700 tabular-nums">
                        {formatCurrency(r.addedEarlyWithdrawalPenalty)}
                      </dd>
                    </div>
                  )}
                  <div className="flex justify-between gap-2">
                    <dt>{r.addedLifetimeTax >= 0 ? 'Extra tax over the plan' : 'Tax saved (less income to tax)'}</dt>
                    <dd className="m-0 font-semibold tabular-nums">{formatCurrency(Math.abs(r.addedLifetimeTax))}</dd>
                  </div>
                </dl>
              </section>
              <OutcomeCards
                balanceTitle="Ending balance"
                shortfall={answer.shortfallText}
                sides={[
                  {
                    label: 'As planned',
                    balanceLabel: 'Ending balance, as planned',
                    lasted: r.baselineMoneyLasted,
                    balance: r.baselineTerminalBalance,
                  },
                  {
                    label: 'After the gap',
                    balanceLabel: 'Ending balance, after the gap',
                    lasted: r.scenarioMoneyLasted,
                    balance: r.scenarioTerminalBalance,
                  },
                ]}
              />
            </div>
          )}
          {answer.unlinkedText && (
            <p className="m-0 rounded border border-amber-300 bg-amber-50 p-2 text-amber-900">
              <Linked text={answer.unlinkedText} word="Accounts" to="/accounts" />
            </p>
          )}
          {answer.taxFreeText && <p className="m-0 text-amber-900">{answer.taxFreeText}</p>}
        </div>
      )}
      <Footer>
        Nothing here changes your saved plan. If the permanent cost looks alarming, an emergency fund deep enough to
        avoid touching retirement accounts is what shortens it.
      </Footer>
    </Panel>
  );
}
