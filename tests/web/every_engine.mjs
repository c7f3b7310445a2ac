// The page in one browser engine, TUMBLO_ENGINE (chromium, firefox or webkit; CTest runs
// each as a test of its own): the first frame's pixels, level 1 played with the engine's
// touch (the mouse where it has none), the level and the sound setting kept over a
// reload, a second visit with the server gone, and the native tests' scripts giving the
// native dumps.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { launchEngine } from "./engines.mjs";
import { assertSameDumps, cases, nativeDumps, pageQuery, servedLevelFiles, writeNativeLevelFiles } from "./parity.mjs";
import { decodePng } from "./png.mjs";
import { nameWasmFrames, serve, shippedLevels, solution } from "./support.mjs";

const engineName = process.env.TUMBLO_ENGINE || "chromium";
const kBackground = "#1C1F26";  // the main camera's clear colour
const kPlayButton = [0xff, 0xd4, 0x39];
// A phone's 9:16 page at two device pixels to the CSS pixel (WebKit's window cannot be
// narrower than its toolbar, about 450 CSS pixels).
const kPhone = { width: 450, height: 800, scale: 2 };

let engine, nativeFiles;
before(async () => {
  engine = await launchEngine(engineName);
  nativeFiles = writeNativeLevelFiles();
});
after(async () => {
  await engine?.close();
});

// The engine's console recorder, where it needs one, goes into every page served.
// A test that fails still lets the run end: its server is stopped with it.
const serveForEngine = async (t) => {
  const server = await serve(undefined, servedLevelFiles, { headScript: engine.headScript });
  t.after(() => server.stop());
  return server;
};

// A call into the game that fails says what the page's console said too: why a start
// stopped, the stack of a fault.
async function withConsole(page, call) {
  try {
    return await call;
  } catch (e) {
    const errors = await page.consoleErrors().catch(() => []);
    if (errors.length) e.message += `\n  the page's console:\n  ${errors.map((m) => nameWasmFrames(m.text)).join("\n  ")}`;
    throw e;
  }
}

// The page closes with its test, however the test ends.
async function openPage(t, server, query) {
  const page = await engine.newPage(kPhone);
  t.after(() => page.close());
  await page.goto(server.url + query);
  await withConsole(page, page.evaluate(() => window.tumblo.ready));
  return page;
}

const dump = (page) => withConsole(page, page.evaluate(() => window.tumblo.dump()));
const run = async (page, text) => (await withConsole(page, page.evaluate((t) => window.tumblo.run(t), text))).map((l) => JSON.parse(l));

// The Play button's box in the screenshot's pixels: its yellow, below the board.
function findPlayButton(shot) {
  let top = shot.height, bottom = 0, left = shot.width, right = 0;
  for (let y = Math.floor(shot.height / 3); y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const p = shot.at(x, y);
      if (p[0] === kPlayButton[0] && p[1] === kPlayButton[1] && p[2] === kPlayButton[2]) {
        top = Math.min(top, y), bottom = Math.max(bottom, y), left = Math.min(left, x), right = Math.max(right, x);
      }
    }
  }
  assert.ok(top < bottom, "a Play button on the start screen");
  return { top, bottom, left, right };
}

test(`${engineName}: the start screen in the first frame`, async (t) => {
  const server = await serveForEngine(t);
  const page = await openPage(t, server, "?seed=11");
  assert.deepEqual(await page.consoleErrors(), []);
  const layout = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    const box = c.getBoundingClientRect();
    return { buffer: [c.width, c.height], css: [box.width, box.height], ratio: devicePixelRatio };
  });
  assert.deepEqual(layout.css, [kPhone.width, kPhone.height], "the canvas fills the viewport");
  assert.equal(layout.ratio, kPhone.scale);
  assert.deepEqual(layout.buffer, [kPhone.width * kPhone.scale, kPhone.height * kPhone.scale], "drawing buffer = CSS size x pixel ratio");
  const state = await dump(page);
  assert.deepEqual(state.screens, ["UIStart"]);
  assert.equal(state.errors, 0);

  const shot = decodePng(await page.screenshot());
  assert.deepEqual([shot.width, shot.height], layout.buffer);
  // The backdrop: the strip at the left edge between header and board is all clear colour.
  const strip = Math.floor(0.05 * shot.width) * Math.floor(0.15 * shot.height);
  assert.ok(shot.count(kBackground, 0.25, 0.4, 0, 0.05) >= strip * 0.99, "backdrop at the left edge");
  // The Play button, wide and centred, with its dark label inside.
  const play = findPlayButton(shot);
  assert.ok(play.right - play.left > shot.width / 3, "the Play button is wide");
  assert.ok(Math.abs((play.left + play.right) / 2 - shot.width / 2) < shot.width / 50, "and centred");
  let dark = 0, area = 0;
  for (let y = play.top; y <= play.bottom; ++y) {
    for (let x = play.left; x <= play.right; ++x) {
      const p = shot.at(x, y);
      dark += p[0] + p[1] + p[2] < 240 ? 1 : 0;
      ++area;
    }
  }
  assert.ok(dark > area / 50 && dark < area / 2, `the label's dark pixels: ${dark} of ${area}`);
  await page.close();
  await server.stop();
});

test(`${engineName}: level 1 by ${engineName === "webkit" ? "mouse" : "touch"}; a reload keeps level 2 and the sound setting`, async (t) => {
  const server = await serveForEngine(t);
  const page = await openPage(t, server, "?seed=7");
  const play = findPlayButton(decodePng(await page.screenshot()));
  const scale = kPhone.scale;
  await page.tap({ x: (play.left + play.right) / 2 / scale, y: (play.top + play.bottom) / 2 / scale });
  await page.waitFor(() => window.tumblo.dump().screens[0] === "UIPlay");

  const centre = { x: kPhone.width / 2, y: kPhone.height * 0.52 };
  const away = { up: [0, -1], down: [0, 1], left: [-1, 0], right: [1, 0] };
  for (const direction of solution(shippedLevels, 1)) {
    const [dx, dy] = away[direction];
    const before = await dump(page);
    await page.drag(centre, { x: centre.x + 70 * dx, y: centre.y + 70 * dy });
    // Each swipe of a shortest solution moves the block; the next one waits until it stops.
    await page.waitFor((from) => {
      const d = window.tumblo.dump();
      return d.screens[0] !== "UIPlay" || (d.state === "Stoped" && String(d.block) !== from);
    }, String(before.block));
  }
  await page.waitFor(() => window.tumblo.dump().level === 2 && window.tumblo.dump().screens[0] === "UIStart");
  await run(page, "tap Set\nwait 0.5\ntap Sound\ntap Close\nwait 0.5\n");
  assert.equal((await dump(page)).prefs.Sound, 0);

  await page.reload();
  await withConsole(page, page.evaluate(() => window.tumblo.ready));
  const back = await dump(page);
  assert.equal(back.level, 2);
  assert.equal(back.prefs.Sound, 0);
  assert.equal(back.errors, 0);
  assert.deepEqual(await page.consoleErrors(), []);
  await page.close();
  await server.stop();
});

test(`${engineName}: a second visit with the server gone still plays`, async (t) => {
  const server = await serveForEngine(t);
  const page = await openPage(t, server, "?seed=3");
  // Installed (every file cached) and in control of the page.
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await page.waitFor(() => navigator.serviceWorker.controller !== null);
  await server.stop();
  const requestsBefore = server.requests;

  await page.goto(server.url + "?seed=4&paused=1");
  await withConsole(page, page.evaluate(() => window.tumblo.ready));
  const [start, playing] = await run(page, "dump\ntap Play\nwait 0.5\nswipe down\nwait 1\ndump\n");
  assert.deepEqual(start.screens, ["UIStart"]);
  assert.equal(playing.screens[0], "UIPlay");
  assert.ok(playing.painted > 0, "a swipe painted the floor");
  assert.equal(server.requests, requestsBefore, "nothing reached the server");
  assert.deepEqual(await page.consoleErrors(), []);
  await page.close();
});

for (const shared of cases) {
  // The native run draws at this page's size, so that `layout` speaks of the same pixels.
  const screen = `${kPhone.width * kPhone.scale}x${kPhone.height * kPhone.scale}`;
  const c = { ...shared, options: { ...shared.options, screen } };
  test(`${engineName}: the native dumps: ${c.name}`, async (t) => {
    const server = await serveForEngine(t);
    const native = nativeDumps(c, nativeFiles);
    const page = await openPage(t, server, pageQuery(c));
    assertSameDumps(c, await run(page, c.script), native);
    assert.deepEqual(await page.consoleErrors(), []);
    await page.close();
    await server.stop();
  });
}
