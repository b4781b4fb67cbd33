// The Housing screen's simple editor: own or rent, the monthly payment, what the place is
// worth and what is still owed — the same figures the Budget screen asks for — with the
// equity worked out from them. Everything else stays on the full screen, untouched.
import { NumericInput, PercentInput, SectionPanel } from '../../components';
import type { Plan } from '../../core/generated/plan';
import { usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { formatWholeDollars } from './budgetModel';
import {
  hiddenHousingDetail,
  hiddenHousingSentence,
  simpleEquity,
  simpleHousingWrite,
  withFirstHomeValue,
  withFirstLoan,
  type SimpleHousingEdit,
  type SimpleHousingNow,
} from './housingModel';
import { hasSingleHome, housingKind, monthlyHousingPayment, setHomePayment } from './spendingCore';

const INPUT = 'w-32 rounded border border-slate-300 bg-white px-2 py-1 text-right text-sm';
const PRESSED = 'border-emerald-700 bg-emerald-700 text-white';
const UNPRESSED = 'border-slate-300 bg-white text-slate-700 hover:bg-slate-50';

function Row({ label, note, children }: { label: string; note: string; children: React.ReactNode }) {
  return (
    <label className="grid grid-cols-[11rem_auto_1fr] items-start gap-3 text-sm">
      <span className="pt-1 font-semibold text-slate-700">{label}</span>
      {children}
      <span className="text-xs text-slate-500">{note}</span>
    </label>
  );
}

export function HousingSimpleEntry({ onFullScreen }: { onFullScreen: () => void }) {
  const core = useCore();
  const { plan, updatePlan } = usePlanStore();
  const single = hasSingleHome(core, plan);
  const kind = housingKind(core, plan);
  const first = plan.homes[0] ?? null;
  const now: SimpleHousingNow = {
    kind,
    rent: plan.rentedHome?.monthlyRent ?? 0,
    monthlyPayment: monthlyHousingPayment(core, plan),
    balance: first?.mortgage?.currentBalance ?? null,
    rate: first?.mortgage?.interestRate ?? null,
  };
  const write = (edit: SimpleHousingEdit) =>
    updatePlan((p) => {
      const w = simpleHousingWrite(now, edit);
      const written = setHomePayment(core, p, w.kind, { monthly: w.monthly, balance: w.balance, rate: w.rate });
      return w.kind === 'own' ? withFirstLoan(written, w.balance, w.rate) : written;
    });
  // A value typed before anything is recorded first makes the owned home it belongs to.
  const writeValue = (v: number | null) =>
    updatePlan((p) => {
      const withHome: Plan =
        p.homes.length > 0 ? p : setHomePayment(core, p, 'own', simpleHousingWrite(now, { press: 'own' }));
      return withFirstHomeValue(withHome, v);
    });
  const renting = kind === 'rent';
  const hidden = hiddenHousingDetail(plan);
  const blankZero = (v: number | null) => (v === 0 ? null : v);

  return (
    <div className="space-y-3">
      {single ? (
        <SectionPanel
          title="Where you live"
          hint="The same figures the Budget screen asks for, plus what the place is worth."
        >
          <div className="space-y-3">
            <div className="flex items-center gap-3 text-sm">
              <span className="font-semibold text-slate-700">Do you own or rent?</span>
              <div className="flex gap-1" role="group" aria-label="Do you own or rent?">
                {(['own', 'rent'] as const).map((k) => (
                  <button
                    key={k}
                    type="button"
                    aria-pressed={kind === k}
                    className={`rounded-md border px-3 py-1 text-sm ${kind === k ? PRESSED : UNPRESSED}`}
                    onClick={() => write({ press: k })}
                  >
                    {k === 'own' ? 'Own' : 'Rent'}
                  </button>
                ))}
              </div>
            </div>
            <Row
              label={renting ? 'Rent, per month' : 'Payment, per month'}
              note={
                renting
                  ? 'What you pay the landlord. The plan raises it with inflation.'
                  : 'Mortgage, property tax, insurance and upkeep together.'
              }
            >
              <NumericInput
                aria-label={renting ? 'Rent, per month' : 'Payment, per month'}
                className={INPUT}
                value={blankZero(renting ? now.rent : now.monthlyPayment)}
                min={0}
                step={50}
                decimals={2}
                grouping
                placeholder="$0"
                onChange={(v) => write({ field: 'monthly', value: v })}
              />
            </Row>
            {!renting && (
              <>
                <Row
                  label="What it is worth"
                  note="Roughly what it would sell for today. This is what makes it an asset in your plan rather than only a payment."
                >
                  <NumericInput
                    aria-label="What it is worth"
                    className={INPUT}
                    value={blankZero(first?.currentValue ?? 0)}
                    min={0}
                    step={5000}
                    decimals={0}
                    grouping
                    placeholder="$0"
                    onChange={writeValue}
                  />
                </Row>
                <Row
                  label="Still owed"
                  note="With a balance and a rate the plan pays the mortgage down year by year. Without them the payment is still spent, and the debt is not tracked."
                >
                  <NumericInput
                    aria-label="Still owed"
                    className={INPUT}
                    value={now.balance}
                    min={0}
                    step={5000}
                    decimals={0}
                    grouping
                    placeholder="$0"
                    onChange={(v) => write({ field: 'balance', value: v })}
                  />
                </Row>
                <Row label="Interest rate" note="">
                  <PercentInput
                    aria-label="Interest rate"
                    className={INPUT}
                    value={now.rate}
                    min={0}
                    max={20}
                    step={0.125}
                    decimals={3}
                    onChange={(v) => write({ field: 'rate', value: v })}
                  />
                </Row>
              </>
            )}
          </div>
        </SectionPanel>
      ) : (
        <div className="rounded-lg border border-amber-200 bg-amber-50 p-3 text-sm" role="note">
          <p className="m-0 font-semibold text-slate-800">This plan holds more than one home</p>
          <p className="m-0 text-slate-700">
            One set of boxes cannot say which figure belongs to which place.{' '}
            <button type="button" className="font-semibold text-emerald-800 underline" onClick={onFullScreen}>
              Open the full screen
            </button>
            , where each home has its own.
          </p>
        </div>
      )}
      {first && first.currentValue > 0 && (
        <div
          className="rounded-lg border border-emerald-200 bg-emerald-50 p-3 text-sm"
          data-training-id="training-housing-equity"
        >
          <p className="m-0 font-semibold text-emerald-900">✓ Your equity — worked out, not asked</p>
          <p className="m-0 font-mono text-lg text-slate-900" data-testid="housing-simple-equity">
            {formatWholeDollars(simpleEquity(first))}
          </p>
          <p className="m-0 text-xs text-slate-600">
            What it is worth less what is still owed. It counts in your net worth, and the plan only turns it into money
            you can spend if you tell it you are selling — which is on the full screen.
          </p>
        </div>
      )}
      {hidden.length > 0 && (
        <div className="rounded-lg border border-slate-200 bg-white p-3 text-sm" role="note">
          <p className="m-0 font-semibold text-slate-800">You have more here than these boxes can hold</p>
          <p className="m-0 text-slate-700">{hiddenHousingSentence(hidden)}</p>
          <button
            type="button"
            className="mt-1 rounded-md border border-slate-300 bg-white px-3 py-1 text-xs text-slate-700 hover:bg-slate-50"
            onClick={onFullScreen}
          >
            See every detail
          </button>
        </div>
      )}
    </div>
  );
}
