import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { placeTip, type Rect, type TipPlacement } from './tipPlacement';

const DISPLAY_WORDS = new Set([
  'inline',
  'block',
  'inline-block',
  'flex',
  'inline-flex',
  'grid',
  'inline-grid',
  'contents',
  'hidden',
  'table',
  'table-cell',
]);

function triggerRect(el: HTMLElement): Rect | null {
  let r = el.getBoundingClientRect();
  if (r.width === 0 || r.height === 0) {
    const child = el.firstElementChild;
    if (!child) return null;
    r = child.getBoundingClientRect();
  }
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
}

/** The bubble for a trigger rectangle; draws nothing while there is no trigger. */
export function HoverTipPortal({ rect, text }: { rect: Rect | null; text: ReactNode }) {
  const ref = useRef<HTMLDivElement>(null);
  const [placement, setPlacement] = useState<{ for: Rect; at: TipPlacement } | null>(null);

  useLayoutEffect(() => {
    if (!rect || !ref.current) return;
    if (placement && placement.for === rect) return;
    const box = ref.current.getBoundingClientRect();
    // Measured once per trigger rectangle; a new hover measures again.
    setPlacement({
      for: rect,
      at: placeTip(rect, box, { width: window.innerWidth, height: window.innerHeight }),
    });
  }, [rect, placement]);

  if (!rect) return null;
  const at = placement?.for === rect ? placement.at : null;
  const style = at
    ? { left: at.left, top: at.top, visibility: 'visible' as const }
    : { left: rect.left, top: rect.bottom + 8, visibility: 'hidden' as const };
  return createPortal(
    <div
      ref={ref}
      role="tooltip"
      className="pointer-events-none fixed z-[9999] rounded-md px-3 py-2.5 text-left text-sm leading-snug font-normal whitespace-normal normal-case shadow-lg"
      style={{
        ...style,
        width: 'min(20rem, calc(100vw - 1rem))',
        background: 'var(--tooltip-bg)',
        color: 'var(--tooltip-text)',
      }}
    >
      {text}
      {at && (
        <span
          aria-hidden
          className="absolute h-0 w-0 border-x-4 border-x-transparent"
          style={
            at.flipped
              ? { left: at.caretLeft, top: '100%', borderTop: '4px solid var(--tooltip-bg)' }
              : { left: at.caretLeft, bottom: '100%', borderBottom: '4px solid var(--tooltip-bg)' }
          }
        />
      )}
    </div>,
    document.body,
  );
}

/** Shows a text bubble while the pointer is over the content. */
export function HoverTip({
  text,
  children,
  className = '',
}: {
  text?: ReactNode;
  children: ReactNode;
  className?: string;
}) {
  const [rect, setRect] = useState<Rect | null>(null);
  const empty = text === undefined || text === null || (typeof text === 'string' && text.trim() === '');
  if (empty) return <span className={className || undefined}>{children}</span>;
  const hasDisplay = className.split(/\s+/).some((w) => DISPLAY_WORDS.has(w));
  return (
    <span
      className={`${hasDisplay ? '' : 'inline '}cursor-help ${className}`.trim()}
      onPointerEnter={(e) => setRect(triggerRect(e.currentTarget))}
      onPointerLeave={() => setRect(null)}
    >
      {children}
      <HoverTipPortal rect={rect} text={text} />
    </span>
  );
}

/** Text that shows itself whole in a tip, but only when it is visibly cut. */
export function ClippedText({ text, className = '' }: { text: string; className?: string }) {
  const [rect, setRect] = useState<Rect | null>(null);
  return (
    <span
      className={className}
      onPointerEnter={(e) => {
        const el = e.currentTarget;
        if (el.scrollWidth - el.clientWidth > 1) setRect(triggerRect(el));
      }}
      onPointerLeave={() => setRect(null)}
    >
      {text}
      <HoverTipPortal rect={rect} text={text} />
    </span>
  );
}
