// The numeric field's rules, with the core reading and writing the numbers.
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';
import {
  commitText,
  coreNumberText,
  decimalsFromStep,
  isInvalidText,
  showValue,
  stepText,
  type FieldRules,
  type NumberText,
} from '../../src/components/numberField';

let numbers: NumberText;
beforeAll(async () => {
  const core = await loadCore({
    wasmBinary: readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url)),
  });
  numbers = coreNumberText(core);
});

describe('numeric field', () => {
  it('commits blank, unreadable and readable text as the field rules say', () => {
    const cases: Array<[string, number | null, FieldRules, { report: boolean; value?: number | null; text: string }]> =
      [
        ['', 5, { nullable: true }, { report: true, value: null, text: '' }],
        ['  ', 5, { nullable: false, min: 1 }, { report: true, value: 1, text: '1' }],
        ['-', 5, { nullable: false }, { report: true, value: 0, text: '0' }],
        ['12abc', 7, {}, { report: false, text: '7' }],
        ['1,2345', 7, {}, { report: false, text: '7' }],
        ['$1,234.5', null, { step: 0.01 }, { report: true, value: 1234.5, text: '1,234.50' }],
        ['.5', null, {}, { report: true, value: 0.5, text: '0.5' }],
        ['5.', null, {}, { report: true, value: 5, text: '5' }],
        ['-$12.50', null, { step: 0.01 }, { report: true, value: -12.5, text: '-12.50' }],
        ['5%', null, {}, { report: true, value: 5, text: '5' }],
        ['250', null, { min: 0, max: 100 }, { report: true, value: 100, text: '100' }],
        ['2.345', null, { decimals: 2 }, { report: true, value: 2.35, text: '2.35' }],
        // A year field shows no separator; the same number as an amount does.
        ['2031', null, { min: 1900, max: 2100 }, { report: true, value: 2031, text: '2031' }],
        ['2031', null, { min: 0 }, { report: true, value: 2031, text: '2,031' }],
      ];
    for (const [text, last, rules, want] of cases) {
      const got = commitText(text, last, rules, numbers);
      expect([text, rules, got]).toEqual([text, rules, want]);
    }
  });

  it('steps from the text, else from the last value, and clamps and rounds', () => {
    const rules = { min: 0, max: 100, step: 0.5 };
    expect(stepText('99.8', 1, 50, rules, numbers)).toEqual({ value: 100, text: '100.0' });
    expect(stepText('oops', -1, 10, rules, numbers)).toEqual({ value: 9.5, text: '9.5' });
    expect(stepText('', 1, null, { min: 3 }, numbers)).toEqual({ value: 4, text: '4' });
  });

  it('marks only unreadable text invalid while typing', () => {
    expect([' ', '-', '12', '1,234', '12abc', '1,2345'].map((t) => isInvalidText(t, numbers))).toEqual([
      false,
      false,
      false,
      false,
      true,
      true,
    ]);
  });

  it('takes its decimals from the step', () => {
    expect([undefined, 0, -1, 1, 1000, 0.25, 0.005].map(decimalsFromStep)).toEqual([null, null, null, 0, 0, 2, 3]);
    expect(showValue(0.07 * 100, { decimals: 3 }, numbers)).toBe('7.000');
  });
});
