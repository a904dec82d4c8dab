#!/usr/bin/env node
// The browser build's smoke test: serves the built site on 127.0.0.1, opens it in headless
// Chromium (playwright-core drives it over the DevTools protocol) with an empty profile, and
// checks what a player would see: the first frame comes, sound runs after the first key, the
// built-in player plays a challenge game for over a simulated minute (the stats line the game
// prints is read from the page), a screenshot of the page shows the game, the configuration
// request reached the server through the browser's fetch, and after a reload of the page the
// coins earned are still there (the writable folder lives in the browser's IndexedDB).
//   node tools/web/smoke.js --root build-web/site [--out DIR]
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const root = option('--root', 'build-web/site');
const out = option('--out', path.join(root, '..', 'smoke'));
const cache = process.env.VEG_WEB_CACHE ||
    path.join(process.env.XDG_CACHE_HOME || path.join(os.homedir(), '.cache'), 'vegetable-web');
const { chromium } = require(path.join(cache, 'node', 'node_modules', 'playwright-core'));

const kDefaultCoins = 100;  // a new profile's coins
const kFrames = 3900;       // 65 simulated seconds at 1/60 s a frame

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

function startServer(requests) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(__dirname, 'serve.py'), '--root', root,
      '--port', '0', '--quiet', '--requests', requests], { stdio: ['ignore', 'pipe', 'inherit'] });
    server.on('error', reject);
    server.stdout.on('data', (data) => {
      const m = String(data).match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve({ server, url: m[0] });
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
}

// Colours of a PNG, counted in the page itself (node has no image decoder).
async function pictureStats(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let lit = 0;
    for (let i = 0; i < px.length; i += 4) {
      colours.add((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3));
      if (px[i] + px[i + 1] + px[i + 2] > 96) lit++;
    }
    return { colours: colours.size, litShare: lit / (px.length / 4) };
  }, png.toString('base64'));
}

async function open(page, url, gameArgs, env) {
  await page.goto(url + '?args=' + encodeURIComponent(gameArgs.join(' ')) +
      (env ? '&env=' + encodeURIComponent(env) : ''));
}

async function run(page, url, gameArgs) {
  await open(page, url, gameArgs);
  await page.waitForFunction(() => window.vegFirstFrameMs, null, { timeout: 60000 });
  return page.evaluate(() => window.vegFirstFrameMs);
}

// Headless Chromium lets any page sound at once, so the browser's gesture rule shows only in a
// windowed Chromium, launched plainly (automation relaxes the rule too) on a virtual display
// and driven over its DevTools port: sound is held until the first key, then runs.
async function soundWaitsForTheFirstKey(url) {
  const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  const display = await new Promise((resolve, reject) => {
    xvfb.on('error', reject);
    xvfb.stdout.on('data', (d) => resolve(':' + String(d).trim()));
  });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'veg-chromium-window-'));
  const browser = spawn(process.env.CHROMIUM || '/usr/bin/chromium', ['--no-sandbox',
    '--no-first-run', '--user-data-dir=' + profile, '--remote-debugging-port=0',
    '--window-size=1200,800', url + '?args=--start+menu'],
  { stdio: 'ignore', env: { ...process.env, DISPLAY: display } });
  try {
    const portFile = path.join(profile, 'DevToolsActivePort');
    for (let i = 0; i < 300 && !fs.existsSync(portFile); i++) await new Promise((r) => setTimeout(r, 100));
    const port = fs.readFileSync(portFile, 'utf8').split('\n')[0];
    const cdp = await chromium.connectOverCDP('http://127.0.0.1:' + port);
    let page;
    for (let i = 0; i < 100 && !page; i++) {
      page = cdp.contexts()[0].pages().find((p) => p.url().startsWith(url));
      if (!page) await new Promise((r) => setTimeout(r, 100));
    }
    // Only plain evaluations until the key: playwright's own ones count as a gesture.
    const session = await page.context().newCDPSession(page);
    const value = async (expression) => (await session.send('Runtime.evaluate',
      { expression, returnByValue: true })).result.value;
    for (let i = 0; i < 600 && !(await value('!!window.vegFirstFrameMs')); i++)
      await new Promise((r) => setTimeout(r, 100));
    const state = () => value('window.Module.SDL2 ? window.Module.SDL2.audioContext.state : "none"');
    await new Promise((r) => setTimeout(r, 1000));
    const before = await state();
    await page.keyboard.press('KeyQ');  // a key the game does not use; modifiers are no gesture
    await new Promise((r) => setTimeout(r, 500));
    const after = await state();
    await cdp.close();
    return { before, after };
  } finally {
    browser.kill();
    xvfb.kill();
    await new Promise((r) => browser.exitCode !== null ? r() : browser.on('exit', r));
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function waitForStats(page, timeoutMs) {
  await page.waitForFunction(() => window.vegStats, null, { timeout: timeoutMs, polling: 500 });
  // The saves of the run's last frames reach IndexedDB before the page goes.
  await page.waitForFunction(() => !window.Module.vegWriteBackRunning, null,
    { timeout: 20000, polling: 100 });
  return page.evaluate(() => window.vegStats);
}

(async () => {
  fs.mkdirSync(out, { recursive: true });
  const requests = path.join(out, 'requests.jsonl');
  fs.rmSync(requests, { force: true });
  const { server, url } = await startServer(requests);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'veg-chromium-'));
  // A browser's own policy: sound may start only after the page's first touch or key.
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--autoplay-policy=user-gesture-required'],
    viewport: { width: 1200, height: 800 },
  });
  try {
    const page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });

    // 1. A new player: the built-in player plays a challenge game.
    const t0 = Date.now();
    const firstFrame = await run(page, url, ['--autoplay', '--start', 'challenge:1', '--seed', '7',
      '--fixed-dt', '0.0166667', '--frames', String(kFrames), '--stats']);
    console.log(`first frame ${Math.round(firstFrame)} ms after the page began to load` +
        ` (${Date.now() - t0} ms from the request)`);
    const audio = () => page.evaluate(() => {
      const sdl = window.Module.SDL2;
      return sdl && sdl.audioContext ? sdl.audioContext.state : 'none';
    });
    const before = await audio();
    await page.keyboard.press('KeyQ');  // a key the game does not use; modifiers are no gesture
    await page.waitForTimeout(500);
    const after = await audio();
    console.log(`sound: "${before}" before the first key, "${after}" after it`);
    check(after === 'running', 'the audio context runs after the first key');

    // The browser keeps its own keys (reload, close a tab); the game keeps the arrows.
    const cancelled = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const press = (init) => {
        const e = new KeyboardEvent('keydown', Object.assign({ bubbles: true, cancelable: true }, init));
        canvas.dispatchEvent(e);
        canvas.dispatchEvent(new KeyboardEvent('keyup', Object.assign({ bubbles: true }, init)));
        return e.defaultPrevented;
      };
      return {
        f5: press({ key: 'F5', code: 'F5', keyCode: 116 }),
        ctrlR: press({ key: 'r', code: 'KeyR', keyCode: 82, ctrlKey: true }),
        arrow: press({ key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37 }),
      };
    });
    console.log('keys cancelled by the page: ' + JSON.stringify(cancelled));
    check(!cancelled.f5 && !cancelled.ctrlR, 'F5 and Ctrl+R are left to the browser');
    check(cancelled.arrow, 'the arrows are the game\'s');

    await page.waitForTimeout(20000);
    const shot = await page.screenshot({ path: path.join(out, 'challenge.png') });
    const picture = await pictureStats(page, shot);
    console.log(`screenshot ${path.join(out, 'challenge.png')}: ${picture.colours} colours,` +
        ` ${(100 * picture.litShare).toFixed(1)}% lit`);
    check(picture.colours > 200 && picture.litShare > 0.25, 'the screenshot shows the game');

    const stats = await waitForStats(page, 240000);
    console.log('stats ' + JSON.stringify(stats));
    check(stats.frames === kFrames && stats.sim_seconds >= 60, 'over 60 simulated seconds played');
    check(/^infiniteScene/.test(stats.scene) && stats.thrown > 0 && stats.saved > 0,
      'a challenge game with vegetables thrown and saved');

    // 2. A careless player without revives plays a game to its end, which saves the coins
    // it caught. Headless (no drawing, no pacing) it takes a moment instead of two minutes.
    await open(page, url, ['--headless', '--no-render', '--autoplay', '--start', 'challenge:1',
      '--seed', '2', '--frames', '9000', '--stats'],
      'VEGETABLE_AUTOPLAY_SKILL=careless,VEGETABLE_AUTOPLAY_REVIVE=0');
    const played = await waitForStats(page, 120000);
    console.log('stats ' + JSON.stringify(played));
    check(played.scenes_visited.length > 1, 'the careless game ended');

    // 3. The page is reloaded: the profile comes back from IndexedDB.
    await run(page, url, ['--start', 'menu', '--frames', '30', '--stats']);
    const menu = await waitForStats(page, 60000);
    console.log(`coins after a reload: ${menu.coins} (a new profile has ${kDefaultCoins})`);
    check(menu.coins > kDefaultCoins, 'the coins earned are still there after a reload');
    await run(page, url, ['--frames', '240', '--stats']);
    const logo = await waitForStats(page, 60000);
    check(logo.coins === menu.coins, 'and after a second reload (from the logo)');

    const sent = fs.existsSync(requests) ?
      fs.readFileSync(requests, 'utf8').trim().split('\n').filter(Boolean).map(JSON.parse) : [];
    check(sent.length === 1 && /^sign=[0-9a-f]{32}$/.test(sent[0].body) &&
        /\/serviceconf\/getModelConf\/[0-9a-f]{24}\/model$/.test(sent[0].path),
      'the logo scene\'s signed configuration request reached the server through fetch');

    const windowed = await soundWaitsForTheFirstKey(url);
    console.log(`sound in a windowed Chromium: "${windowed.before}" before the first key,` +
        ` "${windowed.after}" after it`);
    check(windowed.before === 'suspended' && windowed.after === 'running',
      'a browser that holds sound until a gesture plays it from the first key');

    check(errors.length === 0, 'no error on the page' + (errors.length ? ': ' + errors[0] : ''));
  } finally {
    await context.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`smoke: ${failures.length ? 'FAILED (' + failures.join('; ') + ')' : 'passed'}`);
  process.exit(failures.length ? 1 : 0);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
