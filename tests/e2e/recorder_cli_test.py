"""The qjrecord binary as other tools and the README use it: its command line, the files it
writes for picture and console programs, the lines it prints and its exit codes."""

import os
import pty
import re
import shutil
import signal
import socket
import stat
import struct
import subprocess
import tempfile
import time
import unittest
import zlib

BIN = os.environ.get("QJ_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/release/bin"))
QJRECORD = os.path.join(BIN, "qjrecord")
# The library that makes chosen writes fail (tests/support/fault_shim.c), for a full disk.
FAULT_SHIM = os.environ.get("QJ_FAULT_SHIM", os.path.join(BIN, "../tests/support/libqj_fault_shim.so"))
SUMMARY = re.compile(r"^frames=(\d+) median_us=(\d+) p99_us=(\d+) exit=(\d+|stopped)$")


def record(*args):
    return subprocess.run([QJRECORD, *args], capture_output=True, text=True, timeout=120)


def webp_frames(path):
    """(canvas size, each frame's duration in ms) from an animated WebP's chunks."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WEBP", path
    pos, canvas, durations = 12, None, []
    while pos + 8 <= len(data):
        kind, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if kind == b"VP8X":
            canvas = (int.from_bytes(body[4:7], "little") + 1, int.from_bytes(body[7:10], "little") + 1)
        elif kind == b"ANMF":
            durations.append(int.from_bytes(body[12:15], "little"))
        pos += 8 + size + (size & 1)
    return canvas, durations


def png_header(path):
    """(width, height, bit depth, colour type) from a PNG's IHDR chunk."""
    with open(path, "rb") as f:
        data = f.read(33)
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    return width, height, depth, colour


def png_rows(path):
    """The raw RGB rows of an 8-bit RGB PNG (filters undone)."""
    with open(path, "rb") as f:
        data = f.read()
    width, height, _, _ = png_header(path)
    pos, chunks = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IDAT":
            chunks += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    raw = zlib.decompress(chunks)
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = previous[i]
            c = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        previous = line
    return rows


class Recorder(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="qj-record-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def summary(self, result):
        self.assertEqual(result.returncode, 0, result.stderr)
        last = result.stdout.splitlines()[-1]
        match = SUMMARY.match(last)
        self.assertIsNotNone(match, last)
        return match

    def test_lists_every_program_by_its_name(self):
        result = record("--list")
        self.assertEqual(result.returncode, 0)
        self.assertIn("bricks", result.stdout.split())

    def test_bricks_frames_every_kth_and_the_last(self):
        match = self.summary(record("bricks", "--frames", "7", "--every", "3", "--out", self.dir))
        self.assertEqual(match.group(1), "7")
        self.assertEqual(match.group(4), "stopped")
        self.assertEqual(sorted(os.listdir(self.dir)),
                         ["frame-00003.png", "frame-00006.png", "frame-00007.png"])
        self.assertEqual(png_header(os.path.join(self.dir, "frame-00007.png")), (800, 600, 8, 2))
        rows = png_rows(os.path.join(self.dir, "frame-00003.png"))
        # The paddle's left column is white and its right one pale yellow; the ball is red.
        self.assertEqual(rows[560][300 * 3:300 * 3 + 3], bytes([255, 255, 255]))
        self.assertEqual(rows[560][427 * 3:427 * 3 + 3], bytes([255, 255, 128]))

    def test_default_is_one_frame_without_files(self):
        match = self.summary(record("bricks"))
        self.assertEqual(match.group(1), "1")
        self.assertEqual(os.listdir(self.dir), [])

    def test_seed_changes_the_wall_and_the_same_seed_repeats_it(self):
        pictures = []
        for seed in ("1", "1", "2"):
            out = os.path.join(self.dir, seed + "-" + str(len(pictures)))
            self.summary(record("bricks", "--seed", seed, "--out", out))
            pictures.append(png_rows(os.path.join(out, "frame-00001.png"))[50:247])
        self.assertEqual(pictures[0], pictures[1])
        self.assertNotEqual(pictures[0], pictures[2])

    def test_input_script_ends_bricks_with_escape(self):
        script = os.path.join(self.dir, "keys.txt")
        with open(script, "w") as f:
            f.write("# hold Left, then leave\n2 down Left\n5 up Left\n9 down Escape\n")
        match = self.summary(record("bricks", "--frames", "100", "--input", script))
        self.assertEqual(match.group(1), "8")
        self.assertEqual(match.group(4), "0")

    def test_console_program_frames_are_text_and_attributes(self):
        programs = record("--list").stdout.split()
        name = next((p for p in ("consolewave", "consolestars", "bannercycle") if p in programs), None)
        if name is None:
            self.skipTest("no console program yet")
        self.summary(record(name, "--frames", "3", "--out", self.dir, "--console", "40x12"))
        texts = sorted(f for f in os.listdir(self.dir) if f.endswith(".txt"))
        self.assertTrue(texts)
        for text in texts:
            with open(os.path.join(self.dir, text), "rb") as f:
                lines = f.read().split(b"\n")
            self.assertEqual(lines[-1], b"")
            self.assertEqual(len(lines) - 1, 12)
            self.assertTrue(all(len(line) == 40 for line in lines[:-1]))
            with open(os.path.join(self.dir, text[:-4] + ".attr")) as f:
                attrs = f.read().split("\n")
            self.assertEqual(len(attrs) - 1, 12)
            self.assertTrue(all(re.fullmatch("[0-9a-f]{80}", line) for line in attrs[:-1]))

    def test_message_boxes_are_printed_on_one_line_each(self):
        if "validator" not in record("--list").stdout.split():
            self.skipTest("no validator yet")
        source = os.path.join(self.dir, "source.pb")
        with open(source, "w") as f:
            f.write("a = 1\nb = 2\n")
        script = os.path.join(self.dir, "choose.txt")
        with open(script, "w") as f:
            f.write("1 choose " + source + "\n")
        result = record("validator", "--input", script)
        self.summary(result)
        lines = result.stdout.splitlines()
        messages = [line for line in lines if line.startswith("message ")]
        self.assertEqual(len(messages), 1, result.stdout)
        self.assertEqual(messages[0].count(" | "), 2, messages[0])
        self.assertNotIn("\r", result.stdout)
        self.assertEqual(lines[-2], messages[0])

    def test_bad_arguments_exit_with_2_and_say_why(self):
        bad_script = os.path.join(self.dir, "bad.txt")
        with open(bad_script, "w") as f:
            f.write("1 down Left\n3 squeeze Escape\n")
        cases = [
            (["nosuchprogram"], "unknown program"),
            (["bricks", "--input", os.path.join(self.dir, "absent.txt")], "cannot read the script"),
            (["bricks", "--input", bad_script], "line 2"),
            (["bricks", "--frames", "0"], "--frames"),
            (["bricks", "--desktop", "big"], "--desktop"),
            ([], "no program"),
        ]
        for args, says in cases:
            with self.subTest(args=args):
                result = record(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(says, result.stderr)
                self.assertEqual(result.stdout, "")

    def test_lost_standard_output_is_an_error(self):
        # Closed, or full (/dev/full): the report is lost, so the exit is 2, not 0.
        for args in (["bricks", "--frames", "2"], ["--list"], ["--help"]):
            for how in ("full", "closed"):
                with self.subTest(args=args, how=how):
                    if how == "full":
                        with open("/dev/full", "w") as full:
                            result = subprocess.run([QJRECORD, *args], stdout=full,
                                                    stderr=subprocess.PIPE, text=True, timeout=60)
                    else:
                        result = subprocess.run([QJRECORD, *args], stdout=subprocess.DEVNULL,
                                                stderr=subprocess.PIPE, text=True, timeout=60,
                                                preexec_fn=lambda: os.close(1))
                    self.assertEqual(result.returncode, 2, result.stderr)
                    self.assertIn("cannot write the standard output", result.stderr)

    def test_endless_or_odd_inputs_are_refused_at_once(self):
        for path, says in (("/dev/zero", "not a regular file"), (self.dir, "not a regular file")):
            with self.subTest(path=path):
                result = record("bricks", "--input", path)
                self.assertEqual(result.returncode, 2)
                self.assertIn(says, result.stderr)
        huge = os.path.join(self.dir, "zeros.txt")
        with open(huge, "wb") as f:
            f.truncate(64 << 20)  # 64 MiB of NULs, no line end
        result = subprocess.run([QJRECORD, "bricks", "--input", huge], capture_output=True,
                                timeout=60)
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"longer than 4096 bytes", result.stderr)
        self.assertLess(len(result.stderr), 1000)
        self.assertNotIn(b"\0", result.stderr)

    def test_animate_writes_a_webp_of_the_frames_and_refuses_bad_files(self):
        preview = os.path.join(self.dir, "plasma.webp")
        match = self.summary(record("plasma", "--frames", "30", "--every", "3", "--animate", preview))
        self.assertEqual(match.group(1), "30")
        canvas, durations = webp_frames(preview)
        # 800 x 600 halved; frames 3, 6, ... 30, each three retraces of the program's time
        self.assertEqual(canvas, (400, 300))
        self.assertEqual(len(durations), 10)
        self.assertTrue(all(49 <= d <= 51 for d in durations), durations)
        for args, says in ((["--animate", ""], "--animate takes a file"),
                           (["--animate", self.dir], "directory"),
                           (["--animate", os.path.join(self.dir, "none", "a.webp")], "animation")):
            with self.subTest(args=args):
                result = record("plasma", *args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(says, result.stderr)
                self.assertEqual(result.stdout, "")

    def test_devices_fifos_sockets_and_links_to_them_are_refused_before_the_run(self):
        # Made in a scratch folder, never on /dev; a device node needs root.
        nodes = {}
        if os.geteuid() == 0:
            nodes["device"] = os.path.join(self.dir, "null")
            os.mknod(nodes["device"], 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        nodes["fifo"] = os.path.join(self.dir, "fifo")
        os.mkfifo(nodes["fifo"])
        nodes["socket"] = os.path.join(self.dir, "socket")
        listener = socket.socket(socket.AF_UNIX)
        listener.bind(nodes["socket"])
        self.addCleanup(listener.close)
        for kind, path in list(nodes.items()):
            nodes["link to " + kind] = path + "-link"
            os.symlink(path, path + "-link")
        said = {"device": "character device", "fifo": "FIFO", "socket": "socket"}
        for kind, path in nodes.items():
            for option in ("--animate", "--out"):
                with self.subTest(kind=kind, option=option):
                    before = os.lstat(path)
                    result = record("plasma", "--frames", "3", option, path)
                    self.assertEqual(result.returncode, 2, result.stderr)
                    self.assertEqual(result.stdout, "", "the program ran")
                    self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                    self.assertIn(said[kind.split()[-1]], result.stderr)
                    if kind.startswith("link"):
                        self.assertIn("link to a", result.stderr)
                    after = os.lstat(path)
                    self.assertEqual((after.st_mode, after.st_ino, after.st_rdev),
                                     (before.st_mode, before.st_ino, before.st_rdev))
                    self.assertEqual([f for f in os.listdir(self.dir) if f.endswith(".part")], [])
        if "device" not in nodes:
            self.skipTest("the device node cases need root (the FIFO and socket ones ran)")

    def test_an_ending_signal_removes_the_temporary_files(self):
        # The animation's temporary file lives from before the run to its end; the frame
        # files' ones while each is written. The recorder then ends by the signal.
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                out = os.path.join(self.dir, sig.name)
                preview = out + ".webp"
                # A signal ignored by whoever started the suite stays ignored by the
                # recorder (as nohup wants): here each is at its default.
                run = subprocess.Popen([QJRECORD, "plasma", "--frames", "100000000", "--out", out,
                                        "--animate", preview],
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                       preexec_fn=lambda: signal.signal(sig, signal.SIG_DFL))
                part = os.path.join(self.dir, "." + sig.name + ".webp.part")
                for _ in range(200):
                    if os.path.exists(out) and len(os.listdir(out)) >= 3:
                        break
                    run.poll()
                    self.assertIsNone(run.returncode, "ended early")
                    time.sleep(0.05)
                self.assertTrue(os.path.exists(part))
                run.send_signal(sig)
                stdout, stderr = run.communicate(timeout=30)
                self.assertEqual(run.returncode, -sig, stderr)
                self.assertEqual(stderr, b"")
                left = [f for f in os.listdir(self.dir) + os.listdir(out) if f.endswith(".part")]
                self.assertEqual(left, [])
                self.assertFalse(os.path.exists(preview))
                frames = sorted(os.listdir(out))
                self.assertGreaterEqual(len(frames), 3)
                for frame in frames:
                    self.assertEqual(png_header(os.path.join(out, frame)), (800, 600, 8, 2))

    def test_a_signal_ignored_by_the_caller_stays_ignored(self):
        # nohup qjrecord ...: a hang-up leaves the run going.
        preview = os.path.join(self.dir, "p.webp")
        run = subprocess.Popen([QJRECORD, "plasma", "--frames", "100000000", "--animate", preview],
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               preexec_fn=lambda: (signal.signal(signal.SIGHUP, signal.SIG_IGN),
                                                   signal.signal(signal.SIGTERM, signal.SIG_DFL)))
        time.sleep(0.5)
        run.send_signal(signal.SIGHUP)
        time.sleep(0.5)
        self.assertIsNone(run.poll(), "a hang-up ended it")
        run.send_signal(signal.SIGTERM)
        run.communicate(timeout=30)
        self.assertEqual(run.returncode, -signal.SIGTERM)
        self.assertEqual(os.listdir(self.dir), [])

    def test_a_full_disk_says_so_in_one_line(self):
        # The fault library fails every write to a file whose path holds the given text.
        self.assertTrue(os.path.exists(FAULT_SHIM), FAULT_SHIM)
        out = os.path.join(self.dir, "out")
        cases = [
            # before the run: the folder takes no frame, nor the animation's folder
            ("plasma", ["--out", out], "/out/", 2,
             'cannot write into the output directory "%s": No space left on device' % out),
            ("plasma", ["--animate", out + ".webp"], "out.webp.part", 2,
             'cannot write the animation "%s.webp": No space left on device' % out),
            # during it: no libpng line, no half frame
            ("plasma", ["--out", out], ".png.part", 1,
             "cannot write a frame: %s/frame-00001.png: No space left on device" % out),
            ("bannercycle", ["--out", out], ".attr.part", 1,
             "cannot write a frame: %s/frame-00001.attr: No space left on device" % out),
        ]
        for program, args, failing, code, says in cases:
            with self.subTest(failing=failing):
                shutil.rmtree(out, ignore_errors=True)
                env = dict(os.environ, LD_PRELOAD=FAULT_SHIM, QJ_FAULT_WRITE_ENOSPC=failing)
                result = subprocess.run([QJRECORD, program, "--frames", "3", *args], env=env,
                                        capture_output=True, text=True, timeout=60)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertEqual(result.stderr, "qjrecord: " + says + "\n")
                if code == 2:
                    self.assertEqual(result.stdout, "", "the program ran")
                # a console frame is both of its files or neither
                left = sorted(os.listdir(out)) if os.path.isdir(out) else []
                self.assertEqual(left, [])
                self.assertEqual([f for f in os.listdir(self.dir) if f.endswith(".part")], [])

    def test_progress_shows_on_a_terminal_only(self):
        # glyphrain at 7680 x 4320 takes tens of milliseconds a frame: 60 of them take over a
        # second on any machine we know.
        master, slave = pty.openpty()
        try:
            result = subprocess.run([QJRECORD, "glyphrain", "--frames", "60", "--desktop", "7680x4320x32"],
                                    stdout=subprocess.PIPE, stderr=slave, timeout=120)
            os.close(slave)
            shown = b""
            while True:
                try:
                    chunk = os.read(master, 4096)
                except OSError:
                    break
                if not chunk:
                    break
                shown += chunk
        finally:
            os.close(master)
        self.assertEqual(result.returncode, 0)
        self.assertIn(b"qjrecord: glyphrain frame ", shown)
        self.assertIn(b" of 60", shown)
        self.assertTrue(shown.endswith(b"\r"), shown[-40:])
        self.assertEqual(record("glyphrain", "--frames", "80").stderr, "")

    def test_list_takes_nothing_else(self):
        result = record("--list", "extra")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stdout, "")

    def test_run_sh_names_the_programs_and_records_without_a_reachable_display(self):
        env = dict(os.environ, QJ_BUILD_DIR=os.path.abspath(os.path.join(BIN, "..")),
                   QJ_OUT_DIR=self.dir)
        run_sh = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools/run.sh")
        result = subprocess.run([run_sh, "nosuchprogram"], env=env, capture_output=True,
                                text=True, timeout=120)
        self.assertEqual(result.returncode, 2)
        self.assertIn("unknown program", result.stderr)
        self.assertIn("bricks", result.stderr.split())
        self.assertFalse(os.path.exists(os.path.join(self.dir, "nosuchprogram")))
        # A DISPLAY that names no server is no display: the program is recorded.
        env.pop("WAYLAND_DISPLAY", None)
        env["DISPLAY"] = ":987"
        result = subprocess.run([run_sh, "plasma"], env=env, capture_output=True, text=True,
                                timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("No display", result.stdout)
        self.assertEqual(sorted(os.listdir(os.path.join(self.dir, "plasma"))),
                         ["frame-00030.png", "frame-00060.png", "frame-00090.png",
                          "frame-00120.png"])

    def test_run_sh_prints_a_name_with_control_characters_escaped(self):
        env = dict(os.environ, QJ_BUILD_DIR=os.path.abspath(os.path.join(BIN, "..")))
        run_sh = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools/run.sh")
        result = subprocess.run([run_sh, "no\x1b[31m\nbricks"], env=env, capture_output=True,
                                text=True, timeout=60)
        self.assertEqual(result.returncode, 2)
        self.assertNotIn("\x1b", result.stderr)
        self.assertEqual(result.stderr.splitlines()[0],
                         "run.sh: unknown program $'no\\E[31m\\nbricks'; the programs are:")


if __name__ == "__main__":
    unittest.main(verbosity=2)
