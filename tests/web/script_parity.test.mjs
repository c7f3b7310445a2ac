// The scripts of the native play-flow and settings end-to-end tests, run in the page with
// paused=1 and by tumblo3d --headless --script: the same dumps, time aside.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { assertSameDumps, cases, nativeDumps, pageQuery, servedLevelFiles, writeNativeLevelFiles } from "./parity.mjs";
import { consoleErrors, launch, open, phone, ready, run, serve } from "./support.mjs";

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
