// The Calculators window's input reading, money text and the four-function calculator's
// key handling; the future value, present value and mortgage figures come from the core.

export type { PaymentTiming } from '../../core/generated/household';

/** The term in whole years the payment is computed over: 30 when unreadable, within 1 to 50. */
export function mortgageTerm(text: string): number {
  const t = readNumber(text);
  const years = text.trim() === '' || t === null ? 30 : t;
  return Math.min(50, Math.max(1, years));
}

/**
 * Reads an amount as people type it: an optional sign and "$", digits with or without
 * correctly placed thousands commas, an optional decimal part and "%". Null when unreadable.
 */
export function readNumber(text: string): number | null {
  const m = /^\s*([+-])?\s*\$?\s*((?:\d{1,3}(?:,\d{3})+|\d+)?(?:\.\d+)?)\s*%?\s*$/.exec(text);
  if (!m || m[2] === '' || m[2] === undefined) return null;
  const v = Number(m[2].replace(/,/g, ''));
  if (!Number.isFinite(v)) return null;
  return m[1] === '-' ? -v : v;
}

/** An input as a number: empty or unreadable counts as 0. */
export function inputValue(text: string): number {
  return readNumber(text) ?? 0;
}

/** Whole dollars, or a dash for a figure that is missing or not a finite number. */
export function wholeDollarText(x: number | null | undefined): string {
  return x != null && Number.isFinite(x) ? `$${Math.round(x).toLocaleString('en-US')}` : '—';
}

// The four-function calculator.
export type Op = '+' | '−' | '×' | '÷';

export interface BasicState {
  display: string;
  storedValue: number | null;
  pendingOp: Op | null;
  overwrite: boolean;
  expression: string;
}

export const BASIC_START: BasicState = {
  display: '0',
  storedValue: null,
  pendingOp: null,
  overwrite: false,
  expression: '',
};

const GROUPING = new Intl.NumberFormat('en-US', { maximumFractionDigits: 10 });

export function formatBasic(x: number): string {
  if (!Number.isFinite(x)) return 'Error';
  return GROUPING.format(Number(x.toPrecision(12)));
}

export function displayValue(display: string): number {
  return Number(display.replace(/,/g, ''));
}

function apply(a: number, op: Op, b: number): number {
  switch (op) {
    case '+':
      return a + b;
    case '−':
      return a - b;
    case '×':
      return a * b;
    case '÷':
      return b === 0 ? NaN : a / b;
  }
}

export type Key = '0' | '1' | '2' | '3' | '4' | '5' | '6' | '7' | '8' | '9' | '.' | Op | '=' | 'C' | '⌫' | '±' | '%';

export function pressKey(s: BasicState, key: Key): BasicState {
  if (/^[0-9.]$/.test(key)) {
    if (s.overwrite) return { ...s, display: key === '.' ? '0.' : key, overwrite: false };
    if (s.display === '0' && key !== '.') return { ...s, display: key };
    if (key === '.' && s.display.includes('.')) return s;
    return { ...s, display: s.display + key };
  }
  if (key === '+' || key === '−' || key === '×' || key === '÷') {
    const v = displayValue(s.display);
    if (s.pendingOp && s.storedValue !== null && !s.overwrite) {
      const r = apply(s.storedValue, s.pendingOp, v);
      return {
        display: formatBasic(r),
        storedValue: r,
        pendingOp: key,
        overwrite: true,
        expression: `${formatBasic(r)} ${key}`,
      };
    }
    return { ...s, storedValue: v, pendingOp: key, overwrite: true, expression: `${s.display} ${key}` };
  }
  if (key === '=') {
    if (!s.pendingOp || s.storedValue === null) return s;
    const r = apply(s.storedValue, s.pendingOp, displayValue(s.display));
    return {
      display: formatBasic(r),
      expression: `${formatBasic(s.storedValue)} ${s.pendingOp} ${s.display} =`,
      storedValue: null,
      pendingOp: null,
      overwrite: true,
    };
  }
  if (key === 'C') return BASIC_START;
  if (key === '⌫') {
    const d = s.display;
    if (s.overwrite || d.length <= 1 || (d.length === 2 && d.startsWith('-')))
      return { ...s, display: '0', overwrite: false };
    return { ...s, display: d.slice(0, -1) };
  }
  if (key === '±') {
    if (s.display === '0') return s;
    return { ...s, display: s.display.startsWith('-') ? s.display.slice(1) : `-${s.display}` };
  }
  // '%'
  return { ...s, display: formatBasic(displayValue(s.display) / 100), overwrite: true };
}
