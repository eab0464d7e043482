// A program's on-screen controls, laid out from its manifest's touch field: held keys, a
// four-way pad, the system keyboard for typing, a console's input line, the finger as the
// pointer, a tap anywhere for a key, bytes typed to the terminal. A control held is a key
// held: down when a finger lands on it (or slides onto it), up when it lifts or slides
// off, several at once. Shown on devices with touch, with a toggle; hidden on the others.
"use strict";

const QuickjoltTouch = (() => {
  const padKeys = [["ArrowUp", "Up", "up"], ["ArrowLeft", "Left", "left"],
                   ["ArrowRight", "Right", "right"], ["ArrowDown", "Down", "down"]];

  const hasTouch = () => navigator.maxTouchPoints > 0 || matchMedia("(pointer: coarse)").matches;

  // keys: { press(code, down), type(character), terminal(text), pointer(x, y, canvas) }
  function build(controls, keys, stage) {
    const bar = document.createElement("div");
    bar.id = "controls";
    const held = new Map();  // code -> fingers on controls of that key

    function hold(code, finger, down) {
      const fingers = held.get(code) || new Set();
      const before = fingers.size;
      if (down) fingers.add(finger); else fingers.delete(finger);
      held.set(code, fingers);
      if (!before && fingers.size) keys.press(code, true);
      if (before && !fingers.size) keys.press(code, false);
    }

    function heldButton(label, code, className) {
      const b = document.createElement("button");
      b.type = "button";
      b.textContent = label;
      b.className = "control " + (className || "");
      b.dataset.key = code;
      const on = e => {
        e.preventDefault();
        // A finger is caught by the control it lands on; let it go, so that sliding off
        // lets the key up and sliding onto another control presses that one.
        if (b.hasPointerCapture(e.pointerId)) b.releasePointerCapture(e.pointerId);
        b.classList.add("held");
        hold(code, e.pointerId, true);
      };
      const off = e => {
        b.classList.remove("held");
        hold(code, e.pointerId, false);
      };
      b.addEventListener("pointerdown", on);
      b.addEventListener("pointerenter", e => { if (e.buttons || e.pressure > 0) on(e); });
      for (const type of ["pointerup", "pointercancel", "pointerleave"]) b.addEventListener(type, off);
      b.addEventListener("contextmenu", e => e.preventDefault());
      return b;
    }

    function plainButton(label, className, onClick) {
      const b = document.createElement("button");
      b.type = "button";
      b.textContent = label;
      b.className = "control " + className;
      b.addEventListener("click", onClick);
      return b;
    }

    function typingField() {
      const field = document.createElement("input");
      field.className = "typing";
      field.setAttribute("aria-label", "Type to the program");
      field.autocomplete = "off";
      field.autocapitalize = "off";
      field.spellcheck = false;
      field.addEventListener("input", () => {
        for (const c of field.value) keys.type(c);
        field.value = "";
      });
      return field;
    }

    function inputLine() {
      const line = document.createElement("form");
      line.className = "line";
      const field = document.createElement("input");
      field.className = "line-text";
      field.setAttribute("aria-label", "A line for the program");
      field.autocomplete = "off";
      field.autocapitalize = "off";
      field.spellcheck = false;
      const enter = document.createElement("button");
      enter.className = "control";
      enter.textContent = "Return";
      line.append(field, enter);
      line.addEventListener("submit", e => {
        e.preventDefault();
        keys.terminal(field.value + "\r");
        field.value = "";
      });
      return line;
    }

    for (const control of controls) {
      if (control.type === "key") {
        bar.appendChild(heldButton(control.label, control.key));
      } else if (control.type === "pad") {
        const pad = document.createElement("div");
        pad.className = "pad";
        for (const [code, label, place] of padKeys) pad.appendChild(heldButton(label, code, place));
        bar.appendChild(pad);
      } else if (control.type === "keyboard") {
        const field = typingField();
        bar.append(plainButton("Keyboard", "keyboard", () => field.focus()), field);
      } else if (control.type === "line") {
        bar.appendChild(inputLine());
      } else if (control.type === "terminal") {
        bar.appendChild(plainButton(control.label, "terminal", () => keys.terminal(control.bytes)));
      } else if (control.type === "tap") {
        const hint = document.createElement("span");
        hint.className = "hint";
        hint.textContent = control.label;
        bar.appendChild(hint);
        stage.classList.add("tap");
        stage.addEventListener("pointerdown", e => { if (bar.isConnected && !bar.hidden) hold(control.key, e.pointerId, true); });
        for (const type of ["pointerup", "pointercancel"])
          stage.addEventListener(type, e => hold(control.key, e.pointerId, false));
      } else if (control.type === "pointer") {
        stage.classList.add("pointer");  // the finger moves the pointer, not the page
      }
    }
    return bar;
  }

  // The controls of a page, and the toggle in its header that shows and hides them.
  function start(controls, keys, stage, header, onChange) {
    if (!controls.length || !hasTouch()) return null;
    const bar = build(controls, keys, stage);
    document.body.appendChild(bar);
    const toggle = document.createElement("button");
    toggle.type = "button";
    toggle.id = "controls-toggle";
    toggle.textContent = "Controls";
    toggle.setAttribute("aria-pressed", "true");
    toggle.addEventListener("click", () => {
      bar.hidden = !bar.hidden;
      toggle.setAttribute("aria-pressed", String(!bar.hidden));
      onChange();
    });
    header.appendChild(toggle);
    return bar;
  }

  return { start, hasTouch };
})();
