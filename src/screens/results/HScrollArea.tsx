// A horizontally scrolling region with floating hints when there is more to either side.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';

/** More to the left past a 1-pixel offset; more to the right unless within 1 pixel of the end. */
export function scrollHints(left: number, scrollWidth: number, clientWidth: number): { left: boolean; right: boolean } {
  return { left: left > 1, right: left < scrollWidth - clientWidth - 1 };
}

export function HScrollArea({
  children,
  className = '',
  wrapperClassName = '',
  label = 'Scroll',
  ariaLabel = 'Horizontally scrollable content',
}: {
  children: ReactNode;
  className?: string;
  wrapperClassName?: string;
  label?: string;
  ariaLabel?: string;
}) {
  const ref = useRef<HTMLDivElement>(null);
  const [hints, setHints] = useState({ left: false, right: false });
  const update = useCallback(() => {
    const el = ref.current;
    if (!el) return;
    const next = scrollHints(el.scrollLeft, el.scrollWidth, el.clientWidth);
    setHints((h) => (h.left === next.left && h.right === next.right ? h : next));
  }, []);
  useLayoutEffect(update, [children, update]);
  useEffect(() => {
    const el = ref.current;
    if (!el) return;
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(update);
    observer?.observe(el);
    if (el.firstElementChild) observer?.observe(el.firstElementChild);
    window.addEventListener('resize', update);
    return () => {
      observer?.disconnect();
      window.removeEventListener('resize', update);
    };
  }, [update]);
  const pill =
    'print-hide pointer-events-none absolute bottom-2 rounded-full bg-slate-800/80 px-2.5 py-0.5 text-xs text-white shadow';
  return (
    <div className={`relative ${wrapperClassName}`}>
      <div
        ref={ref}
        role="region"
        aria-label={ariaLabel}
        tabIndex={0}
        onScroll={update}
        className={`overflow-x-auto focus:outline-none focus-visible:ring-2 focus-visible:ring-teal-600 ${className}`}
      >
        {children}
      </div>
      {hints.left && <span className={`${pill} left-2`}>← {label}</span>}
      {hints.right && <span className={`${pill} right-2`}>{label} for more →</span>}
    </div>
  );
}
