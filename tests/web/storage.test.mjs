// The page's storage: preferences one localStorage key a value, the reminder schedule kept
// over a reload, a full storage losing nothing already stored, and a page whose storage is
// disabled (private mode) playing on defaults, reads that fail taken for no value never,
// and a level file's own keys.
import assert from "node:assert/strict";
import { test } from "node:test";

import { open, phone, ready, run, servedWithBrowser, shippedLevels, solution } from "./support.mjs";

// A level file of its own: one level won by one swipe right.
const oneSwipe = "2\t1\t0-0-2_1-0-0\n";
const web = servedWithBrowser({ "/one.txt": oneSwipe });

// The standard 64-bit FNV-1a of a text's UTF-8 bytes, 16 hex digits.
function fnv1a(text) {
  let hash = 14695981039346656037n;
  for (const byte of new TextEncoder().encode(text)) {
    hash ^= BigInt(byte);
    hash = (hash * 1099511628211n) & 0xffffffffffffffffn;
  }
  return hash.toString(16).padStart(16, "0");
}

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
  assert.equal(won.errors, 1, "the preferences say once that the storage cannot be read, and store nothing");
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

test("a read that fails during a win is no value: the stars stored stay", async () => {
  const context = await web.browser.newContext(phone);
  await context.addInitScript(() => {
    if (!sessionStorage.getItem("seeded")) {
      sessionStorage.setItem("seeded", "1");
      localStorage.setItem("tumblo3d.pref.LevelStars", "s:3333");
      localStorage.setItem("tumblo3d.pref.CurrentLevel", "i:5");
    }
    // Once the page has read its values, every read of a preference throws.
    const getItem = Storage.prototype.getItem;
    Storage.prototype.getItem = function (key) {
      if (window.failReads && String(key).startsWith("tumblo3d.pref.")) throw new DOMException("busy", "UnknownError");
      return getItem.call(this, key);
    };
  });
  const page = await open(context, web.server.url + "?seed=7&paused=1");
  await ready(page);
  await page.evaluate(() => { window.failReads = true; });
  const moves = solution(shippedLevels, 5).map((d) => `swipe ${d}\nwait 0.5\n`).join("");
  const [won] = await run(page, "tap Play\n" + moves + "wait 1\ndump\n");
  assert.equal(won.level, 6);
  await page.evaluate(() => { window.failReads = false; });
  const after = await page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
  assert.match(after["tumblo3d.pref.LevelStars"], /^s:3333[0-3]$/, "the stars before the win are kept");
  assert.equal(after["tumblo3d.pref.CurrentLevel"], "i:6");
  assert.ok(won.errors >= 1, "the failed reads are logged");
  await context.close();
});

test("a levels= URL keeps its progress under keys of its own", async () => {
  const context = await web.browser.newContext(phone);
  const page = await open(context, web.server.url + "?seed=8&paused=1&levels=one.txt");
  await ready(page);
  const [won] = await run(page, "tap Play\nswipe right\nwait 1\ndump\n");
  assert.equal(won.screens[0], "UIStart");
  const stored = await page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
  const prefix = fnv1a(oneSwipe) + ".";
  assert.equal(stored[prefix + "tumblo3d.pref.CurrentLevel"], "i:1", "after its one level, the first again");
  assert.equal(stored[prefix + "tumblo3d.pref.LevelStars"], "s:3");
  assert.ok(prefix + "tumblo3d.notifications" in stored);
  assert.equal(stored["tumblo3d.pref.CurrentLevel"], undefined, "the player's own keys are not touched");
  assert.equal(stored["tumblo3d.pref.LevelStars"], undefined);
  await context.close();
});
