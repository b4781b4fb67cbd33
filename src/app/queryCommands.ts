// One-shot query commands of the main window's address (`?openNotes=1` and the
// like): each is removed from the address as it runs, so several run in turn.
import { useEffect } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { logRecovered } from './diagnostics';
import { openQuickStart } from '../screens/nav/QuickStartModal';
import { launchCalculatorsWindow, launchHandrailWindow, launchNotesWindow, launchSearchWindow } from './popouts';
import { openTrainingPicker, startLessonById } from '../screens/training/TrainingProvider';
import { unhideFamily } from '../core/health';
import { useCore } from '../state/core';
import { usePlanStore } from '../state/PlanProvider';
import { openCourseEditorWindow } from '../training/editorWindow';

export const FLAG_COMMANDS = [
  'startTraining',
  'browseExamples',
  'rapidReady',
  'openSearch',
  'openNotes',
  'openHandrail',
  'openCalculators',
  'openCourseEditor',
] as const;

export type QueryCommand =
  | { kind: 'reveal'; family: string }
  | { kind: 'startLesson'; lessonId: string }
  | { kind: (typeof FLAG_COMMANDS)[number] };

/** The next command of a query and the query left once it is removed. */
export function nextQueryCommand(search: string): { command: QueryCommand; rest: string } | null {
  const q = new URLSearchParams(search);
  const without = (key: string) => {
    q.delete(key);
    const s = q.toString();
    return s ? `?${s}` : '';
  };
  const reveal = q.get('reveal');
  if (reveal) return { command: { kind: 'reveal', family: reveal }, rest: without('reveal') };
  const lesson = q.get('startLesson');
  if (lesson) return { command: { kind: 'startLesson', lessonId: lesson }, rest: without('startLesson') };
  for (const key of FLAG_COMMANDS) if (q.get(key) === '1') return { command: { kind: key }, rest: without(key) };
  return null;
}

export function useQueryCommands(): void {
  const location = useLocation();
  const navigate = useNavigate();
  const core = useCore();
  const { updatePlan } = usePlanStore();
  useEffect(() => {
    const next = nextQueryCommand(location.search);
    if (!next) return;
    const { command, rest } = next;
    if (command.kind === 'browseExamples') {
      navigate('/start-a-plan#examples', { replace: true });
      return;
    }
    navigate(`${location.pathname}${rest}${location.hash}`, { replace: true });
    const run: Partial<Record<QueryCommand['kind'], () => unknown>> = {
      openSearch: launchSearchWindow,
      openNotes: launchNotesWindow,
      openHandrail: launchHandrailWindow,
      openCalculators: launchCalculatorsWindow,
      rapidReady: openQuickStart,
      startTraining: openTrainingPicker,
      openCourseEditor: () => openCourseEditorWindow(),
    };
    if (command.kind === 'reveal') {
      // A search result the plan keeps off screen: its family is shown again.
      updatePlan((plan) => unhideFamily(core, plan, command.family));
      return;
    }
    if (command.kind === 'startLesson') {
      startLessonById(command.lessonId);
      return;
    }
    const action = run[command.kind];
    // The quick plan builder and plan families arrive
    // with their own subsystems; until then the command is recorded and dropped.
    if (action) void action();
    else logRecovered('main.queryCommand', `${command.kind} is not available in this version`);
  }, [location.search, location.pathname, location.hash, navigate, core, updatePlan]);
}
