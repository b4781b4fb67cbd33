// The client tools the practice does not offer, read from the practice folder's firm
// settings (`clientTools.hidden`). The plan context drops the findings only a hidden tool
// answers; with no practice folder, or no such setting, nothing is hidden.
import { useEffect, useState } from 'react';
import type { VelCore } from '../core';
import { hiddenClientTools } from '../core/health';
import { logRecovered } from '../app/diagnostics';
import { firmDefaults } from '../storage';

/** The hidden client tools of the practice this device works in. */
export async function readHiddenClientTools(core: VelCore): Promise<string[]> {
  const settings = await firmDefaults.readFirmSettings(firmDefaults.readWorkspaceFolder());
  return hiddenClientTools(core, settings?.clientTools);
}

const NONE: string[] = [];

function sameTools(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((id, i) => id === b[i]);
}

/**
 * The hidden client tools, read once and again whenever the firm settings are saved.
 * The list keeps its identity while its content is unchanged, so the findings run
 * again only when the practice's choice changes.
 */
export function useHiddenClientTools(core: VelCore): string[] {
  const [tools, setTools] = useState<string[]>(NONE);
  useEffect(() => {
    let current = true;
    const read = () =>
      readHiddenClientTools(core).then(
        (next) => {
          if (current) setTools((prev) => (sameTools(prev, next) ? prev : next));
        },
        (e: unknown) => logRecovered('PlanProvider.hiddenClientTools', e),
      );
    void read();
    window.addEventListener(firmDefaults.FIRM_DEFAULTS_CHANGED_EVENT, read);
    return () => {
      current = false;
      window.removeEventListener(firmDefaults.FIRM_DEFAULTS_CHANGED_EVENT, read);
    };
  }, [core]);
  return tools;
}
