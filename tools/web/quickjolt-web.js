// The page side of a Quickjolt program in the browser: the canvas that shows its frames,
// the keys, the mouse and the focus it reads, the terminal of a console program and the
// boxes of its dialogs. The program's own code (NAME.js, NAME.wasm) calls these through
// Module.qj.
"use strict";

const QuickjoltPage = (() => {
  // Scan codes (set 1, extended keys + 128 as the runtime numbers them) and virtual keys.
  const scanCodes = {
    Escape: 1, Digit1: 2, Digit2: 3, Digit3: 4, Digit4: 5, Digit5: 6, Digit6: 7, Digit7: 8,
    Digit8: 9, Digit9: 10, Digit0: 11, Minus: 12, Equal: 13, Backspace: 14, Tab: 15,
    KeyQ: 16, KeyW: 17, KeyE: 18, KeyR: 19, KeyT: 20, KeyY: 21, KeyU: 22, KeyI: 23, KeyO: 24,
    KeyP: 25, BracketLeft: 26, BracketRight: 27, Enter: 28, ControlLeft: 29, KeyA: 30,
    KeyS: 31, KeyD: 32, KeyF: 33, KeyG: 34, KeyH: 35, KeyJ: 36, KeyK: 37, KeyL: 38,
    Semicolon: 39, Quote: 40, Backquote: 41, ShiftLeft: 42, Backslash: 43, KeyZ: 44,
    KeyX: 45, KeyC: 46, KeyV: 47, KeyB: 48, KeyN: 49, KeyM: 50, Comma: 51, Period: 52,
    Slash: 53, ShiftRight: 54, AltLeft: 56, Space: 57, F1: 59, F2: 60, F3: 61, F4: 62,
    F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68, ArrowUp: 200, ArrowLeft: 203,
    ArrowRight: 205, ArrowDown: 208,
  };
  const virtualKeys = { Enter: 13, Escape: 27, Backspace: 8, Space: 32, ArrowLeft: 37,
                        ArrowUp: 38, ArrowRight: 39, ArrowDown: 40 };
  const ownKeys = new Set(["Escape", "F1", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight",
                           "Space", "Enter", "Backspace", "Tab"]);

  function virtualKeyOf(code) {
    if (code in virtualKeys) return virtualKeys[code];
    const m = /^(?:Key|Digit)(.)$/.exec(code);
    return m ? m[1].charCodeAt(0) : 0;
  }

  function start(name, options) {
    const params = new URLSearchParams(location.search);
    const stage = document.getElementById("stage");
    const status = document.getElementById("status");
    const screens = new Map();
    let term = null, termWaiting = null;

    // An error stays on the page: nothing said after it replaces it.
    let failure = null;
    const say = text => { if (failure === null) status.textContent = text; };
    // desktopmelt's desktop is drawn from the programs' icons: fetched while the program
    // itself loads.
    const galleryPictures = Promise.all((options.gallery || []).map(name => new Promise(resolve => {
      const image = new Image();
      image.onload = () => resolve([name, image]);
      image.onerror = () => resolve([name, null]);
      image.src = "icons/quickjolt-" + name + ".png";
    })));
    window.qjFrames = 0;
    // What the performance figures read: when each frame was shown, and how long the
    // program worked on it after the animation frame woke it (the last 600 of each).
    const timings = window.qjTimings = { firstFrameAt: null, shownAt: [], workMs: [] };
    let resumedAt = null;
    const keep = (list, value) => { list.push(value); if (list.length > 600) list.shift(); };
    window.qjEnded = null;

    const qj = {
      // The program reads the page's options itself and checks them by the recorder's rules.
      captureAt: 0,  // set by the program from ?capture=

      parameter(name) { return params.get(name); },
      resumed() { resumedAt = performance.now(); },

      // A frame of a run as recorded (?clock=virtual), numbered as the recorder numbers it.
      showRecorded(number, rgba, width, height) {
        if (!screens.has(0)) qj.openScreen(0, width, height, true, name);
        qj.show(0, rgba, width, height, number);
      },

      // Why the program stopped, or could not start: it stays under the page's header.
      failed(text) {
        if (failure === null) {
          say("error");
          status.classList.add("error");
          failure = document.createElement("p");
          failure.className = "failure";
          failure.setAttribute("role", "alert");
          stage.before(failure);
        }
        failure.textContent = text;
      },

      ended(code) {
        window.qjEnded = code;
        say("ended");
        for (const s of screens.values()) s.frame.classList.add("ended");
      },

      openScreen(id, width, height, fullScreen, title) {
        const frame = document.createElement("div");
        frame.className = fullScreen ? "screen full" : "screen window";
        const caption = document.createElement("div");
        caption.className = "caption";
        caption.textContent = title;
        const close = document.createElement("button");
        close.className = "close";
        close.textContent = "\u00d7";
        close.title = "Close";
        close.onclick = () => Module._qj_web_close();
        caption.appendChild(close);
        const canvas = document.createElement("canvas");
        canvas.width = width;
        canvas.height = height;
        canvas.tabIndex = 0;
        if (!fullScreen) frame.appendChild(caption);
        frame.appendChild(canvas);
        stage.appendChild(frame);
        canvas.addEventListener("mousemove", e => {
          const r = canvas.getBoundingClientRect();
          Module._qj_web_mouse(Math.floor((e.clientX - r.left) * width / r.width),
                               Math.floor((e.clientY - r.top) * height / r.height));
        });
        canvas.addEventListener("mouseleave", () => Module._qj_web_mouse(-1, -1));
        canvas.focus();
        if (fullScreen) {
          // The screen fills the page with its aspect kept, each pixel a block (nearest).
          const fit = () => {
            const top = stage.getBoundingClientRect().top;
            const scale = Math.min(innerWidth / width, (innerHeight - top) / height);
            canvas.style.width = Math.floor(width * scale) + "px";
            canvas.style.height = Math.floor(height * scale) + "px";
          };
          fit();
          addEventListener("resize", fit);
        }
        const context = canvas.getContext("2d");
        screens.set(id, { frame, caption, canvas, context, image: context.createImageData(width, height) });
        say("running");
      },
      closeScreen(id) {
        const s = screens.get(id);
        if (s) s.frame.remove();
        screens.delete(id);
      },
      setCaption(id, title) {
        const s = screens.get(id);
        if (s) s.caption.firstChild.textContent = title;
      },
      show(id, rgba, width, height, number = window.qjFrames + 1) {
        const s = screens.get(id);
        if (!s) return;
        if (s.image.width !== width || s.image.height !== height) {
          s.canvas.width = width;
          s.canvas.height = height;
          s.image = s.context.createImageData(width, height);
        }
        s.image.data.set(rgba);
        s.context.putImageData(s.image, 0, 0);
        const now = performance.now();
        if (timings.firstFrameAt === null) timings.firstFrameAt = now;
        keep(timings.shownAt, now);
        if (resumedAt !== null) keep(timings.workMs, now - resumedAt);
        resumedAt = null;
        window.qjFrames = number;
        if (number === qj.captureAt) window.qjCaptured = { width, height, rgba: new Uint8Array(rgba) };
      },

      openTerminal(columns, rows) {
        const box = document.createElement("div");
        box.className = "terminal";
        stage.appendChild(box);
        term = new Terminal({ cols: columns, rows, convertEol: false, cursorBlink: false,
                              fontFamily: "monospace", fontSize: 16 });
        term.open(box);
        term.onData(data => {
          const bytes = new TextEncoder().encode(data);
          const at = Module._malloc(bytes.length);
          HEAPU8.set(bytes, at);
          Module._qj_web_terminal_input(at, bytes.length);
          Module._free(at);
          if (termWaiting) { const wake = termWaiting; termWaiting = null; wake(); }
        });
        term.focus();
        window.qjTerminal = term;
        say("running");
      },
      closeTerminal() {},
      terminalWrite(bytes) {
        if (term) term.write(bytes);
        if (timings.firstFrameAt === null) timings.firstFrameAt = performance.now();
        keep(timings.shownAt, performance.now());
        window.qjFrames++;
      },
      terminalInput() { return new Promise(resolve => { termWaiting = resolve; }); },

      chooseFile(title, pattern) {
        return new Promise(resolve => {
          const box = modal(title);
          const input = document.createElement("input");
          input.type = "file";
          const shown = pattern.split("|").filter((_, i) => i % 2 === 1)
                               .flatMap(p => p.split(";")).filter(p => p !== "*.*");
          if (shown.length) input.accept = shown.map(p => p.replace(/^\*/, "")).join(",");
          box.body.appendChild(input);
          const cancel = button("Cancel", () => { box.close(); resolve(""); });
          box.buttons.append(cancel);
          input.onchange = async () => {
            const file = input.files[0];
            if (!file) return;
            const data = new Uint8Array(await file.arrayBuffer());
            Module.FS.mkdirTree("/picked");
            const path = "/picked/" + file.name.replace(/\//g, "_");
            Module.FS.writeFile(path, data);
            box.close();
            resolve(path);
          };
        });
      },
      showCursor(shown) {
        for (const s of screens.values()) s.canvas.style.cursor = shown ? "" : "none";
      },

      // What a desktop capture reads: a picture of the collection's index page, the
      // programs' icons and names on the page's grey. (A run as recorded, ?clock=virtual,
      // reads the recorder's pattern.)
      async desktopPicture(x, y, width, height) {
        const out = new Uint8Array(width * height * 4);
        const canvas = document.createElement("canvas");
        canvas.width = 1280;
        canvas.height = 1024;
        const g = canvas.getContext("2d");
        g.fillStyle = "#111";
        g.fillRect(0, 0, canvas.width, canvas.height);
        g.fillStyle = "#1c1c1c";
        g.fillRect(0, 0, canvas.width, 40);
        g.fillStyle = "#ddd";
        g.font = "bold 18px sans-serif";
        g.fillText("Quickjolt", 16, 27);
        const pictures = await galleryPictures;
        const columns = 6, cardW = 192, cardH = 176, gap = 16;
        pictures.forEach(([name, image], i) => {
          const left = gap + (i % columns) * (cardW + gap), top = 56 + Math.floor(i / columns) * (cardH + gap);
          g.fillStyle = "#1c1c1c";
          g.fillRect(left, top, cardW, cardH);
          if (image) {
            g.imageSmoothingEnabled = false;
            g.drawImage(image, left + (cardW - 128) / 2, top + 12);
          }
          g.fillStyle = "#8cf";
          g.font = "15px sans-serif";
          g.fillText(name, left + 8, top + cardH - 12);
        });
        const region = g.getImageData(x, y, width, height).data;
        out.set(region.subarray(0, out.length));
        return out;
      },

      messageBox(title, text, flags) {
        return new Promise(resolve => {
          const box = modal(title, flags & 16 ? "error" : "");
          const body = document.createElement("p");
          body.className = "message";
          body.textContent = text.replace(/\r\n?/g, "\n");
          box.body.appendChild(body);
          const ok = button("OK", () => { box.close(); resolve(); });
          box.buttons.append(ok);
          ok.focus();
          window.qjMessages = (window.qjMessages || []).concat([title + " | " + text]);
        });
      },
    };

    // For the tests: how many pixels of the captured frame differ from the picture at url.
    window.qjCompareWith = async url => {
      const c = window.qjCaptured;
      if (!c) return { error: "no frame captured" };
      const image = new Image();
      await new Promise((resolve, reject) => { image.onload = resolve; image.onerror = reject; image.src = url; });
      if (image.width !== c.width || image.height !== c.height)
        return { error: `size ${c.width}x${c.height}, picture ${image.width}x${image.height}` };
      const canvas = document.createElement("canvas");
      canvas.width = c.width;
      canvas.height = c.height;
      const g = canvas.getContext("2d");
      g.drawImage(image, 0, 0);
      const want = g.getImageData(0, 0, c.width, c.height).data;
      let differing = 0, first = -1;
      for (let i = 0; i < want.length; i += 4) {
        if (want[i] !== c.rgba[i] || want[i + 1] !== c.rgba[i + 1] || want[i + 2] !== c.rgba[i + 2]) {
          if (first < 0) first = i / 4;
          ++differing;
        }
      }
      return { differing, first: first < 0 ? null : [first % c.width, Math.floor(first / c.width)] };
    };

    function modal(title, kind) {
      if (timings.firstFrameAt === null) timings.firstFrameAt = performance.now();  // a dialog first
      const shade = document.createElement("div");
      shade.className = "shade";
      const box = document.createElement("div");
      box.className = "box " + (kind || "");
      box.setAttribute("role", "dialog");
      const heading = document.createElement("h2");
      heading.textContent = title;
      const body = document.createElement("div");
      const buttons = document.createElement("div");
      buttons.className = "buttons";
      box.append(heading, body, buttons);
      shade.appendChild(box);
      document.body.appendChild(shade);
      return { body, buttons, close: () => shade.remove() };
    }
    function button(label, onClick) {
      const b = document.createElement("button");
      b.textContent = label;
      b.onclick = onClick;
      return b;
    }

    if (!options.console) {
      const key = down => e => {
        if (document.querySelector(".shade")) return;  // a box takes the keys
        const scan = scanCodes[e.code] || 0, vk = virtualKeyOf(e.code);
        if (ownKeys.has(e.code)) e.preventDefault();
        if (e.repeat && down) return;
        Module._qj_web_key(scan, vk, down ? 1 : 0);
        if (e.key.length === 1 && e.key.charCodeAt(0) < 256) {
          const at = Module._malloc(2);
          HEAPU8[at] = e.key.charCodeAt(0);
          HEAPU8[at + 1] = 0;
          Module._qj_web_text(at, down ? 0 : 1);
          Module._free(at);
        }
      };
      window.addEventListener("keydown", key(true));
      window.addEventListener("keyup", key(false));
    }
    const focus = () => Module._qj_web_focus(document.hidden ? 0 : 1);
    document.addEventListener("visibilitychange", focus);

    window.Module = {
      qj,
      print: text => console.log(text),
      printErr: text => console.error(text),
      onAbort: what => { qj.failed("stopped: " + what); window.qjEnded = -1; },
    };
    const script = document.createElement("script");
    script.src = name + ".js";
    document.body.appendChild(script);
    say("loading");
  }

  return { start };
})();
