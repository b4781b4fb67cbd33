// The main window's root, outermost first: the boot error page, the file-key
// holder, the plan context, the delete confirmation and the router. The splash is
// drawn beside it by the start-up module (main.tsx), before this code has loaded.
import { Suspense, useEffect, useLayoutEffect, useState } from 'react';
import { DeleteConfirmProvider } from '../components';
import type { VelCore } from '../core';
import { callInWorker } from '../core/worker';
import { CoreProvider, useCore } from '../state/core';
import { FileKeyProvider } from '../state/FileKeyProvider';
import { PlanProvider } from '../state/PlanProvider';
import { AppRoutes } from './AppRoutes';
import { BootErrorBoundary } from './ErrorBoundaries';
import { logRecovered } from './diagnostics';
import { afterPaint } from './afterPaint';
import { frameCommitted, markBoot } from './startupTrace';
import { setRecoveredSink } from '../storage';

// Storage's quiet failures go to the window's error log.
setRecoveredSink(logRecovered);

interface CoreInfo {
  name: string;
  version: string;
}

/** The core's version as the page and a worker report it: a quiet check for the tests and the bug report. */
function CoreStatus({ label }: { label: string }) {
  const core = useCore();
  const [worker, setWorker] = useState('loading');
  // The worker starts once the frame is on screen: it is not needed for the frame.
  useEffect(
    () =>
      afterPaint(() => {
        callInWorker<CoreInfo>('coreInfo').then(
          (info) => setWorker(info.version),
          (e: unknown) => setWorker(`failed: ${String(e)}`),
        );
      }),
    [],
  );
  return (
    <div hidden data-testid="core-status">
      core <span data-testid="core-page">{core.call<CoreInfo>('coreInfo').version}</span> · worker{' '}
      <span data-testid="core-worker">{worker}</span> · window <span data-testid="window-label">{label}</span>
    </div>
  );
}

/** Tells the splash that the plan context has loaded and projected the opening plan, and the frame is drawn. */
function Ready({ onReady }: { onReady: () => void }) {
  useLayoutEffect(() => markBoot('frame in the document'), []);
  useEffect(() => {
    frameCommitted();
    onReady();
  }, [onReady]);
  return null;
}

/** The main window's root; `core` is the window's core when it has already loaded. */
export default function App({ label, onReady, core }: { label: string; onReady: () => void; core?: VelCore }) {
  markBoot('root render');
  return (
    <BootErrorBoundary>
      <Suspense fallback={null}>
        <CoreProvider core={core}>
          <FileKeyProvider>
            <PlanProvider>
              <DeleteConfirmProvider>
                <Ready onReady={onReady} />
                <AppRoutes />
                <CoreStatus label={label} />
              </DeleteConfirmProvider>
            </PlanProvider>
          </FileKeyProvider>
        </CoreProvider>
      </Suspense>
    </BootErrorBoundary>
  );
}
