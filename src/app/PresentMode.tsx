// Presentation mode for the screens a client sees: a toggle for the adviser's control
// and a wrapper that keeps adviser-only parts off the client's screen.
import type { ReactNode } from 'react';
import { logRecovered } from './diagnostics';
import { setPresenting, usePresenting } from './presentation';

/** Flips presentation mode; a change the practice folder refused is logged, and the screen stays as it was. */
export async function togglePresenting(presenting: boolean): Promise<void> {
  try {
    if (!(await setPresenting(!presenting)))
      logRecovered('PresentModeToggle.toggle', 'presentation mode did not change');
  } catch (e) {
    logRecovered('PresentModeToggle.toggle', e);
  }
}

/** Gives its content the presentation state and a toggle. */
export function PresentModeToggle({
  children,
}: {
  children: (p: { presenting: boolean; toggle: () => void }) => ReactNode;
}) {
  const presenting = usePresenting();
  return <>{children({ presenting, toggle: () => void togglePresenting(presenting) })}</>;
}

/** Shows its children only while presentation mode is off. */
export function HideWhilePresenting({ children }: { children: ReactNode }) {
  return usePresenting() ? null : <>{children}</>;
}
