import { Component, type ErrorInfo, type ReactNode } from 'react';
import { logError } from './diagnostics';

import { startFresh } from '../storage/documentStore';

function describe(error: Error): string {
  return `${error.name}: ${error.message}${error.stack ? `\n\n${error.stack}` : ''}`;
}

export class BootErrorBoundary extends Component<{ children: ReactNode }, { error: Error | null }> {
  state = { error: null as Error | null };

  static getDerivedStateFromError(error: Error) {
    return { error };
  }

  componentDidCatch(error: Error, info: ErrorInfo) {
    console.error('BootErrorBoundary caught:', error, info.componentStack);
    logError('BootErrorBoundary', error, info.componentStack ?? undefined);
  }

  render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <div className="h-full overflow-auto bg-slate-50 p-8 text-slate-800">
        <div className="mx-auto max-w-2xl rounded-xl border border-slate-200 bg-white p-6 shadow-sm">
          <h1 className="m-0 text-2xl font-semibold">The app couldn&apos;t start</h1>
          <p className="mt-3 text-sm">
            Something went wrong while loading your plan. This usually means the saved data is in a format the app
            can&apos;t read — for example, a plan saved by a much older or newer version, or corrupted browser storage.
          </p>
          <details className="mt-3 text-xs">
            <summary className="cursor-pointer">Error details (for a bug report)</summary>
            <pre className="mt-2 overflow-auto rounded bg-slate-100 p-2 whitespace-pre-wrap">{describe(error)}</pre>
          </details>
          <div className="mt-4 rounded-md border border-amber-200 bg-amber-50 p-3 text-sm text-amber-900">
            Before wiping, copy the details above and any saved “.velplan.json” files you care about. Starting fresh
            keeps a snapshot of the app&apos;s saved data and leaves plan files on disk untouched.
          </div>
          <div className="mt-4 flex flex-wrap gap-2">
            <button
              type="button"
              className="rounded-md bg-red-600 px-3 py-2 text-sm text-white hover:bg-red-700"
              onClick={() => {
                // A snapshot that cannot be written throws before any key is removed.
                try {
                  startFresh();
                } catch (e) {
                  logError('BootErrorBoundary.startFresh', e);
                }
                window.location.reload();
              }}
            >
              Start fresh (wipe plan registry &amp; reload)
            </button>
            <button
              type="button"
              className="rounded-md border border-slate-300 px-3 py-2 text-sm"
              onClick={() => window.location.reload()}
            >
              Reload (try again without wiping)
            </button>
          </div>
        </div>
      </div>
    );
  }
}

export class ErrorBoundary extends Component<
  { resetKey: string; children: ReactNode },
  { error: Error | null; key: string }
> {
  constructor(props: { resetKey: string; children: ReactNode }) {
    super(props);
    this.state = { error: null, key: props.resetKey };
  }

  static getDerivedStateFromError(error: Error) {
    return { error };
  }

  static getDerivedStateFromProps(props: { resetKey: string }, state: { key: string }) {
    return props.resetKey !== state.key ? { error: null, key: props.resetKey } : null;
  }

  componentDidCatch(error: Error, info: ErrorInfo) {
    console.error('Render error caught by ErrorBoundary:', error);
    logError('ErrorBoundary', error, info.componentStack ?? undefined);
  }

  render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <div className="m-6 rounded-lg border border-red-200 bg-white p-5 text-slate-800">
        <h2 className="m-0 text-lg font-semibold">Something broke on this screen</h2>
        <p className="mt-2 text-sm">
          The app caught a render error. The sidebar still works — you can navigate to a different screen, save your
          plan to a file, or reset to the sample plan. If the issue persists, please copy the details below when
          reporting.
        </p>
        <pre className="mt-3 overflow-auto rounded bg-slate-100 p-2 text-xs whitespace-pre-wrap">{describe(error)}</pre>
        <div className="mt-3 flex gap-2">
          <button
            type="button"
            className="rounded-md bg-blue-600 px-3 py-1.5 text-sm text-white"
            onClick={() => this.setState({ error: null })}
          >
            Try again
          </button>
          <button
            type="button"
            className="rounded-md border border-slate-300 px-3 py-1.5 text-sm"
            onClick={() => window.location.reload()}
          >
            Reload app
          </button>
        </div>
      </div>
    );
  }
}
