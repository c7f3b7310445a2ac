// Before the first frame the page is a loading screen the browser draws itself (the title
// and a bar), gone with the first frame; a start that cannot go on says why in words a
// player understands, with the technical line in the console, and rejects `ready` with
// those words (a bad parameter keeps its own line: see bad_input). A fault in the running
// game stops it the same way, with the program's stack in the console.
import assert from "node:assert/strict";
import { test } from "node:test";

import { consoleErrors, open, phone, servedWithBrowser } from "./support.mjs";

const web = servedWithBrowser();

const kNoWebGL = "This browser cannot show Tumblo 3D: WebGL2 is turned off.";
const kNotLoaded = "Tumblo 3D could not be downloaded. Check the connection, then reload the page.";
const kStopped = "Tumblo 3D stopped while starting. Reload the page to try again.";
const kStoppedLater = "Tumblo 3D stopped. Reload the page to go on.";

test("the loading screen shows from the first byte and goes with the first frame", async () => {
  const context = await web.browser.newContext(phone);
  // The program held back, as on a slow link.
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await context.route(/tumblo3d\.wasm$/, async (route) => { await held; await route.continue(); });
  const page = await open(context, web.server.url + "?seed=1");
  const shown = await page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    return {
      visible: getComputedStyle(document.getElementById("loading")).display !== "none",
      title: document.querySelector("#loading h1").textContent,
      bar: box("bar").width > 0,
      covers: box("loading").height === innerHeight,
    };
  });
  assert.deepEqual(shown, { visible: true, title: "TUMBLO 3D", bar: true, covers: true });
  release();
  await page.evaluate(() => window.tumblo.ready);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("loading")).display), "none");
  assert.equal(await page.evaluate(() => document.getElementById("bar").getAttribute("aria-valuenow")), "100");
  assert.deepEqual(consoleErrors(page), []);
  await context.close();
});

// What each failure looks like: the page's sentence, `ready`'s rejection, the console line.
const failures = [
  {
    name: "no WebGL2 at all (a WebKit with WebGL turned off has neither class)",
    init: () => { delete window.WebGL2RenderingContext; delete window.WebGLRenderingContext; },
    says: kNoWebGL,
    console: /WebGL2RenderingContext is not defined/,
  },
  {
    name: "WebGL2 refused for the page",
    init: () => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
      };
    },
    says: kNoWebGL,
    console: /^tumblo3d: .*WebGL2/,
  },
  {
    name: "an exception inside the start",
    init: () => {
      HTMLCanvasElement.prototype.getBoundingClientRect = () => { throw new Error("layout is broken"); };
    },
    says: kStopped,
    console: /^tumblo3d: the start failed: .*layout is broken/,
  },
  {
    name: "the data file cannot be downloaded",
    route: [/tumblo3d\.data$/, (route) => route.fulfill({ status: 503, body: "busy" })],
    says: kNotLoaded,
    console: /^tumblo3d: .*tumblo3d\.data/,
  },
  {
    name: "the program cannot be downloaded",
    route: [/tumblo3d\.js$/, (route) => route.abort()],
    says: kNotLoaded,
    console: /^tumblo3d: cannot load .*tumblo3d\.js/,
  },
];

for (const f of failures) {
  test(`a failed start in words: ${f.name}`, async () => {
    const context = await web.browser.newContext(phone);
    if (f.init) await context.addInitScript(f.init);
    if (f.route) await context.route(...f.route);
    const page = await open(context, web.server.url + "?seed=1");
    const rejected = await page.evaluate(() => window.tumblo.ready.then(() => "started", (e) => e.message));
    assert.equal(rejected, f.says);
    assert.equal(await page.locator("#message").textContent(), f.says);
    assert.equal(await page.locator("#message").isVisible(), true);
    assert.equal(await page.locator("#canvas").isVisible(), false);
    const ours = consoleErrors(page).filter((m) => m.text.startsWith("tumblo3d: "));
    assert.ok(ours.some((m) => f.console.test(m.text)), JSON.stringify(consoleErrors(page)));
    await context.close();
  });
}

// A real trap inside the program (a free of an address far past its memory), and an
// exception thrown through a frame of the game (from a page callback the frame calls).
const faults = [
  {
    name: "a memory fault in a run",
    cause: () => {
      Module._tumblo_run = () => Module._free(0x7ffffff0);
      return window.tumblo.run("wait 1\n").then(() => "ran", (e) => e.message);
    },
    line: /^tumblo3d: the game stopped: RuntimeError: .+\n.*wasm/,
  },
  {
    name: "an exception out of a frame",
    cause: () => {
      Module.tumbloBackWanted = () => { throw new Error("the history is broken"); };
      return null;
    },
    line: /^tumblo3d: the game stopped: Error: the history is broken\n/,
  },
];

for (const f of faults) {
  test(`a fault in the running game stops it in words, with its stack: ${f.name}`, async () => {
    const context = await web.browser.newContext(phone);
    const page = await open(context, web.server.url + "?seed=1");
    await page.evaluate(() => window.tumblo.ready);
    const rejected = await page.evaluate(f.cause);
    await page.waitForFunction((says) => document.getElementById("message").textContent === says, kStoppedLater);
    assert.equal(await page.locator("#canvas").isVisible(), false);
    const ours = consoleErrors(page).filter((m) => m.text.startsWith("tumblo3d: "));
    assert.equal(ours.length, 1, JSON.stringify(consoleErrors(page)));
    assert.match(ours[0].text, f.line);
    if (rejected !== null) assert.equal(rejected, ours[0].text, "the run rejects with the console's line");
    // Nothing more runs in the program: a dump says why instead, and no frame goes on.
    const after = await page.evaluate(() => { try { return window.tumblo.dump(); } catch (e) { return e.message; } });
    assert.equal(after, ours[0].text);
    await context.close();
  });
}
