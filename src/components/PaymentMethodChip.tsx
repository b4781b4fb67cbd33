import type { PaymentAccounts } from '../core/generated/plan';
import { HoverTip } from './HoverTip';
import { Icon } from './Icon';
import { frequencySummary, type FrequencyValue } from './frequency';
import { paymentChip } from './paymentMethod';
import { coreNumberText } from './numberField';
import { useCore } from '../state/core';

const CHIP_COLOURS = {
  ss: 'bg-indigo-50 text-indigo-700',
  card: 'bg-blue-50 text-blue-600',
  bank: 'bg-emerald-50 text-emerald-700',
  cash: 'bg-amber-50 text-amber-700',
  'money-order': 'bg-purple-50 text-purple-700',
  none: 'text-slate-300',
};

type Accounts = Pick<PaymentAccounts, 'cards' | 'bankAccounts'>;

export function PaymentMethodChip({
  paymentMethodId,
  accounts,
}: {
  paymentMethodId: string | null | undefined;
  accounts: Accounts;
}) {
  const chip = paymentChip(paymentMethodId, accounts);
  const content =
    chip.kind === 'cash' ? (
      <Icon name="card" size={12} />
    ) : chip.kind === 'money-order' ? (
      <Icon name="deliver" size={12} />
    ) : (
      chip.code
    );
  return (
    <HoverTip text={chip.tip} className="inline-flex">
      <span className={`inline-flex items-center rounded px-1 text-[0.68rem] font-semibold ${CHIP_COLOURS[chip.kind]}`}>
        {content}
      </span>
    </HoverTip>
  );
}

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

export interface BudgetLineSummaryProps {
  paymentMethodId: string | null | undefined;
  accounts: Accounts;
  amount?: number;
  annualText?: string;
  frequency: FrequencyValue;
  startYear?: number | null;
  stopYear?: number | null;
  startMonth?: number | null;
  stopMonth?: number | null;
  foreignCurrency?: string | null;
}

export function BudgetLineSummary(p: BudgetLineSummaryProps) {
  const numbers = coreNumberText(useCore());
  const side = (year: number | null | undefined, month: number | null | undefined) =>
    `${month ? `${MONTHS[month - 1]} ` : ''}${year ?? '…'}`;
  const hasWindow = (p.startYear ?? null) !== null || (p.stopYear ?? null) !== null;
  return (
    <div className="flex min-w-0 items-center gap-2 text-xs">
      <span className="inline-flex w-6 shrink-0 justify-center">
        <PaymentMethodChip paymentMethodId={p.paymentMethodId} accounts={p.accounts} />
      </span>
      {p.amount !== undefined && (
        <span className="min-w-24 shrink-0 text-right font-mono whitespace-nowrap">
          ${numbers.format(p.amount, 2, true)}
          {p.annualText !== undefined && <span className="ml-1 text-slate-500">{p.annualText}/yr</span>}
        </span>
      )}
      {p.foreignCurrency && (
        <HoverTip text={`Flagged as originally in ${p.foreignCurrency} — the amount shown is still USD.`}>
          <span className="inline-flex items-center gap-0.5 rounded bg-violet-50 px-1 text-violet-700">
            <Icon name="link" size={12} />
            {p.foreignCurrency}
          </span>
        </HoverTip>
      )}
      {hasWindow && (
        <span className="rounded bg-purple-50 px-1 text-purple-700">
          {side(p.startYear, p.startMonth)}–{side(p.stopYear, p.stopMonth)}
        </span>
      )}
      <span className="truncate text-slate-600">{frequencySummary(p.frequency)}</span>
    </div>
  );
}
