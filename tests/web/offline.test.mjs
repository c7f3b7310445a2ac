// The second visit needs no network: the worker answers the page (any query string) and
// every file of the build from its cache, at / and under a path; a new build replaces
// the cache.
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";

import { consoleErrors, launch, open, phone, ready, run, serve, site } from "./support.mjs";

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

test("the served folder holds exactly the worker's files and the worker", () => {
  const list = (folder, prefix = "") => readdirSync(folder).flatMap((name) =>
    statSync(path.join(folder, name)).isDirectory() ? list(path.join(folder, name), prefix + name + "/") : [prefix + name]);
  const worker = readFileSync(path.join(site, "sw.js"), "utf8");
  const cached = JSON.parse(/const FILES = (\[[^\]]*\]);/.exec(worker)[1].replace(/,\s*\]$/, "]"));
  // Beside them only the compressed copies of those files (a server sends one in place of
  // its file) and the manifest's screenshots (for a browser offering to install the page).
  const copy = /\.(gz|br)$/;
  const beside = (name) => copy.test(name) || name.startsWith("screenshots/");
  assert.deepEqual(list(site).filter((n) => !beside(n)).sort(), [...cached, "sw.js"].sort());
  for (const name of list(site).filter((n) => copy.test(n))) {
    assert.ok([...cached, "sw.js"].includes(name.replace(copy, "")), name);
  }
  for (const name of ["index.html", "tumblo3d.js", "tumblo3d.wasm", "tumblo3d.data", "manifest.webmanifest"]) {
    assert.ok(cached.includes(name), name);
  }
  // Relative URLs only, so the folder works under any path.
  const page = readFileSync(path.join(site, "index.html"), "utf8");
  assert.doesNotMatch(page, /(src|href)="\//);
});

async function firstVisit(context, url) {
  const page = await open(context, url);
  await ready(page);
  // Installed (every file cached) and in control of the page.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  return page;
}

for (const where of ["", "game/"]) {
  test(`a second visit with the network cut still plays, served at /${where}`, async () => {
    const server = await serve();
    const context = await browser.newContext(phone);
    const page = await firstVisit(context, server.url + where + "?seed=3");
    await server.stop();
    await context.setOffline(true);
    const requestsBefore = server.requests;

    await page.goto(server.url + where + "?seed=4&paused=1");
    await ready(page);
    const [start, playing] = await run(page, "dump\ntap Play\nwait 0.5\nswipe down\nwait 1\ndump\n");
    assert.deepEqual(start.screens, ["UIStart"]);
    assert.equal(playing.screens[0], "UIPlay");
    assert.ok(playing.painted > 0, "a swipe painted the floor");
    assert.equal(server.requests, requestsBefore, "nothing reached the server");
    assert.deepEqual(consoleErrors(page), []);
    await context.close();
  });
}

test("a new build replaces the cache", async () => {
  const copy = mkdtempSync(path.join(tmpdir(), "tumblo-site-"));
  cpSync(site, copy, { recursive: true });
  const server = await serve(copy);
  const context = await browser.newContext(phone);
  // Held (paused=1): while the game renders every frame on SwiftShader, headless Chromium
  // holds the worker's update check for about a minute.
  const page = await firstVisit(context, server.url + "?seed=1&paused=1");
  const cacheOf = (worker) => /const CACHE = "([^"]+)"/.exec(worker)[1];
  const oldName = cacheOf(readFileSync(path.join(copy, "sw.js"), "utf8"));
  assert.deepEqual(await page.evaluate(() => caches.keys()), [oldName]);

  // The next build: another page script, so another cache name.
  writeFileSync(path.join(copy, "tumblo.js"), readFileSync(path.join(copy, "tumblo.js"), "utf8") + "\n// next build\n");
  const worker = readFileSync(path.join(copy, "sw.js"), "utf8");
  writeFileSync(path.join(copy, "sw.js"), worker.replace(oldName, "tumblo3d-nextbuild0000000"));
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
  // The old cache goes once the new worker, its files cached, takes over.
  for (let i = 0; i < 300 && String(await page.evaluate(() => caches.keys())) !== "tumblo3d-nextbuild0000000"; ++i) {
    await page.waitForTimeout(100);
  }
  assert.deepEqual(await page.evaluate(() => caches.keys()), ["tumblo3d-nextbuild0000000"]);
  const cached = await page.evaluate(() =>
    caches.open("tumblo3d-nextbuild0000000").then((c) => c.match("tumblo.js")).then((r) => r.text()));
  assert.ok(cached.endsWith("// next build\n"), "the new cache holds the new build's files");
  await context.close();
  await server.stop();
});
