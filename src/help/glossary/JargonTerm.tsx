// One glossary term: a dotted underline, its definition in a tooltip and a link to
// its entry in the glossary.
import { use, useEffect, useRef, useState, type KeyboardEvent, type MouseEvent, type ReactNode } from 'react';
import { useHref, useInRouterContext, useLinkClickHandler, useNavigate } from 'react-router';
import { HoverTipPortal } from '../../components/HoverTip';
import { InsideLinkContext } from '../../components/insideLink';
import type { Rect } from '../../components/tipPlacement';
import type { RefData } from '../../core/generated/refdata';
import { useRefDataInForce } from '../../state/PlanProvider';
import { glossaryTarget, lookupJargon } from './lookup';
import { fillPlaceholders } from './placeholders';
import type { JargonEntry } from './types';

const TERM_CLASS = 'cursor-help text-inherit underline decoration-slate-400 decoration-dotted underline-offset-2';

function rectOf(el: HTMLElement): Rect {
  const r = el.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
}

type Shown = { rect: Rect; by: 'pointer' | 'focus' };

/** Whether the tooltip is shown, and the handlers that show and hide it. */
function useTermTip() {
  const [shown, setShown] = useState<Shown | null>(null);
  // A focus that follows a mouse press or a touch on the term does not open the tip.
  const pressed = useRef(false);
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
  return { shown, setShown, handlers };
}

/**
 * The shown tooltip with the listeners that close it. A page draws many terms and
 * opens one at a time, so only an open term carries these.
 */
function OpenTip({ shown, setShown, text }: { shown: Shown; setShown: (shown: Shown | null) => void; text: string }) {
  // Any scroll hides a tip the keyboard opened (the term may have moved from under it).
  useEffect(() => {
    if (shown.by !== 'focus') return;
    const hide = () => setShown(null);
    window.addEventListener('scroll', hide, { capture: true, passive: true });
    return () => window.removeEventListener('scroll', hide, { capture: true });
  }, [shown, setShown]);

  // Escape closes the tip and goes no further, so an enclosing dialog stays open.
  // Taken first, before the page's own key handlers.
  useEffect(() => {
    const onKey = (e: globalThis.KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      e.stopPropagation();
      setShown(null);
    };
    document.addEventListener('keydown', onKey, true);
    return () => document.removeEventListener('keydown', onKey, true);
  }, [setShown]);
  return <HoverTipPortal rect={shown.rect} text={text} />;
}

type Tip = ReturnType<typeof useTermTip>;

/** The tooltip of a term, drawn only while it is shown. */
function tipOf(tip: Tip, definition: string) {
  return tip.shown ? <OpenTip shown={tip.shown} setShown={tip.setShown} text={definition} /> : null;
}

interface TermText {
  definition: string;
  label: string;
  target: string;
}

// A term's definition, accessible name and glossary address depend only on the term
// and the reference data in force, so they are worked out once per bundle rather than
// on every draw of every term.
const NO_REF_DATA = {};
const termTexts = new WeakMap<object, Map<string, TermText>>();

function termText(term: string, entry: JargonEntry, refData: RefData | null): TermText {
  const key = refData ?? NO_REF_DATA;
  let byTerm = termTexts.get(key);
  if (!byTerm) termTexts.set(key, (byTerm = new Map()));
  let text = byTerm.get(term);
  if (!text) {
    const definition = fillPlaceholders(entry.short, refData);
    text = { definition, label: `${term} — ${definition}`, target: glossaryTarget(entry) };
    byTerm.set(term, text);
  }
  return text;
}

/** The term inside a link: a button that opens the glossary without following the link. */
function TermInLink({ target, label, definition, children, tip }: TermParts) {
  const navigate = useNavigate();
  const { handlers } = tip;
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
      {tipOf(tip, definition)}
    </span>
  );
}

interface TermParts {
  target: string;
  label: string;
  definition: string;
  children: ReactNode;
  tip: Tip;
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
  const { definition, label, target } = termText(term, entry, refData);
  if (inRouter && insideLink)
    return (
      <TermInLink target={target} label={label} definition={definition} tip={tip}>
        {visible}
      </TermInLink>
    );
  const tipBox = tipOf(tip, definition);
  // Outside a router (a window without one) the term keeps its tooltip, with nowhere to go.
  if (!inRouter)
    return (
      <span tabIndex={0} aria-label={label} className={TERM_CLASS} {...tip.handlers}>
        {visible}
        {tipBox}
      </span>
    );
  return (
    <GlossaryLink target={target} label={label} term={term} tip={tip}>
      {visible}
      {tipBox}
    </GlossaryLink>
  );
}

/**
 * The term's link to the glossary: an anchor with the router's address and click
 * handling (the two parts of a router link that a glossary term uses), without the
 * prefetching and route discovery a page link carries, on the many terms a help page draws.
 */
function GlossaryLink({
  target,
  label,
  term,
  tip,
  children,
}: {
  target: string;
  label: string;
  term: string;
  tip: Tip;
  children: ReactNode;
}) {
  const href = useHref(target);
  const onClick = useLinkClickHandler(target);
  return (
    <a
      href={href}
      onClick={onClick}
      aria-label={label}
      className={TERM_CLASS}
      data-jargon-term={term}
      {...tip.handlers}
    >
      {children}
    </a>
  );
}
