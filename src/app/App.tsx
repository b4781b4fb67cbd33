import { useEffect, useState } from 'react';
import type { WindowIdentity } from './windowLabel';
import { Splash } from './Splash';
import { loadCore } from '../core';
import { callInWorker } from '../core/worker';

interface CoreInfo {
  name: string;
  version: string;
}

export function App({ identity }: { identity: WindowIdentity }) {
  const [pageCore, setPageCore] = useState<string>('loading');
  const [workerCore, setWorkerCore] = useState<string>('loading');

  useEffect(() => {
    loadCore()
      .then((core) => setPageCore(core.call<CoreInfo>('coreInfo').version))
      .catch((e: unknown) => setPageCore(`failed: ${String(e)}`));
    callInWorker<CoreInfo>('coreInfo')
      .then((info) => setWorkerCore(info.version))
      .catch((e: unknown) => setWorkerCore(`failed: ${String(e)}`));
  }, []);

  return (
    <Splash
      title={identity.popOut ? `Vel · ${identity.popOut}` : 'Vel'}
      status={
        <span className="status">
          core <span data-testid="core-page">{pageCore}</span> · worker{' '}
          <span data-testid="core-worker">{workerCore}</span> · window{' '}
          <span data-testid="window-label">{identity.label}</span>
        </span>
      }
    />
  );
}
