#!/usr/bin/env python3
"""scripts/check-layers on small trees: what it must pass and what it must refuse."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers"


def check(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        done = subprocess.run([sys.executable, str(CHECK), root], capture_output=True, text=True)
        return done.returncode, done.stderr


class CheckLayers(unittest.TestCase):
    def test_downward_and_own_folder_includes_pass(self):
        status, errors = check({
            "base/failure.h": "#include <string>\n",
            "readers/table.h": '#include "base/failure.h"\n#include "readers/other.h"\n',
            "run/stage.cpp": '#include "figures/page.h"\n#include "setup/plan.h"\n#include "topology/search.h"\n',
            "topology/search.cpp": '#include "readers/volume.h"\n#include "base/failure.h"\n',
            "forms/window.cpp": "#include <QWidget>\n#include <QtWidgets/QLabel>\n",
        })
        self.assertEqual((status, errors), (0, ""))

    def test_upward_includes_and_qt_outside_forms_fail_naming_file_and_include(self):
        cases = [
            ("readers/atom_table.cpp", '#include "run/run_settings.h"\n', 'readers/atom_table.cpp:1: includes "run/run_settings.h"'),
            ("base/text.h", '\n#include "readers/table.h"\n', 'base/text.h:2: includes "readers/table.h"'),
            ("figures/page.cpp", '#include "setup/plan.h"\n', "figures/ may not use setup/"),
            ("setup/plan.cpp", '#include "forms/look.h"\n', "setup/ may not use forms/"),
            ("run/stage.cpp", "#include <QString>\n", "run/stage.cpp:1: includes the Qt header <QString>"),
            ("tools/model.cpp", '#include "figures/page.h"\n', "tools/ may not use figures/"),
            ("topology/search.cpp", '#include "figures/page.h"\n', "topology/ may not use figures/"),
            ("topology/search.h", '#include "setup/plan.h"\n', "topology/ may not use setup/"),
            ("readers/volume.cpp", '#include "topology/search.h"\n', "readers/ may not use topology/"),
            ("figures/page.cpp", '#include "topology/search.h"\n', "figures/ may not use topology/"),
        ]
        for name, text, expected in cases:
            with self.subTest(name=name):
                status, errors = check({name: text})
                self.assertEqual(status, 1)
                self.assertIn(expected, errors)

    def test_this_repository_keeps_its_layers(self):
        status, errors = check({})
        self.assertEqual(status, 0)
        done = subprocess.run([sys.executable, str(CHECK)], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)


if __name__ == "__main__":
    unittest.main()
