// The question closing a plan with no file asks: its text explains each of its answers.
import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { SaveBeforeClosingPrompt } from '../../src/state/ExitPrompts';

describe('closing a plan that has no file', () => {
  it('says what each answer does and never that a file is required to close', () => {
    const html = renderToStaticMarkup(
      <SaveBeforeClosingPrompt planName="Lee" onSaveAs={() => {}} onCloseWithoutFile={() => {}} onCancel={() => {}} />,
    );
    const text = html.replace(/<[^>]+>/g, '').replace(/&[a-z]+;|&#x27;/g, ' ');
    expect(text).not.toContain('must be saved to a file');
    expect(text).toContain('Close without a file closes the app now without making a file');
    expect(text).toContain('Save As… writes the plan to a file you name; the app closes once it is saved.');
    expect(text).toContain('Cancel keeps the window open.');
  });
});
