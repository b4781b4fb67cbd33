// The report worker: lays out one PDF document per request off the page thread, so
// the screens stay usable while a long document is written.
import { writeReport } from '../reports/writer';
import type { ReportRequest } from '../reports/documents';
import { errorText } from './protocol';

self.onmessage = async (event: MessageEvent<{ requestId: number; request: ReportRequest }>) => {
  const { requestId, request } = event.data;
  try {
    const bytes = await writeReport(request);
    self.postMessage({ requestId, bytes }, { transfer: [bytes] });
  } catch (e) {
    self.postMessage({ requestId, error: errorText(e) });
  }
};
