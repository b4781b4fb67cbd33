// The Course Editor window: the user's own courses ("My Courses") and the installed
// App Courses, a guided form and the Markdown text kept in step through the core's
// parser and writer, and the close exchange with the main window.
import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import { logError, logRecovered } from '../../app/diagnostics';
import {
  FONT_SIZE_LABELS,
  isFontSize,
  nextFontSize,
  readWindowAppearance,
  type FontSize,
} from '../../app/windowAppearance';
import { loadCore, type VelCore } from '../../core';
import type { RefData } from '../../core/generated/refdata';
import { getRefData } from '../../core/refdata';
import { examplePlanMetas } from '../../core/plan';
import { DEVELOPMENT_BUILD } from '../../app/developmentBuild';
import { listVoiceSamples, writeVoiceSample } from './voiceSamples';
import { CLOSE_REQUESTED_EVENT, HOST_SENDER, hostCommands, isInHost, listen, windows } from '../../host/host';
import { stopWhenRegistered } from '../../app/listening';
import { canReachMainWindow } from '../../app/popouts';
import { localStore, STORAGE_KEYS } from '../../storage/keys';
import {
  customSeriesFileNames,
  deleteCustomSeries,
  listCustomSeries,
  readCustomSeries,
  writeCustomSeries,
} from '../../training/customSeries';
import {
  customCourseFileNames,
  deleteCustomCourse,
  listCustomCourses,
  listSupplementalCourses,
  readCustomCourse,
  readSupplementalCourse,
  writeCustomCourse,
} from '../../training/customCourses';
import {
  customMediaAddress,
  deleteBuiltinMedia,
  deleteCustomAudio,
  deleteCustomImage,
  saveGeneratedAudio,
  supplementalMediaAddress,
  waitUntilServed,
  uploadCustomAudio,
  uploadCustomImage,
} from '../../training/courseMedia';
import {
  onTargetPickResult,
  onTrainingEditorCommand,
  sendTrainingCommand,
  sendTrainingEditorCloseResult,
} from '../../training/guideTransport';
import { readSourceFile, writeSourceFile } from '../../training/sourceFiles';
import { CourseOutline } from './CourseOutline';
import { copyBannerText, SOURCE_LABELS, type CourseDraft } from './draft';
import { CopyPicker, HelpDrawer, IntroDialog, SyntaxReference, TitlePrompt } from './EditorDialogs';
import { closeQuestionText, CourseEditorController, discardBody, type EditorDeps, type Question } from './editorState';
import { featureOf, moveStep, parseCollapsed, stepSectionKey, toggleCollapsed, type StepSection } from './formModel';
import { GuidedForm } from './GuidedForm';
import {
  cleanerAddress,
  GalleryDialog,
  TaggingProposalDialog,
  UnusedMediaDialog,
  type CleanerActions,
} from './MediaDialogs';
import { mediaSources, type MediaSources } from './mediaModel';
import {
  builtInPronunciationCatalog,
  CATALOG_ONLY_IN_DEV,
  narrationClipAddress,
  pronunciationCatalogText,
  readInstructionPresets,
  readNarrationSettings,
  staleNarrationSteps,
} from './narration';
import { NarrationDialogs, StepNarrationButton } from './NarrationTools';
import { NarrationController, type NarrationDeps } from './narrationState';
import { SeriesEditor } from './SeriesEditor';
import { SeriesEditorController, type SeriesDeps } from './seriesState';

const loadLessons = () => import('../../training/lessonLibrary');

const NARRATION_KEYS = {
  voice: STORAGE_KEYS.courseEditorTtsVoice,
  instructions: STORAGE_KEYS.courseEditorTtsInstructions,
  presets: STORAGE_KEYS.courseEditorInstructionPresets,
};

function destroyThisWindow() {
  if (isInHost()) windows.destroy().catch((e: unknown) => logRecovered('CourseEditor.close', e));
  else window.close();
}

async function builtinLessonEntries() {
  const m = await loadLessons();
  return m.LESSON_LIST.map((l) => ({
    id: l.id,
    title: l.title,
    stepCount: l.steps.length,
    filename: m.RAW_LESSON_SOURCE[l.id]?.filename ?? `${l.id}.md`,
  }));
}

/** The file names the built-in lessons' steps use, by kind. */
async function builtinMediaUse(kind: 'images' | 'audio'): Promise<Set<string>> {
  const m = await loadLessons();
  const prefix = kind === 'images' ? '/training-images/' : '/training-audio/';
  const out = new Set<string>();
  for (const l of m.LESSON_LIST)
    for (const st of l.steps) {
      const v = kind === 'images' ? st.imageSrc : st.audioSrc;
      if (v) out.add(v.startsWith(prefix) ? v.slice(prefix.length) : v);
    }
  return out;
}

const cleanerActions: CleanerActions = {
  remove: (kind, row) =>
    row.source === 'builtin'
      ? deleteBuiltinMedia(kind, row.filename)
      : kind === 'images'
        ? deleteCustomImage(row.filename)
        : deleteCustomAudio(row.filename),
  address: async (kind, row) => {
    const address = await cleanerAddress(kind, row, customMediaAddress);
    if (row.source === 'builtin')
      await waitUntilServed(kind, address, {
        fetch: async (url) => {
          const r = await fetch(url, { cache: 'no-store' });
          return { ok: r.ok, status: r.status, contentType: r.headers.get('content-type') };
        },
        sleep: (ms) => new Promise((done) => window.setTimeout(done, ms)),
        logRecovered: (tag, e) => logRecovered(tag, e),
      });
    return address;
  },
};

function seriesDeps(core: VelCore): SeriesDeps {
  return {
    core,
    listSeries: () => listCustomSeries(core),
    seriesFileNames: customSeriesFileNames,
    readSeries: (filename) => readCustomSeries(core, filename),
    writeSeries: (filename, series, createNew) => writeCustomSeries(core, filename, series, createNew),
    deleteSeries: deleteCustomSeries,
    listCustom: () => listCustomCourses(core),
    listSupplemental: () => listSupplementalCourses(core),
    builtinLessons: builtinLessonEntries,
    sendCommand: sendTrainingCommand,
    setTimeout: (fn, ms) => void window.setTimeout(fn, ms),
    logRecovered: (tag, e) => logRecovered(tag, e),
  };
}

// Narration can be generated only by a development build running in the desktop host.
const narrationAvailable = () => DEVELOPMENT_BUILD && isInHost();
// Only a development build's main window, inside the desktop host, answers a pick; anywhere
// else "Pick from main window…" would wait for an answer that never comes, so it is hidden.
const pickAvailable = () => DEVELOPMENT_BUILD && isInHost() && canReachMainWindow();

function narrationDeps(core: VelCore, editor: CourseEditorController): NarrationDeps {
  return {
    available: narrationAvailable(),
    core,
    current: () => ({
      draft: editor.state.draft,
      source: editor.state.source,
      documentCounter: editor.state.documentCounter,
    }),
    countTokens: (text) => hostCommands.countTtsTokens(text),
    generateAudio: (args) => hostCommands.generateTtsAudio(args),
    saveAudio: (bytes: Uint8Array, baseName: string) => saveGeneratedAudio(bytes, baseName),
    previewUrl: narrationClipAddress,
    // The editor has no clip player yet: the address is resolved to prove the clip is reachable.
    recordPreview: () => {},
    attach: async (position, patch) => {
      const draft = editor.state.draft;
      if (!draft?.steps[position]) return;
      editor.changeDraft({ ...draft, steps: draft.steps.map((s, i) => (i === position ? { ...s, ...patch } : s)) });
      await editor.save();
    },
    logError: (source, e) => logError(source, e),
    now: () => Date.now(),
    random: () => Math.random(),
    storeSettings: (settings) => {
      localStore()?.setItem(STORAGE_KEYS.courseEditorTtsVoice, settings.voice);
      localStore()?.setItem(STORAGE_KEYS.courseEditorTtsInstructions, settings.instructions);
    },
    storePresets: (presets) =>
      localStore()?.setItem(STORAGE_KEYS.courseEditorInstructionPresets, JSON.stringify(presets)),
    writeCatalog: async (catalog) => {
      if (!DEVELOPMENT_BUILD) throw CATALOG_ONLY_IN_DEV;
      await hostCommands.writePronunciationCatalog(pronunciationCatalogText(catalog));
    },
    validateKey: async (key) => {
      await hostCommands.validateOpenAiApiKey(key);
    },
    saveKey: async (key) => {
      await hostCommands.saveOpenAiApiKey(key);
    },
    setTimeout: (fn, ms) => void window.setTimeout(fn, ms),
    playAudio: playClip,
    listVoiceSamples,
    writeVoiceSample,
  };
}

/** Plays an MP3 clip at once; the address is released when playback ends or fails. */
async function playClip(bytes: Uint8Array): Promise<void> {
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: 'audio/mpeg' }));
  const audio = new Audio(url);
  const release = () => URL.revokeObjectURL(url);
  audio.addEventListener('ended', release, { once: true });
  audio.addEventListener('error', release, { once: true });
  try {
    await audio.play();
  } catch (e) {
    release();
    throw e;
  }
}

function builtInRefData(core: VelCore): RefData | null {
  try {
    return getRefData(core);
  } catch (e) {
    logRecovered('CourseEditor.refData', e);
    return null;
  }
}

function editorDeps(core: VelCore): EditorDeps {
  return {
    core,
    listCustom: () => listCustomCourses(core),
    customFileNames: customCourseFileNames,
    listSupplemental: () => listSupplementalCourses(core),
    readCourse: (source, filename) =>
      source === 'custom' ? readCustomCourse(filename) : readSupplementalCourse(filename),
    writeCourse: writeCustomCourse,
    deleteCourse: deleteCustomCourse,
    builtinLessons: builtinLessonEntries,
    builtinText: async (id) => (await loadLessons()).RAW_LESSON_SOURCE[id]?.raw ?? null,
    sendCommand: sendTrainingCommand,
    emitCloseResult: sendTrainingEditorCloseResult,
    destroyWindow: destroyThisWindow,
    setTimeout: (fn, ms) => void window.setTimeout(fn, ms),
    logRecovered: (tag, e) => logRecovered(tag, e),
    logError: (tag, e) => logError(tag, e),
    uploadMedia: (kind, file) => (kind === 'images' ? uploadCustomImage(file) : uploadCustomAudio(file)),
    mediaAddress: (source, course, kind, name) =>
      source === 'custom'
        ? customMediaAddress(kind, name)
        : course
          ? supplementalMediaAddress(kind, course, name)
          : Promise.resolve(null),
    readSourceFile,
    writeSourceFile,
    insertTrainingId: (args) => core.fn('insertTrainingId', args),
  };
}

export default function CourseEditorWindow() {
  const [core, setCore] = useState<VelCore | null>(null);
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    document.title = 'Course Editor';
    loadCore().then(setCore, (e: unknown) => {
      logRecovered('CourseEditor.loadCore', e);
      setFailed(true);
    });
  }, []);
  if (failed)
    return (
      <p className="p-4 text-sm text-slate-700">
        The Course Editor could not start its course reader. Close this window and open it again from the main window.
      </p>
    );
  if (!core) return <p className="p-4 text-sm text-slate-600">Opening the Course Editor…</p>;
  return <Editor core={core} />;
}

function readFontSize(): FontSize {
  const stored = localStore()?.getItem(STORAGE_KEYS.courseEditorFontSize);
  return isFontSize(stored) ? stored : readWindowAppearance().fontSize;
}

function Editor({ core }: { core: VelCore }) {
  const [seriesEditor] = useState(() => new SeriesEditorController(seriesDeps(core)));
  // The staleness warning is shown in every build: it reads the stored voice and
  // instructions and the built-in pronunciation catalog.
  const [storedNarration] = useState(() => ({
    settings: readNarrationSettings(localStore(), NARRATION_KEYS),
    presets: readInstructionPresets(localStore(), NARRATION_KEYS),
    catalog: builtInPronunciationCatalog(core),
  }));
  // The narration tools (development builds in the host only) read the editor's draft,
  // and closing the editor asks them whether a clip is being made.
  const [{ editor, narration }] = useState(() => {
    let tools: NarrationController | null = null;
    const courseEditor = new CourseEditorController({
      ...editorDeps(core),
      seriesUnsaved: () => seriesEditor.state.dirty,
      generating: () => tools?.busy ?? false,
    });
    if (narrationAvailable()) tools = new NarrationController(narrationDeps(core, courseEditor), storedNarration);
    return { editor: courseEditor, narration: tools };
  });
  const s = useSyncExternalStore(
    (fn) => editor.subscribe(fn),
    () => editor.state,
  );
  const series = useSyncExternalStore(
    (fn) => seriesEditor.subscribe(fn),
    () => seriesEditor.state,
  );
  const [seriesShown, setSeriesShown] = useState(false);
  const toggleSeries = () => {
    if (!seriesShown) {
      setSeriesShown(true);
      void seriesEditor.show();
    } else seriesEditor.leave(() => setSeriesShown(false));
  };
  const examplePlans = useMemo(() => examplePlanMetas(core), [core]);
  const [fontSize, setFontSize] = useState<FontSize>(readFontSize);
  const [introOpen, setIntroOpen] = useState(() => localStore()?.getItem(STORAGE_KEYS.courseEditorIntroSeen) !== '1');
  const [helpOpen, setHelpOpen] = useState(false);
  const [syntaxOpen, setSyntaxOpen] = useState(false);
  const [collapsed, setCollapsed] = useState(() =>
    parseCollapsed(localStore()?.getItem(STORAGE_KEYS.courseEditorCollapsedSections) ?? null),
  );
  const [highlighted, setHighlighted] = useState<number | null>(null);
  const sources: MediaSources = useMemo(() => mediaSources(core, builtinMediaUse), [core]);
  const [galleryFor, setGalleryFor] = useState<number | null>(null);
  const [cleanerOpen, setCleanerOpen] = useState(false);
  const highlightTimer = useRef<number | undefined>(undefined);
  const ns = useSyncExternalStore(
    (fn) => narration?.subscribe(fn) ?? (() => {}),
    () => narration?.state ?? null,
  );
  // The jargon check's definitions name figures of the built-in reference data, read
  // from this window's own core as the Help & Guide window does.
  const narrationRefData = useMemo(() => (narration ? builtInRefData(core) : null), [core, narration]);
  const narrationSettings = ns?.settings ?? storedNarration.settings;
  const catalog = ns?.catalog ?? storedNarration.catalog;
  // While a clip is being made, leaving or replacing the document is held back.
  const narrationBusy = ns !== null && (ns.generating !== null || ns.progress !== null);
  const narrationStale = useMemo(
    () => staleNarrationSteps(core, s.draft?.steps ?? [], narrationSettings, catalog),
    [core, s.draft, narrationSettings, catalog],
  );

  useEffect(() => {
    const q = new URLSearchParams(window.location.search);
    void editor.start(q.get('openRef'), q.get('openSource'));
  }, [editor]);
  useEffect(
    () =>
      onTrainingEditorCommand((c) => {
        if (c.kind === 'open-lesson') void editor.openLesson(String(c.ref), String(c.source));
        else if (c.kind === 'request-close') void editor.requestClose('main');
      }),
    [editor],
  );
  useEffect(() => onTargetPickResult((r) => void editor.pickResult(r)), [editor]);
  // Closing the window by its frame runs the same close flow as "✕ Close": the host hands
  // the close to this page, so unsaved work is never dropped without asking.
  useEffect(() => {
    if (!isInHost()) return;
    return stopWhenRegistered(
      listen(CLOSE_REQUESTED_EVENT, (_payload, source) => {
        if (source === HOST_SENDER) void editor.requestClose('self');
      }),
      'CourseEditor.closeRequested.listen',
    );
  }, [editor]);
  useEffect(() => {
    document.documentElement.setAttribute('data-fontsize', fontSize);
  }, [fontSize]);
  // The page itself does not scroll: the columns do.
  useEffect(() => {
    const html = document.documentElement.style.overflow;
    const body = document.body.style.overflow;
    document.documentElement.style.overflow = 'hidden';
    document.body.style.overflow = 'hidden';
    return () => {
      document.documentElement.style.overflow = html;
      document.body.style.overflow = body;
    };
  }, []);

  const storeCollapsed = (next: Set<string>) => {
    setCollapsed(next);
    try {
      localStore()?.setItem(STORAGE_KEYS.courseEditorCollapsedSections, JSON.stringify([...next]));
    } catch (e) {
      logRecovered('CourseEditor.storeCollapsed', e);
    }
  };
  const openSection = (key: string) => {
    if (collapsed.has(key)) storeCollapsed(toggleCollapsed(collapsed, key));
  };
  const scrollTo = (id: string) =>
    requestAnimationFrame(() => document.getElementById(id)?.scrollIntoView({ behavior: 'smooth', block: 'start' }));
  const highlight = (i: number) => {
    setHighlighted(i);
    window.clearTimeout(highlightTimer.current);
    highlightTimer.current = window.setTimeout(() => setHighlighted(null), 2000);
  };
  const goToStep = (i: number, section?: StepSection) => {
    editor.setView('guided');
    highlight(i);
    if (section) {
      openSection('steps');
      openSection(stepSectionKey(i, section));
      scrollTo(`ce-step-${i}-${section}`);
    } else scrollTo(`ce-step-${i}`);
  };

  const readOnly = s.source === 'supplemental';
  const open = s.filename !== null || s.dirty;
  const noun = 'course';
  const docTitle = (s.draft?.title.trim() || (s.parse?.ok ? s.parse.draft.title.trim() : '')) ?? '';
  const banner = s.draft ? copyBannerText(s.draft.copiedFrom, s.latestInstalls) : null;
  const list = s.source === 'custom' ? s.customCourses : s.appCourses;

  return (
    <div className="flex h-screen flex-col bg-slate-50 text-slate-800" data-testid="course-editor">
      <header className="flex flex-wrap items-center gap-2 border-b border-slate-200 bg-white px-4 py-2">
        <div className="mr-2">
          <p className="m-0 text-[11px] uppercase tracking-wide text-slate-500">Vel</p>
          <h1 className="m-0 text-lg font-semibold">Course Editor</h1>
        </div>
        {open && docTitle && (
          <span className="max-w-[16rem] truncate rounded-full bg-teal-50 px-2 py-0.5 text-xs text-teal-800">
            {docTitle}
          </span>
        )}
        <span className="rounded-full bg-slate-100 px-2 py-0.5 text-xs text-slate-700">{SOURCE_LABELS[s.source]}</span>
        <div className="ml-auto flex items-center gap-1">
          <HeaderButton
            title={
              seriesShown ? 'Back to editing courses/lessons' : 'Course Series — sequence courses to play back-to-back'
            }
            label="📚"
            pressed={seriesShown}
            onClick={toggleSeries}
          />
          <HeaderButton title="Unused media" label="🧹" text="Unused media" onClick={() => setCleanerOpen(true)} />
          <HeaderButton title="Clear preview" onClick={() => editor.clearPreview()} label="🧯" text="Clear preview" />
          <HeaderButton
            title={`Text size: ${FONT_SIZE_LABELS[fontSize]} — click to cycle`}
            label="Aa"
            onClick={() => {
              const next = nextFontSize(fontSize);
              setFontSize(next);
              localStore()?.setItem(STORAGE_KEYS.courseEditorFontSize, next);
            }}
          />
          {narration && (
            <>
              <HeaderButton title="TTS settings" label="🎛" onClick={() => narration.openSettings('voice')} />
              <HeaderButton title="Narration log" label="📜" onClick={() => narration.set({ logOpen: true })} />
            </>
          )}
          <HeaderButton title="Help — Course Editor" label="?" onClick={() => setHelpOpen(true)} />
          <HeaderButton
            title="Close the Course Editor"
            label="✕ Close"
            onClick={() => void editor.requestClose('self')}
          />
        </div>
      </header>

      {seriesShown ? (
        <SeriesEditor editor={seriesEditor} s={series} />
      ) : (
        <div className="flex min-h-0 flex-1">
          <aside className="flex w-64 shrink-0 flex-col border-r border-slate-200 bg-white">
            <div className="min-h-0 flex-1 overflow-y-auto p-3">
              {open ? (
                <div className="flex flex-col gap-3">
                  <button
                    type="button"
                    className="self-start text-sm text-teal-700 hover:underline disabled:opacity-50"
                    disabled={narrationBusy}
                    onClick={() => void editor.back()}
                  >
                    ← Back to {SOURCE_LABELS[s.source]}
                  </button>
                  {s.draft && (
                    <CourseOutline
                      draft={s.draft}
                      readOnly={readOnly}
                      onDetails={() => {
                        editor.setView('guided');
                        openSection('details');
                        scrollTo('ce-details');
                      }}
                      onSteps={() => {
                        editor.setView('guided');
                        openSection('steps');
                        scrollTo('ce-steps');
                      }}
                      onStep={(i) => goToStep(i)}
                      onSection={(i, section) => goToStep(i, section)}
                      onMove={(from, to) => {
                        if (!s.draft) return;
                        editor.changeDraft(moveStep(s.draft, from, to));
                        highlight(to);
                      }}
                    />
                  )}
                </div>
              ) : (
                <div className="flex flex-col gap-2">
                  {s.appCourses.length > 0 && (
                    <div className="flex rounded-md border border-slate-300 text-sm" role="tablist">
                      {(['custom', 'supplemental'] as const).map((src) => (
                        <button
                          key={src}
                          type="button"
                          role="tab"
                          aria-selected={s.source === src}
                          className={`flex-1 px-2 py-1 ${s.source === src ? 'bg-teal-600 text-white' : 'bg-white'}`}
                          onClick={() => editor.setListSource(src)}
                        >
                          {src === 'custom' ? 'My courses' : 'App Courses'}
                        </button>
                      ))}
                    </div>
                  )}
                  {list.length === 0 ? (
                    <p className="m-0 text-sm text-slate-500">
                      {s.source === 'custom' ? 'No custom courses yet.' : 'No app courses found.'}
                    </p>
                  ) : (
                    <ul className="m-0 list-none space-y-1 p-0" data-testid="course-list">
                      {list.map((c) => (
                        <li key={c.filename}>
                          <button
                            type="button"
                            className="block w-full rounded px-2 py-1.5 text-left hover:bg-slate-100"
                            onClick={() => void editor.open(s.source, c.filename)}
                          >
                            <span className="block truncate text-sm font-medium">{c.title}</span>
                            <span className="block text-xs text-slate-500">
                              {c.stepCount} steps{s.source === 'supplemental' ? ' · Installed app course' : ''}
                            </span>
                          </button>
                        </li>
                      ))}
                    </ul>
                  )}
                </div>
              )}
            </div>
            <div className="space-y-1 border-t border-slate-200 p-3">
              <button
                type="button"
                disabled={s.source !== 'custom' || narrationBusy}
                className="w-full rounded bg-teal-600 px-3 py-1.5 text-sm text-white hover:bg-teal-700 disabled:bg-slate-300"
                onClick={() => void editor.startNew()}
              >
                + New course
              </button>
              {s.source === 'custom' && (
                <button
                  type="button"
                  className="w-full rounded border border-slate-300 px-3 py-1.5 text-sm hover:bg-slate-50 disabled:opacity-50"
                  disabled={narrationBusy}
                  onClick={() => void editor.startCopy()}
                >
                  ⎘ Copy from built-in…
                </button>
              )}
            </div>
          </aside>

          <main className="min-w-0 flex-1 overflow-y-auto p-4">
            {!open ? (
              <div className="flex flex-col gap-3">
                {s.error && <ErrorLine text={s.error} />}
                <p className="m-0 text-sm text-slate-600">Pick a {noun} on the left, or start a new one.</p>
              </div>
            ) : (
              <div className="flex flex-col gap-3">
                <div className="sticky -top-4 z-10 -mx-4 -mt-4 flex flex-wrap items-center gap-2 border-b border-slate-200 bg-slate-50 px-4 py-2">
                  <div className="flex rounded-md border border-slate-300 text-sm" role="tablist">
                    {(['guided', 'markdown'] as const).map((v) => (
                      <button
                        key={v}
                        type="button"
                        role="tab"
                        aria-selected={s.view === v}
                        className={`px-3 py-1 ${s.view === v ? 'bg-slate-800 text-white' : 'bg-white'}`}
                        onClick={() => editor.setView(v)}
                      >
                        {v === 'guided' ? 'Guided' : 'Markdown'}
                      </button>
                    ))}
                  </div>
                  {s.dirty && <span className="text-xs text-amber-700">Unsaved changes</span>}
                  {s.justSaved && <span className="text-xs text-emerald-700">✓ Saved</span>}
                  <div className="ml-auto flex flex-wrap gap-1">
                    {s.view === 'markdown' && (
                      <ToolButton onClick={() => setSyntaxOpen(true)}>? Markdown syntax</ToolButton>
                    )}
                    <ToolButton onClick={() => editor.validate()}>Validate</ToolButton>
                    <ToolButton onClick={() => editor.preview()}>🎓 Preview</ToolButton>
                    {!readOnly && (
                      <ToolButton primary onClick={() => void editor.save()}>
                        Save
                      </ToolButton>
                    )}
                    {s.filename !== null && !readOnly && (
                      <ToolButton danger disabled={narrationBusy} onClick={() => editor.requestDelete()}>
                        Delete
                      </ToolButton>
                    )}
                  </div>
                </div>
                {banner && <p className="m-0 rounded bg-sky-50 px-3 py-2 text-sm text-sky-900">{banner}</p>}
                {readOnly && (
                  <div className="flex flex-wrap items-center gap-2 rounded bg-amber-50 px-3 py-2 text-sm text-amber-900">
                    <span>
                      This installed App Course is read-only. Preview it here, or copy it to My Courses before editing.
                    </span>
                    <button
                      type="button"
                      className="rounded border border-amber-600 px-2 py-0.5"
                      onClick={() => editor.copyToMyCourses()}
                    >
                      Copy to My Courses
                    </button>
                  </div>
                )}
                {s.error && <ErrorLine text={s.error} />}
                {ns?.error && <ErrorLine text={ns.error} />}
                {s.notice && <p className="m-0 text-sm text-slate-700">{s.notice}</p>}
                {ns?.notice && <p className="m-0 text-sm text-slate-700">{ns.notice}</p>}
                {s.issues && <IssueList issues={s.issues} />}
                {s.parse && !s.parse.ok && (
                  <p className="m-0 rounded bg-red-50 px-3 py-2 text-sm text-red-800" data-testid="parse-error">
                    Markdown doesn't parse: {s.parse.error}
                  </p>
                )}
                {s.view === 'markdown' ? (
                  <textarea
                    className="h-[60vh] w-full rounded border border-slate-300 p-2 font-mono text-sm"
                    spellCheck={false}
                    readOnly={readOnly}
                    value={s.markdown}
                    aria-label="Course Markdown"
                    data-testid="course-markdown"
                    onChange={(e) => editor.editMarkdown(e.target.value)}
                  />
                ) : s.draft ? (
                  <GuidedForm
                    draft={s.draft}
                    onChange={(d: CourseDraft) => editor.changeDraft(d)}
                    readOnly={readOnly}
                    examplePlans={examplePlans}
                    collapsed={collapsed}
                    onToggle={(key) => storeCollapsed(toggleCollapsed(collapsed, key))}
                    highlighted={highlighted}
                    toggleCells={(a, b, cell) => core.fn('toggleCellPair', { a, b, cell })}
                    onTest={canReachMainWindow() ? (i, test) => editor.testStep(i, test) : undefined}
                    tested={s.tested}
                    onHideReadout={(i) => editor.hideTestReadout(i)}
                    addresses={s.addresses}
                    media={{
                      uploadImage: (i, f) => void editor.uploadImage(i, f),
                      removeImage: (i) => editor.removeImage(i),
                      openGallery: (i) => editor.mediaEditable() && setGalleryFor(i),
                      uploadAudio: (i, f) => void editor.uploadAudio(i, f),
                      removeAudio: (i) => void editor.removeAudio(i),
                    }}
                    pick={
                      pickAvailable()
                        ? {
                            picking: s.picking,
                            flash: s.appliedFlash,
                            start: (i) => editor.startPick(i),
                            cancel: () => editor.cancelPick(),
                          }
                        : undefined
                    }
                    narrationStale={narrationStale}
                    narrationAvailable={narration !== null}
                    narrationControls={
                      narration && ns && !readOnly
                        ? (i) => <StepNarrationButton controller={narration} s={ns} position={i} />
                        : undefined
                    }
                  />
                ) : (
                  <p className="m-0 text-sm text-slate-600">
                    Switch to the Markdown tab to fix the syntax error first — Guided mode needs the file to parse.
                  </p>
                )}
              </div>
            )}
          </main>
        </div>
      )}

      {s.question && (
        <QuestionDialog question={s.question} dirty={s.dirty} onAnswer={(yes) => void editor.answer(yes)} />
      )}
      {s.titlePrompt && <TitlePrompt onCreate={(t) => editor.createNew(t)} onCancel={() => editor.cancelNew()} />}
      {s.copyPicker && (
        <CopyPicker
          lessons={s.builtin}
          onPick={(id) => void editor.copyBuiltin(id)}
          onCancel={() => editor.cancelCopy()}
        />
      )}
      {introOpen && (
        <IntroDialog
          onClose={() => {
            setIntroOpen(false);
            localStore()?.setItem(STORAGE_KEYS.courseEditorIntroSeen, '1');
          }}
        />
      )}
      {helpOpen && (
        <HelpDrawer
          narration={narration !== null}
          onClose={() => setHelpOpen(false)}
          onIntro={() => {
            setHelpOpen(false);
            setIntroOpen(true);
          }}
          onSyntax={() => {
            setHelpOpen(false);
            setSyntaxOpen(true);
          }}
        />
      )}
      {syntaxOpen && <SyntaxReference onClose={() => setSyntaxOpen(false)} />}
      {galleryFor !== null && (
        <GalleryDialog
          sources={sources}
          onPick={(t) => void editor.useGalleryImage(galleryFor, t.filename, t.address)}
          onClose={() => setGalleryFor(null)}
        />
      )}
      {cleanerOpen && (
        <UnusedMediaDialog sources={sources} actions={cleanerActions} onClose={() => setCleanerOpen(false)} />
      )}
      {s.proposal && <TaggingProposalDialog proposal={s.proposal} editor={editor} />}
      {narration && ns && (
        <NarrationDialogs
          controller={narration}
          s={ns}
          stepCount={s.draft?.steps.length ?? 0}
          refData={narrationRefData}
        />
      )}
    </div>
  );
}

function HeaderButton({
  title,
  label,
  text,
  pressed,
  onClick,
}: {
  title: string;
  label: string;
  text?: string;
  pressed?: boolean;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      aria-pressed={pressed}
      className={`rounded border px-2 py-1 text-sm ${pressed ? 'border-teal-600 bg-teal-50' : 'border-slate-300 bg-white hover:bg-slate-50'}`}
      onClick={onClick}
    >
      {label}
      {text && <span className="ml-1 hidden text-xs md:inline">{text}</span>}
    </button>
  );
}

function ToolButton(p: {
  onClick: () => void;
  children: React.ReactNode;
  primary?: boolean;
  danger?: boolean;
  disabled?: boolean;
}) {
  const look = p.primary
    ? 'border-teal-700 bg-teal-600 text-white hover:bg-teal-700'
    : p.danger
      ? 'border-red-300 bg-white text-red-700 hover:bg-red-50'
      : 'border-slate-300 bg-white hover:bg-slate-50';
  return (
    <button
      type="button"
      className={`rounded border px-3 py-1 text-sm disabled:opacity-50 ${look}`}
      disabled={p.disabled}
      onClick={p.onClick}
    >
      {p.children}
    </button>
  );
}

function ErrorLine({ text }: { text: string }) {
  return (
    <p className="m-0 rounded bg-red-50 px-3 py-2 text-sm text-red-800" role="alert" data-testid="editor-error">
      {text}
    </p>
  );
}

function IssueList({ issues }: { issues: ReadonlyArray<{ level: 'error' | 'warning'; message: string }> }) {
  return (
    <div className="rounded border border-slate-200 bg-white px-3 py-2 text-sm" data-testid="validation-results">
      {issues.length === 0 ? (
        <p className="m-0 text-emerald-700">✓ No issues found.</p>
      ) : (
        <ul className="m-0 list-none space-y-1 p-0">
          {issues.map((i, n) => (
            <li key={n} className={i.level === 'error' ? 'text-red-800' : 'text-amber-800'}>
              {i.level === 'error' ? '✕' : '⚠'} {i.message}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function QuestionDialog({
  question,
  dirty,
  onAnswer,
}: {
  question: Question;
  dirty: boolean;
  onAnswer: (yes: boolean) => void;
}) {
  const text: { title: string; body: React.ReactNode; confirm: string } =
    question.kind === 'discard'
      ? { title: 'Discard unsaved changes?', body: discardBody(question.reason), confirm: 'Discard' }
      : question.kind === 'close'
        ? { ...closeQuestionText(question, dirty), confirm: 'Discard & Close' }
        : question.kind === 'test'
          ? {
              title: 'Switch the main window to this screen?',
              body: (
                <>
                  This navigates the main app window to{' '}
                  <strong>{featureOf(question.route)?.label ?? question.route}</strong>
                  {question.hasTarget ? ' and highlights the selected target' : ''}
                  {question.test === 'callout'
                    ? ", and shows this step's floating callout/image there — using whatever plan is currently open, not sample data."
                    : ' — using whatever plan is currently open there, not sample data.'}
                </>
              ),
              confirm: 'Test',
            }
          : question.kind === 'delete'
            ? {
                title: 'Delete this course?',
                body: 'This permanently deletes the course file. Uploaded images are left on disk.',
                confirm: 'Delete',
              }
            : {
                title: 'Save without these directives?',
                body: (
                  <>
                    <p className="m-0">
                      The editor writes courses in their canonical form, which has no place for these directives of the
                      text. Saving removes them from the file:
                    </p>
                    <ul className="mt-2 list-disc pl-5">
                      {question.dropped.map((d) => (
                        <li key={d}>
                          <code>{d}</code>
                        </li>
                      ))}
                    </ul>
                  </>
                ),
                confirm: 'Save anyway',
              };
  // Only a test is not a loss of work: it is asked without the danger colours.
  const danger = question.kind !== 'test';
  const ref = useRef<HTMLButtonElement>(null);
  useEffect(() => ref.current?.focus(), []);
  return (
    <div
      className="fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4"
      role="dialog"
      aria-modal="true"
      aria-label={text.title}
    >
      <div className="w-full max-w-[28rem] overflow-hidden rounded-xl bg-white shadow-2xl">
        <div className={`${danger ? 'bg-red-50' : 'bg-teal-50'} px-5 py-3`}>
          <h2 className={`m-0 text-base font-semibold ${danger ? 'text-red-900' : 'text-teal-900'}`}>{text.title}</h2>
        </div>
        <div className="px-5 py-4 text-sm text-slate-700">{text.body}</div>
        <div className="flex justify-end gap-2 px-5 pb-4">
          <button
            ref={ref}
            type="button"
            className="rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50"
            onClick={() => onAnswer(false)}
          >
            Cancel
          </button>
          <button
            type="button"
            className={`rounded-md px-3 py-1.5 text-sm text-white ${danger ? 'bg-red-600 hover:bg-red-700' : 'bg-teal-600 hover:bg-teal-700'}`}
            onClick={() => onAnswer(true)}
          >
            {text.confirm}
          </button>
        </div>
      </div>
    </div>
  );
}
