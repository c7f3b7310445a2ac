// Web Audio on a phone: the context is made by the first touch and resumed by any touch
// from any state but running (iOS's "interrupted" after a call); the first touch's click
// sounds even when the context is still resuming (Firefox), while a sound asked for long
// before any context runs never bursts out later.
import assert from "node:assert/strict";
import { test } from "node:test";

import { open, phone, ready, servedWithBrowser, tap } from "./support.mjs";

const web = servedWithBrowser();

// Counts the buffer sources started, by clip length, and lets a test hold the context's
// resume as a slow browser does.
function recordStarts() {
  window.started = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    window.started.push(this.buffer.length);
    return start.apply(this, args);
  };
  window.resumeDelay = 0;
  const resume = AudioContext.prototype.resume;
  AudioContext.prototype.resume = function () {
    window.resumeCalls = (window.resumeCalls || 0) + 1;
    return new Promise((r) => setTimeout(r, window.resumeDelay)).then(() => resume.call(this));
  };
}

async function page(query = "?seed=5") {
  const context = await web.browser.newContext(phone);
  await context.addInitScript(recordStarts);
  const p = await open(context, web.server.url + query);
  await ready(p);
  return p;
}

test("the first touch's click plays once a slowly resuming context runs", async () => {
  const p = await page();
  // The context is made by the touch, suspended, and takes 400 ms to resume.
  await p.evaluate(() => {
    window.resumeDelay = 400;
    const make = Module.tumbloAudio.make;
    Module.tumbloAudio.make = () => {
      const fresh = !Module.tumbloAudio.context;
      const context = make();
      if (fresh) context.suspend();
      return context;
    };
  });
  await tap(p, { x: 180, y: 0.8 * 640 });  // TAP TO PLAY: its click is asked for at once
  await p.waitForFunction(() => window.tumblo.dump().screens[0] === "UIPlay");
  await p.waitForFunction(() => window.Module.tumbloAudio.context.state === "running");
  await p.waitForFunction(() => window.started.length > 0);
  await p.waitForTimeout(200);
  assert.equal((await p.evaluate(() => window.started)).length, 1, "the click, once");
  await p.context().close();
});

test("a touch resumes a context in any state but running", async () => {
  const p = await page();
  await tap(p, { x: 20, y: 20 });  // makes the context
  await p.waitForFunction(() => window.Module.tumbloAudio.context?.state === "running");
  for (const state of ["suspended", "interrupted"]) {
    const calls = await p.evaluate((s) => {
      const context = Module.tumbloAudio.context;
      Object.defineProperty(context, "state", { configurable: true, get: () => s });
      return window.resumeCalls || 0;
    }, state);
    await tap(p, { x: 20, y: 20 });
    assert.ok((await p.evaluate(() => window.resumeCalls)) > calls, `resumed from "${state}"`);
  }
  await p.evaluate(() => { delete Module.tumbloAudio.context.state; });
  const calls = await p.evaluate(() => window.resumeCalls);
  await tap(p, { x: 20, y: 20 });
  assert.equal(await p.evaluate(() => window.resumeCalls), calls, "a running context is left alone");
  await p.context().close();
});

test("a sound asked for while no touch has woken the audio is not kept for later", async () => {
  const p = await page("?seed=5&paused=1");
  // Play's click on simulated time, before any touch: no context, nothing kept.
  await p.evaluate(() => window.tumblo.run("tap Play\nwait 0.5\n"));
  assert.equal(await p.evaluate(() => window.Module.tumbloAudio.context), null);
  await tap(p, { x: 20, y: 20 });
  await p.waitForFunction(() => window.Module.tumbloAudio.context?.state === "running");
  await p.waitForTimeout(300);
  assert.deepEqual(await p.evaluate(() => window.started), []);
  await p.context().close();
});
