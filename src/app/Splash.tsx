import { useEffect, type ReactNode } from 'react';
import { invoke } from '../host/invoke';

/** Asks the host to show this window once the splash has painted. */
export function Splash({ title, status }: { title: string; status?: ReactNode }) {
  useEffect(() => {
    // Two frames: the first schedules layout, the second runs after paint.
    let cancelled = false;
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        if (cancelled) return;
        invoke('show_main_window').catch((e: unknown) => {
          console.error('StartupSplash.showMainWindow', e);
        });
      }),
    );
    return () => {
      cancelled = true;
    };
  }, []);

  return (
    <div className="splash" data-testid="splash">
      <img src="/vel-logo.svg" alt="" />
      <h1>{title}</h1>
      <p>Will the money last?</p>
      {status}
    </div>
  );
}
