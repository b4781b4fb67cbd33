// The Help & Guide page as both windows draw it: the search over all help, the tab
// grid, the active tab and the way to the next one. The tab follows the address's
// hash, so the main window's back and forward move between tabs.
import { createContext, use, useEffect, useMemo, useState, type ReactNode } from 'react';
import { Link, useLocation, useNavigate } from 'react-router';
import { ClearableSearchField } from '../../components';
import { ScreenBreadcrumb } from '../../app/ScreenBreadcrumb';
import { logRecovered } from '../../app/diagnostics';
import type { RefData } from '../../core/generated/refdata';
import { scenarioCatalogue } from '../../core/questions';
import { useCore } from '../../state/core';
import {
  groupResults,
  registerSearchSources,
  SEARCH_KINDS,
  searchHelp,
  searchResultTarget,
  type SearchEntry,
  type SearchKind,
} from '../../help/search';
import { JargonText } from '../../help/glossary';
import { connectHelpSources } from '../../help/searchSources';
import { startLessonById } from '../training/TrainingProvider';
import {
  AboutTab,
  ConceptsTab,
  FeaturesTab,
  GlossaryTab,
  PlanChecksTab,
  PreRetirementTab,
  QuickStartTab,
  WhatIfTab,
} from './GuideTabs';
import { GUIDE_TABS, guideTabFromHash, type GuideTabId } from './guideTabs';

/** True inside a pop-out window, whose links go to the main window. */
export const StandaloneGuideContext = createContext(false);

const ROW_EMOJI: Record<SearchKind, string> = {
  screen: '🖥️',
  field: '⚙️',
  pitfall: '⚠️',
  glossary: '📖',
  source: '🔗',
  course: '🎓',
  'how-to': '▶️',
  scenario: '🧩',
  'hub-card': '◆',
  chart: '📊',
  report: '🖨️',
};

let questionsConnected = false;

/** The index's help sources and the core's question catalogue, connected once per window. */
function connectSources(core: ReturnType<typeof useCore>) {
  connectHelpSources();
  if (questionsConnected) return;
  questionsConnected = true;
  try {
    registerSearchSources({ questions: scenarioCatalogue(core).questions });
  } catch (e) {
    logRecovered('helpGuide.questions', e);
  }
}

function setWindowHash(hash: string) {
  window.location.hash = hash;
}

function SearchResults({ query, onChoose }: { query: string; onChoose: (e: SearchEntry) => void }) {
  const core = useCore();
  const results = useMemo(() => {
    connectSources(core);
    return searchHelp(query);
  }, [core, query]);
  if (results.length === 0)
    return (
      <div className="rounded-lg bg-slate-100 p-4 text-sm text-slate-700" data-testid="guide-search-empty">
        <JargonText>
          No results for <strong>&quot;{query}&quot;</strong>. Try a shorter term or a synonym (e.g.,
          &quot;Medicare&quot; for IRMAA, &quot;tax-free&quot; for Roth).
        </JargonText>
      </div>
    );
  return (
    <div data-testid="guide-search-results">
      <p className="m-0 mb-2 text-sm text-slate-600">
        {results.length} result{results.length === 1 ? '' : 's'} for <strong>&quot;{query}&quot;</strong>
      </p>
      {groupResults(results).map((g) => (
        <section key={g.group} className="mb-3 rounded-lg border border-slate-200 bg-white">
          <h3 className="m-0 border-b border-slate-100 px-3 py-1.5 text-xs font-semibold text-slate-500 uppercase">
            {g.group}
          </h3>
          <ul className="m-0 list-none p-0">
            {g.entries.map((e, i) => (
              <li key={`${e.kind}:${e.label}:${i}`}>
                <button
                  type="button"
                  className="flex w-full items-start gap-2 px-3 py-1.5 text-left text-sm hover:bg-sky-50"
                  onClick={() => onChoose(e)}
                >
                  <span aria-hidden>{ROW_EMOJI[e.kind]}</span>
                  <span className="min-w-0 flex-1">
                    <span className="block text-slate-900">{e.label}</span>
                    {(e.kind === 'glossary' || e.kind === 'source') && (
                      <span className="block truncate text-xs text-slate-500">{e.context}</span>
                    )}
                  </span>
                  <span className="hidden shrink-0 text-xs text-slate-400 sm:inline">{SEARCH_KINDS[e.kind].label}</span>
                </button>
              </li>
            ))}
          </ul>
        </section>
      ))}
    </div>
  );
}

function scrollToTop() {
  window.scrollTo({ top: 0 });
  document.querySelector('.app-main-scroll')?.scrollTo({ top: 0 });
}

export function HelpGuidePage({
  examples,
  refData,
  wizardPrompt = null,
}: {
  examples: ReactNode;
  refData: RefData | null;
  /** The setup wizard's strip: the main window's page only, where the plan can be replaced. */
  wizardPrompt?: ReactNode;
}) {
  const location = useLocation();
  const navigate = useNavigate();
  const standalone = use(StandaloneGuideContext);
  const [tab, setTab] = useState<GuideTabId>(() => guideTabFromHash(window.location.hash));
  const [query, setQuery] = useState('');

  useEffect(() => {
    const follow = () => setTab(guideTabFromHash(window.location.hash));
    follow();
    window.addEventListener('hashchange', follow);
    return () => window.removeEventListener('hashchange', follow);
  }, [location.hash]);

  // A glossary link scrolls its entry to the top once the tab is drawn.
  useEffect(() => {
    if (tab !== 'glossary') return;
    const id = window.location.hash.slice(1);
    if (!id.startsWith('glossary-')) return;
    const frame = requestAnimationFrame(() =>
      document.getElementById(id)?.scrollIntoView({ behavior: 'smooth', block: 'start' }),
    );
    return () => cancelAnimationFrame(frame);
  }, [tab, location.hash]);

  const choose = (id: GuideTabId) => {
    setWindowHash(`#${id}`);
    setTab(id);
    setQuery('');
    scrollToTop();
  };

  const open = (e: SearchEntry) => {
    setQuery('');
    if ((e.kind === 'course' || e.kind === 'how-to') && e.lessonId && !standalone) {
      startLessonById(e.lessonId);
      return;
    }
    void navigate(searchResultTarget(e));
  };

  const at = GUIDE_TABS.findIndex((t) => t.id === tab);
  const previous = at > 0 ? GUIDE_TABS[at - 1] : null;
  const next = at < GUIDE_TABS.length - 1 ? GUIDE_TABS[at + 1] : null;
  const searching = query.trim() !== '';

  return (
    <div className="mx-auto max-w-5xl p-4" data-testid="help-guide">
      <ScreenBreadcrumb />
      <ClearableSearchField
        className="my-3"
        value={query}
        onValueChange={setQuery}
        placeholder="Search help — screens, fields, terms, common mistakes…"
        label="Search help"
      />
      {searching ? (
        <SearchResults query={query} onChoose={open} />
      ) : (
        <>
          <div className="grid grid-cols-2 gap-2 md:grid-cols-4" role="tablist" aria-label="Help & Guide">
            {GUIDE_TABS.map((t) => (
              <button
                key={t.id}
                type="button"
                role="tab"
                aria-selected={t.id === tab}
                data-guide-tab={t.id}
                onClick={() => choose(t.id)}
                className={`rounded-lg border px-3 py-2 text-left ${
                  t.id === tab
                    ? 'border-blue-600 bg-blue-600 text-white'
                    : 'border-slate-200 bg-white hover:bg-slate-50'
                }`}
              >
                <span className="block text-sm font-semibold">{t.label}</span>
                <span className={`block truncate text-xs ${t.id === tab ? 'text-blue-100' : 'text-slate-500'}`}>
                  {t.subtitle}
                </span>
              </button>
            ))}
          </div>
          {wizardPrompt}
          <div className="mt-5" role="tabpanel" data-testid={`guide-tab-${tab}`}>
            {tab === 'about' && <AboutTab examples={examples} />}
            {tab === 'features' && <FeaturesTab />}
            {tab === 'concepts' && <ConceptsTab />}
            {tab === 'order' && <QuickStartTab />}
            {tab === 'whatIf' && <WhatIfTab />}
            {tab === 'preRetirement' && <PreRetirementTab refData={refData} />}
            {tab === 'rules' && <PlanChecksTab />}
            {tab === 'glossary' && <GlossaryTab />}
          </div>
          <nav className="mt-6 flex items-center justify-between border-t border-slate-200 pt-4 text-sm">
            {previous ? (
              <button type="button" className="text-blue-700 hover:underline" onClick={() => choose(previous.id)}>
                ← {previous.label}
              </button>
            ) : (
              <Link to="/" className="text-blue-700 hover:underline">
                ← Skip to the app
              </Link>
            )}
            {next ? (
              <button
                type="button"
                className="rounded-md bg-blue-600 px-3 py-1.5 font-semibold text-white hover:bg-blue-700"
                onClick={() => choose(next.id)}
              >
                {next.label} →
              </button>
            ) : (
              <Link to="/" className="rounded-md bg-blue-600 px-3 py-1.5 font-semibold text-white hover:bg-blue-700">
                Open the app →
              </Link>
            )}
          </nav>
        </>
      )}
    </div>
  );
}
