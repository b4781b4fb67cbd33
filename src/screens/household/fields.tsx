// Small form pieces of the entry screens. Text and date fields hold what is typed
// and report it on leaving the field (or Enter); a required field left blank goes
// back to the stored value, so a plan never holds a value its schema refuses.
import { useState, type ReactNode } from 'react';
import { NumericInput, PercentInput } from '../../components';
import type { NumericInputProps } from '../../components/NumericInput';
import { INPUT_CLASS } from './CatalogPicker';

export function Field({
  label,
  note,
  hint,
  children,
  className = '',
}: {
  label: ReactNode;
  note?: ReactNode;
  hint?: ReactNode;
  children: ReactNode;
  className?: string;
}) {
  return (
    <label className={`block text-sm ${className}`}>
      <span className="text-xs font-semibold text-slate-600">
        {label}
        {note && <span className="ml-1 font-normal text-slate-400">{note}</span>}
      </span>
      <div className="mt-0.5">{children}</div>
      {hint && <div className="mt-0.5 text-xs text-slate-500">{hint}</div>}
    </label>
  );
}

export function TextField({
  value,
  onCommit,
  required = false,
  placeholder,
  className,
  ...rest
}: {
  value: string;
  onCommit: (text: string) => void;
  required?: boolean;
  placeholder?: string;
  className?: string;
  id?: string;
  'aria-label'?: string;
  'data-training-id'?: string;
}) {
  const [text, setText] = useState(value);
  const [seen, setSeen] = useState(value);
  if (value !== seen) {
    setSeen(value);
    setText(value);
  }
  const blankRequired = required && text.trim() === '';
  const commit = () => {
    if (blankRequired) {
      setText(value);
      return;
    }
    if (text !== value) onCommit(text);
  };
  return (
    <input
      type="text"
      {...rest}
      className={className ?? INPUT_CLASS}
      placeholder={placeholder}
      value={text}
      aria-invalid={blankRequired || undefined}
      onChange={(e) => setText(e.target.value)}
      onBlur={commit}
      onKeyDown={(e) => {
        if (e.key === 'Enter') commit();
      }}
    />
  );
}

const DATE = /^\d{4}-\d{2}-\d{2}$/;

export function DateField({
  value,
  onCommit,
  required = false,
  className,
  ...rest
}: {
  value: string | null | undefined;
  onCommit: (date: string | null) => void;
  required?: boolean;
  className?: string;
  'aria-label'?: string;
  'data-training-id'?: string;
}) {
  const stored = value ?? '';
  const [text, setText] = useState(stored);
  const [seen, setSeen] = useState(stored);
  if (stored !== seen) {
    setSeen(stored);
    setText(stored);
  }
  const commit = (next: string) => {
    if (next === stored) return;
    if (next === '') {
      if (required) setText(stored);
      else onCommit(null);
      return;
    }
    if (DATE.test(next)) onCommit(next);
  };
  return (
    <input
      type="date"
      {...rest}
      className={className ?? INPUT_CLASS}
      value={text}
      onChange={(e) => {
        setText(e.target.value);
        // The picker reports a whole date at once; typing reports on leaving the field.
        if (DATE.test(e.target.value) && Number(e.target.value.slice(0, 4)) >= 1900) commit(e.target.value);
      }}
      onBlur={() => commit(text)}
    />
  );
}

export function Select<T extends string>({
  value,
  options,
  onChange,
  className,
  disabled,
  ...rest
}: {
  value: T;
  options: Array<{ value: T; label: string; disabled?: boolean }>;
  onChange: (v: T) => void;
  className?: string;
  disabled?: boolean;
  'aria-label'?: string;
  'data-training-id'?: string;
  id?: string;
}) {
  return (
    <select
      {...rest}
      disabled={disabled}
      className={className ?? INPUT_CLASS}
      value={value}
      onChange={(e) => onChange(e.target.value as T)}
    >
      {options.map((o) => (
        <option key={o.value} value={o.value} disabled={o.disabled}>
          {o.label}
        </option>
      ))}
    </select>
  );
}

export const NUMBER_CLASS = INPUT_CLASS;

/**
 * The kit's numeric field, writing only when the figure really changed: leaving a
 * field without typing writes nothing. A blank entry becomes `blank` (undefined
 * keeps null, for fields that may be empty).
 */
export function NumberField({
  value,
  onCommit,
  blank,
  className,
  ...rest
}: Omit<NumericInputProps, 'onChange' | 'value' | 'nullable'> & {
  value: number | null | undefined;
  onCommit: (v: number | null) => void;
  blank?: number;
}) {
  const stored = value ?? null;
  return (
    <NumericInput
      {...rest}
      className={className ?? INPUT_CLASS}
      value={stored}
      nullable={blank === undefined}
      onChange={(v) => {
        const next = v === null && blank !== undefined ? blank : v;
        if (next !== stored) onCommit(next);
      }}
    />
  );
}

export function PercentField({
  value,
  onCommit,
  className,
  ...rest
}: Omit<NumericInputProps, 'onChange' | 'value'> & {
  value: number | null;
  onCommit: (fraction: number | null) => void;
}) {
  return (
    <PercentInput
      {...rest}
      className={className ?? INPUT_CLASS}
      value={value}
      onChange={(v) => {
        if (v === value) return;
        if (v !== null && value !== null && Math.abs(v - value) < 1e-12) return;
        onCommit(v);
      }}
    />
  );
}
