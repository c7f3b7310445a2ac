// A desktop browser: a landscape window shows the portrait game in its centred 9:16 strip
// with the backdrop beside it, a click reaches the buttons through that strip, and the
// keyboard plays (the arrows swipe, Escape closes the settings popup).
import assert from "node:assert/strict";
import { test } from "node:test";

import { decodePng } from "./png.mjs";
import { consoleErrors, open, ready, servedWithBrowser, shippedLevels, solution } from "./support.mjs";

const kBackground = "#1C1F26";  // the main camera's clear colour
const kArrow = { up: "ArrowUp", down: "ArrowDown", left: "ArrowLeft", right: "ArrowRight" };

const web = servedWithBrowser();

test("a landscape window letterboxes the game; a click and the keys play it", async () => {
  const context = await web.browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await open(context, web.server.url + "?seed=7");
  await ready(page);
  const dump = () => page.evaluate(() => window.tumblo.dump());

  const shot = decodePng(await page.screenshot());
  const band = (1280 - (720 * 9) / 16) / 2 / 1280;  // each side's share of the width
  const side = Math.floor((band - 0.01) * shot.width) * shot.height;
  assert.ok(shot.count(kBackground, 0, 1, 0, band - 0.01) >= side * 0.99, "backdrop left of the game");
  assert.ok(shot.count(kBackground, 0, 1, 1 - band + 0.01, 1) >= side * 0.99, "backdrop right of the game");

  await page.mouse.click(640, 0.8 * 720);  // TAP TO PLAY, in the middle strip
  await page.waitForFunction(() => window.tumblo.dump().screens[0] === "UIPlay");

  // Escape closes the settings popup as its X does.
  await page.evaluate(() => window.tumblo.run("tap Set\nwait 0.5"));
  assert.equal((await dump()).screens[0], "UISet");
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => window.tumblo.dump().screens[0] === "UIPlay");

  for (const direction of solution(shippedLevels, 1)) {
    const before = await dump();
    await page.keyboard.press(kArrow[direction]);
    await page.waitForFunction((from) => {
      const d = window.tumblo.dump();
      return d.screens[0] !== "UIPlay" || (d.state === "Stoped" && String(d.block) !== from);
    }, String(before.block));
  }
  await page.waitForFunction(() => window.tumblo.dump().level === 2 && window.tumblo.dump().screens[0] === "UIStart");
  assert.equal((await dump()).errors, 0);
  assert.deepEqual(consoleErrors(page), []);
  await context.close();
});

// The browser's Back reaches the game while it has something to close: the settings popup
// first, then Home; a Home by the button takes the page's history entry back quietly. A
// swipe against a wall buzzes where the page may vibrate, and not with the sound off.
test("the browser's Back closes the popup, then goes Home; a bump vibrates", async () => {
  const context = await web.browser.newContext({ viewport: { width: 360, height: 640 } });
  await context.addInitScript(() => {
    window.buzzes = [];
    navigator.vibrate = (ms) => { window.buzzes.push(ms); return true; };
  });
  const page = await open(context, web.server.url + "?seed=7");
  await ready(page);
  const screen = () => page.evaluate(() => window.tumblo.dump().screens[0]);
  const ours = () => page.evaluate(() => !!(history.state && history.state.tumblo));
  assert.equal(await ours(), false, "no entry on the start screen");

  await page.evaluate(() => window.tumblo.run("tap Play\ntap Set\nwait 0.5"));
  await page.waitForFunction(() => history.state && history.state.tumblo === "back");
  await page.evaluate(() => history.back());
  await page.waitForFunction(() => window.tumblo.dump().screens[0] === "UIPlay");
  await page.waitForFunction(() => history.state && history.state.tumblo === "back");
  await page.evaluate(() => history.back());
  await page.waitForFunction(() => window.tumblo.dump().screens[0] === "UIStart");
  await page.waitForTimeout(200);
  assert.equal(await ours(), false);

  await page.evaluate(() => window.tumblo.run("tap Play"));
  await page.waitForFunction(() => history.state && history.state.tumblo === "back");
  await page.evaluate(() => window.tumblo.run("tap Home"));
  await page.waitForFunction(() => !(history.state && history.state.tumblo));
  assert.equal(await screen(), "UIStart");

  // Level 1's first swipe up is against an obstacle.
  await page.evaluate(() => window.tumblo.run("tap Play\nswipe up\nwait 0.2"));
  assert.deepEqual(await page.evaluate(() => window.buzzes), [20]);
  await page.evaluate(() => window.tumblo.run("tap Set\nwait 0.5\ntap Sound\ntap Close\nswipe up\nwait 0.2"));
  assert.deepEqual(await page.evaluate(() => window.buzzes), [20]);
  assert.equal((await page.evaluate(() => window.tumblo.dump())).errors, 0);
  assert.deepEqual(consoleErrors(page), []);
  await context.close();
});

// The browser's wheel over the canvas scrolls the level list, a notch at a time, and does
// not scroll the page; `wheel` in a run does the same.
test("the mouse wheel scrolls the level list", async () => {
  const context = await web.browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await open(context, web.server.url + "?seed=7");
  await ready(page);
  const shown = (name) =>
    page.evaluate((n) => window.tumblo.run(`tap ${n}`).then(() => true, () => false), name);
  await page.evaluate(() => window.tumblo.run("tap Levels\nwait 0.5"));
  assert.equal(await shown("Level60"), false);
  await page.mouse.move(640, 360);
  for (let i = 0; i < 10; ++i) await page.mouse.wheel(0, 100);  // ten notches down
  await page.evaluate(() => window.tumblo.run("wait 0.1"));
  assert.equal(await shown("Level60"), true, "a locked level further down is in view");
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  await page.evaluate(() => window.tumblo.run("wheel -40\nwait 0.1"));
  assert.equal(await shown("Level1"), true);
  assert.deepEqual((await page.evaluate(() => window.tumblo.dump())).screens, ["UIPlay"]);
  assert.deepEqual(consoleErrors(page), []);
  await context.close();
});
