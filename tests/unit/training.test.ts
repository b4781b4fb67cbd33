// The built-in lessons as content (each parses with the core's parser, names only
// routes of the route table and targets that exist in the screens), the catalogue
// and series built from them, and the course picker's search and groupings.
import { readdirSync, readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { ROUTE_TABLE } from '../../src/app/routeTable';
import { loadCore } from '../../src/core';
import type { TrainingLesson } from '../../src/core/generated/guidance';
import {
  builtinSeriesSummaries,
  filterSeriesByAudience,
  LESSON_CATALOG,
  BUILTIN_SERIES,
  audienceOffered,
} from '../../src/training/catalog';
import {
  LESSON_LIST,
  LESSONS,
  RAW_LESSON_SOURCE,
  resolveBuiltinLessonAudio,
  resolveBuiltinLessonImage,
} from '../../src/training/lessonLibrary';
import { filterLessons, groupLessons, lessonSearchText } from '../../src/training/pickerModel';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const lessonDir = new URL('../../src/training/lessons/', import.meta.url);
const srcDir = new URL('../../src/', import.meta.url);

function sourceTexts(dir: URL): string[] {
  const out: string[] = [];
  for (const e of readdirSync(dir, { withFileTypes: true })) {
    if (e.isDirectory()) {
      if (e.name !== 'training' && e.name !== 'generated' && e.name !== 'wasm')
        out.push(...sourceTexts(new URL(`${e.name}/`, dir)));
    } else if (/\.tsx?$/.test(e.name)) out.push(readFileSync(new URL(e.name, dir), 'utf8'));
  }
  return out;
}

describe('built-in lessons', () => {
  const files = readdirSync(lessonDir).filter((f) => f.endsWith('.md'));

  it('parse with the core, one file per id, and match the generated catalogue', async () => {
    const core = await loadCore({ wasmBinary });
    const texts = Object.fromEntries(files.map((f) => [f, readFileSync(new URL(f, lessonDir), 'utf8')]));
    const parsed = core.call<Record<string, { lesson?: TrainingLesson; error?: string }>>('parseLessonMarkdownList', {
      texts,
    });
    expect(files.length).toBeGreaterThan(0);
    for (const f of files) {
      expect(parsed[f].error, f).toBeUndefined();
      expect(`${parsed[f].lesson!.id}.md`).toBe(f);
      // The library serves each picture and clip from its built-in folder.
      expect(LESSONS[parsed[f].lesson!.id]).toEqual(
        resolveBuiltinLessonImage(resolveBuiltinLessonAudio(parsed[f].lesson!)),
      );
      expect(RAW_LESSON_SOURCE[parsed[f].lesson!.id]).toEqual({ filename: f, raw: texts[f] });
    }
    expect(LESSON_CATALOG.map((e) => e.filename)).toEqual([...files].sort());
    const orders = LESSON_CATALOG.map((e) => e.order);
    const numbers = LESSON_CATALOG.map((e) => e.courseNumber);
    expect(orders.every((o) => o !== undefined) && new Set(orders).size === orders.length).toBe(true);
    expect(
      numbers.every((n) => n !== undefined && n >= 1 && n <= 133) && new Set(numbers).size === numbers.length,
    ).toBe(true);
    expect(LESSON_LIST.map((l) => l.order)).toEqual([...orders].sort((a, b) => a! - b!));
  });

  it('name only routes of the route table on built screens, and targets that exist in the screens', () => {
    const routes = new Map(ROUTE_TABLE.map((r) => [r.path, r.target]));
    const appRoutes = readFileSync(new URL('app/AppRoutes.tsx', srcDir), 'utf8');
    const screens = sourceTexts(srcDir).join('\n');
    const problems: string[] = [];
    for (const l of LESSON_LIST) {
      l.steps.forEach((s, i) => {
        const where = `${l.id} step ${i + 1}`;
        const path = s.route.split(/[?#]/)[0];
        const target = routes.get(path);
        if (!target) problems.push(`${where}: ${path} is not a route`);
        else if (target.kind === 'screen' && !new RegExp(`\\b${target.screen}[,:]`).test(appRoutes))
          problems.push(`${where}: ${target.screen} is not built`);
        for (const id of [s.targetId, s.awaitTargetId, s.waitFor, ...(s.preClickTargetIds ?? [])])
          if (id && !screens.includes(`'${id}'`) && !screens.includes(`"${id}"`))
            problems.push(`${where}: no element ${id}`);
      });
    }
    expect(problems).toEqual([]);
  });
});

describe('series', () => {
  it('offer only the courses this build has, for this audience', () => {
    const summaries = builtinSeriesSummaries(true);
    expect(summaries.map((s) => s.id)).toEqual(BUILTIN_SERIES.map((s) => s.id));
    for (const s of BUILTIN_SERIES) {
      const kept = filterSeriesByAudience(true, s).courses.map((c) => c.ref);
      expect(kept.every((id) => LESSONS[id] && audienceOffered(true, LESSONS[id].audience))).toBe(true);
    }
    const setUp = summaries.find((s) => s.id === 'track-set-up-your-plan')!;
    expect(setUp.courseCount).toBe(
      ['retirement-basics', 'add-a-spouse', 'add-income', 'add-budget-expense', 'add-assets'].filter(
        (id) => LESSONS[id],
      ).length,
    );
    // A series with nothing to drop comes back as the same record.
    const custom = { id: 's', title: 'S', description: '', courses: [{ source: 'custom' as const, ref: 'x.md' }] };
    expect(filterSeriesByAudience(true, custom)).toBe(custom);
    expect(audienceOffered(true, 'individual')).toBe(false);
    expect(audienceOffered(true, 'agency')).toBe(true);
    expect(audienceOffered(true, undefined)).toBe(true);
  });
});

describe('course picker lists', () => {
  const step = (title: string, route: string) => ({
    id: title,
    title,
    instruction: `About ${title}.`,
    route,
    completion: 'manual' as const,
  });
  const lessons: TrainingLesson[] = [
    {
      id: 'roth',
      title: 'Roth Conversions',
      category: 'Decide',
      description: '',
      order: 20,
      courseNumber: 34,
      level: 'advanced',
      kind: 'how-to',
      steps: [step('Open', '/roth'), step('Read the window', '/roth?tab=window'), step('Decide', '/roth')],
    },
    {
      id: 'budget',
      title: 'Budget',
      category: 'Set up',
      description: 'Spending',
      order: 10,
      courseNumber: 3,
      level: 'basic',
      steps: [step('Open', '/budget')],
    },
    {
      id: 'mine',
      title: 'My own',
      category: 'Set up',
      description: '',
      source: 'custom',
      steps: [step('A', '/budget')],
    },
  ];

  it('finds a course by its number and a step by its reference', async () => {
    const core = await loadCore({ wasmBinary });
    const texts = new Map(
      lessons.map((l) => [
        l.id,
        lessonSearchText(
          l,
          l.steps.map((_, i) =>
            l.courseNumber === undefined
              ? null
              : core.fn('stepReference', { courseNumber: l.courseNumber, stepIndex: i }),
          ),
        ),
      ]),
    );
    const find = (q: string, topic = 'All') =>
      filterLessons(lessons, (l) => texts.get(l.id)!, q, topic).map((l) => l.id);
    expect(find('034')).toEqual(['roth']);
    expect(find('00.034.02')).toEqual(['roth']);
    expect(find('00.034.04')).toEqual([]);
    expect(find('  GOES deeper ')).toEqual(['roth']);
    expect(find('/budget')).toEqual(['budget', 'mine']);
    expect(find('read the window', 'Set up')).toEqual([]);
    expect(find('', 'Set up')).toEqual(['budget', 'mine']);
  });

  it('groups five ways, sorted by order with unordered lessons last', () => {
    const status = (id: string) => (id === 'roth' ? 'completed' : id === 'mine' ? 'in-progress' : 'not-started');
    const shape = (g: ReturnType<typeof groupLessons>) => g.map((x) => `${x.heading}: ${x.lessons.map((l) => l.id)}`);
    expect(shape(groupLessons(lessons, 'path', status))).toEqual(['Recommended path: budget,roth,mine']);
    expect(shape(groupLessons(lessons, 'topic', status))).toEqual(['Decide: roth', 'Set up: budget,mine']);
    expect(shape(groupLessons(lessons, 'level', status))).toEqual([
      'Start anywhere: budget',
      'Goes deeper: roth',
      'Not marked: mine',
    ]);
    expect(shape(groupLessons(lessons, 'kind', status))).toEqual(['How-to: roth', 'Unclassified: budget,mine']);
    expect(shape(groupLessons(lessons, 'status', status))).toEqual([
      'In Progress: mine',
      'Not Started: budget',
      'Completed: roth',
    ]);
  });
});
