// What goes wrong from outside: a bad query parameter or level URL stops the start with one
// line on the page and in the console; a bad script line rejects run() as the native exit 2
// would, before anything runs when it does not parse.
import assert from "node:assert/strict";
import { test } from "node:test";

import { spawnSync } from "node:child_process";
import path from "node:path";

import { consoleErrors, nativeBin, open, ready, run, servedWithBrowser } from "./support.mjs";

const web = servedWithBrowser({ "/garbage.txt": "this is no level\n" });

const starts = [
  { query: "?seed=abc", says: 'seed takes a whole number, not "abc"' },
  { query: "?now=yesterday", says: 'now takes YYYY-MM-DDTHH:MM:SS, not "yesterday"' },
  { query: "?screen=10x10", says: 'screen takes WxH in pixels, not "10x10"' },
  { query: "?designer=maybe", says: 'designer takes 1 or 0, not "maybe"' },
  { query: "?seed=1&speed=2", says: 'unknown parameter "speed"' },
  { query: "?headless=1", says: 'unknown parameter "headless"' },
  { query: "?levels=", says: "levels needs a value" },
  { query: "?levels=missing.txt", says: 'levels: cannot load "missing.txt" (404 Not Found)' },
  { query: "?levels=garbage.txt", says: "/levels/garbage.txt holds no level (line 1: " },
];

for (const c of starts) {
  test(`start refused: ${c.query}`, async () => {
    const context = await web.browser.newContext();
    const page = await open(context, web.server.url + c.query);
    const failure = await page.evaluate(() => window.tumblo.ready.then(() => "started", (e) => e.message));
    assert.ok(failure.includes(c.says), failure);
    const shown = await page.locator("#message").textContent();
    assert.equal(shown, failure);
    assert.equal(shown.split("\n").length, 1, "one line");
    const ours = consoleErrors(page).filter((m) => m.text.startsWith("tumblo3d: "));
    assert.deepEqual(ours.map((m) => m.text), [failure]);
    assert.equal(await page.evaluate(() => window.tumblo.dump()), null, "the game did not start");
    await context.close();
  });
}

test("run() rejects bad lines as the native exit 2 does", async () => {
  const context = await web.browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 3 });
  const page = await open(context, web.server.url + "?seed=1&paused=1");
  await ready(page);
  const reject = (text) => page.evaluate((t) => window.tumblo.run(t).then(() => "resolved", (e) => e.message), text);
  const time = () => page.evaluate(() => window.tumblo.dump().time);

  const before = await time();
  assert.equal(await reject("wait 1\nswip up\n"), 'script line 2: unknown command "swip"');
  assert.equal(await time(), before, "a line that does not parse runs nothing");
  assert.match(await reject("wait 1\nscreenshot shot.png\n"), /^script line 2: .*screenshot/);
  assert.equal(await time(), before);

  // A tap of an object not shown fails when it runs: the wait before it has run.
  assert.equal(await reject("wait 1\ntap AddLevel\n"), 'script line 2: tap: no shown object is named "AddLevel"');
  assert.ok(Math.abs((await time()) - before - 1) < 1e-9);

  // quit ends the run, not the page.
  assert.equal((await run(page, "dump\nquit\ndump\n")).length, 1);
  assert.equal((await run(page, "tap Play\ndump\n"))[0].screens[0], "UIPlay");
  await context.close();
});

// Numbers that the native parser refuses are refused in the page with the same message
// (the page's C++ library has no floating-point from_chars and parses them another way).
test("bad lines get the native messages", async () => {
  const lines = ["wait +1", "wait 0x10", "wait inf", "wait 1e", "wait .", "wait -", "frames 1.5", "wait 1 2", "swipe sideways"];
  const context = await web.browser.newContext();
  const page = await open(context, web.server.url + "?seed=1&paused=1");
  await ready(page);
  for (const line of lines) {
    const native = spawnSync(path.join(nativeBin, "tumblo3d"), ["--headless", "--script", "-", "--data-dir", "/tmp/tumblo-web-bad"],
      { input: line + "\n", encoding: "utf8" });
    assert.equal(native.status, 2, line);
    const message = native.stderr.split("\n").find((l) => l.startsWith("tumblo3d: ")).slice("tumblo3d: ".length);
    const web = await page.evaluate((t) => window.tumblo.run(t).then(() => "resolved", (e) => e.message), line);
    assert.equal(web, message, line);
  }
  // And the good forms run.
  assert.equal((await run(page, "wait 0.5\nwait 1e-1\nwait 2\nwait -0\ndump\n")).length, 1);
  await context.close();
});
