// What a first visit to the page receives, each file once: the files of the offline
// worker's list (the page, its script, the program, the data, the manifest and icons) and
// the worker itself, each as the server sends it: its gzip copy where make web made one,
// else the file itself (the icons are compressed already). The Brotli copies are the same
// files sent another way, and the manifest's screenshots are fetched only by a browser
// offering to install the page: neither is counted.
import { existsSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { gzipSync } from "node:zlib";

// The worker's list of files, from its source as the build wrote it.
export function workerFiles(site) {
  const worker = readFileSync(path.join(site, "sw.js"), "utf8");
  const list = /const FILES = (\[[^\]]*\]);/.exec(worker);
  if (!list) throw new Error(`${site}/sw.js has no file list`);
  return JSON.parse(list[1].replace(/,\s*\]$/, "]"));
}

// [[name, bytes sent]] and their total.
export function firstVisitTransfer(site) {
  const files = [...new Set([...workerFiles(site), "sw.js"])].map((name) => {
    const full = path.join(site, name);
    const copy = full + ".gz";
    if (existsSync(copy)) return [name, statSync(copy).size];
    if (/\.png$/.test(name)) return [name, statSync(full).size];
    return [name, gzipSync(readFileSync(full), { level: 9 }).length];
  });
  return { files, total: files.reduce((sum, [, bytes]) => sum + bytes, 0) };
}
