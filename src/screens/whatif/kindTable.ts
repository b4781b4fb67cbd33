// The core's presentation table of the change kinds (labels, codes, icons, colours,
// catalogue groups), read once and looked up by kind.
import { useMemo } from 'react';
import { whatIfPresentation, type ChangeKindEntry, type WhatIfPresentationTable } from '../../core/whatif';
import type { WhatIfChange } from '../../core/whatif';
import { useCore } from '../../state/core';

export interface KindTable {
  table: WhatIfPresentationTable;
  of: (kind: WhatIfChange['kind']) => ChangeKindEntry;
}

export function useKindTable(): KindTable {
  const core = useCore();
  return useMemo(() => {
    const table = whatIfPresentation(core);
    const byKind = new Map(table.kinds.map((k) => [k.kind, k]));
    return {
      table,
      of: (kind) => {
        const entry = byKind.get(kind);
        if (!entry) throw new Error(`No what-if change is called ${kind}.`);
        return entry;
      },
    };
  }, [core]);
}
