// The main window's root, outermost first: the boot error page, the file-key
// holder, the plan context, the delete confirmation, then the splash beside the router.
import { Suspense, useEffect, useState } from 'react';
import { DeleteConfirmProvider } from '../components';
import { callInWorker } from '../core/worker';
import { CoreProvider, useCore } from '../state/core';
import { FileKeyProvider } from '../state/FileKeyProvider';
import { PlanProvider } from '../state/PlanProvider';
import { AppRoutes } from './AppRoutes';
import { BootErrorBoundary } from './ErrorBoundaries';
import { StartupSplash } from './StartupSplash';

interface CoreInfo {
  name: string;
  version: string;
}

/** The core's version as the page and a worker report it: a quiet check for the tests and the bug report. */
function CoreStatus({ label }: { label: string }) {
  const core = useCore();
  const [worker, setWorker] = useState('loading');
  useEffect(() => {
    callInWorker<CoreInfo>('coreInfo').then(
      (info) => setWorker(info.version),
      (e: unknown) => setWorker(`failed: ${String(e)}`),
    );
  }, []);
  return (
    <div hidden data-testid="core-status">
      core <span data-testid="core-page">{core.call<CoreInfo>('coreInfo').version}</span> · worker{' '}
      <span data-testid="core-worker">{worker}</span> · window <span data-testid="window-label">{label}</span>
    </div>
  );
}

export function App({ label }: { label: string }) {
  return (
    <BootErrorBoundary>
      <Suspense fallback={null}>
        <CoreProvider>
          <FileKeyProvider>
            <PlanProvider>
              <DeleteConfirmProvider>
                <StartupSplash />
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
