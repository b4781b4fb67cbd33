// The tabs that move one end of the plan and re-run it: a longer life, an earlier
// retirement, and a decade of high inflation into retirement. Read-only.
import { useState } from 'react';
import type { ForcedRetirementAnswer, InflationDecadeAnswer, LongevityAnswer } from '../../../core/stress';
import { usePlanStore } from '../../../state/PlanProvider';
import { ChoiceButtons, Footer, OutcomeCards, Panel, Working } from './StressParts';
import { failedRun, useStressRun } from './useStressRun';

const TARGET_AGES = [90, 95, 100, 105, 110] as const;
const YEARS_EARLIER = [1, 2, 3, 5, 7] as const;
const WINDOW_STARTS = [1, 3, 5, 8] as const;
const WINDOW_LENGTHS = [5, 10] as const;

const yrs = (n: number) => `${n} ${n === 1 ? 'yr' : 'yrs'}`;

export function LongevityTab() {
  const { plan } = usePlanStore();
  const [age, setAge] = useState<number>(100);
  const answer = useStressRun<LongevityAnswer>('longevityExtension', plan, { targetAge: age }, failedRun);
  const r = answer?.result;
  return (
    <Panel title="Longevity">
      <ChoiceButtons
        label="Live to age"
        choices={TARGET_AGES}
        value={age}
        onChange={setAge}
        text={String}
        trainingId="training-longevity-age-picker"
      />
      {!answer ? (
        <Working />
      ) : (
        <div className="space-y-3" data-training-id="training-longevity-result">
          <p className="m-0 text-sm text-slate-700">{answer.text}</p>
          {r && (
            <OutcomeCards
              balanceTitle="Terminal balance"
              shortfall={answer.shortfallText}
              balanceNote={
                !r.baselineMoneyLasted || !r.extendedMoneyLasted
                  ? 'Where the money runs out, this is the balance in the year it ran out — not at the end of the horizon. Both rows show the same figure when both run out in the same year.'
                  : undefined
              }
              sides={[
                {
                  label: `At saved horizon (${r.baselineHorizonYears} yr)`,
                  balanceLabel: 'At saved horizon',
                  lasted: r.baselineMoneyLasted,
                  balance: r.baselineTerminalBalance,
                },
                {
                  label: `To age ${r.targetAge} (${r.extendedHorizonYears} yr)`,
                  balanceLabel: `To age ${r.targetAge}`,
                  lasted: r.extendedMoneyLasted,
                  balance: r.extendedTerminalBalance,
                },
              ]}
            />
          )}
        </div>
      )}
      <Footer>
        If this looks like a real risk, extend your plan&apos;s actual horizon under Retirement controls rather than
        leaving it as a what-if.
      </Footer>
    </Panel>
  );
}

export function ForcedRetirementTab() {
  const { plan } = usePlanStore();
  const [years, setYears] = useState<number>(3);
  const answer = useStressRun<ForcedRetirementAnswer>('forcedRetirement', plan, { yearsEarlier: years }, failedRun);
  const r = answer?.result;
  return (
    <Panel title="Forced retirement">
      <ChoiceButtons
        label="Retire this many years sooner"
        choices={YEARS_EARLIER}
        value={years}
        onChange={setYears}
        text={yrs}
        dimmed={answer?.alreadyRetired ?? false}
        trainingId="training-early-retirement-picker"
      />
      {!answer ? (
        <Working />
      ) : (
        <div className="space-y-3" data-training-id="training-early-retirement-result">
          <p className="m-0 text-sm text-slate-700">{answer.text}</p>
          {answer.truncatedText && <p className="m-0 text-sm text-slate-600">{answer.truncatedText}</p>}
          {r && (
            <OutcomeCards
              balanceTitle="Terminal balance"
              shortfall={answer.shortfallText}
              sides={[
                {
                  label: `Retiring ${r.baselineRetirementYear}`,
                  lasted: r.baselineMoneyLasted,
                  balance: r.baselineTerminalBalance,
                },
                {
                  label: `Retiring ${r.scenarioRetirementYear}`,
                  lasted: r.scenarioMoneyLasted,
                  balance: r.scenarioTerminalBalance,
                },
              ]}
            />
          )}
        </div>
      )}
      <Footer>
        If this looks like a real risk, consider building a cash cushion or shoring up other income sources — this tab
        doesn&apos;t change your saved plan either way.
      </Footer>
    </Panel>
  );
}

export function InflationDecadeTab() {
  const { plan } = usePlanStore();
  const [start, setStart] = useState<number>(3);
  const [length, setLength] = useState<number>(10);
  const answer = useStressRun<InflationDecadeAnswer>(
    'inflationDecade',
    plan,
    {
      startOffset: start,
      durationYears: length,
    },
    failedRun,
  );
  const r = answer?.result;
  return (
    <Panel title="Inflation decade">
      <div className="flex flex-wrap gap-6" data-training-id="training-inflation-decade-picker">
        <ChoiceButtons
          label="Starts this many years into retirement"
          choices={WINDOW_STARTS}
          value={start}
          onChange={setStart}
          text={yrs}
        />
        <ChoiceButtons
          label="Lasts"
          choices={WINDOW_LENGTHS}
          value={length}
          onChange={setLength}
          text={(n) => `${n} years`}
        />
      </div>
      {!answer ? (
        <Working />
      ) : (
        <div className="space-y-3" data-training-id="training-inflation-decade-result">
          <p className="m-0 text-sm text-slate-700">{answer.text}</p>
          {r && (
            <OutcomeCards
              balanceTitle="Terminal balance (today's $)"
              shortfall={answer.shortfallText}
              sides={[
                { label: 'Normal inflation', lasted: r.baselineMoneyLasted, balance: r.baselineTerminalBalanceReal },
                { label: 'With the spike', lasted: r.scenarioMoneyLasted, balance: r.scenarioTerminalBalanceReal },
              ]}
            />
          )}
        </div>
      )}
      <Footer>
        The elevated rate is the average yearly inflation of 1973–1982 in the built-in historical returns and CPI-U
        inflation record. See Settings → Reference Data → Sources for the citation.
      </Footer>
    </Panel>
  );
}
