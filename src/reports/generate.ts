// Generating a document from a screen: the letterhead and client are read fresh, the
// request goes to the report worker (made on first use; the PDF writer is not part of
// the first page load), and the finished bytes come back as a PDF blob.
import type { ReportRequest } from './documents';
import { readReportBranding } from './kit/branding';
import type { ReportSetting } from './kit/elements';
import { clientNameOf } from '../state/ClientPrompts';
import { readWorkspaceFolder } from '../storage/firmDefaults';

/** The letterhead in force and the client folder of the open plan (none outside the practice folder). */
export async function readReportSetting(openPlanPath: string | null): Promise<ReportSetting> {
  const folder = readWorkspaceFolder();
  const clientName = openPlanPath ? clientNameOf(folder, openPlanPath, '') : '';
  return { branding: await readReportBranding(folder), clientName: clientName || null };
}

let worker: Worker | null = null;
let counter = 0;
const pending = new Map<number, { resolve: (b: ArrayBuffer) => void; reject: (e: Error) => void }>();

function failAll(message: string): void {
  for (const p of pending.values()) p.reject(new Error(message));
  pending.clear();
  worker?.terminate();
  worker = null;
}

function reportWorker(): Worker {
  if (worker) return worker;
  const w = new Worker(new URL('../workers/reportWriter.worker.ts', import.meta.url), { type: 'module' });
  w.onmessage = (event: MessageEvent<{ requestId: number; bytes?: ArrayBuffer; error?: string }>) => {
    const p = pending.get(event.data.requestId);
    if (!p) return;
    pending.delete(event.data.requestId);
    if (event.data.bytes) p.resolve(event.data.bytes);
    else p.reject(new Error(event.data.error ?? 'The report could not be written.'));
  };
  w.onerror = (event) => {
    event.preventDefault();
    failAll(event.message || 'The report worker stopped.');
  };
  worker = w;
  return w;
}

async function writeOnPage(request: ReportRequest): Promise<ArrayBuffer> {
  const { writeReport } = await import('./writer');
  return writeReport(request);
}

/** The document as a PDF blob: written in the report worker, or on the page when no worker can be made. */
export async function generateReport(request: ReportRequest): Promise<Blob> {
  let w: Worker | null = null;
  try {
    w = reportWorker();
  } catch {
    w = null;
  }
  const bytes = w
    ? await new Promise<ArrayBuffer>((resolve, reject) => {
        const requestId = ++counter;
        pending.set(requestId, { resolve, reject });
        w.postMessage({ requestId, request });
      })
    : await writeOnPage(request);
  return new Blob([bytes], { type: 'application/pdf' });
}
