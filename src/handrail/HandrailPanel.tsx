// One Handrail stop drawn as a line-drawing panel; the balloons open their cards.
import { createElement, useEffect, useMemo, useState, type KeyboardEvent } from 'react';
import { logError } from '../app/diagnostics';
import { drawPanel, fontScaleOf, PANEL_HEIGHT, PANEL_WIDTH, type PanelDrawing, type Shape } from './panelGeometry';
import type { HandrailPost } from './types';
import './handrail.css';

const rootFontScale = () =>
  typeof document === 'undefined' ? 1 : fontScaleOf(parseFloat(getComputedStyle(document.documentElement).fontSize));

/** The window's text scale, read again whenever the root's text size changes. */
export function useFontScale(): number {
  const [scale, setScale] = useState(rootFontScale);
  useEffect(() => {
    const observer = new MutationObserver(() => setScale(rootFontScale()));
    observer.observe(document.documentElement, { attributes: true, attributeFilter: ['data-fontsize'] });
    return () => observer.disconnect();
  }, []);
  return scale;
}

/** Bumps once the panel's typeface has loaded, so text measured before it is measured again. */
function useFontsReady(): number {
  const [ready, setReady] = useState(0);
  useEffect(() => {
    let live = true;
    document.fonts?.ready.then(() => live && setReady(1)).catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);
  return ready;
}

const renderShape = (shape: Shape, key: number) => createElement(shape.tag, { key, ...shape.attrs }, shape.text);

function activate(handler: (() => void) | undefined) {
  return {
    onClick: handler,
    onKeyDown: (e: KeyboardEvent) => {
      if (e.key === 'Enter' || e.key === ' ') {
        e.preventDefault();
        handler?.();
      }
    },
  };
}

export function HandrailPanel({
  post,
  onThought,
  onSpeech,
  balloons = true,
}: {
  post: HandrailPost;
  onThought?: () => void;
  onSpeech?: () => void;
  balloons?: boolean;
}) {
  const fontScale = useFontScale();
  const fontsReady = useFontsReady();
  const drawn = useMemo((): PanelDrawing | { error: unknown } => {
    try {
      return drawPanel(post, { fontScale, balloons });
    } catch (error) {
      return { error };
    }
    // The typeface's arrival changes measured widths.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [post, fontScale, balloons, fontsReady]);
  const failed = 'error' in drawn ? drawn.error : undefined;
  useEffect(() => {
    if (failed !== undefined) logError('Handrail.drawPanel', failed, post.id);
  }, [failed, post.id]);

  if ('error' in drawn)
    return (
      <div className="p-4 text-sm" data-testid="handrail-panel" role="alert">
        This panel could not be drawn.
      </div>
    );
  return (
    <div data-testid="handrail-panel">
      <svg viewBox={`0 0 ${PANEL_WIDTH} ${PANEL_HEIGHT}`} width="100%" role="img" aria-label={drawn.title}>
        <title>{drawn.title}</title>
        <g>
          {drawn.shapes.map(renderShape)}
          {drawn.balloons.map((balloon) => (
            <g
              key={balloon.kind}
              className="mark"
              role="button"
              tabIndex={0}
              aria-label={balloon.label}
              data-testid={`handrail-${balloon.kind}`}
              {...activate(balloon.kind === 'thought' ? onThought : onSpeech)}
            >
              {balloon.shapes.map(renderShape)}
            </g>
          ))}
        </g>
      </svg>
    </div>
  );
}
