// The browser build's budgets, measured in Debian's headless Chromium (make bench):
//   transfer: every served file gzipped (level 9), at most 500 KB in all;
//   load: page load to first frame, at most 2.5x a bare WebGL2 page (clear and present) on
//         the same server and browser, medians of alternating fresh first visits;
//   frame: CPU time of one frame (engine, game and GL calls) at rest and while the block
//         slides on a 14x14 level, from tumblo.run on simulated time.
// Prints one line per figure; exits 1 when a budget is exceeded.
import { readdirSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { gzipSync } from "node:zlib";

import { launch, open, phone, ready, serve, shippedLevels, site } from "../tests/web/support.mjs";

const kTransferBudget = 500 * 1000;
const kLoadRatioBudget = 2.5;
const kRounds = Number(process.env.TUMBLO_BENCH_ROUNDS || 7);

const bare = `<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,">
<style>html,body{margin:0;height:100%;overflow:hidden}canvas{width:100vw;height:100vh;display:block}</style></head>
<body><canvas id="c"></canvas><script>
const c = document.getElementById("c");
// The game's order: the context first, then the drawing buffer at CSS size x pixel ratio
// (SwiftShader makes a context on a large canvas far slower than a resize after it).
const gl = c.getContext("webgl2", { alpha: false, antialias: false });
c.width = Math.round(c.clientWidth * devicePixelRatio); c.height = Math.round(c.clientHeight * devicePixelRatio);
gl.viewport(0, 0, c.width, c.height);
gl.clearColor(0.11, 0.12, 0.15, 1); gl.clear(gl.COLOR_BUFFER_BIT);
window.firstFrame = new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
</script></body></html>`;

function files(folder, prefix = "") {
  return readdirSync(folder).flatMap((name) => {
    const full = path.join(folder, name);
    return statSync(full).isDirectory() ? files(full, prefix + name + "/") : [[prefix + name, full]];
  });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

let failed = false;
function report(name, value, unit, budget) {
  const over = budget !== undefined && value > budget;
  failed ||= over;
  const limit = budget === undefined ? "" : `  (budget ${budget}${unit}${over ? ": OVER" : ""})`;
  console.log(`${name.padEnd(34)} ${value.toFixed(unit === " B" ? 0 : 2)}${unit}${limit}`);
}

// Transfer size.
let total = 0;
for (const [name, full] of files(site)) {
  const bytes = gzipSync(readFileSync(full), { level: 9 }).length;
  total += bytes;
  report(`transfer ${name}`, bytes, " B");
}
report("transfer total (gzip)", total, " B", kTransferBudget);

// A 14x14 level of the shipped set, alone in a level file.
const big = readFileSync(shippedLevels, "utf8").split("\n").find((l) => l.startsWith("14\t14\t"));
const server = await serve(site, { "/bare.html": bare, "/big.txt": big + "\n" });
const browser = await launch();
try {
  // Load to first frame: fresh contexts (first visits), bare and game alternating.
  const bareTimes = [], gameTimes = [];
  for (let i = 0; i < kRounds; ++i) {
    for (const which of ["bare", "game"]) {
      const context = await browser.newContext({ ...phone, serviceWorkers: "block" });
      // The moment the game's ready promise resolves, whenever the test gets to ask.
      await context.addInitScript(() => {
        Object.defineProperty(window, "tumblo", {
          configurable: true,
          get() { return this.tumbloPage; },
          set(value) {
            this.tumbloPage = value;
            value.ready.then(() => { window.firstFrameAt = performance.now(); });
          },
        });
      });
      const page = await context.newPage();
      if (which === "bare") {
        await page.goto(server.url + "bare.html");
        bareTimes.push(await page.evaluate(() => window.firstFrame));
      } else {
        await page.goto(server.url + "?seed=1");
        gameTimes.push(await page.evaluate(() => window.tumblo.ready.then(() => window.firstFrameAt)));
      }
      await context.close();
    }
  }
  const bareMs = median(bareTimes), gameMs = median(gameTimes);
  if (process.env.TUMBLO_BENCH_VERBOSE) console.log({ bareTimes, gameTimes });
  report("load bare WebGL2 page", bareMs, " ms");
  report("load game to first frame", gameMs, " ms");
  report("load ratio game / bare", gameMs / bareMs, "x", kLoadRatioBudget);

  // Frame CPU time on a 14x14 board.
  const context = await browser.newContext(phone);
  const page = await open(context, server.url + "?seed=1&paused=1&levels=big.txt");
  await ready(page);
  const perFrame = (script, frames) => page.evaluate(async ([text, n]) => {
    const start = performance.now();
    await window.tumblo.run(text);
    return (performance.now() - start) / n;
  }, [script, frames]);
  await page.evaluate(() => window.tumblo.run("tap Play\nwait 1\n"));
  await perFrame("frames 50\n", 50);  // warm-up: shaders, glyphs, the allocator
  report("frame at rest, 14x14", await perFrame("frames 300\n", 300), " ms");
  // Each swipe takes 3 frames and the slide of up to 13 cells about 26 more.
  const slides = Array.from({ length: 10 }, (_, i) => `swipe ${["right", "down", "left", "up"][i % 4]}\nframes 27\n`).join("");
  report("frame while sliding, 14x14", await perFrame(slides, 300), " ms");
  await context.close();
} finally {
  await browser.close();
  await server.stop();
}
process.exit(failed ? 1 : 0);
