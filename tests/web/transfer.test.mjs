// The transfer budget's count (bench/transfer.mjs): every file of a first visit once, as
// sent, and nothing that is only another form of one (the compressed copies) or that a
// first visit never fetches (the manifest's screenshots).
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { test } from "node:test";
import { gzipSync } from "node:zlib";

import { firstVisitTransfer } from "../../bench/transfer.mjs";

test("each file of a first visit once, by the size the server sends", () => {
  const site = mkdtempSync(path.join(tmpdir(), "tumblo-transfer-"));
  mkdirSync(path.join(site, "icons"));
  mkdirSync(path.join(site, "screenshots"));
  const page = "<!doctype html>" + " ".repeat(300);
  const worker = 'const FILES = [\n  "index.html",\n  "game.js",\n  "icons/icon.png",\n  "game.js",\n];\n';
  const write = (name, data) => writeFileSync(path.join(site, name), data);
  write("index.html", page);
  write("game.js", "x".repeat(5000));
  write("game.js.gz", Buffer.alloc(40));  // the copy make web laid: what is sent
  write("game.js.br", Buffer.alloc(30));
  write("icons/icon.png", Buffer.alloc(700));
  write("screenshots/start.png", Buffer.alloc(90000));
  write("sw.js", worker);

  const { files, total } = firstVisitTransfer(site);
  const sizes = Object.fromEntries(files);
  assert.deepEqual(Object.keys(sizes).sort(), ["game.js", "icons/icon.png", "index.html", "sw.js"]);
  assert.equal(files.length, 4, "a file listed twice counts once");
  assert.equal(sizes["game.js"], 40);
  assert.equal(sizes["icons/icon.png"], 700);
  const gz = (text) => gzipSync(Buffer.from(text), { level: 9 }).length;
  assert.equal(sizes["index.html"], gz(page));
  assert.equal(sizes["sw.js"], gz(worker));
  assert.equal(total, 40 + 700 + gz(page) + gz(worker));
});
