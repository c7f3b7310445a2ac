// The page as a phone opens it: the first frame with no console error, the canvas filling
// the viewport at the device's pixel ratio, the start screen in the pixels, and the mouse
// working as touch 0 on a desktop.
import assert from "node:assert/strict";
import { test } from "node:test";

import { decodePng } from "./png.mjs";
import { consoleErrors, open, phone, ready, servedWithBrowser } from "./support.mjs";

const kBackground = "#1C1F26";  // the main camera's clear colour
const kPlayButton = "#FFD439";

const web = servedWithBrowser();

for (const where of ["", "game/"]) {
  test(`the start screen on a phone, served at /${where}`, async () => {
    const context = await web.browser.newContext(phone);
    const page = await open(context, web.server.url + where + "?seed=11");
    await ready(page);
    assert.deepEqual(consoleErrors(page), []);

    const layout = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      const box = c.getBoundingClientRect();
      return {
        buffer: [c.width, c.height], css: [box.width, box.height], touchAction: getComputedStyle(c).touchAction,
        scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
      };
    });
    assert.deepEqual(layout.buffer, [1080, 1920], "drawing buffer = CSS size x device pixel ratio");
    assert.deepEqual(layout.css, [360, 640], "the canvas fills the viewport");
    assert.equal(layout.touchAction, "none");
    assert.deepEqual(layout.scroll, [360, 640], "nothing to scroll");
    const state = await page.evaluate(() => window.tumblo.dump());
    assert.deepEqual(state.screens, ["UIStart"]);
    assert.equal(state.errors, 0);

    const shot = decodePng(await page.screenshot());
    assert.equal(shot.width, 1080);
    assert.equal(shot.height, 1920);
    // The backdrop: the strip at the left edge between header and board is all clear colour.
    const strip = Math.floor(0.05 * 1080) * Math.floor(0.15 * 1920);
    assert.ok(shot.count(kBackground, 0.25, 0.4, 0, 0.05) >= strip * 0.99, "backdrop at the left edge");
    // The Play button, with its dark label inside.
    let top = shot.height, bottom = 0, left = shot.width, right = 0;
    for (let y = Math.floor(shot.height / 3); y < shot.height; ++y) {
      for (let x = 0; x < shot.width; ++x) {
        const p = shot.at(x, y);
        if (p[0] === 0xff && p[1] === 0xd4 && p[2] === 0x39) {
          top = Math.min(top, y), bottom = Math.max(bottom, y), left = Math.min(left, x), right = Math.max(right, x);
        }
      }
    }
    assert.ok(top < bottom, "a Play button on the start screen");
    assert.ok(shot.count(kPlayButton, top / 1920, bottom / 1920, left / 1080, right / 1080) > 200 * 60);
    let dark = 0, area = 0;
    for (let y = top; y <= bottom; ++y) {
      for (let x = left; x <= right; ++x) {
        const p = shot.at(x, y);
        dark += p[0] + p[1] + p[2] < 240 ? 1 : 0;
        ++area;
      }
    }
    assert.ok(dark > area / 50 && dark < area / 2, `the label's dark pixels: ${dark} of ${area}`);
    await context.close();
  });
}

test("a fixed drawing buffer keeps its shape inside a wide viewport", async () => {
  const context = await web.browser.newContext({ viewport: { width: 1000, height: 600 } });
  const page = await open(context, web.server.url + "?screen=540x960&seed=1");
  await ready(page);
  const box = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return { buffer: [c.width, c.height], css: [r.left, r.top, r.width, r.height] };
  });
  assert.deepEqual(box.buffer, [540, 960]);
  assert.deepEqual(box.css.map(Math.round), [331, 0, 338, 600]);
  await context.close();
});

test("the mouse is touch 0: a click on Play opens the play screen", async () => {
  const context = await web.browser.newContext({ viewport: { width: 360, height: 640 } });
  const page = await open(context, web.server.url + "?seed=2");
  await ready(page);
  // The Play button sits at 80 % of the height, in the middle.
  await page.mouse.click(180, 0.8 * 640);
  await page.waitForFunction(() => window.tumblo.dump().screens[0] === "UIPlay");
  assert.deepEqual(consoleErrors(page), []);
  await context.close();
});
