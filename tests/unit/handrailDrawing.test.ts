// The Handrail's drawings as numbers: the panel's balloons, tails, caption and figures
// at their fixed geometry (measured by character count, as where no canvas exists),
// and the timeline's scale, label rows, frame and scrubbing.
import { afterEach, describe, expect, it } from 'vitest';
import {
  captionShapes,
  drawPanel,
  figureShapes,
  fontScaleOf,
  GROUND,
  setMeasureContext,
  starPoints,
  textExtents,
  textWidth,
  type PanelDrawing,
  type Shape,
} from '../../src/handrail/panelGeometry';
import { HANDRAIL_POSTS } from '../../src/handrail/posts';
import {
  labelRows,
  labelX,
  layoutStops,
  legendDomains,
  markerName,
  nearestStop,
  steadyFrame,
  stopLabel,
  timelineFrame,
  timelineScale,
} from '../../src/handrail/timelineGeometry';
import type { HandrailPost } from '../../src/handrail/types';

afterEach(() => setMeasureContext(undefined));

function post(over: Partial<HandrailPost> = {}): HandrailPost {
  return {
    id: 'sample-65',
    label: 'Medicare opens',
    age: 65,
    placement: 'on_axis',
    post_type: 'topic',
    content_flags: [],
    household_shapes: [],
    asset_tiers: [],
    caption: ['Twenty characters...'],
    thought: { slot: 'upper_left', figure: 'me', lines: ['Am I covered?'] },
    speech: { slot: 'upper_right', source: 'clerk', outline: 'round', lines: ['Sign up now.'] },
    scene: {
      prop: 'table',
      figures: [
        { id: 'me', x: 200, pose: 'seated' },
        { id: 'clerk', x: 520, pose: 'plain' },
      ],
    },
    cards: [],
    questions: [],
    ...over,
  };
}

const speech = (d: PanelDrawing) => d.balloons.find((b) => b.kind === 'speech')!.shapes;
const thought = (d: PanelDrawing) => d.balloons.find((b) => b.kind === 'thought')!.shapes;
const tail = (shapes: Shape[]) => {
  const path = shapes.find((s) => s.tag === 'path' && !String(s.attrs.d).endsWith('Z'));
  return path
    ? String(path.attrs.d)
        .split(' L')
        .map((p) => p.replace('M', '').split(' ').map(Number))
    : null;
};

describe('panel', () => {
  it('leads the speech tail to the prop, the fallback point, the speaker, or nowhere', () => {
    const cases: [Partial<HandrailPost['speech']>, string, [number, number] | null][] = [
      [{ source: 'off_panel', source_object: 'mail' }, 'mail', [518, GROUND - 34]],
      [{ source: 'off_panel', source_object: 'television' }, 'table', [660, 246]],
      [{ source: 'clerk' }, 'table', [520, GROUND - 119]],
      [{ source: 'institution' }, 'table', null],
    ];
    for (const [src, prop, anchor] of cases) {
      const p = post({ speech: { ...post().speech, ...src }, scene: { ...post().scene, prop } });
      const points = tail(speech(drawPanel(p)));
      if (!anchor) {
        expect(points, src.source).toBeNull();
        continue;
      }
      // The tip sits 6 above the anchor; mail's anchor at y 272.
      expect(points![1][1]).toBe(anchor[1] - 6);
      const [left, right] = [points![0][0], points![2][0]];
      expect(right - left).toBe(26);
      // The foot stays on the box, 22 in from its sides, and leans toward the anchor.
      const box = speech(drawPanel(p)).find((s) => s.tag === 'rect')!.attrs;
      const L = Number(box.x);
      const w = Number(box.width);
      const e = Math.min(Math.max(anchor[0], L + 22), L + w - 22);
      expect((left + right) / 2).toBeCloseTo(e, 9);
      expect(points![1][0]).toBeCloseTo(anchor[0] > L + w / 2 ? e + 6 : e - 6, 9);
      expect(points![0][1]).toBe(26 + Number(box.height));
    }
  });

  it('draws each outline with its corners, dashes and tail', () => {
    const drawn = (outline: string) => speech(drawPanel(post({ speech: { ...post().speech, outline } })));
    const print = drawn('print');
    expect(print.find((s) => s.tag === 'rect')!.attrs.rx).toBe(0);
    expect(tail(print)).toBeNull();
    const remembered = drawn('remembered');
    expect(remembered.find((s) => s.tag === 'rect')!.attrs).toMatchObject({ rx: 14, 'stroke-dasharray': '6 5' });
    expect(tail(remembered)).not.toBeNull();
    const device = drawn('device');
    expect(device.some((s) => s.tag === 'rect')).toBe(false);
    expect(String(device.find((s) => s.tag === 'path')!.attrs.d).endsWith('Z')).toBe(true);
    expect(tail(device)).not.toBeNull();
  });

  it('makes a sixteen-point star whose odd points are pulled in, to one decimal', () => {
    const pts = starPoints(360, 60, 100, 40);
    expect(pts).toHaveLength(16);
    expect(pts[0]).toEqual([460, 60]);
    expect(pts[4]).toEqual([360, 100]);
    expect(pts[1]).toEqual([Math.round((360 + 86 * Math.cos(Math.PI / 8)) * 10) / 10, 73.2]);
  });

  it('places balloons by slot and keeps the thought cloud inside the panel', () => {
    // 13 characters: width 89.7 + 34.
    const left = speech(drawPanel(post({ speech: { ...post().speech, slot: 'upper_left' } })));
    expect(left.find((s) => s.tag === 'rect')!.attrs.x).toBe(46);
    const right = speech(drawPanel(post())).find((s) => s.tag === 'rect')!.attrs;
    expect(Number(right.x) + Number(right.width)).toBeCloseTo(674, 9);
    const centre = speech(drawPanel(post({ speech: { ...post().speech, slot: 'middle' } })));
    const c = centre.find((s) => s.tag === 'rect')!.attrs;
    expect(Number(c.x) + Number(c.width) / 2).toBeCloseTo(360, 9);

    const long = 'x'.repeat(60);
    const cloud = thought(drawPanel(post({ thought: { slot: 'upper_left', figure: 'me', lines: [long] } })));
    const e = cloud.find((s) => s.tag === 'ellipse')!.attrs;
    expect(Number(e.cx) - Number(e.rx)).toBeCloseTo(6, 9);
    expect(cloud.filter((s) => s.tag === 'text').every((t) => t.attrs.x === e.cx)).toBe(true);
  });

  it('leads the thought bubbles down toward the thinker, shrinking', () => {
    const cloud = thought(drawPanel(post()));
    const e = cloud.find((s) => s.tag === 'ellipse')!.attrs;
    const bubbles = cloud.filter((s) => s.tag === 'circle').map((s) => s.attrs);
    expect(bubbles.map((b) => b.r)).toEqual([7, 5, 3]);
    const startY = Number(e.cy) + Number(e.ry) + 2;
    expect(bubbles.map((b) => Number(b.cy) - startY)).toEqual([8, 22, 33]);
    // The thinker at x 200 sits to the right of the cloud's centre.
    const startX = Number(e.cx) + 18;
    expect(Number(bubbles[2].cx)).toBeCloseTo(startX + ((200 - startX) * 33) / 48, 9);
  });

  it('sizes the caption box and the text by the window text scale', () => {
    // A 20-character line at scale 1 measures 138 units; the box adds 28.
    expect(textWidth('x'.repeat(20))).toBeCloseTo(138, 9);
    const box = captionShapes(['x'.repeat(20), 'short'])[0].attrs;
    expect(box).toMatchObject({ x: 26, height: 2 * 19 + 20, y: 420 - 58 - 10 });
    expect(Number(box.width)).toBeCloseTo(166, 9);
    expect(Number(captionShapes(['x'.repeat(200)])[0].attrs.width)).toBe(668);
    // Text size lg.
    const lg = captionShapes(['one', 'two'], fontScaleOf(18)).filter((s) => s.tag === 'text');
    expect(lg[0].attrs['font-size']).toBeCloseTo(19.8, 9);
    expect(Number(lg[1].attrs.y) - Number(lg[0].attrs.y)).toBeCloseTo(22.8, 9);
    expect([fontScaleOf(12), fontScaleOf(24), fontScaleOf(0), fontScaleOf(NaN)]).toEqual([0.8, 1.6, 1, 1]);
  });

  it('measures with the shared context when there is one, a zero extent taking the default', () => {
    const fonts: string[] = [];
    setMeasureContext({
      set font(f: string) {
        fonts.push(f);
      },
      get font() {
        return fonts.at(-1) ?? '';
      },
      measureText: (t: string) => ({ width: t.length * 5, actualBoundingBoxAscent: t === 'Ag' ? 19 : 0 }),
    });
    expect(textWidth(['abc', 'abcdef'], 20)).toBe(30);
    expect(fonts.at(-1)).toBe("500 20px 'Barlow Semi Condensed',sans-serif");
    expect(textExtents(['Ag', 'x'], 20)).toEqual({ ascent: 19, descent: 0.24 * 20 });
    expect(textExtents(['x'], 20).ascent).toBe(16);
  });

  it('keeps each pose within its reach of the figure x, feet on the ground', () => {
    const reach: Record<string, [number, number]> = {
      seated: [-16, 41],
      away: [-15, 15],
      plain: [-20, 20],
      shrug: [-26, 26],
      hold: [-26, 26],
      lean: [-30, 22],
      dancing: [-20, 20],
    };
    for (const [pose, [lo, hi]] of Object.entries(reach)) {
      const { shapes, anchor } = figureShapes({ x: 300, pose });
      const xs = shapes.flatMap((s) =>
        s.tag === 'circle'
          ? [Number(s.attrs.cx) - 15, Number(s.attrs.cx) + 15]
          : s.tag === 'rect'
            ? [Number(s.attrs.x), Number(s.attrs.x) + Number(s.attrs.width)]
            : s.tag === 'line'
              ? [Number(s.attrs.x1), Number(s.attrs.x2)]
              : String(s.attrs.points)
                  .split(' ')
                  .map((p) => Number(p.split(',')[0])),
      );
      expect([Math.min(...xs) - 300, Math.max(...xs) - 300], pose).toEqual([Math.min(lo, -15), Math.max(hi, 15)]);
      expect(anchor, pose).toEqual({ x: 300, y: GROUND - (pose === 'seated' ? 107 : 119) });
    }
  });

  it('refuses a post it cannot draw, and draws a speaker it cannot find without a tail', () => {
    const bad: Partial<HandrailPost>[] = [
      { thought: { slot: 'upper_left', figure: 'nobody', lines: ['Hm'] } },
      { scene: { figures: post().scene!.figures } },
      { scene: { prop: 'table', figures: [] } },
      { caption: 'one line' as unknown as string[] },
    ];
    for (const over of bad) expect(() => drawPanel(post(over))).toThrow();
    expect(
      drawPanel(post({ thought: { slot: 'x', figure: 'nobody', lines: [] } }), { balloons: false }).balloons,
    ).toEqual([]);
  });

  it('draws every built-in post', () => {
    for (const p of HANDRAIL_POSTS) expect(() => drawPanel(p), p.id).not.toThrow();
  });
});

describe('timeline', () => {
  it('scales from a year before the earliest age to two after the latest', () => {
    const s = timelineScale(63, [63, 71]);
    expect([s.lo, s.hi]).toEqual([62, 73]);
    expect(s.x(63)).toBeCloseTo(40 + 860 / 11, 9);
    expect(s.x(63)).toBeCloseTo(118.2, 1);
    expect([s.x(62), s.x(73)]).toEqual([40, 900]);
    expect(timelineScale(70, [60]).lo).toBe(59);
  });

  it('labels stops on and off the axis, the active one with its label', () => {
    const p = post();
    expect(stopLabel(p, false)).toBe('65');
    expect(stopLabel({ ...p, placement: 'off_axis' }, false)).toBe('~65');
    expect(stopLabel(p, true)).toBe('65 · Medicare opens');
    expect(markerName(p, true, undefined)).toBe('65 · Medicare opens');
    expect(markerName({ ...p, placement: 'off_axis' }, false, { name: 'Medicare Cost', domain: 'medical' })).toBe(
      '~65 · Medicare opens — exploring; not in your plan — opens Medicare Cost',
    );
  });

  it('stacks labels that would touch into further rows and grows the frame for them', () => {
    // An active 14-character label at x 341 ends at 395.6; "65" at 384 starts at 376.2.
    expect(
      labelRows([
        { x: 341, text: '63 · Retire at' },
        { x: 384, text: '65' },
      ]),
    ).toEqual([0, 1]);
    expect(timelineFrame(1, 0)).toEqual({ top: -6, bottom: 122 });
    // More than 8 apart shares the row; exactly 8 does not.
    expect(
      labelRows([
        { x: 100, text: '60' },
        { x: 123.61, text: '61' },
        { x: 131, text: '62' },
      ]),
    ).toEqual([0, 0, 1]);
    expect(
      labelRows([
        { x: 100, text: '60' },
        { x: 123.6, text: '61' },
      ]),
    ).toEqual([0, 1]);
    // A later label returns to the first row that has room.
    expect(
      labelRows([
        { x: 100, text: '60' },
        { x: 110, text: '61' },
        { x: 200, text: '62' },
      ]),
    ).toEqual([0, 1, 0]);
    expect(timelineFrame(0, 0)).toEqual({ top: 0, bottom: 122 });
    expect(timelineFrame(0, 2)).toEqual({ top: 0, bottom: 156 });
  });

  it('lays out rows separately above and below the axis', () => {
    const posts = [
      post({ id: 'a', age: 65 }),
      post({ id: 'b', age: 65.3, placement: 'off_axis' }),
      post({ id: 'c', age: 65.2 }),
    ];
    const { stops, onRows, offRows } = layoutStops(posts, -1, timelineScale(60, [65, 65.3, 65.2]));
    expect(stops.map((s) => s.row)).toEqual([0, 0, 1]);
    expect([onRows, offRows]).toEqual([1, 0]);
    expect(stops.map((s) => s.text)).toEqual(['65', '~65.3', '65.2']);
  });

  it('keeps one frame whichever stop is active, so the scrubber beneath stays put', () => {
    // Two stops two years apart on an axis of fifty: the first one's label, once active,
    // runs into the other's age and takes a second row (above the axis on it, below off it).
    const onAxis = [post({ id: 'a', age: 63, label: 'Retire at' }), post({ id: 'b', age: 65 })];
    const offAxis = onAxis.map((p) => ({ ...p, placement: 'off_axis' as const }));
    const close = timelineScale(63, [46, 63, 65, 93]);
    const frameWith = (posts: HandrailPost[], active: number) => {
      const { onRows, offRows } = layoutStops(posts, active, close);
      return timelineFrame(onRows, offRows);
    };
    expect([frameWith(onAxis, -1), frameWith(onAxis, 0)]).toEqual([
      { top: 0, bottom: 122 },
      { top: -6, bottom: 122 },
    ]);
    expect(steadyFrame(onAxis, close)).toEqual({ top: -6, bottom: 122 });
    expect(steadyFrame(offAxis, close)).toEqual({ top: 0, bottom: 139 });
    // Stops far apart never share a row: the frame is the plain one.
    expect(steadyFrame([onAxis[0], post({ id: 'c', age: 80 })], close)).toEqual({
      top: 0,
      bottom: 122,
    });
    expect(steadyFrame([], close)).toEqual({ top: 0, bottom: 122 });
  });

  it('keeps a label inside the drawing', () => {
    expect([labelX(40, 50), labelX(500, 50), labelX(900, 50)]).toEqual([52, 500, 888]);
  });

  it('scrubs to the nearest stop, the earlier on a tie', () => {
    const posts = [{ age: 63 }, { age: 67 }, { age: 70 }];
    expect([65, 64.9, 65.1, 60, 68.5, 80].map((a) => nearestStop(posts, a))).toEqual([0, 0, 1, 0, 1, 2]);
    expect(nearestStop([], 65)).toBe(-1);
  });

  it('lists each tool domain once, by id', () => {
    expect(legendDomains(['taxes', 'cashflow', 'taxes', 'travel']).map((d) => d.text)).toEqual([
      'a budget / cash-flow tool answers this',
      'a tax or IRMAA tool answers this',
      'travel',
    ]);
  });
});
