import { useMemo, useState, type InputHTMLAttributes, type KeyboardEvent, type FocusEvent } from 'react';
import { useCore } from '../state/core';
import { commitText, coreNumberText, isInvalidText, showValue, stepText, type FieldRules } from './numberField';

export interface NumericInputProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'value' | 'onChange' | 'min' | 'max' | 'step' | 'type'
> {
  value: number | null;
  onChange: (value: number | null) => void;
  min?: number;
  max?: number;
  nullable?: boolean;
  decimals?: number;
  grouping?: boolean;
  step?: number;
}

/** The one field for every amount, rate, age and year: reports only on blur and Enter. */
export function NumericInput({
  value,
  onChange,
  min,
  max,
  nullable = true,
  decimals,
  grouping,
  step,
  className,
  onBlur,
  onKeyDown,
  ...rest
}: NumericInputProps) {
  const core = useCore();
  const numbers = useMemo(() => coreNumberText(core), [core]);
  const rules: FieldRules = { min, max, nullable, decimals, grouping, step };
  const [committed, setCommitted] = useState<number | null>(value);
  const [text, setText] = useState(() => showValue(value, rules, numbers));
  const [seen, setSeen] = useState<number | null>(value);

  // A new value from the caller (other than the one just committed) resets the text.
  if (!Object.is(value, seen)) {
    setSeen(value);
    if (!Object.is(value, committed)) {
      setCommitted(value);
      setText(showValue(value, rules, numbers));
    }
  }

  const report = (next: number | null, nextText: string) => {
    setCommitted(next);
    setText(nextText);
    onChange(next);
  };

  const commit = () => {
    const outcome = commitText(text, committed, rules, numbers);
    if (outcome.report) report(outcome.value, outcome.text);
    else setText(outcome.text);
  };

  const invalid = isInvalidText(text, numbers);
  const finite = (n: number | undefined) => (n !== undefined && Number.isFinite(n) ? n : undefined);

  return (
    <input
      type="text"
      inputMode="decimal"
      autoComplete="off"
      role="spinbutton"
      aria-valuenow={committed ?? undefined}
      aria-valuetext={committed === null ? undefined : showValue(committed, rules, numbers)}
      aria-valuemin={finite(min)}
      aria-valuemax={finite(max)}
      aria-invalid={invalid || undefined}
      {...rest}
      className={[className, invalid ? 'ring-1 ring-red-400' : ''].filter(Boolean).join(' ')}
      value={text}
      onChange={(e) => setText(e.target.value)}
      onBlur={(e: FocusEvent<HTMLInputElement>) => {
        commit();
        onBlur?.(e);
      }}
      onKeyDown={(e: KeyboardEvent<HTMLInputElement>) => {
        if (e.key === 'Enter') commit();
        else if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
          e.preventDefault();
          const next = stepText(text, e.key === 'ArrowUp' ? 1 : -1, committed, rules, numbers);
          report(next.value, next.text);
        }
        onKeyDown?.(e);
      }}
    />
  );
}

export interface PercentInputProps extends Omit<NumericInputProps, 'value' | 'onChange'> {
  /** A fraction (0.07 for 7 %). */
  value: number | null;
  onChange: (fraction: number | null) => void;
}

/** A fraction typed and shown as a percentage; bounds are in percent units. */
export function PercentInput({ value, onChange, decimals = 3, ...rest }: PercentInputProps) {
  // Rounded to 6 decimals so floating-point noise (0.07 × 100) never shows.
  const shown = value === null ? null : Math.round(value * 100 * 1e6) / 1e6;
  return (
    <NumericInput {...rest} decimals={decimals} value={shown} onChange={(v) => onChange(v === null ? null : v / 100)} />
  );
}
