// PDF pages drawn to canvases by pdf.js, whose worker is served from the app's own
// assets. Pages are drawn without annotation or text layers.
import { useEffect, useRef, useState } from 'react';
import { GlobalWorkerOptions, getDocument, type PDFDocumentProxy } from 'pdfjs-dist';
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';

GlobalWorkerOptions.workerSrc = workerUrl;

export type PdfLoad = { state: 'loading' } | { state: 'failed' } | { state: 'ready'; doc: PDFDocumentProxy };

/** Reads the document at `url`; the proxy is destroyed when the address changes or the caller goes. */
export function usePdfDocument(url: string | null): PdfLoad {
  const [load, setLoad] = useState<{ url: string | null; load: PdfLoad }>({ url: null, load: { state: 'loading' } });
  useEffect(() => {
    if (!url) return;
    // The desktop page's policy admits no eval; pdf.js is told so rather than finding out.
    const task = getDocument({ url, isEvalSupported: false });
    let alive = true;
    task.promise.then(
      (doc) => alive && setLoad({ url, load: { state: 'ready', doc } }),
      () => alive && setLoad({ url, load: { state: 'failed' } }),
    );
    return () => {
      alive = false;
      void task.destroy();
    };
  }, [url]);
  return load.url === url ? load.load : { state: 'loading' };
}

/** One page at `scale`, drawn with `pixelRatio` device pixels per CSS pixel; `onDone` once drawn or failed. */
export function PdfPage({
  doc,
  pageNumber,
  scale,
  pixelRatio = typeof window === 'undefined' ? 1 : window.devicePixelRatio || 1,
  onDone,
  className,
}: {
  doc: PDFDocumentProxy;
  pageNumber: number;
  scale: number;
  pixelRatio?: number;
  onDone?: () => void;
  className?: string;
}) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const done = useRef(onDone);
  useEffect(() => {
    done.current = onDone;
  }, [onDone]);
  useEffect(() => {
    let cancelled = false;
    let task: ReturnType<Awaited<ReturnType<PDFDocumentProxy['getPage']>>['render']> | null = null;
    (async () => {
      try {
        const page = await doc.getPage(pageNumber);
        if (cancelled || !canvas.current) return;
        const viewport = page.getViewport({ scale });
        const el = canvas.current;
        el.width = Math.floor(viewport.width * pixelRatio);
        el.height = Math.floor(viewport.height * pixelRatio);
        el.style.width = `${Math.floor(viewport.width)}px`;
        el.style.height = `${Math.floor(viewport.height)}px`;
        task = page.render({
          canvas: el,
          viewport,
          transform: pixelRatio === 1 ? undefined : [pixelRatio, 0, 0, pixelRatio, 0, 0],
        });
        await task.promise;
        if (!cancelled) done.current?.();
      } catch {
        // A page that cannot be drawn still counts, so printing is never held up by it.
        if (!cancelled) done.current?.();
      }
    })();
    return () => {
      cancelled = true;
      task?.cancel();
    };
  }, [doc, pageNumber, scale, pixelRatio]);
  return <canvas ref={canvas} className={className} data-page={pageNumber} />;
}
