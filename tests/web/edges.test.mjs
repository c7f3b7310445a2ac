// Smooth edges in the browser: the game asks for an antialiased WebGL2 canvas, and the
// browser (SwiftShader here) multisamples it.
import assert from "node:assert/strict";
import { test } from "node:test";

import { open, phone, ready, servedWithBrowser } from "./support.mjs";

const web = servedWithBrowser();

test("the canvas is multisampled", async () => {
  const context = await web.browser.newContext(phone);
  const page = await open(context, web.server.url);
  await ready(page);
  const gl = await page.evaluate(() => {
    const context = document.getElementById("canvas").getContext("webgl2");
    return { antialias: context.getContextAttributes().antialias, samples: context.getParameter(context.SAMPLES) };
  });
  assert.equal(gl.antialias, true);
  assert.ok(gl.samples >= 2, `${gl.samples} samples a pixel`);
  await context.close();
});
