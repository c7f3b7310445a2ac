// The page around the game: query parameters in, window.tumblo out, the loading screen and
// the failure sentence, the canvas laid out for a phone, the audio woken by the first
// touch, and the offline worker.
(function () {
  "use strict";

  var canvas = document.getElementById("canvas");
  var messageBox = document.getElementById("message");
  var loading = document.getElementById("loading");
  var params = new URLSearchParams(location.search);
  var lastFailure = "";
  var started = false;

  var resolveReady, rejectReady;
  var ready = new Promise(function (resolve, reject) {
    resolveReady = resolve;
    rejectReady = reject;
  });
  // A failed start is reported once, on the page and in the console, not again as an
  // unhandled rejection.
  ready.catch(function () {});

  // A failed start: the console gets the technical line, the page what a player can act
  // on (`sentence`; without one, the line itself: a bad parameter is the caller's to mend).
  // `ready` rejects with what the page shows. The first failure is the one that counts.
  var failed = false;
  function fail(line, sentence) {
    if (lastFailure !== line) console.error(line);
    lastFailure = line;
    if (failed) return;
    failed = true;
    var shown = sentence || line;
    messageBox.textContent = shown;
    loading.classList.add("failed");
    loading.classList.remove("gone");
    canvas.style.display = "none";
    rejectReady(new Error(shown));
  }
  var kNoWebGL = "This browser cannot show Tumblo 3D: WebGL2 is turned off.";
  var kNoWasm = "This browser cannot run Tumblo 3D: it has no WebAssembly.";
  var kNotLoaded = "Tumblo 3D could not be downloaded. Check the connection, then reload the page.";
  var kStopped = "Tumblo 3D stopped while starting. Reload the page to try again.";
  var kStoppedLater = "Tumblo 3D stopped. Reload the page to go on.";

  // The glue script failing to arrive (offline on a first visit, a server error).
  window.addEventListener("error", function (e) {
    if (!started && e.target && e.target.tagName === "SCRIPT") fail("tumblo3d: cannot load " + e.target.src, kNotLoaded);
  }, true);

  // A fault inside the running game (a memory access out of bounds, an exception no frame
  // caught) leaves the program half-way through what it was doing: nothing runs in it
  // after that. The player reads that the game stopped; the console, and the caller of a
  // call that faulted, get the fault with the program's stack (its function numbers are
  // named in build-web-tree/out/tumblo3d.js.symbols).
  var halted = "";
  var inFrame = false;
  function halt(e) {
    if (!halted) {
      var name = e && e.name ? String(e.name) : "Error";
      var head = name + ": " + String(e && e.message !== undefined ? e.message : e);
      var stack = e && e.stack ? String(e.stack) : "";
      if (stack.indexOf(head) === 0) stack = stack.slice(head.length).replace(/^\n/, "");
      halted = "tumblo3d: the game stopped: " + head + (stack ? "\n" + stack : "");
      fail(halted, kStoppedLater);
    }
    return new Error(halted);
  }
  // Every call into the game once it runs.
  function call(name, returnType, argTypes, args) {
    if (halted) throw new Error(halted);
    try {
      return Module.ccall(name, returnType, argTypes, args);
    } catch (e) {
      throw halt(e);
    }
  }
  // A frame that throws ends the browser's frame callback with it; a trap anywhere else
  // (an input callback) reaches the window uncaught.
  window.addEventListener("error", function (e) {
    if (started && (inFrame || (typeof WebAssembly === "object" && e.error instanceof WebAssembly.RuntimeError))) {
      inFrame = false;
      halt(e.error || e.message);
    }
  });

  // The loading bar: the bytes of the program and its data (their sizes are written in at
  // make web) up to nine tenths, the rest once the program runs. The loading screen goes
  // with the first frame.
  var fill = document.getElementById("fill");
  var bar = document.getElementById("bar");
  function showProgress(share) {
    var percent = Math.round(100 * Math.min(1, share));
    fill.style.width = percent + "%";
    bar.setAttribute("aria-valuenow", String(percent));
  }
  var kBytes = { wasm: Number("@WASM_BYTES@") || 1, data: Number("@DATA_BYTES@") || 1 };
  var received = { wasm: 0, data: 0 };
  function showDownload() {
    showProgress(0.05 + 0.85 * (received.wasm + received.data) / (kBytes.wasm + kBytes.data));
  }
  showProgress(0.05);

  // The program and its data are asked for at once, with the glue script (preloaded by the
  // page): the program compiles while it arrives, and the glue, which would only then ask
  // for them, runs once the data is here and takes it from Module.getPreloadedPackage.
  function download(file, part, type) {
    return fetch(file, { credentials: "same-origin" }).then(function (response) {
      if (!response.ok) throw new Error(file + ": " + response.status + " " + response.statusText);
      if (!response.body || typeof ReadableStream !== "function") return response;
      var reader = response.body.getReader();
      return new Response(new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (chunk) {
            if (chunk.done) return controller.close();
            received[part] += chunk.value.byteLength;
            showDownload();
            controller.enqueue(chunk.value);
          });
        }
      }), { headers: { "Content-Type": type } });
    });
  }
  var program = typeof WebAssembly !== "object" ? Promise.reject(new Error("no WebAssembly")) :
    download("tumblo3d.wasm", "wasm", "application/wasm").then(function (response) {
      if (typeof WebAssembly.compileStreaming === "function") return WebAssembly.compileStreaming(response);
      return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
    });
  program.catch(function (e) {
    if (typeof WebAssembly !== "object") fail("tumblo3d: this browser has no WebAssembly", kNoWasm);
    else fail("tumblo3d: cannot load tumblo3d.wasm (" + e.message + ")", kNotLoaded);
  });
  var gameData = null;
  download("tumblo3d.data", "data", "application/octet-stream").then(function (response) {
    return response.arrayBuffer();
  }).then(function (bytes) {
    gameData = bytes;
    var glue = document.createElement("script");
    glue.src = "tumblo3d.js";
    document.body.appendChild(glue);
  }, function (e) {
    fail("tumblo3d: cannot load tumblo3d.data (" + e.message + ")", kNotLoaded);
  });

  // screen=WxH fixes the drawing buffer: the canvas keeps its shape, as large as the
  // safe area lets it, centred in it. Otherwise it fills the safe area (the style sheet).
  var fixed = /^(\d+)x(\d+)$/.exec(params.get("screen") || "");
  function layout() {
    if (!fixed) return;
    var inset = getComputedStyle(document.getElementById("safe"));
    var top = parseFloat(inset.paddingTop) || 0, left = parseFloat(inset.paddingLeft) || 0;
    var width = window.innerWidth - left - (parseFloat(inset.paddingRight) || 0);
    var height = window.innerHeight - top - (parseFloat(inset.paddingBottom) || 0);
    var w = Number(fixed[1]), h = Number(fixed[2]);
    var scale = Math.min(width / w, height / h);
    canvas.style.width = w * scale + "px";
    canvas.style.height = h * scale + "px";
    canvas.style.left = left + (width - w * scale) / 2 + "px";
    canvas.style.top = top + (height - h * scale) / 2 + "px";
  }
  layout();
  window.addEventListener("resize", layout, true);

  // Browsers let Web Audio run only after a gesture: every touch, click or key wakes it
  // (makes the context the first time, resumes it from any state but running); a hidden
  // page stays silent, the game suspends it then.
  function wakeAudio() {
    var audio = window.Module && Module.tumbloAudio;
    if (audio && !document.hidden) audio.wake();
  }
  ["touchstart", "touchend", "mousedown", "pointerup", "keydown"].forEach(function (type) {
    window.addEventListener(type, wakeAudio, { capture: true, passive: true });
  });
  // A long press must not open the browser's menu over the game.
  canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });

  // The browser's Back reaches the game while the game has something for it to close (a
  // popup, the level list, the play screen): the page keeps one history entry meanwhile,
  // and a Back that pops it is the game's Back key. The game says each frame whether it
  // wants the entry; an entry it no longer wants is taken back quietly.
  var backEntry = false, quietPops = 0;
  function backWanted(wanted) {
    if (wanted && !backEntry) {
      history.pushState({ tumblo: "back" }, "");
      backEntry = true;
    } else if (!wanted && backEntry) {
      backEntry = false;
      quietPops++;
      history.back();
    }
  }
  window.addEventListener("popstate", function () {
    if (quietPops > 0) { quietPops--; return; }
    if (!backEntry) return;
    backEntry = false;
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "BrowserBack" }));
    window.dispatchEvent(new KeyboardEvent("keyup", { key: "BrowserBack" }));
  });

  // The level text of levels=URL (relative to the page), fetched while the program loads.
  var levelsUrl = params.get("levels");
  var levels = !levelsUrl ? Promise.resolve(null) : fetch(new URL(levelsUrl, location.href)).then(
    function (response) {
      if (!response.ok) throw new Error(response.status + " " + response.statusText);
      return response.text();
    });
  levels.catch(function () {});

  function storeLevels(text) {
    var name = (new URL(levelsUrl, location.href).pathname.split("/").pop() || "levels.txt").replace(/[^\w.-]/g, "_");
    try { Module.FS.mkdir("/levels"); } catch (e) { /* already there */ }
    Module.FS.writeFile("/levels/" + name, text);
    return "/levels/" + name;
  }

  // Marks on the page's timeline (bench/web_budgets.mjs reads them): the program ready to
  // run, the start done, and the first frame shown.
  function mark(name) {
    if (performance.mark) performance.mark("tumblo-" + name);
  }

  function start() {
    if (failed) return;
    mark("runtime");
    showProgress(0.9);
    levels.then(function (text) {
      if (failed) return;
      // Checked before the start: emscripten's own test for an old Safari names
      // WebGLRenderingContext, which a WebKit with WebGL turned off does not have.
      if (typeof WebGL2RenderingContext === "undefined") {
        fail("tumblo3d: this browser has no WebGL2 (WebGL2RenderingContext is not defined)", kNoWebGL);
        return;
      }
      var pairs = [];
      params.forEach(function (value, name) {
        pairs.push([name, name === "levels" && text !== null ? storeLevels(text) : value]);
      });
      var status;
      try {
        status = Module.ccall("tumblo_start", "number", ["string"], [JSON.stringify(pairs)]);
      } catch (e) {
        fail("tumblo3d: the start failed: " + (e && e.stack || e), kStopped);
        return;
      }
      if (status !== 0) {
        // No context where the class exists: WebGL2 is blocked or off for this page.
        var noContext = status === 1 && !canvas.getContext("webgl2");
        fail(lastFailure || "tumblo3d: the game cannot start", noContext ? kNoWebGL : undefined);
        return;
      }
      started = true;
      mark("started");
      showProgress(1);
      loading.classList.add("gone");
      // The first frame is drawn; the browser shows it with the next animation frame.
      requestAnimationFrame(function () {
        mark("first-frame");
        resolveReady();
        registerWorker();
      });
    }, function (e) {
      fail("tumblo3d: levels: cannot load \"" + levelsUrl + "\" (" + e.message + ")");
    });
  }

  // What a screen reader says (a polite live region), from the game's page state: the
  // screen, the level, the paint, the result of a win and the hint.
  var speech = document.getElementById("speech");
  var said = null;
  var kHints = { up: "swipe up", down: "swipe down", left: "swipe left", right: "swipe right", restart: "restart the level" };
  function levelName(state, level) { return state.daily ? "Daily level" : "Level " + level; }
  function describe(state, before) {
    var lines = [];
    if (state.won && !(before && before.won)) {
      var stars = state.win_stars >= 0 ? ", " + state.win_stars + " of 3 stars" : "";
      lines.push(levelName(state, state.win_level) + " solved in " + state.win_swipes +
                 (state.win_swipes === 1 ? " swipe" : " swipes") + stars + ".");
    }
    if (!before || state.screen !== before.screen) {
      if (state.screen === "UIStart") lines.push("Tumblo 3D. Tap to play level " + state.level + ".");
      else if (state.screen === "UIPlay") lines.push(levelName(state, state.level) + ".");
      else if (state.screen === "UISet") lines.push("Settings.");
      else if (state.screen === "UILevels") lines.push("Level list.");
    }
    if (state.playing && state.screen === "UIPlay" && state.target > 0 &&
        (!before || !before.playing || state.painted !== before.painted || state.screen !== before.screen)) {
      lines.push("Painted " + state.painted + " of " + state.target + ".");
    }
    if (state.hint && (!before || state.hint !== before.hint)) lines.push("Hint: " + (kHints[state.hint] || state.hint) + ".");
    return lines.join(" ");
  }

  // The screen stays on while a level is in play (Screen Wake Lock, where the browser has
  // it): released on the start screen and while the page is hidden, asked for again when
  // the page comes back to a level.
  var wakeLock = null;  // the promise of the lock asked for, while it is wanted
  var wantAwake = false;
  function keepAwake(want) {
    wantAwake = want;
    if (!navigator.wakeLock) return;
    if (want && !wakeLock && !document.hidden) {
      var asked = navigator.wakeLock.request("screen").then(function (lock) {
        lock.addEventListener("release", function () { if (wakeLock === asked) wakeLock = null; });
        if (wakeLock !== asked) lock.release();  // no longer wanted by the time it came
        return lock;
      }, function (e) {
        if (wakeLock === asked) wakeLock = null;
        console.info("tumblo3d: the screen may dim while playing: " + e.message);
        return null;
      });
      wakeLock = asked;
    } else if (!want && wakeLock) {
      var held = wakeLock;
      wakeLock = null;
      held.then(function (lock) { if (lock && !lock.released) lock.release(); });
    }
  }
  document.addEventListener("visibilitychange", function () {
    var want = wantAwake;
    keepAwake(!document.hidden && want);
    wantAwake = want;
  });

  function onPageState(state) {
    var line = describe(state, said);
    said = state;
    if (line) speech.textContent = line;
    keepAwake(state.playing);
  }

  function registerWorker() {
    // Service workers need a secure origin (https, or this machine's own address).
    if (!("serviceWorker" in navigator)) return;
    navigator.serviceWorker.register("sw.js").catch(function (e) {
      console.warn("tumblo3d: no offline copy: " + e.message);
    });
  }

  function takeString(pointer) {
    var text = Module.UTF8ToString(pointer);
    try {
      Module._free(pointer);
    } catch (e) {
      throw halt(e);
    }
    return text;
  }

  window.tumblo = {
    ready: ready,
    // Script commands on simulated time, as tumblo3d --script runs them; the dump lines.
    run: function (text) {
      return ready.then(function () {
        var result = JSON.parse(takeString(call("tumblo_run", "number", ["string"], [String(text)])));
        if (result.error) throw new Error(result.error);
        return result.lines;
      });
    },
    // The dump of this moment, without running a frame.
    dump: function () {
      if (!started) return null;
      return JSON.parse(takeString(call("tumblo_dump", "number", [], [])));
    }
  };

  window.Module = {
    canvas: canvas,
    print: function (line) { console.log(line); },
    // The game's diagnostic log: its errors are the console's errors.
    printErr: function (line) {
      if (/^tumblo3d: /.test(line)) {
        lastFailure = line;
        console.error(line);
      } else if (/^error: /.test(line)) {
        console.error(line);
      } else if (/^warning: /.test(line)) {
        console.warn(line);
      } else {
        console.info(line);
      }
    },
    tumbloBackWanted: backWanted,
    // The program compiled from the page's own download, and the data it fetched.
    instantiateWasm: function (imports, receive) {
      program.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
      }, function () {
        // Reported already, as a download that failed.
      }).catch(function (e) {
        fail("tumblo3d: the program cannot start: " + e.message, kStopped);
      });
      return {};
    },
    getPreloadedPackage: function () { return gameData; },
    onRuntimeInitialized: start,
    onPageState: onPageState,
    preMainLoop: function () {
      inFrame = !halted;
      return inFrame;
    },
    postMainLoop: function () { inFrame = false; },
    onAbort: function (what) { fail("tumblo3d: the game stopped: " + what, started ? kStoppedLater : kStopped); }
  };
})();
