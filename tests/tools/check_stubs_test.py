"""Runs tools/check-stubs on small trees written here."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "tools", "check-stubs")

FLAGGED = '''\
// The reward popup is not built yet.
int NotBuiltYet(const char* model, const char* name);
int Model::onStart() { return NotImplemented(kModel, "onStart"); }
void Log() { log.message(S("Model.onLoop is not implemented")); }
// Unimplemented: the fade.
'''

KEPT = '''\
void Warn() { log.warning(S("Multi dependency is not implemented. Only first one will be used.")); }
void Abort() { Message({S(aborted), S("FileManipulator is not implemented on this platform!!!")}); }
void Skip() { log.warning(Join(S("[HUD-PELTOSHOP] Copy function is not implemented for this component "), tag)); }
// The tower is not built enough to launch the siege tower.
int Model::tsunamiDying_onEnter() { return 0; }
'''


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        result = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True, timeout=60)
    return result.returncode, result.stdout.splitlines()


class CheckStubsTest(unittest.TestCase):
    def test_stub_helpers_and_their_lines_are_named(self):
        status, lines = run({"scripts/flow/Model.cpp": FLAGGED, "Sources/Pkg/Model.h": FLAGGED})
        self.assertEqual(status, 1)
        for prefix in ("scripts/flow/Model.cpp", "Sources/Pkg/Model.h"):
            self.assertEqual([l for l in lines if l.startswith(prefix)], [
                prefix + ':1: "not built yet"',
                prefix + ":2: stub helper NotBuiltYet",
                prefix + ":3: stub helper NotImplemented",
                prefix + ':4: "not implemented"',
                prefix + ':5: "Unimplemented"',
            ])

    def test_the_games_own_messages_and_empty_bodies_pass(self):
        self.assertEqual(run({"scripts/tower/Kept.cpp": KEPT, "Sources/PeltoShop/Kept.cpp": KEPT}), (0, []))

    def test_a_kept_message_does_not_cover_a_stub_on_its_line(self):
        status, lines = run({"scripts/a/A.cpp": 'S("Multi dependency is not implemented. Only first one '
                                                'will be used."); // body not built yet\n'})
        self.assertEqual((status, lines), (1, ['scripts/a/A.cpp:1: "not built yet"']))

    def test_other_folders_are_not_read(self):
        self.assertEqual(run({"src/Engine/Model.cpp": FLAGGED, "tests/Model.cpp": FLAGGED}), (0, []))


if __name__ == "__main__":
    unittest.main()
