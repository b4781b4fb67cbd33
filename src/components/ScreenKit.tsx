// The frame planning screens are built from: section panel, workroom header with its
// metric strip, view controls, and small pieces (spinner, empty state, search box,
// form labels, segmented toggle).
import {
  createContext,
  use,
  useEffect,
  useRef,
  useState,
  type ButtonHTMLAttributes,
  type InputHTMLAttributes,
  type ReactNode,
  type Ref,
} from 'react';
import { createPortal } from 'react-dom';
import { Link, useLocation, type LinkProps } from 'react-router';
import { HoverTip } from './HoverTip';
import { Icon } from './Icon';
import { InsideLinkContext } from './insideLink';
import { nextBreadcrumbTrail } from './breadcrumbTrail';
import { ScreenBreadcrumb } from '../app/ScreenBreadcrumb';

export interface SectionPanelProps {
  title: ReactNode;
  help?: ReactNode;
  hint?: ReactNode;
  action?: ReactNode | ((open: () => void) => ReactNode);
  collapsed?: boolean;
  onToggleCollapse?: () => void;
  reading?: ReactNode;
  doorTrainingId?: string;
  /** Lesson targets inside a collapsible panel: a lesson looking for one opens the panel first. */
  trainingHolds?: readonly string[];
  busy?: boolean;
  id?: string;
  className?: string;
  'data-training-id'?: string;
  bodyClassName?: string;
  noPad?: boolean;
  children?: ReactNode;
}

export function SectionPanel(p: SectionPanelProps) {
  const [editing, setEditing] = useState(false);
  const [forcedOpen, setForcedOpen] = useState(false);
  const collapsed = p.collapsed && !forcedOpen;
  const inReading = p.reading !== undefined && !editing;
  const open = () => {
    if (p.collapsed) {
      setForcedOpen(true);
      p.onToggleCollapse?.();
    }
    if (p.reading !== undefined) setEditing(true);
  };
  const action = typeof p.action === 'function' ? p.action(open) : p.action;
  const headerContent = (
    <>
      <div className="min-w-0 flex-1">
        <div className="flex items-center gap-2">
          <h2 className="m-0 text-base font-semibold text-slate-800">{p.title}</h2>
          {p.help}
        </div>
        {p.hint && <p className="m-0 mt-0.5 text-xs text-slate-500">{p.hint}</p>}
      </div>
      {(action || p.reading !== undefined) && (
        <div className="flex items-center gap-2" onClick={(e) => e.stopPropagation()}>
          {action}
          {p.reading !== undefined && (
            <button
              type="button"
              data-training-id={p.doorTrainingId}
              // A lesson target behind the door opens it, as it opens a folded panel.
              data-training-holds={p.trainingHolds?.join(' ')}
              aria-expanded={editing}
              className="rounded-full border border-slate-300 bg-white px-3 py-0.5 text-xs text-slate-700 hover:bg-slate-50"
              onClick={() => (editing ? setEditing(false) : open())}
            >
              {editing ? 'Done' : 'Edit'}
            </button>
          )}
        </div>
      )}
      {p.onToggleCollapse && (
        <span className={`section-panel-collapse-icon text-slate-500 ${collapsed ? '' : 'is-open'}`} aria-hidden>
          <Icon name={collapsed ? 'chevron-down' : 'chevron-up'} size={16} />
        </span>
      )}
    </>
  );
  const headerClass =
    'section-header-banner flex w-full items-center gap-3 border-b border-slate-200 bg-slate-50 px-4 py-3 text-left';
  return (
    <section
      id={p.id}
      data-training-id={p['data-training-id']}
      aria-busy={p.busy || undefined}
      className={`section-panel-shell overflow-hidden rounded-lg border border-slate-200 bg-white ${p.className ?? ''}`}
    >
      {p.onToggleCollapse ? (
        <div
          role="button"
          tabIndex={0}
          aria-expanded={!collapsed}
          data-training-holds={p.trainingHolds?.join(' ')}
          className={`${headerClass} cursor-pointer hover:bg-slate-100`}
          onClick={() => {
            setForcedOpen(false);
            p.onToggleCollapse?.();
          }}
          onKeyDown={(e) => {
            if (e.key === 'Enter' || e.key === ' ') {
              e.preventDefault();
              p.onToggleCollapse?.();
            }
          }}
        >
          {headerContent}
        </div>
      ) : (
        <div className={headerClass}>{headerContent}</div>
      )}
      {!collapsed &&
        (inReading ? (
          <div className={p.bodyClassName ?? 'p-4'}>{p.reading}</div>
        ) : p.noPad ? (
          p.children
        ) : (
          <div className={p.bodyClassName ?? 'p-4'}>{p.children}</div>
        ))}
    </section>
  );
}

// Controls inside a screen header move into the practice breadcrumb bar when it exists.
const BreadcrumbScope = createContext(false);

export function BreadcrumbControlsScope({ children }: { children: ReactNode }) {
  return <BreadcrumbScope value={true}>{children}</BreadcrumbScope>;
}

export function BreadcrumbControlsSlot({ children, force = false }: { children: ReactNode; force?: boolean }) {
  const inScope = use(BreadcrumbScope);
  const [target, setTarget] = useState<HTMLElement | null>(null);
  useEffect(() => {
    if (!inScope && !force) return;
    const frame = requestAnimationFrame(() => setTarget(document.getElementById('agency-breadcrumb-controls')));
    return () => cancelAnimationFrame(frame);
  }, [inScope, force]);
  return target ? createPortal(children, target) : <>{children}</>;
}

export interface Metric {
  label: ReactNode;
  value: ReactNode;
  detail?: ReactNode;
  trainingId?: string;
}

export function CommonScreenHeader({
  eyebrow,
  heading,
  question,
  summary,
  actions,
  metrics,
  metricsLabel,
}: {
  eyebrow?: ReactNode;
  heading: ReactNode;
  question?: ReactNode;
  summary?: ReactNode;
  actions?: ReactNode;
  metrics?: Metric[];
  /** The metric strip's accessible name; "{eyebrow} summary" by default. */
  metricsLabel?: string;
}) {
  const stripLabel = metricsLabel ?? `${typeof eyebrow === 'string' ? eyebrow : 'Screen'} summary`;
  return (
    <header className="take2-common-screen-header take2-common-screen-header--agency">
      <ScreenBreadcrumb />
      <div className="take2-common-screen-header__row">
        <h1 className="take2-common-screen-header__heading">
          {heading}
          {(question || summary) && (
            <HoverTip
              className="inline-flex"
              text={
                <>
                  {question && <strong className="block font-semibold">{question}</strong>}
                  {summary}
                </>
              }
            >
              <button type="button" className="take2-header-purpose-help" aria-label="About this screen">
                <Icon name="question" size={15} />
              </button>
            </HoverTip>
          )}
        </h1>
        {actions && (
          <div className="take2-workroom-actions screen-header-actions">
            <BreadcrumbControlsScope>{actions}</BreadcrumbControlsScope>
          </div>
        )}
      </div>
      {metrics && metrics.length > 0 && (
        <div
          className="take2-metric-strip"
          role="group"
          aria-label={stripLabel}
          style={{ gridTemplateColumns: `repeat(${metrics.length}, minmax(0, 1fr))` }}
        >
          {metrics.map((m, i) => (
            <div key={i} className="take2-metric-strip__cell" data-training-id={m.trainingId}>
              <div className="take2-metric-strip__label">{m.label}</div>
              <div className="take2-metric-strip__value">{m.value}</div>
              {m.detail && <div className="take2-metric-strip__detail">{m.detail}</div>}
            </div>
          ))}
        </div>
      )}
    </header>
  );
}

export function EntryViewControls({
  sectionsControl,
  sectionsLabel = 'Sections',
  detailHeading = 'Detail level',
  detailLabel,
  detailControl,
  onChangeDetail,
  displayLabel = 'Show',
  displayControl,
}: {
  sectionsControl?: ReactNode;
  sectionsLabel?: string;
  detailHeading?: string;
  detailLabel?: ReactNode;
  detailControl?: ReactNode;
  onChangeDetail?: () => void;
  displayLabel?: string;
  displayControl?: ReactNode;
}) {
  const [open, setOpen] = useState(false);
  return (
    <BreadcrumbControlsSlot>
      <div className="entry-view-controls">
        <button
          type="button"
          className="entry-view-controls__trigger"
          aria-expanded={open}
          onClick={() => setOpen(!open)}
        >
          <span className="entry-view-controls__summary">View controls</span>
          <span aria-hidden>⌄</span>
        </button>
        {open && (
          <div className="entry-view-controls__popover" role="dialog" aria-label="View controls">
            <div className="entry-view-controls__heading">
              <span>View controls</span>
              <button type="button" aria-label="Close view controls" onClick={() => setOpen(false)}>
                ×
              </button>
            </div>
            {sectionsControl && (
              <div className="entry-view-controls__row">
                <span>{sectionsLabel}</span>
                {sectionsControl}
              </div>
            )}
            {detailLabel !== undefined && (
              <div className="entry-view-controls__row">
                <span>{detailHeading}</span>
                {detailControl ??
                  (onChangeDetail ? (
                    <button type="button" className="entry-view-controls__change" onClick={onChangeDetail}>
                      {detailLabel}
                    </button>
                  ) : (
                    <span>{detailLabel}</span>
                  ))}
              </div>
            )}
            {displayControl && (
              <div className="entry-view-controls__row">
                <span>{displayLabel}</span>
                {displayControl}
              </div>
            )}
          </div>
        )}
      </div>
    </BreadcrumbControlsSlot>
  );
}

/** A route link that carries where the user came from. */
export function BreadcrumbLink({ to, state, children, ...rest }: LinkProps) {
  const location = useLocation();
  const here = location.pathname + location.search + location.hash;
  const previous = (location.state as { breadcrumbTrail?: unknown } | null)?.breadcrumbTrail;
  const target = typeof to === 'string' ? to : (to.pathname ?? '');
  const extra = state && typeof state === 'object' ? state : {};
  return (
    <Link
      to={to}
      state={{ ...extra, fromPath: here, breadcrumbTrail: nextBreadcrumbTrail(location.pathname, previous, target) }}
      data-in-link="true"
      {...rest}
    >
      <InsideLinkContext value>{children}</InsideLinkContext>
    </Link>
  );
}

export function ChartButton({ children = 'Chart', className = '', ...rest }: ButtonHTMLAttributes<HTMLButtonElement>) {
  return (
    <button
      type="button"
      className={`inline-flex h-8 items-center gap-1 rounded border border-slate-300 px-2 text-xs text-slate-600 hover:bg-slate-50 disabled:opacity-40 ${className}`}
      {...rest}
    >
      <Icon name="charts" size={14} />
      {children}
    </button>
  );
}

export function ReportButton(_props: Record<string, unknown>) {
  return null;
}
export function ReportLink(_props: Record<string, unknown>) {
  return null;
}

export function Spinner({ className = '' }: { className?: string }) {
  return (
    <span
      role="status"
      aria-label="Loading"
      className={`inline-block h-3 w-3 animate-spin rounded-full border-2 border-current border-t-transparent opacity-85 ${className}`}
    />
  );
}

export function EmptyState({
  icon,
  title,
  hint,
  action,
  compact = false,
}: {
  icon?: ReactNode;
  title: ReactNode;
  hint?: ReactNode;
  action?: ReactNode;
  compact?: boolean;
}) {
  return (
    <div
      className={`flex flex-col items-center rounded-lg border border-slate-200 bg-white text-center ${compact ? 'gap-1 p-4' : 'gap-2 p-8'}`}
    >
      {icon && <div className={compact ? 'text-2xl' : 'text-4xl'}>{icon}</div>}
      <div className="text-sm font-semibold text-slate-800">{title}</div>
      {hint && <div className="max-w-prose text-xs text-slate-500">{hint}</div>}
      {action && <div className="mt-2 flex gap-2">{action}</div>}
    </div>
  );
}

export function SearchBox({
  value,
  onValueChange,
  className,
  ...rest
}: { value: string; onValueChange: (text: string) => void; className?: string; ref?: Ref<HTMLInputElement> } & Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'value' | 'onChange'
>) {
  return (
    <input
      type="search"
      autoCorrect="off"
      autoCapitalize="none"
      spellCheck={false}
      className={
        className ??
        'rounded-md border border-slate-200 px-3 py-1.5 text-sm focus:ring-2 focus:ring-blue-500 focus:outline-none'
      }
      value={value}
      onChange={(e) => onValueChange(e.target.value)}
      {...rest}
    />
  );
}

/**
 * A search box with the magnifier drawn inside it and a "Clear search" button once something is typed;
 * clearing puts the cursor back in the box.
 */
export function ClearableSearchField({
  value,
  onValueChange,
  placeholder,
  label,
  autoFocus = false,
  className = '',
}: {
  value: string;
  onValueChange: (text: string) => void;
  placeholder: string;
  label: string;
  autoFocus?: boolean;
  className?: string;
}) {
  const box = useRef<HTMLInputElement>(null);
  return (
    <div className={`relative ${className}`}>
      <span aria-hidden className="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-slate-400">
        ⌕
      </span>
      <SearchBox
        ref={box}
        value={value}
        onValueChange={onValueChange}
        placeholder={placeholder}
        aria-label={label}
        autoFocus={autoFocus}
        className="w-full rounded-lg border border-slate-300 bg-white py-2 pr-9 pl-9 text-sm focus:ring-2 focus:ring-blue-500 focus:outline-none [&::-webkit-search-cancel-button]:appearance-none"
      />
      {value !== '' && (
        <button
          type="button"
          aria-label="Clear search"
          className="absolute top-1/2 right-3 -translate-y-1/2 text-lg leading-none text-slate-500 hover:text-slate-800"
          onClick={() => {
            onValueChange('');
            box.current?.focus();
          }}
        >
          ×
        </button>
      )}
    </div>
  );
}

export function FieldLabel({ children, width = '5rem' }: { children: ReactNode; width?: string }) {
  return (
    <span className="shrink-0 text-[0.68rem] font-semibold text-slate-600 uppercase" style={{ width }}>
      {children}
    </span>
  );
}

export function FieldGroup({
  title,
  children,
  'data-training-id': trainingId,
}: {
  title?: ReactNode;
  tint?: string;
  children: ReactNode;
  'data-training-id'?: string;
}) {
  return (
    <div className="rounded-lg border border-slate-200 bg-slate-50 p-3" data-training-id={trainingId}>
      {title && <div className="mb-2 text-[0.68rem] font-bold text-slate-500 uppercase">{title}</div>}
      {children}
    </div>
  );
}

export function SegmentedToggle<T extends string>({
  value,
  options,
  onChange,
  'aria-label': ariaLabel,
}: {
  value: T;
  options: Array<{ value: T; label: ReactNode }>;
  onChange: (value: T) => void;
  'aria-label'?: string;
}) {
  return (
    <div role="group" aria-label={ariaLabel} className="inline-flex overflow-hidden rounded-md border border-slate-300">
      {options.map((o) => (
        <button
          key={o.value}
          type="button"
          aria-pressed={o.value === value}
          className={`px-3 py-1 text-xs ${o.value === value ? 'bg-emerald-700 text-white' : 'bg-white text-slate-700 hover:bg-slate-50'}`}
          onClick={() => onChange(o.value)}
        >
          {o.label}
        </button>
      ))}
    </div>
  );
}

export const COMPACT_SELECT_CLASS =
  'border border-slate-300 rounded px-2 py-1 text-xs bg-white focus:outline-none focus:ring-2 focus:ring-emerald-500';
