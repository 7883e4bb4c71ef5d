#!/usr/bin/env python3
"""The layering check on small trees: each fault it must find, and a clean
tree it must pass."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'layering_check.py')

BASE = {
    'low/CMakeLists.txt': 'add_library(low STATIC low.cpp)\n',
    'low/low.h': '#pragma once\n',
    'low/low.cpp': '#include "low/low.h"\n',
    'high/CMakeLists.txt': 'add_library(high STATIC high.cpp)\ntarget_link_libraries(high PUBLIC low)\n'
                           'add_executable(high_tests high_test.cpp)\ntarget_link_libraries(high_tests PRIVATE high)\n',
    'high/high.h': '#include "low/low.h"\n',
    'high/high.cpp': '#include "high/high.h"\n',
    'high/high_test.cpp': '#include "high/high.h"\n',
}


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as f:
                f.write(text)
        p = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return p.returncode, p.stdout


class LayeringCheck(unittest.TestCase):
    def test_a_clean_tree_passes(self):
        self.assertEqual(run(BASE)[0], 0)

    def test_faults_are_found_and_named(self):
        cases = [
            ('a cycle', {'low/low.cpp': '#include "low/low.h"\n#include "high/high.h"\n'},
             'folders include each other: high, low'),
            ('an unlinked include', {'high/CMakeLists.txt': BASE['high/CMakeLists.txt'].replace(
                'target_link_libraries(high PUBLIC low)\n', '')}, 'high/high.h: includes low/low.h'),
            ('a test reaching past its links', {'other/CMakeLists.txt': 'add_library(other STATIC other.cpp)\n',
                                                'other/other.h': '', 'other/other.cpp': '',
                                                'high/high_test.cpp': '#include "other/other.h"\n'},
             'high/high_test.cpp: includes other/other.h, but high_tests links none of other'),
            ('the export reaching into the logger, linked or not',
             {'logger/core/CMakeLists.txt': 'add_library(logger_core STATIC screen.cpp)\n',
              'logger/core/screen.h': '', 'logger/core/screen.cpp': '',
              'export/CMakeLists.txt': 'add_library(qsoexport_lib STATIC run.cpp)\n'
                                       'target_link_libraries(qsoexport_lib PUBLIC logger_core)\n',
              'export/run.cpp': '#include "logger/core/screen.h"\n'},
             'export/run.cpp: includes logger/core/screen.h, which export/ may not include'),
            ('the merged export reaching into the logger\'s team part',
             {'logger/team/CMakeLists.txt': 'add_library(logger_team STATIC team_state.cpp)\n',
              'logger/team/team_state.h': '', 'logger/team/team_state.cpp': '',
              'export/CMakeLists.txt': 'add_library(qsoexport_merged STATIC merged/log.cpp)\n'
                                       'target_link_libraries(qsoexport_merged PUBLIC logger_team)\n',
              'export/merged/log.cpp': '#include "team/team_state.h"\n'},
             'export/merged/log.cpp: includes logger/team/team_state.h, which export/ may not include'),
        ]
        for name, change, message in cases:
            with self.subTest(name):
                code, out = run({**BASE, **change})
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)

    def test_a_test_may_include_support_built_on_its_folder(self):
        # low's tests use test support that itself includes low: no cycle.
        code, out = run({**BASE,
                         'low/CMakeLists.txt': BASE['low/CMakeLists.txt'] +
                         'add_executable(low_tests low_test.cpp)\ntarget_link_libraries(low_tests PRIVATE support)\n',
                         'low/low_test.cpp': '#include "support/support.h"\n',
                         'support/CMakeLists.txt': 'add_library(support STATIC support.cpp)\n'
                                                   'target_link_libraries(support PUBLIC low)\n',
                         'support/support.h': '#include "low/low.h"\n', 'support/support.cpp': ''})
        self.assertEqual(code, 0, out)


if __name__ == '__main__':
    unittest.main()
