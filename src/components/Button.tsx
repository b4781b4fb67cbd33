import type { ButtonHTMLAttributes } from 'react';

export type ButtonVariant = 'primary' | 'secondary' | 'danger' | 'ghost';

const VARIANT: Record<ButtonVariant, string> = {
  primary: 'text-white bg-blue-600 border-blue-600 enabled:hover:bg-blue-700 enabled:hover:border-blue-700',
  secondary: 'text-slate-700 bg-white border-slate-300 hover:bg-slate-50 hover:border-slate-400',
  danger: 'text-white bg-red-600 border-red-600 enabled:hover:bg-red-700 enabled:hover:border-red-700',
  ghost: 'text-blue-600 border-transparent hover:bg-blue-50 hover:text-blue-700',
};
const SIZE = {
  sm: 'min-h-8 px-3 py-1.5 text-xs',
  md: 'min-h-10 px-4 py-2 text-sm',
};
const RADIUS = { sm: 'rounded-sm', md: 'rounded-md', lg: 'rounded-lg', full: 'rounded-full' };

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
  size?: keyof typeof SIZE;
  radius?: keyof typeof RADIUS;
}

/** The push button of every screen; type "button" unless told, so it never submits a form by accident. */
export function Button({
  variant = 'primary',
  size = 'md',
  radius = 'md',
  className = '',
  type = 'button',
  children,
  ...rest
}: ButtonProps) {
  const classes = [
    'inline-flex items-center justify-center gap-2 max-w-full shrink-0 whitespace-normal text-center',
    'border font-medium leading-tight transition-colors',
    'focus:outline-none focus-visible:ring-2 focus-visible:ring-blue-500 focus-visible:ring-offset-2',
    'disabled:cursor-not-allowed disabled:opacity-50',
    VARIANT[variant],
    SIZE[size],
    RADIUS[radius],
    className,
  ];
  return (
    <button type={type} className={classes.filter(Boolean).join(' ')} {...rest}>
      {children}
    </button>
  );
}

export interface TabItem {
  id: string;
  label: string;
  title?: string;
  trainingId?: string;
}

export function TabStrip({
  tabs,
  active,
  onChange,
  className = '',
  'data-training-id': trainingId,
}: {
  tabs: TabItem[];
  active: string;
  onChange: (id: string) => void;
  className?: string;
  'data-training-id'?: string;
}) {
  return (
    <div
      className={`inline-flex gap-1 rounded-lg border border-slate-200 bg-slate-50 p-1 ${className}`}
      data-training-id={trainingId}
    >
      {tabs.map((tab) => {
        const isActive = tab.id === active;
        return (
          <button
            key={tab.id}
            type="button"
            title={tab.title}
            data-training-id={tab.trainingId}
            aria-pressed={isActive}
            onClick={() => onChange(tab.id)}
            className={
              isActive
                ? 'rounded-md border border-slate-200 bg-white px-3 py-1 text-sm text-blue-600 shadow-sm'
                : 'rounded-md border border-transparent px-3 py-1 text-sm text-slate-600 hover:bg-white/70 hover:text-slate-800 hover:shadow-sm'
            }
          >
            {tab.label}
          </button>
        );
      })}
    </div>
  );
}
