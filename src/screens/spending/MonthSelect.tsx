import { MONTH_NAMES } from './budgetModel';

/** A month chooser (1–12) that may be left empty, as loan payoff months are. */
export function MonthSelect({
  label,
  value,
  onChange,
  className,
  emptyLabel = '— None',
}: {
  label: string;
  value: number | null | undefined;
  onChange: (month: number | null) => void;
  className: string;
  emptyLabel?: string;
}) {
  return (
    <select
      aria-label={label}
      className={className}
      value={value ?? ''}
      onChange={(e) => onChange(e.target.value === '' ? null : Number(e.target.value))}
    >
      <option value="">{emptyLabel}</option>
      {MONTH_NAMES.map((m, i) => (
        <option key={m} value={i + 1}>
          {m}
        </option>
      ))}
    </select>
  );
}
