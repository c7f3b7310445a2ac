// The page on a phone over time: Web Audio resumed by the first touch, and a hidden page
// (tab switched, phone locked) running no frames and holding its audio until shown again.
import assert from "node:assert/strict";
import { test } from "node:test";

import { decodePng } from "./png.mjs";
import { consoleErrors, open, phone, ready, servedWithBrowser, setHidden, tap } from "./support.mjs";

const web = servedWithBrowser();

test("audio starts with the first touch; a hidden page pauses frames and audio", async () => {
  const context = await web.browser.newContext(phone);
  const page = await open(context, web.server.url + "?seed=5");
  await ready(page);
  const audio = () => page.evaluate(() => window.Module.tumbloAudio.context?.state ?? "none");
  const time = () => page.evaluate(() => window.tumblo.dump().time);
  // No context before the first touch: it would only wait, suspended, for a gesture.
  assert.equal(await audio(), "none");

  await tap(page, { x: 180, y: 0.8 * 640 });  // TAP TO PLAY
  await page.waitForFunction(() => window.Module.tumbloAudio.context?.state === "running");
  await page.waitForFunction(() => {
    const d = window.tumblo.dump();
    (window.heard ||= []).push(...d.sounds);  // each dump takes the sounds since the last
    return d.screens[0] === "UIPlay";
  });
  const [click] = await page.evaluate(() => window.heard);
  assert.equal(click, "Click", "the tap's click counts, whether or not the audio ran yet");

  await setHidden(page, true);
  await page.waitForFunction(() => window.Module.tumbloAudio.context.state === "suspended");
  const hiddenAt = await time();
  await page.waitForTimeout(400);
  assert.equal(await time(), hiddenAt, "no frame while hidden");

  await setHidden(page, false);
  await page.waitForFunction(() => window.Module.tumbloAudio.context.state === "running");
  await page.waitForFunction((t) => window.tumblo.dump().time > t + 0.1, hiddenAt);
  // The time away is no frame: the clock goes on from where it stopped.
  assert.ok((await time()) - hiddenAt < 1.0);
  assert.deepEqual(consoleErrors(page), []);
  await context.close();
});

test("a lost drawing context comes back with the game drawn again", async () => {
  const context = await web.browser.newContext(phone);
  const page = await open(context, web.server.url + "?seed=6");
  await ready(page);
  const yellow = async () => {
    const shot = decodePng(await page.screenshot());
    return shot.count("#FFD439", 0.75, 0.85, 0.2, 0.8);  // the Play button
  };
  assert.ok((await yellow()) > 50000);
  await page.evaluate(() => {
    window.loseContext = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
    window.loseContext.loseContext();
  });
  await page.waitForFunction(() => document.getElementById("canvas").getContext("webgl2").isContextLost());
  await page.evaluate(() => window.loseContext.restoreContext());
  await page.waitForFunction(() => !document.getElementById("canvas").getContext("webgl2").isContextLost());
  await page.waitForTimeout(300);
  assert.ok((await yellow()) > 50000, "the Play button is drawn again");
  const state = await page.evaluate(() => window.tumblo.dump());
  assert.equal(state.errors, 0);
  assert.deepEqual(consoleErrors(page), []);
  await context.close();
});
