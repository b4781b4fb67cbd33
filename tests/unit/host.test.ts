// The page's side of the host: the call envelope, events between windows and the
// HTTP body hand-over, against a scripted host in a stand-in window.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

type Posted = { cmd: string; args: Record<string, unknown> };

function fakeWindow(answer?: (m: Posted) => unknown) {
  const target = new EventTarget() as EventTarget & Record<string, unknown>;
  if (answer) target.webkit = { messageHandlers: { vel: { postMessage: async (m: Posted) => answer(m) } } };
  (globalThis as Record<string, unknown>).window = target;
}

beforeEach(() => {
  delete (globalThis as Record<string, unknown>).window;
});
afterEach(() => {
  delete (globalThis as Record<string, unknown>).window;
});

describe('invoke inside the host', () => {
  // The desktop host answers with the envelope's JSON text; a stand-in with the object.
  it.each([
    ['as an object', (reply: unknown) => reply],
    ['as its JSON text', (reply: unknown) => JSON.stringify(reply)],
  ])('sends {cmd, args} and unwraps the answer or the refusal sentence sent %s', async (_, sent) => {
    const posted: Posted[] = [];
    fakeWindow((m) => {
      posted.push(m);
      return sent(
        m.cmd === 'get_platform_info'
          ? { ok: true, value: { os: 'linux', arch: 'x86_64', family: 'unix' } }
          : { ok: false, error: 'Command plugin:http|fetch not allowed by ACL' },
      );
    });
    const { hostCommands, hostFetch } = await import('../../src/host/host');
    await expect(hostCommands.getPlatformInfo()).resolves.toEqual({ os: 'linux', arch: 'x86_64', family: 'unix' });
    await expect(hostFetch('https://www.irs.gov/')).rejects.toBe('Command plugin:http|fetch not allowed by ACL');
    expect(posted[0]).toEqual({ cmd: 'get_platform_info', args: {} });
    expect(posted[1].cmd).toBe('plugin:http|fetch');
  });

  it('reads an HTTP answer in three steps and decodes the body', async () => {
    fakeWindow((m) => {
      if (m.cmd === 'plugin:http|fetch') return { ok: true, value: 4 };
      if (m.cmd === 'plugin:http|fetch_send')
        return { ok: true, value: { status: 200, url: 'https://www.irs.gov/', headers: [['a', 'b']], rid: 4 } };
      // "héllo" in UTF-8, base64-encoded by the host.
      if (m.cmd === 'plugin:http|fetch_read_body') return { ok: true, value: 'aMOpbGxv' };
      return { ok: false, error: 'unexpected' };
    });
    const { hostFetch } = await import('../../src/host/host');
    const res = await hostFetch('https://www.irs.gov/', { method: 'POST', body: 'x' });
    expect(res.status).toBe(200);
    expect(res.headers).toEqual([['a', 'b']]);
    expect(res.text()).toBe('héllo');
  });
});

describe('events in a plain browser', () => {
  it('delivers emitTo("main") to the page and stops after unlisten', async () => {
    fakeWindow();
    const { listen, emitTo } = await import('../../src/host/host');
    const got: unknown[] = [];
    const stop = await listen<{ n: number }>('notes-command', (p, source) => got.push([p.n, source]));
    await emitTo('main', 'notes-command', { n: 1 });
    await emitTo('notes', 'notes-command', { n: 2 }); // no such window in a browser
    await stop();
    await emitTo('main', 'notes-command', { n: 3 });
    expect(got).toEqual([[1, 'main']]);
  });
});
