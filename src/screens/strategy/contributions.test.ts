import { describe, expect, it } from 'vitest';
import type { ContributionFinding, RothRung } from '../../core/contributions';
import { STORAGE_KEYS } from '../../storage/keys';
import {
  costVsTodayText,
  findingTone,
  hiddenContributionFindings,
  hideContributionFinding,
  limitsSourceHref,
  rungCostText,
  showHiddenContributionFindings,
  visibleFindings,
} from './contributions';

function memoryStore(initial: Record<string, string> = {}): Storage {
  const m = new Map(Object.entries(initial));
  return {
    get length() {
      return m.size;
    },
    clear: () => m.clear(),
    getItem: (k) => m.get(k) ?? null,
    key: (i) => [...m.keys()][i] ?? null,
    removeItem: (k) => void m.delete(k),
    setItem: (k, v) => void m.set(k, String(v)),
  };
}

const KEY = 'velmoor:contribution-findings-hidden:v1';
const finding = (id: string): ContributionFinding =>
  ({ id, kind: 'match', title: id, amount: 0 }) as unknown as ContributionFinding;

describe('hidden contribution findings', () => {
  it('reads a broken or foreign stored value as none hidden', () => {
    expect(STORAGE_KEYS.contributionFindingsHidden).toBe(KEY);
    for (const stored of ['not json', '{"a":1}', 'null', '"match-x"', '42'])
      expect(hiddenContributionFindings(memoryStore({ [KEY]: stored }))).toEqual([]);
    expect(hiddenContributionFindings(memoryStore())).toEqual([]);
    // Only texts count, each once.
    expect(hiddenContributionFindings(memoryStore({ [KEY]: '["a", 3, null, "b", "a", {"id": "c"}]' }))).toEqual([
      'a',
      'b',
    ]);
    const refusing = {
      ...memoryStore(),
      getItem: () => {
        throw new Error('denied');
      },
    } as Storage;
    expect(hiddenContributionFindings(refusing)).toEqual([]);
  });

  it('hides once, stores at once, and shows everything again', () => {
    const store = memoryStore({ [KEY]: 'garbage' });
    expect(hideContributionFinding('match-k', store)).toEqual(['match-k']);
    expect(hideContributionFinding('match-k', store)).toEqual(['match-k']);
    expect(hideContributionFinding('hsa-room-h', store)).toEqual(['match-k', 'hsa-room-h']);
    expect(JSON.parse(store.getItem(KEY) ?? '')).toEqual(['match-k', 'hsa-room-h']);
    expect(
      visibleFindings(
        [finding('match-k'), finding('catch-up-50-k'), finding('hsa-room-h')],
        hiddenContributionFindings(store),
      ).map((f) => f.id),
    ).toEqual(['catch-up-50-k']);
    expect(showHiddenContributionFindings(store)).toEqual([]);
    expect(store.getItem(KEY)).toBe('[]');
  });
});

describe('the limits source link', () => {
  it('links only an https address', () => {
    expect(limitsSourceHref('https://www.irs.gov/pub/irs-drop/n-25-67.pdf')).toBe(
      'https://www.irs.gov/pub/irs-drop/n-25-67.pdf',
    );
    for (const url of [
      'http://www.irs.gov/',
      'javascript:alert(1)',
      'file:///etc/passwd',
      'data:text/html,<b>x</b>',
      'www.irs.gov',
      'https://user:pw@irs.gov/',
      '',
      null,
    ])
      expect(limitsSourceHref(url)).toBeNull();
  });
});

describe('the comparison words', () => {
  it('tones a catch-up as a limit and signs a rung against all pre-tax', () => {
    expect([findingTone('match'), findingTone('catch-up'), findingTone('hsa'), findingTone('mega-backdoor')]).toEqual([
      'match',
      'limit',
      'hsa',
      'mega-backdoor',
    ]);
    const rung = (rothFraction: number, costVsAllPreTax: number) => ({ rothFraction, costVsAllPreTax }) as RothRung;
    expect([
      rungCostText(rung(0, 0)),
      rungCostText(rung(0.5, 1234.4)),
      rungCostText(rung(1, -800)),
      rungCostText(rung(0.25, 0.2)),
    ]).toEqual(['—', '+$1,234', '-$800', '$0']);
  });
});

describe('asset-location costs against today', () => {
  it('writes "—" for today, a sign before other amounts and none on zero', () => {
    expect([
      costVsTodayText(true, 0),
      costVsTodayText(false, -1234.4),
      costVsTodayText(false, 250),
      costVsTodayText(false, 0.3),
    ]).toEqual(['—', '−$1,234', '+$250', '$0']);
  });
});
