// The What If Explorer: stress tests and sensitivity tools on one screen, one at a
// time, chosen by the "Scenario type" selector (the `tab` query parameter). Most tabs
// are read-only comparisons on throw-away plan copies; the few controls that change
// the plan say so and ask for an explicit click.
import type { ReactNode } from 'react';
import { Link, useSearchParams } from 'react-router';
import { CommonScreenHeader, LearnMore } from '../../components';
import { AffordabilityTab } from './stress/AffordabilityTab';
import { ForcedRetirementTab, InflationDecadeTab, LongevityTab } from './stress/HorizonTabs';
import { IncomeShockTab } from './stress/IncomeShockTab';
import { HistoricalTab } from './stress/HistoricalTab';
import { LeversTab } from './stress/LeversTab';
import { MonteCarloTab } from './stress/MonteCarloTab';
import { RelocateTab } from './stress/RelocateTab';
import { SurvivorTab } from './stress/SurvivorTab';
import { TrustFundTab } from './stress/TrustFundTab';
import { WHATIF_TABS, whatIfTabOf, type WhatIfTabKey } from './whatIfTabs';

const BODIES: Partial<Record<WhatIfTabKey, () => ReactNode>> = {
  levers: () => <LeversTab />,
  monteCarlo: () => <MonteCarloTab />,
  historical: () => <HistoricalTab />,
  trustFund: () => <TrustFundTab />,
  relocate: () => <RelocateTab />,
  affordability: () => <AffordabilityTab />,
  survivor: () => <SurvivorTab />,
  longevity: () => <LongevityTab />,
  earlyRetirement: () => <ForcedRetirementTab />,
  incomeShock: () => <IncomeShockTab />,
  inflationDecade: () => <InflationDecadeTab />,
};

/** Whether this build draws a tab (the others open Levers). */
export function whatIfTabBuilt(key: WhatIfTabKey): boolean {
  return BODIES[key] !== undefined;
}

export default function WhatIfScreen() {
  const [params, setParams] = useSearchParams();
  const tab = whatIfTabOf(params.get('tab'), (key) => BODIES[key] !== undefined);
  const entry = WHATIF_TABS.find((t) => t.key === tab) ?? WHATIF_TABS[0];
  const offered = WHATIF_TABS.filter((t) => BODIES[t.key]);
  const choose = (key: WhatIfTabKey) => {
    const next = new URLSearchParams(params);
    if (key === 'levers') next.delete('tab');
    else next.set('tab', key);
    setParams(next);
  };
  const body = BODIES[tab];
  return (
    <div className="space-y-4 p-4">
      <div data-training-id="training-whatif-heading">
        <CommonScreenHeader
          eyebrow="What If Explorer"
          heading={tab === 'relocate' ? 'Relocate' : 'What If Explorer'}
          actions={
            <div className="flex items-center gap-2">
              <label className="flex items-center gap-2 text-sm">
                <span>Scenario type</span>
                <select
                  aria-label="Scenario type"
                  value={tab}
                  onChange={(e) => choose(e.target.value as WhatIfTabKey)}
                  className="rounded border border-slate-300 px-2 py-1"
                >
                  {offered.map((t) => (
                    <option key={t.key} value={t.key}>
                      {t.label}
                    </option>
                  ))}
                </select>
              </label>
              <LearnMore title={entry.helpTitle}>
                {entry.help.map((p) => (
                  <p key={p}>{p}</p>
                ))}
              </LearnMore>
              {tab === 'relocate' && (
                <Link to="/but-what-if" className="text-sm text-teal-700 underline">
                  Scenario board
                </Link>
              )}
            </div>
          }
        />
      </div>
      {body?.()}
    </div>
  );
}
