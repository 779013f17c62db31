"""The Debian package CPack makes from the build: its fields, its files, and
its dependencies, which must be real packages that this machine satisfies."""

import re
import shutil
import unittest

import installed
from installed import PROGRAM, BINARY_DIR
from installed_tree_test import expected_files

# What the program needs at run time beyond the C and C++ runtimes: the
# windows, the workbook's zip writer, the PNG decoder, xdg-open, and the ray
# tracer, cairo and the font of the pictures.
RUNTIME_PACKAGES = ("libqt6widgets6", "libzip4", "libpng16-16", "xdg-utils", "libtachyon-mt-0", "libcairo2",
                    "fonts-dejavu-core")
RELATIONS = {">=": "ge", "<=": "le", ">>": "gt", "<<": "lt", "=": "eq"}


def dependencies(depends):
    """(name, relation, version) for each package of a Depends field; of
    alternatives, the first."""
    found = []
    for clause in depends.split(","):
        first = clause.split("|")[0].strip()
        match = re.fullmatch(r"([a-z0-9][a-z0-9+.-]*)(?::\w+)?\s*(?:\(\s*([<>=]+)\s*([^)\s]+)\s*\))?", first)
        if not match:
            raise AssertionError(f"cannot read the dependency {clause!r} of {depends!r}")
        found.append(match.groups())
    return found


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = installed.fresh_directory()
        cls.addClassCleanup(shutil.rmtree, cls.work, ignore_errors=True)
        result = installed.run(["cpack", "--config", BINARY_DIR / "CPackConfig.cmake", "-G", "DEB", "-B", cls.work])
        if result.returncode != 0:
            raise AssertionError("cpack failed:\n" + result.stdout + result.stderr)
        packages = list(cls.work.glob(f"{PROGRAM}_*.deb"))
        if len(packages) != 1:
            raise AssertionError(f"cpack made {packages}, not one {PROGRAM}_*.deb")
        cls.package = packages[0]

    def field(self, name):
        result = installed.run(["dpkg-deb", "--field", self.package, name])
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.strip()

    def test_fields(self):
        architecture = installed.run(["dpkg", "--print-architecture"]).stdout.strip()
        for name, value in (("Package", PROGRAM), ("Architecture", architecture)):
            with self.subTest(field=name):
                self.assertEqual(self.field(name), value)
        self.assertEqual(self.package.name, f"{PROGRAM}_{self.field('Version')}_{architecture}.deb")
        self.assertRegex(self.field("Description"), r"electron densit")

    def test_depends_on_what_it_runs_with(self):
        declared = dependencies(self.field("Depends"))
        names = [name for name, _, _ in declared]
        for package in RUNTIME_PACKAGES:
            with self.subTest(package=package):
                self.assertIn(package, names)
        # Each one is a package of this distribution that this machine, which
        # runs the program, satisfies.
        for name, relation, version in declared:
            with self.subTest(dependency=name):
                status = installed.run(["dpkg-query", "-W", "-f", "${Status} ${Version}", name])
                self.assertEqual(status.returncode, 0, f"{name}: {status.stderr}")
                self.assertTrue(status.stdout.startswith("install ok installed "), status.stdout)
                if relation:
                    have = status.stdout.split()[-1]
                    check = installed.run(["dpkg", "--compare-versions", have, RELATIONS[relation], version])
                    self.assertEqual(check.returncode, 0, f"{name} {have} is not {relation} {version}")

    def test_contents(self):
        result = installed.run(["dpkg-deb", "--contents", self.package])
        self.assertEqual(result.returncode, 0, result.stderr)
        # Lines end with the path, ./usr/..., after mode, owner, size, date, time.
        paths = {line.split()[5].removeprefix("./") for line in result.stdout.splitlines()}
        for file in expected_files():
            with self.subTest(file=file):
                self.assertIn(f"usr/{file}", paths)
        self.assertEqual(sorted(p for p in paths if not p.startswith("usr/")), [])
        owners = {line.split()[1] for line in result.stdout.splitlines()}
        self.assertEqual(owners, {"root/root"})

    def test_unpacked_files(self):
        root = self.work / "root"
        result = installed.run(["dpkg-deb", "--extract", self.package, root])
        self.assertEqual(result.returncode, 0, result.stderr)
        entry = installed.desktop_entry(root / f"usr/share/applications/{PROGRAM}.desktop")
        self.assertEqual((entry["Exec"], entry["Path"]), (f"/usr/bin/{PROGRAM}", f"/usr/share/{PROGRAM}/assets"))
        self.assertEqual(installed.files_naming_trees(root), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
