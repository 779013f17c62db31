"""What the install tests share: the two trees, fresh directories outside
them, the installed program run as a user runs it, and its desktop entry."""

import os
import pathlib
import shutil
import subprocess
import tempfile
import time

SOURCE_DIR = pathlib.Path(os.environ["NEROVIX_SOURCE_DIR"])
BINARY_DIR = pathlib.Path(os.environ["NEROVIX_BINARY_DIR"])
PROGRAM = "nerovix-viewer"


def tree_spellings():
    """Every spelling of the source and build trees an installed file could carry."""
    spellings = set()
    for tree in (SOURCE_DIR, BINARY_DIR):
        spellings.add(str(tree))
        spellings.add(os.path.realpath(tree))
    return sorted(spellings)


def fresh_directory():
    """A new directory outside both trees (a prefix inside them would make
    every installed path look like a leak). The caller removes it."""
    directory = tempfile.mkdtemp(prefix="nerovix-install-")
    real = os.path.realpath(directory)
    for tree in tree_spellings():
        if (real + "/").startswith(tree.rstrip("/") + "/"):
            shutil.rmtree(real)
            raise AssertionError(f"the temporary directory {real} lies inside {tree}; set TMPDIR elsewhere")
    return pathlib.Path(real)


def files_naming_trees(root):
    """"FILE names TREE" for every file under `root` whose bytes hold a tree's path."""
    found = []
    needles = [tree.encode() for tree in tree_spellings()]
    for directory, _, names in os.walk(root):
        for name in names:
            file = pathlib.Path(directory, name)
            if file.is_symlink():
                target = os.readlink(file).encode()
                found += [f"{file} names {n.decode()}" for n in needles if n in target]
                continue
            data = file.read_bytes()
            found += [f"{file} names {n.decode()}" for n in needles if n in data]
    return found


def run(command, **options):
    """Runs a program (no shell) and returns the completed process with its texts."""
    return subprocess.run([str(part) for part in command], capture_output=True, text=True, timeout=300, **options)


def desktop_entry(file):
    """The keys of the [Desktop Entry] group of a desktop entry file."""
    keys = {}
    group = None
    for line in pathlib.Path(file).read_text(encoding="utf-8").splitlines():
        if line.startswith("["):
            group = line.strip()
        elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            keys[key.strip()] = value.strip()
    return keys


def png_size(file):
    """Width and height from a PNG file's header."""
    data = pathlib.Path(file).read_bytes()[:24]
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError(f"{file} is not a PNG picture")
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


def set_up_example(test, program, stand_in_dir, example_dir, work):
    """A set-up with the given program and stand-in on a copy of an example;
    waits for its map runs and returns the project directory."""
    calc = work / "calc"
    shutil.copytree(example_dir, calc)
    result = run([program, "setup", calc, "--properties", stand_in_dir, "--slices", "20",
                  "--x", "-3", "3", "0.25", "--y", "-3", "3", "0.25", "--z", "-1", "1",
                  "--maps", "SURFRHOO", "--name", "installed"])
    test.assertEqual(result.returncode, 0, result.stderr)
    project = calc / "pl2d_20_1_installed"
    outputs = [project / f"slice{n:03d}" / "pl2d.out" for n in range(0, 101, 5)]
    # The set-up does not wait for the map runs; each output ends with this line.
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        if all(out.exists() and "PL2D RUN COMPLETE" in out.read_text(errors="replace") for out in outputs):
            return project
        time.sleep(0.1)
    test.fail(f"the map runs in {project} did not finish")


def view_command(program, project, *extra):
    return [program, "view", project, "--field", "SURFRHOO", "--slices", "20", "--isosurfaces", "3",
            "--opacity", "0.5", "--min", "0.01", "--max", "0.3", "--atoms", "--bcps", "--no-show", *extra]


def install_into(prefix):
    """`cmake --install` of the build tree into `prefix`; returns the prefix."""
    result = run(["cmake", "--install", BINARY_DIR, "--prefix", prefix])
    if result.returncode != 0:
        raise AssertionError("cmake --install failed:\n" + result.stdout + result.stderr)
    return pathlib.Path(prefix)
