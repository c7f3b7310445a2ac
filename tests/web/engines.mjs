// The three browser engines behind one small page interface, so that one test (and the
// budgets) run the same steps in each: Chromium through playwright-core (as the other
// browser tests), Debian's Firefox ESR through puppeteer-core over WebDriver BiDi, and
// WebKitGTK's MiniBrowser through WebKitWebDriver over plain WebDriver HTTP. Firefox and
// WebKit draw into a private Xvfb display; every page gets a profile of its own.
//
// An engine: headScript (what the test server must put first into every page it serves,
// for this engine's sake), newPage({ width, height, scale }) in CSS pixels, close() (which
// closes the pages still open too).
// A page: goto(url), reload() (each resolves once the new document has loaded),
// evaluate(fn, arg) (fn may return a promise; the value must be JSON), waitFor(fn, arg),
// screenshot() (PNG of the viewport in device pixels), tap(point) and drag(from, to) in CSS
// pixels (touch where the engine has touch events, else the mouse: `input`),
// consoleErrors(), close() (again: nothing).
//
// Every call into a browser has a bounded wait (support.mjs, kStepMs): a hang fails the
// step it hung in, by name, within a minute; TUMBLO_TRACE_FILE logs every step with its
// time.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";

import { bounded, kStepMs, launch as launchChromium, nameWasmFrames, stepName, trace } from "./support.mjs";

export const engineNames = ["chromium", "firefox", "webkit"];

// Classic WebDriver cannot read the console: the test server puts this first in every page
// it serves to WebKit, and the page keeps its own record.
export const consoleRecorder = `<script>(function () {
  var record = window.tumbloConsole = [];
  console.error = (function (original) {
    return function () {
      record.push({ type: "error", text: Array.prototype.map.call(arguments, String).join(" ") });
      return original.apply(console, arguments);
    };
  })(console.error);
  addEventListener("error", function (e) { record.push({ type: "pageerror", text: String(e.message) }); });
  addEventListener("unhandledrejection", function (e) { record.push({ type: "pageerror", text: String(e.reason) }); });
})();</script>`;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// An X display of our own: Xvfb picks a free number and writes it to the descriptor given.
async function startXvfb() {
  // setpriv: the display goes with the test, however the test ends.
  const xvfb = spawn("setpriv", ["--pdeathsig", "TERM", "--", "Xvfb", "-displayfd", "3", "-screen", "0", "2400x2400x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  let stderr = "";
  xvfb.stderr.on("data", (d) => { stderr += d; });
  const display = await new Promise((resolve, reject) => {
    let out = "";
    xvfb.stdio[3].on("data", (d) => {
      out += d;
      if (out.includes("\n")) resolve(":" + out.trim());
    });
    xvfb.on("error", (e) => reject(new Error(`Xvfb: ${e.message} (scripts/install-deps installs it)`)));
    xvfb.on("exit", (code) => reject(new Error(`Xvfb exited ${code}: ${stderr.trim()}`)));
  });
  return { display, stop: () => { xvfb.kill(); } };
}

// Polls fn(arg) in the page until it returns a true value.
async function waitFor(page, fn, arg, timeout = kStepMs) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await page.evaluate(fn, arg);
    if (value) return value;
    if (Date.now() > end) throw new Error(`waited ${timeout / 1000} s for ${stepName(fn)}`);
    await sleep(50);
  }
}

// --- Chromium -------------------------------------------------------------------------

async function chromium() {
  const browser = await bounded("chromium: launch", launchChromium());
  const pages = new Set();
  return {
    name: "chromium",
    headScript: "",
    async newPage({ width, height, scale }) {
      const context = await browser.newContext({
        viewport: { width, height }, deviceScaleFactor: scale, isMobile: true, hasTouch: true,
      });
      context.setDefaultTimeout(kStepMs);
      const page = await context.newPage();
      const messages = [];
      page.on("console", (m) => messages.push({ type: m.type(), text: m.text() }));
      page.on("pageerror", (e) => messages.push({ type: "pageerror", text: String(e) }));
      // Real touches through the browser's input (DevTools), one session for a whole gesture.
      let cdp;
      const touch = async (type, p) => {
        cdp ||= await context.newCDPSession(page);
        const points = p ? [{ x: p.x, y: p.y, id: 1, radiusX: 1, radiusY: 1, force: 1 }] : [];
        await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
      };
      return pointerPage("chromium", {
        input: "touch",
        goto: (url) => page.goto(url).then(() => {}),
        reload: () => page.reload().then(() => {}),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        screenshot: () => page.screenshot(),
        down: (p) => touch("touchStart", p),
        move: (p) => touch("touchMove", p),
        up: () => touch("touchEnd"),
        consoleErrors: () => messages.filter((m) => m.type === "error" || m.type === "pageerror"),
        close: () => context.close(),
      }, pages);
    },
    async close() {
      await closePages(pages);
      await bounded("chromium: close the browser", browser.close());
    },
  };
}

// --- Firefox --------------------------------------------------------------------------

async function firefox() {
  const { default: puppeteer } = await import("puppeteer-core");
  const x = await startXvfb();
  let browser;
  try {
    browser = await bounded("firefox: launch", puppeteer.launch({
      browser: "firefox",
      // Every BiDi call, evaluations included, gives up after this long.
      protocolTimeout: kStepMs,
      executablePath: process.env.TUMBLO_FIREFOX || "/usr/bin/firefox-esr",
      headless: false,
      env: { ...process.env, DISPLAY: x.display },
      // Touch events are off in desktop Firefox unless asked for.
      extraPrefsFirefox: { "dom.w3c_touch_events.enabled": 1 },
    }));
  } catch (e) {
    x.stop();
    throw e;
  }
  const pages = new Set();
  return {
    name: "firefox",
    headScript: "",
    async newPage({ width, height, scale }) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      page.setDefaultTimeout(kStepMs);
      await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: true, isMobile: true });
      const messages = [];
      page.on("console", (m) => messages.push({ type: m.type(), text: m.text() }));
      page.on("pageerror", (e) => messages.push({ type: "pageerror", text: String(e) }));
      return pointerPage("firefox", {
        input: "touch",
        goto: (url) => page.goto(url).then(() => {}),
        reload: () => page.reload().then(() => {}),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        screenshot: async () => Buffer.from(await page.screenshot()),
        down: (p) => page.touchscreen.touchStart(p.x, p.y),
        move: (p) => page.touchscreen.touchMove(p.x, p.y),
        up: () => page.touchscreen.touchEnd(),
        consoleErrors: () => messages.filter((m) => m.type === "error" || m.type === "pageerror"),
        close: () => context.close(),
      }, pages);
    },
    async close() {
      try {
        await closePages(pages);
        await bounded("firefox: close the browser", browser.close());
      } finally {
        browser.process()?.kill("SIGKILL");
        x.stop();
      }
    },
  };
}

// --- WebKit ---------------------------------------------------------------------------

// Debian puts MiniBrowser in the WebKitGTK folder of the machine's library triplet.
export function miniBrowser() {
  if (process.env.TUMBLO_MINIBROWSER) return process.env.TUMBLO_MINIBROWSER;
  const found = [];
  for (const triplet of readdirSync("/usr/lib")) {
    let folders = [];
    try {
      folders = readdirSync(path.join("/usr/lib", triplet)).filter((name) => /^webkit2gtk-4\.\d+$/.test(name));
    } catch {
      continue;  // not a folder
    }
    for (const folder of folders) {
      const binary = path.join("/usr/lib", triplet, folder, "MiniBrowser");
      if (existsSync(binary)) found.push(binary);
    }
  }
  found.sort();
  if (!found.length) throw new Error("no MiniBrowser under /usr/lib/*/webkit2gtk-4.*/ (scripts/install-deps installs webkit2gtk-driver)");
  return found[found.length - 1];
}

// WebKitWebDriver's own limits for a script and a page load, a little under ours, so that
// its message (a script timeout, a load timeout) is the one that reaches the test.
const kDriverTimeout = kStepMs - 5000;

// The browser's helper processes may still write their caches for a moment after the
// browser has gone; the folder is only ours to tidy, never a reason to fail.
export async function removeHome(home) {
  for (let i = 0; i < 20; ++i) {
    try {
      rmSync(home, { recursive: true, force: true });
      return;
    } catch {
      await sleep(100);
    }
  }
}

class WebDriverSession {
  constructor(base) {
    this.base = base;
  }

  // `step` names what the test was doing, for the message of a call that fails or that
  // gets no answer in time.
  async call(method, route, body, step = `${method} ${route}`) {
    const started = Date.now();
    trace(`webkit > ${step}`);
    let reply;
    try {
      const response = await fetch(this.base + route, {
        method, headers: { "content-type": "application/json" }, body: body === undefined ? undefined : JSON.stringify(body),
        signal: AbortSignal.timeout(kStepMs),
      });
      reply = await response.json();
    } catch (e) {
      const noAnswer = e.name === "TimeoutError";
      const what = noAnswer ? `no answer in ${kStepMs / 1000} s` : e.message;
      throw Object.assign(new Error(`webkit: ${step}: WebDriver ${method} ${route}: ${what}`), { noAnswer });
    } finally {
      trace(`webkit < ${step} ${Date.now() - started} ms`);
    }
    if (reply.value && reply.value.error) throw new Error(`webkit: ${step}: ${reply.value.error}: ${reply.value.message}`);
    return reply.value;
  }
}

// shaderCache: a folder for the software GL's compiled shaders shared by every page (the
// machine's own cache, as a browser started afresh finds it), instead of none per page.
async function webkit({ shaderCache } = {}) {
  const x = await startXvfb();
  const binary = miniBrowser();
  const pages = new Set();
  // A driver and a MiniBrowser with a home of their own: a fresh profile (no worker, no
  // storage of an earlier page) and its own device scale.
  async function startDriver(scale) {
    const home = mkdtempSync(path.join(tmpdir(), "tumblo-webkit-"));
    const port = await freePort();
    const driver = spawn("setpriv", ["--pdeathsig", "TERM", "--", "WebKitWebDriver", `--port=${port}`], {
      stdio: "ignore",
      env: {
        ...process.env, DISPLAY: x.display, GDK_SCALE: String(scale), HOME: home,
        XDG_DATA_HOME: path.join(home, "data"), XDG_CACHE_HOME: path.join(home, "cache"),
        XDG_CONFIG_HOME: path.join(home, "config"),
        ...(shaderCache ? { MESA_SHADER_CACHE_DIR: shaderCache } : {}),
      },
    });
    const driverExit = new Promise((resolve) => driver.on("exit", resolve));
    // The driver and its folder go however the page ends; a driver left running would
    // keep the test's process alive after its last test.
    const stopDriver = async () => {
      driver.kill();
      await bounded("webkit: the driver's exit", driverExit, 5000).catch(() => driver.kill("SIGKILL"));
      await removeHome(home);
    };
    const root = new WebDriverSession(`http://127.0.0.1:${port}`);
    try {
      for (let i = 0; ; ++i) {
        try {
          const session = await root.call("POST", "/session", {
            capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary, args: ["--automation"] } } },
          }, "start a browser");
          return { port, session, stopDriver };
        } catch (e) {
          // Only a driver not listening yet is asked again: one that took the request and
          // gave no answer (a browser that never came up) would be waited for a hundred
          // times over, far past CTest's timeout.
          if (e.noAnswer || i > 100 || driver.exitCode !== null) throw e;
          await sleep(50);  // the driver is not listening yet
        }
      }
    } catch (e) {
      await stopDriver();
      throw e;
    }
  }
  return {
    name: "webkit",
    headScript: consoleRecorder,
    // A driver and a MiniBrowser a page, each with a home of its own: a fresh profile (no
    // worker, no storage of an earlier page) and its own device scale.
    async newPage({ width, height, scale }) {
      // A browser that took the start request and never answered (3 starts in 160 on a loaded
      // machine, once on a quiet one) is a fault of the driver's start, not of the page: its
      // driver goes, and one more driver with a fresh home is started, said on the console.
      let started;
      try {
        started = await startDriver(scale);
      } catch (e) {
        if (!e.noAnswer) throw e;
        console.warn(`${e.message}; starting another driver and browser`);
        started = await startDriver(scale);
      }
      const { port, session, stopDriver } = started;
      const wd = new WebDriverSession(`http://127.0.0.1:${port}/session/${session.sessionId}`);
      const script = (text, step) => wd.call("POST", "/execute/sync", { script: text, args: [] }, step);
      // What the function threw comes back under a name of our own: a reply whose value has
      // an `error` is WebDriver's own failure, and would lose the message.
      const evaluate = async (fn, arg) => {
        const text = `const done = arguments[arguments.length - 1];
          Promise.resolve().then(() => (${fn})(arguments[0])).then(
            (value) => done({ value: value === undefined ? null : value }),
            (e) => done({ thrown: String(e && e.message || e) }));`;
        const step = `evaluate ${stepName(fn)}`;
        const result = await wd.call("POST", "/execute/async", { script: text, args: [arg === undefined ? null : arg] }, step);
        if (result.thrown !== undefined) throw new Error(`webkit: ${step}: ${result.thrown}`);
        return result.value;
      };
      const pointer = (actions, step) => wd.call("POST", "/actions", {
        actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }],
      }, step);
      const at = (p) => ({ type: "pointerMove", x: Math.round(p.x), y: Math.round(p.y), origin: "viewport" });
      const page = pointerPage("webkit", {
        input: "mouse",
        goto: (url) => wd.call("POST", "/url", { url }, `goto ${url}`),
        reload: () => wd.call("POST", "/refresh", {}, "reload"),
        evaluate,
        screenshot: async () => Buffer.from(await wd.call("GET", "/screenshot", undefined, "screenshot"), "base64"),
        down: (p) => pointer([at(p), { type: "pointerDown", button: 0 }], "mouse down"),
        move: (p) => pointer([at(p)], "mouse move"),
        up: () => pointer([{ type: "pointerUp", button: 0 }], "mouse up"),
        consoleErrors: () => evaluate(() => window.tumbloConsole || []),
        async close() {
          await wd.call("DELETE", "", undefined, "close the browser").catch(() => {});
          await stopDriver();
        },
      }, pages);
      try {
        await wd.call("POST", "/timeouts", { script: kDriverTimeout, pageLoad: kDriverTimeout }, "set the timeouts");
        // The window around the page (MiniBrowser's toolbar) is measured, then the window
        // set so that the page gets the size asked for.
        await wd.call("POST", "/window/rect", { width, height }, "size the window");
        const inner = await script("return [innerWidth, innerHeight]", "measure the page");
        await wd.call("POST", "/window/rect", { width: 2 * width - inner[0], height: 2 * height - inner[1] }, "size the window");
      } catch (e) {
        await page.close();
        throw e;
      }
      return page;
    },
    async close() {
      try {
        await closePages(pages);
      } finally {
        x.stop();
      }
    },
  };
}

// The pages a test left open (it failed half-way) are closed with their browser.
async function closePages(pages) {
  for (const page of [...pages]) await page.close().catch((e) => trace(`closing a page left open: ${e.message}`));
}

// The page interface over an engine's own calls (`raw`): each call bounded and named, the
// gestures made of its down, move and up, and the page kept in `pages` until it closes.
// The bound is a little over the engine's own, whose message (where it has one) is the
// more telling.
function pointerPage(engine, raw, pages) {
  const step = (what, promise) => bounded(`${engine}: ${what}`, promise, kStepMs + 5000);
  let closed = false;
  // A navigation's promise may settle while the new document is still being parsed (Firefox
  // over BiDi, once on a loaded machine: window.tumblo undefined just after a reload), or before
  // the new document has taken the old one's place (WebKitWebDriver, a reload of a page that a
  // service worker controls: back in 70 ms with the old page's scripts still running). The step
  // ends once the document is complete, so its scripts have run; an evaluation that lands
  // between the documents fails and is tried again. The old document is marked first, so that
  // the check cannot pass on it (Firefox, again on a loaded machine: the reload's promise
  // settled, the check passed on the old page, and the next call found the new one without its
  // script). Only the document's state is asked: the benchmark's bare page has no game.
  const leave = (what) => step(`${what}: mark the page left`, raw.evaluate(() => { window.tumbloLeft = true; }).catch(() => {}));
  const settled = async (what) => {
    const end = Date.now() + kStepMs;
    for (;;) {
      const ok = await raw.evaluate(() => !window.tumbloLeft && document.readyState === "complete").catch(() => false);
      if (ok) return;
      if (Date.now() > end) throw new Error(`${engine}: ${what}: the page did not finish loading in ${kStepMs / 1000} s`);
      await sleep(50);
    }
  };
  const page = {
    input: raw.input,
    goto: (url) => leave(`goto ${url}`).then(() => step(`goto ${url}`, raw.goto(url))).then(() => settled(`goto ${url}`)),
    reload: () => leave("reload").then(() => step("reload", raw.reload())).then(() => settled("reload")),
    evaluate: (fn, arg) => step(`evaluate ${stepName(fn)}`, raw.evaluate(fn, arg)).catch((e) => {
      e.message = nameWasmFrames(e.message);
      throw e;
    }),
    waitFor: (fn, arg, timeout) => waitFor(page, fn, arg, timeout),
    screenshot: () => step("screenshot", raw.screenshot()),
    consoleErrors: () => step("read the console", Promise.resolve(raw.consoleErrors())),
    // One finger (or the mouse) down and up in one place: held long enough for the game
    // to see the press and the lift in frames of their own.
    async tap(p) {
      await step("touch down", raw.down(p));
      await sleep(60);
      await step("touch up", raw.up());
    },
    async drag(from, to, steps = 4) {
      await step("touch down", raw.down(from));
      for (let i = 1; i <= steps; ++i) {
        await sleep(20);
        await step("touch move", raw.move({ x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps }));
      }
      await sleep(20);
      await step("touch up", raw.up());
    },
    async close() {
      if (closed) return;
      closed = true;
      pages.delete(page);
      await step("close the page", raw.close());
    },
  };
  pages.add(page);
  return page;
}

export async function launchEngine(name, options = {}) {
  if (name === "chromium") return chromium();
  if (name === "firefox") return firefox();
  if (name === "webkit") return webkit(options);
  throw new Error(`unknown engine "${name}" (one of ${engineNames.join(", ")})`);
}
