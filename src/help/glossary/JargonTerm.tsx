// One glossary term: a dotted underline, its definition in a tooltip and a link to
// its entry in the glossary.
import { use, useEffect, useRef, useState, type KeyboardEvent, type MouseEvent, type ReactNode } from 'react';
import { Link, useInRouterContext, useNavigate } from 'react-router';
import { HoverTipPortal } from '../../components/HoverTip';
import { InsideLinkContext } from '../../components/insideLink';
import type { Rect } from '../../components/tipPlacement';
import { useRefDataInForce } from '../../state/PlanProvider';
import { glossaryTarget, lookupJargon } from './lookup';
import { fillPlaceholders } from './placeholders';

const TERM_CLASS = 'cursor-help text-inherit underline decoration-slate-400 decoration-dotted underline-offset-2';

function rectOf(el: HTMLElement): Rect {
  const r = el.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
}

type Shown = { rect: Rect; by: 'pointer' | 'focus' } | null;

/** The tooltip's state and the handlers that show and hide it. */
function useTermTip() {
  const [shown, setShown] = useState<Shown>(null);
  // A focus that follows a mouse press or a touch on the term does not open the tip.
  const pressed = useRef(false);

  // Any scroll hides a tip the keyboard opened (the term may have moved from under it).
  useEffect(() => {
    if (shown?.by !== 'focus') return;
    const hide = () => setShown(null);
    window.addEventListener('scroll', hide, { capture: true, passive: true });
    return () => window.removeEventListener('scroll', hide, { capture: true });
  }, [shown]);

  // Escape closes a shown tip and goes no further, so an enclosing dialog stays open;
  // with no tip shown it passes on. Taken first, before the page's own key handlers.
  const open = shown !== null;
  useEffect(() => {
    if (!open) return;
    const onKey = (e: globalThis.KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      e.stopPropagation();
      setShown(null);
    };
    document.addEventListener('keydown', onKey, true);
    return () => document.removeEventListener('keydown', onKey, true);
  }, [open]);

  const handlers = {
    onPointerEnter: (e: { currentTarget: HTMLElement }) => setShown({ rect: rectOf(e.currentTarget), by: 'pointer' }),
    onPointerLeave: () => setShown(null),
    onPointerDown: () => {
      pressed.current = true;
    },
    onFocus: (e: { currentTarget: HTMLElement }) => {
      const fromPress = pressed.current;
      pressed.current = false;
      if (!fromPress) setShown({ rect: rectOf(e.currentTarget), by: 'focus' });
    },
    onBlur: () => {
      pressed.current = false;
      setShown(null);
    },
  };
  return { rect: shown?.rect ?? null, handlers };
}

/** The term inside a link: a button that opens the glossary without following the link. */
function TermInLink({ target, label, definition, children, tip }: TermParts) {
  const navigate = useNavigate();
  const { rect, handlers } = tip;
  const open = (e: MouseEvent | KeyboardEvent) => {
    e.preventDefault();
    e.stopPropagation();
    void navigate(target);
  };
  return (
    <span
      role="button"
      tabIndex={0}
      aria-label={label}
      className={TERM_CLASS}
      {...handlers}
      onClick={open}
      onKeyDown={(e) => {
        if (e.key === 'Enter') open(e);
      }}
    >
      {children}
      <HoverTipPortal rect={rect} text={definition} />
    </span>
  );
}

interface TermParts {
  target: string;
  label: string;
  definition: string;
  children: ReactNode;
  tip: ReturnType<typeof useTermTip>;
}

/**
 * One dictionary term with its tooltip and glossary link; the children (the term by
 * default) are the visible text. A term this edition does not have is plain text.
 */
export function JargonTerm({ term, children }: { term: string; children?: ReactNode }) {
  const entry = lookupJargon(term);
  const refData = useRefDataInForce();
  const insideLink = use(InsideLinkContext);
  const inRouter = useInRouterContext();
  const tip = useTermTip();
  const visible = children ?? term;
  if (!entry) return <>{visible}</>;
  const definition = fillPlaceholders(entry.short, refData);
  const label = `${term} — ${definition}`;
  const target = glossaryTarget(entry);
  if (inRouter && insideLink)
    return (
      <TermInLink target={target} label={label} definition={definition} tip={tip}>
        {visible}
      </TermInLink>
    );
  const tipBox = <HoverTipPortal rect={tip.rect} text={definition} />;
  // Outside a router (a window without one) the term keeps its tooltip, with nowhere to go.
  if (!inRouter)
    return (
      <span tabIndex={0} aria-label={label} className={TERM_CLASS} {...tip.handlers}>
        {visible}
        {tipBox}
      </span>
    );
  return (
    <Link to={target} aria-label={label} className={TERM_CLASS} data-jargon-term={term} {...tip.handlers}>
      {visible}
      {tipBox}
    </Link>
  );
}
