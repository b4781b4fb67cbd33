// Text size and colour theme, shared by every window through local storage; a
// pop-out may keep its own text size.
import { logRecovered } from './diagnostics';

export type FontSize = 'sm' | 'md' | 'lg' | 'xl' | 'xxl';
export type UiTheme = 'light' | 'dark';

export interface WindowAppearance {
  uiTheme: UiTheme;
  fontSize: FontSize;
}

export const APPEARANCE_KEY = 'velmoor:window-appearance:v1';
export const FONT_SIZES: readonly FontSize[] = ['sm', 'md', 'lg', 'xl', 'xxl'];
export const FONT_SIZE_LABELS: Record<FontSize, string> = {
  sm: 'Small',
  md: 'Medium',
  lg: 'Large',
  xl: 'Extra Large',
  xxl: 'Largest',
};

export const popoutFontSizeKey = (label: string) => `velmoor:popout-fontsize:${label}:v1`;

export function isFontSize(v: unknown): v is FontSize {
  return typeof v === 'string' && (FONT_SIZES as readonly string[]).includes(v);
}

export function nextFontSize(size: FontSize): FontSize {
  return FONT_SIZES[(FONT_SIZES.indexOf(size) + 1) % FONT_SIZES.length];
}

export function resolveFontSize(a: FontSize | null | undefined, b?: FontSize | null): FontSize {
  return a ?? b ?? 'md';
}

/** The stored record, field by field: a value outside its list takes its default. */
export function parseWindowAppearance(text: string | null): WindowAppearance {
  let v: Record<string, unknown> = {};
  try {
    const parsed: unknown = text ? JSON.parse(text) : {};
    if (parsed && typeof parsed === 'object') v = parsed as Record<string, unknown>;
  } catch {
    // Unreadable text gives the defaults.
  }
  return {
    uiTheme: v.uiTheme === 'dark' ? 'dark' : 'light',
    fontSize: isFontSize(v.fontSize) ? v.fontSize : 'md',
  };
}

export function readWindowAppearance(): WindowAppearance {
  try {
    return parseWindowAppearance(localStorage.getItem(APPEARANCE_KEY));
  } catch {
    return parseWindowAppearance(null);
  }
}

export function readStoredFontSize(): FontSize | null {
  try {
    const text = localStorage.getItem(APPEARANCE_KEY);
    return text === null ? null : parseWindowAppearance(text).fontSize;
  } catch {
    return null;
  }
}

/** Only the light drawing exists: a stored dark choice stays stored but is not applied. */
export function applyAppearance(a: WindowAppearance, root: HTMLElement = document.documentElement): void {
  root.setAttribute('data-theme', 'light');
  root.setAttribute('data-fontsize', a.fontSize);
}

export function writeWindowAppearance(a: WindowAppearance): void {
  applyAppearance(a);
  try {
    localStorage.setItem(APPEARANCE_KEY, JSON.stringify(a));
  } catch (e) {
    logRecovered('windowAppearance.persist', e);
  }
}

export function applyStoredAppearance(): WindowAppearance {
  const a = readWindowAppearance();
  applyAppearance(a);
  return a;
}

export function readPopoutFontSize(label: string): FontSize {
  try {
    const own = localStorage.getItem(popoutFontSizeKey(label));
    if (isFontSize(own)) return own;
  } catch (e) {
    logRecovered('windowAppearance.readPopoutFontSize', e);
  }
  return readWindowAppearance().fontSize;
}

export function writePopoutFontSize(label: string, size: FontSize): void {
  document.documentElement.setAttribute('data-fontsize', size);
  try {
    localStorage.setItem(popoutFontSizeKey(label), size);
  } catch (e) {
    logRecovered('windowAppearance.persistPopoutFontSize', e);
  }
}

export function applyPopoutFontSize(label: string): FontSize {
  const size = readPopoutFontSize(label);
  document.documentElement.setAttribute('data-fontsize', size);
  return size;
}

/** Re-applies the shared record (then the pop-out's own size) on storage changes and on focus. */
export function watchWindowAppearance(label?: string): () => void {
  const reapply = () => {
    applyStoredAppearance();
    if (label) applyPopoutFontSize(label);
  };
  const onStorage = (e: StorageEvent) => {
    if (e.key === null || e.key === APPEARANCE_KEY) reapply();
  };
  window.addEventListener('storage', onStorage);
  window.addEventListener('focus', reapply);
  return () => {
    window.removeEventListener('storage', onStorage);
    window.removeEventListener('focus', reapply);
  };
}
