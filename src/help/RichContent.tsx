// Draws a help document's rich content as React elements (never as HTML text). A route
// link whose screen this build does not draw shows as plain words; a lesson link starts
// the lesson on the user's own plan; a reference figure reads the data in force.
import type { ReactNode } from 'react';
import { hasScreen } from '../app/AppRoutes';
import { screenOfAddress } from '../app/routeTable';
import { BreadcrumbLink } from '../components/ScreenKit';
import { startLessonById } from '../screens/training/TrainingProvider';
import { usePlanStore } from '../state/PlanProvider';
import { JARGON_DICTIONARY, JargonTerm } from './glossary';
import { SpendingPolicyTradeoffsTable } from '../screens/policy/SpendingPolicyTradeoffsTable';
import { helpRefValue } from './refTokens';
import type { HelpBlock, HelpInline, RichContent as Content } from './types';

function RefValue({ token }: { token: string }) {
  const { refData } = usePlanStore();
  return <>{helpRefValue(token, refData) ?? '—'}</>;
}

// The dictionary term that opens a glossary entry, for a document's term link.
const TERM_OF_SLUG = new Map<string, string>();
for (const [term, entry] of JARGON_DICTIONARY)
  if (entry.glossarySlug && !TERM_OF_SLUG.has(entry.glossarySlug)) TERM_OF_SLUG.set(entry.glossarySlug, term);

function runs(list: readonly HelpInline[]): ReactNode[] {
  return list.map((r, i) => {
    switch (r.t) {
      case 'text':
        return r.text;
      case 'strong':
        return <strong key={i}>{runs(r.children)}</strong>;
      case 'em':
        return <em key={i}>{runs(r.children)}</em>;
      case 'code':
        return (
          <code key={i} className="rounded bg-slate-100 px-1 text-[0.9em]">
            {r.text}
          </code>
        );
      case 'route':
        return screenOfAddress(r.to, hasScreen) === null ? (
          <span key={i}>{runs(r.children)}</span>
        ) : (
          <BreadcrumbLink key={i} to={r.to} className="text-blue-700 underline">
            {runs(r.children)}
          </BreadcrumbLink>
        );
      case 'lesson':
        return (
          <button
            key={i}
            type="button"
            className="inline border-0 bg-transparent p-0 text-blue-700 underline"
            onClick={() => startLessonById(r.lessonId)}
          >
            {runs(r.children)}
          </button>
        );
      case 'ref':
        return <RefValue key={i} token={r.token} />;
      case 'term': {
        const term = TERM_OF_SLUG.get(r.slug);
        return term ? (
          <JargonTerm key={i} term={term}>
            {runs(r.children)}
          </JargonTerm>
        ) : (
          <span key={i} data-glossary-slug={r.slug}>
            {runs(r.children)}
          </span>
        );
      }
    }
  });
}

function block(b: HelpBlock, i: number): ReactNode {
  switch (b.t) {
    case 'p':
      return (
        <p key={i} className="my-1.5">
          {runs(b.children)}
        </p>
      );
    case 'ul':
    case 'ol': {
      const List = b.t;
      return (
        <List key={i} className={`my-1.5 pl-5 ${b.t === 'ul' ? 'list-disc' : 'list-decimal'}`}>
          {b.items.map((item, j) => (
            <li key={j}>{item.map(block)}</li>
          ))}
        </List>
      );
    }
    case 'policyTradeoffs':
      return <SpendingPolicyTradeoffsTable key={i} />;
  }
}

export function RichContent({ content }: { content: Content }) {
  return <>{content.map(block)}</>;
}
