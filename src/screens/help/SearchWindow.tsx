// The Search pop-out: one box over everything, results grouped, and a click that
// opens the result in the main window. A result whose feature the plan keeps off
// screen says why and offers "Show it", which opens it with that family shown again.
import { useEffect, useMemo, useState, type MouseEvent } from 'react';
import { ClearableSearchField } from '../../components';
import { loadCore, type VelCore } from '../../core';
import { familyOfFeature, hiddenFeatureReasons, runPlanChecks } from '../../core/health';
import { scenarioCatalogue } from '../../core/questions';
import { logError } from '../../app/diagnostics';
import { canReachMainWindow, requestMainWindowNavigate } from '../../app/popouts';
import { PopoutFontSizeButton } from '../../app/PopoutRoot';
import { AGENCY_EXCLUDED_FEATURES } from '../../app/routeTable';
import { loadDocument } from '../../storage';
import {
  buildSearchIndex,
  groupResults,
  hiddenNote,
  listedResults,
  rankSearch,
  registerSearchSources,
  revealTarget,
  SEARCH_KINDS,
  searchResultTarget,
  type SearchEntry,
} from '../../help/search';
import { connectHelpSources } from '../../help/searchSources';

const PRACTICE_EXCLUSIONS: Record<string, string> = Object.fromEntries(
  AGENCY_EXCLUDED_FEATURES.map((id) => [id, 'agency-excluded']),
);

/** The features hidden for the stored plan; the practice exclusions alone without one. */
function hiddenReasonsAtOpen(core: VelCore): Record<string, string> {
  try {
    const stored = loadDocument(core);
    if (stored?.kind !== 'document') return PRACTICE_EXCLUSIONS;
    const plan = stored.doc.plan;
    const codes = runPlanChecks(core, { plan }).map((f) => f.code);
    return hiddenFeatureReasons(core, plan, codes);
  } catch (e) {
    logError('SearchWindow.hiddenFeatures', e);
    return PRACTICE_EXCLUSIONS;
  }
}

/** Asks the main window to open an address; the Search window goes there itself when that fails. */
export async function openInMainWindow(address: string): Promise<void> {
  try {
    await requestMainWindowNavigate(address);
  } catch (e) {
    logError('Search.openInMainWindow', e);
    window.location.assign(address);
  }
}

function Result({ entry, reason, family }: { entry: SearchEntry; reason: string | undefined; family: string | null }) {
  const kind = SEARCH_KINDS[entry.kind];
  const target = searchResultTarget(entry);
  const note = hiddenNote(reason);
  const onClick = (e: MouseEvent<HTMLAnchorElement>) => {
    if (e.button !== 0 || e.ctrlKey || e.shiftKey || e.altKey || e.metaKey || !canReachMainWindow()) return;
    e.preventDefault();
    void openInMainWindow(note ? revealTarget(entry, family) : target);
  };
  return (
    <li>
      <a
        href={target}
        data-bc={`search-result:${entry.kind}:${target}`}
        onClick={onClick}
        className="flex gap-3 rounded px-2 py-1.5 text-slate-800 no-underline hover:bg-sky-50"
      >
        <span aria-hidden className="w-5 shrink-0 text-center text-slate-500">
          {kind.icon}
        </span>
        <span className="min-w-0 flex-1">
          <span className="block truncate text-sm font-medium">{entry.label}</span>
          <span className="block truncate text-xs text-slate-500">
            {kind.label} · {entry.context}
          </span>
          {note && (
            <span className="block text-xs text-amber-800" data-testid="search-hidden-note">
              {note} <span className="underline">Show it</span>
            </span>
          )}
        </span>
      </a>
    </li>
  );
}

// Gathering the index (once per window) and ranking it, timed apart for the search bench.
function timedRank(query: string): SearchEntry[] {
  const gathering = performance.now();
  const index = buildSearchIndex();
  const ranking = performance.now();
  performance.measure('vel:search:index', { start: gathering, end: ranking });
  const found = rankSearch(index, query);
  performance.measure('vel:search:rank', { start: ranking });
  return found;
}
export default function SearchWindow() {
  const [query, setQuery] = useState('');
  const [core, setCore] = useState<VelCore | null>(null);
  const [reasons, setReasons] = useState<Record<string, string>>(PRACTICE_EXCLUSIONS);
  const [indexVersion, setIndexVersion] = useState(0);

  useEffect(() => {
    connectHelpSources();
    loadCore().then(
      (c) => {
        try {
          registerSearchSources({ questions: scenarioCatalogue(c).questions });
        } catch (e) {
          logError('SearchWindow.questions', e);
        }
        setReasons(hiddenReasonsAtOpen(c));
        setCore(c);
        setIndexVersion((v) => v + 1);
      },
      (e: unknown) => logError('SearchWindow.hiddenFeatures', e),
    );
  }, []);

  const trimmed = query.trim();
  const ranked = useMemo(
    () => (trimmed === '' ? [] : timedRank(query)),
    // The index grows once the question catalogue has been read.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [query, trimmed, indexVersion],
  );
  const listed = useMemo(() => listedResults(ranked, reasons), [ranked, reasons]);
  const familyOf = (featureId: string | undefined) => {
    if (!featureId || !core) return null;
    try {
      return familyOfFeature(core, featureId);
    } catch (e) {
      logError('SearchWindow.familyOfFeature', e);
      return null;
    }
  };

  return (
    <div className="flex min-h-screen flex-col bg-slate-50 text-slate-800" data-testid="search-window">
      <header className="flex items-start justify-between px-4 pt-4 pb-2">
        <div>
          <div className="text-xs font-semibold tracking-wide text-slate-500 uppercase">Vel</div>
          <h1 className="m-0 text-xl font-semibold">Search</h1>
        </div>
        <PopoutFontSizeButton windowId="search" />
      </header>
      <div className="mx-4 rounded-lg border border-slate-200 bg-white p-3 shadow-sm">
        <ClearableSearchField
          value={query}
          onValueChange={setQuery}
          placeholder="Search help, glossary, sources, training, and scenarios..."
          label="Search Vel"
          autoFocus
        />
      </div>
      <main className="flex-1 px-4 py-3 text-sm" aria-live="polite">
        {trimmed === '' ? (
          <p className="m-0 text-slate-600">
            Search across screens, fields, hub cards, charts, reports, Help &amp; Guide, glossary terms, cited sources,
            built-in courses, how-to guides, and Ask Your Plan questions.
          </p>
        ) : listed.length === 0 ? (
          <p className="m-0 text-slate-600">
            No results for <strong>{query}</strong>. Try a shorter term or a synonym.
          </p>
        ) : (
          <>
            <p className="m-0 mb-3 text-slate-600" data-testid="search-count">
              {listed.length} result{listed.length === 1 ? '' : 's'} for <strong>{query}</strong>
            </p>
            {groupResults(listed).map((g) => (
              <section key={g.group} className="mb-3 rounded-lg border border-slate-200 bg-white p-2">
                <h2 className="m-0 mb-1 px-2 text-xs font-semibold tracking-wide text-slate-500 uppercase">
                  {g.group}
                </h2>
                <ul className="m-0 list-none p-0">
                  {g.entries.map((e, i) => {
                    const reason = e.featureId ? reasons[e.featureId] : undefined;
                    return (
                      <Result
                        key={`${e.kind}:${e.label}:${i}`}
                        entry={e}
                        reason={reason}
                        family={hiddenNote(reason) ? familyOf(e.featureId) : null}
                      />
                    );
                  })}
                </ul>
              </section>
            ))}
          </>
        )}
      </main>
    </div>
  );
}
