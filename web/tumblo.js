// The page around the game: query parameters in, window.tumblo out, the canvas laid out
// for a phone, the audio resumed on the first touch, and the offline worker.
(function () {
  "use strict";

  var canvas = document.getElementById("canvas");
  var messageBox = document.getElementById("message");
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

  function fail(line) {
    messageBox.textContent = line;
    messageBox.style.display = "block";
    canvas.style.display = "none";
    if (lastFailure !== line) console.error(line);
    lastFailure = line;
    rejectReady(new Error(line));
  }

  // screen=WxH fixes the drawing buffer: the canvas keeps its shape, as large as the
  // viewport lets it, centred. Otherwise it fills the viewport.
  var fixed = /^(\d+)x(\d+)$/.exec(params.get("screen") || "");
  function layout() {
    if (!fixed) return;
    var w = Number(fixed[1]), h = Number(fixed[2]);
    var scale = Math.min(window.innerWidth / w, window.innerHeight / h);
    canvas.style.width = w * scale + "px";
    canvas.style.height = h * scale + "px";
    canvas.style.left = (window.innerWidth - w * scale) / 2 + "px";
    canvas.style.top = (window.innerHeight - h * scale) / 2 + "px";
  }
  layout();
  window.addEventListener("resize", layout, true);

  // Browsers start Web Audio suspended until a gesture; any touch, click or key resumes it
  // (a hidden page stays silent: the game suspends it then).
  function resumeAudio() {
    var audio = window.Module && Module.tumbloAudio;
    if (audio && audio.context.state === "suspended" && !document.hidden) audio.context.resume();
  }
  ["touchstart", "touchend", "mousedown", "pointerup", "keydown"].forEach(function (type) {
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });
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

  function start() {
    levels.then(function (text) {
      var pairs = [];
      params.forEach(function (value, name) {
        pairs.push([name, name === "levels" && text !== null ? storeLevels(text) : value]);
      });
      var status = Module.ccall("tumblo_start", "number", ["string"], [JSON.stringify(pairs)]);
      if (status !== 0) {
        fail(lastFailure || "tumblo3d: the game cannot start");
        return;
      }
      started = true;
      // The first frame is drawn; the browser shows it with the next animation frame.
      requestAnimationFrame(function () {
        resolveReady();
        registerWorker();
      });
    }, function (e) {
      fail("tumblo3d: levels: cannot load \"" + levelsUrl + "\" (" + e.message + ")");
    });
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
    Module._free(pointer);
    return text;
  }

  window.tumblo = {
    ready: ready,
    // Script commands on simulated time, as tumblo3d --script runs them; the dump lines.
    run: function (text) {
      return ready.then(function () {
        var result = JSON.parse(takeString(Module.ccall("tumblo_run", "number", ["string"], [String(text)])));
        if (result.error) throw new Error(result.error);
        return result.lines;
      });
    },
    // The dump of this moment, without running a frame.
    dump: function () {
      if (!started) return null;
      return JSON.parse(takeString(Module.ccall("tumblo_dump", "number", [], [])));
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
    onRuntimeInitialized: start,
    onAbort: function (what) { fail("tumblo3d: the game stopped: " + what); }
  };
})();
