// While an heir's plan is open the window says so, and offers the way back to the
// household plan it came from.
import { useState } from 'react';
import { logRecovered } from '../../app/diagnostics';
import { buildExamplePlan, isExampleFlowThruPath } from '../../core/plan';
import { fileHost } from '../../storage';
import { usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { switchFlowThruFile, trustedRootPlanPath } from './flowThru';

export function FlowThruReturnPill() {
  const core = useCore();
  const { plan, openDoc, openDocument, noteDiskHash } = usePlanStore();
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const origin = plan.meta.flowThruOf;
  if (!origin) return null;
  const back = async () => {
    setMessage(null);
    if (isExampleFlowThruPath(origin.rootPath)) {
      openDocument(buildExamplePlan(core, 'flowthru-root-couple'), { path: null });
      return;
    }
    if (!fileHost().available()) {
      setMessage('Returning to the root plan needs the desktop app — it reopens the linked file on your machine.');
      return;
    }
    if (!openDoc.path) return;
    setBusy(true);
    try {
      const toPath = await trustedRootPlanPath(core, openDoc.path, origin.rootPath);
      if (!toPath) return;
      const out = await switchFlowThruFile(core, { fromPath: openDoc.path, fromPlan: plan, toPath });
      openDocument(out.plan, { path: out.path });
      noteDiskHash(out.diskHash);
    } catch (e) {
      logRecovered('flowthru-return', e);
      setMessage(
        e instanceof Error && e.message
          ? e.message
          : "Couldn't return to the root plan — see the error log for details.",
      );
    } finally {
      setBusy(false);
    }
  };
  return (
    <>
      <div aria-hidden className="pointer-events-none fixed inset-0 z-40 shadow-[inset_0_0_0_3px_#dc2626]" />
      <div className="fixed right-6 bottom-6 z-50 flex max-w-sm flex-col items-end gap-1 print:hidden">
        <button
          type="button"
          data-training-id="training-flowthru-return-pill"
          disabled={busy}
          className="rounded-full bg-red-600 px-4 py-2 text-sm font-semibold text-white shadow-lg disabled:opacity-60"
          onClick={() => void back()}
        >
          {busy ? 'Returning…' : '↩ Return to root plan'}
        </button>
        {message && (
          <p role="status" className="m-0 rounded bg-white px-2 py-1 text-xs text-red-700 shadow">
            {message}
          </p>
        )}
      </div>
    </>
  );
}
