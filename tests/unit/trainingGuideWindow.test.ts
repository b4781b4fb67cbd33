// Opening the Training Guide in the desktop app against a fake host whose windows, like
// GTK's, go a moment after they are asked to close.
import { beforeEach, describe, expect, it, vi } from 'vitest';

const host = vi.hoisted(() => {
  const open = new Set<string>();
  const calls: string[] = [];
  return {
    open,
    calls,
    windows: {
      all: vi.fn(async () => [...open]),
      close: vi.fn(async (label: string) => {
        calls.push(`close ${label}`);
        setTimeout(() => open.delete(label), 120);
        return null;
      }),
      createPopOut: vi.fn(async (label: string) => {
        calls.push(`create ${label}`);
        open.add(label);
        return null;
      }),
      setFocus: vi.fn(async () => null),
    },
  };
});
vi.mock('../../src/host/host', () => ({ isInHost: () => true, windows: host.windows }));
vi.mock('../../src/training/guideTransport', () => ({
  sendTrainingGuideCommand: vi.fn(async (c: { kind: string }) => {
    host.calls.push(`send ${c.kind}`);
  }),
}));

const { closeTrainingGuide, launchTrainingGuide, GUIDE_LABEL } = await import('../../src/training/guideWindow');
const opening = (lessonId: string) => ({ lessonId, dataMode: 'sample' as const });

describe('the guide window in the desktop app', () => {
  beforeEach(() => {
    host.open.clear();
    host.calls.length = 0;
  });

  it('a lesson started while the last guide is closing opens a new guide rather than loading into the closing one', async () => {
    await launchTrainingGuide(opening('first'));
    const ending = closeTrainingGuide();
    // The picker's Start arrives before the old window has gone.
    await launchTrainingGuide(opening('second'));
    await ending;
    expect(host.calls).toEqual([`create ${GUIDE_LABEL}`, `close ${GUIDE_LABEL}`, `create ${GUIDE_LABEL}`]);
    expect(host.open.has(GUIDE_LABEL)).toBe(true);
  });

  it('an open guide is given the new lesson, and a second close while closing asks only once', async () => {
    await launchTrainingGuide(opening('first'));
    await launchTrainingGuide(opening('second'));
    await Promise.all([closeTrainingGuide(), closeTrainingGuide()]);
    expect(host.calls).toEqual([`create ${GUIDE_LABEL}`, `send load-session`, `close ${GUIDE_LABEL}`]);
    expect(host.open.size).toBe(0);
  });
});
