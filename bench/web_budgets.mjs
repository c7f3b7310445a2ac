// The browser build's budgets (make bench, or on its own: node bench/web_budgets.mjs),
// each figure printed beside its budget:
//   transfer: what a first visit receives, each file once as the server sends it
//         (bench/transfer.mjs): at most 500 KB;
//   load: page load to first frame in a fresh browser (cold), against a bare WebGL2 page
//         that clears and presents, on the same server and browser, in the same run:
//         Chromium and Firefox at most 2.5x the bare page, WebKit at most the larger of
//         4x the bare page and the bare page + 300 ms; medians of alternating rounds;
//   frame: CPU time of one frame (engine, game and GL calls) at rest and while the block
//         slides on a 14x14 level, from tumblo.run on simulated time (Chromium).
// The bare page is the game's page as far as the browser is concerned: the viewport tag,
// the canvas filling it, the game's context attributes (read from the game) and its
// drawing buffer (CSS size x pixel ratio). WebKit's software GL compiles a shader on its
// first draw, ~150 ms here, and keeps it in the machine's disk cache as on any start of a
// browser: one cache folder serves all of WebKit's fresh browsers, warmed by a round that
// is not counted.
//   TUMBLO_BENCH_ROUNDS (5), TUMBLO_BENCH_ENGINES (chromium,firefox,webkit),
//   TUMBLO_BENCH_VERBOSE=1 prints every round.
// Exits 1 when a budget is exceeded.
import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { launchEngine, removeHome } from "../tests/web/engines.mjs";
import { launch, open, phone, ready, serve, shippedLevels, site } from "../tests/web/support.mjs";
import { firstVisitTransfer } from "./transfer.mjs";

const kTransferBudget = 500 * 1000;
const kRounds = Number(process.env.TUMBLO_BENCH_ROUNDS || 5);
const kEngines = (process.env.TUMBLO_BENCH_ENGINES || "chromium,firefox,webkit").split(",");
const verbose = Boolean(process.env.TUMBLO_BENCH_VERBOSE);
// The load budget of an engine: the most the game may take, given the bare page's time.
const kLoadBudget = {
  chromium: (bare) => 2.5 * bare,
  firefox: (bare) => 2.5 * bare,
  webkit: (bare) => Math.max(4 * bare, bare + 300),
};
// Each engine's phone: WebKit's window cannot be narrower than its toolbar.
const kPage = {
  chromium: { width: 360, height: 640, scale: 3 },
  firefox: { width: 360, height: 640, scale: 3 },
  webkit: { width: 450, height: 800, scale: 2 },
};

const bare = `<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no, viewport-fit=cover">
<link rel="icon" href="data:,">
<style>html,body{margin:0;height:100%;overflow:hidden}canvas{position:absolute;width:100vw;height:100vh;height:100dvh;display:block}</style></head>
<body><canvas id="c"></canvas><script>
const c = document.getElementById("c");
const attributes = JSON.parse(new URLSearchParams(location.search).get("attributes") || "{}");
// The game's order: the context first, then the drawing buffer at CSS size x pixel ratio
// (SwiftShader makes a context on a large canvas far slower than a resize after it).
const gl = c.getContext("webgl2", attributes);
c.width = Math.round(c.clientWidth * devicePixelRatio); c.height = Math.round(c.clientHeight * devicePixelRatio);
gl.viewport(0, 0, c.width, c.height);
gl.clearColor(0.11, 0.12, 0.15, 1); gl.clear(gl.COLOR_BUFFER_BIT);
requestAnimationFrame(() => performance.mark("tumblo-first-frame"));
</script></body></html>`;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

let failed = false;
function report(name, value, unit, budget) {
  const over = budget !== undefined && value > budget;
  failed ||= over;
  const digits = unit === " B" ? 0 : unit === "x" ? 2 : 1;
  const limit = budget === undefined ? "" : `  (budget ${budget.toFixed(digits)}${unit}${over ? ": OVER" : ""})`;
  console.log(`${name.padEnd(40)} ${value.toFixed(digits).padStart(9)}${unit}${limit}`);
}

// The page's marks, once its first frame is shown (ms from the start of navigation).
const kMarks = () => new Promise((resolve) => {
  const look = () => {
    const at = (name) => performance.getEntriesByName("tumblo-" + name)[0]?.startTime;
    if (at("first-frame") !== undefined) resolve({ frame: at("first-frame"), runtime: at("runtime"), started: at("started") });
    else setTimeout(look, 10);
  };
  look();
});

// One cold load in a fresh browser: the marks of the page at `url`.
async function coldLoad(engineName, url, options) {
  const engine = await launchEngine(engineName, options);
  try {
    const page = await engine.newPage(kPage[engineName]);
    await page.goto(url);
    const marks = await page.evaluate(kMarks);
    await page.close();
    return marks;
  } finally {
    await engine.close();
  }
}

async function loadBudget(server, engineName) {
  const shaderCache = engineName === "webkit" ? mkdtempSync(path.join(tmpdir(), "tumblo-shaders-")) : undefined;
  try {
    // The game's context attributes, for the bare page; this round is not counted.
    const engine = await launchEngine(engineName, { shaderCache });
    let attributes;
    try {
      const page = await engine.newPage(kPage[engineName]);
      await page.goto(server.url + "?seed=1");
      await page.evaluate(() => window.tumblo.ready);
      attributes = await page.evaluate(() => {
        const a = document.getElementById("canvas").getContext("webgl2").getContextAttributes();
        return { alpha: a.alpha, antialias: a.antialias, depth: a.depth, stencil: a.stencil, premultipliedAlpha: a.premultipliedAlpha };
      });
      await page.close();
    } finally {
      await engine.close();
    }
    const bareUrl = server.url + "bare.html?" + new URLSearchParams({ attributes: JSON.stringify(attributes) });
    await coldLoad(engineName, bareUrl, { shaderCache });

    const bareTimes = [], gameTimes = [], startTimes = [];
    for (let i = 0; i < kRounds; ++i) {
      bareTimes.push((await coldLoad(engineName, bareUrl, { shaderCache })).frame);
      const game = await coldLoad(engineName, server.url + "?seed=1", { shaderCache });
      gameTimes.push(game.frame);
      startTimes.push(game.started - game.runtime);
    }
    if (verbose) console.log(engineName, { attributes, bareTimes, gameTimes, startTimes });
    const bareMs = median(bareTimes), gameMs = median(gameTimes);
    report(`load ${engineName}: bare WebGL2 page`, bareMs, " ms");
    report(`load ${engineName}: game to first frame`, gameMs, " ms", kLoadBudget[engineName](bareMs));
    report(`load ${engineName}: of which the start`, median(startTimes), " ms");
    report(`load ${engineName}: game / bare`, gameMs / bareMs, "x");
  } finally {
    if (shaderCache) await removeHome(shaderCache);  // the browser may still be writing to it
  }
}

async function frameBudget(server) {
  const browser = await launch();
  try {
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
    report("frame at rest, 14x14 (chromium)", await perFrame("frames 300\n", 300), " ms");
    // Each swipe takes 3 frames and the slide of up to 13 cells about 26 more.
    const slides = Array.from({ length: 10 }, (_, i) => `swipe ${["right", "down", "left", "up"][i % 4]}\nframes 27\n`).join("");
    report("frame while sliding, 14x14 (chromium)", await perFrame(slides, 300), " ms");
    await context.close();
  } finally {
    await browser.close();
  }
}

const transfer = firstVisitTransfer(site);
for (const [name, bytes] of transfer.files) report(`transfer ${name}`, bytes, " B");
report("transfer of a first visit (gzip)", transfer.total, " B", kTransferBudget);

// A 14x14 level of the shipped set, alone in a level file.
const big = readFileSync(shippedLevels, "utf8").split("\n").find((l) => l.startsWith("14\t14\t"));
const server = await serve(site, { "/bare.html": bare, "/big.txt": big + "\n" });
try {
  for (const engineName of kEngines) await loadBudget(server, engineName);
  await frameBudget(server);
} finally {
  await server.stop();
}
process.exit(failed ? 1 : 0);
