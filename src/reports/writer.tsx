// The PDF writer and the document builders, loaded only when a document is first
// generated (in the report worker, or on the page when no worker can be made). The
// symbol face is served from the app's own assets, taken from @fontsource/dejavu-sans.
import { pdf } from '@react-pdf/renderer';
import bold from '@fontsource/dejavu-sans/files/dejavu-sans-latin-700-normal.woff?url';
import boldItalic from '@fontsource/dejavu-sans/files/dejavu-sans-latin-700-italic.woff?url';
import italic from '@fontsource/dejavu-sans/files/dejavu-sans-latin-400-italic.woff?url';
import regular from '@fontsource/dejavu-sans/files/dejavu-sans-latin-400-normal.woff?url';
import { registerReportFonts } from './kit/styles';
import { reportDocument, type ReportRequest } from './documents';

/** The document's bytes. */
export async function writeReport(request: ReportRequest): Promise<ArrayBuffer> {
  // Addresses are made absolute: a worker resolves them against its own script's address.
  const base = typeof location === 'undefined' ? undefined : location.origin;
  const at = (path: string) => (base ? new URL(path, base).href : path);
  registerReportFonts({ regular: at(regular), bold: at(bold), italic: at(italic), boldItalic: at(boldItalic) });
  const blob = await pdf(reportDocument(request)).toBlob();
  return blob.arrayBuffer();
}
