"""The installed program's windows on a virtual X display, started as the
application menu starts it: the desktop entry's command in the entry's
working directory. Screenshots go to tests/install/ in the build tree."""

import os
import shutil
import subprocess
import time
import unittest

import installed
from installed import PROGRAM, BINARY_DIR
from screen import Screen

GOLD = (0xE6, 0xBA, 0x00)  # the start window's message frame
# The slice form's picture: its planes, gold at 28 % over the grey background.
PICTURE_PLANE = (175, 162, 110)
SCREENSHOTS = BINARY_DIR / "tests" / "install"


class InstalledWindows(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = installed.fresh_directory()
        cls.addClassCleanup(shutil.rmtree, cls.work, ignore_errors=True)
        cls.prefix = installed.install_into(cls.work / "prefix")
        cls.entry = installed.desktop_entry(cls.prefix / "share" / "applications" / f"{PROGRAM}.desktop")

    def setUp(self):
        self.screen_dir = self.work / f"screen-{self.id().rsplit('.', 1)[-1]}"
        self.screen_dir.mkdir()
        runtime = self.screen_dir / "runtime"
        runtime.mkdir(mode=0o700)
        display_file = self.screen_dir / "display"
        with open(display_file, "w") as out:
            server = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-fbdir",
                                       self.screen_dir, "-nolisten", "tcp"], stdout=out, stderr=subprocess.DEVNULL)
        self.addCleanup(self.stop, server)
        deadline = time.monotonic() + 30
        while not display_file.read_text().strip():
            self.assertIsNone(server.poll(), "Xvfb ended before it named its display")
            self.assertLess(time.monotonic(), deadline, "Xvfb named no display")
            time.sleep(0.05)
        self.env = dict(os.environ, DISPLAY=":" + display_file.read_text().strip(), XDG_RUNTIME_DIR=str(runtime))
        self.env.pop("QT_QPA_PLATFORM", None)

    @staticmethod
    def stop(process):
        if process.poll() is None:
            process.terminate()
        process.wait(timeout=30)

    def start_program(self, directory):
        self.errors = self.screen_dir / "errors.txt"
        with open(self.errors, "w") as errors:
            program = subprocess.Popen(self.entry["Exec"].split(), cwd=directory, env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=errors)
        self.addCleanup(self.stop, program)
        return program

    def windows_named(self, title):
        result = subprocess.run(["xdotool", "search", "--name", f"^{title}$"], capture_output=True, text=True,
                                env=self.env)
        return result.stdout.split()

    def wait_for(self, what, check, program, failure_ends_it=True):
        """Waits until `check` finds something and returns it. The program
        ending, a failure on its standard error, or a minute passing end the
        wait with a test failure."""
        deadline = time.monotonic() + 60
        while not (found := check()):
            errors = self.errors.read_text()
            if program.poll() is not None:
                self.fail(f"the program ended before the {what} appeared: {errors}")
            if failure_ends_it and "failed" in errors:
                self.fail(f"no {what}: {errors}")
            if time.monotonic() > deadline:
                self.fail(f"no {what} within a minute: {errors}")
            time.sleep(0.1)
        return found

    def answer_no(self, window):
        # Focus order of the start window: YES, Properties path, NO.
        for command in (["windowfocus", "--sync", window], ["key", "Tab", "Tab", "space"]):
            subprocess.run(["xdotool", *command], check=True, env=self.env)

    def screenshot_showing(self, name, colour, least, tolerance=0):
        """Saves the screen as `name` once at least `least` pixels show
        `colour` (windows paint after they are mapped); a test failure if that
        does not happen within half a minute."""
        deadline = time.monotonic() + 30
        while True:
            screen = Screen(self.screen_dir / "Xvfb_screen0")
            shown = screen.count(colour, tolerance)
            if shown >= least or time.monotonic() > deadline:
                break
            time.sleep(0.2)
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        screen.save_png(SCREENSHOTS / name)
        self.assertGreaterEqual(shown, least, f"{name}: too few pixels of {colour}")

    def test_from_the_menu_entry_the_windows_find_their_pictures(self):
        program = self.start_program(self.entry["Path"])
        start = self.wait_for("start window", lambda: self.windows_named("Initial GUI"), program)
        self.screenshot_showing("start-window.png", GOLD, 20000)
        self.answer_no(start[0])
        self.wait_for("slice form", lambda: self.windows_named("PL2D GUI"), program)
        self.screenshot_showing("slice-form.png", PICTURE_PLANE, 8000, tolerance=3)
        self.assertNotIn("failed", self.errors.read_text())

    def test_elsewhere_the_slice_form_misses_its_picture(self):
        program = self.start_program(self.screen_dir)
        start = self.wait_for("start window", lambda: self.windows_named("Initial GUI"), program)
        self.answer_no(start[0])
        self.wait_for("set-up failure", lambda: "set-up failed" in self.errors.read_text(), program,
                      failure_ends_it=False)
        self.assertIn("GUI_PL2D_3.png", self.errors.read_text())
        self.assertEqual(self.windows_named("PL2D GUI"), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
