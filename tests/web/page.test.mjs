// The page on a phone beyond the game's own pixels: the canvas inside the safe area, the
// screen kept on while a level is in play, the manifest's id and screenshots, what a
// screen reader hears, and the player's reduced-motion setting reaching the game.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { decodePng } from "./png.mjs";
import { consoleErrors, open, phone, ready, run, servedWithBrowser, setHidden, shippedLevels, site, solution } from "./support.mjs";

const web = servedWithBrowser();
const kPageBackdrop = "#1B1F2A";
const levelOne = solution(shippedLevels, 1).map((d) => `swipe ${d}\nwait 0.6\n`).join("");

test("under a notch and over a home indicator the canvas keeps to the safe area", async () => {
  for (const query of ["?seed=1", "?seed=1&screen=540x960"]) {
    const context = await web.browser.newContext(phone);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    await page.goto(web.server.url + query);
    await ready(page);
    const box = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      const r = c.getBoundingClientRect();
      return { css: [r.left, r.top, r.width, r.height], buffer: [c.width, c.height] };
    });
    const [left, top, width, height] = box.css;
    assert.ok(top >= 47 - 1e-6 && top + height <= 640 - 34 + 1e-6, `${query}: ${box.css}`);
    assert.ok(left >= 0 && left + width <= 360 + 1e-6, `${query}: ${box.css}`);
    if (query === "?seed=1") {
      assert.deepEqual(box.css, [0, 47, 360, 640 - 47 - 34]);
      assert.deepEqual(box.buffer, [1080, 3 * (640 - 47 - 34)], "the drawing buffer follows the safe area");
    }
    // Outside it, the page's backdrop only.
    const shot = decodePng(await page.screenshot());
    assert.equal(shot.count(kPageBackdrop, 0, 47 / 640), 1080 * Math.floor((47 / 640) * 1920), `${query}: above`);
    assert.ok(shot.count(kPageBackdrop, 1 - 33 / 640, 1) >= 1080 * Math.floor((33 / 640) * 1920), `${query}: below`);
    await context.close();
  }
});

test("the screen stays on while a level is in play, not on the start screen or when hidden", async () => {
  const context = await web.browser.newContext(phone);
  // A wake lock the test can watch.
  await context.addInitScript(() => {
    window.locks = [];
    Object.defineProperty(navigator, "wakeLock", {
      value: {
        request(type) {
          const lock = new EventTarget();
          lock.type = type;
          lock.released = false;
          lock.release = () => {
            lock.released = true;
            lock.dispatchEvent(new Event("release"));
            return Promise.resolve();
          };
          window.locks.push(lock);
          return Promise.resolve(lock);
        },
      },
    });
  });
  const page = await open(context, web.server.url + "?seed=1&paused=1");
  await ready(page);
  const held = () => page.evaluate(() => window.locks.filter((l) => !l.released).map((l) => l.type));
  const asked = () => page.evaluate(() => window.locks.length);
  assert.deepEqual(await held(), [], "none on the start screen");

  await run(page, "tap Play\nwait 0.5\n");
  await page.waitForFunction(() => window.locks.some((l) => !l.released));
  assert.deepEqual(await held(), ["screen"]);
  await run(page, "tap Set\nwait 0.5\n");
  assert.deepEqual(await held(), ["screen"], "still in play under the settings popup");
  await run(page, "tap Close\nwait 0.5\n");

  await setHidden(page, true);
  await page.waitForFunction(() => window.locks.every((l) => l.released));
  const before = await asked();
  await setHidden(page, false);
  await page.waitForFunction((n) => window.locks.length > n && window.locks.some((l) => !l.released), before);

  await run(page, levelOne + "wait 1\n");
  assert.equal((await page.evaluate(() => window.tumblo.dump())).screens[0], "UIStart");
  await page.waitForFunction(() => window.locks.every((l) => l.released));
  assert.deepEqual(consoleErrors(page), []);
  await context.close();
});

test("the manifest has an id and screenshots of the game", async () => {
  const manifest = JSON.parse(readFileSync(path.join(site, "manifest.webmanifest"), "utf8"));
  assert.equal(typeof manifest.id, "string");
  assert.ok(manifest.id.length > 0);
  assert.ok(manifest.screenshots.length >= 3);
  for (const shot of manifest.screenshots) {
    const png = decodePng(readFileSync(path.join(site, shot.src)));
    assert.equal(`${png.width}x${png.height}`, shot.sizes, shot.src);
    assert.equal(shot.type, "image/png");
    assert.equal(shot.form_factor, "narrow");
    assert.ok(shot.label, shot.src);
  }
});

test("a screen reader hears the screen, the level, the paint, the win and the hint", async () => {
  const context = await web.browser.newContext(phone);
  const page = await open(context, web.server.url + "?seed=1&paused=1");
  await ready(page);
  const heard = () => page.evaluate(() => document.getElementById("speech").textContent);
  const named = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    const s = document.getElementById("speech");
    return { label: c.getAttribute("aria-label"), role: c.getAttribute("role"), live: s.getAttribute("aria-live") };
  });
  assert.deepEqual(named, { label: "Tumblo 3D game", role: "application", live: "polite" });
  assert.equal(await heard(), "Tumblo 3D. Tap to play level 1.");
  await run(page, "tap Play\nwait 0.5\n");
  assert.equal(await heard(), "Level 1. Painted 1 of 4.");
  const [first] = solution(shippedLevels, 1);
  await run(page, `swipe ${first}\nwait 0.6\n`);
  assert.match(await heard(), /^Painted [23] of 4\.$/);
  await run(page, "tap Hint\nwait 6\n");  // the house ad's rewarded video, then the hint
  assert.match(await heard(), /^Hint: swipe (up|down|left|right)\.$/);
  await run(page, solution(shippedLevels, 1).slice(1).map((d) => `swipe ${d}\nwait 0.6\n`).join("") + "wait 1\n");
  assert.equal(await heard(), "Level 1 solved in 2 swipes, 3 of 3 stars. Tumblo 3D. Tap to play level 2.");
  assert.deepEqual(consoleErrors(page), []);
  await context.close();
});

test("the player's reduced-motion setting reaches the game, and follows a change", async () => {
  const context = await web.browser.newContext({ ...phone, reducedMotion: "reduce" });
  const page = await open(context, web.server.url + "?seed=1");
  await ready(page);
  assert.equal((await page.evaluate(() => window.tumblo.dump())).reduced_motion, true);
  await page.emulateMedia({ reducedMotion: "no-preference" });
  await page.waitForFunction(() => window.tumblo.dump().reduced_motion === false);
  await context.close();
});
