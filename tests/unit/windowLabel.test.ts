import { describe, expect, it } from 'vitest';
import { windowIdentity } from '../../src/app/windowLabel';

describe('windowIdentity', () => {
  it.each([
    ['', { label: 'main', popOut: null }],
    ['?window=', { label: 'main', popOut: null }],
    ['?window=notes', { label: 'notes', popOut: 'notes' }],
    ['?window=training-guide&x=1', { label: 'training-guide', popOut: 'training-guide' }],
    ['?window=bogus', { label: 'bogus', popOut: null }],
    ['?window=Notes', { label: 'Notes', popOut: null }],
  ])('%s', (search, expected) => {
    expect(windowIdentity(search)).toEqual(expected);
  });
});
