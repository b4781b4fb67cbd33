// What the numeric field accepts while typing, when it reports, and how it clamps,
// rounds and shows its value. The readings and texts of numbers come from the core
// (`NumberText`); this module only keeps the field's rules.
import type { VelCore } from '../core';
import { parseNumberInput } from '../core/engine';

export interface NumberText {
  /** The typed text as a number, or null when it cannot be read. */
  parse(text: string): number | null;
  /** The number in US English, with exactly `decimals` decimals when given. */
  format(value: number, decimals: number | null, grouping: boolean): string;
}

export function coreNumberText(core: VelCore): NumberText {
  return {
    parse(text) {
      const r = parseNumberInput(core, text);
      return r.ok ? r.value : null;
    },
    format(value, decimals, grouping) {
      const { texts } = core.call<{ texts: string[] }>('formatNumber', {
        values: [value],
        minimumFractionDigits: decimals ?? 0,
        maximumFractionDigits: decimals ?? 20,
      });
      return grouping ? texts[0] : texts[0].replace(/,/g, '');
    },
  };
}

export interface FieldRules {
  min?: number;
  max?: number;
  nullable?: boolean;
  decimals?: number;
  grouping?: boolean;
  step?: number;
}

/** A field whose finite bounds lie within 1700…2200 holds a year. */
export function isPlausibleYearRange(min: number | undefined, max: number | undefined): boolean {
  return (
    min !== undefined && max !== undefined && Number.isFinite(min) && Number.isFinite(max) && min >= 1700 && max <= 2200
  );
}

/** Decimals implied by the step: the digits after the point in its plain decimal form. */
export function decimalsFromStep(step: number | undefined): number | null {
  if (step === undefined || !Number.isFinite(step) || step <= 0) return null;
  const plain = step.toLocaleString('en-US', { useGrouping: false, maximumFractionDigits: 20 });
  const dot = plain.indexOf('.');
  return dot < 0 ? 0 : plain.length - dot - 1;
}

export function fieldDecimals(rules: FieldRules): number | null {
  return rules.decimals ?? decimalsFromStep(rules.step);
}

export function fieldGrouping(rules: FieldRules): boolean {
  return rules.grouping ?? !isPlausibleYearRange(rules.min, rules.max);
}

/** Clamp into [min, max] (an infinite bound is ignored), then round halves upward to the decimals. */
export function clampAndRound(value: number, rules: FieldRules): number {
  let v = value;
  if (rules.min !== undefined && Number.isFinite(rules.min) && v < rules.min) v = rules.min;
  if (rules.max !== undefined && Number.isFinite(rules.max) && v > rules.max) v = rules.max;
  const decimals = fieldDecimals(rules);
  if (decimals !== null) {
    const scale = 10 ** decimals;
    v = Math.floor(v * scale + 0.5) / scale;
  }
  return v;
}

export function showValue(value: number | null, rules: FieldRules, numbers: NumberText): string {
  return value === null ? '' : numbers.format(value, fieldDecimals(rules), fieldGrouping(rules));
}

/** True while the text is neither blank, a lone "-", nor readable. */
export function isInvalidText(text: string, numbers: NumberText): boolean {
  const t = text.trim();
  return t !== '' && t !== '-' && numbers.parse(t) === null;
}

export type CommitOutcome = { report: true; value: number | null; text: string } | { report: false; text: string };

/** The field's commit on blur or Enter. */
export function commitText(
  text: string,
  lastCommitted: number | null,
  rules: FieldRules,
  numbers: NumberText,
): CommitOutcome {
  const t = text.trim();
  if (t === '' || t === '-') {
    const value =
      rules.nullable === false ? (rules.min !== undefined && Number.isFinite(rules.min) ? rules.min : 0) : null;
    return { report: true, value, text: showValue(value, rules, numbers) };
  }
  const read = numbers.parse(t);
  if (read === null) return { report: false, text: showValue(lastCommitted, rules, numbers) };
  const value = clampAndRound(read, rules);
  return { report: true, value, text: showValue(value, rules, numbers) };
}

/** Arrow Up (+1) or Down (-1): step from the text's value, else from the last committed one. */
export function stepText(
  text: string,
  direction: 1 | -1,
  lastCommitted: number | null,
  rules: FieldRules,
  numbers: NumberText,
): { value: number; text: string } {
  const magnitude = rules.step ? Math.abs(rules.step) : 1;
  const base =
    numbers.parse(text.trim()) ??
    lastCommitted ??
    (rules.min !== undefined && Number.isFinite(rules.min) ? rules.min : 0);
  const value = clampAndRound(base + direction * magnitude, rules);
  return { value, text: showValue(value, rules, numbers) };
}
