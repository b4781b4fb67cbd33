// How a budget line is paid: the chip's code and its hover text.
import type { BankAccount, BankPaymentMethod, PaymentAccounts } from '../core/generated/plan';

const TYPE_CODE: Record<string, string> = { check: 'CK', atm: 'AT', draft: 'BD', online: 'OP' };
const TYPE_LABEL: Record<string, string> = {
  check: 'Write Check',
  atm: 'ATM',
  draft: 'Bank Draft',
  online: 'Online Pay',
};

function methodCode(m: BankPaymentMethod): string {
  const own = (m.ledgerCode ?? '').trim().toUpperCase();
  return own || TYPE_CODE[m.type] || 'BD';
}

function findBank(
  id: string,
  accounts: Pick<PaymentAccounts, 'bankAccounts'>,
): { account: BankAccount; method: BankPaymentMethod | null } | null {
  for (const account of accounts.bankAccounts ?? []) {
    const method = (account.paymentMethods ?? []).find((m) => m.id === id);
    if (method) return { account, method };
  }
  const account = (accounts.bankAccounts ?? []).find((a) => a.id === id);
  return account ? { account, method: null } : null;
}

export type ChipKind = 'ss' | 'card' | 'bank' | 'cash' | 'money-order' | 'none';

export interface ChipInfo {
  kind: ChipKind;
  code: string;
  tip: string;
}

export function paymentChip(
  id: string | null | undefined,
  accounts: Pick<PaymentAccounts, 'cards' | 'bankAccounts'>,
): ChipInfo {
  if (id === 'ss') return { kind: 'ss', code: 'SS', tip: 'Deducted from Social Security' };
  if (id === 'cash') return { kind: 'cash', code: '', tip: 'Paid in cash' };
  if (id === 'money-order') return { kind: 'money-order', code: '', tip: 'Paid by money order' };
  if (id?.startsWith('card:')) {
    const card = (accounts.cards ?? []).find((c) => c.id === id.slice(5));
    return { kind: 'card', code: 'CC', tip: card ? `Paid by credit card — ${card.name}` : 'Paid by credit card' };
  }
  if (id?.startsWith('bank:')) {
    const found = findBank(id.slice(5), accounts);
    if (!found) return { kind: 'bank', code: 'BD', tip: 'Paid via bank account' };
    const { account } = found;
    const only = account.paymentMethods?.length === 1 ? account.paymentMethods[0] : null;
    const method = found.method ?? null;
    let code: string;
    if (method) code = methodCode(method);
    else code = (account.ledgerCode ?? '').trim() || (only ? methodCode(only) : 'BD');
    const described = method ?? only;
    const tip = described
      ? `Paid by ${TYPE_LABEL[described.type] ?? 'Bank Draft'} — ${account.name}`
      : `Paid via ${account.name}`;
    return { kind: 'bank', code, tip };
  }
  return { kind: 'none', code: '—', tip: 'No payment method assigned' };
}
