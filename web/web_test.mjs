// The browser test (make web-test): the WebAssembly build in Debian's headless Chromium, through
// puppeteer-core. It serves build-web/ itself and checks, on the fixed-rate clock (deterministic, many
// frames a callback):
//   1 the autoplay of NewAge1 reaches Result with score 22800 and no miss, its trace the native game's
//     line for line, a screenshot mid-song shows the play field (not blank);
//   2 a second page load, and one after a browser restart, see the records the first one saved;
//   3 touches alone, at the cubes' cells as a person would swipe, cut cubes and play the song through,
//     and the keys the game answers reach it;
//   4 a player's song folder chosen through the page's song chooser is kept and plays to a perfect
//     result after a reload; files the game cannot play are refused with the desktop game's reasons.
// Each step has a time limit and says what it waited for; the exit status is the number of failures.
import { spawnSync } from 'node:child_process';
import { copyFileSync, createReadStream, existsSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync, mkdirSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const site = join(root, 'build-web');
const nativeGame = join(root, 'build', 'cleave');
const chartcheck = join(root, 'build', 'chartcheck');
const sampleSong = join(root, 'build', 'assets', 'songs', 'glasswork');   // with its built music
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const shotsDir = process.env.CLEAVE_WEB_SHOTS || '';   // where the page's screenshots go, if set

// A pointer's pixels come from the camera's float projection, whose sin/cos/tan are the browser's
// libm, not glibc's: they may differ in the last float digit. Every other key must match exactly.
function sameTraceLine(native, page) {
  if (native === page) return true;
  if (page === undefined || !native.includes(' ev=pointer ')) return false;
  const a = native.split(' '), b = page.split(' ');
  if (a.length !== b.length) return false;
  return a.every((token, i) => {
    if (token === b[i]) return true;
    const [key, value] = token.split('=');
    const [otherKey, otherValue] = b[i].split('=');
    return key === otherKey && (key === 'x' || key === 'y') && Math.abs(Number(value) - Number(otherValue)) <= 1e-3;
  });
}

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${!ok && detail ? '\n     ' + detail : ''}`);
  if (!ok) failures++;
}
function fatal(message) {
  console.error(`web-test: ${message}`);
  process.exit(1);
}

for (const file of ['index.html', 'cleave.js', 'cleave.wasm', 'cleave.data'])
  if (!existsSync(join(site, file))) fatal(`build-web/${file} is missing; run 'make web' first`);
if (!existsSync(chromium)) fatal(`${chromium} is missing; run scripts/install-deps (Debian's chromium)`);

// --- a static server for build-web/ -------------------------------------------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };
const server = createServer((req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  const file = join(site, path === '/' ? 'index.html' : path);
  if (!file.startsWith(site) || !existsSync(file) || !statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                       'Content-Length': statSync(file).size });
  createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/index.html`;

// --- the browser -----------------------------------------------------------------------------------------
const profile = mkdtempSync(join(tmpdir(), 'cleave-web-test-'));
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
              '--autoplay-policy=no-user-gesture-required', '--mute-audio', '--disable-background-timer-throttling',
              '--disable-renderer-backgrounding', '--disable-dev-shm-usage'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');   // Chromium refuses root otherwise
async function launch() {
  return puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile,
                            protocolTimeout: 240000 });
}

function withTimeout(promise, seconds, what) {
  let timer;
  return Promise.race([promise, new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`timed out after ${seconds} s waiting for ${what}`)), seconds * 1000);
  })]).finally(() => clearTimeout(timer));
}

// Opens the page with `query`; the trace lines and the log come back as arrays.
async function open(browser, query, viewport = { width: 360, height: 640, deviceScaleFactor: 3 },
                    touch = false) {
  const page = await browser.newPage();
  await page.setViewport({ ...viewport, hasTouch: touch, isMobile: touch });
  const trace = [], log = [];
  page.on('console', (m) => (m.text().startsWith('trace ') ? trace : log).push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  await withTimeout(page.goto(`${base}?${query}`, { waitUntil: 'load' }), 60, 'the page to load');
  return { page, trace, log };
}

async function waitForEnd(run, seconds, what) {
  try {
    await withTimeout(run.page.waitForFunction(() => window.cleave && window.cleave.ended !== null,
                                               { timeout: 0, polling: 200 }), seconds, what);
  } catch (e) {
    throw new Error(`${e.message}; last log lines:\n  ${run.log.slice(-8).join('\n  ')}`);
  }
  return run.page.evaluate(() => window.cleave.ended);
}

// The share of a PNG's pixels that differ from its most common colour, measured in the page.
async function busyShare(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < d.length; i += 16) {
      const k = (d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | d[i + 2] >> 3;
      counts.set(k, (counts.get(k) || 0) + 1);
    }
    const most = Math.max(...counts.values());
    return 1 - most / (d.length / 16);
  }, Buffer.from(png).toString('base64'));
}

function field(line, key) {
  const m = new RegExp(`(?:^| )${key}=(\\S+)`).exec(line || '');
  return m ? m[1] : undefined;
}

const song = 'scene=NewAge1&until-scene=Result&trace&frame-rate=60';
let browser = await launch();
try {
  // 1 --- autoplay on the fixed-rate clock, a screenshot half way -----------------------------------
  {
    const started = Date.now();
    const run = await open(browser, `${song}&autoplay&frames-per-callback=20`);
    // Half way through the song: pause the loop, take the shot, go on.
    await withTimeout(run.page.waitForFunction(() => window.cleave.firstFrameMs !== null || window.cleave.ended !== null,
                                                    { polling: 50 }), 30,
                      'the first frame');
    const firstFrame = await run.page.evaluate(() => window.cleave.firstFrameMs);
    if (firstFrame === null) throw new Error(`the game stopped before its first frame:\n  ${run.log.slice(-8).join('\n  ')}`);
    console.log(`     first frame ${firstFrame.toFixed(0)} ms after the page started loading`);
    await withTimeout((async () => {
      while (run.trace.filter((l) => l.includes(' ev=hit ')).length < 20) await new Promise((r) => setTimeout(r, 20));
    })(), 120, 'the twentieth hit');
    await run.page.evaluate(() => Module.pauseMainLoop());
    const shot = await run.page.screenshot({ type: 'png' });
    if (shotsDir) writeFileSync(join(shotsDir, 'web-test-mid-song.png'), shot);
    const share = await busyShare(run.page, shot);
    check(share > 0.05, `a screenshot mid-song shows the play field (${(100 * share).toFixed(1)} % of it drawn)`);
    await run.page.evaluate(() => Module.resumeMainLoop());
    const status = await waitForEnd(run, 300, 'the autoplay to reach Result');
    console.log(`     autoplay run took ${((Date.now() - started) / 1000).toFixed(1)} s in the browser`);
    const result = run.trace.find((l) => l.includes(' ev=result '));
    check(status === 0, 'the autoplay run ends with status 0', `status ${status}`);
    check(field(result, 'score') === '22800' && field(result, 'miss') === '0',
          'the autoplay of NewAge1 reaches Result with score 22800 and no miss', result || 'no ev=result line');
    check(field(result, 'saved') === '1', 'the result reached the browser\'s storage (saved=1)', result);
    check((run.trace.at(-1) || '').includes(' ev=end'), 'the trace ends with its ev=end line', run.trace.at(-1));
    if (existsSync(nativeGame)) {
      const native = spawnSync(nativeGame, ['--headless', '--autoplay', '--scene', 'NewAge1', '--until-scene',
                                            'Result', '--trace', '--data-dir', mkdtempSync(join(tmpdir(), 'cleave-n-'))],
                               { encoding: 'utf8', timeout: 120000 });
      const lines = native.stdout.split('\n').filter((l) => l.startsWith('trace '));
      const at = lines.findIndex((l, i) => !sameTraceLine(l, run.trace[i]));
      check(at < 0 && lines.length === run.trace.length, `the page's trace is the native game's (${lines.length} lines)`,
            at < 0 ? `${run.trace.length} lines against ${lines.length}` : `line ${at + 1}:\n     page   ${run.trace[at]}\n     native ${lines[at]}`);
    }
    // The records must be in IndexedDB before the page goes.
    await withTimeout(run.page.waitForFunction(() => window.cleave.flushes > 0 && !window.cleave.flushing,
                                               { polling: 100 }), 20, 'the storage flush');
    await run.page.close();
  }

  // 2 --- a second load, and one after a browser restart, see the first one's records ---------------
  // Without input every cube is missed: a high score of 22800 can only come from the stored records.
  for (const when of ['a second page load', 'a load after the browser restarted']) {
    if (when.includes('restart')) {
      await browser.close();
      browser = await launch();
    }
    const run = await open(browser, `${song}&frames-per-callback=50`);
    await waitForEnd(run, 240, `${when} to reach Result`);
    const result = run.trace.find((l) => l.includes(' ev=result '));
    check(field(result, 'score') === '0' && field(result, 'highscore') === '22800',
          `${when} sees the records (score 0, high score 22800)`, result || 'no ev=result line');
    await run.page.close();
  }

  // 3 --- touches alone: a swipe through each cube's cell as it reaches the blade --------------------
  {
    const run = await open(browser, `${song}&frames-per-callback=1`, { width: 390, height: 844, deviceScaleFactor: 3 }, true);
    await withTimeout(run.page.waitForFunction(() => window.cleave.firstFrameMs !== null || window.cleave.ended !== null,
                                                    { polling: 50 }), 30,
                      'the first frame');
    await run.page.evaluate(() => Module.pauseMainLoop());
    const cdp = await run.page.createCDPSession();
    const canvas = await run.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.left, y: r.top };
    });
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x: canvas.x + x, y: canvas.y + y, id: 1 }] });
    const step = (n) => run.page.evaluate((k) => Module.ccall('cleave_step', 'number', ['number'], [k]), n);
    let swipes = 0, running = 1;
    await withTimeout((async () => {
      while (running) {
        const cubes = (await run.page.evaluate(() => Module.UTF8ToString(Module.ccall('cleave_cubes', 'number', [], []))))
          .split(';').filter(Boolean).map((s) => s.split(' ').map(Number));
        const next = cubes.sort((a, b) => a[2] - b[2])[0];
        if (!next || next[2] > 0.2) { running = await step(next ? 5 : 10); continue; }
        // A short horizontal swipe across the cell: down, across, up on three frames.
        const [x, y] = next;
        await touch('touchStart', x - 45, y);
        running = await step(1);
        await touch('touchMove', x + 45, y);
        if (running) running = await step(1);
        await touch('touchEnd', x + 45, y);
        if (running) running = await step(1);
        swipes++;
        // Let the blade park before the next cube is looked at.
        if (running) running = await step(8);
      }
    })(), 600, 'the touch-played song to reach Result');
    const cuts = run.trace.filter((l) => l.includes(' ev=cut ')).length;
    const hits = run.trace.filter((l) => l.includes(' ev=hit ')).length;
    const result = run.trace.find((l) => l.includes(' ev=result '));
    check(cuts > 0 && hits > 0, `a touch swipe at a cube's cell cuts it (${swipes} swipes, ${hits} hits, ${cuts} cuts)`);
    check(result !== undefined, `the song played by touches reaches Result (${field(result, 'score')} points, ` +
          `${field(result, 'miss')} missed)`, 'no ev=result line');
    if (shotsDir) writeFileSync(join(shotsDir, 'web-test-touch-result.png'), await run.page.screenshot());
    await run.page.close();
  }

  // 3b --- the keys reach the game as on the desktop (the same SDL event handling) -------------------
  {
    const run = await open(browser, 'trace&frame-rate=60&frames-per-callback=1');
    await withTimeout(run.page.waitForFunction(() => window.cleave.firstFrameMs !== null, { polling: 50 }), 30,
                      'the first frame');
    await run.page.focus('#canvas');
    for (const key of ['Escape', 'Enter', 'ArrowDown', 'a']) await run.page.keyboard.press(key);
    await withTimeout((async () => {
      while (run.trace.filter((l) => l.includes(' ev=key ')).length < 3) await new Promise((r) => setTimeout(r, 20));
    })(), 30, 'three key lines in the trace').catch(() => {});
    const keys = run.trace.filter((l) => l.includes(' ev=key ')).map((l) => field(l, 'name'));
    check(JSON.stringify(keys) === '["Escape","Return","Down"]',
          `the keys the game answers reach it in the page (${keys.join(', ') || 'none'})`);
    await run.page.close();
  }

  // 4 --- a player's song through the page's song chooser, at phone size with touches --------------
  {
    const phone = { width: 390, height: 844, deviceScaleFactor: 3 };
    const run = await open(browser, 'frame-rate=60&frames-per-callback=1', phone, true);
    await withTimeout(run.page.waitForSelector('#add-song:not(.hidden)', { timeout: 0 }), 60,
                      'the song chooser\'s button on the title screen');
    if (shotsDir) writeFileSync(join(shotsDir, 'web-test-song-button.png'), await run.page.screenshot());
    await run.page.tap('#add-song');
    await run.page.waitForSelector('#songs:not(.hidden)', { timeout: 10000 });
    const choose = async (paths, button = '#choose-files') => {
      const tries = await run.page.evaluate(() => window.cleave.songs.tries);
      const [chooser] = await Promise.all([run.page.waitForFileChooser({ timeout: 10000 }), run.page.tap(button)]);
      await chooser.accept(paths);
      await withTimeout(run.page.waitForFunction((n) => window.cleave.songs.tries > n, { timeout: 0, polling: 50 }, tries),
                        60, 'the chooser to copy the files');
      return run.page.evaluate(() => ({ text: el('songs-status').textContent, kind: el('songs-status').className }));
    };
    const songFolders = () => run.page.evaluate(() =>
      Module.FS.analyzePath('/data/songs').exists ? Module.FS.readdir('/data/songs').filter((n) => !n.startsWith('.')).sort() : []);

    // Songs the game cannot play: the page refuses them with the reason the desktop game gives for the
    // same files (chartcheck --song reads a folder as the game does), adds nothing, and plays on.
    const fixtures = mkdtempSync(join(tmpdir(), 'cleave-web-songs-'));
    const refused = [
      { what: 'a song.json that is not JSON', folder: 'song', files: { 'song.json': '{"title": "x",' } },
      { what: 'a song.json naming a chart that is not there', folder: 'broken-song', music: true,
        files: { 'song.json': JSON.stringify({ title: 'Broken Song', bpm: 120, music: 'music.wav',
                                               charts: { Easy: 'missing.csv' } }) } },
    ];
    for (const bad of refused) {
      const dir = join(fixtures, bad.folder);
      mkdirSync(dir);
      for (const [name, text] of Object.entries(bad.files)) writeFileSync(join(dir, name), text);
      if (bad.music) copyFileSync(join(sampleSong, 'music.wav'), join(dir, 'music.wav'));
      const native = spawnSync(chartcheck, ['--song', dir], { encoding: 'utf8', timeout: 60000 });
      const reason = ((native.stderr || '').split('\n').find((l) => l.startsWith(dir + ': ')) || '')
        .slice(dir.length + 2).replace(/; the game cannot play this song$/, '');
      const status = await choose(readdirSync(dir).map((n) => join(dir, n)));
      const ended = await run.page.evaluate(() => window.cleave.ended);
      check(reason !== '' && status.kind === 'bad' && status.text.includes(`"${bad.folder}" cannot be played: ${reason}`) &&
            ended === null && (await songFolders()).length === 0,
            `the chooser refuses ${bad.what} with the desktop game's reason, adds nothing and the game plays on`,
            `native: ${reason || native.stderr}\n     page:   ${status.text} (ended ${ended})`);
    }

    // The sample song: the game ships a folder of its name, so the player's copy gets a name of its own.
    const status = await choose(readdirSync(sampleSong).map((n) => join(sampleSong, n)));
    check(status.kind === 'good' && status.text.includes('"glasswork-2"') &&
          JSON.stringify(await songFolders()) === '["glasswork-2"]',
          'the chooser adds the sample song\'s files as the folder glasswork-2', status.text);
    // A chosen folder keeps its own name, in the letters the game allows.
    const chosenFolder = join(fixtures, 'Glass Work (remix)');
    mkdirSync(chosenFolder);
    for (const name of readdirSync(sampleSong)) copyFileSync(join(sampleSong, name), join(chosenFolder, name));
    const fromFolder = await choose([chosenFolder], '#choose-folder');
    check(fromFolder.kind === 'good' && JSON.stringify(await songFolders()) === '["Glass-Work-remix","glasswork-2"]',
          'a chosen folder is added under its own name (Glass-Work-remix)', fromFolder.text);
    const again = await choose([chosenFolder], '#choose-folder');
    check(again.kind === 'good' && again.text.startsWith('Replaced "Glass-Work-remix"') &&
          JSON.stringify(await songFolders()) === '["Glass-Work-remix","glasswork-2"]' &&
          (await run.page.evaluate(() => Module.FS.readdir('/data/songs/Glass-Work-remix').length)) === 6,
          'the same folder chosen again replaces the earlier copy', again.text);
    rmSync(fixtures, { recursive: true, force: true });
    if (shotsDir) writeFileSync(join(shotsDir, 'web-test-song-chooser.png'), await run.page.screenshot());
    await Promise.all([run.page.waitForNavigation({ waitUntil: 'load', timeout: 60000 }), run.page.tap('#songs-restart')]);
    await run.page.close();

    // A new page load lists it: its Easy chart plays, by autoplay, to the result the shipped copy gets.
    const native = spawnSync(nativeGame, ['--headless', '--autoplay', '--scene', 'Song:glasswork:Easy', '--until-scene',
                                          'Result', '--trace', '--data-dir', mkdtempSync(join(tmpdir(), 'cleave-n-'))],
                             { encoding: 'utf8', timeout: 120000 });
    const expected = native.stdout.split('\n').find((l) => l.includes(' ev=result '));
    const played = await open(browser, 'scene=Song:glasswork-2:Easy&autoplay&until-scene=Result&trace&frame-rate=60' +
                              '&frames-per-callback=20', phone, true);
    const ended = await waitForEnd(played, 240, 'the added song to reach Result');
    const result = played.trace.find((l) => l.includes(' ev=result '));
    const same = ['score', 'maxcombo', 'miss', 'clear'].every((k) => field(result, k) === field(expected, k));
    check(ended === 0 && same && field(result, 'miss') === '0' && field(result, 'clear') === '2' &&
          field(result, 'stage') === 'Song:glasswork-2:Easy',
          `the added song plays after a reload to a perfect result (${field(result, 'score')} points, ` +
          `${field(result, 'miss')} missed)`, `page:   ${result || 'no ev=result line'}\n     native: ${expected}`);
    await played.page.close();
  }
} catch (e) {
  check(false, 'the browser test ran to its end', e.message);
} finally {
  await browser.close().catch(() => {});
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(failures ? `web-test: ${failures} check(s) failed` : 'web-test: every check passed');
process.exit(failures ? 1 : 0);
