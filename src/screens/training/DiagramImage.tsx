// A step's picture, filling its box. Built-in diagrams (SVG files under
// /training-images/) are drawn inline so that one named part can be lit and the rest
// dimmed; anything else — a course's own picture, an SVG included — is only ever an
// <img>, so no markup from a course file reaches the page.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { logRecovered } from '../../app/diagnostics';
import { isInlineDiagram } from '../../training/callout';

/** The opacity of the parts that are not lit. */
export const DIMMED_PART_OPACITY = 0.18;
const PART_TRANSITION = 'opacity 220ms ease';

/** Each built-in diagram's text, fetched once per window and kept for its life. */
const fetched = new Map<string, Promise<void>>();
const ready = new Map<string, string>();
/** Addresses that could not be fetched or read: shown as plain images from then on. */
const unusable = new Set<string>();

function fetchDiagram(address: string): Promise<void> {
  let pending = fetched.get(address);
  if (!pending) {
    pending = fetch(address, { credentials: 'same-origin' })
      .then(async (r) => {
        const type = r.headers.get('content-type') ?? '';
        if (!r.ok || !type.includes('svg')) throw new Error(`The diagram could not be read (${r.status} ${type}).`);
        ready.set(address, await r.text());
      })
      .catch((e: unknown) => {
        unusable.add(address);
        logRecovered('DiagramImage.fetchDiagram', e, address);
      });
    fetched.set(address, pending);
  }
  return pending;
}

/**
 * The drawing as a node of this document. Our own files carry no script, but the
 * parse drops anything active all the same, so inlining cannot run code.
 */
function parseDiagram(text: string): SVGSVGElement | null {
  const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
  const root = doc.documentElement;
  if (root.nodeName !== 'svg' || doc.querySelector('parsererror')) return null;
  for (const el of Array.from(root.querySelectorAll('script, foreignObject, iframe, object, embed'))) el.remove();
  for (const el of [root, ...Array.from(root.querySelectorAll('*'))]) {
    for (const a of Array.from(el.attributes)) {
      const name = a.name.toLowerCase();
      const href = name === 'href' || name === 'xlink:href';
      if (name.startsWith('on') || (href && !a.value.startsWith('#'))) el.removeAttribute(a.name);
    }
  }
  const svg = document.importNode(root, true) as unknown as SVGSVGElement;
  svg.setAttribute('width', '100%');
  svg.setAttribute('height', '100%');
  svg.setAttribute('preserveAspectRatio', 'xMidYMid meet');
  return svg;
}

export function DiagramImage({ src, highlight, alt }: { src: string; highlight?: string; alt?: string }) {
  const inline = isInlineDiagram(src);
  const [, setArrivals] = useState(0);
  const box = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!inline || ready.has(src) || unusable.has(src)) return;
    let live = true;
    void fetchDiagram(src).then(() => live && setArrivals((n) => n + 1));
    return () => {
      live = false;
    };
  }, [src, inline]);

  const text = inline && !unusable.has(src) ? (ready.get(src) ?? null) : null;
  // Parsed once per text; lighting a part only changes opacities.
  const svg = useMemo(() => (text === null ? null : parseDiagram(text)), [text]);

  useLayoutEffect(() => {
    if (svg) box.current?.replaceChildren(svg);
  }, [svg]);

  useLayoutEffect(() => {
    if (!svg) return;
    for (const part of Array.from(svg.querySelectorAll<SVGElement>('[data-diagram-part]'))) {
      const lit = !highlight || part.getAttribute('data-diagram-part') === highlight;
      part.style.transition = PART_TRANSITION;
      part.style.opacity = lit ? '1' : String(DIMMED_PART_OPACITY);
    }
  }, [svg, highlight]);

  if (!svg)
    return <img src={src} alt={alt ?? ''} className="h-full w-full object-contain" data-testid="diagram-image" />;
  return (
    <div
      ref={box}
      role="img"
      aria-label={alt ?? ''}
      className="h-full w-full"
      data-testid="diagram-image"
      data-diagram-src={src}
      data-diagram-highlight={highlight ?? ''}
    />
  );
}
