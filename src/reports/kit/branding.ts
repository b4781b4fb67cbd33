// The practice's letterhead on client documents: firm name, icon, band colour,
// "prepared by" lines and a disclosure, kept under `branding` in the practice's
// firm.json. Every field is checked again on read, whoever wrote the file: a value
// that fails its rule is read as null and the product's own name, logo and teal return.
import { logRecovered } from '../../app/diagnostics';
import { readFirmSettings, readWorkspaceFolder, saveFirmSetting } from '../../storage/firmDefaults';

export interface ReportBranding {
  agencyName: string | null;
  iconDataUrl: string | null;
  bandColor: string | null;
  preparedBy: string | null;
  disclosure: string | null;
}

export const UNBRANDED: ReportBranding = Object.freeze({
  agencyName: null,
  iconDataUrl: null,
  bandColor: null,
  preparedBy: null,
  disclosure: null,
});

/** The largest firm icon the letterhead accepts, in bytes of image data (200 KB). */
export const MAX_BRANDING_ICON_BYTES = 204_800;

export const REPORT_DISCLAIMER = 'For planning purposes only — not financial advice.';

const DEFAULT_BAND = '#0f766e';
const PREPARED_BY_MAX = 300;
const DISCLOSURE_MAX = 700;

const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const JPEG_SIGNATURE = [0xff, 0xd8, 0xff];

function decodeBase64(text: string): Uint8Array | null {
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(text) || text.length % 4 !== 0) return null;
  try {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
    return bytes;
  } catch {
    return null;
  }
}

const startsWith = (bytes: Uint8Array, signature: number[]) => signature.every((b, i) => bytes[i] === b);

/**
 * A firm icon the writer can place: a base64 data URL of a PNG or JPEG whose bytes
 * decode, carry that format's signature and fit within MAX_BRANDING_ICON_BYTES. The
 * media type alone is not trusted: a hand-edited firm.json could label anything.
 */
export function acceptIconDataUrl(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const match = /^data:image\/(png|jpeg);base64,(.*)$/s.exec(value);
  if (!match) return null;
  // Four base64 characters carry three bytes: refuse an oversized icon before decoding it.
  if ((match[2].length / 4) * 3 > MAX_BRANDING_ICON_BYTES + 2) return null;
  const bytes = decodeBase64(match[2]);
  if (!bytes || bytes.length === 0 || bytes.length > MAX_BRANDING_ICON_BYTES) return null;
  return startsWith(bytes, match[1] === 'png' ? PNG_SIGNATURE : JPEG_SIGNATURE) ? value : null;
}

function trimmedUpTo(value: unknown, max: number): string | null {
  if (typeof value !== 'string') return null;
  const t = value.trim();
  return t === '' ? null : t.slice(0, max);
}

/** The stored `branding` value as a record, each field checked by its own rule. */
export function brandingFromStored(stored: unknown): ReportBranding {
  if (typeof stored !== 'object' || stored === null || Array.isArray(stored)) return UNBRANDED;
  const s = stored as Record<string, unknown>;
  return {
    agencyName: typeof s.agencyName === 'string' && s.agencyName.trim() !== '' ? s.agencyName : null,
    iconDataUrl: acceptIconDataUrl(s.iconDataUrl),
    bandColor: typeof s.bandColor === 'string' && /^#[0-9a-fA-F]{6}$/.test(s.bandColor) ? s.bandColor : null,
    preparedBy: trimmedUpTo(s.preparedBy, PREPARED_BY_MAX),
    disclosure: trimmedUpTo(s.disclosure, DISCLOSURE_MAX),
  };
}

/**
 * The letterhead of the practice folder in use, read fresh from its firm.json so a
 * change shows in the next document. Without a practice folder, or when the file
 * cannot be read, the unbranded record.
 */
export async function readReportBranding(practiceFolder = readWorkspaceFolder()): Promise<ReportBranding> {
  try {
    const settings = await readFirmSettings(practiceFolder);
    return brandingFromStored(settings?.branding);
  } catch (e) {
    logRecovered('reportBranding.read', e);
    return UNBRANDED;
  }
}

/** Stores the record unchanged under `branding`; false when no practice folder is in use or the write fails. */
export async function writeReportBranding(
  branding: ReportBranding,
  practiceFolder = readWorkspaceFolder(),
): Promise<boolean> {
  if (!practiceFolder) return false;
  try {
    await saveFirmSetting(practiceFolder, 'branding', branding);
    return true;
  } catch (e) {
    logRecovered('reportBranding.write', e);
    return false;
  }
}

export function reportDisclosureLines(branding: ReportBranding): string[] {
  return branding.disclosure === null ? [REPORT_DISCLAIMER] : [REPORT_DISCLAIMER, branding.disclosure];
}

export function reportBandColor(branding: ReportBranding): string {
  return branding.bandColor ?? DEFAULT_BAND;
}
