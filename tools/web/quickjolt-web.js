// The page side of a Quickjolt program in the browser: the canvas that shows its frames,
// the keys, the mouse and the focus it reads, the terminal of a console program and the
// boxes of its dialogs. The program's own code (NAME.js, NAME.wasm) calls these through
// Module.qj. The picture's fit (quickjolt-fit.js), the on-screen controls
// (quickjolt-touch.js) and the record button (quickjolt-record.js) are their own scripts.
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
  // The key a typed character comes from, for what the system keyboard types.
  function codeOfCharacter(c) {
    if (/^[a-z]$/i.test(c)) return "Key" + c.toUpperCase();
    if (/^[0-9]$/.test(c)) return "Digit" + c;
    return { " ": "Space", "\n": "Enter", "-": "Minus", "=": "Equal", ",": "Comma", ".": "Period",
             "/": "Slash", ";": "Semicolon", "'": "Quote" }[c] || "";
  }

  // The desktop console's 16 colours, in the order of xterm.js's theme (ANSI numbers: the
  // console's blue is ANSI's 4, its red ANSI's 1, and so on).
  const consoleTheme = {
    background: "#000000", foreground: "#c0c0c0", cursor: "#c0c0c0", cursorAccent: "#000000",
    black: "#000000", red: "#800000", green: "#008000", yellow: "#808000",
    blue: "#000080", magenta: "#800080", cyan: "#008080", white: "#c0c0c0",
    brightBlack: "#808080", brightRed: "#ff0000", brightGreen: "#00ff00", brightYellow: "#ffff00",
    brightBlue: "#0000ff", brightMagenta: "#ff00ff", brightCyan: "#00ffff", brightWhite: "#ffffff",
  };

  function start(name, options) {
    const params = new URLSearchParams(location.search);
    const stage = document.getElementById("stage");
    const status = document.getElementById("status");
    const header = document.querySelector("header");
    const screens = new Map();
    let term = null, termWaiting = null, controls = null;
    // The page picks the seed of a live run when the address gives none, so that a
    // recording can be named after it.
    const seed = params.has("seed") ? Number(params.get("seed")) >>> 0
                                    : crypto.getRandomValues(new Uint32Array(1))[0];

    // An error stays on the page: nothing said after it replaces it.
    let failure = null;
    const say = text => { if (failure === null) status.textContent = text; };
    // desktopmelt's desktop is drawn from the programs' icons: fetched while the program
    // itself loads.
    // Each is decoded as it arrives, away from the page's own thread, so that drawing them
    // does not decode them then.
    const galleryPictures = Promise.all((options.gallery || []).map(name => {
      const image = new Image();
      image.src = "icons/quickjolt-" + name + ".png";
      return image.decode().then(() => [name, image], () => [name, null]);
    }));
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

      parameter(name) {
        if (name === "seed" && !params.has("seed") && params.get("clock") !== "virtual") return String(seed);
        return params.get(name);
      },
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
        if (controls) controls.remove();
        document.getElementById("controls-toggle")?.remove();
        endedPanel(code);
        refit();
      },

      openScreen(id, width, height, fullScreen, title) {
        const frame = document.createElement("div");
        frame.className = fullScreen ? "screen full" : "screen window";
        const caption = document.createElement("div");
        caption.className = "caption";
        const words = document.createElement("span");
        words.textContent = title;
        caption.appendChild(words);
        const close = document.createElement("button");
        close.className = "close";
        close.textContent = "\u00d7";
        close.title = "Close";
        close.setAttribute("aria-label", "Close");
        close.onclick = () => Module._qj_web_close();
        caption.appendChild(close);
        // The program's frames go to the canvas; where they must be shrunk, the shrunk
        // picture is shown on a second one of the screen's own device pixels.
        const canvas = document.createElement("canvas");
        canvas.width = width;
        canvas.height = height;
        canvas.tabIndex = 0;
        const shrunk = document.createElement("canvas");
        shrunk.className = "shrunk";
        shrunk.hidden = true;
        if (!fullScreen) frame.appendChild(caption);
        frame.append(canvas, shrunk);
        stage.appendChild(frame);
        const s = { frame, caption, canvas, shrunk, context: canvas.getContext("2d"), scale: 1,
                    fullScreen, shown: false };
        s.size = { width, height };
        for (const surface of [canvas, shrunk]) {
          surface.addEventListener("pointermove", e => pointer(s, surface, e));
          surface.addEventListener("pointerdown", e => pointer(s, surface, e));
          surface.addEventListener("pointerleave", e => { if (e.pointerType === "mouse") Module._qj_web_mouse(-1, -1); });
        }
        canvas.focus();
        screens.set(id, s);
        fit(s);
        if (s.scale < 1) warmUpShrinking();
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
        if (s.size.width !== width || s.size.height !== height) {
          s.canvas.width = width;
          s.canvas.height = height;
          s.size = { width, height };
          fit(s);
        }
        s.shown = true;
        // Put straight from the program's memory, without a copy of the frame.
        const frame = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
        s.context.putImageData(new ImageData(frame, width, height), 0, 0);
        if (s.scale < 1) showShrunk(s, rgba);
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
        // A first guess at the font size that fits (a monospace cell is about 0.6 of its
        // size wide), which fitTerminal then corrects.
        const guess = Math.floor((document.documentElement.clientWidth - 8) / (columns * 0.6));
        term = new Terminal({ cols: columns, rows, convertEol: false, cursorBlink: false,
                              fontFamily: "monospace", fontSize: Math.max(6, Math.min(16, guess)),
                              theme: consoleTheme, lineHeight: 1, letterSpacing: 0 });
        term.open(box);
        fitTerminal(box);
        addEventListener("resize", () => fitTerminal(box));
        term.onData(terminalInput);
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
        say("waiting for a file to be chosen");
        return new Promise(resolve => {
          const box = modal(title);
          const input = document.createElement("input");
          input.type = "file";
          const shown = pattern.split("|").filter((_, i) => i % 2 === 1)
                               .flatMap(p => p.split(";")).filter(p => p !== "*.*");
          if (shown.length) input.accept = shown.map(p => p.replace(/^\*/, "")).join(",");
          box.body.appendChild(input);
          const cancel = button("Cancel", () => { box.close(); say("running"); resolve(""); });
          box.buttons.append(cancel);
          input.onchange = async () => {
            const file = input.files[0];
            if (!file) return;
            const data = new Uint8Array(await file.arrayBuffer());
            // The file keeps its own name: it is written to a folder of its own, the
            // program's current one, and given by that name alone.
            Module.FS.mkdirTree("/picked");
            Module.FS.chdir("/picked");
            const picked = file.name.replace(/\//g, "_");
            Module.FS.writeFile(picked, data);
            box.close();
            say("checking " + picked);
            resolve(picked);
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
        const canvas = document.createElement("canvas");
        canvas.width = 1280;
        canvas.height = 1024;
        const g = canvas.getContext("2d", { willReadFrequently: true });  // drawn to be read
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
        return g.getImageData(x, y, width, height).data;  // width x height pixels exactly
      },

      messageBox(title, text, flags) {
        say("showing a message");
        return new Promise(resolve => {
          const box = modal(title, flags & 16 ? "error" : flags & 48 ? "warning" : flags & 64 ? "information" : "");
          const body = document.createElement("p");
          body.className = "message";
          body.textContent = text.replace(/\r\n?/g, "\n");
          box.body.appendChild(body);
          const ok = button("OK", () => { box.close(); say("running"); resolve(); });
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
      if (kind) heading.prepend(iconOf(kind));
      const body = document.createElement("div");
      const buttons = document.createElement("div");
      buttons.className = "buttons";
      box.append(heading, body, buttons);
      shade.appendChild(box);
      document.body.appendChild(shade);
      return { body, buttons, close: () => shade.remove() };
    }
    // A box's icon, drawn rather than taken from a font that may lack its character.
    function iconOf(kind) {
      const marks = { error: "M8 8l8 8M16 8l-8 8", warning: "M12 7v6M12 16v1", information: "M12 11v6M12 7v1" };
      const shapes = { error: '<circle cx="12" cy="12" r="11" fill="#c22"/>',
                       warning: '<path d="M12 1L23 22H1z" fill="#e9b000"/>',
                       information: '<circle cx="12" cy="12" r="11" fill="#26c"/>' };
      const icon = document.createElement("span");
      icon.className = "icon";
      icon.innerHTML = `<svg viewBox="0 0 24 24" width="20" height="20" aria-hidden="true">${shapes[kind]}` +
                       `<path d="${marks[kind]}" stroke="#fff" stroke-width="2.4" stroke-linecap="round"/></svg>`;
      return icon;
    }
    function button(label, onClick) {
      const b = document.createElement("button");
      b.textContent = label;
      b.onclick = onClick;
      return b;
    }

    const ready = () => window.Module && typeof Module._qj_web_key === "function";
    function press(code, down) {
      if (ready()) Module._qj_web_key(scanCodes[code] || 0, virtualKeyOf(code), down ? 1 : 0);
    }
    function text(character, released) {
      if (!ready() || character.length !== 1 || character.charCodeAt(0) >= 256) return;
      const at = Module._malloc(2);
      HEAPU8[at] = character.charCodeAt(0);
      HEAPU8[at + 1] = 0;
      Module._qj_web_text(at, released ? 1 : 0);
      Module._free(at);
    }
    // A character from the system keyboard: its key down, then up a little later, so that
    // a program reading the keys' state sees it held.
    function typeCharacter(c) {
      const code = codeOfCharacter(c);
      press(code, true);
      text(c, false);
      setTimeout(() => { press(code, false); text(c, true); }, 120);
    }
    function terminalInput(data) {
      if (!ready()) return;
      const bytes = new TextEncoder().encode(data);
      const at = Module._malloc(bytes.length);
      HEAPU8.set(bytes, at);
      Module._qj_web_terminal_input(at, bytes.length);
      Module._free(at);
      if (termWaiting) { const wake = termWaiting; termWaiting = null; wake(); }
    }
    function pointer(s, surface, e) {
      if (!ready()) return;
      const r = surface.getBoundingClientRect();
      Module._qj_web_mouse(Math.floor((e.clientX - r.left) * s.size.width / r.width),
                           Math.floor((e.clientY - r.top) * s.size.height / r.height));
    }

    // The picture's size: the largest whole number of device pixels a pixel that fits the
    // room the page has below its header and above the controls (a window at most as
    // large as the screen's own pixels make it), or shrunk where 1:1 does not fit.
    function fit(s) {
      const ratio = devicePixelRatio, width = s.size.width, height = s.size.height;
      const margin = s.fullScreen ? 0 : 8, chrome = s.fullScreen ? 0 : s.caption.offsetHeight + 2;
      const below = controls && !controls.hidden ? controls.offsetHeight : 0;
      const roomW = (document.documentElement.clientWidth - 2 * margin - (s.fullScreen ? 0 : 2)) * ratio;
      const roomH = (innerHeight - stage.getBoundingClientRect().top - window.scrollY - below -
                     chrome - margin) * ratio;
      const most = s.fullScreen ? Infinity : Math.max(1, Math.floor(ratio));
      s.scale = QuickjoltFit.scaleFor(width, height, Math.max(1, roomW), Math.max(1, roomH), most);
      const shown = s.scale < 1 ? s.shrunk : s.canvas;
      s.canvas.hidden = s.scale < 1;
      s.shrunk.hidden = s.scale >= 1;
      // A shrunk picture is a whole number of CSS pixels (of steps where a CSS pixel is no
      // whole number of device pixels): a half pixel would be resampled.
      const shrunkSide = side => {
        const css = side * s.scale / ratio;
        return Math.max(1, Number.isInteger(ratio) ? Math.floor(css) : QuickjoltFit.onStep(css)) * ratio;
      };
      const deviceW = s.scale < 1 ? shrunkSide(width) : width * s.scale;
      const deviceH = s.scale < 1 ? shrunkSide(height) : height * s.scale;
      if (s.scale < 1 && (s.shrunk.width !== deviceW || s.shrunk.height !== deviceH)) {
        s.shrunk.width = deviceW;
        s.shrunk.height = deviceH;
      }
      shown.style.width = deviceW / ratio + "px";
      shown.style.height = deviceH / ratio + "px";
      if (s.scale < 1 && s.shown) showShrunk(s);  // (nothing to shrink before the first frame)
      if (!s.fullScreen) s.frame.style.width = deviceW / ratio + "px";  // not the caption's
      s.frame.style.marginLeft = QuickjoltFit.onStep((document.documentElement.clientWidth - deviceW / ratio) / 2) + "px";
    }
    // The program's own code averages the picture down, in its memory: from the frame
    // where it is there (`inMemory`, a view of it), else from a copy of the canvas's
    // (opaque, so read back exactly). The shrunk picture is put from that memory.
    function showShrunk(s, inMemory) {
      const { width, height } = s.shrunk, bytes = width * height * 4;
      const there = inMemory && inMemory.buffer === HEAPU8.buffer;
      const shown = there ? null : s.context.getImageData(0, 0, s.size.width, s.size.height).data;
      const copy = there ? 0 : Module._malloc(shown.length);
      if (!there) HEAPU8.set(shown, copy);
      const from = there ? inMemory.byteOffset : copy;
      const to = Module._malloc(bytes);
      Module._qj_web_average_down(from, s.size.width, s.size.height, to, width, height);
      const shrunk = new Uint8ClampedArray(HEAPU8.buffer, to, bytes);
      s.shrunk.getContext("2d").putImageData(new ImageData(shrunk, width, height), 0, 0);
      Module._free(to);
      if (copy) Module._free(copy);
    }
    // A browser runs new code unoptimised at first and optimises what has run a while, at
    // its next call: a frame to be shrunk is averaged down once, on a small picture, when
    // its screen opens, so that the first frame is averaged by optimised code (in half
    // the time on a phone) while the program prepares it.
    let warmedUp = false;
    function warmUpShrinking() {
      if (warmedUp) return;
      warmedUp = true;
      const side = 256, from = Module._malloc(side * side * 4), to = Module._malloc(side * side * 4);
      Module._qj_web_average_down(from, side, side, to, side * 3 >> 2, side * 3 >> 2);
      Module._free(to);
      Module._free(from);
    }
    // The header a whole number of steps high, so that the picture below it starts on a
    // device pixel.
    function wholeHeader() {
      header.style.height = "";
      header.style.height = QuickjoltFit.upToStep(header.getBoundingClientRect().height) + "px";
    }
    const refit = () => {
      wholeHeader();
      for (const s of screens.values()) fit(s);
      if (term) fitTerminal(term.element.parentElement);
    };
    addEventListener("resize", refit);
    new ResizeObserver(refit).observe(header);  // its lines wrap as its words change
    if (window.matchMedia) matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener("change", refit);

    // The terminal's font as large as lets its 80 columns fit the page's width (at most
    // 16 pixels, at least 6). Each size tried is measured anew, which takes long on a phone:
    // from the size it has, up while the next one would fit going by its width now, then
    // down until it does.
    function fitTerminal(box) {
      const room = document.documentElement.clientWidth - 8;
      const wide = () => box.querySelector(".xterm-screen").offsetWidth;
      let size = term.options.fontSize;
      while (size < 16 && wide() * (size + 1) / size <= room) term.options.fontSize = ++size;
      while (size > 6 && wide() > room) term.options.fontSize = --size;
      box.style.marginLeft = QuickjoltFit.onStep((document.documentElement.clientWidth - box.querySelector(".xterm-screen").offsetWidth) / 2) + "px";
    }

    // When the program has ended: what next.
    function endedPanel(code) {
      const panel = document.createElement("div");
      panel.className = "ended-panel";
      panel.setAttribute("role", "status");
      const words = document.createElement("p");
      words.textContent = code === 0 ? `${name} has ended.` : `${name} has ended (exit code ${code}).`;
      const again = button("Run again", () => location.reload());
      again.className = "again";
      const back = document.createElement("a");
      back.href = "index.html";
      back.textContent = "Back to the collection";
      panel.append(words, again, back);
      document.body.appendChild(panel);
    }

    if (!options.console) {
      const key = down => e => {
        if (document.querySelector(".shade")) return;  // a box takes the keys
        // What the system keyboard types into the typing field arrives as its input.
        if (e.target.classList && e.target.classList.contains("typing") &&
            (e.key.length === 1 || e.key === "Unidentified" || e.keyCode === 229)) return;
        if (ownKeys.has(e.code)) e.preventDefault();
        if (e.repeat && down) return;
        press(e.code, down);
        text(e.key, !down);
      };
      window.addEventListener("keydown", key(true));
      window.addEventListener("keyup", key(false));
    }
    const focus = () => Module._qj_web_focus(document.hidden ? 0 : 1);
    document.addEventListener("visibilitychange", focus);

    controls = QuickjoltTouch.start(options.touch || [], {
      press, type: typeCharacter, terminal: data => { if (term) terminalInput(data); },
    }, stage, header, refit);
    if (!options.console && !options.dialog)
      header.appendChild(QuickjoltRecord.button(name, seed, () => {
        for (const s of screens.values()) return s.canvas;
        return null;
      }));

    window.Module = {
      qj,
      print: text => console.log(text),
      printErr: text => console.error(text),
      onAbort: what => { qj.failed("stopped: " + what); window.qjEnded = -1; },
      // The code the page's head began to fetch and compile.
      instantiateWasm(imports, done) {
        window.qjProgram.then(code => WebAssembly.instantiate(code, imports)).then(instance => done(instance),
          error => { qj.failed("the program could not be loaded: " + error); window.qjEnded = -1; });
        return {};
      },
    };
    const script = document.createElement("script");
    script.src = name + ".js";
    document.body.appendChild(script);
    say("loading");
  }

  return { start };
})();
