// The PDF documents, written with the real writer and read back with poppler's
// pdftotext / pdftoppm: what a client would see on paper.
import { execFileSync } from 'node:child_process';
import { Text } from '@react-pdf/renderer';
import { describe, expect, it } from 'vitest';
import {
  brandingFromStored,
  MAX_BRANDING_ICON_BYTES,
  REPORT_DISCLAIMER,
  reportDisclosureLines,
  UNBRANDED,
  type ReportBranding,
} from '../../src/reports/kit/branding';
import { CoverPage, ReportDocument, ReportPage, type ReportSetting } from '../../src/reports/kit/elements';
import { FIRM, pixelOfFirstPage, printPdf } from './pdfText';

const TODAY = 'May 1, 2026';

// A 2×2 PNG, as a firm's branding editor would store it.
const PNG_BYTES = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==',
  'base64',
);
const png = (bytes: Buffer) => `data:image/png;base64,${bytes.toString('base64')}`;

describe('report branding as read from firm.json', () => {
  it.each<[string, unknown, Partial<ReportBranding>]>([
    ['a band colour in capitals is kept', { bandColor: '#0F766E' }, { bandColor: '#0F766E' }],
    ['five digits are no colour', { bandColor: '#0f766' }, { bandColor: null }],
    ['six digits without the hash are no colour', { bandColor: '0f766e' }, { bandColor: null }],
    ['seven digits are no colour', { bandColor: '#0f766e0' }, { bandColor: null }],
    ['a blank firm name is no firm name', { agencyName: '   ' }, { agencyName: null }],
    ['a firm name is used untrimmed', { agencyName: ' Acme ' }, { agencyName: ' Acme ' }],
    ['a GIF icon is ignored', { iconDataUrl: 'data:image/gif;base64,R0lGODlhAQABAAAAACw=' }, { iconDataUrl: null }],
    ['a PNG icon is kept', { iconDataUrl: png(PNG_BYTES) }, { iconDataUrl: png(PNG_BYTES) }],
    [
      'a "PNG" whose bytes are not a PNG is ignored',
      { iconDataUrl: png(Buffer.from('GIF89a not really a png')) },
      { iconDataUrl: null },
    ],
    [
      'an icon over 200 KB is ignored',
      { iconDataUrl: png(Buffer.concat([PNG_BYTES, Buffer.alloc(MAX_BRANDING_ICON_BYTES)])) },
      { iconDataUrl: null },
    ],
    ['an icon that is not base64 is ignored', { iconDataUrl: 'data:image/png;base64,%%%%' }, { iconDataUrl: null }],
    ['prepared-by is cut to 300 characters', { preparedBy: 'x'.repeat(301) }, { preparedBy: 'x'.repeat(300) }],
    ['an empty disclosure is none', { disclosure: '  \n ' }, { disclosure: null }],
    ['a disclosure is trimmed and cut to 700', { disclosure: ` ${'d'.repeat(800)}` }, { disclosure: 'd'.repeat(700) }],
    [
      'a field of the wrong type is null, the others stay',
      { agencyName: 7, bandColor: '#abcdef' },
      {
        agencyName: null,
        bandColor: '#abcdef',
      },
    ],
  ])('%s', (_name, stored, expected) => {
    expect(brandingFromStored(stored)).toEqual({ ...UNBRANDED, ...expected });
  });

  it('reads anything but a record as unbranded', () => {
    for (const stored of [undefined, null, 'Acme', [], 3]) expect(brandingFromStored(stored)).toEqual(UNBRANDED);
  });

  it('always prints the fixed disclaimer, with the firm text after it', () => {
    expect(reportDisclosureLines(UNBRANDED)).toEqual([REPORT_DISCLAIMER]);
    expect(reportDisclosureLines(FIRM)).toEqual([REPORT_DISCLAIMER, FIRM.disclosure]);
  });
});

function kitDocument(setting: ReportSetting, scope?: 'practice') {
  return (
    <ReportDocument title="Kit check" setting={setting}>
      <CoverPage today={TODAY} individuals={['Alex Morgan', 'Sam Morgan']} />
      <ReportPage title="Symbols" planName="Morgan 2026" today={TODAY} scope={scope}>
        <Text>Checks: ✓ done ✗ missed ▸ next ★ star ◀ back ⚑ flag − minus Δ change σ spread ≥ floor</Text>
      </ReportPage>
    </ReportDocument>
  );
}

describe('the document kit', () => {
  it('prints the letterhead of a branded practice on the cover and every page head', async () => {
    const doc = await printPdf(
      kitDocument({ branding: { ...FIRM, iconDataUrl: png(PNG_BYTES) }, clientName: 'Morgan' }),
    );
    expect(doc.pages).toBe(2);
    expect(doc.flat).toContain('Harbor Light Planning');
    expect(doc.flat).not.toContain('Will the money last?');
    // The label is letter-spaced capitals; one line per line of the firm's text.
    expect(doc.text).toMatch(
      /P ?R ?E ?P ?A ?R ?E ?D B ?Y\nDana Reyes, CFP®\nHarbor Light Planning\n\(555\) 010-2000\n/,
    );
    expect(doc.flat).toContain(REPORT_DISCLAIMER);
    expect(doc.flat).toContain(FIRM.disclosure);
    expect(doc.flat).toContain('Client: Morgan');
    expect(doc.flat).toContain('Plan: Morgan 2026');
    expect(doc.flat).toContain('Page 2 of 2');
    expect(doc.flat).toContain(`Generated ${TODAY} · v1.13.0`);
    // The firm's icon takes the drawn logo's place: the one raster image, the PNG as stored.
    const images = execFileSync('pdfimages', ['-list', doc.file]).toString().trim().split('\n').slice(2);
    expect(images).toHaveLength(1);
    expect(images[0]).toMatch(/^\s*1\s+0\s+image\s+2\s+2\s/);
    // The cover band is drawn in the firm's colour.
    expect(pixelOfFirstPage(doc.file, 10, 10)).toBe('#123456');
  });

  it('prints the product name, tagline and teal band without branding, and no client on practice pages', async () => {
    const doc = await printPdf(kitDocument({ branding: UNBRANDED, clientName: 'Morgan' }, 'practice'));
    expect(doc.flat).toContain('Will the money last?');
    expect(doc.flat.replace(/ /g, '')).not.toContain('PREPAREDBY');
    expect(doc.flat).not.toContain('Client:');
    // The cover carries no footer; the page after it counts the cover.
    expect(doc.flat).toContain('Page 2 of 2');
    expect(pixelOfFirstPage(doc.file, 10, 10)).toBe('#0f766e');
    // The drawn logo is vector paths, not an image.
    expect(execFileSync('pdfimages', ['-list', doc.file]).toString().trim().split('\n')).toHaveLength(2);
  });

  it('prints the symbols Helvetica cannot encode from the embedded face', async () => {
    const doc = await printPdf(kitDocument({ branding: UNBRANDED, clientName: null }));
    expect(doc.flat).toContain('Checks: ✓ done ✗ missed ▸ next ★ star ◀ back ⚑ flag − minus Δ change σ spread ≥ floor');
    const fonts = execFileSync('pdffonts', [doc.file]).toString();
    // Embedded as a subset (a "ABCDEF+" prefix), not whole.
    expect(fonts).toMatch(/[A-Z]{6}\+DejaVuSans\s/);
  });
});
