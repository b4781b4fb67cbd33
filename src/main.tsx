// Every window starts here: error capture and breadcrumbs first, the window's
// appearance, then the root its `?window=` label asks for.
import { markStartup, rootCommitted } from './app/startupTrace';
markStartup('start-up module');
import { createRoot } from 'react-dom/client';
import { lazy, Suspense, useCallback, useEffect, useState, type ReactNode } from 'react';
import './styles/index.css';
import { installBreadcrumbs, installErrorCapture, logRecovered } from './app/diagnostics';
import { forwardDiagnostics } from './app/diagnosticsChannel';
import { endPresentingAtBoot, installPracticePresentation } from './app/presentation';
import { applyPopoutFontSize, applyStoredAppearance, watchWindowAppearance } from './app/windowAppearance';
import { windowIdentity } from './app/windowLabel';
import { hostCommands, isInHost } from './host/host';
import { installTestDriver } from './host/testDriver';
import { StartupSplash } from './app/StartupSplash';
import { loadCore, type VelCore } from './core';
import { noteRootLoaded, warmUpCore } from './app/coreWarmUp';
import { currentCalendarYear } from './app/dates';
import { loadSourcesWhenReady } from './refdata/sources';
import { afterPaint } from './app/afterPaint';

const identity = windowIdentity(window.location.search);
const isPopoutAddress = new URLSearchParams(window.location.search).has('window');

installErrorCapture(isInHost() ? hostCommands.getPlatformInfo : undefined);
if (isPopoutAddress) forwardDiagnostics(identity.label);
installBreadcrumbs();
installTestDriver();
if (isPopoutAddress) {
  applyStoredAppearance();
  applyPopoutFontSize(identity.label);
  watchWindowAppearance(identity.label);
} else {
  // Presentation mode is kept in the practice's firm settings and ends at every start.
  installPracticePresentation()
    .then(endPresentingAtBoot)
    .catch((e: unknown) => logRecovered('main.endPresentingAtBoot', e));
}

// The main window's core is fetched, compiled and started now, while the application's
// code loads beside it.
const mainCore: Promise<VelCore> | null = identity.popOut ? null : loadCore();
mainCore?.then(
  (core) => warmUpCore(core, currentCalendarYear()),
  () => undefined, // the plan context meets the failure and the boot error page shows it
);

type AppModule = typeof import('./app/App');
type AppRoot = AppModule['default'];

// The application's code is asked for now too, not after the splash's first render.
const mainCode: Promise<AppModule> | null = identity.popOut ? null : import('./app/App');

/** Records the first commit of the window's root (and prints the timing report when asked). */
function StartupTraceMarker({ label, children }: { label: string; children: ReactNode }) {
  useEffect(() => rootCommitted(label), [label]);
  return children;
}

// The splash comes with this module, so it paints (and the host is asked to show the
// window) while the application's code and the core are still loading; it leaves once
// the plan context is ready. The application is rendered once both have arrived, in
// one pass that nothing interrupts: a render started before the core is ready would be
// thrown away and started again at each of the splash's own updates, repeating the
// plan context's start-up work.
function MainWindow({ label, core, code }: { label: string; core: Promise<VelCore>; code: Promise<AppModule> }) {
  const [ready, setReady] = useState(false);
  // The frame needs nothing from the sources registry, so it is read once the frame
  // is on screen (the screens that list the sources are reached from it later).
  const onReady = useCallback(() => {
    setReady(true);
    afterPaint(() => void loadSourcesWhenReady(core));
  }, [core]);
  const [loaded, setLoaded] = useState<{ App: AppRoot; core?: VelCore } | null>(null);
  useEffect(() => {
    // A failure to load the application's code is not caught here: it reaches the
    // error log through the unhandled-rejection hook.
    void code.then((m) => {
      noteRootLoaded();
      markStartup('root code loaded');
      // A core that failed to load is left to the application's boot error page.
      return core.then(
        (c) => setLoaded({ App: m.default, core: c }),
        () => setLoaded({ App: m.default }),
      );
    });
  }, [core, code]);
  return (
    <>
      <StartupSplash ready={ready} />
      {loaded && (
        <StartupTraceMarker label="main">
          <loaded.App label={label} onReady={onReady} core={loaded.core} />
        </StartupTraceMarker>
      )}
    </>
  );
}

const root = createRoot(document.getElementById('root')!);
if (identity.popOut) {
  const traceLabel = identity.popOut === 'training-editor' ? 'course-editor' : identity.popOut;
  const PopoutRoot = lazy(() =>
    import('./app/PopoutRoot').then(
      (m) => {
        markStartup('root code loaded');
        return m;
      },
      (e: unknown) => {
        logRecovered(`boot.windowChunk:${traceLabel}`, e);
        return { default: WindowFailurePage };
      },
    ),
  );
  root.render(
    <Suspense fallback={null}>
      <StartupTraceMarker label={traceLabel}>
        <PopoutRoot label={identity.popOut} />
      </StartupTraceMarker>
    </Suspense>,
  );
} else {
  root.render(<MainWindow label={identity.label} core={mainCore!} code={mainCode!} />);
}

function WindowFailurePage() {
  return (
    <div style={{ font: '14px system-ui, sans-serif', color: '#334155', padding: 24, lineHeight: 1.5 }}>
      <p style={{ fontWeight: 600, margin: '0 0 6px' }}>This window could not finish loading.</p>
      <p style={{ margin: 0 }}>
        Close it and open it again. If it keeps happening, use “🐞 Bug Report” in the main window — the reason has been
        recorded there.
      </p>
    </div>
  );
}
