"""The console demos in a real terminal: each runs in a private tmux server, shows
its picture (read back with capture-pane), ends the way a person ends it, and leaves the
terminal as it was found: normal screen, cursor shown, the same stty settings, plain
colours.

The binaries are found through QJ_BIN_DIR (or a first argument naming their directory).
"""

import os
import re
import shutil
import subprocess
import sys
import time
import unittest
import uuid

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "programs"))
import manifests  # noqa: E402

BIN = None

BANNER = [
    "VV  VV   OOOO   XX  XX  TTTTTT  RRRRR   EEEEEE  LL      LL     AAAA",
    "VV  VV  OO  OO  XX  XX    TT    RR  RR  EE      LL      LL    AA  AA",
    "VV  VV  OO  OO   XXXX     TT    RR  RR  EE      LL      LL    AA  AA",
    "VV  VV  OO  OO    XX      TT    RRRRR   EEEEE   LL      LL    AAAAAA",
    "VV  VV  OO  OO   XXXX     TT    RR RR   EE      LL      LL    AA  AA",
    " VVVV   OO  OO  XX  XX    TT    RR  RR  EE      LL      LL    AA  AA",
    "  VV     OOOO   XX  XX    TT    RR  RR  EEEEEE  LLLLLL  LLLL  AA  AA",
]


class Terminal:
    """An 80 x 25 terminal: a tmux server of its own on a socket of its own, running a
    plain shell that finds the programs by name. A command typed with the binaries' full
    path would wrap in 80 columns wherever the tree lies deep, and the wrapped part would
    read as output."""

    def __init__(self, columns=80, rows=25):
        self.socket = "qj-console-" + uuid.uuid4().hex[:12]
        self.tmux(["-f", "/dev/null", "new-session", "-d", "-s", "main", "-x", str(columns),
                   "-y", str(rows), "env", "PS1=$ ", "HISTFILE=/dev/null", "LANG=C.UTF-8",
                   "PATH=" + BIN + os.pathsep + os.environ.get("PATH", os.defpath),
                   "bash", "--norc", "--noprofile"])
        self.tmux(["set-option", "-g", "status", "off"])
        self.tmux(["resize-window", "-t", "main", "-x", str(columns), "-y", str(rows)])
        self.wait_for(lambda: self.text().rstrip().endswith("$"), "the shell prompt")

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)

    def tmux(self, args):
        r = subprocess.run(["tmux", "-L", self.socket] + args, capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)}: {r.stderr.strip()}")
        return r.stdout

    def keys(self, *keys):
        self.tmux(["send-keys", "-t", "main"] + list(keys))

    def type(self, text):
        self.tmux(["send-keys", "-t", "main", "-l", text])

    def run(self, command):
        self.type(command)
        self.keys("Enter")

    def text(self):
        return self.tmux(["capture-pane", "-p", "-t", "main"])

    def rows(self):
        return self.text().split("\n")

    def styled(self):
        return self.tmux(["capture-pane", "-p", "-e", "-t", "main"])

    def flag(self, name):
        return self.tmux(["display-message", "-p", "-t", "main", "#{" + name + "}"]).strip()

    def wait_for(self, predicate, what, timeout=15):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if predicate():
                return
            time.sleep(0.05)
        raise AssertionError(f"timed out waiting for {what}; the screen:\n{self.text()}")


class TerminalCase(unittest.TestCase):
    """A fresh terminal for each test, and what the tests ask of it."""

    def setUp(self):
        self.term = Terminal()
        self.addCleanup(self.term.close)
        self.term.run("clear")
        self.term.wait_for(lambda: self.term.text().strip() == "$", "a clear screen")
        self.stty_before = self.stty()

    def stty(self):
        marker = uuid.uuid4().hex[:8]
        self.term.run(f"echo {marker}-$(stty -g)-{marker}")
        found = []

        def seen():
            m = re.search(marker + r"-([0-9a-f:]+)-" + marker, self.term.text().replace("\n", ""))
            if m:
                found.append(m.group(1))
            return bool(found)

        self.term.wait_for(seen, "the stty settings")
        self.term.run("clear")
        self.term.wait_for(lambda: self.term.text().strip() == "$", "a clear screen")
        return found[0]

    def start(self, program):
        self.term.run(f"{program}; echo \"rc=$?\"")

    def wait_for_end(self):
        """The program's exit code, once the shell has printed it."""
        found = []

        def ended():
            found[:] = re.findall(r"^rc=(\d+)$", self.term.text(), re.M)
            return bool(found)

        self.term.wait_for(ended, "the program to end")
        return int(found[0])

    def expect_ended_cleanly(self):
        """The program ended with exit code 0 and the terminal is as it was."""
        self.assertEqual(self.wait_for_end(), 0)
        self.assertEqual(self.term.flag("alternate_on"), "0", "back on the normal screen")
        self.assertEqual(self.term.flag("cursor_flag"), "1", "the cursor is shown")
        self.term.run("echo plain-after")
        self.term.wait_for(lambda: "plain-after\n" in self.term.text(), "the echo")
        line = next(l for l in self.term.styled().split("\n") if l.startswith("plain-after"))
        self.assertEqual(line, "plain-after", "text after the program is in the terminal's own colours")
        self.assertEqual(self.stty(), self.stty_before, "stty settings are restored")

    def colours_at(self, styled, row, column):
        """(front, back) SGR colour codes in force at a cell of a capture taken with -e;
        the capture carries colours over from one line to the next."""
        front, back = "39", "49"
        for r, line in enumerate(styled.split("\n")[:row + 1]):
            col, i = 0, 0
            while i < len(line):
                m = re.match(r"\x1b\[([0-9;]*)m", line[i:])
                if m:
                    codes = (m.group(1) or "0").split(";")
                    k = 0
                    while k < len(codes):
                        c = int(codes[k] or 0)
                        if c == 0:
                            front, back = "39", "49"
                        elif c in (38, 48) and k + 2 < len(codes):
                            if c == 38:
                                front = "38;5;" + codes[k + 2]
                            else:
                                back = "48;5;" + codes[k + 2]
                            k += 2
                        elif 30 <= c <= 39 or 90 <= c <= 97:
                            front = str(c)
                        elif 40 <= c <= 49 or 100 <= c <= 107:
                            back = str(c)
                        k += 1
                    i += len(m.group(0))
                    continue
                if r == row and col == column:
                    return front, back
                col += 1
                i += 1
        return front, back

    def program_pid(self):
        shell = self.term.flag("pane_pid")
        with open(f"/proc/{shell}/task/{shell}/children") as f:
            children = f.read().split()
        return int(children[0]) if children else None


class ConsoleProgramTest(TerminalCase):
    def test_consolestars_flies_until_return(self):
        self.start("consolestars")
        prompt = "appuis sur return pour quitter , patientez 12 secondes pour voir l'effet"
        self.term.wait_for(lambda: self.term.rows()[0].startswith(prompt), "the prompt")
        self.assertEqual(self.term.flag("alternate_on"), "1", "grid mode is on a screen of its own")
        self.assertEqual(self.term.flag("cursor_flag"), "0", "the cursor is hidden")
        self.term.wait_for(lambda: sum(r.count("*") for r in self.term.rows()[1:]) > 20, "stars")
        rows = self.term.rows()
        self.assertTrue(all(r[:1] != "*" for r in rows), "column 0 stays free of stars")
        self.assertTrue(set("".join(rows[1:])) <= set(" *"), rows)
        self.term.keys("Enter")
        self.expect_ended_cleanly()

    def test_consolewave_scrolls_in_green_until_return(self):
        self.start("consolewave")
        self.term.wait_for(lambda: self.term.rows()[0].startswith("appuis sur Return pour quitter"), "the prompt")
        wave = lambda: "".join(self.term.rows()[12:18])
        self.term.wait_for(lambda: "j" in wave() and "y" in wave() and "x" in wave(), "the wave text", 20)
        rows = self.term.rows()
        for i, row in enumerate(rows[1:], 1):
            if i < 12 or i > 17:
                self.assertEqual(row.strip(), "", f"row {i} is empty")
        styled = self.term.styled()
        fronts = {self.colours_at(styled, r, c)[0]
                  for r in range(12, 18) for c, ch in enumerate(rows[r]) if ch != " "}
        self.assertEqual(fronts, {"92", "32"}, "light green letters with dark green copies")
        self.term.keys("Enter")
        self.expect_ended_cleanly()

    def test_bannercycle_runs_until_ctrl_c(self):
        self.start("bannercycle")
        self.term.wait_for(lambda: [r.rstrip() for r in self.term.rows()[:7]] == BANNER, "the banner")
        first = self.term.styled()
        self.term.wait_for(lambda: self.term.styled() != first, "the colours to turn")
        self.term.keys("C-c")
        self.expect_ended_cleanly()

    def test_bannerstatic_stays_in_the_scrollback_after_enter(self):
        self.start("bannerstatic")
        self.term.wait_for(lambda: "Press enter to quit" in self.term.text(), "the prompt")
        rows = self.term.rows()
        top = next(i for i, r in enumerate(rows) if r.startswith("VV  VV"))
        self.assertEqual([r.rstrip() for r in rows[top:top + 7]], BANNER)
        self.assertEqual(rows[top + 7].rstrip(), "Press enter to quit")
        self.assertEqual(self.term.flag("alternate_on"), "0", "line mode writes into the normal screen")
        black_on_white = ("30", "107")
        self.assertEqual(self.colours_at(self.term.styled(), top + 7, 0), black_on_white)
        self.assertEqual(self.colours_at(self.term.styled(), top, 0), ("97", "40"), "white on black")
        self.term.type("bye")
        self.term.wait_for(lambda: self.term.rows()[top + 8].startswith("bye"), "the typing")
        self.assertEqual(self.colours_at(self.term.styled(), top + 8, 1), black_on_white,
                         "the typing shows in black on white")
        self.term.keys("Enter")
        self.assertEqual(self.wait_for_end(), 0)
        self.assertEqual([r.rstrip() for r in self.term.rows()[top:top + 7]], BANNER,
                         "the banner stays on the normal screen after the end")
        self.expect_ended_cleanly()

    def test_bannerblink_builds_three_times_as_tall(self):
        self.start("bannerblink")
        self.term.wait_for(lambda: "Press enter to quit" in self.term.text(), "the prompt")
        rows = self.term.rows()
        top = next(i for i, r in enumerate(rows) if r.startswith("VV  VV"))
        self.assertEqual([r.rstrip() for r in rows[top:top + 21]], [b for b in BANNER for _ in range(3)])
        self.assertEqual(rows[top + 21].rstrip(), "Press enter to quit")
        self.term.keys("Enter")
        self.expect_ended_cleanly()

    def test_consolecircles_takes_a_typed_line(self):
        self.start("consolecircles")
        self.term.wait_for(lambda: self.term.rows()[21].strip() == "xxxxxxx", "the circles")
        rows = self.term.rows()
        self.assertEqual(rows[11][30:51], "xxxxxxxxxx xxxxxxxxxx")
        self.assertEqual(self.term.flag("cursor_flag"), "1", "the cursor shows while a line is typed")
        self.assertEqual((self.term.flag("cursor_x"), self.term.flag("cursor_y")), ("34", "4"))
        self.term.type("abc")
        self.term.keys("BSpace")
        self.term.wait_for(lambda: self.term.rows()[4][33:37] == "xab ", "the typed text")
        self.term.keys("Enter")
        self.expect_ended_cleanly()

    def test_consolespin_turns_until_ctrl_c(self):
        self.start("consolespin")
        self.term.wait_for(lambda: self.term.text().count("VOXTRELLA") >= 10, "the word")
        first = self.term.text()
        self.term.wait_for(lambda: self.term.text() != first, "the line to turn")
        self.term.keys("C-c")
        self.expect_ended_cleanly()

    def test_a_resized_terminal_keeps_the_program_running(self):
        self.start("consolespin")
        self.term.wait_for(lambda: "VOXTRELLA" in self.term.text(), "the word")
        for width, height in ((50, 15), (100, 30), (80, 25)):
            self.term.tmux(["resize-window", "-t", "main", "-x", str(width), "-y", str(height)])
            time.sleep(0.3)
            self.assertIn("VOXTRELLA", self.term.text())
            self.assertNotIn("rc=", self.term.text())
        self.term.keys("C-c")
        self.expect_ended_cleanly()

    def test_ctrl_z_gives_the_terminal_back_and_fg_repaints(self):
        self.term.run("consolestars")
        self.term.wait_for(lambda: self.term.flag("alternate_on") == "1", "grid mode")
        self.term.keys("C-z")
        self.term.wait_for(lambda: "Stopped" in self.term.text(), "the job to stop")
        self.assertEqual(self.term.flag("alternate_on"), "0")
        self.assertEqual(self.term.flag("cursor_flag"), "1")
        self.term.run('fg; echo "rc=$?"')
        self.term.wait_for(lambda: self.term.rows()[0].startswith("appuis sur return"), "the picture again")
        self.term.wait_for(lambda: "*" in self.term.text(), "stars again")
        self.term.keys("Enter")
        self.expect_ended_cleanly()

    def test_signals_give_the_terminal_back(self):
        # Ending signals end the program as a closed console does (exit code 0); a crash
        # keeps its own status once the terminal is restored.
        import signal
        for sig, code in ((signal.SIGTERM, 0), (signal.SIGHUP, 0), (signal.SIGSEGV, 128 + signal.SIGSEGV)):
            self.start("consolewave")
            self.term.wait_for(lambda: self.term.flag("alternate_on") == "1", "grid mode")
            self.term.wait_for(lambda: self.program_pid() is not None, "the program's process")
            os.kill(self.program_pid(), sig)
            self.assertEqual(self.wait_for_end(), code, sig)
            self.term.run("clear")
            self.term.wait_for(lambda: self.term.text().strip() == "$", "a clear screen")
            self.term.run('echo "rc=0"')
            self.expect_ended_cleanly()
            self.term.run("clear")
            self.term.wait_for(lambda: self.term.text().strip() == "$", "a clear screen")


class TerminalKindsTest(TerminalCase):
    """Terminals other than tmux's own: unknown ones, one that cannot place the cursor,
    ones without an alternate screen, and a terminal the program does not control."""

    def start_with(self, env, program):
        self.term.run(f"env {env} {program}; echo \"rc=$?\"")

    def expect_banner_then_enter(self):
        self.term.wait_for(lambda: "Press enter to quit" in self.term.text(), "the prompt")
        rows = self.term.rows()
        top = next(i for i, r in enumerate(rows) if r.startswith("VV  VV"))
        self.assertEqual([r.rstrip() for r in rows[top:top + 7]], BANNER)
        self.term.keys("Enter")
        self.expect_ended_cleanly()

    def test_an_unknown_or_missing_term_is_driven_as_a_vt100(self):
        for env in ("TERM=qj-no-such-terminal", "TERM=", "-u TERM"):
            with self.subTest(env=env):
                self.start_with(env, "consolecircles")
                self.term.wait_for(lambda: self.term.rows()[21].strip() == "xxxxxxx", "the circles")
                self.assertEqual(self.term.rows()[11][30:51], "xxxxxxxxxx xxxxxxxxxx")
                self.assertEqual(self.term.flag("alternate_on"), "1", "the alternate screen is asked for")
                self.term.keys("Enter")
                self.expect_ended_cleanly()
                self.start_with(env, "bannerstatic")
                self.expect_banner_then_enter()
                self.term.run("clear")
                self.term.wait_for(lambda: self.term.text().strip() == "$", "a clear screen")

    def test_a_terminal_that_cannot_place_the_cursor(self):
        # Line mode needs nothing of the terminal; a grid says why it cannot be shown.
        self.start_with("TERM=dumb", "bannerstatic")
        self.expect_banner_then_enter()
        self.term.run("clear")
        self.term.wait_for(lambda: self.term.text().strip() == "$", "a clear screen")
        self.start_with("TERM=dumb", "consolecircles")
        self.assertEqual(self.wait_for_end(), 0)
        # Wrapped lines joined: a long path to the binary wraps the typed command.
        joined = self.term.tmux(["capture-pane", "-p", "-J", "-t", "main"]).split("\n")
        said = [r for r in joined if r.strip() and not r.startswith("$") and not r.startswith("rc=")]
        self.assertEqual(len(said), 1, said)
        self.assertIn("consolecircles: ", said[0])
        self.assertIn("TERM=dumb", said[0])
        self.assertIn("cannot place the cursor", said[0])
        self.expect_ended_cleanly()

    def test_terminals_without_an_alternate_screen_are_left_clean(self):
        for term in ("linux", "vt100", "vt220"):
            with self.subTest(term=term):
                self.start_with(f"TERM={term}", "consolecircles")
                self.term.wait_for(lambda: self.term.rows()[21].strip() == "xxxxxxx", "the circles")
                self.term.keys("Enter")
                self.assertEqual(self.wait_for_end(), 0)
                self.term.run("ls /")
                self.term.wait_for(lambda: "proc" in self.term.text(), "the listing")
                self.assertNotIn("x", "".join(r for r in self.term.rows() if not r.startswith("$")
                                              and "rc=" not in r and "proc" not in r),
                                 "nothing of the circles is left")
                self.assertFalse(any("xxx" in r for r in self.term.rows()), self.term.text())
                self.term.run("clear")
                self.term.wait_for(lambda: self.term.text().strip() == "$", "a clear screen")

    def test_a_shrunk_terminal_grown_back_shows_the_whole_picture(self):
        self.start("consolecircles")
        self.term.wait_for(lambda: self.term.rows()[21].strip() == "xxxxxxx", "the circles")
        whole = self.term.rows()[:25]
        self.term.tmux(["resize-window", "-t", "main", "-x", "40", "-y", "10"])
        self.term.wait_for(lambda: len(self.term.rows()[0]) <= 40 and len(self.term.rows()) <= 11, "the small size")
        time.sleep(0.5)
        self.term.tmux(["resize-window", "-t", "main", "-x", "80", "-y", "25"])
        self.term.type("a")  # the editor repaints the grid
        self.term.wait_for(lambda: self.term.rows()[4][34:35] == "a", "the typing")
        rows = self.term.rows()
        self.assertEqual([r.rstrip() for r in rows[5:22]], [r.rstrip() for r in whole[5:22]])
        self.term.keys("Enter")
        self.expect_ended_cleanly()

    def test_a_terminal_that_is_not_the_controlling_one_counts_as_none(self):
        self.term.run('setsid -w consolespin; echo "rc=$?"')
        self.assertEqual(self.wait_for_end(), 0)
        time.sleep(0.5)
        self.assertNotIn("VOXTRELLA", self.term.text())
        self.expect_ended_cleanly()

    def test_keys_typed_to_the_grid_do_not_reach_the_shell(self):
        import signal
        for program in ("bannercycle", "consolespin"):
            with self.subTest(program=program):
                self.start(program)
                self.term.wait_for(lambda: self.program_pid() is not None, "the program's process")
                self.term.wait_for(lambda: self.term.flag("alternate_on") == "1", "grid mode")
                self.term.run("echo TYPED-$((6*7))")
                time.sleep(0.3)
                os.kill(self.program_pid(), signal.SIGTERM)
                self.assertEqual(self.wait_for_end(), 0)
                time.sleep(0.5)
                self.assertNotIn("TYPED-42", self.term.text())
                self.expect_ended_cleanly()

    def test_return_after_a_long_paste_ends_at_once(self):
        # 200 000 characters pasted, then Return: read a little at a time, the Return
        # would come after minutes.
        self.start("consolewave")
        self.term.wait_for(lambda: self.term.flag("alternate_on") == "1", "grid mode")
        paste = os.path.join("/tmp", f"qj-paste-{uuid.uuid4().hex[:8]}")
        with open(paste, "w") as f:
            f.write("a" * 200000)
        self.addCleanup(os.remove, paste)
        self.term.tmux(["load-buffer", "-b", "paste", paste])
        self.term.tmux(["paste-buffer", "-b", "paste", "-t", "main"])
        self.term.keys("Enter")
        found = []

        def ended():
            found[:] = re.findall(r"^rc=(\d+)$", self.term.text(), re.M)
            return bool(found)

        self.term.wait_for(ended, "the program to end after the paste", timeout=10)
        self.assertEqual(found, ["0"])
        self.expect_ended_cleanly()


class NoTerminalTest(unittest.TestCase):
    def test_every_program_ends_at_once_without_a_terminal(self):
        programs = [p["name"] for p in manifests.load() if p["group"] == "console"]
        self.assertTrue(programs)
        for program in programs:
            started = time.time()
            r = subprocess.run([os.path.join(BIN, program)], stdin=subprocess.DEVNULL,
                               capture_output=True, timeout=20)
            self.assertEqual(r.returncode, 0, program)
            self.assertEqual(r.stdout, b"", program)
            self.assertLess(time.time() - started, 10, program)


if __name__ == "__main__":
    BIN = os.environ.get("QJ_BIN_DIR")
    if len(sys.argv) > 1 and os.path.isdir(sys.argv[1]):
        BIN = sys.argv.pop(1)
    if not BIN:
        sys.exit(__doc__)
    BIN = os.path.abspath(BIN)
    if shutil.which("tmux") is None:
        sys.exit("tmux is needed (tools/install-deps.sh installs it)")
    unittest.main()
