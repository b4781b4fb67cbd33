// The Taxes screen's "Tax data" tab: the two layers the projection takes its tax
// figures from (the reference data in force for every plan, and this plan's own
// overrides on top), a reset of the first to the built-in tables, the values the
// engine ends up with, a read-only viewer of the full tables and the Tax Data Report (a PDF).
import { useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { Button, BreadcrumbLink, FILING_STATUS_LABELS, HoverTip, LearnMore, useModalA11y } from '../../components';
import { currentRefDataFingerprint, getRefData } from '../../core/refdata';
import type { FilingStatus, Plan } from '../../core/generated/plan';
import type { FilingStatusTaxRules, RefData, TaxBracket } from '../../core/generated/refdata';
import { initRefDataSlots, refDataInForce, revertToBundledData } from '../../refdata/slots';
import { useTaxDataReport } from '../reports/useTaxDataReport';
import { usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { formatWholeDollars } from './budgetModel';
import {
  FILING_STATUS_ORDER,
  activeOverrideLayers,
  baselineStatus,
  filingBlock,
  openableAddress,
  stateCondition,
} from './taxesModel';

const CARD = 'space-y-2 rounded-lg border border-slate-200 bg-white p-4 text-sm text-slate-700';

export const RESET_CONFIRMATION =
  'Reset the global tax baseline back to the bundled JSON shipped with the app?\n' +
  'The update in force is set aside (Reference Data can put it back) and any remote-URL import is cleared. Per-plan overrides carried over from an older version are NOT affected — those still apply on top of the bundled data.';

/**
 * A source address from reference data: a link only when it is https (opened outside
 * the program), otherwise the text as it stands.
 */
export function SourceAddress({ address, children }: { address: string; children?: ReactNode }) {
  const href = openableAddress(address);
  if (!href) return <span className="break-all">{children ?? address}</span>;
  return (
    <a href={href} target="_blank" rel="noopener noreferrer" className="break-all text-emerald-700 underline">
      {children ?? address}
    </a>
  );
}

function Card({ title, help, sub, children }: { title: string; help: ReactNode; sub: ReactNode; children: ReactNode }) {
  return (
    <section className={CARD}>
      <div className="flex items-center gap-2">
        <h3 className="m-0 text-sm font-semibold text-slate-800">{title}</h3>
        {help}
      </div>
      <p className="m-0 text-xs text-slate-500">{sub}</p>
      {children}
    </section>
  );
}

export function TaxDataTab({ merged }: { merged: RefData }) {
  const core = useCore();
  const { plan, refData, setRefData } = usePlanStore();
  const [viewing, setViewing] = useState(false);
  const [resetError, setResetError] = useState<string | null>(null);
  // The status reads the bundle actually in force (an activated update or the built-in
  // one); `refData` changes whenever that does, so this is read again then.
  const builtIn = core.call<string>('refDataFingerprint');
  const inForce = refDataInForce(core, currentRefDataFingerprint() ?? builtIn, builtIn);
  const imported = inForce.source === 'activated';
  const layers = activeOverrideLayers(plan);
  const reset = async () => {
    if (!window.confirm(RESET_CONFIRMATION)) return;
    // The activated update is set aside (Reference Data can put it back) and any older
    // import dropped; then the data in force, now the built-in tables, is read again.
    const r = await revertToBundledData(core);
    setResetError(r.ok ? null : `The reset did not finish: ${r.error}`);
    setRefData(getRefData(core, await initRefDataSlots(core)));
  };
  // The report is written as a PDF and opened in the report viewer, which prints and saves it.
  const { generating: building, generate: printReport } = useTaxDataReport(merged);
  const closeViewer = () => setViewing(false);
  const federalIrmaaTier = merged.irmaa.tiers[0];
  const seniorBonus = merged.federal.marriedFilingJointly.seniorBonusDeductionAge65;
  const effective: Array<[string, string]> = [
    ['Federal — Standard deduction (Single)', formatWholeDollars(merged.federal.single.standardDeduction)],
    ['Federal — Standard deduction (MFJ)', formatWholeDollars(merged.federal.marriedFilingJointly.standardDeduction)],
    ['OBBBA bonus per person 65+', seniorBonus == null ? '—' : formatWholeDollars(seniorBonus)],
    ['OBBBA expiry year', merged.federal.obbba ? String(merged.federal.obbba.expiryYear) : '—'],
    ['Medicare — base Part B / mo', formatWholeDollars(merged.irmaa.basePartBPremiumMonthly)],
    [
      'IRMAA — tier-1 MAGI (MFJ)',
      federalIrmaaTier?.jointMagiMax == null ? '—' : `up to ${formatWholeDollars(federalIrmaaTier.jointMagiMax)}`,
    ],
    [
      `State (${plan.taxes.state})`,
      stateCondition(merged, plan.taxes.state) === 'taxed' ? 'Has income tax' : 'No income tax',
    ],
    ['State data year', String(merged.states.year)],
  ];
  return (
    <div className="space-y-3">
      <p className="m-0 text-sm text-slate-600">
        Tax data lives in two layers. This tab shows the global baseline; per-plan overrides, if this plan still carries
        any, are listed on Reference Data.
      </p>
      <Card
        title="Layer 1 — Global tax baseline"
        help={
          <LearnMore title="Global tax baseline">
            <p>
              The federal, state and Medicare-surcharge tables every plan starts from, shared by all plans. Plan
              overrides sit on top of it.
            </p>
            <p>&quot;Bundled&quot; data comes with each release of the application and is updated once a year.</p>
            <p>
              &quot;Imported from URL&quot; data replaced the built-in tables with a remote file, set up on Reference
              Data under remote import.
            </p>
          </LearnMore>
        }
        sub="Shared across every plan in this app. Comes from the bundled JSON unless you've imported a remote data file."
      >
        <dl className="m-0 grid grid-cols-[8rem_1fr] gap-x-3 gap-y-1">
          <dt className="text-slate-500">Status:</dt>
          <dd className="m-0">{baselineStatus(inForce)}</dd>
          <dt className="text-slate-500">Data year:</dt>
          <dd className="m-0">{refData.federal.year}</dd>
          <dt className="text-slate-500">Source:</dt>
          <dd className="m-0">
            <SourceAddress address={refData.federal.sourceUrl}>{refData.federal.source}</SourceAddress>
          </dd>
        </dl>
        <HoverTip text="Every federal, Medicare and state value the engine is using — printable from inside">
          <Button variant="secondary" onClick={() => setViewing(true)}>
            🔍 View tax data
          </Button>
        </HoverTip>
      </Card>
      <Card
        title="Layer 2 — This plan's overrides"
        help={
          <LearnMore title="Per-plan overrides">
            <p>
              Plan-specific edits on top of the baseline — for example moving the senior-bonus expiry from 2028 to 2026,
              raising one bracket rate, or assuming a state tax cut. They are merged at the start of every simulation.
            </p>
            <p>
              Nothing in the application creates new ones any more; Reference Data lists and reverts the ones a plan
              still has.
            </p>
          </LearnMore>
        }
        sub={
          <>
            Edits attached to <strong>{plan.meta.planName}</strong> that layer on top of the global baseline. Use these
            for plan-specific adjustments (e.g. OBBBA stress tests, scenario comparisons).
          </>
        }
      >
        <p className="m-0">
          <span className="text-slate-500">Active overrides:</span>{' '}
          {layers.length === 0 ? 'None — this plan uses the global baseline as-is' : `● ${layers.join(' · ')}`}
        </p>
        {layers.length > 0 && (
          <p className="m-0 text-xs text-slate-600">
            Overrides take precedence over the global baseline shown above — the projection uses the overridden values
            where set.
          </p>
        )}
        <HoverTip text="Sources, citations, remote import, and any overrides this plan still carries">
          <BreadcrumbLink
            to="/reference-data?for=/taxes"
            state={{ fromPath: '/taxes' }}
            className="text-emerald-700 hover:underline"
          >
            📚 Open Reference Data
          </BreadcrumbLink>
        </HoverTip>
      </Card>
      <Card
        title="Reset global baseline"
        help={
          <LearnMore title="Reset global baseline">
            <p>
              Wipes imported-from-URL data and returns to the built-in tables: use it to discard an import or to get a
              clean slate.
            </p>
            <p>It does not touch a plan&apos;s overrides, which are reverted on Reference Data. It asks first.</p>
          </LearnMore>
        }
        sub="Discard any imported tax-data file and use the bundled defaults again."
      >
        {imported ? (
          <Button variant="secondary" onClick={() => void reset()}>
            ⚠ Reset global baseline to bundled defaults
          </Button>
        ) : (
          <p className="m-0 text-xs text-slate-500">Nothing to reset — you&apos;re already on the bundled defaults.</p>
        )}
        {resetError && (
          <p className="m-0 text-red-700" role="alert">
            {resetError}
          </p>
        )}
      </Card>
      <Card
        title="Effective values (what the engine sees)"
        help={
          <LearnMore title="Effective values">
            <p>
              A read-only snapshot of the merged data for the most-edited fields — exactly what the projection uses.
            </p>
            <p>
              An unexpected figure comes from Layer 2, or else the built-in data carries it; the full tables confirm
              which.
            </p>
          </LearnMore>
        }
        sub="Global baseline + this plan's overrides, merged. For the full tables, open the report."
      >
        <dl className="m-0 grid grid-cols-[18rem_1fr] gap-x-3 gap-y-1" aria-label="Effective values">
          {effective.map(([label, value]) => (
            <div key={label} className="contents">
              <dt className="text-slate-500">{label}</dt>
              <dd className="m-0 font-mono">{value}</dd>
            </div>
          ))}
        </dl>
      </Card>
      {viewing && (
        <TaxDataViewer
          plan={plan}
          merged={merged}
          onPrint={() => void printReport()}
          printing={building}
          onClose={closeViewer}
        />
      )}
    </div>
  );
}

// ---------------------------------------------------------------------------
// The viewer

const STATUS_KEY: Record<
  FilingStatus,
  'single' | 'marriedFilingJointly' | 'headOfHousehold' | 'marriedFilingSeparately'
> = {
  Single: 'single',
  MarriedFilingJointly: 'marriedFilingJointly',
  HeadOfHousehold: 'headOfHousehold',
  MarriedFilingSeparately: 'marriedFilingSeparately',
};

const range = (min: number | null | undefined, max: number | null | undefined) =>
  max == null
    ? `${formatWholeDollars(min ?? 0)} and up`
    : `${formatWholeDollars(min ?? 0)} – ${formatWholeDollars(max)}`;

function BracketTable({ label, brackets }: { label: string; brackets: readonly TaxBracket[] }) {
  return (
    <table className="w-full max-w-md text-xs" aria-label={label}>
      <thead>
        <tr className="text-left text-slate-500">
          <th className="font-normal">Rate</th>
          <th className="font-normal">Taxable income</th>
        </tr>
      </thead>
      <tbody>
        {brackets.map((b) => (
          <tr key={b.min}>
            <td className="py-0.5 font-mono">{(b.rate * 100).toFixed(2)}%</td>
            <td className="py-0.5 font-mono">{range(b.min, b.max)}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

function Rows({ rows }: { rows: Array<[string, string]> }) {
  return (
    <dl className="m-0 grid grid-cols-[16rem_1fr] gap-x-3 gap-y-0.5 text-xs">
      {rows.map(([k, v]) => (
        <div key={k} className="contents">
          <dt className="text-slate-500">{k}</dt>
          <dd className="m-0 font-mono">{v}</dd>
        </div>
      ))}
    </dl>
  );
}

export function TaxDataViewer({
  plan,
  merged,
  onPrint,
  printing,
  onClose,
}: {
  plan: Plan;
  merged: RefData;
  onPrint: () => void;
  printing: boolean;
  onClose: () => void;
}) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
  const [status, setStatus] = useState<FilingStatus>(plan.taxes.filingStatus);
  const federal: FilingStatusTaxRules | undefined = filingBlock(merged.federal, status);
  const code = plan.taxes.state;
  const stateRules = merged.states.states[code];
  const condition = stateCondition(merged, code);
  const stateBlock = filingBlock(stateRules, status);
  const yesNo = (v: boolean | undefined) => (v ? 'Yes' : 'No');
  const money = (v: number | null | undefined) => (v == null ? '—' : formatWholeDollars(v));
  const title = 'Tax data the engine is using';
  return createPortal(
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/45 p-4" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-label={title}
        className="max-h-[90vh] w-full max-w-4xl space-y-4 overflow-auto rounded-xl bg-white p-5 text-sm shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="flex items-start gap-3">
          <div className="flex-1">
            <h2 className="m-0 text-base font-semibold text-slate-900">{title}</h2>
            <p className="m-0 text-xs text-slate-500">
              Federal tax year {merged.federal.year} · Medicare {merged.irmaa.year} · state tables {merged.states.year}.
              Read-only.
            </p>
          </div>
          <div className="flex gap-2">
            <Button onClick={onPrint} disabled={printing}>
              {printing ? (
                <>
                  <span
                    aria-hidden="true"
                    className="inline-block h-3 w-3 animate-spin rounded-full border-2 border-current border-t-transparent"
                  />{' '}
                  Building…
                </>
              ) : (
                '🖨 Print this'
              )}
            </Button>
            <Button variant="secondary" onClick={onClose}>
              Close
            </Button>
          </div>
        </div>
        <section className="space-y-2">
          <h3 className="m-0 text-sm font-semibold text-slate-800">Federal</h3>
          <p className="m-0 text-xs text-slate-500">{merged.federal.source}</p>
          <div role="group" aria-label="Filing status shown" className="flex flex-wrap gap-1">
            {FILING_STATUS_ORDER.map((s) => (
              <button
                key={s}
                type="button"
                aria-pressed={s === status}
                className={`rounded border px-2 py-0.5 text-xs ${s === status ? 'border-emerald-500 bg-emerald-50 text-emerald-800' : 'border-slate-300 text-slate-600'}`}
                onClick={() => setStatus(s)}
              >
                {FILING_STATUS_LABELS[s]}
              </button>
            ))}
          </div>
          <Rows
            rows={[
              ['Standard deduction', money(federal?.standardDeduction)],
              ['Extra, age 65 or older (each)', money(federal?.additionalStandardDeductionAge65)],
              [
                'Senior bonus deduction (each)',
                status === 'MarriedFilingSeparately'
                  ? 'None — needs a joint return'
                  : money(federal?.seniorBonusDeductionAge65),
              ],
            ]}
          />
          <h4 className="m-0 text-xs font-semibold text-slate-700">Ordinary income</h4>
          <BracketTable label="Ordinary income brackets" brackets={federal?.brackets ?? []} />
          <h4 className="m-0 text-xs font-semibold text-slate-700">Long-term capital gains</h4>
          <BracketTable
            label="Long-term capital gains brackets"
            brackets={merged.federal.longTermCapitalGains[STATUS_KEY[status]]}
          />
        </section>
        <section className="space-y-2">
          <h3 className="m-0 text-sm font-semibold text-slate-800">
            Medicare income surcharge — tax year {merged.irmaa.year}
          </h3>
          {merged.irmaa.source && <p className="m-0 text-xs text-slate-500">{merged.irmaa.source}</p>}
          <Rows
            rows={[
              ['Base Part B premium, per month', formatWholeDollars(merged.irmaa.basePartBPremiumMonthly)],
              ['Income lookback', `${merged.irmaa.magiLookbackYears} years`],
            ]}
          />
          <table className="w-full text-xs" aria-label="Medicare surcharge tiers">
            <thead>
              <tr className="text-left text-slate-500">
                <th className="font-normal">Tier</th>
                <th className="font-normal">One person</th>
                <th className="font-normal">Filing jointly</th>
                <th className="font-normal">Part B /mo</th>
                <th className="font-normal">Part D /mo</th>
              </tr>
            </thead>
            <tbody>
              {merged.irmaa.tiers.map((t, i) => (
                <tr key={i} className="font-mono">
                  <td className="py-0.5">{i + 1}</td>
                  <td>{range(t.individualMagiMin, t.individualMagiMax)}</td>
                  <td>{range(t.jointMagiMin, t.jointMagiMax)}</td>
                  <td>{formatWholeDollars(t.partBPremiumMonthly)}</td>
                  <td>{formatWholeDollars(t.partDSurchargeMonthly)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </section>
        <section className="space-y-2">
          <h3 className="m-0 text-sm font-semibold text-slate-800">State — {stateRules?.name ?? code}</h3>
          {condition === 'none' && (
            <p className="m-0 text-xs">
              {stateRules?.name} has no state income tax, so the engine computes $0 of it in every year of the
              projection.
            </p>
          )}
          {condition === 'missing' && (
            <p className="m-0 text-xs">
              No bundled tax data for {code}, so the projection cannot compute a state tax for it.
            </p>
          )}
          {condition === 'taxed' && (
            <>
              <Rows
                rows={[
                  ['Standard deduction', money(stateBlock?.standardDeduction)],
                  ['Exempts Social Security', yesNo(stateRules?.retirementExemptions?.socialSecurity)],
                  ['Exempts pension income', yesNo(stateRules?.retirementExemptions?.pension)],
                  ['Exempts IRA and 401(k) withdrawals', yesNo(stateRules?.retirementExemptions?.taxDeferredQualified)],
                ]}
              />
              <h4 className="m-0 text-xs font-semibold text-slate-700">Brackets</h4>
              <BracketTable label="State brackets" brackets={stateBlock?.brackets ?? []} />
            </>
          )}
        </section>
      </div>
    </div>,
    document.body,
  );
}
