// The citation library of the reference-data screen with the source check: on request,
// one lightweight request per source compares the publisher's response headers with
// the ones recorded last time. The check never changes reference data.
import { useState } from 'react';
import { BreadcrumbLink, ConfirmModal, HoverTip } from '../../components';
import {
  CATEGORY_SCREENS,
  categoriesForRoute,
  checkAllSources,
  loadSourceCheckLog,
  SOURCE_CATEGORY_LABELS,
  SOURCES,
  sourceCheckSummary,
  sourcesByCategory,
  type SourceCategory,
  type SourceCheckLog,
  type SourceRecord,
} from '../../refdata/sources';
import { checkSummaryLine, shownCategories, shownCount, sourceFooter } from './referenceData';

const BADGES = {
  current: {
    text: '✓ current',
    className: 'border-emerald-300 bg-emerald-50 text-emerald-800',
    tip: "The source's ETag / Last-Modified header matches what we stored on the previous check. No apparent change.",
  },
  baseline: {
    text: '◇ baseline set',
    className: 'border-slate-300 bg-slate-50 text-slate-700',
    tip: 'First time checking this source. Headers stored as the baseline; the next check will compare against this.',
  },
  changed: {
    text: '⚠ changed',
    className: 'border-amber-300 bg-amber-50 text-amber-800',
    tip: "The source's ETag / Last-Modified differs from the stored baseline — the publisher changed the page. The bundled data is corrected by a released update, not from this screen.",
  },
  failed: {
    text: "? couldn't check",
    className: 'border-slate-300 bg-slate-50 text-slate-600',
    tip: "The auto-check couldn't read this source — either CORS blocked the browser fetch (use the desktop build), the server returned no ETag / Last-Modified, or the URL is unreachable.",
  },
} as const;

function Field({ label, value }: { label: string; value: string }) {
  return (
    <div className="min-w-0">
      <span className="text-slate-500">{label}: </span>
      <HoverTip text={value}>
        <span className="inline-block max-w-full truncate align-bottom">{value}</span>
      </HoverTip>
    </div>
  );
}

function SourceCard({ source, log }: { source: SourceRecord; log: SourceCheckLog }) {
  const entry = log[source.id] ?? null;
  const kind = entry?.lastResult.kind;
  const border =
    kind === 'changed' ? 'border-amber-400' : kind === 'current' ? 'border-emerald-400' : 'border-slate-200';
  const badge = kind ? BADGES[kind] : null;
  const footer = sourceFooter(entry);
  const usedBy = CATEGORY_SCREENS[source.category];
  return (
    <li id={source.id} className={`rounded-md border bg-white p-3 text-sm ${border}`}>
      <div className="flex flex-wrap items-start gap-2">
        <a
          href={source.url}
          title={source.url}
          target="_blank"
          rel="noopener noreferrer"
          className="font-medium text-sky-700 underline"
        >
          {source.title} ↗
        </a>
        {badge && (
          <HoverTip text={badge.tip}>
            <span className={`rounded border px-1.5 text-xs ${badge.className}`}>{badge.text}</span>
          </HoverTip>
        )}
        <span className="ml-auto text-xs text-slate-500">{source.publisher}</span>
      </div>
      <div className="mt-1 grid grid-cols-2 gap-x-4 text-xs text-slate-700 md:grid-cols-4">
        {source.version && <Field label="Citation" value={source.version} />}
        {source.publishedDate && <Field label="Published" value={source.publishedDate} />}
        <Field label="Last reviewed" value={source.retrievedDate} />
        {source.expectedNextUpdate && <Field label="Next update" value={source.expectedNextUpdate} />}
      </div>
      {source.appliesTo.length > 0 && (
        <p className="m-0 mt-1 text-xs text-slate-600">Applies to: {source.appliesTo.join(' · ')}</p>
      )}
      {usedBy.length > 0 && (
        <p className="m-0 mt-1 text-xs text-slate-600">
          Used by:{' '}
          {usedBy.map((s, i) => (
            <span key={s.route}>
              {i > 0 && ' · '}
              <BreadcrumbLink to={s.route} className="text-sky-700">
                {s.label}
              </BreadcrumbLink>
            </span>
          ))}
        </p>
      )}
      {source.notes && <p className="m-0 mt-1 text-xs italic text-slate-600">{source.notes}</p>}
      {footer && <p className="m-0 mt-1 text-xs text-slate-500">{footer}</p>}
    </li>
  );
}

export function SourcesSection({ requesting }: { requesting?: { label: string; route: string } }) {
  const screenCategories = requesting ? categoriesForRoute(requesting.route) : [];
  const [screenFilter, setScreenFilter] = useState(screenCategories.length > 0);
  const [chosen, setChosen] = useState<SourceCategory | null>(null);
  const [log, setLog] = useState<SourceCheckLog>(() => loadSourceCheckLog());
  const [confirming, setConfirming] = useState(false);
  const [progress, setProgress] = useState<{ done: number; total: number } | null>(null);
  const [lastRun, setLastRun] = useState<Date | null>(null);
  const filter = { screenCategories: screenFilter ? screenCategories : null, chosen };
  const categories = shownCategories(filter);
  const count = shownCount(categories);
  const total = SOURCES.length;
  const chips = shownCategories({ screenCategories: filter.screenCategories, chosen: null });

  const run = async () => {
    setConfirming(false);
    setProgress({ done: 0, total });
    try {
      setLog(await checkAllSources((p) => setProgress({ done: p.done, total: p.total })));
      setLastRun(new Date());
    } finally {
      setProgress(null);
    }
  };

  const chip = (key: SourceCategory | null, label: string) => (
    <button
      key={key ?? 'all'}
      type="button"
      aria-pressed={chosen === key}
      onClick={() => setChosen(key)}
      className={`rounded-full border px-2.5 py-0.5 text-xs ${chosen === key ? 'border-sky-600 bg-sky-600 text-white' : 'border-slate-300 bg-white text-slate-700'}`}
    >
      {label}
    </button>
  );

  return (
    <section
      id="sources"
      data-training-id="training-refdata-sources-section"
      className="space-y-3 rounded-lg border border-slate-200 bg-slate-50 p-4"
    >
      <h2 className="m-0 text-base font-semibold text-slate-800">Sources &amp; Citations</h2>
      <p className="m-0 text-sm text-slate-600">
        Every authoritative reference this app&apos;s math and bundled data depend on. Each entry links to the
        publication itself and shows when its content was last read and checked — so you can follow any figure in this
        app back to the government document it came from.
      </p>
      <div className="flex flex-wrap items-center gap-3 rounded-md border border-slate-200 bg-white p-3 text-sm">
        <p className="m-0 min-w-0 flex-1 text-slate-700">
          <strong>Check for updates</strong> — asks each source address for its ETag / Last-Modified response headers
          and compares them with the stored baseline. It works in the desktop app; in a browser preview most sources
          fail because the browser blocks cross-origin requests (CORS).
          {lastRun && (
            <>
              {' '}
              Last run: {lastRun.toLocaleString('en-US')}. {checkSummaryLine(sourceCheckSummary(log))}
            </>
          )}
        </p>
        <HoverTip text="A HEAD request is sent to each source address and the ETag / Last-Modified headers are compared with the stored baseline. The first check records the baseline; later checks flag changes. The desktop app sends them through its own HTTP path, so cross-origin rules do not block them.">
          <button
            type="button"
            disabled={progress !== null}
            onClick={() => setConfirming(true)}
            className="rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-800 hover:bg-slate-50 disabled:opacity-60"
          >
            {progress ? `Checking ${progress.done}/${progress.total}…` : '🔍 Check for updates'}
          </button>
        </HoverTip>
      </div>
      {confirming && (
        <ConfirmModal
          title="Check sources for updates?"
          body={`This sends a lightweight request to each of the ${total} source URLs below (IRS, CMS, SSA, and similar) to see whether anything has changed since the last check — the app will make ${total} internet connections. No plan data is sent or shared.`}
          confirmLabel="Continue"
          onConfirm={() => void run()}
          onCancel={() => setConfirming(false)}
        />
      )}
      <div className="flex flex-wrap gap-1.5" role="group" aria-label="Source categories">
        {chip(null, `All (${total})`)}
        {chips.map((c) => chip(c, `${SOURCE_CATEGORY_LABELS[c]} (${sourcesByCategory.get(c)?.length ?? 0})`))}
      </div>
      {filter.screenCategories ? (
        <p className="m-0 text-sm text-slate-600">
          Showing the {count} sources behind the numbers on {requesting?.label}, out of {total}.{' '}
          <button
            type="button"
            className="border-0 bg-transparent p-0 text-sky-700 underline"
            onClick={() => {
              setScreenFilter(false);
              setChosen(null);
            }}
          >
            Show every source
          </button>
        </p>
      ) : (
        chosen && (
          <p className="m-0 text-sm text-slate-600">
            Showing {count} of {total} sources.
          </p>
        )
      )}
      {categories.map((c) => (
        <div key={c} className="space-y-2">
          <h3 className="m-0 text-sm font-semibold text-slate-700">{SOURCE_CATEGORY_LABELS[c]}</h3>
          <ul className="m-0 list-none space-y-2 p-0">
            {(sourcesByCategory.get(c) ?? []).map((s) => (
              <SourceCard key={s.id} source={s} log={log} />
            ))}
          </ul>
        </div>
      ))}
      <div className="space-y-1 rounded-md border border-slate-200 bg-white p-3 text-xs text-slate-600">
        <p className="m-0 font-semibold text-slate-700">How current is this?</p>
        <p className="m-0">
          Every source carries a &quot;Last reviewed&quot; date: the last time its content was read and checked against
          the figures this app uses.
        </p>
        <p className="m-0">
          Those dates are reviewed by hand before a reference-data update is published; nothing in this build stops an
          update because a date is old.
        </p>
        <p className="m-0">
          The check above needs the desktop app, because browsers block cross-origin requests. A source that still fails
          (no ETag / Last-Modified, or a 404) has to be verified by following its link.
        </p>
      </div>
    </section>
  );
}
