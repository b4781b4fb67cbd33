// The "choose sections" control: where a screen's choice is read from, what is written
// back, and what the button says.
import { describe, expect, it } from 'vitest';
import {
  allShown,
  isSelected,
  sectionsSummary,
  selectionWith,
  storedSelection,
  type ScreenSectionOption,
} from '../../src/app/screenSections';

const OPTIONS: ScreenSectionOption[] = [
  { id: 'investments', label: 'Investment Accounts', question: 'Show investments?' },
  { id: 'cash', label: 'Cash', question: 'Show cash?' },
  { id: 'term-life', label: 'Term Life', question: 'Show term life?', defaultHidden: true },
];
const KEY = 'velmoor:assets-section-prefs:v1';

describe('screen sections', () => {
  it("reads the plan's choice first, else an older copy in local storage, ignoring unreadable text", () => {
    const storage = (text: string | null) => ({ getItem: () => text });
    expect(storedSelection({ [KEY]: { cash: false } }, KEY, storage('{"cash":true}'))).toEqual({ cash: false });
    // An empty map in the plan is still the plan's choice.
    expect(storedSelection({ [KEY]: {} }, KEY, storage('{"cash":false}'))).toEqual({});
    expect(storedSelection({}, KEY, storage('{"cash":false}'))).toEqual({ cash: false });
    for (const text of [null, '{oops', '[true]', '7'])
      expect(storedSelection(undefined, KEY, storage(text)), String(text)).toEqual({});
  });

  it('shows an option unless chosen off, or hidden by default and never chosen; a non-boolean counts as unset', () => {
    const [investments, , termLife] = OPTIONS;
    expect(isSelected({}, investments)).toBe(true);
    expect(isSelected({ investments: false }, investments)).toBe(false);
    expect(isSelected({}, termLife)).toBe(false);
    expect(isSelected({ 'term-life': true }, termLife)).toBe(true);
    expect(isSelected({ investments: 'no' as unknown as boolean }, investments)).toBe(true);
  });

  it('writes the whole choice back, with defaults made explicit', () => {
    expect(selectionWith({}, OPTIONS, 'cash')).toEqual({ investments: true, cash: false, 'term-life': false });
    expect(selectionWith({ cash: false }, OPTIONS, 'term-life')).toEqual({
      investments: true,
      cash: false,
      'term-life': true,
    });
    expect(allShown(OPTIONS)).toEqual({ investments: true, cash: true, 'term-life': true });
  });

  it('counts only sections that have something to show as hidden', () => {
    const everything = () => true;
    const noCash = (id: string) => id !== 'cash';
    const cases: Array<[Record<string, boolean>, (id: string) => boolean, boolean, string, string]> = [
      [{ 'term-life': true }, everything, false, 'All shown', 'Assets sections, all sections shown'],
      [{}, everything, false, '1 hidden', 'Assets sections, 1 sections hidden'],
      [{ cash: false }, everything, false, '2 hidden', 'Assets sections, 2 sections hidden'],
      [{ cash: false, 'term-life': true }, noCash, false, 'All shown', 'Assets sections, all sections shown'],
      [{ 'term-life': true }, everything, true, 'Simple view', 'Assets sections, all sections shown'],
      [{ cash: false }, everything, true, 'Simple view · 2 more hidden', 'Assets sections, 2 sections hidden'],
      [{}, () => false, false, 'Nothing yet', 'Assets sections, nothing to show yet'],
    ];
    for (const [selection, available, simple, pill, aria] of cases)
      expect(sectionsSummary(OPTIONS, selection, available, simple, 'Assets'), JSON.stringify(selection)).toEqual({
        pillText: pill,
        ariaLabel: aria,
      });
  });
});
