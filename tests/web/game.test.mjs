// The browser build end to end: build/web/ served over loopback, played in Debian's headless
// Chromium as a phone (360x640 CSS pixels, device pixel ratio 2, touch), driven through the
// DevTools protocol (playwright-core) and read through the page's window.game hooks.
// Run by tools/test.sh after tools/web.sh --build-only; `node --test tests/web/` alone.
// It prints the figures docs/PERFORMANCE.md keeps: frames a second at the phone's size, the
// time from navigation to the menu, the wasm size gzipped.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFile, stat, mkdtemp, rm } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.IDLE_WEB_DIR || path.join(root, 'build/web');
const chromiumPath = process.env.IDLE_CHROMIUM || '/usr/bin/chromium';
// SwiftShader through ANGLE gives WebGL2 without a GPU.
const chromiumArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
                      '--autoplay-policy=no-user-gesture-required'];
const phone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true,
                isMobile: true };

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };
let server, address, profile;

before(async () => {
  await stat(path.join(site, 'index.html'));  // built by tools/web.sh --build-only
  server = createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site + path.sep)) { res.writeHead(403).end(); return; }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-store' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  address = `http://127.0.0.1:${server.address().port}/`;
  profile = await mkdtemp(path.join(tmpdir(), 'idle-arcade-web-'));
});

after(async () => {
  server?.close();
  if (profile) await rm(profile, { recursive: true, force: true });
});

// The browser with its profile (IndexedDB lives there): closing and launching again is a
// browser restart that keeps the page's storage.
async function launch() {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, headless: true, args: chromiumArgs, ...phone });
  const page = context.pages()[0] || await context.newPage();
  const logs = [];
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => logs.push(String(e)));
  return { context, page, logs };
}

async function open(page, logs) {
  await page.goto(address);
  try {
    await page.waitForFunction(() => window.game && (window.game.menuMs !== null || window.game.failed),
                               null, { timeout: 90_000 });
  } catch (e) {
    throw new Error(`no menu: ${e.message}\n${logs.join('\n')}`);
  }
  const failed = await page.evaluate(() => window.game.failed);
  assert.equal(failed, null, `${failed}\n${logs.join('\n')}`);
}

// Waits until the page's copies of the store to IndexedDB have ended.
async function synced(page) {
  const done = await page.evaluate(() => Promise.race([
    window.game.synced().then(() => true),
    new Promise((r) => setTimeout(() => r(false), 20_000))]));
  assert.ok(done, 'the store was not copied to IndexedDB within 20 s');
}

const dump = (page) => page.evaluate(() => JSON.parse(window.game.dump()));
const send = (page, line) => page.evaluate((l) => window.game.send(l), JSON.stringify(line));

async function until(page, what, check, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  let d;
  for (;;) {
    d = await dump(page);
    if (check(d)) return d;
    if (Date.now() > end) assert.fail(`${what}: not within ${seconds} s; last dump ${JSON.stringify(d).slice(0, 2000)}`);
    await page.waitForTimeout(100);
  }
}

const distance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);
const coins = (d) => d.currencies.coin ?? 0;

// A touch drag through the DevTools protocol: down, a path of moves, held, up.
async function drag(page, from, to, holdMs) {
  const cdp = await page.context().newCDPSession(page);
  const point = (x, y) => [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(...from) });
  const steps = 10;
  for (let i = 1; i <= steps; i++) {
    const x = from[0] + (to[0] - from[0]) * i / steps, y = from[1] + (to[1] - from[1]) * i / steps;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(x, y) });
    await page.waitForTimeout(30);
  }
  const end = Date.now() + holdMs;
  while (Date.now() < end) {  // a held finger keeps sending moves on a phone
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(...to) });
    await page.waitForTimeout(50);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

test('the phone page: menu, tap, drag, a paid tile; a reload and a browser restart keep the progress', { timeout: 300_000 }, async () => {
  const wasm = await readFile(path.join(site, 'game.wasm'));
  const wasmGzipMB = gzipSync(wasm, { level: 9 }).length / 1e6;

  // First launch: boot to the menu, a tap enters the game.
  let { context, page, logs } = await launch();
  await open(page, logs);
  const menuMs = await page.evaluate(() => window.game.menuMs);
  let d = await dump(page);
  assert.equal(d.state, 'menu');
  const sessions = d.prefs.session_count;
  await until(page, 'the menu shown in full', (x) => x.view.current === 'menu' && x.view.opacity >= 1);
  await page.touchscreen.tap(180, 560);  // tap-to-start, the sign at the bottom
  d = await until(page, 'the game after a tap', (x) => x.state === 'game');

  // The frame rate at the phone's size, over five seconds of play.
  const t0 = Date.now(), f0 = d.frame;
  await page.waitForTimeout(5000);
  d = await dump(page);
  const fps = (d.frame - f0) / ((Date.now() - t0) / 1000);

  // Both orientations: turned to landscape, the canvas keeps the device's pixels and the game
  // plays on.
  await page.setViewportSize({ width: 640, height: 360 });
  await page.waitForFunction(() => canvas.width === 1280 && canvas.height === 720, null, { timeout: 10_000 });
  const turned = (await dump(page)).frame;
  await until(page, 'frames after the turn', (x) => x.frame > turned + 10, 10);
  await page.setViewportSize(phone.viewport);
  await page.waitForFunction(() => canvas.width === 720 && canvas.height === 1280, null, { timeout: 10_000 });

  // A touch drag is the virtual stick: the player walks.
  const start = d.player.position;
  await drag(page, [180, 460], [180, 380], 1500);
  d = await until(page, 'the player walked', (x) => distance(x.player.position, start) >= 3, 10);

  // Coins from a script line, paid into the nearest tile that can be bought: given back where
  // the drag began (a zone pays from the moment it is entered with coins), then walked in.
  await send(page, { walk_to: [start[0], start[2]], timeout: 20 });
  d = await until(page, 'back at the start', (x) => distance(x.player.position, start) <= 1, 25);
  const tile = d.tiles.filter((t) => t.buyable && !t.unlocked && t.mode === 'Currency')
    .sort((a, b) => distance(a.position, d.player.position) - distance(b.position, d.player.position))[0];
  assert.ok(tile, 'a buyable tile');
  await send(page, { give: { coin: tile.price + 50 } });
  await send(page, { walk_to: [tile.position[0], tile.position[2]], timeout: 20 });
  d = await until(page, `tile ${tile.name} at ${tile.position} unlocked`,
                  (x) => x.tiles.find((t) => t.name === tile.name).unlocked, 40)
    .catch(async (e) => { const x = await dump(page); throw new Error(`${e.message.slice(0, 200)} player ${x.player.position} ${JSON.stringify(x.tiles.find((t) => t.name === tile.name))}\n${logs.slice(-20).join('\n')}`); });
  // The tile's reveal ends with the world's save: the tile's record reads "x:y:0".
  d = await until(page, 'the world saved with the tile open',
                  (x) => (x.prefs.w_tiles || '').split('\n').includes(`${tile.x}:${tile.y}:0`), 20);
  const coinsAfterUnlock = coins(d);
  await synced(page);

  // A reload: the tile stays open, the coins are kept, one more session.
  await page.reload();
  await open(page, logs);
  d = await dump(page);
  assert.ok(d.tiles.find((t) => t.name === tile.name).unlocked, 'the tile is open after a reload');
  assert.equal(coins(d), coinsAfterUnlock, 'the coins are kept');
  assert.equal(d.prefs.session_count, sessions + 1);

  // Coins earned after the last save, then the page goes to the background and the browser
  // is closed: they are there at the next launch.
  await send(page, { give: { coin: 77 } });
  const earned = coins(await dump(page));
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await synced(page);
  await context.close();
  ({ context, page, logs } = await launch());
  await open(page, logs);
  d = await dump(page);
  assert.equal(coins(d), earned, 'what was earned before the page went away is kept');
  assert.ok(d.tiles.find((t) => t.name === tile.name).unlocked);
  await context.close();

  console.log(`web figures: ${fps.toFixed(1)} frames/s at 360x640 DPR 2, menu ${menuMs.toFixed(0)} ms ` +
              `after navigation, wasm ${(wasm.length / 1e6).toFixed(2)} MB (${wasmGzipMB.toFixed(2)} MB gzipped)`);
});

// Where the browser lacks what the game needs, the page says so in words and starts nothing.
test('a browser without WebGL2 or wasm tail calls gets a clear message', { timeout: 120_000 }, async () => {
  const cases = [
    { lack: 'WebGL2', script: () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return type === 'webgl2' ? null : get.call(this, type, ...rest);
      };
    } },
    { lack: 'tail calls', script: () => { WebAssembly.validate = () => false; } },
  ];
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumArgs });
  try {
    for (const c of cases) {
      const page = await browser.newPage(phone);
      await page.addInitScript(c.script);
      await page.goto(address);
      const text = await page.locator('#message').textContent({ timeout: 10_000 });
      assert.match(text, new RegExp(c.lack), c.lack);
      assert.equal(await page.evaluate(() => typeof window.Module), 'undefined', `${c.lack}: the game did not load`);
      await page.close();
    }
  } finally {
    await browser.close();
  }
});
