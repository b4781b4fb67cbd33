// The step's picture and call-out box over the main window, placed on a 9 by 9 grid
// of the window inset by 1 rem. A course's own colours and font reach the page only as
// single style properties, and only when the browser reads them as a colour or a font.
import { useState, type CSSProperties } from 'react';
import { localStore } from '../../storage/keys';
import {
  calloutGridArea,
  calloutParagraphs,
  GRID_SIZE,
  imageGridArea,
  nextOverlaySwitch,
  readCalloutEnabled,
  stepHasMainPicture,
  stepHasOverlay,
  writeCalloutEnabled,
  type GridArea,
  type OverlaySwitch,
} from '../../training/callout';
import type { ActiveStepView, RunnerState } from '../../training/runner';
import { DiagramImage } from './DiagramImage';

const DEFAULT_BG = 'rgba(15, 23, 42, 0.95)';
const DEFAULT_TEXT = '#ffffff';
const DEFAULT_FONT_PX = 12;
const HIDE_TIP = 'Hide the floating training callout';

/** A value of a course file used as one style property, or the default when the browser would not read it so. */
function cssValue(property: string, value: string | undefined, fallback?: string): string | undefined {
  if (value === undefined || value.trim() === '') return fallback;
  if (typeof CSS === 'undefined' || typeof CSS.supports !== 'function') return fallback;
  return CSS.supports(property, value) ? value : fallback;
}

function gridStyle(area: GridArea): CSSProperties {
  return {
    gridRow: area.gridRow,
    gridColumn: area.gridColumn,
    justifySelf: area.fill ? 'stretch' : area.justifySelf,
    alignSelf: area.fill ? 'stretch' : area.alignSelf,
  };
}

const GRID: CSSProperties = {
  position: 'fixed',
  inset: '1rem',
  display: 'grid',
  gridTemplateRows: `repeat(${GRID_SIZE}, minmax(0, 1fr))`,
  gridTemplateColumns: `repeat(${GRID_SIZE}, minmax(0, 1fr))`,
  pointerEvents: 'none',
};

const VERTICAL: Record<string, CSSProperties['justifyContent']> = {
  top: 'flex-start',
  middle: 'center',
  bottom: 'flex-end',
};

function CalloutBox({ step, onHide }: { step: ActiveStepView; onHide: () => void }) {
  const area = calloutGridArea(step.calloutPosition, step.calloutPositionB);
  const color = cssValue('color', step.calloutTextColor, DEFAULT_TEXT)!;
  const style: CSSProperties = {
    ...gridStyle(area),
    pointerEvents: 'auto',
    backgroundColor: cssValue('background-color', step.calloutBg, DEFAULT_BG),
    color,
    border: step.calloutBorder ? '2px solid' : undefined,
    borderColor: step.calloutBorder ? color : undefined,
    fontFamily: cssValue('font-family', step.calloutFontFamily),
    ...(area.fill ? {} : { width: '20rem', maxWidth: 'calc(100vw - 2rem)', minHeight: '8rem' }),
  };
  const fontSize = step.calloutFontSize && step.calloutFontSize > 0 ? step.calloutFontSize : DEFAULT_FONT_PX;
  return (
    <div
      className="relative flex flex-col rounded-xl p-4 pr-8 shadow-2xl"
      style={{ ...style, justifyContent: VERTICAL[step.calloutVerticalAlign ?? 'top'] }}
      data-testid="training-callout-box"
      data-grid-row={area.gridRow}
      data-grid-column={area.gridColumn}
    >
      <button
        type="button"
        className="absolute top-1.5 right-2 rounded px-1 text-sm opacity-80 hover:opacity-100"
        style={{ color }}
        title={HIDE_TIP}
        aria-label={HIDE_TIP}
        onClick={onHide}
      >
        ✕
      </button>
      <div className="overflow-y-auto" style={{ maxHeight: '14rem' }}>
        {calloutParagraphs(step.calloutText ?? '').map((p, i) => (
          <p
            key={i}
            className="my-1 leading-relaxed whitespace-pre-line"
            style={{ fontSize: `${fontSize}px`, opacity: 0.8, textAlign: step.calloutTextAlign ?? 'left' }}
          >
            {p}
          </p>
        ))}
      </div>
    </div>
  );
}

/** The overlay of the main window, drawn from the runner's step on show (with the runner's other indicators). */
export function TrainingCallout({
  activeStep,
  session,
  calloutTestToken,
}: Pick<RunnerState, 'activeStep' | 'session' | 'calloutTestToken'>) {
  const [sw, setSw] = useState<OverlaySwitch>(() => ({ on: readCalloutEnabled(localStore()), hiddenByUser: false }));
  // What the switch last saw: the run, the call-out test counter and the step.
  const running = session !== null;
  const [seen, setSeen] = useState({ running, calloutTestToken, activeStep });
  if (seen.running !== running || seen.calloutTestToken !== calloutTestToken || seen.activeStep !== activeStep) {
    const testing = seen.calloutTestToken !== calloutTestToken;
    let next = sw;
    // A new run, or a call-out test, forgets that the user hid the overlay.
    if ((running && !seen.running) || testing) next = nextOverlaySwitch(next, { kind: 'run-started' });
    if (activeStep && (activeStep !== seen.activeStep || testing))
      next = nextOverlaySwitch(next, { kind: 'step-shown', showable: stepHasOverlay(activeStep) || testing });
    setSeen({ running, calloutTestToken, activeStep });
    if (next !== sw) setSw(next);
  }

  const userSet = (on: boolean) => {
    writeCalloutEnabled(localStore(), on);
    setSw((s) => nextOverlaySwitch(s, { kind: 'user-set', on }));
  };

  if (!activeStep) return null;
  const showable = stepHasOverlay(activeStep);
  if (!sw.on) {
    if (!showable) return null;
    return (
      <button
        type="button"
        className="fixed bottom-4 left-4 z-40 animate-pulse rounded-full bg-red-600 px-4 py-1.5 text-sm font-medium text-white shadow-lg"
        title="Show the floating training callout"
        onClick={() => userSet(true)}
        data-testid="training-callout-show"
      >
        🎥 Show callout
      </button>
    );
  }
  const picture = stepHasMainPicture(activeStep) ? activeStep.imageSrc! : null;
  const hasText = Boolean(activeStep.calloutText?.trim());
  return (
    <>
      {picture && (
        <div style={{ ...GRID, zIndex: 30 }} data-testid="training-callout-grid">
          <div
            className="overflow-hidden rounded-2xl bg-white p-2 shadow-2xl"
            style={{ ...gridStyle(imageGridArea(activeStep.imageGridA, activeStep.imageGridB)), pointerEvents: 'auto' }}
            data-testid="training-callout-picture"
          >
            <DiagramImage src={picture} highlight={activeStep.imageHighlight} alt={activeStep.title} />
          </div>
        </div>
      )}
      {hasText ? (
        <div style={{ ...GRID, zIndex: 40 }}>
          <CalloutBox step={activeStep} onHide={() => userSet(false)} />
        </div>
      ) : (
        picture && (
          <button
            type="button"
            className="fixed top-3 right-3 z-40 grid h-7 w-7 place-items-center rounded-full bg-slate-900/80 text-xs text-white shadow"
            title={HIDE_TIP}
            aria-label={HIDE_TIP}
            onClick={() => userSet(false)}
          >
            ✕
          </button>
        )
      )}
    </>
  );
}
