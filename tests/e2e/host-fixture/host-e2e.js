// Pages of the host's end-to-end test: the main window opens the Notes pop-out, the
// two exchange a notes-command / notes-sync pair through the host, and the pop-out
// tries a file read it has no grant for and to send the host's own close request.
// The main window takes the host's close request and then destroys itself. Results
// go to the console, which the host writes to its standard output;
// tests/e2e/host-smoke-session.sh reads them.
const channel = window.webkit.messageHandlers.vel;
async function call(cmd, args = {}) {
  const answer = await channel.postMessage({ cmd, args });
  // The host answers with the reply's JSON text.
  const reply = typeof answer === 'string' ? JSON.parse(answer) : answer;
  if (reply.ok) return reply.value;
  throw new Error(reply.error);
}
const log = (line) => console.log(`E2E ${line}`);
const label = new URLSearchParams(location.search).get('window') || 'main';
const handlers = {};
window.addEventListener('vel-host-event', (e) => handlers[e.detail.event]?.(e.detail.payload, e.detail.source));
async function listen(event, handler) {
  handlers[event] = handler;
  await call('plugin:event|listen', { event });
}

try {
  if (label === 'main') {
    await call('show_main_window');
    await listen('notes-command', async (payload, source) => {
      log(`main got notes-command ${JSON.stringify(payload)} from ${source}`);
      await call('plugin:event|emit_to', { target: 'notes', event: 'notes-sync', payload: { answer: payload.n } });
    });
    try {
      await call('plugin:window|set_size', { width: 10, height: 10 });
      log('main was allowed set_size');
    } catch (e) {
      log(`main refused set_size: ${e.message}`);
    }
    // The host's close request: logged with its sender, then the page lets the window go.
    await listen('vel://close-requested', async (payload, source) => {
      log(`main got close-requested from [${source}]`);
      await call('plugin:window|destroy');
    });
    await call('plugin:webview|create_webview_window', {
      options: { label: 'notes', title: 'Vel Notes', url: 'index.html?window=notes', width: 420, height: 320 },
    });
    log('main opened notes');
  } else if (label === 'notes') {
    await listen('notes-sync', async (payload) => {
      log(`notes got notes-sync ${JSON.stringify(payload)}`);
      try {
        await call('plugin:fs|read_text_file', { path: '/etc/hostname' });
        log('notes read a file');
      } catch (e) {
        log(`notes refused file read: ${e.message}`);
      }
    });
    await call('plugin:event|emit_to', { target: 'main', event: 'notes-command', payload: { kind: 'ping', n: 7 } });
    log('notes sent notes-command');
    try {
      await call('plugin:event|emit_to', { target: 'main', event: 'vel://close-requested', payload: null });
      log('notes sent a close request');
    } catch (e) {
      log(`notes refused a close request: ${e.message}`);
    }
  }
} catch (e) {
  log(`${label} failed: ${e.message}`);
}
