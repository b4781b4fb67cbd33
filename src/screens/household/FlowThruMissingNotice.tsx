// In the desktop app a household plan's heir links are checked against the disk whenever
// they change; heirs whose file is gone are named in a notice under the top bar.
import { useEffect, useState } from 'react';
import { logRecovered } from '../../app/diagnostics';
import { fileHost } from '../../storage';
import { usePlanStore } from '../../state/PlanProvider';
import { heirLinksKey, missingHeirFiles, missingHeirFilesNotice } from './flowThruIndicator';

export function FlowThruMissingNotice() {
  const { plan } = usePlanStore();
  const key = heirLinksKey(plan);
  const [found, setFound] = useState<{ key: string; names: string[] } | null>(null);
  const [dismissed, setDismissed] = useState<string | null>(null);

  useEffect(() => {
    const host = fileHost();
    if (!host.available() || !(plan.meta.flowThru ?? []).length) return;
    let live = true;
    missingHeirFiles(plan, (p) => host.exists(p)).then(
      (names) => live && setFound({ key, names }),
      (e) => logRecovered('flowthru-missing-file-check', e),
    );
    return () => {
      live = false;
    };
    // The plan changes with every edit; the disk is asked again only when the links do.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);

  const notice = found && found.key === key && dismissed !== key ? missingHeirFilesNotice(found.names) : null;
  if (!notice) return null;
  return (
    <div role="status" className="flex items-start gap-3 border-b border-amber-200 bg-amber-50 px-6 py-2 text-sm">
      <div className="flex-1">
        <strong className="block">{notice.title}</strong>
        {notice.text}
      </div>
      <button type="button" aria-label="Dismiss" onClick={() => setDismissed(key)}>
        ✕
      </button>
    </div>
  );
}
