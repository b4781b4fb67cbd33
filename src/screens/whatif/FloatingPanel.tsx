// A non-modal panel that floats above the page and can be dragged by its title bar;
// its position is remembered per panel id.
import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { Icon } from '../../components';
import {
  clampPanel,
  rememberPanelPosition,
  startPanelPosition,
  storedPanelPosition,
  type Point,
} from './floatingPanelPosition';

export interface FloatingPanelProps {
  id: string;
  title: string;
  onClose: () => void;
  anchor?: 'left' | 'right';
  top?: number;
  placement?: 'top' | 'bottom';
  maxHeightPct?: number;
  inset?: number;
  width?: number;
  headerExtra?: ReactNode;
  trainingId?: string;
  children: ReactNode;
}

export function FloatingPanel({
  id,
  title,
  onClose,
  anchor = 'right',
  top = 120,
  placement = 'top',
  maxHeightPct,
  inset = 16,
  width = 320,
  headerExtra,
  trainingId,
  children,
}: FloatingPanelProps) {
  const ref = useRef<HTMLDivElement>(null);
  const [stored] = useState(() => storedPanelPosition(id));
  const [at, setAt] = useState<Point>(() => stored ?? startPanelPosition(anchor, inset, width, top, window.innerWidth));
  const placed = useRef(stored !== null || placement === 'top');
  const drag = useRef<{ dx: number; dy: number } | null>(null);

  const clampNow = (p: Point) =>
    clampPanel(p, width, ref.current?.offsetHeight ?? 0, window.innerWidth, window.innerHeight);

  // Every layout may change the panel's height: the position is held on screen after each
  // (it converges: a clamped position clamps to itself).
  // eslint-disable-next-line react-hooks/exhaustive-deps
  useLayoutEffect(() => {
    let next = at;
    if (!placed.current) {
      placed.current = true;
      next = { x: at.x, y: window.innerHeight - (ref.current?.offsetHeight ?? 0) - 16 };
    }
    next = clampNow(next);
    if (next.x !== at.x || next.y !== at.y) {
      setAt(next);
      rememberPanelPosition(id, next);
    }
  });
  useEffect(() => {
    const onResize = () => setAt((p) => clampNow(p));
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const maxHeight = Math.min(
    window.innerHeight - at.y - 16,
    maxHeightPct ? (window.innerHeight * maxHeightPct) / 100 : Infinity,
  );
  return (
    <div
      ref={ref}
      role="dialog"
      aria-modal="false"
      aria-label={title}
      data-training-id={trainingId}
      className="fixed z-40 flex flex-col overflow-hidden rounded-lg border border-slate-300 bg-white shadow-xl"
      style={{ left: at.x, top: at.y, width, maxHeight }}
      onKeyDown={(e) => {
        if (e.key === 'Escape') {
          e.stopPropagation();
          onClose();
        }
      }}
    >
      <div
        title="Drag to move"
        className="flex cursor-move items-center gap-2 border-b border-slate-200 bg-slate-50 px-3 py-2"
        onPointerDown={(e) => {
          if (e.button !== 0 || (e.target as Element).closest('button, a, input, select, textarea')) return;
          e.currentTarget.setPointerCapture?.(e.pointerId);
          drag.current = { dx: e.clientX - at.x, dy: e.clientY - at.y };
        }}
        onPointerMove={(e) => {
          if (drag.current) setAt(clampNow({ x: e.clientX - drag.current.dx, y: e.clientY - drag.current.dy }));
        }}
        onPointerUp={() => {
          if (drag.current) rememberPanelPosition(id, at);
          drag.current = null;
        }}
        onPointerCancel={() => {
          if (drag.current) rememberPanelPosition(id, at);
          drag.current = null;
        }}
      >
        <Icon name="grip-vertical" size={14} className="text-slate-400" />
        <span className="flex-1 text-sm font-semibold text-slate-800">{title}</span>
        {headerExtra}
        <button
          type="button"
          aria-label={`Close ${title}`}
          className="rounded px-1 text-slate-500 hover:bg-slate-200"
          onClick={onClose}
        >
          ✕
        </button>
      </div>
      <div className="overflow-y-auto p-3">{children}</div>
    </div>
  );
}
