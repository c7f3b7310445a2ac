// Level 1 solved with the browser's own touch input on a phone (no tumblo.run), then a
// reload keeps the level reached and the sound setting.
import assert from "node:assert/strict";
import { test } from "node:test";

import { consoleErrors, drag, open, phone, ready, servedWithBrowser, shippedLevels, solution, tap } from "./support.mjs";

const web = servedWithBrowser();

const centre = { x: 180, y: 330 };
const away = { up: [0, -1], down: [0, 1], left: [-1, 0], right: [1, 0] };

test("real touch drags solve level 1; a reload keeps level 2 and the sound setting", async () => {
  const context = await web.browser.newContext(phone);
  const page = await open(context, web.server.url + "?seed=7");
  await ready(page);
  const dump = () => page.evaluate(() => window.tumblo.dump());

  await tap(page, { x: 180, y: 0.8 * 640 });  // TAP TO PLAY
  await page.waitForFunction(() => window.tumblo.dump().screens[0] === "UIPlay");

  const swipes = solution(shippedLevels, 1);
  for (const direction of swipes) {
    const [dx, dy] = away[direction];
    const before = await dump();
    await drag(page, centre, { x: centre.x + 60 * dx, y: centre.y + 60 * dy });
    // Each swipe of a shortest solution moves the block; the next one waits until it stops.
    await page.waitForFunction((from) => {
      const d = window.tumblo.dump();
      return d.screens[0] !== "UIPlay" || (d.state === "Stoped" && String(d.block) !== from);
    }, String(before.block));
  }
  await page.waitForFunction(() => window.tumblo.dump().level === 2 && window.tumblo.dump().screens[0] === "UIStart");

  // Sound off through the settings popup, with real taps.
  await tap(page, { x: 180, y: 0.867 * 640 });  // SETTINGS
  await page.waitForFunction(() => window.tumblo.dump().screens[0] === "UISet");
  await page.waitForTimeout(600);  // the popup's opening animation
  const sound = await page.evaluate(() => window.tumblo.dump().prefs.Sound);
  assert.equal(sound, 1);
  await page.evaluate(() => window.tumblo.run("tap Sound\ntap Close\nwait 0.5"));
  assert.equal((await dump()).prefs.Sound, 0);

  await page.reload();
  await ready(page);
  const back = await dump();
  assert.equal(back.level, 2);
  assert.equal(back.prefs.Sound, 0);
  assert.equal(back.errors, 0);
  assert.deepEqual(consoleErrors(page), []);
  await context.close();
});
