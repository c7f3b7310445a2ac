// The page's storage: preferences one localStorage key a value, the reminder schedule kept
// over a reload, a full storage losing nothing already stored, and a page whose storage is
// disabled (private mode) playing on defaults.
import assert from "node:assert/strict";
import { test } from "node:test";

import { open, phone, ready, run, servedWithBrowser, shippedLevels, solution } from "./support.mjs";

const web = servedWithBrowser();

const winLevelOne = "tap Play\n" + solution(shippedLevels, 1).map((d) => `swipe ${d}\nwait 0.5\n`).join("") + "wait 1\n";

test("one key a value, and the reminders survive a reload", async () => {
  const context = await web.browser.newContext(phone);
  const page = await open(context, web.server.url + "?seed=1&now=2026-05-02T12:00:00&paused=1");
  await ready(page);
  await run(page, winLevelOne);
  const stored = await page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
  assert.equal(stored["tumblo3d.pref.CurrentLevel"], "i:2");
  assert.equal(stored["tumblo3d.pref.LastLoginDay"], "s:2026_5_2");
  const schedule = JSON.parse(stored["tumblo3d.notifications"]);
  assert.equal(schedule.pending.length, 6);

  // A reload reads the same schedule back (the page offers no switch for it: it cannot
  // deliver reminders).
  const [before] = await run(page, "dump\n");
  await page.reload();
  await ready(page);
  const back = await page.evaluate(() => window.tumblo.dump());
  assert.equal(back.level, 2);
  assert.equal(back.notifications.length, 6);
  assert.deepEqual(back.notifications, before.notifications);
  assert.equal(back.errors, 0);
  await context.close();
});

test("a full localStorage loses nothing already stored", async () => {
  const context = await web.browser.newContext(phone);
  const page = await open(context, web.server.url + "?seed=2&paused=1");
  await ready(page);
  await run(page, winLevelOne);
  // Fill what is left of the origin's quota.
  await page.evaluate(() => {
    let chunk = "x".repeat(1 << 20);
    for (let i = 0; chunk.length > 0; ) {
      try {
        localStorage.setItem("filler" + i++, chunk);
      } catch (e) {
        chunk = chunk.slice(0, chunk.length >> 1);
      }
    }
  });
  const [full] = await run(page, "tap Set\nwait 0.5\ntap Sound\ntap Close\nwait 0.5\ndump\n");
  assert.equal(full.prefs.Sound, 0, "the value is kept in memory");
  assert.equal(full.errors, 1, "the refused write is logged once");
  assert.equal(await page.evaluate(() => localStorage.getItem("tumblo3d.pref.Sound")), null);

  await page.reload();
  await ready(page);
  const back = await page.evaluate(() => window.tumblo.dump());
  assert.equal(back.level, 2, "what was stored before is still there");
  assert.equal(back.prefs.Sound, 1, "the refused value was not");
  await context.close();
});

test("storage disabled: the page plays on defaults", async () => {
  const context = await web.browser.newContext(phone);
  await context.addInitScript(() => {
    Object.defineProperty(window, "localStorage", {
      get() { throw new DOMException("The user denied storage", "SecurityError"); },
    });
  });
  const page = await open(context, web.server.url + "?seed=3&paused=1");
  await ready(page);
  const [start, won] = await run(page, "dump\n" + winLevelOne + "dump\n");
  assert.deepEqual(start.screens, ["UIStart"]);
  assert.equal(start.level, 1);
  assert.equal(won.level, 2, "values live in memory for the visit");
  assert.equal(won.screens[0], "UIStart");
  assert.equal(won.errors, 2, "the preferences and the reminder schedule each say once that they cannot keep");
  await context.close();
});

test("values edited into nonsense read as absent, not as a crash", async () => {
  const context = await web.browser.newContext(phone);
  await context.addInitScript(() => {
    if (sessionStorage.getItem("seeded")) return;
    sessionStorage.setItem("seeded", "1");
    localStorage.setItem("tumblo3d.pref.CurrentLevel", "i:zz");
    localStorage.setItem("tumblo3d.pref.Sound", "s:0");  // a string where a number belongs
    localStorage.setItem("tumblo3d.notifications", "{not json");
  });
  const page = await open(context, web.server.url + "?seed=6&now=2026-05-02T12:00:00&paused=1");
  await ready(page);
  const state = await page.evaluate(() => window.tumblo.dump());
  assert.equal(state.level, 1);
  assert.equal(state.prefs.Sound, 1);
  assert.equal(state.notifications.length, 6, "a fresh schedule replaces the unreadable one");
  assert.equal(state.errors, 1, "the unreadable schedule is logged");
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("tumblo3d.notifications")));
  assert.equal(stored.pending.length, 6);
  await context.close();
});
