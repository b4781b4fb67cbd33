// Every window starts here: error capture and breadcrumbs first, the window's
// appearance, then the root its `?window=` label asks for.
import { createRoot } from 'react-dom/client';
import { lazy, Suspense, useCallback, useState } from 'react';
import './styles/index.css';
import { installBreadcrumbs, installErrorCapture, logRecovered } from './app/diagnostics';
import { forwardDiagnostics } from './app/diagnosticsChannel';
import { endPresentingAtBoot, installPracticePresentation } from './app/presentation';
import { applyPopoutFontSize, applyStoredAppearance, watchWindowAppearance } from './app/windowAppearance';
import { windowIdentity } from './app/windowLabel';
import { hostCommands, isInHost } from './host/host';
import { installTestDriver } from './host/testDriver';
import { StartupSplash } from './app/StartupSplash';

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

// The splash comes with this module, so it paints (and the host is asked to show the
// window) while the application's code and the core are still loading; it leaves once
// the plan context is ready.
const App = lazy(() => import('./app/App'));

function MainWindow({ label }: { label: string }) {
  const [ready, setReady] = useState(false);
  const onReady = useCallback(() => setReady(true), []);
  return (
    <>
      <StartupSplash ready={ready} />
      <Suspense fallback={null}>
        <App label={label} onReady={onReady} />
      </Suspense>
    </>
  );
}

const root = createRoot(document.getElementById('root')!);
if (identity.popOut) {
  const traceLabel = identity.popOut === 'training-editor' ? 'course-editor' : identity.popOut;
  const PopoutRoot = lazy(() =>
    import('./app/PopoutRoot').catch((e: unknown) => {
      logRecovered(`boot.windowChunk:${traceLabel}`, e);
      return { default: WindowFailurePage };
    }),
  );
  root.render(
    <Suspense fallback={null}>
      <PopoutRoot label={identity.popOut} />
    </Suspense>,
  );
} else {
  root.render(<MainWindow label={identity.label} />);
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
