// The scripts of the native play-flow and settings end-to-end tests, run in the page with
// paused=1 and by tumblo3d --headless --script: the same dumps, time aside.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { assertSameDumps, cases, nativeDumps, pageQuery, servedLevelFiles, writeNativeLevelFiles } from "./parity.mjs";
import { consoleErrors, launch, open, phone, ready, run, runNative, serve } from "./support.mjs";

let server, browser, nativeFiles;
before(async () => {
  server = await serve(undefined, servedLevelFiles);
  browser = await launch();
  nativeFiles = writeNativeLevelFiles();
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

for (const c of cases) {
  test(c.name, async () => {
    const native = nativeDumps(c, nativeFiles);
    const context = await browser.newContext(phone);
    const page = await open(context, server.url + pageQuery(c));
    await ready(page);
    assertSameDumps(c, await run(page, c.script), native);
    assert.deepEqual(consoleErrors(page), []);
    await context.close();
  });
}

// Where the two differ on purpose: a page can deliver no reminder and has no store page, so
// its settings offer the sound switch alone; on the desktop the reminders switch is there.
test("the browser's settings offer neither reminders nor a rate button", async () => {
  const script = "tap Play\ntap Set\nwait 0.5\ntap Notification\n";
  const native = runNative(script + "dump\n", ["--seed", "4"]);
  assert.equal(native.length, 1, "the desktop has the reminders switch");

  const context = await browser.newContext(phone);
  const page = await open(context, server.url + "?seed=4&paused=1");
  await ready(page);
  const reject = (text) => page.evaluate((t) => window.tumblo.run(t).then(() => "resolved", (e) => e.message), text);
  assert.equal(await reject(script), 'script line 4: tap: no shown object is named "Notification"');
  assert.equal(await reject("tap RateUs\n"), 'script line 1: tap: no shown object is named "RateUs"');
  const [sound] = await run(page, "tap Sound\ntap Close\nwait 0.5\ndump\n");
  assert.equal(sound.prefs.Sound, 0);
  assert.deepEqual(sound.screens, ["UIPlay"]);
  assert.deepEqual(consoleErrors(page), []);
  await context.close();
});
