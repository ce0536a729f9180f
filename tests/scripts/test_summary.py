"""scripts/test-summary on small made-up reports: which tests count as passed, skipped or failed,
the reason printed for each skip, and its exit status."""

import os
import subprocess
import sys
import tempfile
import unittest

SUMMARY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "test-summary")


def ctest_case(name, status, output="", skipped=None):
    skip = f'<skipped message="{skipped}"/>' if skipped else ""
    return (f'<testcase name="{name}" classname="{name}" time="0.1" status="{status}">{skip}'
            f"<system-out>{output}</system-out></testcase>")


def gtest_case(suite, name, outcome="passed", message=""):
    if outcome == "skipped":
        body = f'<skipped message="{message}"/>'
        return f'<testcase name="{name}" status="run" result="skipped" classname="{suite}">{body}</testcase>'
    body = f'<failure message="{message}"/>' if outcome == "failed" else ""
    return f'<testcase name="{name}" status="run" result="completed" classname="{suite}">{body}</testcase>'


class Summary(unittest.TestCase):
    def run_summary(self, ctest_cases, gtest_reports):
        """(exit status, printed lines) for a ctest report of these cases and GoogleTest reports
        {file name: cases}."""
        with tempfile.TemporaryDirectory() as work:
            junit = os.path.join(work, "junit.xml")
            with open(junit, "w") as f:
                f.write(f'<?xml version="1.0"?><testsuite>{"".join(ctest_cases)}</testsuite>')
            for name, cases in gtest_reports.items():
                with open(os.path.join(work, name), "w") as f:
                    f.write(f'<?xml version="1.0"?><testsuites><testsuite>{"".join(cases)}</testsuite></testsuites>')
            done = subprocess.run([sys.executable, SUMMARY, junit, work], capture_output=True, text=True)
            return done.returncode, done.stdout.splitlines()

    def test_cases(self):
        cases = [
            {"what": "every case passed",
             "ctest": [ctest_case("prog.batch0", "run"), ctest_case("tools_check", "run")],
             "gtest": {"prog.0.xml": [gtest_case("A", "one"), gtest_case("A", "two")]},
             "status": 0, "last": "== all 3 tests passed", "skips": []},
            {"what": "a GoogleTest skip is named with its message, without the file and line",
             "ctest": [ctest_case("prog.batch0", "run")],
             "gtest": {"prog.0.xml": [gtest_case("A", "one"),
                                      gtest_case("A", "two", "skipped", "a.cpp:12&#x0A;no levels here")]},
             "status": 0, "last": "== 1 tests passed, 1 skipped: A.two",
             "skips": ["== skipped A.two: no levels here"]},
            {"what": "a ctest test that ended with its skip code gives its output as the reason",
             "ctest": [ctest_case("csg_tests.NotBuilt", "notrun", "csg is not part of this build\n",
                                  "SKIP_RETURN_CODE=77")],
             "gtest": {}, "status": 0, "last": "== 0 tests passed, 1 skipped: csg_tests.NotBuilt",
             "skips": ["== skipped csg_tests.NotBuilt: csg is not part of this build"]},
            {"what": "a lone GoogleTest case that skipped is not counted as passed",
             "ctest": [ctest_case("S.case", "run", "x.cpp:3: Skipped\nno corpus\n[  SKIPPED ] S.case\n")],
             "gtest": {}, "status": 0, "last": "== 0 tests passed, 1 skipped: S.case",
             "skips": ["== skipped S.case: no corpus"]},
            {"what": "a failed case, and a batch that failed with every case passed (a leak at exit)",
             "ctest": [ctest_case("prog.batch0", "fail"), ctest_case("prog.batch1", "fail")],
             "gtest": {"prog.0.xml": [gtest_case("A", "one", "failed", "boom")],
                       "prog.1.xml": [gtest_case("B", "two")]},
             "status": 1,
             "last": "== 1 tests passed; 2 FAILED: A.one, prog.batch1 (exit status; see the log)", "skips": []},
            {"what": "a batch that left no report",
             "ctest": [ctest_case("prog.batch2", "fail")], "gtest": {}, "status": 1,
             "last": "== 0 tests passed; 1 FAILED: prog.batch2 (ended without its report)", "skips": []},
            {"what": "Python cases are counted one by one, a skipTest named with its reason",
             "ctest": [ctest_case("editor_config", "run",
                                  "noisetest_compiles (test_editor.Profile.test_compiles) ... skipped "
                                  "'CSG names no compiler'\n"
                                  "test_reads (test_editor.Profile.test_reads) ... ok\n"
                                  "test_writes (test_editor.Profile.test_writes) ... ok\n"
                                  "setUpClass (test_editor.Reader) ... skipped 'no dump tool'\n"
                                  "---\nRan 3 tests in 0.5s\n\nOK (skipped=2)\n")],
             "gtest": {}, "status": 0,
             "last": "== 1 tests passed, 2 skipped: editor_config.Profile.test_compiles, "
                     "editor_config.Reader.setUpClass",
             "skips": ["== skipped editor_config.Profile.test_compiles: CSG names no compiler",
                       "== skipped editor_config.Reader.setUpClass: no dump tool"]},
            {"what": "a Python skip without -v still counts as skipped",
             "ctest": [ctest_case("sounds", "run", "s..\n---\nRan 3 tests in 0.1s\n\nOK (skipped=1)\n")],
             "gtest": {}, "status": 0, "last": "== 2 tests passed, 1 skipped: sounds",
             "skips": ["== skipped sounds: 1 of its Python cases skipped without a reason in its output "
                       "(unittest names them with -v)"]},
            {"what": "a Python run of no case at all",
             "ctest": [ctest_case("empty", "run", "---\nRan 0 tests in 0.0s\n\nOK\n")],
             "gtest": {}, "status": 1, "last": "== 0 tests passed; 1 FAILED: empty (ran no Python case)",
             "skips": []},
            {"what": "a test ctest did not run and did not skip (its program missing)",
             "ctest": [ctest_case("gone", "notrun")], "gtest": {}, "status": 1,
             "last": "== 0 tests passed; 1 FAILED: gone", "skips": []},
        ]
        for c in cases:
            with self.subTest(c["what"]):
                status, lines = self.run_summary(c["ctest"], c["gtest"])
                self.assertEqual(status, c["status"], lines)
                self.assertEqual(lines[-1], c["last"])
                self.assertEqual(lines[:-1], c["skips"])


if __name__ == "__main__":
    unittest.main()
