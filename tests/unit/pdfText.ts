// Writing a document with the real PDF writer and reading it back with poppler's
// pdftotext, pdfinfo and pdftoppm, as a client's PDF reader would show it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { renderToBuffer } from '@react-pdf/renderer';
import type { ReactElement } from 'react';
import type { ReportBranding } from '../../src/reports/kit/branding';
import { registerReportFonts } from '../../src/reports/kit/styles';

const fontDir = new URL('../../node_modules/@fontsource/dejavu-sans/files/', import.meta.url).pathname;
registerReportFonts({
  regular: `${fontDir}dejavu-sans-latin-400-normal.woff`,
  bold: `${fontDir}dejavu-sans-latin-700-normal.woff`,
  italic: `${fontDir}dejavu-sans-latin-400-italic.woff`,
  boldItalic: `${fontDir}dejavu-sans-latin-700-italic.woff`,
});

const work = mkdtempSync(join(tmpdir(), 'vel-pdf-'));
let serial = 0;

export interface PrintedPdf {
  /** pdftotext -layout: each printed line, columns kept apart by runs of spaces. */
  text: string;
  /** The text with every run of white space as one space. */
  flat: string;
  pages: number;
  file: string;
  /** The value printed beside a label on its row ("Label    value"). */
  value: (label: string) => string | undefined;
}

export async function printPdf(doc: ReactElement): Promise<PrintedPdf> {
  const file = join(work, `doc-${++serial}.pdf`);
  writeFileSync(file, await renderToBuffer(doc as Parameters<typeof renderToBuffer>[0]));
  const text = execFileSync('pdftotext', ['-layout', file, '-']).toString();
  const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [file]).toString())?.[1]);
  const lines = text.split('\n').map((l) => l.trim());
  const value = (label: string) => {
    const line = lines.find((l) => l.startsWith(`${label}  `));
    return line?.slice(label.length).trim();
  };
  return { text, flat: text.replace(/\s+/g, ' '), pages, file, value };
}

/** The colour of one pixel of page 1 drawn at 36 dots per inch, as "#rrggbb". */
export function pixelOfFirstPage(file: string, x: number, y: number): string {
  const out = join(work, `px-${++serial}`);
  execFileSync('pdftoppm', ['-r', '36', '-f', '1', '-l', '1', '-singlefile', file, out]);
  const ppm = readFileSync(`${out}.ppm`);
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 40).toString('latin1'));
  if (!header) throw new Error('pdftoppm wrote no PPM image');
  const at = header[0].length + (y * Number(header[1]) + x) * 3;
  return `#${[...ppm.subarray(at, at + 3)].map((b) => b.toString(16).padStart(2, '0')).join('')}`;
}

/** A practice's letterhead with every field set. */
export const FIRM: ReportBranding = {
  agencyName: 'Harbor Light Planning',
  iconDataUrl: null,
  bandColor: '#123456',
  preparedBy: 'Dana Reyes, CFP®\nHarbor Light Planning\n(555) 010-2000',
  disclosure: 'Advisory services offered through Harbor Light Planning LLC.',
};
