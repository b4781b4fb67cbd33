// The open household: the client folder the open plan file lies directly inside, in
// the practice folder. Its name is the folder's base name.
import { useMemo } from 'react';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import * as rules from '../../core/practice';
import { fileHost } from '../../storage/fileHost';
import { hostPracticeFs, type PracticeFileAccess } from '../../storage/practice';
import { useWorkspaceFolder } from '../practice/workspace';

export interface OpenHousehold {
  /** The stored practice folder, or null. */
  workspace: string | null;
  /** The open client folder, or null when the open plan is not filed in one. */
  clientDir: string | null;
  /** The client folder's base name, or "" when none is open. */
  clientName: string;
  /** The practice folder's files, when this window can reach them (the desktop app). */
  fs: PracticeFileAccess | null;
}

export function useOpenHousehold(): OpenHousehold {
  const core = useCore();
  const { openDoc } = usePlanStore();
  const workspace = useWorkspaceFolder();
  const path = openDoc.path;
  return useMemo(() => {
    const clientDir = workspace && path ? rules.clientDirForPlanPath(core, workspace, path) : null;
    return {
      workspace,
      clientDir,
      clientName: clientDir ? rules.baseName(core, clientDir) : '',
      fs: fileHost().available() ? hostPracticeFs(core) : null,
    };
  }, [core, workspace, path]);
}
