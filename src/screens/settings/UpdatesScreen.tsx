// Updates: whether a newer version of the program has been released, and the official
// supplemental courses that can be installed without a new version. Each check reaches
// the network only after a confirmation; no plan data goes into either request.
import { useState } from 'react';
import {
  CommonScreenHeader,
  ConfirmModal,
  LearnMore,
  SearchBox,
  SectionPanel,
  useCollapsedSections,
} from '../../components';
import type { CatalogCourse } from '../../core/generated/guidance';
import { APP_VERSION, checkForAppUpdate, type UpdateCheck } from '../../refdata/outbound';
import { useCore } from '../../state/core';
import { messageOf } from '../../storage/log';
import {
  courseMatches,
  courseRows,
  fetchCourseCatalog,
  installSupplementalCourse,
  readSupplementalInstalls,
  removeSupplementalCourse,
  type CourseRow,
} from '../../training/supplemental';

const LINK_BUTTON = 'border-0 bg-transparent p-0 text-sm text-sky-700 underline disabled:opacity-60';
const BUTTON =
  'rounded-md border border-slate-300 bg-white px-3 py-1 text-sm text-slate-800 hover:bg-slate-50 disabled:opacity-60';

type CheckPhase = 'Not checked' | 'Checking' | 'Checked';

function VersionCheck({ onPhase }: { onPhase: (phase: CheckPhase) => void }) {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const [confirming, setConfirming] = useState(false);
  const [state, setState] = useState<'idle' | 'checking' | UpdateCheck>('idle');
  const run = async () => {
    setConfirming(false);
    setState('checking');
    onPhase('Checking');
    setState(await checkForAppUpdate());
    onPhase('Checked');
  };
  return (
    <SectionPanel
      title="Check for updates"
      collapsed={isCollapsed('updates-check')}
      onToggleCollapse={() => toggleSection('updates-check')}
      help={
        <LearnMore title="What an update check does, and what it does not">
          <p>
            It only asks whether a newer release exists. No plan data and no identifier of this computer go with the
            request.
          </p>
          <p>Nothing updates itself: when a new version is available, you download and install it.</p>
          <p>Tax and Medicare figures are updated separately, under Reference Data.</p>
        </LearnMore>
      }
    >
      <div className="text-sm text-slate-700" data-testid="version-check">
        {state === 'idle' && (
          <button type="button" className={LINK_BUTTON} onClick={() => setConfirming(true)}>
            Check for updates
          </button>
        )}
        {state === 'checking' && <p className="m-0">Checking…</p>}
        {typeof state === 'object' && state.kind === 'up-to-date' && (
          <p className="m-0">✓ You&apos;re on the latest version (v{APP_VERSION}).</p>
        )}
        {typeof state === 'object' && state.kind === 'update-available' && (
          <p className="m-0">
            A new version ({state.latestVersion}) is available —{' '}
            <a href={state.downloadUrl} target="_blank" rel="noopener noreferrer" className="text-sky-700 underline">
              get it →
            </a>
          </p>
        )}
        {typeof state === 'object' && state.kind === 'error' && <p className="m-0 text-red-700">{state.message}</p>}
      </div>
      {confirming && (
        <ConfirmModal
          title="Check for a newer version?"
          body={
            <>
              Vel reads a small file on its publisher&apos;s download site (downloads.velmoor.app) that names the
              current version. It connects to that site and nowhere else. Nothing about this plan is sent or shared.
            </>
          }
          confirmLabel="Continue"
          onConfirm={() => void run()}
          onCancel={() => setConfirming(false)}
        />
      )}
    </SectionPanel>
  );
}

type CourseState =
  | { kind: 'idle' }
  | { kind: 'checking' }
  | { kind: 'error'; message: string }
  | { kind: 'ready'; courses: CatalogCourse[]; rows: CourseRow[] };

function CourseCard({
  row,
  working,
  busy,
  onInstall,
  onRemove,
}: {
  row: CourseRow;
  working: 'install' | 'remove' | null;
  busy: boolean;
  onInstall: () => void;
  onRemove: () => void;
}) {
  const { course, state } = row;
  const chip = (text: string) => (
    <span className="rounded-full border border-slate-300 bg-slate-50 px-2 text-xs text-slate-700">{text}</span>
  );
  return (
    <li className="flex gap-3 rounded-md border border-slate-200 bg-white p-3 text-sm">
      <div className="min-w-0 flex-1 space-y-1">
        <p className="m-0 font-medium text-slate-800">{course.title}</p>
        <p className="m-0 text-slate-600">{course.description}</p>
        <div className="flex flex-wrap gap-1">
          {chip(course.category)}
          {chip(course.level)}
          {chip(`v${course.courseVersion}`)}
          {chip(course.kind)}
        </div>
      </div>
      <div className="shrink-0 text-right">
        {state.state === 'requires-newer-app' && (
          <span className="text-xs text-slate-600">Requires v{state.minAppVersion}</span>
        )}
        {state.state === 'installed' && (
          <span className="space-x-2 text-xs">
            <span className="text-emerald-700">Installed</span>
            <button type="button" className={LINK_BUTTON} disabled={busy} onClick={onRemove}>
              {working === 'remove' ? 'Removing...' : 'Remove'}
            </button>
          </span>
        )}
        {state.state === 'update-available' && (
          <button type="button" className={BUTTON} disabled={busy} onClick={onInstall}>
            {working === 'install' ? 'Updating...' : `Update from v${state.installedVersion}`}
          </button>
        )}
        {state.state === 'install' && (
          <button type="button" className={BUTTON} disabled={busy} onClick={onInstall}>
            {working === 'install' ? 'Installing...' : 'Install'}
          </button>
        )}
      </div>
    </li>
  );
}

function AppCourses() {
  const core = useCore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const [confirming, setConfirming] = useState(false);
  const [state, setState] = useState<CourseState>({ kind: 'idle' });
  const [query, setQuery] = useState('');
  const [working, setWorking] = useState<{ id: string; op: 'install' | 'remove' } | null>(null);

  const rowsFor = async (courses: CatalogCourse[]) =>
    courseRows(core, courses, await readSupplementalInstalls(core), APP_VERSION);

  const check = async () => {
    setConfirming(false);
    setState({ kind: 'checking' });
    try {
      const catalog = await fetchCourseCatalog(core);
      setState({ kind: 'ready', courses: catalog.courses, rows: await rowsFor(catalog.courses) });
    } catch (e) {
      setState({ kind: 'error', message: messageOf(e) });
    }
  };

  const act = async (course: CatalogCourse, op: 'install' | 'remove') => {
    if (state.kind !== 'ready' || working) return;
    setWorking({ id: course.id, op });
    try {
      if (op === 'install') await installSupplementalCourse(core, course, APP_VERSION);
      else await removeSupplementalCourse(core, course.id);
      setState({ kind: 'ready', courses: state.courses, rows: await rowsFor(state.courses) });
    } catch (e) {
      setState({ kind: 'error', message: messageOf(e) });
    } finally {
      setWorking(null);
    }
  };

  const busy = state.kind === 'checking' || working !== null;
  const shown = state.kind === 'ready' ? state.rows.filter((r) => courseMatches(r.course, query)) : [];

  return (
    <SectionPanel
      id="app-courses"
      title="App courses"
      collapsed={isCollapsed('updates-app-courses')}
      onToggleCollapse={() => toggleSection('updates-app-courses')}
      help={
        <LearnMore title="Why courses update separately from the app">
          <p>Training content can be refreshed without waiting for a new release of the app.</p>
          <p>
            A lesson written against an older layout may point to a button that has since moved; an updated course
            follows the screens as they are now.
          </p>
        </LearnMore>
      }
    >
      <div className="space-y-3 text-sm text-slate-700">
        <p className="m-0">
          Check for official Agency courses published between app versions, without installing a new app version.
          Nothing about this plan is sent or shared.
        </p>
        <p className="m-0 text-xs text-slate-500">
          Installed courses are kept in this computer&apos;s application-data folder. The course picker of this version
          lists the built-in lessons only.
        </p>
        <button type="button" className={LINK_BUTTON} disabled={busy} onClick={() => setConfirming(true)}>
          Check for app-course updates
        </button>
        {state.kind === 'checking' && <p className="m-0">Checking app-course catalog...</p>}
        {state.kind === 'error' && (
          <p className="m-0 text-red-700" data-testid="course-error">
            {state.message}
          </p>
        )}
        {state.kind === 'ready' && (
          <div className="space-y-2">
            <div className="flex items-center gap-3">
              <SearchBox
                value={query}
                onValueChange={setQuery}
                placeholder="Filter courses"
                aria-label="Filter app courses"
              />
              <span className="text-xs text-slate-600">
                {shown.length} of {state.rows.length} Agency courses
              </span>
            </div>
            {shown.length === 0 ? (
              <p className="m-0">No agency courses match that filter.</p>
            ) : (
              <ul className="m-0 list-none space-y-2 p-0">
                {shown.map((row) => (
                  <CourseCard
                    key={row.course.id}
                    row={row}
                    busy={busy}
                    working={working?.id === row.course.id ? working.op : null}
                    onInstall={() => void act(row.course, 'install')}
                    onRemove={() => void act(row.course, 'remove')}
                  />
                ))}
              </ul>
            )}
          </div>
        )}
      </div>
      {confirming && (
        <ConfirmModal
          title="Check for app-course updates?"
          body="Vel reads the official supplemental course catalog on its publisher's site (velmoor.app). Nothing about this plan is sent."
          confirmLabel="Continue"
          onConfirm={() => void check()}
          onCancel={() => setConfirming(false)}
        />
      )}
    </SectionPanel>
  );
}

export default function UpdatesScreen() {
  const [checked, setChecked] = useState<CheckPhase>('Not checked');
  return (
    <div className="mx-auto max-w-4xl space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Firm & Practice / Updates"
        heading={<span data-training-id="training-updates-heading">Updates</span>}
        question="Is this installation current, and what will be checked outside the app?"
        summary="Software and optional content checks happen only when requested. No client plan information is included in those requests."
        metrics={[
          { label: 'Installed version', value: APP_VERSION, detail: 'Current desktop application' },
          { label: 'Product', value: 'Agency', detail: 'Update channel' },
          { label: 'Software check', value: checked, detail: 'Connects only after confirmation' },
          { label: 'Client data', value: 'Stays local', detail: 'Never sent during an update check' },
        ]}
      />
      <VersionCheck onPhase={setChecked} />
      <AppCourses />
    </div>
  );
}
