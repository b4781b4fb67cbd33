// The main window's frame: the sidebar (the practice rooms', with the client band and
// room chips, while a household is open), the notices, the top bar and the routed
// screen in its own error boundary.
import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Link, Outlet, useLocation, useNavigate, useNavigationType } from 'react-router';
import { usePlanStore } from '../state/PlanProvider';
import { measureStorage } from '../state/storageMeter';
import { buildBugReport, logRecovered } from './diagnostics';
import { onRemoteBreadcrumb } from './diagnosticsChannel';
import { ErrorBoundary } from './ErrorBoundaries';
import { bestNavMatch, practiceSidebarSections } from './navigation';
import {
  launchCalculatorsWindow,
  launchHandrailWindow,
  launchNotesWindow,
  launchSearchWindow,
  onHelpGuideNavigate,
} from './popouts';
import { presentationEndsOnClientChange, setPresenting, usePresenting } from './presentation';
import { useQueryCommands } from './queryCommands';
import { backLink, householdInitials, readRail, writeRail } from './topBar';
import { baseName, clientNameOf } from '../state/ClientPrompts';
import { readWorkspaceFolder } from '../storage/firmDefaults';
import { QuickStartHost } from '../screens/nav/QuickStartModal';
import { TrainingProvider } from '../screens/training/TrainingProvider';
import { FlowThruMissingNotice } from '../screens/household/FlowThruMissingNotice';
import { FlowThruReturnPill } from '../screens/household/FlowThruReturnPill';
import { PlanHealthBadge } from '../screens/health/PlanHealthBadge';
import { NoteReminderNotice } from '../screens/nav/NoteReminderNotice';
import { AgencyGlobalOverlays } from '../screens/practice/AgencyGlobalOverlays';
import { AgencyClientBand, AgencySidebarChrome, WorkspaceChips } from '../screens/workspace/AgencyChrome';
import { isRoomRoute } from '../screens/workspace/rooms';
import { useOpenHousehold } from '../screens/workspace/useOpenHousehold';
import { readStoredFontSize, writeWindowAppearance, type FontSize } from './windowAppearance';
import { hasScreen } from './AppRoutes';
import { offeredHelpKey } from '../help/helpKeys';
import { markBoot } from './startupTrace';

// The help documents load with the panel, the first time it opens.
const HelpPanel = lazy(() => import('../help/HelpPanel'));

function BugReportButton() {
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const t = setTimeout(() => setCopied(false), 8000);
    return () => clearTimeout(t);
  }, [copied]);
  return (
    <div className="app-sidebar-footer pt-2 text-xs text-[#91a49b]">
      <button
        type="button"
        className="take2-nav-item w-full border-0 bg-transparent text-left"
        title={copied ? 'Copied — paste it into a new issue' : 'Copy a bug report'}
        aria-label={copied ? 'Bug report copied' : 'Copy a bug report'}
        onClick={async () => {
          const report = buildBugReport();
          try {
            await navigator.clipboard.writeText(report);
          } catch (e) {
            logRecovered('SidebarFooter.copyBugReport', e);
            const w = window.open('', '_blank');
            if (w) w.document.body.innerText = report;
          }
          setCopied(true);
        }}
      >
        <span className="app-nav-emoji-icon">{copied ? '✓' : '🐞'}</span>
        <span className="app-sidebar-collapsible-text">{copied ? 'Copied' : 'Copy a bug report'}</span>
      </button>
      {copied && <p className="m-0 px-2 pt-1">Paste the report into a new issue on Vel&apos;s issue tracker.</p>}
    </div>
  );
}

/**
 * The sidebar's icon-rail flag: the stored choice, forced on while presenting without
 * being stored, so ending the presentation brings the user's own choice back.
 */
function useRail(presenting: boolean): [boolean, () => void] {
  const [rail, setRail] = useState(readRail);
  const toggle = () => {
    const next = !rail;
    writeRail(next);
    setRail(next);
  };
  return [presenting || rail, toggle];
}

function Sidebar({ presenting, rail, toggleRail }: { presenting: boolean; rail: boolean; toggleRail: () => void }) {
  const location = useLocation();
  const sections = useMemo(() => practiceSidebarSections(presenting), [presenting]);
  const active = bestNavMatch(
    sections.flatMap((s) => s.items.map((i) => i.to)),
    location,
  );
  return (
    <nav
      aria-label="Agency workspaces"
      className={`app-sidebar--agency-take2 print-hide${rail ? ' app-sidebar--collapsed' : ''}`}
      data-rail={rail ? '1' : '0'}
    >
      <Link to="/" className="take2-brand">
        <img src="/vel-logo.svg" alt="" />
        <span className="take2-brand__text">
          <span className="take2-brand__name block">Vel</span>
          <span className="take2-brand__caption block">Practice desk</span>
        </span>
      </Link>
      <div className="take2-primary-nav">
        {sections.map((section) => (
          <div key={section.label}>
            <div className="take2-nav-group">{section.label}</div>
            {section.items.map((item) => (
              <Link
                key={item.to}
                to={item.to}
                className={`take2-nav-item${item.to === active ? ' is-active' : ''}`}
                aria-current={item.to === active ? 'page' : undefined}
                title={rail ? item.label : undefined}
              >
                <span className="app-nav-emoji-icon" aria-hidden>
                  {item.icon}
                </span>
                <span className="app-sidebar-collapsible-text truncate">{item.label}</span>
              </Link>
            ))}
            {section.label === 'Plan' && <PlanHealthBadge rail={rail} />}
          </div>
        ))}
      </div>
      <div className="take2-sidebar-spacer" />
      {!presenting && (
        <button
          type="button"
          className="take2-nav-item w-full border-0 bg-transparent text-left"
          aria-pressed={rail}
          title={rail ? 'Show the sidebar labels' : 'Show icons only'}
          onClick={toggleRail}
        >
          <span className="app-nav-emoji-icon" aria-hidden>
            {rail ? '»' : '«'}
          </span>
          <span className="app-sidebar-collapsible-text">{rail ? 'Expand sidebar' : 'Collapse to icons'}</span>
        </button>
      )}
      {!presenting && <BugReportButton />}
    </nav>
  );
}

function Notices() {
  const { plan, staleFileNotice, dismissStaleFileNotice } = usePlanStore();
  const [storageDismissed, setStorageDismissed] = useState(false);
  // Measured again after every change of the plan.
  const meter = useMemo(() => {
    void plan;
    return measureStorage(typeof localStorage === 'undefined' ? null : localStorage);
  }, [plan]);
  return (
    <div className="print-hide">
      {staleFileNotice && (
        <div role="status" className="flex items-start gap-3 border-b border-amber-200 bg-amber-50 px-6 py-2 text-sm">
          <div className="flex-1">
            <strong className="block">The last close may not have finished saving to your file.</strong>
            {staleFileNotice}
          </div>
          <button type="button" aria-label="Dismiss save notice" onClick={dismissStaleFileNotice}>
            Dismiss ✕
          </button>
        </div>
      )}
      <NoteReminderNotice />
      <FlowThruMissingNotice />
      {meter.warn && !storageDismissed && (
        <div role="status" className="flex items-start gap-3 border-b border-amber-200 bg-amber-50 px-6 py-2 text-sm">
          <div className="flex-1">
            <strong className="block">Storage almost full</strong>
            Using {(meter.bytesUsed / 1_048_576).toFixed(1)} MB of browser storage (
            {Math.round(meter.fractionUsed * 100)}% of estimated cap). Consider deleting unused plans or saving them to
            file.{meter.largestKey ? ` Largest entry: ${meter.largestKey.key}.` : ''}
          </div>
          <button type="button" aria-label="Dismiss" onClick={() => setStorageDismissed(true)}>
            ✕
          </button>
        </div>
      )}
    </div>
  );
}

async function downloadRecoverySnapshot(): Promise<void> {
  let text: string | null;
  try {
    text = localStorage.getItem('velmoor:recovery-snapshot:v1');
  } catch (e) {
    logRecovered('snapshot-download', e);
    window.alert('Could not download snapshot.');
    return;
  }
  if (!text) {
    window.alert('No recovery snapshot found.');
    return;
  }
  try {
    const { saveTextToDisk } = await import('../components/fileSave');
    const today = new Date().toISOString().slice(0, 10);
    await saveTextToDisk(text, `vel-recovery-snapshot-${today}.json`, 'Save the recovery snapshot', {
      name: 'JSON',
      extensions: ['json'],
    });
  } catch (e) {
    logRecovered('snapshot-download', e);
    window.alert('Could not save the snapshot.');
  }
}

function BootRecoveryBanner() {
  const { bootRecoveryReason, dismissBootRecovery } = usePlanStore();
  if (!bootRecoveryReason) return null;
  return (
    <div
      role="alert"
      className="print-hide flex items-start gap-3 border-b border-red-200 bg-red-50 px-6 py-2 text-sm text-red-900"
    >
      <div className="flex-1">
        <strong className="block">Recovered from a corrupted plan registry on startup.</strong>
        Your previous data could not be loaded; the app started fresh with the sample plan. Detail: {bootRecoveryReason}
      </div>
      <button type="button" className="underline" onClick={() => void downloadRecoverySnapshot()}>
        Download snapshot
      </button>
      <button type="button" onClick={dismissBootRecovery}>
        Dismiss ✕
      </button>
    </div>
  );
}

function BackLink() {
  const location = useLocation();
  const navigate = useNavigate();
  const link = backLink(location.pathname, location.state, useNavigationType() === 'PUSH');
  if (!link) return null;
  if (link.kind === 'history')
    return (
      <button type="button" className="take2-back-pill" onClick={() => void navigate(-1)}>
        ← Back
      </button>
    );
  return (
    <Link to={link.to} className="take2-back-pill">
      ← {link.text}
    </Link>
  );
}

/** The open client: the client folder the plan's file lies in, or '' for a plan outside one. */
function useOpenClientName(): string {
  const { openDoc } = usePlanStore();
  return openDoc.path ? clientNameOf(readWorkspaceFolder(), openDoc.path, '') : '';
}

/** The top bar's help button: shown on each screen that has a help document. */
function ScreenHelpButton({ open, onToggle }: { open: boolean; onToggle: () => void }) {
  const location = useLocation();
  if (!offeredHelpKey(location.pathname, location.search, hasScreen)) return null;
  return (
    <button
      type="button"
      className="take2-topbar-icon"
      aria-label="Help for this screen"
      aria-pressed={open}
      title="Help for this screen"
      data-testid="screen-help-button"
      data-training-id="training-screen-help-button"
      onClick={onToggle}
    >
      ?
    </button>
  );
}

function TopBar({ presenting, help }: { presenting: boolean; help: { open: boolean; onToggle: () => void } }) {
  const { plan, openDoc } = usePlanStore();
  // Without an open client the switcher names the plan itself.
  const client = useOpenClientName();
  const name = client || plan.meta.planName || 'Untitled';
  const caption = client ? 'Household plan' : openDoc.path ? baseName(openDoc.path) : 'Not saved to a file yet';
  return (
    <header className="take2-topbar app-top-toolbar print-hide">
      <Link to="/manage-plans" className="take2-household-switcher" title="Switch household or plan">
        <span className="take2-household-mark" aria-hidden>
          {householdInitials(name)}
        </span>
        <span className="min-w-0">
          <span className="take2-household-switcher__name block" data-testid="plan-name">
            {name}
          </span>
          <span className="take2-household-switcher__caption block">{caption}</span>
        </span>
      </Link>
      <div className="take2-topbar-actions">
        <Link to="/agency-catalog" className="take2-topbar-pill" title="Find a household">
          🔍 Find household
        </Link>
        <Link to="/agency-practice" className="take2-topbar-icon" aria-label="Open worklist" title="Open worklist">
          📋
        </Link>
        {presenting && (
          <button type="button" className="take2-topbar-pill" onClick={() => void setPresenting(false)}>
            Exit presentation
          </button>
        )}
        <button
          type="button"
          className="take2-topbar-icon"
          aria-label="Search"
          onClick={() => void launchSearchWindow()}
        >
          🔎
        </button>
        <button type="button" className="take2-topbar-icon" aria-label="Notes" onClick={() => void launchNotesWindow()}>
          🗒️
        </button>
        <button
          type="button"
          className="take2-topbar-icon"
          aria-label="Calculators"
          onClick={() => void launchCalculatorsWindow()}
        >
          🧮
        </button>
        <button
          type="button"
          className="take2-topbar-icon"
          aria-label="Handrail"
          onClick={() => void launchHandrailWindow()}
        >
          🧗
        </button>
        <ScreenHelpButton {...help} />
        <BackLink />
      </div>
    </header>
  );
}

/** The size the frame starts with: the stored shared size, else the plan's, else "md". */
function useMainWindowAppearance() {
  const { plan } = usePlanStore();
  const [fontSize] = useState<FontSize>(() => readStoredFontSize() ?? plan.settings.fontSize ?? 'md');
  const theme = plan.settings.uiTheme;
  const planSize = plan.settings.fontSize;
  const first = useRef(true);
  useEffect(() => {
    // The plan's own setting takes over once it changes after the frame started.
    const size = first.current ? fontSize : (planSize ?? fontSize);
    first.current = false;
    writeWindowAppearance({ uiTheme: theme ?? 'light', fontSize: size });
  }, [theme, planSize, fontSize]);
}

/** Presenting ends when the window moves from one client's plan to another's. */
function useEndPresentingOnClientChange(presenting: boolean) {
  const client = useOpenClientName() || null;
  const previous = useRef(client);
  useEffect(() => {
    const before = previous.current;
    previous.current = client;
    if (!presenting || !presentationEndsOnClientChange(before, client)) return;
    setPresenting(false).then(
      (changed) => changed || logRecovered('AppShell.endPresentingOnClientChange', 'presentation mode did not end'),
      (e: unknown) => logRecovered('AppShell.endPresentingOnClientChange', e),
    );
  }, [client, presenting]);
}

function FrameRendered() {
  markBoot('frame rendered');
  return null;
}

export function AppFrame() {
  markBoot('frame render');
  const location = useLocation();
  const navigate = useNavigate();
  const presenting = usePresenting();
  // While a household is open the practice shell shows its rooms, the client band and the chips.
  const practice = useOpenHousehold().clientDir !== null;
  const [rail, toggleRail] = useRail(presenting);
  const scroller = useRef<HTMLDivElement>(null);
  const [helpOpen, setHelpOpen] = useState(false);
  const toggleHelp = useCallback(() => setHelpOpen((o) => !o), []);
  const closeHelp = useCallback(() => setHelpOpen(false), []);
  useMainWindowAppearance();
  useQueryCommands();
  useEndPresentingOnClientChange(presenting);

  useEffect(() => onRemoteBreadcrumb(), []);
  useEffect(() => onHelpGuideNavigate((to) => navigate(to)), [navigate]);

  useEffect(() => {
    const root = document.documentElement;
    if (presenting) root.setAttribute('data-presenting', '1');
    else root.removeAttribute('data-presenting');
  }, [presenting]);

  // A reload while the user is typing in the screen asks first.
  useEffect(() => {
    const guard = (e: BeforeUnloadEvent) => {
      const el = document.activeElement;
      if (
        el &&
        scroller.current?.closest('main')?.contains(el) &&
        el.matches('input, textarea, select, [role=listbox]')
      ) {
        e.preventDefault();
      }
    };
    window.addEventListener('beforeunload', guard);
    return () => window.removeEventListener('beforeunload', guard);
  }, []);

  // A new screen starts at the top, unless the address points into it.
  useEffect(() => {
    if (location.hash) return;
    const frame = requestAnimationFrame(() => scroller.current?.scrollTo(0, 0));
    return () => cancelAnimationFrame(frame);
  }, [location.pathname, location.hash]);

  return (
    <TrainingProvider>
      <div className="flex h-full w-full">
        {practice ? (
          <AgencySidebarChrome rail={rail} onToggleRail={toggleRail} />
        ) : (
          <Sidebar presenting={presenting} rail={rail} toggleRail={toggleRail} />
        )}
        <main className="take2-main-shell">
          <BootRecoveryBanner />
          <Notices />
          <TopBar presenting={presenting} help={{ open: helpOpen, onToggle: toggleHelp }} />
          {practice && <AgencyClientBand />}
          {practice && !isRoomRoute(location.pathname) && <WorkspaceChips />}
          <div className="flex min-h-0 flex-1">
            <div ref={scroller} className="app-main-scroll min-h-0 min-w-0 flex-1 overflow-auto" data-testid="app-main">
              <ErrorBoundary resetKey={location.pathname}>
                <Suspense fallback={null}>
                  <Outlet />
                </Suspense>
              </ErrorBoundary>
            </div>
            {helpOpen && (
              <ErrorBoundary resetKey="help-panel">
                <Suspense fallback={null}>
                  <HelpPanel onClose={closeHelp} />
                </Suspense>
              </ErrorBoundary>
            )}
          </div>
        </main>
        <QuickStartHost />
        <FlowThruReturnPill />
        <AgencyGlobalOverlays />
        <FrameRendered />
      </div>
    </TrainingProvider>
  );
}
