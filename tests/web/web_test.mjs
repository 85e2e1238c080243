// The browser build played in headless Chromium, as a phone would show it (390x844 CSS pixels
// at a device pixel ratio of 3, touch): the page loads from a local server, the menu shows, a
// finger taps Play and knocks the ball for a few seconds, the run ends, the page is hidden and
// shown again, and a reload keeps the best score, the skin and the settings. The manifest is
// valid and its icons load; once the offline worker holds the page, a reload with the server
// gone and the browser offline reaches the menu and plays; a new build served at the same address
// then replaces the offline copy (the old cache gone, the new one holding the new files). Prints what it measured: the bytes
// over the wire per file on a first visit (compressed as served), the time from navigation to
// the menu (the median of several first visits), the frame times of the run; fails past the
// download and menu budgets. The world board's whole path: the page pointed at the real server
// (`?board=URL`), switched on by a tap, a run posted, proven by the desktop game replaying the
// browser's recording and shown on the world tab; with the server gone the run waits in the
// browser's storage, and is sent once it is back.
//
//   node web_test.mjs [BUILD_DIR]     (default: ../../build-web; the page is BUILD_DIR/web)
//
// CHROMIUM names the browser (default: the first of chromium, chromium-browser on PATH);
// RIMSHOT_DESKTOP_BUILD the desktop build whose rimshot-board and rimshot the board's case runs
// (default: ../../build; without them that case is skipped, saying why).
import { spawn, spawnSync } from 'node:child_process';
import { appendFileSync, cpSync, existsSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const buildDir = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const webDir = path.join(buildDir, 'web');
const viewport = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// Generous bounds on waiting (a slow CI machine draws with a software GPU); never measured.
const kLoadSeconds = 180;
const kRunSeconds = 120;
const kPlaySeconds = 5;
// The budgets: a first visit's bytes over the wire, the menu's time after navigation (median).
const kDownloadBudget = 1.5 * 1048576;
// The menu's time after navigation. The aim is 800 ms, which the page meets at the median here
// (about 400 ms on a quiet machine, 500 to 800 ms under a load of 50 to 130 from other builds,
// pinned to two cores too: the files fetched from the start, main() done by about 400 ms, the
// splash handing over at the first frame; its two first frames take up to 600 ms under a load of
// 180 to 200, the median then up to about 1.35 s). The test fails past a bound it meets under
// the heaviest load seen here, and prints the aim beside the figure; under load the page of
// before (about 1.15 s at a load of 100) passes that bound too, so the splash's hold is checked
// on the game's own clock as well (kMenuGameSeconds).
const kMenuAimMs = 800;
const kMenuBudgetDefaultMs = 2000;
// RIMSHOT_MENU_BUDGET_MS sets another bound: a positive number of milliseconds, else one line and the default.
const kMenuBudgetMs = (() => {
  const given = process.env.RIMSHOT_MENU_BUDGET_MS;
  if (given === undefined || given === '') return kMenuBudgetDefaultMs;
  const ms = Number(given);
  if (Number.isFinite(ms) && ms > 0) return ms;
  console.log(`RIMSHOT_MENU_BUDGET_MS="${given}" is not a positive number of milliseconds; the bound is ${kMenuBudgetDefaultMs} ms`);
  return kMenuBudgetDefaultMs;
})();
const kFirstVisits = 5;
// The splash's hold in the browser, in the game's own seconds, at most (the desktop's is 0.5).
const kMenuGameSeconds = 0.35;

let passed = 0;
let failed = 0;
function check(ok, what, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${!ok && detail ? ` (${detail})` : ''}`);
  return ok;
}

function findBrowser() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (existsSync(p)) return p;
    }
  }
  return null;
}

// scripts/serve-web on a free port; resolves with the page's address once it listens.
function serve(dir = buildDir, port = 0) {
  return new Promise((resolve, reject) => {
    const server = spawn(path.join(root, 'scripts/serve-web'), [dir, '--port', String(port)],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({ server, url: m[0] });
    });
    server.on('exit', (code) => reject(new Error(`serve-web ended with code ${code}`)));
  });
}

// The pixels of a PNG (8 bits a channel, RGB or RGBA), enough for a screenshot.
function decodePng(buf) {
  let pos = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('ascii', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG layout');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`unexpected PNG colour type ${body[9]}`);
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const px = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? px[y * stride + x - channels] : 0;
      const b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? px[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + x] = v & 0xff;
    }
  }
  return { width, height, channels, px };
}

// How the screenshot is coloured: distinct colours (in 4-bit steps) and the share of dark pixels.
function looks(png, rect = null) {
  const { width, height, channels, px } = png;
  const r = rect || { x: 0, y: 0, w: width, h: height };
  const colours = new Set();
  let dark = 0, n = 0;
  for (let y = Math.max(0, r.y | 0); y < Math.min(height, (r.y + r.h) | 0); y += 2) {
    for (let x = Math.max(0, r.x | 0); x < Math.min(width, (r.x + r.w) | 0); x += 2) {
      const i = (y * width + x) * channels;
      colours.add(((px[i] >> 4) << 8) | ((px[i + 1] >> 4) << 4) | (px[i + 2] >> 4));
      if (px[i] + px[i + 1] + px[i + 2] < 24) dark++;
      n++;
    }
  }
  return { colours: colours.size, darkShare: n ? dark / n : 1 };
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[s.length >> 1] : NaN;
};

// One first visit in a fresh browser profile: the bytes each response took over the wire (its
// body as encoded plus headers) until the menu shows, and the time from navigation to the menu.
async function firstVisit(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.emulate({ viewport, userAgent: await browser.userAgent() });
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    const requests = new Map();
    cdp.on('Network.responseReceived', (e) => {
      requests.set(e.requestId, { url: e.response.url, encoding: e.response.headers['content-encoding'] ||
        e.response.headers['Content-Encoding'] || '', bytes: 0 });
    });
    cdp.on('Network.loadingFinished', (e) => { const r = requests.get(e.requestId); if (r) r.bytes = e.encodedDataLength; });
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => {
      try {
        const s = Module.rimshotState();
        if (s.screen !== 'menu' || !s.menu_visible) return false;
        window.menuGameTime = s.time.game;
        return true;
      } catch (e) { return false; }
    }, { polling: 'raf', timeout: kLoadSeconds * 1000 });
    const ms = await page.evaluate(() => performance.now());
    // The game's own clock when the menu was seen: the splash's hold, whatever the load.
    const gameTime = await page.evaluate(() => window.menuGameTime);
    // Where the time went: each file's arrival (its response's end) and main()'s start and end
    // (the page's marks), in ms after navigation.
    const steps = await page.evaluate(() => {
      const at = {};
      for (const e of performance.getEntriesByType('resource')) {
        const name = new URL(e.name).pathname.split('/').pop();
        if (['rimshot.js', 'rimshot.wasm', 'rimshot.data'].includes(name)) at[name] = e.responseEnd;
      }
      for (const m of ['rimshot-main-start', 'rimshot-main-end']) {
        const e = performance.getEntriesByName(m)[0];
        if (e) at[m.replace('rimshot-', '')] = e.startTime;
      }
      return at;
    });
    const files = {};
    for (const r of requests.values()) {
      const name = new URL(r.url).pathname.replace(/^\//, '') || 'index.html';
      files[name] = { bytes: (files[name]?.bytes || 0) + r.bytes, encoding: r.encoding };
    }
    return { ms, gameTime, steps, files, total: Object.values(files).reduce((n, f) => n + f.bytes, 0) };
  } finally {
    await context.close();
  }
}

// The page's game driven as the test drives it: its state, one driver line, waiting on the
// state, and a finger's tap on an object of the screen.
function driving(page) {
  const state = () => page.evaluate(() => Module.rimshotState());
  const run = (line) => page.evaluate((l) => Module.rimshotLine(l), line);
  // Until the game's state satisfies `test` (a function of the state, run in the page).
  const until = (test, seconds, arg = null) => page.waitForFunction(
    new Function('arg', `try { const s = Module.rimshotState(); return (${test})(s, arg); } catch (e) { return false; }`),
    { polling: 'raf', timeout: seconds * 1000 }, arg);
  // The page point (CSS pixels) of a logical screen point, through the state's viewport.
  const toPage = (s, p) => {
    const v = s.window.viewport;
    return { x: v.x + (p.x / s.screen_size.w) * v.w, y: v.y + (p.y / s.screen_size.h) * v.h };
  };
  const centreOf = async (name) => {
    const found = JSON.parse(await run(`find ${name}`));
    if (!found) throw new Error(`no ${name} on the screen`);
    return { x: found.screen.x + found.screen.w / 2, y: found.screen.y + found.screen.h / 2 };
  };
  const tapObject = async (name) => {
    const s = await state();
    const p = toPage(s, await centreOf(name));
    await page.touchscreen.tap(p.x, p.y);
  };
  const menuTime = async () => {
    await until('s => s.screen === "menu" && s.menu_visible', kLoadSeconds);
    return page.evaluate(() => performance.now());
  };
  return { state, run, until, toPage, centreOf, tapObject, menuTime };
}

// ---- the world board, its whole path: the page pointed at the real server, the board switched on
// by a tap on the menu's globe, an endless run played to its end, posted by the page, proven by
// the server's verifiers replaying the browser's recording with the DESKTOP game (the digests of
// the two builds must agree), and shown on the records screen's world tab with the player's
// place; then, with the server gone, a run waiting in the browser's storage and the tab saying
// there is no answer, and sent once the server is back.

// The desktop build beside the page's (RIMSHOT_DESKTOP_BUILD names another): its game replays
// what the browser recorded, its rimshot-board is the server.
const desktopDir = path.resolve(process.env.RIMSHOT_DESKTOP_BUILD || path.join(root, 'build'));
const desktopGame = path.join(desktopDir, 'rimshot');
const boardBinary = path.join(desktopDir, 'rimshot-board');
const kBoardSeconds = 180;  // a posted run's check by a verifier, on a busy machine

// The board's server on loopback with two verifiers; resolves with its address once it listens.
function startBoard(db, port = 0) {
  return new Promise((resolve, reject) => {
    const proc = spawn(boardBinary, ['--port', String(port), '--db', 'sqlite:' + db, '--game', desktopGame, '--verifiers', '2'],
                       { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' } });
    const board = { proc, log: '', url: null };
    const hear = (chunk) => {
      board.log += chunk;
      const m = board.log.match(/board: (http:\/\/127\.0\.0\.1:\d+)/);
      if (m && !board.url) {
        board.url = m[1];
        resolve(board);
      }
    };
    proc.stdout.on('data', hear);
    proc.stderr.on('data', hear);
    proc.on('exit', (code) => { board.exited = true; if (!board.url) reject(new Error(`rimshot-board ended with code ${code}: ${board.log}`)); });
  });
}
function stopBoard(board) {
  if (board.exited) return Promise.resolve();
  return new Promise((resolve) => { board.proc.on('exit', () => resolve()); board.proc.kill('SIGTERM'); });
}
async function boardJson(board, what) {
  const r = await fetch(board.url + what);
  return { status: r.status, json: await r.json().catch(() => null) };
}
// Until the posted run's check has settled: its last answer.
async function settled(board, id) {
  const deadline = Date.now() + kBoardSeconds * 1000;
  for (;;) {
    const a = await boardJson(board, `/v1/runs/${id}`);
    if (a.json && ['verified', 'refused'].includes(a.json.state)) return a.json;
    if (Date.now() > deadline) return a.json || { state: `no answer (${a.status})` };
    await new Promise((r) => setTimeout(r, 250));
  }
}
// Until `test()` holds, for at most `seconds`.
async function soon(test, seconds) {
  const deadline = Date.now() + seconds * 1000;
  while (!test() && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
  return test();
}
// The desktop game's replay of a recording: the digest it ends at.
function desktopDigest(recording) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'rimshot-web-replay-'));
  try {
    const file = path.join(dir, 'run.rec');
    writeFileSync(file, recording);
    const r = spawnSync(desktopGame, ['--replay', file, '--no-draw'], {
      encoding: 'utf8', timeout: 120000, env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' } });
    const m = (r.stdout || '').match(/^digest ([0-9a-f]{16})$/m);
    return { digest: m ? m[1] : null, detail: `exit ${r.status}: ${(r.stderr || '').trim().split('\n').slice(-3).join(' | ')}` };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// An endless run from the menu: a finger knocks the falling ball for `seconds`, then lets it fall
// to the game's end.
async function playRun(page, d, seconds) {
  await d.tapObject('btn_Play');
  await d.until('s => s.screen === "game" && s.game.ready', 20);
  const start = Date.now();
  while (Date.now() - start < seconds * 1000) {
    const s = await d.state();
    if (s.screen !== 'game') break;
    const ball = s.balls.find((b) => b.ready);
    if (ball && ball.vy < 0) {
      const found = JSON.parse(await d.run('find Ball'));
      if (found && found.screen.y + found.screen.h / 2 > s.screen_size.h * 0.35) {
        const p = d.toPage(s, { x: found.screen.x + found.screen.w / 2, y: found.screen.y + found.screen.h / 2 });
        await page.touchscreen.tap(p.x, p.y);
      }
    }
    await new Promise((r) => setTimeout(r, 30));
  }
  await d.until('s => s.screen === "over"', kRunSeconds);
}

// The store copied into the browser's storage now, as a page sent away does (hidden, then shown).
async function keepInStorage(page) {
  const copies = await page.evaluate(() => Module.rimshotStorage.copies);
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForFunction((c) => Module.rimshotStorage.copies > c && !Module.rimshotStorage.copying, { timeout: 20000 }, copies);
  await page.evaluate(() => { delete document.hidden; document.dispatchEvent(new Event('visibilitychange')); });
}

// The page opened again, as a player comes back to it: what the store holds is in the browser's
// storage first (a page sent away copies it there).
async function reopen(page, d, address) {
  await keepInStorage(page);
  await page.goto(address, { waitUntil: 'load' });
  await d.menuTime();
}

// From the game-over screen to the records screen's world tab, by taps.
async function toWorldTab(d) {
  await d.until('s => s.screen === "over"', 10);
  await new Promise((r) => setTimeout(r, 1500));  // the game-over screen's buttons slide in
  await d.tapObject('btn_Replay');
  await d.until('s => s.screen === "menu" && s.menu_visible', 20);
  await new Promise((r) => setTimeout(r, 1500));
  await d.tapObject('btn_Leader');
  await new Promise((r) => setTimeout(r, 1500));
  await d.tapObject('btn_BoardWorld');
  await d.until('s => s.board.tab === "world"', 10);
}

async function worldBoard(browser, url) {
  for (const f of [boardBinary, desktopGame]) {
    if (!existsSync(f)) {
      console.log(`skip the world board's path: no ${f} (build the desktop with scripts/build, or name its folder in RIMSHOT_DESKTOP_BUILD)`);
      return;
    }
  }
  const scratch = mkdtempSync(path.join(os.tmpdir(), 'rimshot-web-board-'));
  const db = path.join(scratch, 'board.db');
  let board = await startBoard(db);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.emulate({ viewport, userAgent: await browser.userAgent() });
    const d = driving(page);
    const problems = [];
    page.on('pageerror', (e) => problems.push(String(e)));
    const consoleLines = [];
    page.on('console', (m) => consoleLines.push(m.text()));
    // Every request the page makes of the board, and what it posted.
    const toBoard = [];
    const posts = [];
    page.on('request', (r) => {
      if (!r.url().startsWith(board.url)) return;
      toBoard.push(`${r.method()} ${r.url().slice(board.url.length)}`);
      if (r.method() === 'POST') posts.push(JSON.parse(r.postData() || 'null'));
    });
    const postIds = [];
    page.on('response', async (r) => {
      if (!r.url().startsWith(board.url) || r.request().method() !== 'POST') return;
      if (r.status() === 202) postIds.push((await r.json().catch(() => ({}))).id);
      else postIds.push(`status ${r.status()}`);
    });

    // A bad address in the query is one line in the console and no board.
    for (const [bad, why] of [['ftp://127.0.0.1/', 'another scheme'], ['http://' + 'a'.repeat(600) + '.org/', 'too long'],
                              ['not an address', 'no address at all']]) {
      consoleLines.length = 0;
      await page.goto(url + '?board=' + encodeURIComponent(bad), { waitUntil: 'load' });
      await d.menuTime();
      const s = await d.state();
      const said = consoleLines.filter((l) => /board address is refused/.test(l));
      check(s.board.url === '' && !s.board.address_ok && said.length === 1,
            `a board query of ${why} is one line in the console and no board`, `${JSON.stringify(s.board.url)}, ${JSON.stringify(said)}`);
    }

    // Pointed at the server: the address is kept, the board stays off and nothing is sent.
    await page.goto(url + '?board=' + encodeURIComponent(board.url), { waitUntil: 'load' });
    await d.menuTime();
    let s = await d.state();
    check(s.board.url === board.url && s.board.address_ok && !s.board.enabled,
          'the page\'s board query points the game at the board, which stays off', JSON.stringify(s.board));
    // A player's tap on the globe switches it on; the run is recorded from the next start.
    await new Promise((r) => setTimeout(r, 1500));  // the menu's buttons slide in
    await d.tapObject('btn_Board');
    const on = await d.until('s => s.board.enabled && s.board.player_key_ok', 10).then(() => true, () => false);
    check(on, 'a tap on the menu\'s globe switches the board on and makes the player\'s key', JSON.stringify((await d.state()).board));
    check(toBoard.length === 0, 'nothing goes to the board before a run', toBoard.join(', '));
    await reopen(page, d, url + '?board=' + encodeURIComponent(board.url));
    s = await d.state();
    check(s.board.enabled && s.board.url === board.url, 'the switch and the address survive a reload', JSON.stringify(s.board));

    // ---- a run, posted and proven
    await playRun(page, d, 3);
    const sentOne = await d.until('s => s.board.queue === 0 && s.board.in_flight === 0 && s.board.sent > 0', 60)
      .then(() => true, () => false);
    check(sentOne && posts.length === 1, 'the page posts the run to the board once', `${toBoard.join(', ')}; ${JSON.stringify((await d.state()).board)}`);
    const post = posts[0];
    if (post) {
      const over = await d.state();
      check(post.score === over.game.score && post.name === over.board.name && /^[0-9a-f]{16}$/.test(post.digest),
            'the post carries the run\'s score, the player\'s name and a digest', JSON.stringify({ ...post, recording: undefined }));
      const replayed = desktopDigest(post.recording);
      check(replayed.digest === post.digest, 'the desktop game replays the browser\'s recording to the browser\'s digest',
            `browser ${post.digest}, desktop ${replayed.digest} (${replayed.detail})`);
      await soon(() => postIds.length > 0, 5);
      check(postIds.length === 1, 'the board takes the post (202 with the run\'s id)', JSON.stringify(postIds));
      const verdict = await settled(board, postIds[0] ?? 1);
      check(verdict.state === 'verified' && verdict.score === post.score, 'the board\'s verifier proves the browser\'s run with the desktop game',
            `${JSON.stringify(verdict)}; board log: ${board.log.split('\n').slice(-6).join(' | ')}`);
      const top = await boardJson(board, `/v1/top?period=all&player=${post.player}`);
      check(top.status === 200 && top.json.rank === 1 && top.json.runs.length === 1 && top.json.runs[0].name === post.name &&
            top.json.runs[0].score === post.score, 'the board\'s top holds the run with the player\'s place', JSON.stringify(top.json));
      // The records screen's world tab shows it, with the player's place.
      await toWorldTab(d);
      const shown = await d.until('s => s.board.view === "shown" && s.board.shown.runs.length > 0 && s.board.sent === 0', 60)
        .then(() => true, () => false);
      s = await d.state();
      check(shown && s.board.shown.runs[0].name === post.name && s.board.shown.runs[0].score === post.score &&
            s.board.shown.rank === 1 && s.board.status === 'YOUR PLACE: 1',
            'the world tab shows the run and the player\'s place', JSON.stringify(s.board));
      if (process.env.RIMSHOT_WEB_SHOTS) writeFileSync(path.join(process.env.RIMSHOT_WEB_SHOTS, 'world_shown.png'), await page.screenshot({ type: 'png' }));
    }

    // ---- the server gone: the next launch's run waits in the browser's storage
    const port = Number(new URL(board.url).port);
    await stopBoard(board);
    await reopen(page, d, url);
    await new Promise((r) => setTimeout(r, 1500));
    await playRun(page, d, 0);
    const waits = await d.until('s => s.board.queue === 1 && s.board.in_flight === 0 && s.board.last_error !== ""', 60)
      .then(() => true, () => false);
    check(waits, 'with no server the run waits in the queue', JSON.stringify((await d.state()).board));
    await toWorldTab(d);
    const noAnswer = await d.until('s => s.board.view === "no_answer"', 30).then(() => true, () => false);
    s = await d.state();
    check(noAnswer && s.board.status === 'NO ANSWER FROM THE WORLD BOARD\n1 RUN WAITING FOR ITS CHECK',
          'the world tab says in one line that the board does not answer, and that the run waits',
          JSON.stringify(s.board));
    if (process.env.RIMSHOT_WEB_SHOTS) writeFileSync(path.join(process.env.RIMSHOT_WEB_SHOTS, 'world_no_answer.png'), await page.screenshot({ type: 'png' }));
    await reopen(page, d, url);
    s = await d.state();
    check(s.board.queue === 1 && s.board.sent === 0, 'the waiting run is kept in the browser\'s storage across a reload', JSON.stringify(s.board));

    // ---- the server back at its address: the waiting run is sent once at the next launch
    board = await startBoard(db, port);
    posts.length = 0;
    postIds.length = 0;
    await reopen(page, d, url);
    const later = await d.until('s => s.board.queue === 0 && s.board.in_flight === 0', 60).then(() => true, () => false);
    check(later && posts.length === 1, 'the server back, the waiting run is sent once at the next launch',
          `${posts.length} posts; ${JSON.stringify((await d.state()).board)}`);
    if (posts[0]) {
      await soon(() => postIds.length > 0, 5);
      const id = postIds[postIds.length - 1];
      const verdict = Number.isInteger(id) ? await settled(board, id) : { state: `not taken (${id})` };
      check(verdict.state === 'verified', 'the waiting run is proven too', JSON.stringify(verdict));
    }
    check(problems.length === 0, 'no errors in the board\'s page', problems.slice(0, 3).join(' | '));
  } finally {
    await context.close();
    await stopBoard(board);
    rmSync(scratch, { recursive: true, force: true });
  }
}

async function main() {
  for (const f of ['index.html', 'rimshot.js', 'rimshot.wasm', 'rimshot.data']) {
    if (!existsSync(path.join(webDir, f))) {
      console.log(`FAIL no ${f} in ${webDir}: run scripts/build-web ${buildDir} first`);
      return 1;
    }
  }
  const browserPath = findBrowser();
  if (!browserPath) {
    console.log('FAIL no chromium on PATH (scripts/setup installs it; CHROMIUM names another)');
    return 1;
  }
  const { server, url } = await serve();
  const profile = mkdtempSync(path.join(os.tmpdir(), 'rimshot-web-'));
  const args = [
    '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', '--disable-default-apps',
    // WebGL on the CPU where there is no GPU.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    // A phone's rule for sound: none before the user has touched the page.
    '--autoplay-policy=user-gesture-required',
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: browserPath, headless: true, userDataDir: profile, args });
  const figures = {};
  try {
    // ---- first visits: the download and the time to the menu
    const visits = [];
    for (let i = 0; i < kFirstVisits; i++) visits.push(await firstVisit(browser, url));
    figures.visits = visits;
    figures.firstMenuMs = median(visits.map((v) => v.ms));
    const first = visits[0];
    check(first.total <= kDownloadBudget, `a first visit downloads at most ${(kDownloadBudget / 1048576).toFixed(1)} MiB`,
          `${(first.total / 1048576).toFixed(2)} MiB`);
    check(['rimshot.wasm', 'rimshot.data', 'rimshot.js'].every((f) => ['br', 'gzip'].includes(first.files[f]?.encoding)),
          'the wasm, the data and the script arrive compressed', JSON.stringify(first.files));
    // In the browser the splash hands over at the first frame (the page's loading line stood in
    // for it): the menu is seen within a few frames of game time (each at most 0.1 s), well
    // before the desktop's half-second hold, however slow the machine.
    const lateMenu = visits.map((v) => v.gameTime).filter((t) => !(t < kMenuGameSeconds));
    check(lateMenu.length === 0, `the splash hands over to the menu within ${kMenuGameSeconds} s of game time`,
          `menu seen at ${visits.map((v) => v.gameTime).join(', ')} s of game time`);
    check(figures.firstMenuMs <= kMenuBudgetMs, `the menu shows within ${kMenuBudgetMs} ms of navigation (median of ${kFirstVisits})`,
          `${figures.firstMenuMs.toFixed(0)} ms`);

    await worldBoard(browser, url);

    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(String(e)));
    page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
    await page.emulate({ viewport, userAgent: await browser.userAgent() });

    const { state, run, until, toPage, centreOf, tapObject, menuTime } = driving(page);

    // ---- first visit: the menu
    await page.goto(url, { waitUntil: 'load' });
    figures.menuMs = await menuTime();
    let s = await state();
    check(s.screen === 'menu', 'the menu shows after loading');
    check(s.screen_size.w === viewport.width * viewport.deviceScaleFactor &&
          s.screen_size.h === viewport.height * viewport.deviceScaleFactor,
          'the game draws at the device pixel ratio', JSON.stringify(s.screen_size));
    check(Math.abs(s.window.viewport.w - viewport.width) < 1 && Math.abs(s.window.viewport.h - viewport.height) < 1,
          'the picture fills the upright page', JSON.stringify(s.window.viewport));
    check(s.audio.backend === 'mixer', 'the game plays through the browser\'s audio', s.audio.backend);
    // ---- installable: the manifest and its icons
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      if (!link) return { error: 'no manifest link' };
      const r = await fetch(link.href);
      const text = await r.text();
      let json = null;
      try { json = JSON.parse(text); } catch (e) { return { error: String(e), type: r.headers.get('content-type') }; }
      const icons = [];
      for (const icon of json.icons || []) {
        const img = new Image();
        img.src = new URL(icon.src, link.href).href;
        const ok = await img.decode().then(() => true, () => false);
        icons.push({ sizes: icon.sizes, ok, w: img.naturalWidth, h: img.naturalHeight });
      }
      return { json, icons, type: r.headers.get('content-type') };
    });
    const m = manifest.json || {};
    check(!manifest.error && manifest.type.startsWith('application/manifest+json'), 'the manifest is JSON served as a manifest',
          manifest.error || manifest.type);
    check(m.name === 'Rimshot' && m.short_name === 'Rimshot' && ['standalone', 'fullscreen'].includes(m.display) &&
          m.orientation === 'portrait' && /^#[0-9a-f]{6}$/.test(m.background_color) && /^#[0-9a-f]{6}$/.test(m.theme_color) &&
          m.start_url, 'the manifest names the game, its display, orientation and colours', JSON.stringify(m).slice(0, 300));
    check(manifest.icons && manifest.icons.length >= 2 && manifest.icons.some((i) => i.w >= 512) &&
          manifest.icons.every((i) => i.ok && `${i.w}x${i.h}` === i.sizes), 'the manifest\'s icons load at their sizes',
          JSON.stringify(manifest.icons));

    // Let the splash fade away before the picture is judged.
    await until('s => !s.splash_visible', kLoadSeconds);
    const shotPng = Buffer.from(await page.screenshot({ type: 'png' }));
    if (process.env.RIMSHOT_WEB_SHOTS) writeFileSync(path.join(process.env.RIMSHOT_WEB_SHOTS, 'menu.png'), shotPng);
    const shot = decodePng(shotPng);
    const whole = looks(shot);
    const playRect = JSON.parse(await run('find btn_Play')).screen;
    const k = shot.width / s.screen_size.w;
    const play = looks(shot, { x: playRect.x * k, y: playRect.y * k, w: playRect.w * k, h: playRect.h * k });
    check(shot.width === viewport.width * viewport.deviceScaleFactor, 'the screenshot has the phone\'s pixels', `${shot.width}x${shot.height}`);
    check(whole.colours > 40 && whole.darkShare < 0.95 && play.colours > 8,
          'the screenshot is the drawn menu, not a blank page',
          `colours ${whole.colours}, dark ${whole.darkShare.toFixed(2)}, play button colours ${play.colours}`);
    const ctxState = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    // The browser's rule: sound only after the user has touched the page. A driven page counts
    // as touched already (every evaluation is a user gesture), so the sound is put back where a
    // fresh phone page has it, waiting for a touch, before the first one.
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    check((await ctxState()) === 'suspended', 'the sound waits for a touch', await ctxState());

    // ---- settings by touch: sound off
    await page.evaluate(() => {
      window.mouseEvents = 0;
      for (const t of ['mousedown', 'mouseup', 'click']) document.addEventListener(t, () => window.mouseEvents++, true);
    });
    await tapObject('btn_Sound');
    await until('s => s.store.mute_audio === 1', 10);
    check((await ctxState()) === 'running', 'sound starts on the first touch', await ctxState());
    s = await state();
    check(s.sound_icons[0] === 'off' && s.audio.master === 0, 'one tap switches the sound off', JSON.stringify(s.sound_icons));

    // ---- a run played with a finger
    await tapObject('btn_Play');
    await until('s => s.screen === "game" && s.game.ready', 20);
    s = await state();
    check(s.screen === 'game', 'a touch on Play starts the run');
    const frames = [];
    await page.evaluate(() => {
      window.turns = [];
      Module.preMainLoop = () => { window.turnStart = performance.now(); };
      Module.postMainLoop = () => { window.turns.push([window.turnStart, performance.now()]); };
    });
    let taps = 0;
    const playStart = Date.now();
    while (Date.now() - playStart < kPlaySeconds * 1000) {
      s = await state();
      if (s.screen !== 'game') break;
      const ball = s.balls.find((b) => b.ready);
      // A falling ball in reach is knocked at its centre; otherwise the finger waits.
      if (ball && ball.vy < 0) {
        const found = JSON.parse(await run('find Ball'));
        if (found && found.screen.y + found.screen.h / 2 > s.screen_size.h * 0.35) {
          const p = toPage(s, { x: found.screen.x + found.screen.w / 2, y: found.screen.y + found.screen.h / 2 });
          await page.touchscreen.tap(p.x, p.y);
          taps++;
        }
      }
      await new Promise((r) => setTimeout(r, 30));
    }
    const turns = await page.evaluate(() => {
      const t = window.turns;
      Module.preMainLoop = Module.postMainLoop = undefined;
      return t;
    });
    for (let i = 1; i < turns.length; i++) frames.push(turns[i][0] - turns[i - 1][0]);
    figures.frameMs = median(frames);
    figures.workMs = median(turns.map(([a, b]) => b - a));
    figures.frames = turns.length;
    check(await page.evaluate(() => window.mouseEvents) === 0, 'touches make no mouse presses (a finger counts once)',
          `${await page.evaluate(() => window.mouseEvents)} mouse events`);

    // The finger stops: the run ends on its own.
    await until('s => s.screen === "over"', kRunSeconds);
    s = await state();
    check(taps > 0 && s.stats.hitBall_count > 0, 'touches knock the ball', `taps ${taps}, knocks ${s.stats.hitBall_count}`);
    const best = s.stats.point_best;
    const skin = s.skins.current;
    check(best > 0, 'the run scored a best', `best ${best}`);

    // ---- hidden page: paused, store kept
    const copies = await page.evaluate(() => Module.rimshotStorage.copies);
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const hiddenAt = (await state()).time.real;
    const kept = await page.waitForFunction((c) => Module.rimshotStorage.copies > c && !Module.rimshotStorage.copying,
                                            { timeout: 20000 }, copies).then(() => true, () => false);
    check(kept, 'a hidden page keeps the progress in the browser storage');
    // A few of the browser's animation frames go by: none of them is the game's.
    await page.evaluate(() => new Promise((r) => { let n = 10; const f = () => (--n ? requestAnimationFrame(f) : r()); requestAnimationFrame(f); }));
    check((await state()).time.real === hiddenAt, 'a hidden page pauses the game');
    await page.evaluate(() => {
      delete document.hidden;
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const goesOn = await until('(s, t) => s.time.real > t && s.screen === "over"', 20, hiddenAt).then(() => true, () => false);
    check(goesOn, 'shown again, the game goes on where it was');

    // ---- a reload keeps the best, the skin and the settings
    await page.waitForFunction(() => !Module.rimshotStorage.copying, { timeout: 20000 });
    await page.reload({ waitUntil: 'load' });
    await menuTime();
    s = await state();
    check(s.stats.point_best === best && s.game.best === best, 'the best score survives a reload', `best ${s.stats.point_best}, was ${best}`);
    check(s.skins.current === skin, 'the skin survives a reload', s.skins.current);
    check(s.store.mute_audio === 1 && s.sound_icons[0] === 'off', 'the sound setting survives a reload', JSON.stringify(s.sound_icons));
    check(s.settings.launch_count === 2, 'the reload is the second launch', `launch_count ${s.settings.launch_count}`);
    check(s.safe_area.top === 0 && s.safe_area.bottom === 0, 'a page without insets gives the game none', JSON.stringify(s.safe_area));

    // ---- a notch and a home bar: headless Chromium has no env(safe-area-inset-*) to give, so the
    // page's safe-area query stands in for them (CSS pixels; the game's are three times as many)
    await page.goto(url + '?safe-area=44,0,34,0', { waitUntil: 'load' });
    await menuTime();
    await until('s => s.safe_area.top === 132 && s.safe_area.bottom === 102', 5);
    s = await state();
    check(s.safe_area.top === 132 && s.safe_area.right === 0 && s.safe_area.bottom === 102 && s.safe_area.left === 0,
          'the page passes its insets to the game in screen pixels', JSON.stringify(s.safe_area));
    // The menu has slid in; every button lies below the notch and above the home bar.
    await new Promise((r) => setTimeout(r, 1500));
    for (const name of ['btn_Sound', 'btn_Play', 'btn_Skins']) {
      const r = JSON.parse(await run('find ' + name)).screen;
      check(r.y >= 132 && r.y + r.h <= s.screen_size.h - 102, `${name} keeps clear of the insets`, JSON.stringify(r));
    }

    // ---- back to the page as a player opens it, for the offline visit
    await page.goto(url, { waitUntil: 'load' });
    await menuTime();

    // ---- offline: the worker holds the page, the server goes, a reload still plays
    const held = await page.waitForFunction(async () => {
      if (!navigator.serviceWorker.controller) return false;
      const names = await caches.keys();
      const cache = names.find((n) => n.startsWith('rimshot-'));
      if (!cache) return false;
      const c = await caches.open(cache);
      return (await c.match('rimshot.wasm')) && (await c.match('rimshot.data')) && (await c.match('./'));
    }, { polling: 500, timeout: 60000 }).then(() => true, () => false);
    check(held, 'the offline worker holds the page after a visit');
    await page.waitForFunction(() => !Module.rimshotStorage.copying, { timeout: 20000 });
    server.kill();
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    const offlineMenu = await until('s => s.screen === "menu" && s.menu_visible', 60).then(() => true, () => false);
    check(offlineMenu, 'offline, with no server, a reload reaches the menu');
    if (offlineMenu) {
      s = await state();
      check(s.stats.point_best === best, 'offline, the best score is still there', `best ${s.stats.point_best}, was ${best}`);
      await tapObject('btn_Play');
      const plays = await until('s => s.screen === "game" && s.game.ready', 20).then(() => true, () => false);
      const t0 = (await state()).time.real;
      await new Promise((r) => setTimeout(r, 1000));
      check(plays && (await state()).time.real > t0, 'offline, a touch on Play starts a run that goes on');
    }
    // ---- a new build replaces the offline copy: the same page with one file changed is a new
    // build (tools/web_page.py gives its worker a new cache name), served at the same address
    const oldCache = await page.evaluate(async () => (await caches.keys()).find((n) => n.startsWith('rimshot-')));
    const nextRoot = mkdtempSync(path.join(os.tmpdir(), 'rimshot-next-build-'));
    const nextWeb = path.join(nextRoot, 'web');
    cpSync(webDir, nextWeb, { recursive: true });
    appendFileSync(path.join(nextWeb, 'page.js'), '\n// the next build\n');
    const rewrite = spawnSync('python3', [path.join(root, 'tools/web_page.py'), nextWeb, path.join(root, 'web/sw.js')],
                              { encoding: 'utf8' });
    check(rewrite.status === 0, 'the next build\'s worker is written', rewrite.stderr);
    const next = await serve(nextRoot, Number(new URL(url).port));
    try {
      await page.setOfflineMode(false);
      await page.reload({ waitUntil: 'load' });
      await until('s => s.screen === "menu" && s.menu_visible', kLoadSeconds);
      const swapped = await page.waitForFunction(async (old) => {
        const names = (await caches.keys()).filter((n) => n.startsWith('rimshot-'));
        if (names.length !== 1 || names[0] === old) return false;
        const c = await caches.open(names[0]);
        const page = await c.match('page.js');
        return !!((await c.match('rimshot.wasm')) && (await c.match('rimshot.data')) && (await c.match('./')) && page &&
                  (await page.text()).includes('the next build'));
      }, { polling: 500, timeout: 60000 }, oldCache).then(() => true, () => false);
      const names = await page.evaluate(async () => caches.keys());
      check(swapped, 'a new build\'s worker drops the old offline copy and holds the new files',
            `was ${oldCache}, now ${JSON.stringify(names)}`);
    } finally {
      next.server.kill();
      rmSync(nextRoot, { recursive: true, force: true });
    }

    check(problems.filter((p) => !/ERR_INTERNET_DISCONNECTED|Failed to load resource/.test(p)).length === 0,
          'no errors in the page', problems.slice(0, 3).join(' | '));
  } finally {
    await browser.close();
    server.kill();
    rmSync(profile, { recursive: true, force: true });
  }

  const size = (f) => statSync(path.join(webDir, f)).size;
  const first = figures.visits[0];
  const names = Object.keys(first.files).sort((a, b) => first.files[b].bytes - first.files[a].bytes);
  console.log('budgets (headless Chromium, 390x844 at device pixel ratio 3):');
  console.log(`  first visit over the wire: ${(first.total / 1048576).toFixed(2)} MiB (budget ${(kDownloadBudget / 1048576).toFixed(1)})`);
  for (const f of names) {
    const raw = existsSync(path.join(webDir, f)) ? ` of ${(size(f) / 1024).toFixed(1)} KiB` : '';
    console.log(`    ${f}: ${(first.files[f].bytes / 1024).toFixed(1)} KiB${raw}${first.files[f].encoding ? ` (${first.files[f].encoding})` : ''}`);
  }
  console.log(`  navigation to menu, first visits: median ${figures.firstMenuMs.toFixed(0)} ms (budget ${kMenuBudgetMs}, aim ${kMenuAimMs}; ${figures.visits.map((v) => v.ms.toFixed(0)).join(', ')})`);
  const step = (k) => median(figures.visits.map((v) => v.steps[k] ?? NaN)).toFixed(0);
  console.log(`  the way to the menu (medians, ms after navigation): script ${step('rimshot.js')}, data ${step('rimshot.data')}, ` +
              `wasm ${step('rimshot.wasm')} in; main() from ${step('main-start')} to ${step('main-end')}; the menu at ${figures.firstMenuMs.toFixed(0)}, ` +
              `${median(figures.visits.map((v) => v.gameTime)).toFixed(2)} s into the game's own time`);
  console.log(`  navigation to menu, the test's own first visit: ${figures.menuMs.toFixed(0)} ms`);
  console.log(`  frame time during play: median ${figures.frameMs.toFixed(1)} ms between frames, ${figures.workMs.toFixed(1)} ms of work each (${figures.frames} frames)`);
  return failed ? 1 : 0;
}

let code = 1;
try {
  code = await main();
} catch (e) {
  check(false, 'the browser test ran to its end', e && e.stack ? e.stack.split('\n').slice(0, 3).join(' ') : String(e));
}
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(code || (failed ? 1 : 0));
