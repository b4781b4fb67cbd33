// The seven spending policies side by side: what each one protects and what it gives up
// in return. Shown inside the guardrails help document, with no policy marked current.
import type { SpendingKind } from '../screens/strategy/withdrawalPolicy';

export interface SpendingPolicyTradeoff {
  kind: SpendingKind;
  name: string;
  badge?: string;
  optimises: string;
  givesUp: string;
}

export const SPENDING_POLICY_TRADEOFFS: readonly SpendingPolicyTradeoff[] = [
  {
    kind: 'fixed',
    name: 'Fixed',
    badge: 'plain budget',
    optimises: 'A predictable paycheck: the line-item budget is spent as entered, every year.',
    givesUp: 'Any response to markets — a bad decade is absorbed entirely by the portfolio.',
  },
  {
    kind: 'fourPercentRule',
    name: '4% Rule',
    optimises: 'Level real spending set once at retirement from the starting portfolio.',
    givesUp: 'Adjustment: the amount ignores later returns, so it can run short or leave a large surplus.',
  },
  {
    kind: 'vpw',
    name: 'VPW',
    optimises: 'Never running out: each year spends an age-based share of what is left.',
    givesUp: 'Stable income — spending moves with every market year, up and down.',
  },
  {
    kind: 'guytonKlinger',
    name: 'Guyton-Klinger Guardrails',
    badge: 'classic',
    optimises: 'A higher starting rate, held in check by cuts when the withdrawal rate drifts too high.',
    givesUp: 'Certainty: cuts of about a tenth can arrive in the years markets are worst.',
  },
  {
    kind: 'riskBased',
    name: 'Risk-Based Guardrails',
    badge: 'default for new plans',
    optimises:
      "Changes only when the plan's own risk of running short crosses a line, so fewer, better-timed adjustments.",
    givesUp: 'Simplicity: the trigger is a modelled risk, not a number you can check on a statement.',
  },
  {
    kind: 'consumptionSmoothing',
    name: 'Consumption Smoothing',
    optimises: 'The highest level standard of living the whole plan can carry to its last year.',
    givesUp: 'Headroom: it spends what the model says is sustainable, with little kept back for surprises.',
  },
  {
    kind: 'adaptiveStandard',
    name: 'Adaptive Living Standard',
    optimises: 'A solved level standard that may trim spending within a limit in bad years.',
    givesUp: 'Some steadiness, and it only exists once solved on the Living Standard screen.',
  },
];

export function PolicyTradeoffs() {
  return (
    <div className="my-2 text-sm" data-testid="policy-tradeoffs">
      <p className="mb-2">Every spending policy trades one good thing for another:</p>
      <table className="w-full border-collapse text-left text-xs">
        <thead>
          <tr className="border-b border-slate-300">
            <th className="py-1 pr-2">Policy</th>
            <th className="py-1 pr-2">Protects</th>
            <th className="py-1">Gives up</th>
          </tr>
        </thead>
        <tbody>
          {SPENDING_POLICY_TRADEOFFS.map((p) => (
            <tr key={p.kind} className="border-b border-slate-100 align-top">
              <td className="py-1 pr-2 font-medium">
                {p.name}
                {p.badge && <span className="block font-normal text-slate-500">{p.badge}</span>}
              </td>
              <td className="py-1 pr-2">{p.optimises}</td>
              <td className="py-1">{p.givesUp}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <p className="mt-2">No policy is best for everyone; the plan's own policy is set on Withdrawal Strategy.</p>
    </div>
  );
}
