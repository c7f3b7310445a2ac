// What the browser tests share: the served build on a free loopback port (at / and at
// /game/), Debian's Chromium through playwright-core, a phone-shaped context, real touch
// drags through the DevTools protocol, and the native game for comparison.
import { spawnSync } from "node:child_process";
import { appendFileSync, createReadStream, existsSync, readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import path from "node:path";
import { after, before } from "node:test";
import { fileURLToPath } from "node:url";

import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, "../..");
export const site = process.env.TUMBLO_WEB_DIR || path.join(root, "build-web");
export const nativeBin = process.env.TUMBLO_BIN_DIR || path.join(root, "build/bin");
export const shippedLevels = path.join(root, "assets/Data/LevelData.txt");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".txt": "text/plain; charset=utf-8",
};

// Serves `folder` at `/` and at `/game/`, and `extra` (url path -> text) beside it. Counts
// the requests, so a test can tell that nothing reached the network. `headScript` goes
// first into the head of every page served (an engine's console recorder).
export async function serve(folder = site, extra = {}, { headScript = "" } = {}) {
  if (!existsSync(path.join(folder, "index.html"))) throw new Error(`${folder} has no index.html: run make web`);
  const server = createServer((request, response) => {
    server.requests += 1;
    trace(`server ${request.method} ${request.url} ${request.headers["service-worker"] || ""}`);
    const url = new URL(request.url, "http://localhost");
    let name = decodeURIComponent(url.pathname);
    if (name in extra) {
      response.writeHead(200, { "content-type": types[path.extname(name)] || types[".txt"] });
      response.end(extra[name]);
      return;
    }
    if (name.startsWith("/game/")) name = name.slice(5);
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(folder, path.normalize(name));
    if (!file.startsWith(folder + path.sep) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404, { "content-type": "text/plain" });
      response.end("not found");
      return;
    }
    response.writeHead(200, { "content-type": types[path.extname(file)] || "application/octet-stream" });
    if (headScript && file.endsWith(".html")) {
      response.end(readFileSync(file, "utf8").replace("<head>", "<head>\n" + headScript));
      return;
    }
    createReadStream(file).pipe(response);
  });
  server.requests = 0;
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  server.url = `http://127.0.0.1:${server.address().port}/`;
  server.stop = () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); });
  return server;
}

// Every step of driving a browser gets a bounded wait: a browser that stops answering fails
// its test within a minute, naming the step, instead of holding the run until CTest's
// timeout. Long enough for the slowest honest step seen on a machine loaded past 100 on
// 15 cores (a WebKit page's first frame: about 10 s).
export const kStepMs = 50000;

export function bounded(step, promise, ms = kStepMs) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${step}: no answer in ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

// A function's text as a step's name: its first 100 characters on one line.
export const stepName = (fn) => String(fn).replace(/\s+/g, " ").slice(0, 100);

// Where TUMBLO_TRACE_FILE names a file, each step of the engines' automation and each
// request of the test server is written there with its time: what a hang that comes once in
// twenty runs needs to be found.
const kTraceFile = process.env.TUMBLO_TRACE_FILE;
export function trace(line) {
  if (kTraceFile) appendFileSync(kTraceFile, `${process.pid} ${(Date.now() / 1000).toFixed(3)} ${line}\n`);
}

// The program's stack in a message names its functions by number (wasm-function[153]);
// make web keeps their names beside the build (emcc --emit-symbol-map), and each number
// gets its name here, where that file is and belongs to the program served (a map of
// another build would name the wrong functions). TUMBLO_WEB_TREE: the build tree of a
// served folder other than build-web/.
const kProgramDir = path.join(process.env.TUMBLO_WEB_TREE || path.join(root, "build-web-tree"), "out");
let symbols;
function readSymbols() {
  const map = new Map();
  const file = path.join(kProgramDir, "tumblo3d.js.symbols");
  const built = path.join(kProgramDir, "tumblo3d.wasm");
  const served = path.join(site, "tumblo3d.wasm");
  if (!existsSync(file) || !existsSync(built) || !existsSync(served)) return map;
  if (!readFileSync(built).equals(readFileSync(served))) return map;
  for (const line of readFileSync(file, "utf8").split("\n")) {
    const at = line.indexOf(":");
    if (at > 0) map.set(line.slice(0, at), line.slice(at + 1));
  }
  return map;
}
export function nameWasmFrames(text) {
  if (!/wasm-function\[\d+\]/.test(text)) return text;
  symbols ??= readSymbols();
  return text.replace(/wasm-function\[(\d+)\]/g, (frame, n) => (symbols.has(n) ? `${frame} ${symbols.get(n)}` : frame));
}

export async function launch() {
  return chromium.launch({
    executablePath: process.env.TUMBLO_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--enable-unsafe-swiftshader", "--autoplay-policy=user-gesture-required"],
  });
}

// The served build (with `extra` as for serve) and a browser for every test of a file: both
// started before its first test and stopped after its last.
export function servedWithBrowser(extra = {}) {
  const web = {};
  before(async () => {
    web.server = await serve(site, extra);
    web.browser = await launch();
  });
  after(async () => {
    await web.browser?.close();
    await web.server?.stop();
  });
  return web;
}

// A phone: 360x640 CSS pixels at 3 device pixels each, touch events on.
export const phone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Opens the page and records its console; `messages` holds every console line and page error.
export async function open(context, url) {
  const page = await context.newPage();
  page.setDefaultTimeout(kStepMs);
  page.messages = [];
  page.on("console", (m) => page.messages.push({ type: m.type(), text: m.text() }));
  page.on("pageerror", (e) => page.messages.push({ type: "pageerror", text: String(e) }));
  await page.goto(url);
  return page;
}

export function consoleErrors(page) {
  return page.messages.filter((m) => m.type === "error" || m.type === "pageerror");
}

export async function ready(page) {
  await bounded("the page's tumblo.ready", page.evaluate(() => window.tumblo.ready));
}

// What the browser does when the tab goes to the background or comes back.
export function setHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { value: h, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

export async function run(page, text) {
  const lines = await bounded(`tumblo.run("${stepName(text)}")`, page.evaluate((t) => window.tumblo.run(t), text));
  return lines.map((line) => JSON.parse(line));
}

// A DevTools session for touches, each of its calls bounded.
async function touchSession(page) {
  const cdp = await bounded("a DevTools session", page.context().newCDPSession(page));
  return {
    send: (method, params) => bounded(`DevTools ${method} ${params.type}`, cdp.send(method, params)),
    detach: () => bounded("DevTools detach", cdp.detach()),
  };
}

// One finger drag through the browser's own input pipeline, in CSS pixels.
export async function drag(page, from, to, steps = 4) {
  const cdp = await touchSession(page);
  const point = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 1, radiusY: 1, force: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(from) });
  for (let i = 1; i <= steps; ++i) {
    const p = { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps };
    await page.waitForTimeout(20);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: point(p) });
  }
  await page.waitForTimeout(20);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

// One finger down and up in one place (CSS pixels), through the browser's input.
export async function tap(page, at) {
  const cdp = await touchSession(page);
  const point = [{ x: at.x, y: at.y, id: 1, radiusX: 1, radiusY: 1, force: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
  await page.waitForTimeout(50);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

// The native game on the same script: its dump lines.
export function runNative(script, args = []) {
  const data = spawnSync("mktemp", ["-d"], { encoding: "utf8" }).stdout.trim();
  const result = spawnSync(path.join(nativeBin, "tumblo3d"), ["--headless", "--script", "-", "--data-dir", data, ...args], {
    input: script,
    encoding: "utf8",
  });
  spawnSync("rm", ["-rf", data]);
  if (result.status !== 0) throw new Error(`tumblo3d exited ${result.status}: ${result.stderr}`);
  return result.stdout.split("\n").filter((l) => l).map((l) => JSON.parse(l));
}

export function solution(levelFile, level) {
  const result = spawnSync(path.join(nativeBin, "tumblo-levels"), ["solve", levelFile, String(level)], { encoding: "utf8" });
  if (result.status !== 0) throw new Error(`tumblo-levels solve: ${result.stderr}`);
  return result.stdout.trim().split(/\s+/);
}
