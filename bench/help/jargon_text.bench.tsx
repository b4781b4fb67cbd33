// `JargonText` over the longest help document: every paragraph, list item, field and
// pitfall of it as plain text in one tree, turned into glossary terms as the help page
// and the Handrail draw them. The first render builds the finder's index; the bench
// times the renders after it (aim: under 1 ms). V8 runs the same code here as in
// Chromium, without the page's paint, which this measure leaves out on purpose.
//   taskset -c 1 npx vitest bench --run bench/help/jargon_text.bench.tsx
import { createElement, type ReactNode } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import { MemoryRouter } from 'react-router';
import { bench, describe } from 'vitest';
import { findJargonRuns } from '../../src/help/glossary/finder';
import { JargonText } from '../../src/help/glossary/JargonText';
import { HELP_DOCS } from '../../src/help/helpDocs';
import type { HelpBlock, HelpDoc, HelpInline } from '../../src/help/types';

function inlineText(runs: HelpInline[]): string {
  return runs.map((r) => ('text' in r ? r.text : 'children' in r ? inlineText(r.children) : '')).join('');
}
function blocksText(blocks: HelpBlock[]): string[] {
  return blocks.flatMap((b) =>
    b.t === 'p' ? [inlineText(b.children)] : b.t === 'policyTradeoffs' ? [] : b.items.flatMap(blocksText),
  );
}
function docText(doc: HelpDoc): string[] {
  return [
    ...blocksText(doc.intro),
    ...doc.fields.flatMap((f) => [f.label, ...blocksText(f.body)]),
    ...doc.pitfalls.flatMap((p) => [p.title, ...blocksText(p.body)]),
  ];
}

const docs = Object.values(HELP_DOCS);
const size = (d: HelpDoc) => docText(d).join('').length;
const longest = docs.reduce((a, b) => (size(b) > size(a) ? b : a));
const paragraphs = docText(longest);
const tree: ReactNode = createElement(
  'article',
  null,
  paragraphs.map((text, i) => createElement('p', { key: i }, text)),
);
const render = () => renderToStaticMarkup(createElement(MemoryRouter, null, createElement(JargonText, null, tree)));
// The first render, which the aim leaves out.
const terms = (render().match(/<button|<a /g) ?? []).length;

describe(`JargonText over "${longest.title}" (${size(longest)} characters, ${paragraphs.length} pieces, ${terms} terms)`, () => {
  bench('render after the first', render, { time: 2000 });
  // The same tree drawn without the finder: what JargonText itself adds is the difference.
  bench('the same tree without JargonText', () => renderToStaticMarkup(createElement(MemoryRouter, null, tree)), {
    time: 2000,
  });
  bench('the finder alone over every piece', () => paragraphs.forEach((t) => findJargonRuns(t)), { time: 2000 });
});
