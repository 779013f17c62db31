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
            "run/stage.cpp": '#include "figures/plotly/page.h"\n#include "setup/plan.h"\n#include "topology/search.h"\n',
            "figures/scene/scene.cpp": '#include "figures/meshes/mesh.h"\n#include "readers/table.h"\n#include "page.h"\n',
            "topology/search.cpp": '#include "readers/volume.h"\n#include "base/failure.h"\n',
            "forms/window.cpp": "#include <QWidget>\n#include <QtWidgets/QLabel>\n",
        })
        self.assertEqual((status, errors), (0, ""))

    def test_upward_includes_and_qt_outside_forms_fail_naming_file_and_include(self):
        cases = [
            ("readers/atom_table.cpp", '#include "run/run_settings.h"\n', 'readers/atom_table.cpp:1: includes "run/run_settings.h"'),
            ("base/text.h", '\n#include "readers/table.h"\n', 'base/text.h:2: includes "readers/table.h"'),
            ("figures/plotly/page.cpp", '#include "setup/plan.h"\n', "figures/plotly/ may not use setup/"),
            ("figures/meshes/mesh.cpp", '#include "figures/scene/scene.h"\n', "figures/meshes/ may not use figures/scene/"),
            ("figures/meshes/mesh.cpp", '#include "readers/table.h"\n', "figures/meshes/ may not use readers/"),
            ("figures/page.cpp", "#include <string>\n", "figures/page.cpp: lies in no folder of the layer table"),
            ("run/stage.cpp", '#include "figures/page.h"\n', 'includes "figures/page.h", which is in no layer'),
            ("setup/plan.cpp", '#include "forms/look.h"\n', "setup/ may not use forms/"),
            ("run/stage.cpp", "#include <QString>\n", "run/stage.cpp:1: includes the Qt header <QString>"),
            ("tools/model.cpp", '#include "figures/plotly/page.h"\n', "tools/ may not use figures/plotly/"),
            ("topology/search.cpp", '#include "figures/plotly/page.h"\n', "topology/ may not use figures/plotly/"),
            ("topology/search.h", '#include "setup/plan.h"\n', "topology/ may not use setup/"),
            ("readers/volume.cpp", '#include "topology/search.h"\n', "readers/ may not use topology/"),
            ("figures/scene/scene.cpp", '#include "topology/search.h"\n', "figures/scene/ may not use topology/"),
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
