// The scripts of the native play-flow, settings and hint tests, for the page to run with
// paused=1 beside tumblo3d --headless --script: both must give the same dumps, times
// included. Shared by the Chromium test and the test of every engine.
import assert from "node:assert/strict";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { runNative, shippedLevels, solution } from "./support.mjs";

// A two-row corridor: a slide along row 0 never solves it, so the play screen stays.
function corridorLevels() {
  const cells = [];
  for (let y = 0; y < 2; ++y) for (let x = 0; x < 10; ++x) cells.push(`${x}-${y}-${x === 0 && y === 0 ? 2 : 0}`);
  return `10\t2\t${cells.join("_")}\n`;
}

const levelOne = solution(shippedLevels, 1).map((d) => `swipe ${d}`);
export const cases = [
  {
    name: "winning level 1",
    options: { seed: "7", now: "2026-03-01T10:00:00" },
    script: "dump\ntap Play\ndump\n" + levelOne.map((l) => l + "\nwait 0.5\n").join("") + "wait 1\ndump\ntap Play\ndump\n",
  },
  {
    name: "at most two swipes wait while the block slides",
    options: { seed: "1", now: "2026-03-01T10:00:00", levels: "corridor.txt" },
    script: "tap Play\nswipe right\ndump\nswipe left\nswipe right\nswipe left\nwait 2\ndump\n",
  },
  {
    name: "restart puts the level back",
    options: { seed: "2", now: "2026-03-01T10:00:00", levels: "corridor.txt" },
    script: "tap Play\nswipe right\nwait 1\ndump\ntap Restart\nwait 0.5\ndump\n",
  },
  {
    name: "the designer records the board in play",
    options: { seed: "8", now: "2026-07-14T09:05:03", levels: "open.txt", designer: "1" },
    script: "tap Play\nswipe right\nwait 0.5\ntap AddLevel\ntap StoreLevel\ndump\ntap NextLevel\nwait 0.5\ndump\n",
    // Stored in the page's data folder without an error, as on the desktop.
    check: (dumps) => assert.ok(dumps[0].recorded === 1 && dumps[1].errors === 0),
  },
  {
    name: "the sound switch from the start screen",
    options: { seed: "3", now: "2026-04-01T09:30:00" },
    script: "tap Set\nwait 0.5\ndump\ntap Sound\ntap Close\nwait 0.2\ntap Set\nwait 0.5\ntap Close\ndump\n" +
      "tap Set\nwait 0.5\ntap Sound\ntap Close\ntap Play\ndump\n",
  },
  {
    name: "the tutorial stays through a touch on level 1",
    options: { seed: "5", now: "2026-05-02T12:00:00" },
    script: "dump\ntap Play\nwait 4\ndump\ntouch down 540 1200\ndump\ntouch up\nwait 3\ndump\n",
  },
];

// Level files of the cases, served beside the page and written for the native run.
export const levelFiles = { "corridor.txt": corridorLevels(), "open.txt": "3\t2\t0-0-2_1-0-0_2-0-0_0-1-0_1-1-0_2-1-0\n" };

// The level files as the test server serves them.
export const servedLevelFiles = Object.fromEntries(Object.entries(levelFiles).map(([n, t]) => ["/" + n, t]));

// The level files written for the native runs: name -> path.
export function writeNativeLevelFiles() {
  const folder = mkdtempSync(path.join(tmpdir(), "tumblo-web-"));
  const files = {};
  for (const [name, text] of Object.entries(levelFiles)) {
    files[name] = path.join(folder, name);
    writeFileSync(files[name], text);
  }
  return files;
}

// The page's query for a case: its options and paused=1.
export const pageQuery = (c) => "?" + new URLSearchParams({ ...c.options, paused: "1" });

// The native dumps of a case.
export function nativeDumps(c, nativeFiles) {
  const args = [];
  for (const [name, value] of Object.entries(c.options)) {
    if (name === "designer") args.push("--designer");
    else args.push(`--${name}`, name === "levels" ? nativeFiles[value] : value);
  }
  return runNative(c.script, args);
}

// The settings popup is laid out apart on purpose (the page offers fewer rows: the browser's
// settings test), so its layout is left out of the comparison while it is open.
const timeless = (dumps) =>
  dumps.map(({ time, ...rest }) => {
    if (rest.screens?.[0] === "UISet") delete rest.layout;
    return rest;
  });

// The page's dumps against the native ones.
export function assertSameDumps(c, web, native) {
  assert.ok(native.length > 0);
  assert.deepEqual(timeless(web), timeless(native));
  // With the page held, the run starts where a native run starts: the times agree too.
  assert.deepEqual(web.map((d) => d.time), native.map((d) => d.time));
  c.check?.(web);
}
