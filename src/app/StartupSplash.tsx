// The start-up splash: the logo's sun rises, the path draws itself, the title zooms
// in; the host is asked to show the window as soon as it has painted.
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { hostCommands, isInHost } from '../host/host';
import { logRecovered } from './diagnostics';

const PHASE_A = 1400;
const PHASE_B = 700;
const TITLE_DELAY = 1400;
const AFTER_TITLE = 400;
const LATEST_LEAVE = 2500;
const SECOND_LEAVE = 6000;
const FADE_OUT = 240;
const ROUTE = 'M 28 178 Q 60 168 78 158 Q 102 146 120 138 Q 132 132 134 118';

let shownOnce = false;

function peakSize(): number {
  const side = Math.min(window.innerWidth, window.innerHeight);
  return Math.max(153, Math.min(323, Math.round(0.68 * side)));
}

/**
 * Drawn before the core and the plan have loaded, so the window is shown at once; it
 * leaves on a click, or once its time is up and the plan context is `ready`.
 */
export function StartupSplash({ ready }: { ready: boolean }) {
  const [phase, setPhase] = useState<'in' | 'due' | 'leaving' | 'gone'>(() =>
    window.location.pathname.startsWith('/print') ? 'gone' : 'in',
  );
  const [vars, setVars] = useState<CSSProperties>({});
  const growth = useRef<SVGPathElement>(null);
  const due = () => setPhase((p) => (p === 'in' ? 'due' : p));
  const skip = () => setPhase((p) => (p === 'in' || p === 'due' ? 'leaving' : p));
  const shown = phase === 'due' && ready ? 'leaving' : phase;

  useLayoutEffect(() => {
    let length = 126;
    try {
      length = growth.current?.getTotalLength() ?? length;
    } catch (e) {
      logRecovered('StartupSplash.pathLength', e);
    }
    const ms = (n: number) => `${Math.round(n)}ms`;
    setVars({
      '--vel-phase-a': ms(PHASE_A),
      '--vel-phase-b': ms(PHASE_B),
      '--vel-title-delay': ms(TITLE_DELAY),
      '--vel-sun-depth': '74px',
      '--vel-rays-dur': ms(0.6 * PHASE_A),
      '--vel-rays-delay': ms(0.4 * PHASE_A),
      '--vel-draw-dur': ms(0.84 * PHASE_A),
      '--vel-draw-delay': ms(0.16 * PHASE_A),
      '--vel-dot0-delay': ms(0.3 * PHASE_A),
      '--vel-dot1-delay': ms(0.52 * PHASE_A),
      '--vel-dot2-delay': ms(0.72 * PHASE_A),
      '--vel-dest-delay': ms(0.9 * PHASE_A),
      '--vel-path-len': String(length),
      '--vel-peak-px': `${peakSize()}px`,
    } as CSSProperties);
  }, []);

  useEffect(() => {
    if (phase === 'gone') return;
    // Asked once per window. Passive effects run after the browser has painted the
    // commit, and before the core's start-up work can hold the page thread, so the
    // window is shown with the splash on it.
    if (!shownOnce && isInHost()) {
      shownOnce = true;
      hostCommands.showMainWindow().catch((e: unknown) => logRecovered('StartupSplash.showMainWindow', e));
    }
  }, []); // eslint-disable-line react-hooks/exhaustive-deps -- once, at the first paint

  useEffect(() => {
    const a = setTimeout(due, LATEST_LEAVE);
    const b = setTimeout(due, SECOND_LEAVE);
    return () => {
      clearTimeout(a);
      clearTimeout(b);
    };
  }, []);

  useEffect(() => {
    if (shown !== 'leaving') return;
    const t = setTimeout(() => setPhase('gone'), FADE_OUT);
    return () => clearTimeout(t);
  }, [shown]);

  if (shown === 'gone') return null;
  return (
    <div
      className={`vel-splash${shown === 'leaving' ? ' vel-splash-leaving' : ''}`}
      style={vars}
      data-testid="splash"
      onClick={skip}
    >
      <div className="vel-splash-iconwrap">
        <div className="vel-splash-shadow" aria-hidden="true" />
        <svg className="vel-splash-logo" viewBox="0 0 200 200" role="img" aria-label="Vel — horizon and path">
          <defs>
            <linearGradient id="vel-splash-sky" x1="0" y1="0" x2="0" y2="1">
              <stop offset="0" stopColor="#fde68a" />
              <stop offset="0.45" stopColor="#fdba74" />
              <stop offset="1" stopColor="#70c2b8" />
            </linearGradient>
            <linearGradient id="vel-splash-sun" x1="0" y1="0" x2="0" y2="1">
              <stop offset="0" stopColor="#fef9c3" />
              <stop offset="1" stopColor="#f59e0b" />
            </linearGradient>
            <clipPath id="vel-splash-clip">
              <rect x="6" y="6" width="188" height="188" rx="36" />
            </clipPath>
          </defs>
          <rect x="6" y="6" width="188" height="188" rx="36" fill="url(#vel-splash-sky)" />
          <g clipPath="url(#vel-splash-clip)">
            <g className="vel-sun-group">
              <g className="vel-rays" stroke="rgba(254,243,199,0.65)" strokeWidth="2.2" strokeLinecap="round">
                <path d="M134 76v-10M104 88l-7-7M164 88l7-7M92 118H82M176 118h10" />
              </g>
              <circle cx="134" cy="118" r="30" fill="url(#vel-splash-sun)" />
              <circle cx="134" cy="118" r="30" fill="none" stroke="rgba(255,255,255,0.25)" strokeWidth="1.5" />
            </g>
            <path d="M6 150 Q 60 120 110 148 T 194 140 V194 H6z" fill="rgba(15,118,110,0.5)" />
            <path d="M6 172 Q 70 150 130 170 T 194 166 V194 H6z" fill="rgba(15,118,110,0.85)" />
            <path d={ROUTE} fill="none" stroke="#c8840e" strokeWidth="5.5" strokeLinecap="round" />
            <path
              ref={growth}
              className="vel-growth"
              d={ROUTE}
              fill="none"
              stroke="#0f766e"
              strokeWidth="3.25"
              strokeLinecap="round"
            />
            <circle className="vel-dot vel-dot-0" cx="28" cy="178" r="5" fill="#0f766e" />
            <circle className="vel-dot vel-dot-1" cx="78" cy="158" r="4.5" fill="#0f766e" />
            <circle className="vel-dot vel-dot-2" cx="120" cy="138" r="4.5" fill="#0f766e" />
            <circle className="vel-dest" cx="134" cy="118" r="7" fill="#0f766e" stroke="#c8840e" strokeWidth="2.5" />
          </g>
        </svg>
      </div>
      <h1
        className="vel-splash-word vel-splash-title"
        onAnimationEnd={(e) => {
          if (e.animationName === 'vel-title-zoom') setTimeout(due, AFTER_TITLE);
        }}
      >
        Vel
      </h1>
      <p className="vel-splash-tagline">Planning the horizon</p>
      <span className="vel-skip">Click to skip</span>
    </div>
  );
}
