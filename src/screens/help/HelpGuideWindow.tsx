// The Help & Guide pop-out: the same page as /welcome, its links opening in the main
// window. Example plans open from the main window's page, where the plan is.
import { Suspense, useMemo } from 'react';
import { getRefData } from '../../core/refdata';
import { CoreProvider, useCore } from '../../state/core';
import { PopoutFontSizeButton } from '../../app/PopoutRoot';
import { HelpGuidePage } from './HelpGuidePage';
import { HelpGuideStandaloneRouter } from './HelpGuideStandaloneRouter';

function Page() {
  const core = useCore();
  const refData = useMemo(() => getRefData(core), [core]);
  return <HelpGuidePage examples={null} refData={refData} />;
}

export default function HelpGuideWindow() {
  return (
    <div className="min-h-screen bg-slate-50 text-slate-800" data-testid="help-guide-window">
      <div className="flex justify-end px-4 pt-3">
        <PopoutFontSizeButton windowId="help-guide" />
      </div>
      <Suspense fallback={null}>
        <CoreProvider>
          <HelpGuideStandaloneRouter>
            <Page />
          </HelpGuideStandaloneRouter>
        </CoreProvider>
      </Suspense>
    </div>
  );
}
