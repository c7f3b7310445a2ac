// make serve's server (scripts/serve-web): the compressed copies sent as they are with the
// file's own type, the coding chosen by what the browser accepts, nothing outside the
// served folder, and the game starting in Chromium from it.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, mkdirSync, readFileSync, symlinkSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { brotliDecompressSync, gunzipSync } from "node:zlib";

import { consoleErrors, launch, open, phone, ready, root, site } from "./support.mjs";

// Starts the server on a free port of the folder; resolves with its address.
function startServer(folder) {
  const server = spawn("python3", [path.join(root, "scripts/serve-web"), "--port", "0", folder], {
    stdio: ["ignore", "pipe", "pipe"],
  });
  return new Promise((resolve, reject) => {
    let out = "";
    server.stdout.on("data", (d) => {
      out += d;
      const found = /http:\/\/([\d.]+):(\d+)\//.exec(out);
      if (found) resolve({ process: server, url: found[0], port: Number(found[2]) });
    });
    server.on("exit", (code) => reject(new Error(`serve-web exited ${code}`)));
  });
}

// One raw request (no decoding on our side): status, headers, body bytes.
function get(port, target, headers = {}, method = "GET") {
  return new Promise((resolve, reject) => {
    const r = request({ host: "127.0.0.1", port, path: target, method, headers }, (response) => {
      const chunks = [];
      response.on("data", (c) => chunks.push(c));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    r.on("error", reject);
    r.end();
  });
}

let served, walled;
before(async () => {
  served = await startServer(site);
  // A folder of our own with a secret beside it and links that lead out of it.
  const outside = mkdtempSync(path.join(tmpdir(), "tumblo-serve-"));
  mkdirSync(path.join(outside, "site"));
  writeFileSync(path.join(outside, "site/index.html"), "<!doctype html>");
  writeFileSync(path.join(outside, "secret.txt"), "secret");
  symlinkSync(path.join(outside, "secret.txt"), path.join(outside, "site/link.txt"));
  symlinkSync(outside, path.join(outside, "site/up"));
  walled = await startServer(path.join(outside, "site"));
});
after(() => {
  served?.process.kill();
  walled?.process.kill();
});

const cases = [
  { file: "tumblo3d.wasm", accept: "gzip, deflate, br", coding: "br", type: "application/wasm" },
  { file: "tumblo3d.wasm", accept: "gzip", coding: "gzip", type: "application/wasm" },
  { file: "tumblo3d.data", accept: "br;q=0, gzip;q=0.8", coding: "gzip", type: "application/octet-stream" },
  { file: "tumblo3d.js", accept: "*", coding: "br", type: "text/javascript; charset=utf-8" },
  { file: "index.html", target: "/", accept: "identity", coding: undefined, type: "text/html; charset=utf-8" },
  { file: "manifest.webmanifest", accept: undefined, coding: undefined, type: "application/manifest+json" },
  { file: "icons/icon-192.png", accept: "gzip, br", coding: undefined, type: "image/png" },
];

test("each file with the best coding the browser takes, and its own type", async () => {
  for (const c of cases) {
    const headers = c.accept === undefined ? {} : { "accept-encoding": c.accept };
    const r = await get(served.port, c.target || "/" + c.file, headers);
    const what = `${c.file} for "${c.accept}"`;
    assert.equal(r.status, 200, what);
    assert.equal(r.headers["content-type"], c.type, what);
    assert.equal(r.headers["content-encoding"], c.coding, what);
    assert.equal(r.headers.vary, "Accept-Encoding", what);
    assert.equal(Number(r.headers["content-length"]), r.body.length, what);
    const body = c.coding === "br" ? brotliDecompressSync(r.body) : c.coding === "gzip" ? gunzipSync(r.body) : r.body;
    assert.ok(body.equals(readFileSync(path.join(site, c.file))), what);
  }
  const head = await get(served.port, "/tumblo3d.wasm", { "accept-encoding": "gzip" }, "HEAD");
  assert.equal(head.headers["content-encoding"], "gzip");
  assert.equal(head.body.length, 0);
  // The worker installing checks the files the page has just fetched: unchanged, no body.
  const since = { "if-modified-since": head.headers["last-modified"], "accept-encoding": "gzip" };
  const again = await get(served.port, "/tumblo3d.wasm", since);
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  const older = { "if-modified-since": "Thu, 01 Jan 1970 00:00:00 GMT" };
  assert.equal((await get(served.port, "/tumblo3d.wasm", older)).status, 200);
  assert.equal((await get(served.port, "/tumblo3d.wasm", { "if-modified-since": "garbage" })).status, 200);
});

test("nothing outside the served folder, however the path is written", async () => {
  const targets = ["/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt", "/up/secret.txt", "/link.txt",
    "/%5c..%5csecret.txt", "/index.html%00.png", "..%2f..%2fsecret.txt", "/nothing.html", "/%ff"];
  for (const target of targets) {
    const r = await get(walled.port, target);
    assert.equal(r.status, 404, target);
    assert.ok(!r.body.toString().includes("secret"), target);
  }
  assert.equal((await get(walled.port, "/")).status, 200);
});

test("the game starts from it, its program compressed", async () => {
  const browser = await launch();
  try {
    const context = await browser.newContext(phone);
    const page = await open(context, served.url + "?seed=1");
    const wasm = page.waitForResponse(/tumblo3d\.wasm$/);
    await ready(page);
    const response = await wasm.catch(() => null);
    if (response) assert.match(response.headers()["content-encoding"] || "", /^(br|gzip)$/);
    assert.deepEqual(consoleErrors(page), []);
    await context.close();
  } finally {
    await browser.close();
  }
});
