// The seven spending policies side by side: what each one optimizes for and what it
// gives up. Shown in the help guide (no policy marked) and wherever a plan's own
// policy is worth pointing out.
import type { PolicyKind } from '../../core/policyComparison';
import { SPENDING_POLICY_TRADEOFFS } from './policyComparison';

export function SpendingPolicyTradeoffsTable({ currentKind }: { currentKind?: PolicyKind | null }) {
  return (
    <div className="my-2 flex flex-col gap-2 text-sm text-slate-700" data-testid="policy-tradeoffs">
      <p className="m-0">
        A plan runs one spending policy at a time, so this is a choice rather than a set of features to combine.
        Consumption smoothing works out what number to aim at; the guardrail policies decide when to change course. The
        natural order is to solve a standard first, then decide how spending should respond to markets.
      </p>
      <p className="m-0">
        The two guardrail rows ask the same question — when should spending change? A withdrawal-rate band cannot tell a
        portfolio that has fallen from spending that has drifted; the plan&apos;s own risk of running short can, and it
        already counts income that has not started yet. That is why the risk-based rails are the suggested path and
        Guyton-Klinger the classic alternative. Nothing here switches a policy on: the plan&apos;s policy is chosen on
        Withdrawal Strategy.
      </p>
      {/* Fixed columns: the help panel is narrow, and long texts wrap inside their own column. */}
      <table className="w-full table-fixed border-collapse text-left text-xs">
        <colgroup>
          <col className="w-[32%]" />
          <col className="w-[34%]" />
          <col className="w-[34%]" />
        </colgroup>
        <thead>
          <tr className="border-b border-slate-300">
            <th className="py-1 pr-2">Policy</th>
            <th className="py-1 pr-2">Optimizes for</th>
            <th className="py-1">What you give up</th>
          </tr>
        </thead>
        <tbody>
          {SPENDING_POLICY_TRADEOFFS.map((p) => {
            const current = p.kind === currentKind;
            return (
              <tr
                key={p.kind}
                className={`border-b border-slate-100 align-top ${current ? 'bg-teal-50' : ''}`}
                data-kind={p.kind}
              >
                <td className="py-1 pr-2 font-medium">
                  {p.name}
                  {p.badge && (
                    <span className="mt-0.5 block w-fit whitespace-nowrap rounded bg-slate-100 px-1 text-[10px] font-normal text-slate-600">
                      {p.badge}
                    </span>
                  )}
                  {current && (
                    <span className="mt-0.5 block w-fit whitespace-nowrap rounded bg-teal-600 px-1 text-[10px] font-normal text-white">
                      Your plan
                    </span>
                  )}
                </td>
                <td className="py-1 pr-2">{p.optimizesFor}</td>
                <td className="py-1">{p.givesUp}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
      <p className="m-0 text-xs text-slate-500">
        Other published variants — a ratchet rule that only ever raises spending, floors that never cut — are not
        implemented here. Which policy fits depends on how much variation in income the household can absorb.
      </p>
    </div>
  );
}
