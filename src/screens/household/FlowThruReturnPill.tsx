// While an heir's plan is open the window is framed in red and a pill offers the way
// back to the household plan it came from. The pill can be dragged out of the way; its
// place is kept for the next heir plan.
import { useEffect, useRef, useState, type PointerEvent, type RefObject } from 'react';
import { logRecovered } from '../../app/diagnostics';
import { buildExamplePlan, isExampleFlowThruPath } from '../../core/plan';
import { fileHost } from '../../storage';
import { usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { switchFlowThruFile, trustedRootPlanPath } from './flowThru';
import {
  clampPillPosition,
  isDragMove,
  readPillPosition,
  writePillPosition,
  type Point,
  type Size,
} from './flowThruIndicator';

const FRAME = 'inset 0 0 0 6px rgba(220, 38, 38, 0.55), inset 0 0 60px rgba(220, 38, 38, 0.3)';

interface Drag {
  pointerId: number;
  start: Point;
  origin: Point;
  moving: boolean;
}

/** The pill's place: stored, dragged, and kept inside the window as it is resized. */
function usePillPlace(pill: RefObject<HTMLElement | null>) {
  const [place, setPlace] = useState<Point | null>(() => readPillPosition());
  const [view, setView] = useState<Size>(() => ({ width: window.innerWidth, height: window.innerHeight }));
  const [size, setSize] = useState<Size>({ width: 0, height: 0 });
  const drag = useRef<Drag | null>(null);
  // A press that ended a drag must not also return to the household plan.
  const swallowClick = useRef(false);

  useEffect(() => {
    const el = pill.current;
    const onResize = () => setView({ width: window.innerWidth, height: window.innerHeight });
    const observer = new ResizeObserver(() => {
      const r = el?.getBoundingClientRect();
      if (r) setSize({ width: r.width, height: r.height });
    });
    if (el) observer.observe(el);
    window.addEventListener('resize', onResize);
    return () => {
      observer.disconnect();
      window.removeEventListener('resize', onResize);
    };
  }, [pill]);

  const fit = (p: Point): Point => clampPillPosition(p, view, size);

  const onPointerDown = (e: PointerEvent<HTMLElement>) => {
    if (e.button !== 0 || !pill.current) return;
    swallowClick.current = false;
    // Held from the press on, so a quick drag that leaves the pill at once still moves it.
    e.currentTarget.setPointerCapture?.(e.pointerId);
    const r = pill.current.getBoundingClientRect();
    drag.current = {
      pointerId: e.pointerId,
      start: { x: e.clientX, y: e.clientY },
      origin: { x: r.left, y: r.top },
      moving: false,
    };
  };
  const onPointerMove = (e: PointerEvent<HTMLElement>) => {
    const d = drag.current;
    if (!d || d.pointerId !== e.pointerId) return;
    const at = { x: e.clientX, y: e.clientY };
    if (!d.moving) {
      if (!isDragMove(d.start, at)) return;
      d.moving = true;
    }
    setPlace(fit({ x: d.origin.x + at.x - d.start.x, y: d.origin.y + at.y - d.start.y }));
  };
  const onPointerUp = (e: PointerEvent<HTMLElement>) => {
    const d = drag.current;
    if (!d || d.pointerId !== e.pointerId) return;
    drag.current = null;
    if (!d.moving) return;
    swallowClick.current = true;
    const last = fit({ x: d.origin.x + e.clientX - d.start.x, y: d.origin.y + e.clientY - d.start.y });
    setPlace(last);
    writePillPosition(last);
  };
  const onPointerCancel = () => {
    drag.current = null;
  };
  const takeClick = () => {
    const swallowed = swallowClick.current;
    swallowClick.current = false;
    return !swallowed;
  };
  return {
    place: place && fit(place),
    handlers: { onPointerDown, onPointerMove, onPointerUp, onPointerCancel },
    takeClick,
  };
}

export function FlowThruReturnPill() {
  const origin = usePlanStore().plan.meta.flowThruOf;
  if (!origin) return null;
  return <ReturnPill rootPath={origin.rootPath} />;
}

function ReturnPill({ rootPath }: { rootPath: string }) {
  const core = useCore();
  const { plan, openDoc, openDocument, noteDiskHash } = usePlanStore();
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const pill = useRef<HTMLButtonElement>(null);
  const { place, handlers, takeClick } = usePillPlace(pill);

  const back = async () => {
    setMessage(null);
    if (isExampleFlowThruPath(rootPath)) {
      openDocument(buildExamplePlan(core, 'flowthru-root-couple'), { path: null });
      return;
    }
    if (!fileHost().available()) {
      setMessage('Returning to the root plan needs the desktop app — it reopens the linked file on your machine.');
      return;
    }
    if (!openDoc.path) return;
    setBusy(true);
    try {
      const toPath = await trustedRootPlanPath(core, openDoc.path, rootPath);
      if (!toPath) return;
      const out = await switchFlowThruFile(core, { fromPath: openDoc.path, fromPlan: plan, toPath });
      openDocument(out.plan, { path: out.path });
      noteDiskHash(out.diskHash);
    } catch (e) {
      logRecovered('flowthru-return', e);
      setMessage(
        e instanceof Error && e.message
          ? e.message
          : "Couldn't return to the root plan — see the error log for details.",
      );
    } finally {
      setBusy(false);
    }
  };

  const style = place ? { left: place.x, top: place.y } : { left: 24, bottom: 24 };
  return (
    <>
      <div
        aria-hidden
        data-testid="flowthru-frame"
        className="pointer-events-none fixed inset-0 z-40 print:hidden"
        style={{ boxShadow: FRAME }}
      />
      <div className="fixed z-50 print:hidden" style={style}>
        {message && (
          <p
            role="status"
            // Above the pill, unless it has been dragged to the top edge where that would be off-screen.
            className={`absolute left-0 m-0 w-max max-w-sm rounded bg-white px-2 py-1 text-xs text-red-700 shadow ${
              place && place.y < 80 ? 'top-full mt-1' : 'bottom-full mb-1'
            }`}
          >
            {message}
          </p>
        )}
        <button
          ref={pill}
          type="button"
          data-training-id="training-flowthru-return-pill"
          title="Drag to reposition; click to return to your root plan"
          disabled={busy}
          className="cursor-grab touch-none rounded-full bg-red-600 px-4 py-2 text-sm font-semibold whitespace-nowrap text-white shadow-lg select-none active:cursor-grabbing disabled:opacity-60"
          {...handlers}
          onClick={() => {
            if (takeClick()) void back();
          }}
        >
          {busy ? 'Returning…' : '↩ Return to root plan'}
        </button>
      </div>
    </>
  );
}
