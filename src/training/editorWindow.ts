// Opening the Course Editor: a window of the desktop host labelled "training-editor",
// or in a plain browser a page of the same origin. An open editor is focused and,
// when a course is named, told to open it.
import { logRecovered } from '../app/diagnostics';
import { focusOrCreatePopoutWindow, withStartupTimestamp } from '../app/popouts';
import { emitTo, isInHost, windows } from '../host/host';

export const EDITOR_LABEL = 'training-editor';

export interface CourseToOpen {
  ref: string;
  source: 'custom' | 'supplemental';
}

export function courseEditorAddress(open?: CourseToOpen): string {
  let q = `index.html?window=${EDITOR_LABEL}`;
  if (open) q += `&openRef=${encodeURIComponent(open.ref)}&openSource=${open.source}`;
  return q;
}

export async function openCourseEditorWindow(open?: CourseToOpen): Promise<void> {
  const options = { url: courseEditorAddress(open), title: 'Course Editor', width: 900, height: 720, resizable: true };
  if (!isInHost()) return focusOrCreatePopoutWindow(EDITOR_LABEL, options);
  try {
    if ((await windows.all()).includes(EDITOR_LABEL)) {
      await windows.setFocus(EDITOR_LABEL);
      if (open) await emitTo(EDITOR_LABEL, 'training-editor-command', { kind: 'open-lesson', ...open });
      return;
    }
    await windows.createPopOut(EDITOR_LABEL, { ...options, url: withStartupTimestamp(options.url) });
  } catch (e) {
    logRecovered('popoutWindow.open:training-editor', e);
  }
}
