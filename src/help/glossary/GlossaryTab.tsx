// The Glossary tab of the Help & Guide page: every entry of this edition, in order,
// each reachable as "#glossary-<slug>".
import { useLocation } from 'react-router';
import { useScrollToHash } from '../../components/useScrollToHash';
import { useRefDataInForce } from '../../state/PlanProvider';
import { visibleGlossaryEntries } from './glossary';
import { PRACTICE_EDITION } from './lookup';
import { fillPlaceholders } from './placeholders';

export { visibleGlossaryEntries };

export function GlossaryTab() {
  const { hash } = useLocation();
  useScrollToHash();
  const refData = useRefDataInForce();
  const target = hash.startsWith('#glossary-') ? hash.slice(1) : null;
  return (
    <section aria-labelledby="glossary-heading" className="space-y-4">
      <header>
        <p className="m-0 text-xs font-semibold tracking-wide text-slate-500 uppercase">Getting Started</p>
        <h2 id="glossary-heading" className="m-0 text-xl font-bold" data-training-id="training-help-glossary-heading">
          Glossary
        </h2>
        <p className="m-0 mt-1 text-sm text-slate-600">
          Plain-English definitions for the acronyms and tax concepts that show up in the app.
        </p>
      </header>
      <dl className="m-0 space-y-2">
        {visibleGlossaryEntries(PRACTICE_EDITION).map((entry) => {
          const id = `glossary-${entry.slug}`;
          return (
            <div
              key={entry.slug}
              id={id}
              className={`scroll-mt-20 rounded-lg border border-slate-200 bg-white p-3 ${
                id === target ? 'ring-2 ring-blue-500' : ''
              }`}
            >
              <dt className="font-semibold text-slate-900">{entry.term}</dt>
              <dd className="m-0 mt-1 text-sm leading-relaxed text-slate-700">
                {fillPlaceholders(entry.def, refData)}
              </dd>
            </div>
          );
        })}
      </dl>
    </section>
  );
}
