"""`cmake --install` into a fresh prefix, then the installed program used as
a user would: its help, a set-up with the installed stand-in on an installed
example, a view of that project from the desktop entry's working directory."""

import os
import shutil
import unittest

import openpyxl

import installed
from installed import PROGRAM, SOURCE_DIR

PICTURES = sorted(p.name for p in (SOURCE_DIR / "assets").glob("*.png"))
EXAMPLES = sorted(p.name for p in (SOURCE_DIR / "examples").iterdir() if (p / "fort.9").is_file())
ICON_SIZES = (48, 64, 128, 256)


def expected_files():
    """Every file the install rules must lay out, relative to the prefix."""
    files = [f"bin/{PROGRAM}", f"libexec/{PROGRAM}/properties",
             f"share/applications/{PROGRAM}.desktop", f"share/icons/hicolor/scalable/apps/{PROGRAM}.svg",
             f"share/doc/{PROGRAM}/README.md", f"share/doc/{PROGRAM}/LICENSE",
             f"share/doc/{PROGRAM}/LICENSE.plotly.js"]
    files += [f"share/{PROGRAM}/assets/{name}" for name in PICTURES]
    files += [f"share/{PROGRAM}/examples/{name}/fort.9" for name in EXAMPLES]
    files += [f"share/icons/hicolor/{s}x{s}/apps/{PROGRAM}.png" for s in ICON_SIZES]
    return files


class InstalledTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = installed.fresh_directory()
        cls.addClassCleanup(shutil.rmtree, cls.work, ignore_errors=True)
        cls.prefix = installed.install_into(cls.work / "prefix")
        cls.program = cls.prefix / "bin" / PROGRAM
        cls.pictures = cls.prefix / "share" / PROGRAM / "assets"
        cls.stand_in = cls.prefix / "libexec" / PROGRAM
        cls.examples = cls.prefix / "share" / PROGRAM / "examples"
        cls.entry_file = cls.prefix / "share" / "applications" / f"{PROGRAM}.desktop"

    def test_every_file_is_laid_out(self):
        for file in expected_files():
            with self.subTest(file=file):
                self.assertTrue((self.prefix / file).is_file())
        for program in (self.program, self.stand_in / "properties"):
            self.assertTrue(os.access(program, os.X_OK), program)
        # Only the program is on PATH; the stand-in is a demo aid.
        self.assertEqual(sorted(p.name for p in (self.prefix / "bin").iterdir()), [PROGRAM])
        # The pictures folder is what the windows read: the PNGs, not their sources.
        self.assertEqual(sorted(p.name for p in self.pictures.iterdir()), PICTURES)

    def test_icons_have_their_sizes(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                icon = self.prefix / f"share/icons/hicolor/{size}x{size}/apps/{PROGRAM}.png"
                self.assertEqual(installed.png_size(icon), (size, size))

    def test_desktop_entry_starts_the_program_among_its_pictures(self):
        result = installed.run(["desktop-file-validate", self.entry_file])
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        entry = installed.desktop_entry(self.entry_file)
        self.assertEqual(entry["Exec"], str(self.program))
        self.assertEqual(entry["Path"], str(self.pictures))
        self.assertEqual(entry["Icon"], PROGRAM)
        self.assertEqual(entry["Type"], "Application")

    def test_help_names_what_was_installed_with_it(self):
        result = installed.run([self.program, "--help"])
        self.assertEqual(result.returncode, 0, result.stderr)
        for directory in (self.pictures, self.stand_in, self.examples):
            with self.subTest(directory=directory):
                self.assertIn(str(directory), result.stdout)

    def test_set_up_and_view_with_the_installed_files(self):
        work = installed.fresh_directory()
        self.addCleanup(shutil.rmtree, work, ignore_errors=True)
        project = installed.set_up_example(self, self.program, self.stand_in, self.examples / "water", work)
        view = installed.view_command(self.program, project, "--report", "--html", "--chart", "2", "3", "4")
        # From the desktop entry's working directory the chart pictures are found ...
        result = installed.run(view, cwd=installed.desktop_entry(self.entry_file)["Path"])
        self.assertEqual(result.returncode, 0, result.stderr)
        # The installed stand-in found water's three nuclei and two bonds.
        workbook = openpyxl.load_workbook(project / "final_report.xlsx")
        elements = [row[1] for row in workbook["true_atoms"].iter_rows(min_row=2, values_only=True)]
        self.assertEqual(elements, [8, 1, 1])
        self.assertEqual(workbook["bcp"].max_row, 1 + 2)
        pages = list(project.glob("*_SURFRHOO.html"))
        self.assertEqual(len(pages), 1, sorted(p.name for p in project.iterdir()))
        self.assertIn("isosurface", pages[0].read_text(encoding="utf-8"))
        # ... and from anywhere else they are not.
        elsewhere = installed.run(view, cwd=work)
        self.assertEqual(elsewhere.returncode, 1)
        self.assertIn("BCPs_Evaluation1.png", elsewhere.stderr)

    def test_no_installed_file_names_the_source_or_build_tree(self):
        self.assertEqual(installed.files_naming_trees(self.prefix), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
