// The page's record button: the program's picture recorded while it runs (the browser's
// MediaRecorder on the canvas's stream) and saved as a WebM video named after the program
// and its seed.
"use strict";

const QuickjoltRecord = (() => {
  function typeOfVideo() {
    for (const type of ["video/webm;codecs=vp9", "video/webm;codecs=vp8", "video/webm"])
      if (MediaRecorder.isTypeSupported(type)) return type;
    return "";
  }

  // canvas() gives the canvas being shown when the button is pressed.
  function button(name, seed, canvas) {
    const b = document.createElement("button");
    b.type = "button";
    b.id = "record";
    b.textContent = "Record";
    if (typeof MediaRecorder === "undefined" || !typeOfVideo()) {
      b.disabled = true;
      b.title = "This browser cannot record a video";
      return b;
    }
    let recorder = null;
    b.addEventListener("click", () => {
      if (recorder) {
        recorder.stop();
        return;
      }
      const source = canvas();
      if (!source) return;
      const chunks = [];
      recorder = new MediaRecorder(source.captureStream(60), { mimeType: typeOfVideo() });
      recorder.ondataavailable = e => { if (e.data.size) chunks.push(e.data); };
      recorder.onstop = () => {
        recorder = null;
        b.textContent = "Record";
        b.classList.remove("recording");
        const link = document.createElement("a");
        link.href = URL.createObjectURL(new Blob(chunks, { type: "video/webm" }));
        link.download = `${name}-seed-${seed}.webm`;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
      };
      recorder.start(250);
      b.textContent = "Stop and save";
      b.classList.add("recording");
    });
    return b;
  }

  return { button };
})();
